/*
 * Convolves blocks of audio with long filters by multiplying spectra, one partition of samples at
 * a time. The filters are cut into partitions and transformed once, at construction; each step
 * then transforms only the newest input, keeps its spectrum in a ring of past ones, and sums the
 * products of filter partition p with the input from p steps ago. process() feeds step() straight
 * from the caller's buffers when the block is a multiple of the partition, and otherwise through a
 * pair of pending buffers that delay the output by one partition.
 */
#include "partitioned_convolver.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace halvo_ref {
namespace {

size_t z(int n) { return static_cast<size_t>(n); }

// Every array handed to the FFT starts at a multiple of this many floats (64 bytes), as its SIMD
// code expects of arrays like the ones it was planned with; spectra are padded to it too,
// which the spectral kernel's 8-float steps need.
constexpr int kAlign = 16;
// Rounds up to a multiple of kAlign: a partition of 32 has 2 * 33 = 66 floats of spectrum, padded
// to 80.
int padded(int n) { return (n + kAlign - 1) / kAlign * kAlign; }

}  // namespace

// Tries sizes from the largest down, so the biggest usable divisor wins: for a block of 480 the
// first divisor met is 240, taken if a transform of 480 is fast. A block shorter than
// kMinPartition never enters the loop and gets the fallback.
int PartitionedConvolver::partition_for(int block) {
  for (int p = std::min(block, kMaxPartition); p >= kMinPartition; --p) {
    if (block % p == 0 && fft_size_is_fast(2 * p)) return p;
  }
  return kFallbackPartition;
}

// The partition count is rounded up: 1000 taps in partitions of 256 make 4, the last holding 232
// taps and zeros. The taps are copied into spectra here, so the caller's arrays are not needed
// afterwards.
PartitionedFilters::PartitionedFilters(int partition, int filter_length,
                                       const std::vector<ConvolutionFilter>& filters)
    : partition_(partition),
      partitions_((filter_length + partition - 1) / partition),
      stride_(padded(2 * (partition + 1))) {
  const RealFft* fft = RealFft::of_size(2 * partition_);
  if (fft == nullptr) throw std::runtime_error("cannot plan the convolution's FFT");
  spectra_ = fft_floats(filters.size() * z(partitions_) * 2 * z(stride_));
  // Each filter partition zero-padded to the transform size, the 1 / size of the unnormalised
  // inverse transform folded in, then arranged for the spectral kernel.
  const float scale = 1.0f / static_cast<float>(2 * partition_);
  FftFloats time = fft_floats(2 * z(partition_)), spectrum = fft_floats(z(stride_));
  for (size_t f = 0; f < filters.size(); ++f) {
    routes_.push_back({filters[f].input, filters[f].output});
    for (int p = 0; p < partitions_; ++p) {
      // Taps fill only the first half of the transform; the zeros in the second half confine the
      // circular wrap-around to the half of the result that step() discards.
      std::fill(time.get(), time.get() + 2 * partition_, 0.0f);
      const int begin = p * partition_, end = std::min(filter_length, begin + partition_);
      for (int t = begin; t < end; ++t) time[z(t - begin)] = filters[f].taps[t] * scale;
      fft->forward(time.get(), spectrum.get());
      float* real = spectra_.get() + (f * z(partitions_) + z(p)) * 2 * z(stride_);
      float* imag = real + stride_;
      for (int k = 0; k <= partition_; ++k) {
        const float re = spectrum[2 * z(k)], im = spectrum[2 * z(k) + 1];
        // Each part is stored twice, with the sign of the complex product already in imag, so the
        // kernel needs only multiply-adds.
        real[2 * k] = re;
        real[2 * k + 1] = re;
        imag[2 * k] = -im;
        imag[2 * k + 1] = im;
      }
    }
  }
}

const float* PartitionedFilters::spectrum(size_t f, int p) const {
  return spectra_.get() + (f * z(partitions_) + z(p)) * 2 * z(stride_);
}

// filters must not be null. Members initialise in declaration order, so partitions_ is read from
// filters before filters_ takes it over; keep that order if the fields are rearranged.
PartitionedConvolver::PartitionedConvolver(int block, int inputs, int outputs,
                                           std::shared_ptr<const PartitionedFilters> filters,
                                           SimdMode simd)
    : partition_(partition_for(block)),
      bins_(partition_ + 1),
      stride_(padded(2 * bins_)),
      window_stride_(padded(2 * partition_)),
      partitions_(filters->partitions()),
      inputs_(inputs),
      outputs_(outputs),
      latency_(block % partition_ == 0 ? 0 : partition_),
      fft_(RealFft::of_size(2 * partition_)),
      filters_(std::move(filters)),
      multiply_add_(spectral_multiply_add_kernel(simd)) {
  if (filters_->partition() != partition_ || fft_ == nullptr) {
    throw std::invalid_argument("filters partitioned for another block size");
  }
  windows_ = fft_floats(z(inputs_) * z(window_stride_));
  input_spectra_ = fft_floats(z(partitions_) * z(inputs_) * z(stride_));
  sums_ = fft_floats(z(outputs_) * z(stride_));
  time_ = fft_floats(2 * z(partition_));
  pending_in_ = fft_floats(z(inputs_) * z(partition_));
  pending_out_ = fft_floats(z(outputs_) * z(partition_));
}

