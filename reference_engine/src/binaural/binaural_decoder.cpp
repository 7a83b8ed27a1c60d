#include "binaural_decoder.h"

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace halvo_ref {
namespace {

size_t z(int n) { return static_cast<size_t>(n); }

// With a symmetric head: output 0 gathers the channels even under the left/right mirror,
// output 1 the odd ones (left = even + odd, right = even - odd). Otherwise outputs 0 and 1 are
// the ears.
std::vector<ConvolutionFilter> filter_matrix(const DecoderFilters& filters) {
  std::vector<ConvolutionFilter> matrix;
  for (int c = 0; c < kAmbisonicChannels; ++c) {
    const float* left = filters.left.data() + z(c) * z(filters.length);
    const float* right = filters.right.data() + z(c) * z(filters.length);
    if (filters.symmetric) {
      matrix.push_back({c, odd_under_left_right_mirror(c) ? 1 : 0, left});
    } else {
      matrix.push_back({c, 0, left});
      matrix.push_back({c, 1, right});
    }
  }
  return matrix;
}

// The decoder's spectra for one partition size, prepared once per process and shared by every
// renderer of that decoder and partition.
std::shared_ptr<const PartitionedFilters> partitioned(
    const std::shared_ptr<const DecoderFilters>& filters, int partition) {
  static std::mutex mutex;
  // The key's decoder is held by the value, so its address is not reused while cached.
  static std::map<
      std::pair<const DecoderFilters*, int>,
      std::pair<std::shared_ptr<const DecoderFilters>, std::shared_ptr<const PartitionedFilters>>>
      prepared;
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = prepared[{filters.get(), partition}];
  if (!slot.second) {
    slot.second =
        std::make_shared<PartitionedFilters>(partition, filters->length, filter_matrix(*filters));
    slot.first = filters;
  }
  return slot.second;
}

}  // namespace

BinauralDecoder::BinauralDecoder(std::shared_ptr<const DecoderFilters> filters, int block)
    : filters_(std::move(filters)),
      block_(block),
      rotator_(ShRotator::shared()),
      convolver_(block, kAmbisonicChannels, 2,
                 partitioned(filters_, PartitionedConvolver::partition_for(block))),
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
    ambisonic_rotation_matrix(conjugate(head_rotation), world_to_head);
    rotator_.compute(world_to_head, &to_);
    head_ = head_rotation;
  }
  if (!has_rotation_) from_ = to_;
  has_rotation_ = true;
  rotate_ambisonics(from_, to_, world_.get(), head_bus_.get(), block_, block_);
  from_ = to_;
  convolver_.process(head_bus_.get(), block_, ears_.get(), block_, block_);
  const float* a = ears_.get();
  const float* b = ears_.get() + block_;
  if (filters_->symmetric) {
    for (int k = 0; k < block_; ++k) {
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
