// A world client's configuration, made at init from the settings (settings.h; their meanings
// and defaults are the table in settings.cpp) and checked there.
#pragma once

#include <cstddef>
#include <string>

#include "binaural/cpu_features.h"
#include "halvo_reference.h"
#include "settings.h"

namespace halvo_ref {

enum class RenderMode { kBinaural, kStereo };

struct EngineConfig {
  std::string output_path;
  RenderMode render_mode = RenderMode::kBinaural;
  std::string hrtf_path;
  SimdMode simd = SimdMode::kAuto;
  bool output_pcm16 = false;
  bool live_output = false;
  std::string live_sink;  // empty: the server's default sink
  int frames_per_update = HALVO_REF_SAMPLE_RATE / HALVO_REF_DEFAULT_FRAMES_PER_SECOND;
  size_t max_sound_bytes = size_t{HALVO_REF_DEFAULT_MAX_SOUND_MB} << 20;
};

// The configuration the settings ask for; false if one is set to something invalid, with the
// variable, its value and what was expected in *error (e.g. "HALVO_OUTPUT_WAV_FORMAT=mp3:
// expected float or pcm16").
bool engine_config_from(const Settings& settings, EngineConfig* config, std::string* error);

}  // namespace halvo_ref
