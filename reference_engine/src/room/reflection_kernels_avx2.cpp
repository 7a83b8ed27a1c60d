// The reflections' loop with AVX2/FMA intrinsics. This file alone is compiled with -mavx2
// -mfma (x86-64 builds only); it runs only where reflection_kernel() has checked the
// processor.
#include <immintrin.h>

#include <algorithm>

#include "room/reflection_filter_loop.h"
#include "room/reflection_kernels.h"

namespace halvo_ref {
namespace {

template <int Channels>
void reflect(const ReflectionJob* jobs, int n, int count, float* const* sum_pointers) {
  float* sums[Channels];
  for (int c = 0; c < Channels; ++c) sums[c] = sum_pointers[c];
  bool still[32];
  for (int j = 0; j < n; ++j) {
    still[j] = true;
    for (int c = 0; c < Channels; ++c) still[j] = still[j] && jobs[j].slope[c] == 0.0f;
  }
  const __m256 lane = _mm256_setr_ps(1, 2, 3, 4, 5, 6, 7, 8);
  const __m256 eight = _mm256_set1_ps(8.0f);
  // Sixteen samples a pass: two independent sums per channel keep the multiply-adds from
  // waiting on each other.
  const int vector_end = count & ~15;
  for (int k = 0; k < vector_end; k += 16) {
    const __m256 at = _mm256_add_ps(lane, _mm256_set1_ps(static_cast<float>(k)));
    const __m256 at2 = _mm256_add_ps(at, eight);
    __m256 sum[Channels], sum2[Channels];
    for (int c = 0; c < Channels; ++c) {
      sum[c] = _mm256_loadu_ps(sums[c] + k);
      sum2[c] = _mm256_loadu_ps(sums[c] + k + 8);
    }
    for (int j = 0; j < n; ++j) {
      const __m256 x = _mm256_loadu_ps(jobs[j].in + k);
      const __m256 x2 = _mm256_loadu_ps(jobs[j].in + k + 8);
      for (int c = 0; c < Channels; ++c) {
        const __m256 start = _mm256_set1_ps(jobs[j].start[c]);
        if (still[j]) {  // a tap whose gains hold: one multiply-add per sum
          sum[c] = _mm256_fmadd_ps(start, x, sum[c]);
          sum2[c] = _mm256_fmadd_ps(start, x2, sum2[c]);
        } else {
          const __m256 slope = _mm256_set1_ps(jobs[j].slope[c]);
          sum[c] = _mm256_fmadd_ps(_mm256_fmadd_ps(at, slope, start), x, sum[c]);
          sum2[c] = _mm256_fmadd_ps(_mm256_fmadd_ps(at2, slope, start), x2, sum2[c]);
        }
      }
    }
    for (int c = 0; c < Channels; ++c) {
      _mm256_storeu_ps(sums[c] + k, sum[c]);
      _mm256_storeu_ps(sums[c] + k + 8, sum2[c]);
    }
  }
  for (int c = 0; c < Channels; ++c) {
    for (int j = 0; j < n; ++j) {
      for (int k = vector_end; k < count; ++k) {
        sums[c][k] +=
            (jobs[j].start[c] + jobs[j].slope[c] * static_cast<float>(k + 1)) * jobs[j].in[k];
      }
    }
  }
}

void reflect_avx2(const ReflectionJob* jobs, int n, int count, float* const* sums, int channels) {
  if (channels == 4) {
    reflect<4>(jobs, n, count, sums);
  } else if (channels == 1) {
    reflect<1>(jobs, n, count, sums);
  } else {
    reflect<2>(jobs, n, count, sums);
  }
}

// Eight samples a pass; the fraction's line is evaluated per lane, exactly as the plain loop.
void interpolate_avx2(const float* x, float f0, float df, int run, float* out) {
  const __m256 lane = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256 start = _mm256_set1_ps(f0), slope = _mm256_set1_ps(df);
  const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
  const int vector_end = run & ~7;
  int j = 0;
  for (; j < vector_end; j += 8) {
    const __m256 at = _mm256_add_ps(lane, _mm256_set1_ps(static_cast<float>(j)));
    // f0 + df j, rounded as the plain loop rounds it (a multiply, then an add).
    const __m256 f =
        _mm256_min_ps(_mm256_max_ps(_mm256_add_ps(start, _mm256_mul_ps(slope, at)), zero), one);
    const __m256 x0 = _mm256_loadu_ps(x + j), x1 = _mm256_loadu_ps(x + j + 1);
    _mm256_storeu_ps(out + j, _mm256_fmadd_ps(f, _mm256_sub_ps(x1, x0), x0));
  }
  for (; j < run; ++j) {
    const float f = std::min(std::max(f0 + df * static_cast<float>(j), 0.0f), 1.0f);
    out[j] = x[j] + f * (x[j + 1] - x[j]);
  }
}

void reflection_filters_avx2(ReflectionFilters& filters, const ReflectionOutput& out) {
  run_reflection_filters(filters, out);
}

}  // namespace

const ReflectionKernel kReflectAvx2 = reflect_avx2;
const ReflectionFilterKernel kReflectionFiltersAvx2 = reflection_filters_avx2;
const InterpolationKernel kInterpolateAvx2 = interpolate_avx2;

}  // namespace halvo_ref
