#include "room/reflection_kernels.h"

#include "binaural/cpu_features.h"

#include <algorithm>

namespace halvo_ref {

void reflect_plain(const ReflectionJob* jobs, int n, int count, float* const* sums, int channels) {
  for (int c = 0; c < channels; ++c) {
    float* __restrict sum = sums[c];
    for (int j = 0; j < n; ++j) {
      const float* __restrict x = jobs[j].in;
      const float start = jobs[j].start[c], slope = jobs[j].slope[c];
      for (int k = 0; k < count; ++k) sum[k] += (start + slope * static_cast<float>(k + 1)) * x[k];
    }
  }
}

void interpolate_plain(const float* x, float f0, float df, int run, float* out) {
  for (int j = 0; j < run; ++j) {
    const float f = std::min(std::max(f0 + df * static_cast<float>(j), 0.0f), 1.0f);
    out[j] = x[j] + f * (x[j + 1] - x[j]);
  }
}

#ifndef HALVO_REF_AVX2_KERNELS
const ReflectionKernel kReflectAvx2 = nullptr;
const InterpolationKernel kInterpolateAvx2 = nullptr;
#endif

ReflectionKernel reflection_kernel() {
  static const ReflectionKernel chosen =
      kReflectAvx2 != nullptr && has_avx2_fma() ? kReflectAvx2 : reflect_plain;
  return chosen;
}

InterpolationKernel interpolation_kernel() {
  static const InterpolationKernel chosen =
      kInterpolateAvx2 != nullptr && has_avx2_fma() ? kInterpolateAvx2 : interpolate_plain;
  return chosen;
}

}  // namespace halvo_ref
