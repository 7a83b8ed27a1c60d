// The late reverb's loop over one block, included by late_reverb.cpp (the plain build) and
// late_reverb_avx2.cpp (compiled for AVX2/FMA); each instantiates it in its own unnamed
// namespace, so the two never share code.
//
// The lines live in one ring of frames, a frame holding every line's sample for one instant,
// so that a sample's 16 writes are one contiguous store and its 16 reads (each `length` frames
// back) one gather. The filtered line outputs of a stretch of kChunk samples are kept as
// frames too, and added to the bus's planar channels (or mixed to left and right) once the
// stretch is done.
#pragma once

#include <algorithm>
#include <cmath>
#if defined(__AVX2__) && defined(__FMA__)
#include <immintrin.h>
#define HALVO_REF_LATE_AVX2 1
#endif

#include "room/band_filter_tick.h"
#include "room/late_reverb.h"

namespace halvo_ref {
namespace {

// Below 10^-30 (600 dB down) the shelves' rounding under flush-to-zero would keep a limit cycle
// going near the smallest normal float; such a tail is ended instead.
constexpr float kSilent = 1e-30f;

// The signs the input enters the lines with: not a row of the Hadamard matrix, so the first
// pass through it already spreads the input over every line.
constexpr float kInputSign[LateNetwork::kLines] = {1, 1,  1,  -1, 1,  1, -1, 1,
                                                   1, -1, -1, 1,  -1, 1, -1, -1};

// One stage of the Hadamard transform: butterflies `half` apart within groups of 2 half.
template <int Half>
inline void butterflies(float* x) {
  for (int group = 0; group < LateNetwork::kLines; group += 2 * Half) {
    for (int j = group; j < group + Half; ++j) {
      const float a = x[j], b = x[j + Half];
      x[j] = a + b;
      x[j + Half] = a - b;
    }
  }
}

// The 16-point Hadamard transform, scaled to be orthonormal (stages with constant strides, so
// the compiler unrolls and vectorises them).
inline void hadamard(float* x) {
  butterflies<8>(x);
  butterflies<4>(x);
  butterflies<2>(x);
  butterflies<1>(x);
  for (int i = 0; i < LateNetwork::kLines; ++i) x[i] *= 0.25f;
}

#ifdef HALVO_REF_LATE_AVX2
// The same steps on the 16 lines as two vectors of eight (the compiler's own vectorisation
// of the plain loops scalarises the gather, the filters' states and the butterflies).
struct Lines {
  __m256 lo, hi;
};

inline Lines read_lines(const LateNetwork& n, const float* ring) {
  constexpr int kMask = LateNetwork::kLineRing - 1;
  const __m256i write = _mm256_set1_epi32(n.write), mask = _mm256_set1_epi32(kMask);
  const __m256i lanes_lo = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i lanes_hi = _mm256_setr_epi32(8, 9, 10, 11, 12, 13, 14, 15);
  const auto* length = reinterpret_cast<const __m256i*>(n.length);
  const __m256i at_lo = _mm256_add_epi32(
      _mm256_slli_epi32(_mm256_and_si256(_mm256_sub_epi32(write, _mm256_load_si256(length)), mask),
                        4),
      lanes_lo);
  const __m256i at_hi = _mm256_add_epi32(
      _mm256_slli_epi32(
          _mm256_and_si256(_mm256_sub_epi32(write, _mm256_load_si256(length + 1)), mask), 4),
      lanes_hi);
  return {_mm256_i32gather_ps(ring, at_lo, 4), _mm256_i32gather_ps(ring, at_hi, 4)};
}

template <int Sections>
inline void tick_lines(BandFilterLanes<LateNetwork::kLines, Sections>& f, Lines& x) {
  __m256 lo = _mm256_mul_ps(x.lo, _mm256_load_ps(f.gain));
  __m256 hi = _mm256_mul_ps(x.hi, _mm256_load_ps(f.gain + 8));
  for (auto& q : f.sections) {
    const auto section = [&q](__m256 in, int at) {
      const __m256 out = _mm256_fmadd_ps(_mm256_load_ps(q.b0 + at), in, _mm256_load_ps(q.s1 + at));
      const __m256 s1 = _mm256_fnmadd_ps(
          _mm256_load_ps(q.a1 + at), out,
          _mm256_fmadd_ps(_mm256_load_ps(q.b1 + at), in, _mm256_load_ps(q.s2 + at)));
      const __m256 s2 = _mm256_fnmadd_ps(_mm256_load_ps(q.a2 + at), out,
                                         _mm256_mul_ps(_mm256_load_ps(q.b2 + at), in));
      _mm256_store_ps(q.s1 + at, s1);
      _mm256_store_ps(q.s2 + at, s2);
      return out;
    };
    lo = section(lo, 0);
    hi = section(hi, 8);
  }
  x = {lo, hi};
}

// One butterfly stage within each vector: lanes `Mask` take b - a, the others a + b, where b
// is the lane the permutation brings.
template <int Mask>
inline __m256 butterfly(__m256 x, __m256 partner) {
  return _mm256_blend_ps(_mm256_add_ps(x, partner), _mm256_sub_ps(partner, x), Mask);
}

inline void hadamard(Lines& x) {
  const __m256 a = _mm256_add_ps(x.lo, x.hi), b = _mm256_sub_ps(x.lo, x.hi);
  __m256 v[2] = {a, b};
  for (__m256& y : v) {
    y = butterfly<0xF0>(y, _mm256_permute2f128_ps(y, y, 1));
    y = butterfly<0xCC>(y, _mm256_permute_ps(y, 0x4E));
    y = butterfly<0xAA>(y, _mm256_permute_ps(y, 0xB1));
    y = _mm256_mul_ps(y, _mm256_set1_ps(0.25f));
  }
  x = {v[0], v[1]};
}

// r[j][i] becomes r[i][j].
inline void transpose8(__m256 r[8]) {
  const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
  const __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
  const __m256 t4 = _mm256_unpacklo_ps(r[4], r[5]), t5 = _mm256_unpackhi_ps(r[4], r[5]);
  const __m256 t6 = _mm256_unpacklo_ps(r[6], r[7]), t7 = _mm256_unpackhi_ps(r[6], r[7]);
  const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44), u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
  const __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44), u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
  const __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44), u5 = _mm256_shuffle_ps(t4, t6, 0xEE);
  const __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44), u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
  r[0] = _mm256_permute2f128_ps(u0, u4, 0x20);
  r[1] = _mm256_permute2f128_ps(u1, u5, 0x20);
  r[2] = _mm256_permute2f128_ps(u2, u6, 0x20);
  r[3] = _mm256_permute2f128_ps(u3, u7, 0x20);
  r[4] = _mm256_permute2f128_ps(u0, u4, 0x31);
  r[5] = _mm256_permute2f128_ps(u1, u5, 0x31);
  r[6] = _mm256_permute2f128_ps(u2, u6, 0x31);
  r[7] = _mm256_permute2f128_ps(u3, u7, 0x31);
}

