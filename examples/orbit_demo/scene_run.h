// Plays the orbit scene through the library's functions, one update at a time, from
// vexa_audio_create to vexa_audio_destroy.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orbit_script.h"

namespace orbit_demo {

struct RefusedName {
  std::string name;
  int32_t result;  // what vexa_audio_preload_soundfile answered
};

struct SceneResult {
  std::string error;  // empty when every call answered as expected
  int updates = 0;
  // Where things landed in the rendered stream, in frames.
  long expected_frames = 0;
  long quarter_begin_frame[5] = {};  // quarter q spans [q], [q + 1]
  long pause_begin_frame = 0;
  long pause_end_frame = 0;
  long chime_end_frame = -1;  // the update after which the one-shot chime was found stopped
  int32_t rendering_delay = 0;
  std::vector<RefusedName> refused;  // with show_refusals
};

struct SceneSettings {
  std::string object_file = "orbit_noise.wav";  // a name under the asset root
  std::string asset_root;                       // shown in messages about files that are not there
  bool room = true;                             // the room comes on for the second half
  bool real_time = false;      // one update per 1/60 s, like an app's frame loop (for live output)
  bool show_refusals = false;  // first preload names that leave the asset root (refused)
  bool show_progress = false;  // elapsed and total on stdout once a second (a terminal's)
};

// Runs the whole scene. The engine must already be pointed at the asset root and the output
// file (see engine_environment.h).
SceneResult run_scene(const OrbitScript& script, const SceneSettings& settings);

}  // namespace orbit_demo
