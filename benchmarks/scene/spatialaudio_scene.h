// The binaural scene rendered by libspatialaudio: each source encoded into third-order 3D
// B-format (CAmbisonicEncoder), the encodings summed into one bus, and the bus decoded to two
// ears by CAmbisonicBinauralizer with the SOFA file the reference engine renders with (HALVO_HRTF,
// else its default KEMAR set). libspatialaudio has no room and no panned mode: binaural scenes
// without the room only.
#pragma once

#include <string>
#include <vector>

#include <spatialaudio/AmbisonicBinauralizer.h>
#include <spatialaudio/AmbisonicEncoder.h>
#include <spatialaudio/BFormat.h>

#include "scene_layout.h"

namespace scene_bench {

class SpatialAudioScene {
 public:
  SpatialAudioScene(const SceneConfig& config, const std::vector<float>& clip);
  SpatialAudioScene(const SpatialAudioScene&) = delete;
  SpatialAudioScene& operator=(const SpatialAudioScene&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Positions (when the sources orbit), then 800 frames: encoded, summed and decoded.
  bool render_update();

 private:
  void place(CAmbisonicEncoder& encoder, const Position& where);

  const std::vector<float>& clip_;
  size_t clip_at_ = 0;        // every source starts together, so they share one read position
  std::vector<float> block_;  // this update's stretch of the looping clip
  std::vector<CAmbisonicEncoder> encoders_;
  CBFormat source_bus_;  // one source's encoding (the encoder overwrites its output)
  CBFormat mix_bus_;
  CAmbisonicBinauralizer binauralizer_;
  std::vector<float> ears_[2];
  float* ear_outputs_[2] = {nullptr, nullptr};
  bool moving_ = false;
  int updates_ = 0;
  std::string error_;
};

}  // namespace scene_bench
