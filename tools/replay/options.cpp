/*
 * Turns the command line into an Options, giving up with a message at the first thing it cannot
 * accept. getopt_long feeds a switch that stores each option as it comes, with numbers going
 * through seconds(). Rules that involve two options wait until the loop is over, so the order they
 * were given in does not matter. What getopt leaves over must be exactly one capture name. After a
 * failure the Options may be partly filled.
 */
#include "options.h"

#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace halvo_replay {

namespace {

constexpr char kUsage[] =
    "usage: halvo-replay CAPTURE.hcap [--assets DIR] [--out MIX.wav] [--play]\n"
    "                    [--render binaural|stereo] [--from S] [--to S]\n"
    "                    [--speed X | --as-fast-as-possible] [--strict]\n"
    "       halvo-replay CAPTURE.hcap --dump | --summary\n"
    "\n"
    "Replays a capture made by libhalvo_capture.so (HALVO_CAPTURE=session.hcap) through\n"
    "libhalvo_client.so on the reference engine: every call in order, each on a thread of its\n"
    "own per recorded thread, one update per recorded frame. Sound ids and contexts are mapped\n"
    "from the recorded results to the replayed ones. The engine takes its settings from the\n"
    "usual HALVO_* variables (HALVO_HRTF, HALVO_FRAMES_PER_SECOND, ...).\n"
    "\n"
    "  --assets DIR     the folder the recorded file names are found in (default: here); a\n"
    "                   file missing or different from the recorded one (size, xxh3-128) is\n"
    "                   named with the frame that first used it, and its sources stay silent\n"
    "  --out FILE       write the mix to FILE (HALVO_OUTPUT_WAV); a second context writes\n"
    "                   FILE-2.wav, a third FILE-3.wav, ...\n"
    "  --play           listen live on the sound server (HALVO_OUTPUT_PULSE=1)\n"
    "  --render MODE    binaural (headphones) or stereo (loudspeakers) (HALVO_RENDER)\n"
    "  --from S, --to S replay from S to S seconds of the capture; before S every call but\n"
    "                   update is made at once, so sources exist and are placed at S\n"
    "  --speed X        X times the recorded pace (default 1: as recorded)\n"
    "  --as-fast-as-possible  no waiting between calls\n"
    "  --strict         stop (exit 1) at the first missing or different asset\n"
    "  --dump           print every call as one line (floats with their bits) and stop\n"
    "  --summary        print frames, duration, calls per function, sources, files and their\n"
    "                   hashes, threads, dropped frames and where the capture ends, and stop\n"
    "\n"
    "Every call whose result or out-values differ from the recorded ones is counted; the\n"
    "first few are printed with their frame and time. The last line says where the capture\n"
    "ends. Listen to two runs or compare them: replay both with --out, or diff their --dump.\n"
    "Exit: 0 replayed, 1 stopped by --strict or the engine, 2 bad command line, 3 the file\n"
    "cannot be read as a capture.\n";

// Accepts text only if strtod uses all of it and the result is finite and not below low: "1.5"
// passes, "1.5s" stops at the s and is refused. errno is cleared first because strtod sets it on
// overflow but does not reset it on success. NaN would slip past v < low, as comparisons with NaN
// are false, so isfinite has to catch it. *value is written only on success. --speed uses this
// too, though its number is a factor.
bool seconds(const char* text, const char* option, double low, double* value) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text, &end);
  if (errno != 0 || end == text || *end != '\0' || !std::isfinite(v) || v < low) {
    std::fprintf(stderr, "halvo-replay: %s %s: expected a number of at least %g\n", option, text,
                 low);
    return false;
  }
  *value = v;
  return true;
}

}  // namespace

int parse_options(int argc, char** argv, Options* o) {
  enum {
    // Small numbers from 1 up stay clear of the characters getopt_long also returns here, such as
    // 'h' and ':'.
    kAssets = 1,
    kOut,
    kPlay,
    kRender,
    kFrom,
    kTo,
    kSpeed,
    kFast,
    kStrict,
    kDump,
    kSummary,
    kHelp
  };
  // With a null third column getopt_long returns the fourth; the row of zeros ends the table.
  static const option kLong[] = {{"assets", required_argument, nullptr, kAssets},
                                 {"out", required_argument, nullptr, kOut},
                                 {"play", no_argument, nullptr, kPlay},
                                 {"render", required_argument, nullptr, kRender},
                                 {"from", required_argument, nullptr, kFrom},
                                 {"to", required_argument, nullptr, kTo},
                                 {"speed", required_argument, nullptr, kSpeed},
                                 {"as-fast-as-possible", no_argument, nullptr, kFast},
                                 {"strict", no_argument, nullptr, kStrict},
                                 {"dump", no_argument, nullptr, kDump},
                                 {"summary", no_argument, nullptr, kSummary},
                                 {"help", no_argument, nullptr, kHelp},
                                 {nullptr, 0, nullptr, 0}};
  // Silences getopt's own messages, as the cases below print theirs.
  opterr = 0;
  bool speed_given = false, fast = false;
  // The leading ':' makes a missing value come back as ':' instead of '?', so it gets its own
  // message.
  for (int c; (c = getopt_long(argc, argv, ":h", kLong, nullptr)) != -1;) {
    switch (c) {
      case kAssets:
        o->assets = optarg;
        break;
      case kOut:
        o->out = optarg;
        break;
      case kPlay:
        o->play = true;
        break;
      case kRender:
        if (std::strcmp(optarg, "binaural") != 0 && std::strcmp(optarg, "stereo") != 0) {
          std::fprintf(stderr, "halvo-replay: --render %s: expected binaural or stereo\n", optarg);
          return 2;
        }
        o->render = optarg;
        break;
      case kFrom:
        if (!seconds(optarg, "--from", 0.0, &o->from)) return 2;
        break;
      case kTo:
        if (!seconds(optarg, "--to", 0.0, &o->to)) return 2;
        break;
      case kSpeed:
        // The low bound keeps 0 out, because a speed of 0 in Options means no waiting at all.
        if (!seconds(optarg, "--speed", 1e-3, &o->speed)) return 2;
        speed_given = true;
        break;
      case kFast:
        fast = true;
        break;
      case kStrict:
        o->strict = true;
        break;
      case kDump:
        o->dump = true;
        break;
      case kSummary:
        o->summary = true;
        break;
      case kHelp:
      case 'h':
        std::fputs(kUsage, stdout);
        // Negative because 0 would tell main to go on; main turns it into exit status 0.
        return -1;
      case ':':
        std::fprintf(stderr, "halvo-replay: %s needs a value\n", argv[optind - 1]);
        return 2;
      default:
        std::fprintf(stderr, "halvo-replay: unknown option %s (see --help)\n", argv[optind - 1]);
        return 2;
    }
  }
  if (speed_given && fast) {
    std::fprintf(stderr, "halvo-replay: --speed and --as-fast-as-possible exclude each other\n");
    return 2;
  }
  if (fast) o->speed = 0.0;
  // A negative to means no end was given and skips the check. Equal values pass, as in --from 5
  // --to 5.
  if (o->to >= 0.0 && o->to < o->from) {
    std::fprintf(stderr, "halvo-replay: --to comes before --from\n");
    return 2;
  }
  // With one name left, optind is the last index of argv; no name or two names both fail.
  if (optind != argc - 1) {
    std::fprintf(stderr, "halvo-replay: expected one capture file (see --help)\n");
    return 2;
  }
  o->capture = argv[optind];
  return 0;
}

}  // namespace halvo_replay
