// The binaural stage, for headphones: every sound object is encoded as a plane wave from its
// direction (world axes) into a third-order ambisonic bus, every soundfield enters the bus's
// first order after its own rotation, and at the end of the block the binaural decoder turns
// the bus into the head's frame and decodes it to the ears (binaural/binaural_decoder.h).
// Objects that cover the same span are gathered and encoded together, kEncodeBatch at a time
// (binaural/encode_kernels.h).
#pragma once

#include <memory>

#include "binaural/binaural_decoder.h"
#include "binaural/encode_kernels.h"
#include "source_stage.h"

namespace halvo_ref {

class AmbisonicEncoder final : public SourceStage {
 public:
  // Allocates everything, with the encoder's and the decoder's kernels `simd` chooses; throws
  // std::bad_alloc or std::runtime_error on failure.
  AmbisonicEncoder(SharedDecoder decoder, int block, SimdMode simd);

  int latency() const override { return decoder_.latency(); }
  void begin_block(const HeadPose& head, float* left, float* right) override;
  SourceGains gains(const Source& source, const SourceGeometry& geometry) const override;
  void render_span(const SourceSpan& span) override;
  float* room_bus() override { return decoder_.bus(); }
  const DecoderFilters* decoder_filters() const override { return &decoder_.filters(); }
  void finish_block() override;
  void clear() override;

 private:
  // Queues one mono signal of the span for the encoder (`in` stays valid until the block ends).
  void encode(const float* in, const SourceSpan& span);
  void flush_encodes();

  BinauralDecoder decoder_;
  HeadPose head_;
  float* left_ = nullptr;
  float* right_ = nullptr;
  EncodeKernel encode_kernel_;
  EncodeJob pending_[kEncodeBatch];
  int pending_count_ = 0, pending_offset_ = 0, pending_length_ = 0;
};

// The gains that encode a plane wave of level `gain` from `world_direction` (engine axes); a
// source at the head itself (distance below 1 micrometre) feeds only the omnidirectional W.
SphericalHarmonicGains plane_wave_gains(const SourceGeometry& geometry, float gain);

// A first-order field's way into the bus: W as it is, (Y, Z, X) turned by `rotation` into
// world axes, all scaled by `gain`.
FirstOrderRotation first_order_rotation(const Quat& rotation, float gain);

}  // namespace halvo_ref
