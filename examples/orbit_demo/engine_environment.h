// Points the host reference engine at the assets, the output file, the renderer and the live
// output, and opens the trace gate on request: the engine reads all of it from its environment
// variables when the context is created. A HALVO_* variable the user already set is kept (the
// user's choice wins over the demo's default); one that disagrees with an option given on the
// command line, or with what the demo's scene needs, is refused with a line naming both.
// Everything here happens before vexa_audio_create.
#pragma once

#include <string>
#include <vector>

#include "options.h"

namespace orbit_demo {

// One engine variable as the engine will read it, and who chose its value.
struct EngineVariable {
  std::string name;
  std::string value;
  std::string origin;  // "your environment", an option such as "--out-dir", or "the demo"
};

struct EngineSettings {
  std::string output_wav;  // absolute: the WAV the engine writes and the demo reads back
  Render render = Render::kBinaural;
  bool live = false;  // the engine also plays live, so the scene runs in real time
  std::vector<EngineVariable> in_force;  // every HALVO_* variable, by name
};

// What the engine will be given for these options, where default_wav is the demo's own choice
// of WAV (--out, else <out-dir>/orbit_demo.wav). False, with the conflict in *error, if a
// variable of the user's disagrees with an option or the scene.
bool resolve_engine_settings(const Options& options, const std::string& default_wav,
                             EngineSettings* settings, std::string* error);

// Sets the variables and, because without a Java side the engine's asset root is the current
// directory, changes into asset_dir. False, with *error set, if that fails.
bool apply_engine_settings(const EngineSettings& settings, const std::string& asset_dir,
                           std::string* error);

}  // namespace orbit_demo
