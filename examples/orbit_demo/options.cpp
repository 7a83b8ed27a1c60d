/*
 * Turns the command line into an Options value by running getopt_long over one table of long
 * options and storing each value as it is met. The first fault, or a request for help or the
 * version, ends parsing with an empty result and sets the exit code the program should return: 2
 * for a fault, 0 for a request. A successful parse leaves the exit code untouched. Only spelling
 * and number ranges are judged here; paths are stored without looking at the disk.
 */
#include "options.h"

#include <getopt.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vexa_audio.h"

namespace orbit_demo {
namespace {

// Goes to stdout because it answers a request, while faults go to stderr. The text is a printf
// format, so a literal percent sign would have to be doubled. Its ranges are written by hand and
// must follow the limits passed to parse_number.
void usage(const char* program) {
  std::printf(
      "usage: %s [options]\n"
      "Renders a sound object orbiting the listener through libhalvo_client on the host\n"
      "reference engine, to a WAV file and a picture of its levels. Options take their value\n"
      "as the next argument or after '=' (--radius=5); '--' ends the options.\n"
      "\n"
      "scene:\n"
      "  --radius M        distance of the orbiting object in metres, 0.01..1000 (default 2)\n"
      "  --seconds S       duration of one turn of the orbit, 1..600 (default 8)\n"
      "  --object FILE     sound of the orbiting object, mono or stereo (default\n"
      "                    orbit_noise.wav from the asset folder; any readable file)\n"
      "  --no-room         keep the room off for the second half\n"
      "  --render MODE     binaural (headphones) or stereo (default: HALVO_RENDER if set,\n"
      "                    else binaural); sets HALVO_RENDER\n"
      "output:\n"
      "  --out FILE        the WAV file (default: HALVO_OUTPUT_WAV if set, else\n"
      "                    <out-dir>/orbit_demo.wav)\n"
      "  --out-dir DIR     where the WAV and orbit_levels.png go (default: out)\n"
      "  --play            also play the scene live on the desktop's sound server, in real\n"
      "                    time (sets HALVO_OUTPUT_PULSE=1 unless it is set)\n"
      "  --no-plot         no picture (an old one is removed)\n"
      "run:\n"
      "  --assets DIR      folder with the shipped sound files (default: the project's assets)\n"
      "  --show-refusals   also show that the engine refuses names leaving the asset folder\n"
      "                    (it logs each refusal at error priority)\n"
      "  --check           exit 1 unless every self-check passes (what CI runs); a plain\n"
      "                    run reports a check that does not hold and exits 0\n"
      "  --verbose         open the engine's log gate (HALVO_LOG_LEVEL=2): the library\n"
      "                    traces every call\n"
      "  -h, --help        this text\n"
      "  --version         the demo's and the library's versions\n"
      "\n"
      "A HALVO_* variable already set in the environment is kept; one that disagrees with an\n"
      "option, or with the scene's 60 updates a second, is refused, naming both. The run\n"
      "prints the engine variables in force and where each value came from.\n",
      program);
}

// Codes from 256 up lie above every character value, so they cannot collide with 'h' or with the
// ':' and '?' that getopt_long returns. kRadius has to stay the lowest of them, since the fault
// branch of parse_options compares against it.
enum OptionCode {
  kHelp = 'h',
  kRadius = 256,
  kSeconds,
  kObject,
  kNoRoom,
  kRender,
  kOut,
  kOutDir,
  kPlay,
  kNoPlot,
  kAssets,
  kShowRefusals,
  kCheck,
  kVerbose,
  kVersion,
};

// The null third field makes getopt_long return the code in the fourth. The all-zero last row
// marks the end of the table for it.
constexpr option kLongOptions[] = {
    {"radius", required_argument, nullptr, kRadius},
    {"seconds", required_argument, nullptr, kSeconds},
    {"object", required_argument, nullptr, kObject},
    {"no-room", no_argument, nullptr, kNoRoom},
    {"render", required_argument, nullptr, kRender},
    {"out", required_argument, nullptr, kOut},
    {"out-dir", required_argument, nullptr, kOutDir},
    {"play", no_argument, nullptr, kPlay},
    {"no-plot", no_argument, nullptr, kNoPlot},
    {"assets", required_argument, nullptr, kAssets},
    {"show-refusals", no_argument, nullptr, kShowRefusals},
    {"check", no_argument, nullptr, kCheck},
    {"verbose", no_argument, nullptr, kVerbose},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// Accepts text only if all of it is one number within low..high, both included: "5" passes, "5m"
// stops at the m and fails. On failure *out keeps its earlier value.
bool parse_number(const char* text, float low, float high, float* out) {
  char* end = nullptr;
  const float value = std::strtof(text, &end);
  // Empty text needs its own test, because strtof would leave end on the terminator and the value
  // 0. The isfinite test catches "nan", which compares false with both limits and would otherwise
  // pass.
  if (*text == '\0' || *end != '\0' || !std::isfinite(value) || value < low || value > high) {
    return false;
  }
  *out = value;
  return true;
}

}  // namespace

// The names match the words --render accepts, so printed output can be typed back as an option.
const char* render_name(Render render) {
  return render == Render::kBinaural ? "binaural" : "stereo";
}

// A repeated option overwrites the earlier one: --radius 3 --radius 5 leaves 5. getopt_long keeps
// its position in the global optind, which is not reset here, so this is meant to run once per
// process.
std::optional<Options> parse_options(int argc, char** argv, const std::string& default_assets,
                                     int* exit_code) {
  Options options;
  options.asset_dir = default_assets;
  const char* program = argv[0];
  // Returns the empty result itself, so a caller can report and leave in one return statement. The
  // argument is quoted after the text, which is why the messages end in "not" or a similar
  // lead-in.
  auto fail = [&](const char* what, const char* arg) -> std::optional<Options> {
    std::fprintf(stderr, "%s: %s '%s' (--help lists the options)\n", program, what, arg);
    *exit_code = 2;
    return std::nullopt;
  };
  opterr = 0;  // the faults are worded here, naming the argument
  for (;;) {
    // The empty-value check below reads both variables, so each round starts with no value and no
    // long option.
    optarg = nullptr;
    int index = -1;
    // The leading ':' makes a missing value come back as ':' instead of '?', which lets the two
    // faults be worded differently.
    const int code = getopt_long(argc, argv, ":h", kLongOptions, &index);
    if (code == -1) break;
    // An empty value would silently stand for a default path, or fail as a number: one line
    // for every option that takes a value (all of them long).
    if (optarg != nullptr && *optarg == '\0' && index >= 0) {
      const std::string option_name = std::string("--") + kLongOptions[index].name;
      return fail((option_name + " takes a value, not").c_str(), "");
    }
    switch (code) {
      case kRadius:
        if (!parse_number(optarg, 0.01f, 1000.0f, &options.radius)) {
          return fail("--radius takes metres from 0.01 to 1000, not", optarg);
        }
        break;
      case kSeconds:
        if (!parse_number(optarg, 1.0f, 600.0f, &options.seconds)) {
          return fail("--seconds takes 1 to 600, not", optarg);
        }
        break;
      case kObject:
        options.object_file = optarg;
        // Recorded separately so that the caller can tell a file the user named from the default,
        // even if the two are equal.
        options.object_given = true;
        break;
      case kNoRoom:
        options.room = false;
        break;
      case kRender:
        if (std::strcmp(optarg, "stereo") == 0) {
          options.render = Render::kStereo;
        } else if (std::strcmp(optarg, "binaural") == 0) {
          options.render = Render::kBinaural;
        } else {
          return fail("--render takes binaural or stereo, not", optarg);
        }
        break;
      case kOut:
        options.out_wav = optarg;
        break;
      case kOutDir:
        options.out_dir = optarg;
        break;
      case kAssets:
        options.asset_dir = optarg;
        options.assets_given = true;
        break;
      case kPlay:
        options.play = true;
        break;
      case kNoPlot:
        options.plot = false;
        break;
      case kShowRefusals:
        options.show_refusals = true;
        break;
      case kCheck:
        options.check = true;
        break;
      case kVerbose:
        options.verbose = true;
        break;
      case kHelp:
        // Takes effect when reached: --help --radius 0 prints the text, while --radius 0 --help
        // fails on the radius first.
        usage(program);
        *exit_code = 0;
        return std::nullopt;
      case kVersion:
        std::printf("orbit_demo %s (libhalvo_client interface %s)\n", VEXA_DEMO_VERSION,
                    vexa_audio_get_version_string());
        *exit_code = 0;
        return std::nullopt;
      case ':':
        // optind has already moved past the option that lacks its value, so the element before it
        // is that option.
        return fail("a value must follow", argv[optind - 1]);
      default: {  // '?': unknown or ambiguous, or a value given to an option that takes none
        // For a value given to an option that takes none, optopt holds that option's code:
        // --play=1 sets it to kPlay, and the message quotes "--play=1".
        if (optopt >= kRadius) return fail("this option takes no value:", argv[optind - 1]);
        // An unknown short option is rebuilt from optopt, because inside a cluster such as -xh
        // optind may not have moved past the element yet. An unknown long option leaves optopt at
        // 0, so its argv element is quoted instead.
        const char short_option[3] = {'-', static_cast<char>(optopt), '\0'};
        return fail("unknown option", optopt > 0 ? short_option : argv[optind - 1]);
      }
    }
  }
  // The demo takes no positional arguments, so anything left after the options, including after
  // "--", is a fault.
  if (optind < argc) return fail("unexpected argument", argv[optind]);
  return options;
}

}  // namespace orbit_demo
