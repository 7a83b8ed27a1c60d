#include "room/reflection_kernels.h"

#include "binaural/cpu_features.h"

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

#ifndef HALVO_REF_AVX2_KERNELS
const ReflectionKernel kReflectAvx2 = nullptr;
#endif

ReflectionKernel reflection_kernel() {
  static const ReflectionKernel chosen =
      kReflectAvx2 != nullptr && has_avx2_fma() ? kReflectAvx2 : reflect_plain;
  return chosen;
}

}  // namespace halvo_ref
