// The reflections' loops with AVX2/FMA intrinsics. This file alone is compiled with -mavx2
// -mfma (x86-64 builds only); its kernels run only where reflection_kernel() and
// glide_kernel() have checked the processor.
#include <immintrin.h>

#include <cmath>

#include "room/reflection_filter_loop.h"
#include "room/reflection_kernels.h"

namespace halvo_ref {
namespace {

// Every sum in registers over a stretch of Chunks x 8 samples (Lanes x Chunks of them); each
// job's gains are broadcast once per call, so that a tap costs one load and one multiply-add
// from memory per sum and eight samples.
template <int Lanes, int Chunks>
void reflect(const ReflectionJob* jobs, int n, int count, float* const* sum_pointers) {
  float* sums[Lanes];
  for (int l = 0; l < Lanes; ++l) sums[l] = sum_pointers[l];
  __m256 gains[kMaxReflectionJobs][Lanes];
  for (int j = 0; j < n; ++j) {
    for (int l = 0; l < Lanes; ++l) gains[j][l] = _mm256_set1_ps(jobs[j].gain[l]);
  }
  constexpr int kStretch = 8 * Chunks;
  const int vector_end = count - count % kStretch;
  for (int k = 0; k < vector_end; k += kStretch) {
    __m256 sum[Chunks][Lanes];
    for (int c = 0; c < Chunks; ++c) {
      for (int l = 0; l < Lanes; ++l) sum[c][l] = _mm256_loadu_ps(sums[l] + k + 8 * c);
    }
    for (int j = 0; j < n; ++j) {
      const float* in = jobs[j].in + k;
      for (int c = 0; c < Chunks; ++c) {
        const __m256 x = _mm256_loadu_ps(in + 8 * c);
        for (int l = 0; l < Lanes; ++l) sum[c][l] = _mm256_fmadd_ps(x, gains[j][l], sum[c][l]);
      }
    }
    for (int c = 0; c < Chunks; ++c) {
      for (int l = 0; l < Lanes; ++l) _mm256_storeu_ps(sums[l] + k + 8 * c, sum[c][l]);
    }
  }
  if constexpr (Chunks > 1) {  // the rest eight samples at a time
    ReflectionJob shifted[kMaxReflectionJobs];
    float* rest[Lanes];
    for (int j = 0; j < n; ++j) {
      shifted[j] = jobs[j];
      shifted[j].in += vector_end;
    }
    for (int l = 0; l < Lanes; ++l) rest[l] = sums[l] + vector_end;
    reflect<Lanes, 1>(shifted, n, count - vector_end, rest);
    return;
  }
  for (int l = 0; l < Lanes; ++l) {
    for (int j = 0; j < n; ++j) {
      for (int k = vector_end; k < count; ++k) sums[l][k] += jobs[j].gain[l] * jobs[j].in[k];
    }
  }
}

// One sum: 64 samples a pass in eight registers, each job's gain held in a register and its
// signal taken from memory by the multiply-adds.
void reflect_one(const ReflectionJob* jobs, int n, int count, float* sum) {
  const int vector_end = count & ~63;
  for (int k = 0; k < vector_end; k += 64) {
    __m256 s[8];
    for (int c = 0; c < 8; ++c) s[c] = _mm256_loadu_ps(sum + k + 8 * c);
    for (int j = 0; j < n; ++j) {
      const float* x = jobs[j].in + k;
      const __m256 g = _mm256_broadcast_ss(&jobs[j].gain[0]);
      for (int c = 0; c < 8; ++c) s[c] = _mm256_fmadd_ps(g, _mm256_loadu_ps(x + 8 * c), s[c]);
    }
    for (int c = 0; c < 8; ++c) _mm256_storeu_ps(sum + k + 8 * c, s[c]);
  }
  const int eights_end = count & ~7;
  for (int k = vector_end; k < eights_end; k += 8) {
    __m256 s0 = _mm256_loadu_ps(sum + k);
    for (int j = 0; j < n; ++j) {
      s0 = _mm256_fmadd_ps(_mm256_broadcast_ss(&jobs[j].gain[0]), _mm256_loadu_ps(jobs[j].in + k),
                           s0);
    }
    _mm256_storeu_ps(sum + k, s0);
  }
  for (int j = 0; j < n; ++j) {
    for (int k = eights_end; k < count; ++k) sum[k] += jobs[j].gain[0] * jobs[j].in[k];
  }
}

void reflect_avx2(const ReflectionJob* jobs, int n, int count, float* const* sums, int lanes) {
  switch (lanes) {
    case 1:
      return reflect_one(jobs, n, count, sums[0]);
    case 2:
      return reflect<2, 4>(jobs, n, count, sums);
    case 3:
      return reflect<3, 2>(jobs, n, count, sums);
    case 4:
      return reflect<4, 2>(jobs, n, count, sums);
    case 5:
      return reflect<5, 2>(jobs, n, count, sums);
    case 6:
      return reflect<6, 2>(jobs, n, count, sums);
    case 7:
      return reflect<7, 1>(jobs, n, count, sums);
    case 8:
      return reflect<8, 1>(jobs, n, count, sums);
    case 9:
      return reflect<9, 1>(jobs, n, count, sums);
    case 10:
      return reflect<10, 1>(jobs, n, count, sums);
    case 11:
      return reflect<11, 1>(jobs, n, count, sums);
    default:
      return reflect<12, 1>(jobs, n, count, sums);
  }
}

// Pass samples a pass (16 or 32). While the position moves by less than a sample per pass
// beyond its one per sample, the read's whole part steps by Pass a pass except where the
// fraction wraps, at most once a pass: a pass without a wrap reads two neighbouring runs of the
// ring (two loads, a subtraction and a multiply-add per eight samples), one with a wrap a third
// run as well, the fraction past the wrap taking the next (or the previous) pair. Each sum costs
// a multiply-add per eight samples, the gains stepping by eight samples' worth a register.
template <int Lanes, int Pass>
int glide_passes(const float* ring, int size, double p0, double rate, int count, const float* g,
                 const float* dg, float* const* sum_pointers) {
  float* __restrict sums[Lanes];
  __m256 gain[Lanes], gain_step[Lanes];
  for (int l = 0; l < Lanes; ++l) {
    sums[l] = sum_pointers[l];
    gain[l] = _mm256_fmadd_ps(_mm256_set1_ps(dg[l]), _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7),
                              _mm256_set1_ps(g[l]));
    gain_step[l] = _mm256_set1_ps(8 * dg[l]);
  }
  const double df = rate - 1;  // the fraction's change per sample
  const __m256 lane = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256 df_lane = _mm256_mul_ps(_mm256_set1_ps(static_cast<float>(df)), lane);
  const __m256 df8 = _mm256_set1_ps(static_cast<float>(8 * df));
  const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
  const float last_lane = static_cast<float>((Pass - 1) * df);
  // The position's whole part (in the ring) and fraction at the pass's first sample.
  const double whole = std::floor(p0);
  double fraction = p0 - whole;
  int first = static_cast<int>(static_cast<long long>(whole) & (size - 1));
  int k = 0;
  for (; k + Pass <= count; k += Pass) {
    const float f0 = static_cast<float>(fraction);
    const float last = f0 + last_lane;
    const bool wraps = !(last >= 0 && last < 1);
    const float* x = ring + (wraps && df < 0 && first == 0 ? size : first);  // x[-1]: the copy
    __m256 f = _mm256_add_ps(_mm256_set1_ps(f0), df_lane);
    for (int c = 0; c < Pass / 8; ++c, x += 8, f = _mm256_add_ps(f, df8)) {
      const __m256 x0 = _mm256_loadu_ps(x), x1 = _mm256_loadu_ps(x + 1);
      __m256 y;
      if (!wraps) {
        y = _mm256_fmadd_ps(f, _mm256_sub_ps(x1, x0), x0);
      } else if (df > 0) {  // past 1: on towards x[j + 2]
        y = _mm256_fmadd_ps(_mm256_min_ps(f, one), _mm256_sub_ps(x1, x0), x0);
        y = _mm256_fmadd_ps(_mm256_max_ps(_mm256_sub_ps(f, one), zero),
                            _mm256_sub_ps(_mm256_loadu_ps(x + 2), x1), y);
      } else {  // below 0: back towards x[j - 1]
        y = _mm256_fmadd_ps(_mm256_max_ps(f, zero), _mm256_sub_ps(x1, x0), x0);
        y = _mm256_fmadd_ps(_mm256_min_ps(f, zero), _mm256_sub_ps(x0, _mm256_loadu_ps(x - 1)), y);
      }
      for (int l = 0; l < Lanes; ++l) {
        float* at = sums[l] + k + 8 * c;
        _mm256_storeu_ps(at, _mm256_fmadd_ps(gain[l], y, _mm256_loadu_ps(at)));
        gain[l] = _mm256_add_ps(gain[l], gain_step[l]);
      }
    }
    // On by Pass samples: Pass whole samples and Pass df of fraction.
    fraction += Pass * df;
    first += Pass;
    if (fraction >= 1) {
      fraction -= 1;
      ++first;
    } else if (fraction < 0) {
      fraction += 1;
      --first;
    }
    first &= size - 1;
  }
  return k;
}

template <int Lanes>
void glide(const float* ring, int size, double p0, double rate, int count, const float* g,
           const float* dg, float* const* sums) {
  const double df = std::fabs(rate - 1);
  int k = 0;
  if (df * 32 < 1) {
    k = glide_passes<Lanes, 32>(ring, size, p0, rate, count, g, dg, sums);
  } else if (df * 16 < 1) {
    k = glide_passes<Lanes, 16>(ring, size, p0, rate, count, g, dg, sums);
  }
  for (; k < count; ++k) {
    const double p = p0 + rate * k, whole = std::floor(p);
    const float* x = ring + (static_cast<long long>(whole) & (size - 1));
    const float f = static_cast<float>(p - whole);
    const float y = x[0] + f * (x[1] - x[0]);
    for (int l = 0; l < Lanes; ++l) sums[l][k] += (g[l] + dg[l] * static_cast<float>(k)) * y;
  }
}

void glide_avx2(const float* ring, int size, double p0, double rate, int count, const float* g,
                const float* dg, float* const* sums, int lanes) {
  switch (lanes) {
    case 1:
      return glide<1>(ring, size, p0, rate, count, g, dg, sums);
    case 2:
      return glide<2>(ring, size, p0, rate, count, g, dg, sums);
    case 3:
      return glide<3>(ring, size, p0, rate, count, g, dg, sums);
    default:
      return glide<4>(ring, size, p0, rate, count, g, dg, sums);
  }
}

void reflection_filters_avx2(ReflectionFilters& filters, const ReflectionOutput& out) {
  run_reflection_filters(filters, out);
}

}  // namespace

const ReflectionKernel kReflectAvx2 = reflect_avx2;
const ReflectionFilterKernel kReflectionFiltersAvx2 = reflection_filters_avx2;
const GlideKernel kGlideAvx2 = glide_avx2;

}  // namespace halvo_ref
