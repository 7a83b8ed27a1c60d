#include "engine_environment.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <android/log.h>

#include "halvo_log_level.h"

namespace orbit_demo {

bool prepare_engine(const EngineSetup& setup, std::string* error) {
  std::error_code failure;
  const std::filesystem::path output = std::filesystem::absolute(setup.output_wav, failure);
  if (failure) {
    *error = "bad output path " + setup.output_wav + ": " + failure.message();
    return false;
  }
  setenv("HALVO_OUTPUT_WAV", output.c_str(), 1);
  // The scene's timeline counts 60 updates a second, 800 frames each.
  setenv("HALVO_FRAMES_PER_SECOND", "60", 1);

  if (setup.verbose) {
    // The engine re-reads its level from HALVO_LOG_LEVEL while the context is created; the
    // direct store opens the gate for vexa_audio_create's own entry trace, which comes first.
    setenv("HALVO_LOG_LEVEL", "2", 1);
    gHalvoLogLevel = 2;
    // The host liblog drops debug lines by default; the traces are debug lines.
    __android_log_set_minimum_priority(ANDROID_LOG_DEBUG);
  }

  std::filesystem::current_path(setup.asset_dir, failure);
  if (failure) {
    *error = "cannot enter asset folder " + setup.asset_dir + ": " + failure.message();
    return false;
  }
  return true;
}

}  // namespace orbit_demo
