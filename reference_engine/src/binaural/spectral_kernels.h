// The inner loop of the partitioned convolution: a complex spectrum times a filter's spectrum,
// added into a sum, over interleaved bins (re, im, ...). The filter is stored pre-arranged as
// two arrays, `real` = (hr, hr) and `imag` = (-hi, hi) per bin, so that the product is
// x * real + swap(x) * imag with swap exchanging each bin's two floats: straight vector
// arithmetic. Like the encoder's loop, an AVX2/FMA version is chosen at run time.
#pragma once

#include "cpu_features.h"

namespace halvo_ref {

// `floats` is twice the bins, a multiple of 8.
using SpectralKernel = void (*)(const float* x, const float* real, const float* imag, float* sum,
                                int floats);

void spectral_multiply_add_plain(const float* x, const float* real, const float* imag, float* sum,
                                 int floats);
extern const SpectralKernel kSpectralMultiplyAddAvx2;  // null where it is not built

// With kAuto the best kernel this processor runs, with kOff the plain one.
SpectralKernel spectral_multiply_add_kernel(SimdMode simd);

}  // namespace halvo_ref
