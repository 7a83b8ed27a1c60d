// The reflections' loops with AVX2/FMA intrinsics. This file alone is compiled with -mavx2
// -mfma (x86-64 builds only); its kernels run only where reflection_kernel() and
// glide_kernel() have checked the processor.
#include <immintrin.h>

#include "room/reflection_filter_loop.h"
#include "room/reflection_kernels.h"

namespace halvo_ref {
namespace {

// Eight samples a pass with every sum in a register; each job's gains are broadcast once per
// call, so that a tap costs one load and one multiply-add from memory per sum.
template <int Lanes>
void reflect(const ReflectionJob* jobs, int n, int count, float* const* sum_pointers) {
  float* sums[Lanes];
  for (int l = 0; l < Lanes; ++l) sums[l] = sum_pointers[l];
  __m256 gains[kMaxReflectionJobs][Lanes];
  for (int j = 0; j < n; ++j) {
    for (int l = 0; l < Lanes; ++l) gains[j][l] = _mm256_set1_ps(jobs[j].gain[l]);
  }
  const int vector_end = count & ~7;
  for (int k = 0; k < vector_end; k += 8) {
    __m256 sum[Lanes];
    for (int l = 0; l < Lanes; ++l) sum[l] = _mm256_loadu_ps(sums[l] + k);
    for (int j = 0; j < n; ++j) {
      const __m256 x = _mm256_loadu_ps(jobs[j].in + k);
      for (int l = 0; l < Lanes; ++l) sum[l] = _mm256_fmadd_ps(x, gains[j][l], sum[l]);
    }
    for (int l = 0; l < Lanes; ++l) _mm256_storeu_ps(sums[l] + k, sum[l]);
  }
  for (int l = 0; l < Lanes; ++l) {
    for (int j = 0; j < n; ++j) {
      for (int k = vector_end; k < count; ++k) sums[l][k] += jobs[j].gain[l] * jobs[j].in[k];
    }
  }
}

// One sum: 32 samples a pass in four registers, each job's gain held in a register and its
// signal taken from memory by the multiply-adds.
void reflect_one(const ReflectionJob* jobs, int n, int count, float* sum) {
  const int vector_end = count & ~31;
  for (int k = 0; k < vector_end; k += 32) {
    __m256 s0 = _mm256_loadu_ps(sum + k), s1 = _mm256_loadu_ps(sum + k + 8);
    __m256 s2 = _mm256_loadu_ps(sum + k + 16), s3 = _mm256_loadu_ps(sum + k + 24);
    for (int j = 0; j < n; ++j) {
      const float* x = jobs[j].in + k;
      const __m256 g = _mm256_broadcast_ss(&jobs[j].gain[0]);
      s0 = _mm256_fmadd_ps(g, _mm256_loadu_ps(x), s0);
      s1 = _mm256_fmadd_ps(g, _mm256_loadu_ps(x + 8), s1);
      s2 = _mm256_fmadd_ps(g, _mm256_loadu_ps(x + 16), s2);
      s3 = _mm256_fmadd_ps(g, _mm256_loadu_ps(x + 24), s3);
    }
    _mm256_storeu_ps(sum + k, s0);
    _mm256_storeu_ps(sum + k + 8, s1);
    _mm256_storeu_ps(sum + k + 16, s2);
    _mm256_storeu_ps(sum + k + 24, s3);
  }
  for (int j = 0; j < n; ++j) {
    for (int k = vector_end; k < count; ++k) sum[k] += jobs[j].gain[0] * jobs[j].in[k];
  }
}

void reflect_avx2(const ReflectionJob* jobs, int n, int count, float* const* sums, int lanes) {
  switch (lanes) {
    case 1:
      return reflect_one(jobs, n, count, sums[0]);
    case 2:
      return reflect<2>(jobs, n, count, sums);
    case 3:
      return reflect<3>(jobs, n, count, sums);
    case 4:
      return reflect<4>(jobs, n, count, sums);
    case 5:
      return reflect<5>(jobs, n, count, sums);
    case 6:
      return reflect<6>(jobs, n, count, sums);
    case 7:
      return reflect<7>(jobs, n, count, sums);
    case 8:
      return reflect<8>(jobs, n, count, sums);
    case 9:
      return reflect<9>(jobs, n, count, sums);
    case 10:
      return reflect<10>(jobs, n, count, sums);
    case 11:
      return reflect<11>(jobs, n, count, sums);
    default:
      return reflect<12>(jobs, n, count, sums);
  }
}

// Eight samples a pass: the fraction and the gains step by eight samples' worth a register,
// the read is two loads, a subtraction and a multiply-add, each sum one multiply-add.
template <int Lanes>
void glide(const float* x, float f0, float df, int run, const float* g, const float* dg,
           float* const* sum_pointers) {
  float* sums[Lanes];
  for (int l = 0; l < Lanes; ++l) sums[l] = sum_pointers[l];
  const __m256 lane = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256 f_step = _mm256_set1_ps(8 * df);
  __m256 f = _mm256_fmadd_ps(_mm256_set1_ps(df), lane, _mm256_set1_ps(f0));
  __m256 gain[Lanes], gain_step[Lanes];
  for (int l = 0; l < Lanes; ++l) {
    gain[l] = _mm256_fmadd_ps(_mm256_set1_ps(dg[l]), lane, _mm256_set1_ps(g[l]));
    gain_step[l] = _mm256_set1_ps(8 * dg[l]);
  }
  const int vector_end = run & ~7;
  for (int j = 0; j < vector_end; j += 8) {
    const __m256 x0 = _mm256_loadu_ps(x + j);
    const __m256 y = _mm256_fmadd_ps(f, _mm256_sub_ps(_mm256_loadu_ps(x + j + 1), x0), x0);
    for (int l = 0; l < Lanes; ++l) {
      _mm256_storeu_ps(sums[l] + j, _mm256_fmadd_ps(gain[l], y, _mm256_loadu_ps(sums[l] + j)));
      gain[l] = _mm256_add_ps(gain[l], gain_step[l]);
    }
    f = _mm256_add_ps(f, f_step);
  }
  for (int j = vector_end; j < run; ++j) {
    const float fj = f0 + df * static_cast<float>(j);
    const float y = x[j] + fj * (x[j + 1] - x[j]);
    for (int l = 0; l < Lanes; ++l) sums[l][j] += (g[l] + dg[l] * static_cast<float>(j)) * y;
  }
}

void glide_avx2(const float* x, float f0, float df, int run, const float* g, const float* dg,
                float* const* sums, int lanes) {
  switch (lanes) {
    case 1:
      return glide<1>(x, f0, df, run, g, dg, sums);
    case 2:
      return glide<2>(x, f0, df, run, g, dg, sums);
    case 3:
      return glide<3>(x, f0, df, run, g, dg, sums);
    default:
      return glide<4>(x, f0, df, run, g, dg, sums);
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
