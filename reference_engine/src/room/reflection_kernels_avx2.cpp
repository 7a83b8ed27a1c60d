// The reflections' loops with AVX2/FMA intrinsics. This file alone is compiled with -mavx2
// -mfma (x86-64 builds only); its kernels run only where reflection_kernel() and
// glide_kernel() have checked the processor.
#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include "room/early_reflections.h"
#include "room/reflection_kernels.h"
#include "room/transpose_avx2.h"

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

// Up to four sums in registers; more (the higher orders' set, where the first-order images are
// encoded above order 1) in groups of four, each job's gains shifted to its group's. A group
// reads the taps again, a load per eight samples and tap, so that only the lane counts the
// engine's sets have at order 1 (1, 2 and 4) are compiled as kernels of their own.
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
    default:
      break;
  }
  ReflectionJob group[kMaxReflectionJobs];
  for (int first = 0; first < lanes; first += 4) {
    const int group_lanes = std::min(4, lanes - first);
    for (int j = 0; j < n; ++j) {
      group[j].in = jobs[j].in;
      std::copy(jobs[j].gain + first, jobs[j].gain + first + group_lanes, group[j].gain);
    }
    reflect_avx2(group, n, count, sums + first, group_lanes);
  }
}

// A moving tap's read position and gains as a pass of the glide kernel leaves them.
template <int Lanes>
struct Glide {
  const float* ring;
  int size, first;      // the read's whole part in the ring
  double fraction, df;  // its fraction, and the fraction's change per sample
  __m256 df_lane, df8;
  __m256 gain[Lanes], gain_step[Lanes];
  float* __restrict sums[Lanes];
};

// One pass of 8 Chunks samples from block sample k. While the position moves by less than a
// sample per pass beyond its one per sample, the read's whole part steps by the pass's length
// except where the fraction wraps, at most once a pass: a pass without a wrap reads two
// neighbouring runs of the ring (two loads, a subtraction and a multiply-add per eight
// samples), one with a wrap a third run as well, the fraction past the wrap taking the next (or
// the previous) pair. Each sum costs a multiply-add per eight samples, the gains stepping by
// eight samples' worth a register.
template <int Lanes, int Chunks>
inline void glide_pass(Glide<Lanes>& s, int k) {
  constexpr int kPass = 8 * Chunks;
  const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
  const float f0 = static_cast<float>(s.fraction);
  const float last = f0 + static_cast<float>((kPass - 1) * s.df);
  const bool wraps = !(last >= 0 && last < 1);
  const float* x = s.ring + (wraps && s.df < 0 && s.first == 0 ? s.size : s.first);  // x[-1]
  __m256 f = _mm256_add_ps(_mm256_set1_ps(f0), s.df_lane);
  for (int c = 0; c < Chunks; ++c, x += 8, f = _mm256_add_ps(f, s.df8)) {
    const __m256 x0 = _mm256_loadu_ps(x), x1 = _mm256_loadu_ps(x + 1);
    __m256 y;
    if (!wraps) {
      y = _mm256_fmadd_ps(f, _mm256_sub_ps(x1, x0), x0);
    } else if (s.df > 0) {  // past 1: on towards x[j + 2]
      y = _mm256_fmadd_ps(_mm256_min_ps(f, one), _mm256_sub_ps(x1, x0), x0);
      y = _mm256_fmadd_ps(_mm256_max_ps(_mm256_sub_ps(f, one), zero),
                          _mm256_sub_ps(_mm256_loadu_ps(x + 2), x1), y);
    } else {  // below 0: back towards x[j - 1]
      y = _mm256_fmadd_ps(_mm256_max_ps(f, zero), _mm256_sub_ps(x1, x0), x0);
      y = _mm256_fmadd_ps(_mm256_min_ps(f, zero), _mm256_sub_ps(x0, _mm256_loadu_ps(x - 1)), y);
    }
    for (int l = 0; l < Lanes; ++l) {
      float* at = s.sums[l] + k + 8 * c;
      _mm256_storeu_ps(at, _mm256_fmadd_ps(s.gain[l], y, _mm256_loadu_ps(at)));
      s.gain[l] = _mm256_add_ps(s.gain[l], s.gain_step[l]);
    }
  }
  // On by the pass: its length in whole samples and in fraction.
  s.fraction += kPass * s.df;
  s.first += kPass;
  if (s.fraction >= 1) {
    s.fraction -= 1;
    ++s.first;
  } else if (s.fraction < 0) {
    s.fraction += 1;
    --s.first;
  }
  s.first &= s.size - 1;
}

