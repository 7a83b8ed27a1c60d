#include "engine_environment.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

extern char** environ;

namespace orbit_demo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsers = "your environment";
// The capture library's own variables (HALVO_CAPTURE, HALVO_CAPTURE_*), shown as the user's
// but named as its: the engine does not read them.
constexpr const char* kCaptures = "your environment; the capture library's, not the engine's";

// The scene's timeline counts 60 updates a second (orbit_script.h).
constexpr const char* kDemoFramesPerSecond = "60";

std::string absolute_path(const std::string& path) {
  std::error_code failure;
  const fs::path absolute = fs::absolute(path, failure);
  return failure ? path : absolute.lexically_normal().string();
}

std::string disagree(const std::string& option, const char* name, const char* value) {
  return option + " and " + name + "=" + value +
         " in your environment disagree: drop the option or unset the variable";
}

// The engine's reading of HALVO_OUTPUT_PULSE: empty or 0 is off.
bool live_output_on(const char* value) { return *value != '\0' && std::strcmp(value, "0") != 0; }

// HALVO_LOG_LEVEL opens the library's traces at 2 or more (an unsigned decimal).
bool opens_traces(const char* value) {
  char* end = nullptr;
  const unsigned long level = std::strtoul(value, &end, 10);
  return *value >= '0' && *value <= '9' && *end == '\0' && level >= 2;
}

}  // namespace

bool resolve_engine_settings(const Options& options, const std::string& default_wav,
                             EngineSettings* settings, std::string* error) {
  std::vector<EngineVariable>& in_force = settings->in_force;
  in_force.clear();
  auto in_force_as = [&](const char* name, const std::string& value, const std::string& origin) {
    in_force.push_back({name, value, origin});
  };

  // The WAV: the demo reads it back, so a discarded mix cannot serve. A relative path is made
  // absolute here, because the engine opens it after the demo has entered the asset folder.
  const char* wav = std::getenv("HALVO_OUTPUT_WAV");
  if (wav != nullptr && *wav == '\0') {
    *error =
        "HALVO_OUTPUT_WAV is set but empty (the mix would be discarded), and the demo reads "
        "its mix back: unset it or name a file";
    return false;
  }
  if (wav != nullptr && !options.out_wav.empty() &&
      absolute_path(wav) != absolute_path(options.out_wav)) {
    *error = disagree("--out " + options.out_wav, "HALVO_OUTPUT_WAV", wav);
    return false;
  }
  settings->output_wav = absolute_path(wav != nullptr ? wav : default_wav);
  in_force_as("HALVO_OUTPUT_WAV", settings->output_wav,
              wav != nullptr             ? kUsers
              : !options.out_wav.empty() ? "--out"
                                         : "--out-dir");

  const char* fps = std::getenv("HALVO_FRAMES_PER_SECOND");
  if (fps != nullptr && std::strcmp(fps, kDemoFramesPerSecond) != 0) {
    *error = std::string("HALVO_FRAMES_PER_SECOND=") + fps +
             " in your environment: the demo's scene is timed at " + kDemoFramesPerSecond +
             " updates a second; unset it";
    return false;
  }
  in_force_as("HALVO_FRAMES_PER_SECOND", kDemoFramesPerSecond,
              fps != nullptr ? kUsers : "the demo");

  const char* render = std::getenv("HALVO_RENDER");
  if (render != nullptr && options.render &&
      std::strcmp(render, render_name(*options.render)) != 0) {
    *error =
        disagree(std::string("--render ") + render_name(*options.render), "HALVO_RENDER", render);
    return false;
  }
  if (render != nullptr) {
    // Any other value fails the engine's init, with its own line naming what it expects.
    settings->render = std::strcmp(render, "stereo") == 0 ? Render::kStereo : Render::kBinaural;
    in_force_as("HALVO_RENDER", render, kUsers);
  } else {
    settings->render = options.render.value_or(Render::kBinaural);
    in_force_as("HALVO_RENDER", render_name(settings->render),
                options.render ? "--render" : "the demo");
  }

  // A sink the user named is kept; the engine's live output, however it was asked for, makes
  // the scene run in real time like an app's frame loop.
  const char* pulse = std::getenv("HALVO_OUTPUT_PULSE");
  if (pulse != nullptr && options.play && !live_output_on(pulse)) {
    *error = disagree("--play", "HALVO_OUTPUT_PULSE", pulse);
    return false;
  }
  settings->live = pulse != nullptr ? live_output_on(pulse) : options.play;
  if (pulse == nullptr && options.play) in_force_as("HALVO_OUTPUT_PULSE", "1", "--play");

  const char* level = std::getenv("HALVO_LOG_LEVEL");
  if (level != nullptr && options.verbose && !opens_traces(level)) {
    *error = disagree("--verbose", "HALVO_LOG_LEVEL", level);
    return false;
  }
  // The engine reads the level while the context is created, and shows the library's debug
  // traces on stderr from then on.
  if (level == nullptr && options.verbose) in_force_as("HALVO_LOG_LEVEL", "2", "--verbose");

  // Every other HALVO_* variable of the user's is shown as it is.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const size_t equals = text.find('=');
    if (text.rfind("HALVO_", 0) != 0 || equals == std::string::npos) continue;
    const std::string name = text.substr(0, equals);
    const bool listed = std::any_of(in_force.begin(), in_force.end(),
                                    [&](const EngineVariable& v) { return v.name == name; });
    const bool capture = name.rfind("HALVO_CAPTURE", 0) == 0;
    if (!listed) in_force.push_back({name, text.substr(equals + 1), capture ? kCaptures : kUsers});
  }
  std::sort(in_force.begin(), in_force.end(),
            [](const EngineVariable& a, const EngineVariable& b) { return a.name < b.name; });
  return true;
}

bool apply_engine_settings(const EngineSettings& settings, const std::string& asset_dir,
                           std::string* error) {
  for (const EngineVariable& variable : settings.in_force) {
    setenv(variable.name.c_str(), variable.value.c_str(), 1);
  }
  std::error_code failure;
  std::filesystem::current_path(asset_dir, failure);
  if (failure) {
    *error = "cannot enter the asset folder " + asset_dir + ": " + failure.message();
    return false;
  }
  return true;
}

}  // namespace orbit_demo
