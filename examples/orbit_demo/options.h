// The demo's command line: where things go, the scene's knobs, and how it runs.
#pragma once

#include <optional>
#include <string>

namespace orbit_demo {

enum class Render { kStereo, kBinaural };

struct Options {
  std::string out_dir = "out";
  std::string out_wav;    // empty: <out_dir>/orbit_demo.wav
  std::string asset_dir;  // defaults to the project's assets/ folder
  std::string object_file = "orbit_noise.wav";
  float radius = 2.0f;
  float seconds = 8.0f;  // one turn of the orbit
  bool room = true;
  Render render = Render::kBinaural;
  bool play = false;   // live output on the sound server, paced to real time
  bool check = false;  // exit 1 unless the self-checks pass (for CI)
  bool verbose = false;
  bool plot = true;
};

// Empty after printing usage (to stdout for --help, else to stderr with *exit_code 2).
std::optional<Options> parse_options(int argc, char** argv, const std::string& default_assets,
                                     int* exit_code);

const char* render_name(Render render);

}  // namespace orbit_demo
