/*
 * Portable loops that mix delayed signals into planar sums, read a moving tap from a ring and
 * scale an input by a gain ramp, plus the selectors that hand out either these or their AVX2
 * counterparts. Callers fetch a function pointer once a SimdMode is known and call through it. The
 * loops keep no state between calls, and the two tap loops add to their sums, so whoever calls
 * them must clear those beforehand.
 */
#include "room/reflection_kernels.h"

#include <algorithm>
#include <cmath>

namespace halvo_ref {

void reflect_plain(const ReflectionJob* jobs, int n, int count, float* const* sums, int lanes) {
  for (int l = 0; l < lanes; ++l) {
    float* __restrict sum = sums[l];
    for (int j = 0; j < n; ++j) {
      const float* __restrict x = jobs[j].in;
      const float gain = jobs[j].gain[l];
      // A silent lane costs nothing and leaves its sum untouched.
      if (gain == 0) continue;
      for (int k = 0; k < count; ++k) sum[k] += gain * x[k];
    }
  }
}

// Between two wraps of the fraction both neighbours of every read are contiguous in the ring:
// the block is read in such runs, each a loop the compiler vectorises.
void glide_plain(const float* ring, int size, double p0, double rate, int count, const float* g,
                 const float* dg, float* const* sums, int lanes) {
  const double df = rate - 1;  // the fraction's change per sample
  int k = 0;
  while (k < count) {
    // Computed afresh from p0 for each run, so rounding does not build up from run to run.
    const double position = p0 + rate * k, whole = std::floor(position);
    const double fraction = position - whole;
    int run = count - k;
    if (df > 0) {
      // With fraction 0.5 and df 0.25 this gives 3 samples, at 0.5, 0.75 and 1.0; the last, at
      // exactly 1, still reads x[j + 1] correctly.
      run = std::min(run, static_cast<int>((1.0 - fraction) / df) + 1);
    } else if (df < 0) {
      run = std::min(run, static_cast<int>(fraction / -df) + 1);
    }
    const int first = static_cast<int>(static_cast<long long>(whole) & (size - 1));
    // The last sample before the end reads ring[size], which the copy behind the ring supplies.
    run = std::max(std::min(run, size - first), 1);  // and up to the ring's end
    const float* __restrict x = ring + first;
    const float f0 = static_cast<float>(fraction), step = static_cast<float>(df);
    for (int l = 0; l < lanes; ++l) {
      float* __restrict sum = sums[l] + k;
      // The ramp counts from the block's start, so each run picks it up at k.
      const float g0 = g[l] + dg[l] * static_cast<float>(k), slope = dg[l];
      for (int j = 0; j < run; ++j) {
        const float f = f0 + step * static_cast<float>(j);
        sum[j] += (g0 + slope * static_cast<float>(j)) * (x[j] + f * (x[j + 1] - x[j]));
      }
    }
    k += run;
  }
}

void scale_plain(const float* __restrict in, float start, float step, int n, bool add,
                 float* __restrict out) {
  if (step == 0 && !add) {
    for (int k = 0; k < n; ++k) out[k] = start * in[k];
  } else if (add) {
    for (int k = 0; k < n; ++k) out[k] += (start + step * static_cast<float>(k)) * in[k];
  } else {
    for (int k = 0; k < n; ++k) out[k] = (start + step * static_cast<float>(k)) * in[k];
  }
}

#ifndef HALVO_REF_AVX2_KERNELS
// Null definitions for builds without the AVX2 file, which otherwise defines these; the selectors
// below then fall back to the plain loops.
const ReflectionKernel kReflectAvx2 = nullptr;
const GlideKernel kGlideAvx2 = nullptr;
const ScaleKernel kScaleAvx2 = nullptr;
#endif

ReflectionKernel reflection_kernel(SimdMode simd) {
  return simd == SimdMode::kAuto && kReflectAvx2 != nullptr && has_avx2_fma() ? kReflectAvx2
                                                                              : reflect_plain;
}

GlideKernel glide_kernel(SimdMode simd) {
  return simd == SimdMode::kAuto && kGlideAvx2 != nullptr && has_avx2_fma() ? kGlideAvx2
                                                                            : glide_plain;
}

ScaleKernel scale_kernel(SimdMode simd) {
  return simd == SimdMode::kAuto && kScaleAvx2 != nullptr && has_avx2_fma() ? kScaleAvx2
                                                                            : scale_plain;
}

}  // namespace halvo_ref
