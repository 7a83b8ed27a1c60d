// The encoder's and the convolution's loops with AVX2/FMA intrinsics. This file alone is
// compiled with -mavx2 -mfma (x86-64 builds only); its kernels run only where
// encode_kernel() and spectral_multiply_add_kernel() have checked the processor.
#include <immintrin.h>

#include "encode_kernels.h"
#include "spectral_kernels.h"

namespace halvo_ref {
namespace {

// Every gain of one job, as the vectors the loop multiplies by.
struct Gains8 {
  __m256 start[kAmbisonicChannels], step[kAmbisonicChannels];
  bool ramp;
};

// N is fixed at compile time, so each bus vector is loaded and stored once for all N jobs. The
// jobs are added to the bus, and what it already holds is kept.
template <int N>
void encode_batch(const EncodeJob* jobs, int count, float* bus, int stride) {
  Gains8 gains[N];
  for (int j = 0; j < N; ++j) {
    gains[j].ramp = false;
    for (int c = 0; c < kAmbisonicChannels; ++c) {
      gains[j].start[c] = _mm256_set1_ps(jobs[j].start[c]);
      gains[j].step[c] = _mm256_set1_ps(jobs[j].step[c]);
      // One nonzero step on any channel puts the whole job on the ramped path; a job whose steps
      // are all zero uses its start gains as they are.
      gains[j].ramp = gains[j].ramp || jobs[j].step[c] != 0.0f;
    }
  }
  const __m256 lane = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
  // Rounds count down to a multiple of eight: 20 gives 16, and the scalar loop at the end takes
  // samples 16 to 19.
  const int vector_end = count & ~7;
  for (int k = 0; k < vector_end; k += 8) {
    __m256 x[N];
    for (int j = 0; j < N; ++j) x[j] = _mm256_loadu_ps(jobs[j].in + k);
    // The gain is computed from the sample's position rather than accumulated, so rounding errors
    // do not build up along a ramp.
    const __m256 at = _mm256_add_ps(lane, _mm256_set1_ps(static_cast<float>(k)));
    for (int c = 0; c < kAmbisonicChannels; ++c) {
      float* y = bus + static_cast<long>(c) * stride + k;
      __m256 sum = _mm256_loadu_ps(y);
      for (int j = 0; j < N; ++j) {
        const __m256 g = gains[j].ramp ? _mm256_fmadd_ps(at, gains[j].step[c], gains[j].start[c])
                                       : gains[j].start[c];
        sum = _mm256_fmadd_ps(g, x[j], sum);
      }
      _mm256_storeu_ps(y, sum);
    }
  }
  for (int j = 0; j < N; ++j) {
    for (int c = 0; c < kAmbisonicChannels; ++c) {
      float* y = bus + static_cast<long>(c) * stride;
      for (int k = vector_end; k < count; ++k) {
        y[k] += (jobs[j].start[c] + jobs[j].step[c] * static_cast<float>(k)) * jobs[j].in[k];
      }
    }
  }
}

// An n outside 1 to 4 adds nothing to the bus, so a caller with more jobs has to split them.
void encode_avx2(const EncodeJob* jobs, int n, int count, float* bus, int stride) {
  switch (n) {
    case 1:
      return encode_batch<1>(jobs, count, bus, stride);
    case 2:
      return encode_batch<2>(jobs, count, bus, stride);
    case 3:
      return encode_batch<3>(jobs, count, bus, stride);
    case 4:
      return encode_batch<4>(jobs, count, bus, stride);
    default:
      return;
  }
}

// floats has to be a multiple of eight, as there is no scalar tail. For an input bin a + bi and a
// filter bin c + di, real holds (c, c) and imag (-d, d), so the two steps add ac - bd and bc + ad.
void spectral_multiply_add_avx2(const float* x, const float* real, const float* imag, float* sum,
                                int floats) {
  for (int k = 0; k < floats; k += 8) {
    const __m256 v = _mm256_loadu_ps(x + k);
    const __m256 swapped = _mm256_permute_ps(v, 0xB1);  // (im, re) of each bin
    __m256 acc = _mm256_fmadd_ps(v, _mm256_loadu_ps(real + k), _mm256_loadu_ps(sum + k));
    acc = _mm256_fmadd_ps(swapped, _mm256_loadu_ps(imag + k), acc);
    _mm256_storeu_ps(sum + k, acc);
  }
}

}  // namespace

const EncodeKernel kEncodeAvx2 = encode_avx2;
const SpectralKernel kSpectralMultiplyAddAvx2 = spectral_multiply_add_avx2;

}  // namespace halvo_ref