// Passes of 64 samples where the speed allows, then of 32 and 16 for the block's rest, then
// sample by sample.
template <int Lanes>
void glide(const float* ring, int size, double p0, double rate, int count, const float* g,
           const float* dg, float* const* sums) {
  const double df = rate - 1, speed = std::fabs(df);
  int k = 0;
  if (speed * 16 < 1 && count >= 16) {
    Glide<Lanes> s;
    s.ring = ring;
    s.size = size;
    const double whole = std::floor(p0);
    s.fraction = p0 - whole;
    s.first = static_cast<int>(static_cast<long long>(whole) & (size - 1));
    s.df = df;
    s.df_lane = _mm256_mul_ps(_mm256_set1_ps(static_cast<float>(df)),
                              _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7));
    s.df8 = _mm256_set1_ps(static_cast<float>(8 * df));
    for (int l = 0; l < Lanes; ++l) {
      s.sums[l] = sums[l];
      s.gain[l] = _mm256_fmadd_ps(_mm256_set1_ps(dg[l]), _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7),
                                  _mm256_set1_ps(g[l]));
      s.gain_step[l] = _mm256_set1_ps(8 * dg[l]);
    }
    if (speed * 64 < 1) {
      for (; k + 64 <= count; k += 64) glide_pass<Lanes, 8>(s, k);
    }
    if (speed * 32 < 1) {
      for (; k + 32 <= count; k += 32) glide_pass<Lanes, 4>(s, k);
    }
    for (; k + 16 <= count; k += 16) glide_pass<Lanes, 2>(s, k);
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

// The same pass as run_reflection_filters() (reflection_filter_loop.h), arranged for the
// vector unit: the planar sums are turned into frames of the 16 lanes a stretch at a time, each
// group of eight lanes runs through its six sections with their states in registers, and the
// classes' total, its 20 Hz high-pass and the output take four channels a vector.
// Sixteen samples a pass; the gain's line evaluated per lane.
void scale_avx2(const float* in, float start, float step, int n, bool add, float* out) {
  const __m256 lane = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256 slope = _mm256_set1_ps(step);
  int k = 0;
  for (; k + 16 <= n; k += 16) {
    const __m256 at = _mm256_add_ps(lane, _mm256_set1_ps(static_cast<float>(k)));
    const __m256 g0 = _mm256_fmadd_ps(slope, at, _mm256_set1_ps(start));
    const __m256 g1 =
        _mm256_fmadd_ps(slope, _mm256_add_ps(at, _mm256_set1_ps(8.0f)), _mm256_set1_ps(start));
    __m256 y0 = _mm256_mul_ps(g0, _mm256_loadu_ps(in + k));
    __m256 y1 = _mm256_mul_ps(g1, _mm256_loadu_ps(in + k + 8));
    if (add) {
      y0 = _mm256_add_ps(y0, _mm256_loadu_ps(out + k));
      y1 = _mm256_add_ps(y1, _mm256_loadu_ps(out + k + 8));
    }
    _mm256_storeu_ps(out + k, y0);
    _mm256_storeu_ps(out + k + 8, y1);
  }
  for (; k < n; ++k) {
    const float y = (start + step * static_cast<float>(k)) * in[k];
    out[k] = add ? out[k] + y : y;
  }
}

