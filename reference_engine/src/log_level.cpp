// The engine's log level: HALVO_LOG_LEVEL (an unsigned decimal) or 0.
#include <cstdlib>

#include "engine_api.h"

uint32_t gHalvoLogLevel = 0;

int32_t updateTeskLogLevel() {
  const char* text = std::getenv("HALVO_LOG_LEVEL");
  if (text == nullptr || *text == '\0') {
    gHalvoLogLevel = 0;
    return HALVO_REF_OK;
  }
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  if (*end != '\0' || value > 0xffffffffUL) return HALVO_REF_ERR_BAD_PARAMETER;
  gHalvoLogLevel = static_cast<uint32_t>(value);
  return HALVO_REF_OK;
}
