/*
 * Fills the engine configuration from environment variables, starting from the defaults and
 * refusing malformed values.
 */
#include "engine_config.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace halvo_ref {

bool read_engine_config(EngineConfig* config) {
  *config = EngineConfig{};
  if (const char* path = std::getenv("HALVO_OUTPUT_WAV")) config->output_path = path;
  if (const char* format = std::getenv("HALVO_OUTPUT_WAV_FORMAT")) {
    if (std::strcmp(format, "pcm16") == 0) {
      config->output_pcm16 = true;
    } else if (std::strcmp(format, "float") != 0) {
      // On false the earlier contents are already gone, and the output path may be set.
      return false;
    }
  }
  if (const char* fps_text = std::getenv("HALVO_FRAMES_PER_SECOND")) {
    char* end = nullptr;
    const long fps = std::strtol(fps_text, &end, 10);
    // A text such as "60x" leaves `end` short of the terminator and is refused; the lower bound
    // also keeps zero out of the division below.
    if (*fps_text == '\0' || *end != '\0' || fps < 1 || fps > 1000) return false;
    config->frames_per_update = static_cast<int>(
        std::lround(static_cast<double>(HALVO_REF_SAMPLE_RATE) / static_cast<double>(fps)));
  }
  return true;
}

}  // namespace halvo_ref