inline void write_lines(const Lines& x, float fed, float* written) {
  const __m256 sign_bit = _mm256_set1_ps(-0.0f), silent = _mm256_set1_ps(kSilent);
  const __m256 f = _mm256_set1_ps(fed);
  const __m256 sign_lo = _mm256_loadu_ps(kInputSign), sign_hi = _mm256_loadu_ps(kInputSign + 8);
  const auto flushed = [&](__m256 v) {
    return _mm256_and_ps(v, _mm256_cmp_ps(_mm256_andnot_ps(sign_bit, v), silent, _CMP_GE_OQ));
  };
  _mm256_storeu_ps(written, _mm256_fmadd_ps(sign_lo, f, flushed(x.lo)));
  _mm256_storeu_ps(written + 8, _mm256_fmadd_ps(sign_hi, f, flushed(x.hi)));
}
#endif

// `count` samples of the network into n.frames.
inline void run_stretch(LateNetwork& n, const float* __restrict input, int count) {
  constexpr int kLines = LateNetwork::kLines;
  constexpr int kMask = LateNetwork::kLineRing - 1;
  float* __restrict ring = n.lines.data();
  float* __restrict frames = n.frames.data();
  float* __restrict onset = n.onset.data();
  for (int k = 0; k < count; ++k) {
    // y = x - x' + r y', r = 1 - 2 pi 20 Hz / fs.
    constexpr float kDcPole = 1.0f - 2.0f * 3.14159265f * 20.0f / 48000.0f;
    const float raw = input[k];
    float in = raw - n.dc_in + kDcPole * n.dc_out;
    n.dc_in = raw;
    n.dc_out = std::fabs(in) < kSilent ? 0.0f : in;
    tick_filters(n.input_filter, &in);
    onset[n.onset_index] = in;
    int read = n.onset_index - n.onset_samples;
    if (read < 0) read += LateNetwork::kMaxOnsetSamples;
    const float fed = onset[read];
    if (++n.onset_index == LateNetwork::kMaxOnsetSamples) n.onset_index = 0;

    float* __restrict frame = frames + k * kLines;
    float* __restrict written = ring + n.write * kLines;
#ifdef HALVO_REF_LATE_AVX2
    Lines x = read_lines(n, ring);
    tick_lines(n.decay, x);
    _mm256_storeu_ps(frame, x.lo);
    _mm256_storeu_ps(frame + 8, x.hi);
    hadamard(x);
    write_lines(x, fed, written);
#else
    alignas(32) float out[kLines];
    for (int i = 0; i < kLines; ++i) {
      out[i] = ring[((n.write - n.length[i]) & kMask) * kLines + i];
    }
    tick_filters(n.decay, out);
    for (int i = 0; i < kLines; ++i) frame[i] = out[i];
    hadamard(out);
    for (int i = 0; i < kLines; ++i) {
      const float x = std::fabs(out[i]) < kSilent ? 0.0f : out[i];
      written[i] = x + kInputSign[i] * fed;
    }
#endif
    n.write = (n.write + 1) & kMask;
  }
}

