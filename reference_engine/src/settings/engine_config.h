// The engine's settings, read from the environment when a world client is initialised:
//   HALVO_OUTPUT_WAV          path of a WAV file that receives the mix (unset: discard it)
//   HALVO_OUTPUT_WAV_FORMAT   "float" (32-bit float, the default) or "pcm16"
//   HALVO_FRAMES_PER_SECOND   application frames per second, 1..1000 (default 60); each update
//                             renders 48000 / fps samples, rounded
//   HALVO_MAX_SOUND_MB        cap on one decoded sound file, 1..65536 MiB (default 256)
//   HALVO_OUTPUT_PULSE        live output on the sound server: "1" or "default" for its default
//                             sink, a sink name for that sink; unset, empty or "0": none
//   HALVO_RENDER              "binaural" (the default: HRTF rendering for headphones) or
//                             "stereo" (constant-power panning)
//   HALVO_HRTF                SOFA file of the head-related impulse responses binaural mode
//                             uses (default: HALVO_REF_DEFAULT_HRTF_PATH, found at build time)
#pragma once

#include <cstddef>
#include <string>

#include "halvo_reference.h"

namespace halvo_ref {

enum class RenderMode { kBinaural, kStereo };

struct EngineConfig {
  std::string output_path;
  RenderMode render_mode = RenderMode::kBinaural;
  std::string hrtf_path;
  bool output_pcm16 = false;
  bool live_output = false;
  std::string live_sink;  // empty: the server's default sink
  int frames_per_update = HALVO_REF_SAMPLE_RATE / HALVO_REF_DEFAULT_FRAMES_PER_SECOND;
  size_t max_sound_bytes = size_t{HALVO_REF_DEFAULT_MAX_SOUND_MB} << 20;
};

// The configuration from the environment; false if a variable is set to something invalid, with
// the variable, its value and what was expected in *error (e.g. "HALVO_OUTPUT_WAV_FORMAT=mp3:
// expected float or pcm16").
bool read_engine_config(EngineConfig* config, std::string* error);

}  // namespace halvo_ref
