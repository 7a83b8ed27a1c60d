/*
 * Builds the stage that renders sources in the configured mode, turning a decoder or encoder
 * failure into false plus a sentence in *reason. Stereo returns before the decoder is looked up,
 * so it needs no HRTF file.
 */
#include "init_checks.h"

#include <exception>
#include <utility>

#include "binaural/decoder_cache.h"
#include "render/ambisonic_encoder.h"
#include "render/stereo_panner.h"

namespace halvo_ref {

bool make_source_stage(const EngineConfig& config, std::unique_ptr<SourceStage>* stage,
                       std::string* reason) {
  // Cleared first, so a failed call leaves the caller with null instead of an earlier stage.
  stage->reset();
  if (config.render_mode == RenderMode::kStereo) {
    *stage = std::make_unique<StereoPanner>();
    return true;
  }
  std::string error;
  SharedDecoder decoder;
  if (!shared_decoder_for(config.hrtf_path, config.frames_per_update, &decoder, &error)) {
    *reason = "HRTF file " + config.hrtf_path + ": " + error;
    return false;
  }
  try {
    *stage = std::make_unique<AmbisonicEncoder>(std::move(decoder), config.frames_per_update,
                                                config.simd);
  } catch (const std::exception& e) {
    *reason = "binaural renderer for " + config.hrtf_path + ": " + e.what();
    return false;
  }
  return true;
}

}  // namespace halvo_ref
