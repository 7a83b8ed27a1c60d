#include "engine_environment.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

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
  setenv("HALVO_RENDER", render_name(setup.render), 1);
  // A sink the user already named in HALVO_OUTPUT_PULSE is kept.
  if (setup.play) setenv("HALVO_OUTPUT_PULSE", "1", 0);
  // The engine reads the level while the context is created, and shows the library's debug
  // traces on stderr from then on.
  if (setup.verbose) setenv("HALVO_LOG_LEVEL", "2", 1);

  std::filesystem::current_path(setup.asset_dir, failure);
  if (failure) {
    *error = "cannot enter asset folder " + setup.asset_dir + ": " + failure.message();
    return false;
  }
  return true;
}

}  // namespace orbit_demo