PartitionedConvolver::PartitionedConvolver(int block, int inputs, int outputs, int filter_length,
                                           const std::vector<ConvolutionFilter>& filters,
                                           SimdMode simd)
    : PartitionedConvolver(
          block, inputs, outputs,
          std::make_shared<PartitionedFilters>(partition_for(block), filter_length, filters),
          simd) {}

// newest_slot_ can stay where it is, since every slot of the ring is now zero. sums_ and time_
// hold no history: each step overwrites them before reading.
void PartitionedConvolver::clear() {
  std::memset(windows_.get(), 0, sizeof(float) * z(inputs_) * z(window_stride_));
  std::memset(input_spectra_.get(), 0, sizeof(float) * z(partitions_) * z(inputs_) * z(stride_));
  std::memset(pending_in_.get(), 0, sizeof(float) * z(inputs_) * z(partition_));
  std::memset(pending_out_.get(), 0, sizeof(float) * z(outputs_) * z(partition_));
  pending_ = 0;
}

void PartitionedConvolver::step(const float* in, int stride, float* out, int out_stride) {
  const size_t n = z(partition_);
  newest_slot_ = (newest_slot_ + 1) % partitions_;
  for (int i = 0; i < inputs_; ++i) {
    float* window = windows_.get() + z(i) * z(window_stride_);
    // The window slides by one partition, so each transform covers the previous partition followed
    // by the new one.
    std::memmove(window, window + n, sizeof(float) * n);
    std::memcpy(window + n, in + z(i) * z(stride), sizeof(float) * n);
    fft_->forward(window,
                  input_spectra_.get() + (z(newest_slot_) * z(inputs_) + z(i)) * z(stride_));
  }
  std::memset(sums_.get(), 0, sizeof(float) * z(outputs_) * z(stride_));
  const std::vector<PartitionedFilters::Route>& routes = filters_->routes();
  for (size_t f = 0; f < routes.size(); ++f) {
    float* sum = sums_.get() + z(routes[f].output) * z(stride_);
    for (int p = 0; p < partitions_; ++p) {
      // Adding partitions_ keeps the index from going negative: with 4 slots, newest 1 and p = 3,
      // the slot is 2.
      const int slot = (newest_slot_ - p + partitions_) % partitions_;
      const float* x =
          input_spectra_.get() + (z(slot) * z(inputs_) + z(routes[f].input)) * z(stride_);
      const float* real = filters_->spectrum(f, p);
      multiply_add_(x, real, real + stride_, sum, stride_);
    }
  }
  for (int o = 0; o < outputs_; ++o) {
    fft_->inverse(sums_.get() + z(o) * z(stride_), time_.get());
    // Overlap-save: the second half is the circular convolution's uncorrupted part.
    std::memcpy(out + z(o) * z(out_stride), time_.get() + n, sizeof(float) * n);
  }
}

void PartitionedConvolver::process(const float* in, int in_stride, float* out, int out_stride,
                                   int count) {
  if (latency_ == 0) {
    // Only whole partitions are processed, so count has to be a multiple of partition_ for the
    // output to be filled.
    for (int offset = 0; offset + partition_ <= count; offset += partition_) {
      step(in + offset, in_stride, out + offset, out_stride);
    }
    return;
  }
  // Gather whole partitions; play each one back while the next is gathered.
  int offset = 0;
  while (offset < count) {
    // Stops at the end of the block or of the partition, whichever comes first: with blocks of 100
    // and partitions of 256, the third block is taken as 56 samples, a step, then 44.
    const int take = std::min(count - offset, partition_ - pending_);
    for (int i = 0; i < inputs_; ++i) {
      std::memcpy(pending_in_.get() + z(i) * z(partition_) + z(pending_),
                  in + z(i) * z(in_stride) + z(offset), sizeof(float) * z(take));
    }
    // Reads the same positions that the input was just gathered into, which makes the lag exactly
    // partition_ samples. It has to come before the step below, which overwrites pending_out_ with
    // the next partition.
    for (int o = 0; o < outputs_; ++o) {
      std::memcpy(out + z(o) * z(out_stride) + z(offset),
                  pending_out_.get() + z(o) * z(partition_) + z(pending_), sizeof(float) * z(take));
    }
    pending_ += take;
    offset += take;
    if (pending_ == partition_) {
      step(pending_in_.get(), partition_, pending_out_.get(), partition_);
      pending_ = 0;
    }
  }
}

}  // namespace halvo_ref
