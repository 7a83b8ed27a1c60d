// The stereo stage, for loudspeakers: a sound object is panned by its direction in the head
// frame (constant power on the lateral axis), a soundfield is turned into the head frame and
// decoded to two virtual cardioids facing left and right. Everything is mixed straight into
// the block; there is nothing to finish.
#pragma once

#include "pan_law.h"
#include "source_stage.h"

namespace halvo_ref {

class StereoPanner final : public SourceStage {
 public:
  int latency() const override { return 0; }
  void begin_block(const HeadPose& head, float* left, float* right) override;
  SourceGains gains(const Source& source, const SourceGeometry& geometry) const override;
  void render_span(const SourceSpan& span) override;
  void finish_block() override {}
  void clear() override {}

 private:
  HeadPose head_;
  float* left_ = nullptr;
  float* right_ = nullptr;
};

// The cardioid decode of a first-order field after `rotation` (field frame to head frame).
FirstOrderWeights cardioid_decode(const Quat& rotation, float gain);

}  // namespace halvo_ref
