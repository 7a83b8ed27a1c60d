/*
 * Renders block by block: begin_block() zeroes the world bus, the caller fills it through bus(),
 * and finish_block() rotates it, convolves it and mixes the result into the ears. Rotation and
 * convolver history carry over between blocks until clear().
 */
#include "binaural_decoder.h"

#include <cstring>
#include <utility>

namespace halvo_ref {
namespace {

size_t z(int n) { return static_cast<size_t>(n); }

}  // namespace

BinauralDecoder::BinauralDecoder(SharedDecoder decoder, int block, SimdMode simd)
    : filters_(std::move(decoder.filters)),
      block_(block),
      rotator_(ShRotator::shared()),
      convolver_(block, kAmbisonicChannels, 2, std::move(decoder.spectra), simd),
      world_(fft_floats(z(kAmbisonicChannels) * z(block))),
      head_bus_(fft_floats(z(kAmbisonicChannels) * z(block))),
      ears_(fft_floats(2 * z(block))) {}

void BinauralDecoder::begin_block() {
  std::memset(world_.get(), 0, sizeof(float) * z(kAmbisonicChannels) * z(block_));
}

void BinauralDecoder::finish_block(const Quat& head_rotation, float* left, float* right) {
  const bool turned = !has_rotation_ || head_rotation.w != head_.w || head_rotation.x != head_.x ||
                      head_rotation.y != head_.y || head_rotation.z != head_.z;
  if (turned) {
    double world_to_head[3][3];
    // head_rotation maps head to world, so its conjugate brings the world bus into the head's
    // frame.
    ambisonic_rotation_matrix(conjugate(head_rotation), world_to_head);
    rotator_.compute(world_to_head, &to_);
    head_ = head_rotation;
  }
  // With no earlier block to fade from, both ends are made equal and the rotation stays constant.
  if (!has_rotation_) from_ = to_;
  has_rotation_ = true;
  rotate_ambisonics(from_, to_, world_.get(), head_bus_.get(), block_, block_);
  from_ = to_;
  convolver_.process(head_bus_.get(), block_, ears_.get(), block_, block_);
  const float* a = ears_.get();
  const float* b = ears_.get() + block_;
  if (filters_->symmetric) {
    for (int k = 0; k < block_; ++k) {
      // An even part of 0.5 and an odd part of 0.2 add 0.7 to the left and 0.3 to the right.
      left[k] += a[k] + b[k];
      right[k] += a[k] - b[k];
    }
  } else {
    for (int k = 0; k < block_; ++k) {
      left[k] += a[k];
      right[k] += b[k];
    }
  }
}

void BinauralDecoder::clear() {
  convolver_.clear();
  has_rotation_ = false;
}

}  // namespace halvo_ref
