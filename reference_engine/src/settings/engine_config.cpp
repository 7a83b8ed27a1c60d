/*
 * Builds a configuration by resetting it to its defaults and then laying each setting that is
 * present over them. A null setting keeps the default, and a word that names the default is
 * accepted without an assignment. The first invalid value ends the work through refuse(), leaving
 * *config partly filled, so it is meant for use only after true. The log settings are not handled
 * here.
 */
#include "engine_config.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace halvo_ref {

namespace {

// Returns false so that a caller can report and fail in one return statement.
bool refuse(std::string* error, const char* variable, const char* value, const char* expected) {
  *error = std::string(variable) + "=" + value + ": expected " + expected;
  return false;
}

}  // namespace

bool engine_config_from(const Settings& settings, EngineConfig* config, std::string* error) {
  *config = EngineConfig{};
  if (const char* path = settings[SettingId::kOutputWav]) config->output_path = path;
  if (const char* format = settings[SettingId::kOutputWavFormat]) {
    if (std::strcmp(format, "pcm16") == 0) {
      config->output_pcm16 = true;
    } else if (std::strcmp(format, "float") != 0) {
      return refuse(error, "HALVO_OUTPUT_WAV_FORMAT", format, "float or pcm16");
    }
  }
  if (const char* live = settings[SettingId::kOutputPulse]) {
    const bool off = *live == '\0' || std::strcmp(live, "0") == 0;
    const bool default_sink = std::strcmp(live, "1") == 0 || std::strcmp(live, "default") == 0;
    config->live_output = !off;
    // Any other text is taken as a sink name without a check, so this setting is never refused
    // here.
    if (!off && !default_sink) config->live_sink = live;
  }
  if (const char* mode = settings[SettingId::kRender]) {
    if (std::strcmp(mode, "stereo") == 0) {
      config->render_mode = RenderMode::kStereo;
    } else if (std::strcmp(mode, "binaural") != 0) {
      return refuse(error, "HALVO_RENDER", mode, "binaural or stereo");
    }
  }
  if (const char* simd = settings[SettingId::kSimd]) {
    if (std::strcmp(simd, "off") == 0) {
      config->simd = SimdMode::kOff;
    } else if (std::strcmp(simd, "auto") != 0) {
      return refuse(error, "HALVO_SIMD", simd, "auto or off");
    }
  }
  const char* hrtf = settings[SettingId::kHrtf];
  config->hrtf_path = hrtf != nullptr ? hrtf : HALVO_REF_DEFAULT_HRTF_PATH;
  if (const char* fps_text = settings[SettingId::kFramesPerSecond]) {
    char* end = nullptr;
    const long fps = std::strtol(fps_text, &end, 10);
    // *end catches trailing text such as "60x"; an empty text leaves end at the terminator and
    // needs its own test. A number too large for long comes back as LONG_MAX and fails the upper
    // bound.
    if (*fps_text == '\0' || *end != '\0' || fps < 1 || fps > 1000) {
      return refuse(error, "HALVO_FRAMES_PER_SECOND", fps_text, "an integer from 1 to 1000");
    }
    // At 48000 Hz, 60 updates per second give 800 samples and 7 give 6857, rounded from 6857.14.
    config->frames_per_update = static_cast<int>(
        std::lround(static_cast<double>(HALVO_REF_SAMPLE_RATE) / static_cast<double>(fps)));
  }
  if (const char* mb_text = settings[SettingId::kMaxSoundMb]) {
    char* end = nullptr;
    const long mb = std::strtol(mb_text, &end, 10);
    if (*mb_text == '\0' || *end != '\0' || mb < 1 || mb > 65536) {
      return refuse(error, "HALVO_MAX_SOUND_MB", mb_text, "an integer from 1 to 65536");
    }
    // Widened before the shift from MiB to bytes: the upper limit, 65536, becomes 2^36, which does
    // not fit in 32 bits.
    config->max_sound_bytes = static_cast<size_t>(mb) << 20;
  }
  return true;
}

}  // namespace halvo_ref
