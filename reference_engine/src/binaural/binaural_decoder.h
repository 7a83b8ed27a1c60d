// The binaural end of an update: the sound objects and soundfields of the block, encoded into
// a third-order ambisonic bus on world axes (render/ambisonic_encoder.h), are turned into the
// head's frame (a rotation fitted once per block and faded from the last block's, so a fast
// head turn makes no step) and decoded to the two ears by partitioned convolution with the
// decoder's filters (with a left/right symmetric head, 16 filters serve both ears: the channels
// even under the mirror reach both ears alike, the odd ones with opposite signs).
#pragma once

#include <memory>

#include "ambisonics.h"
#include "decoder_cache.h"
#include "partitioned_convolver.h"
#include "sh_rotation.h"

namespace halvo_ref {

class BinauralDecoder {
 public:
  // With the decoder's spectra cut for `block` (decoder_cache.h), convolved with the kernel
  // `simd` chooses. Allocates everything; throws std::bad_alloc or std::invalid_argument on
  // failure.
  BinauralDecoder(SharedDecoder decoder, int block, SimdMode simd);

  // The world-frame bus of the current block: kAmbisonicChannels planar channels of stride()
  // floats, zero after begin_block().
  float* bus() { return world_.get(); }
  int stride() const { return block_; }
  const DecoderFilters& filters() const { return *filters_; }
  // Samples by which the ears lag the bus (0 unless the block size has no usable divisor).
  int latency() const { return convolver_.latency(); }

  // Empties the bus for a new block.
  void begin_block();
  // Decodes the block for a head turned by `head_rotation` (head frame to world, engine axes)
  // and adds it to both ears.
  void finish_block(const Quat& head_rotation, float* left, float* right);
  // Forgets past blocks (after the engine was paused).
  void clear();

 private:
  std::shared_ptr<const DecoderFilters> filters_;
  int block_;
  const ShRotator& rotator_;
  ShRotationMatrix from_, to_;
  Quat head_;  // the rotation to_ was computed for
  bool has_rotation_ = false;
  PartitionedConvolver convolver_;
  FftFloats world_, head_bus_, ears_;
};

}  // namespace halvo_ref
