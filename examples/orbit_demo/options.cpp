#include "options.h"

#include <cstdio>
#include <cstring>

namespace orbit_demo {
namespace {
void usage(FILE* to, const char* program) {
  std::fprintf(to,
               "usage: %s [--out-dir DIR] [--assets DIR] [--verbose] [--no-plot]\n"
               "  --out-dir DIR  where orbit_demo.wav and orbit_levels.png go (default: out)\n"
               "  --assets DIR   folder with the shipped sound files\n"
               "  --verbose      open the engine's log gate: the library traces every call\n"
               "  --no-plot      skip the gnuplot picture\n",
               program);
}
}  // namespace

std::optional<Options> parse_options(int argc, char** argv, const std::string& default_assets,
                                     int* exit_code) {
  Options options;
  options.asset_dir = default_assets;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (std::strcmp(arg, "--verbose") == 0) {
      options.verbose = true;
    } else if (std::strcmp(arg, "--no-plot") == 0) {
      options.plot = false;
    } else if (std::strcmp(arg, "--out-dir") == 0 && has_value) {
      options.out_dir = argv[++i];
    } else if (std::strcmp(arg, "--assets") == 0 && has_value) {
      options.asset_dir = argv[++i];
    } else if (std::strcmp(arg, "--help") == 0) {
      usage(stdout, argv[0]);
      *exit_code = 0;
      return std::nullopt;
    } else {
      std::fprintf(stderr, "%s: unexpected argument '%s'\n", argv[0], arg);
      usage(stderr, argv[0]);
      *exit_code = 2;
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace orbit_demo
