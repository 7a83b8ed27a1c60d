// The engine's log level: HALVO_LOG_LEVEL (an unsigned decimal) or 0.
#include <cstdlib>

#include "engine_api.h"
#include "host_logging.h"
#include "log_level_text.h"

uint32_t gHalvoLogLevel = 0;

namespace halvo_ref {

bool parse_log_level(const char* text, uint32_t* level) {
  if (text == nullptr || *text == '\0') {
    *level = 0;
    return true;
  }
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  // "2x" stops at the x and is refused. Where unsigned long has 64 bits, the bound stops
  // 4294967296 from being cut to 0 by the cast.
  if (*end != '\0' || value > 0xffffffffUL) return false;
  *level = static_cast<uint32_t>(value);
  return true;
}

}  // namespace halvo_ref

int32_t updateTeskLogLevel() {
  uint32_t level = 0;
  // Parsed into a local first, so a refused text leaves the current level as it was.
  if (!halvo_ref::parse_log_level(std::getenv("HALVO_LOG_LEVEL"), &level)) {
    return HALVO_REF_ERR_BAD_PARAMETER;
  }
  gHalvoLogLevel = level;
  halvo_ref::configure_host_logging(level);
  return HALVO_REF_OK;
}
