// Points the host reference engine at the shipped assets and the output file, and opens the
// trace gate on request. Everything here happens before vexa_audio_create.
#pragma once

#include <string>

namespace orbit_demo {

struct EngineSetup {
  std::string asset_dir;   // sound files are looked up here
  std::string output_wav;  // the engine writes its mix here
  bool verbose = false;    // the library's traces go to the log
};

// Without a Java side the engine's asset root is the current directory, so this changes into
// asset_dir (output_wav is made absolute first). False, with *error set, if that fails.
bool prepare_engine(const EngineSetup& setup, std::string* error);

}  // namespace orbit_demo
