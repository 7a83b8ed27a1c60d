// halvo-replay's command line.
#pragma once

#include <string>

namespace halvo_replay {

struct Options {
  std::string capture;
  std::string assets;  // empty: the current folder
  std::string out;     // empty: HALVO_OUTPUT_WAV as set, or no WAV
  std::string render;  // empty: HALVO_RENDER as set
  bool play = false;
  double from = 0.0;
  double to = -1.0;    // negative: to the end
  double speed = 1.0;  // 0: as fast as possible
  bool strict = false;
  bool dump = false;
  bool summary = false;
};

// 0 to run, else the exit status (2 for a bad command line, 0 after --help); lines to stderr.
int parse_options(int argc, char** argv, Options* options);

}  // namespace halvo_replay
