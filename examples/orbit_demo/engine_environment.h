// Points the host reference engine at the assets, the output file, the renderer and the live
// output, and opens the trace gate on request: the engine reads all of it from its environment
// variables when the context is created. Everything here happens before vexa_audio_create.
#pragma once

#include <string>

#include "options.h"

namespace orbit_demo {

struct EngineSetup {
  std::string asset_dir;   // sound files are looked up here
  std::string output_wav;  // the engine writes its mix here
  Render render = Render::kStereo;
  bool play = false;     // also live on the sound server
  bool verbose = false;  // the library's traces go to the log
};

// Without a Java side the engine's asset root is the current directory, so this changes into
// asset_dir (output_wav is made absolute first). False, with *error set, if that fails.
bool prepare_engine(const EngineSetup& setup, std::string* error);

}  // namespace orbit_demo
