// Uniformly partitioned FFT convolution (overlap-save) of several input channels, each with its
// own FIR filter, summed into a few outputs. The partition size is chosen from the block size
// the caller runs: a divisor of it when one is of a useful size, so the convolution adds no
// latency; otherwise kFallbackPartition, and the output lags the input by that many samples.
// The filters' spectra (PartitionedFilters) are immutable and may be shared by convolvers.
// Everything is allocated at construction; process() allocates nothing.
#pragma once

#include <memory>
#include <vector>

#include "fft.h"
#include "spectral_kernels.h"

namespace halvo_ref {

// One filter of a convolution matrix: input `input` convolved with `taps` into `output`.
struct ConvolutionFilter {
  int input = 0, output = 0;
  const float* taps = nullptr;
};

// The spectra of a filter matrix cut into partitions of one size, ready for the convolution.
class PartitionedFilters {
 public:
  struct Route {
    int input = 0, output = 0;
  };
  // Reads the taps; throws std::bad_alloc (or std::runtime_error if the FFT cannot plan).
  PartitionedFilters(int partition, int filter_length,
                     const std::vector<ConvolutionFilter>& filters);

  int partition() const { return partition_; }
  int partitions() const { return partitions_; }
  const std::vector<Route>& routes() const { return routes_; }
  // Floats from one spectrum (2 * (partition + 1) interleaved, padded) to the next.
  int stride() const { return stride_; }
  // Filter f's partition p: the `real` array, followed by `imag` (spectral_kernels.h).
  const float* spectrum(size_t f, int p) const;

 private:
  int partition_, partitions_, stride_;
  std::vector<Route> routes_;
  FftFloats spectra_;
};

class PartitionedConvolver {
 public:
  static constexpr int kMinPartition = 32;
  static constexpr int kMaxPartition = 256;
  static constexpr int kFallbackPartition = 256;

  // The partition for blocks of `block` samples.
  static int partition_for(int block);

  // With filters prepared for partition_for(block), multiplying spectra with the kernel `simd`
  // chooses. Throws std::bad_alloc (or std::invalid_argument if the filters are partitioned
  // otherwise).
  PartitionedConvolver(int block, int inputs, int outputs,
                       std::shared_ptr<const PartitionedFilters> filters, SimdMode simd);
  // Prepares the filters itself.
  PartitionedConvolver(int block, int inputs, int outputs, int filter_length,
                       const std::vector<ConvolutionFilter>& filters, SimdMode simd);

  int latency() const { return latency_; }
  int partition() const { return partition_; }

  // Convolves one block (`count` = the constructor's `block` samples) of each input (planar,
  // `in_stride` apart) and writes as many samples of each output (planar, `out_stride` apart).
  void process(const float* in, int in_stride, float* out, int out_stride, int count);
  // Forgets all past input.
  void clear();

 private:
  // One partition step: partition_ new samples of each input (planar, `stride` apart) in,
  // partition_ samples of each output (planar, `out_stride` apart) out.
  void step(const float* in, int stride, float* out, int out_stride);

  int partition_, bins_;
  int stride_;         // floats from one spectrum (2 * bins_, padded) to the next
  int window_stride_;  // floats from one input's window to the next
  int partitions_, inputs_, outputs_, latency_;
  const RealFft* fft_;
  std::shared_ptr<const PartitionedFilters> filters_;
  SpectralKernel multiply_add_;
  FftFloats windows_;        // per input: the last two partitions of samples
  FftFloats input_spectra_;  // per slot (partitions_), per input
  FftFloats sums_;           // per output
  FftFloats time_;           // inverse transform output
  int newest_slot_ = 0;
  // Fallback mode: the partition being gathered and the one being played.
  FftFloats pending_in_, pending_out_;
  int pending_ = 0;
};

}  // namespace halvo_ref