void reflection_filters_avx2(ReflectionFilters& filters, const ReflectionOutput& out) {
  constexpr int kLanes = ReflectionFilters::kLanes, kStretch = 64;
  constexpr int kSections =
      static_cast<int>(sizeof(filters.sections) / sizeof(filters.sections[0]));
  static_assert(kLanes == 16, "two groups of eight lanes");
  constexpr float kDcPole = 1.0f - 2.0f * 3.14159265f * 20.0f / 48000.0f;
  alignas(32) float frames[kStretch][kLanes];
  alignas(16) float totals[kStretch][4];
  __m128 dc_in = _mm_loadu_ps(filters.dc_in), dc_out = _mm_loadu_ps(filters.dc_out);
  const __m128 pole = _mm_set1_ps(kDcPole), tiny = _mm_set1_ps(1e-30f);
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  for (int start = 0; start < out.count; start += kStretch) {
    const int n = std::min(kStretch, out.count - start);
    const int whole = n & ~7;
    for (int group = 0; group < 2; ++group) {
      for (int k = 0; k < whole; k += 8) {
        __m256 r[8];
        for (int l = 0; l < 8; ++l) {
          r[l] = _mm256_loadu_ps(out.sums + (8 * group + l) * out.block + start + k);
        }
        transpose8(r);
        for (int j = 0; j < 8; ++j) _mm256_store_ps(&frames[k + j][8 * group], r[j]);
      }
      for (int k = whole; k < n; ++k) {
        for (int l = 0; l < 8; ++l) {
          frames[k][8 * group + l] = out.sums[(8 * group + l) * out.block + start + k];
        }
      }
      const int first = 8 * group;
      __m256 s1[kSections], s2[kSections];
      for (int q = 0; q < kSections; ++q) {
        s1[q] = _mm256_load_ps(&filters.sections[q].s1[first]);
        s2[q] = _mm256_load_ps(&filters.sections[q].s2[first]);
      }
      const __m256 gain = _mm256_load_ps(&filters.gain[first]);
      for (int k = 0; k < n; ++k) {
        __m256 v = _mm256_mul_ps(_mm256_load_ps(&frames[k][first]), gain);
        for (int q = 0; q < kSections; ++q) {
          const auto& c = filters.sections[q];
          const __m256 y = _mm256_fmadd_ps(_mm256_load_ps(&c.b0[first]), v, s1[q]);
          s1[q] = _mm256_fnmadd_ps(_mm256_load_ps(&c.a1[first]), y,
                                   _mm256_fmadd_ps(_mm256_load_ps(&c.b1[first]), v, s2[q]));
          s2[q] = _mm256_fnmadd_ps(_mm256_load_ps(&c.a2[first]), y,
                                   _mm256_mul_ps(_mm256_load_ps(&c.b2[first]), v));
          v = y;
        }
        _mm256_store_ps(&frames[k][first], v);
      }
      for (int q = 0; q < kSections; ++q) {
        _mm256_store_ps(&filters.sections[q].s1[first], s1[q]);
        _mm256_store_ps(&filters.sections[q].s2[first], s2[q]);
      }
    }
    for (int k = 0; k < n; ++k) {
      const __m256 a = _mm256_load_ps(&frames[k][0]), b = _mm256_load_ps(&frames[k][8]);
      __m128 total;
      if (out.output.bus != nullptr) {  // W Y Z X of three classes, then four W
        const __m128 b_high = _mm256_extractf128_ps(b, 1);
        __m128 w = _mm_add_ps(b_high, _mm_movehl_ps(b_high, b_high));
        w = _mm_add_ss(w, _mm_shuffle_ps(w, w, 1));
        total = _mm_add_ps(_mm_add_ps(_mm256_castps256_ps128(a), _mm256_extractf128_ps(a, 1)),
                           _mm256_castps256_ps128(b));
        total = _mm_add_ss(total, w);
      } else {  // left and right of each class, alternating
        const __m256 ab = _mm256_add_ps(a, b);
        const __m128 h = _mm_add_ps(_mm256_castps256_ps128(ab), _mm256_extractf128_ps(ab, 1));
        total = _mm_movelh_ps(_mm_add_ps(h, _mm_movehl_ps(h, h)), _mm_setzero_ps());
      }
      __m128 y = _mm_add_ps(_mm_sub_ps(total, dc_in), _mm_mul_ps(pole, dc_out));
      dc_in = total;
      dc_out = _mm_and_ps(y, _mm_cmpge_ps(_mm_and_ps(y, magnitude), tiny));
      _mm_store_ps(totals[k], dc_out);
    }
    const __m256 gain = _mm256_set1_ps(out.gain);
    for (int ch = 0; ch < out.channels; ++ch) {
      float* to = out.output.bus != nullptr
                      ? out.output.bus + ch * out.output.stride + start
                      : (ch == 0 ? out.output.left : out.output.right) + start;
      int k = 0;
      for (; k + 8 <= n; k += 8) {
        const __m256 t = _mm256_setr_ps(totals[k][ch], totals[k + 1][ch], totals[k + 2][ch],
                                        totals[k + 3][ch], totals[k + 4][ch], totals[k + 5][ch],
                                        totals[k + 6][ch], totals[k + 7][ch]);
        _mm256_storeu_ps(to + k, _mm256_fmadd_ps(gain, t, _mm256_loadu_ps(to + k)));
      }
      for (; k < n; ++k) to[k] += out.gain * totals[k][ch];
    }
  }
  _mm_storeu_ps(filters.dc_in, dc_in);
  _mm_storeu_ps(filters.dc_out, dc_out);
  filters.settle(1e-30f);  // as in the late reverb
  // The first-order images' higher orders, unfiltered (their class's gain is in their taps).
  const __m256 gain = _mm256_set1_ps(out.gain);
  for (int c = 0; c < out.high_channels; ++c) {
    float* bus = out.output.bus + (4 + c) * out.output.stride;
    const float* high = out.high + c * out.block;
    int k = 0;
    for (; k + 8 <= out.count; k += 8) {
      _mm256_storeu_ps(bus + k,
                       _mm256_fmadd_ps(gain, _mm256_loadu_ps(high + k), _mm256_loadu_ps(bus + k)));
    }
    for (; k < out.count; ++k) bus[k] += out.gain * high[k];
  }
}

}  // namespace

const ReflectionKernel kReflectAvx2 = reflect_avx2;
const ReflectionFilterKernel kReflectionFiltersAvx2 = reflection_filters_avx2;
const GlideKernel kGlideAvx2 = glide_avx2;
const ScaleKernel kScaleAvx2 = scale_avx2;

}  // namespace halvo_ref
