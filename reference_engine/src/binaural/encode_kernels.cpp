/*
 * Adds mono sources and first-order fields into the planar ambisonic bus under linearly ramped
 * gains. A caller takes a kernel from encode_kernel and hands it a batch of jobs; the plain kernel
 * runs them one after another through encode_one. Output is accumulated, so the bus must already
 * hold zeros or the signal to add to.
 */
#include "encode_kernels.h"

#include <algorithm>

#include "cpu_features.h"

namespace halvo_ref {

namespace {

// Samples per pass: a span of the bus this long (16 channels) stays in the L1 cache while
// every channel's loop runs over the same input.
constexpr int kChunk = 256;

void encode_one(const float* __restrict in, float* __restrict bus, int stride, int count,
                const float* start, const float* step) {
  for (int begin = 0; begin < count; begin += kChunk) {
    const int n = std::min(kChunk, count - begin);
    const float* __restrict x = in + begin;
    for (int c = 0; c < kAmbisonicChannels; ++c) {
      float* __restrict y = bus + static_cast<long>(c) * stride + begin;
      // The gain is rebased from the absolute offset, so the ramp runs on unbroken from chunk to
      // chunk: the second starts at start[c] + 256 * step[c].
      const float g = start[c] + step[c] * static_cast<float>(begin), s = step[c];
      if (s == 0.0f) {
        for (int k = 0; k < n; ++k) y[k] += g * x[k];
      } else {
        for (int k = 0; k < n; ++k) y[k] += (g + s * static_cast<float>(k)) * x[k];
      }
    }
  }
}

}  // namespace

#if !defined(HALVO_REF_AVX2_KERNELS)
const EncodeKernel kEncodeAvx2 = nullptr;
#endif

void encode_plain(const EncodeJob* jobs, int n, int count, float* bus, int stride) {
  for (int j = 0; j < n; ++j)
    encode_one(jobs[j].in, bus, stride, count, jobs[j].start, jobs[j].step);
}

void encode_first_order(const float* const in[4], float* bus, int stride, int count,
                        const float* start, const float* step) {
  for (int r = 0; r < 4; ++r) {
    float* __restrict y = bus + static_cast<long>(r) * stride;
    for (int c = 0; c < 4; ++c) {
      const float g = start[4 * r + c], s = step[4 * r + c];
      // An entry that is zero and stays zero adds nothing, so a diagonal matrix runs 4 of the 16
      // loops.
      if (g == 0.0f && s == 0.0f) continue;
      const float* __restrict x = in[c];
      for (int k = 0; k < count; ++k) y[k] += (g + s * static_cast<float>(k)) * x[k];
    }
  }
}

EncodeKernel encode_kernel(SimdMode simd) {
  return simd == SimdMode::kAuto && kEncodeAvx2 != nullptr && has_avx2_fma() ? kEncodeAvx2
                                                                             : encode_plain;
}

}  // namespace halvo_ref
