#include "options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orbit_demo {
namespace {

void usage(FILE* to, const char* program) {
  std::fprintf(
      to,
      "usage: %s [options]\n"
      "Renders a sound object orbiting the listener through libhalvo_client on the host\n"
      "reference engine, to a WAV file and a picture of its levels.\n"
      "\n"
      "scene:\n"
      "  --radius M        distance of the orbiting object in metres, 0.01..1000 (default 2)\n"
      "  --seconds S       duration of one turn of the orbit, 1..600 (default 8)\n"
      "  --object FILE     sound of the orbiting object, mono or stereo (default\n"
      "                    orbit_noise.wav from the asset folder; any readable file)\n"
      "  --no-room         keep the room off for the second half\n"
      "  --render MODE     binaural (headphones) or stereo (default binaural); sets HALVO_RENDER\n"
      "output:\n"
      "  --out FILE        the WAV file (default <out-dir>/orbit_demo.wav)\n"
      "  --out-dir DIR     where the WAV and orbit_levels.png go (default: out)\n"
      "  --play            also play the scene live on the desktop's sound server, in real\n"
      "                    time (sets HALVO_OUTPUT_PULSE=1 unless it is set)\n"
      "  --no-plot         no picture (an old one is removed)\n"
      "run:\n"
      "  --assets DIR      folder with the shipped sound files\n"
      "  --check           exit 1 unless every self-check passes (what CI runs); a plain\n"
      "                    run reports a check that does not hold and exits 0\n"
      "  --verbose         open the engine's log gate: the library traces every call\n"
      "  --help            this text\n",
      program);
}

// The options that take the next argument as their value.
constexpr const char* kValueOptions[] = {"--radius", "--seconds", "--object", "--render",
                                         "--out",    "--out-dir", "--assets"};

bool parse_number(const char* text, float low, float high, float* out) {
  char* end = nullptr;
  const float value = std::strtof(text, &end);
  if (*text == '\0' || *end != '\0' || !std::isfinite(value) || value < low || value > high) {
    return false;
  }
  *out = value;
  return true;
}

}  // namespace

const char* render_name(Render render) {
  return render == Render::kBinaural ? "binaural" : "stereo";
}

std::optional<Options> parse_options(int argc, char** argv, const std::string& default_assets,
                                     int* exit_code) {
  Options options;
  options.asset_dir = default_assets;
  const char* program = argv[0];
  auto fail = [&](const char* what, const char* arg) -> std::optional<Options> {
    std::fprintf(stderr, "%s: %s '%s'\n", program, what, arg);
    usage(stderr, program);
    *exit_code = 2;
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    auto is = [&](const char* name) { return std::strcmp(arg, name) == 0; };
    auto takes = [&](const char* name) {
      if (!is(name) || value == nullptr) return false;
      ++i;
      return true;
    };
    for (const char* name : kValueOptions) {
      if (is(name) && value == nullptr) return fail("a value must follow", arg);
    }
    if (is("--verbose")) {
      options.verbose = true;
    } else if (is("--no-plot")) {
      options.plot = false;
    } else if (is("--no-room")) {
      options.room = false;
    } else if (is("--play")) {
      options.play = true;
    } else if (is("--check")) {
      options.check = true;
    } else if (takes("--out-dir")) {
      options.out_dir = value;
    } else if (takes("--out")) {
      options.out_wav = value;
    } else if (takes("--assets")) {
      options.asset_dir = value;
    } else if (takes("--object")) {
      options.object_file = value;
    } else if (takes("--radius")) {
      if (!parse_number(value, 0.01f, 1000.0f, &options.radius)) {
        return fail("--radius takes metres from 0.01 to 1000, not", value);
      }
    } else if (takes("--seconds")) {
      if (!parse_number(value, 1.0f, 600.0f, &options.seconds)) {
        return fail("--seconds takes 1 to 600, not", value);
      }
    } else if (takes("--render")) {
      if (std::strcmp(value, "stereo") == 0) {
        options.render = Render::kStereo;
      } else if (std::strcmp(value, "binaural") == 0) {
        options.render = Render::kBinaural;
      } else {
        return fail("--render takes binaural or stereo, not", value);
      }
    } else if (is("--help")) {
      usage(stdout, program);
      *exit_code = 0;
      return std::nullopt;
    } else {
      return fail("unexpected argument", arg);
    }
  }
  return options;
}

}  // namespace orbit_demo
