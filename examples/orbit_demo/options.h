// The demo's command line: where things go, the scene's knobs, and how it runs.
#pragma once

#include <optional>
#include <string>

namespace orbit_demo {

enum class Render { kStereo, kBinaural };

// The object's sound when --object is not given: a file of the asset folder.
constexpr const char* kShippedObject = "orbit_noise.wav";

struct Options {
  std::string out_dir = "out";
  std::string out_wav;        // empty: HALVO_OUTPUT_WAV if set, else <out_dir>/orbit_demo.wav
  std::string asset_dir;      // defaults to the project's assets/ folder
  bool assets_given = false;  // --assets named it
  std::string object_file = kShippedObject;
  bool object_given = false;  // --object named it
  float radius = 2.0f;
  float seconds = 8.0f;  // one turn of the orbit
  bool room = true;
  std::optional<Render> render;  // --render; unset: HALVO_RENDER if set, else binaural
  bool play = false;             // live output on the sound server, paced to real time
  bool check = false;            // exit 1 unless the self-checks pass (for CI)
  bool verbose = false;
  bool plot = true;
  bool show_refusals = false;  // also show that names leaving the asset folder are refused
};

// Empty after printing usage or the version (to stdout for --help and --version with
// *exit_code 0, else a line naming the fault to stderr with *exit_code 2).
std::optional<Options> parse_options(int argc, char** argv, const std::string& default_assets,
                                     int* exit_code);

const char* render_name(Render render);

}  // namespace orbit_demo
