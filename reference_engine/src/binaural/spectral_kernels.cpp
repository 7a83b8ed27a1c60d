/*
 * Multiplies a complex spectrum by a prearranged filter and adds the products to a running sum,
 * here in a portable loop that also serves as the fallback.
 */
#include "spectral_kernels.h"

#include "cpu_features.h"

namespace halvo_ref {

#if !defined(HALVO_REF_AVX2_KERNELS)
const SpectralKernel kSpectralMultiplyAddAvx2 = nullptr;
#endif

void spectral_multiply_add_plain(const float* __restrict x, const float* __restrict real,
                                 const float* __restrict imag, float* __restrict sum, int floats) {
  for (int k = 0; k < floats; k += 2) {
    // For x = 1+2i and a filter 3+4i, real is (3, 3) and imag is (-4, 4): the bin gains 3-8 = -5
    // and 6+4 = 10.
    sum[k] += x[k] * real[k] + x[k + 1] * imag[k];
    sum[k + 1] += x[k + 1] * real[k + 1] + x[k] * imag[k + 1];
  }
}

SpectralKernel spectral_multiply_add_kernel(SimdMode simd) {
  return simd == SimdMode::kAuto && kSpectralMultiplyAddAvx2 != nullptr && has_avx2_fma()
             ? kSpectralMultiplyAddAvx2
             : spectral_multiply_add_plain;
}

}  // namespace halvo_ref
