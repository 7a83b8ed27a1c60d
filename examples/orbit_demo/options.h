// The demo's command line.
#pragma once

#include <optional>
#include <string>

namespace orbit_demo {

struct Options {
  std::string out_dir = "out";
  std::string asset_dir;  // defaults to the project's assets/ folder
  bool verbose = false;
  bool plot = true;
};

// Empty after printing usage (to stdout for --help, else to stderr with *exit_code 2).
std::optional<Options> parse_options(int argc, char** argv, const std::string& default_assets,
                                     int* exit_code);

}  // namespace orbit_demo