// Adds `count` frames of line outputs to the block at `offset`.
inline void emit_stretch(LateNetwork& n, const LateBlock& block, int offset, int count) {
  constexpr int kLines = LateNetwork::kLines;
  float* __restrict frames = n.frames.data();
  if (block.bus != nullptr) {
    // The lowest orders' spectral correction (late_reverb.h), on the first four lanes of
    // each frame.
    for (int k = 0; k < count; ++k) tick_filters(n.low_orders, frames + k * kLines);
    int done = 0;
#ifdef HALVO_REF_LATE_AVX2
    // Eight frames at a time, each half of them transposed to eight channels' samples.
    for (; done + 8 <= count; done += 8) {
      for (int half = 0; half < 2; ++half) {
        __m256 r[8];
        for (int j = 0; j < 8; ++j) r[j] = _mm256_loadu_ps(frames + (done + j) * kLines + 8 * half);
        transpose8(r);
        for (int j = 0; j < 8; ++j) {
          const int c = 8 * half + j;
          float* channel = block.bus + c * block.stride + offset + done;
          _mm256_storeu_ps(channel, _mm256_fmadd_ps(_mm256_set1_ps(block.weight[c]), r[j],
                                                    _mm256_loadu_ps(channel)));
        }
      }
    }
#endif
    for (int c = 0; c < kLines; ++c) {
      float* __restrict channel = block.bus + c * block.stride + offset;
      const float w = block.weight[c];
      for (int k = done; k < count; ++k) channel[k] += w * frames[k * kLines + c];
    }
  } else {
    float* __restrict left = block.left + offset;
    float* __restrict right = block.right + offset;
    for (int k = 0; k < count; ++k) {
      const float* __restrict frame = frames + k * kLines;
      float l = 0, r = 0;
      for (int c = 0; c < kLines; ++c) {
        l += block.to_left[c] * frame[c];
        r += block.to_right[c] * frame[c];
      }
      left[k] += l;
      right[k] += r;
    }
  }
}

inline void run_late_network(LateNetwork& n, const LateBlock& block) {
  for (int offset = 0; offset < block.count; offset += LateNetwork::kStretch) {
    const int count = std::min(LateNetwork::kStretch, block.count - offset);
    run_stretch(n, block.input + offset, count);
    emit_stretch(n, block, offset, count);
  }
  n.decay.settle(kSilent);
  n.input_filter.settle(kSilent);
  n.low_orders.settle(kSilent);
}

}  // namespace
}  // namespace halvo_ref
