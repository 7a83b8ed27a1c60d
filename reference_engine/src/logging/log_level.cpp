// The engine's log level: HALVO_LOG_LEVEL (an unsigned decimal) or 0.
#include <cstdlib>

#include "engine_api.h"
#include "engine_log.h"
#include "host_logging.h"
#include "log_level_text.h"
#include "settings/settings.h"

uint32_t gHalvoLogLevel = 0;

namespace halvo_ref {

bool parse_log_level(const char* text, uint32_t* level) {
  if (text == nullptr || *text == '\0') {
    *level = 0;
    return true;
  }
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  if (*end != '\0' || value > 0xffffffffUL) return false;
  *level = static_cast<uint32_t>(value);
  return true;
}

}  // namespace halvo_ref

int32_t updateTeskLogLevel() {
  uint32_t level = 0;
  const halvo_ref::Settings settings = halvo_ref::read_settings();
  const char* text = settings[halvo_ref::SettingId::kLogLevel];
  if (!halvo_ref::parse_log_level(text, &level)) {
    // The library ignores the result, so the line is all a person who mistyped the level sees.
    halvo_ref::log_error("HALVO_LOG_LEVEL=%s: %s; the level stays %u", text,
                         halvo_ref::kLogLevelExpected,
                         __atomic_load_n(&gHalvoLogLevel, __ATOMIC_RELAXED));
    return HALVO_REF_ERR_BAD_PARAMETER;
  }
  // The library reads the level with relaxed atomic loads from any thread, and contexts may be
  // created on several threads at once: the engine's own accesses are atomic too.
  __atomic_store_n(&gHalvoLogLevel, level, __ATOMIC_RELAXED);
  halvo_ref::configure_host_logging(level);
  return HALVO_REF_OK;
}
