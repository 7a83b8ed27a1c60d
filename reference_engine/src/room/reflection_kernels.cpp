#include "room/reflection_kernels.h"

#include <cmath>

namespace halvo_ref {

void reflect_plain(const ReflectionJob* jobs, int n, int count, float* const* sums, int lanes) {
  for (int l = 0; l < lanes; ++l) {
    float* __restrict sum = sums[l];
    for (int j = 0; j < n; ++j) {
      const float* __restrict x = jobs[j].in;
      const float gain = jobs[j].gain[l];
      if (gain == 0) continue;
      for (int k = 0; k < count; ++k) sum[k] += gain * x[k];
    }
  }
}

void glide_plain(const float* ring, int size, double p0, double rate, int count, const float* g,
                 const float* dg, float* const* sums, int lanes) {
  for (int l = 0; l < lanes; ++l) {
    float* __restrict sum = sums[l];
    for (int k = 0; k < count; ++k) {
      const double p = p0 + rate * k, whole = std::floor(p);
      const float* x = ring + (static_cast<long long>(whole) & (size - 1));
      const float f = static_cast<float>(p - whole);
      sum[k] += (g[l] + dg[l] * static_cast<float>(k)) * (x[0] + f * (x[1] - x[0]));
    }
  }
}

#ifndef HALVO_REF_AVX2_KERNELS
const ReflectionKernel kReflectAvx2 = nullptr;
const GlideKernel kGlideAvx2 = nullptr;
#endif

ReflectionKernel reflection_kernel(SimdMode simd) {
  return simd == SimdMode::kAuto && kReflectAvx2 != nullptr && has_avx2_fma() ? kReflectAvx2
                                                                              : reflect_plain;
}

GlideKernel glide_kernel(SimdMode simd) {
  return simd == SimdMode::kAuto && kGlideAvx2 != nullptr && has_avx2_fma() ? kGlideAvx2
                                                                            : glide_plain;
}

}  // namespace halvo_ref
