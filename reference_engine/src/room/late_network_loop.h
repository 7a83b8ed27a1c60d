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
#include <cstddef>
#if defined(__AVX2__) && defined(__FMA__)
#include <immintrin.h>
#define HALVO_REF_LATE_AVX2 1
#endif

#include "room/band_filter_tick.h"
#include "room/late_reverb.h"
#ifdef HALVO_REF_LATE_AVX2
#include "room/transpose_avx2.h"
#endif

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

// The 16-point Hadamard transform, unscaled: its 1/4 that makes it orthonormal is in the
// decay filters' gain (LateReverb::configure).
inline void hadamard(float* x) {
  butterflies<8>(x);
  butterflies<4>(x);
  butterflies<2>(x);
  butterflies<1>(x);
}

#ifdef HALVO_REF_LATE_AVX2
// The same steps on the 16 lines as two vectors of eight (the compiler's own vectorisation
// of the plain loops scalarises the gather, the filters' states and the butterflies).
struct Lines {
  __m256 lo, hi;
};

// Where each line is read, as float offsets into the ring: ((write - length) mod ring) frames
// back, plus the line's lane. Each sample moves them one frame on.
struct ReadAt {
  __m256i lo, hi;
};

inline ReadAt read_at(const LateNetwork& n) {
  constexpr int kMask = LateNetwork::kLineRing - 1;
  const __m256i write = _mm256_set1_epi32(n.write), mask = _mm256_set1_epi32(kMask);
  const auto* length = reinterpret_cast<const __m256i*>(n.length);
  const auto at = [&](const __m256i* line_length, int first_lane) {
    const __m256i frame =
        _mm256_and_si256(_mm256_sub_epi32(write, _mm256_load_si256(line_length)), mask);
    const __m256i lanes =
        _mm256_add_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(first_lane));
    return _mm256_add_epi32(_mm256_slli_epi32(frame, 4), lanes);
  };
  return {at(length, 0), at(length + 1, 8)};
}

inline void advance(ReadAt& at) {
  const __m256i frame = _mm256_set1_epi32(LateNetwork::kLines);
  const __m256i wrap = _mm256_set1_epi32(LateNetwork::kLineRing * LateNetwork::kLines - 1);
  at.lo = _mm256_and_si256(_mm256_add_epi32(at.lo, frame), wrap);
  at.hi = _mm256_and_si256(_mm256_add_epi32(at.hi, frame), wrap);
}

inline Lines read_lines(const ReadAt& at, const float* ring) {
  return {_mm256_i32gather_ps(ring, at.lo, 4), _mm256_i32gather_ps(ring, at.hi, 4)};
}

// One biquad (transposed direct form II) on eight lanes at `at`; after the first section b0
// is 1 (LateReverb's normalised designs), which saves its multiplication.
template <bool First, typename Section>
inline __m256 biquad(Section& q, __m256 in, int at) {
  const __m256 out = First
                         ? _mm256_fmadd_ps(_mm256_load_ps(q.b0 + at), in, _mm256_load_ps(q.s1 + at))
                         : _mm256_add_ps(in, _mm256_load_ps(q.s1 + at));
  _mm256_store_ps(q.s1 + at, _mm256_fnmadd_ps(_mm256_load_ps(q.a1 + at), out,
                                              _mm256_fmadd_ps(_mm256_load_ps(q.b1 + at), in,
                                                              _mm256_load_ps(q.s2 + at))));
  _mm256_store_ps(q.s2 + at, _mm256_fnmadd_ps(_mm256_load_ps(q.a2 + at), out,
                                              _mm256_mul_ps(_mm256_load_ps(q.b2 + at), in)));
  return out;
}

// The decay filters, whose gain is 1 (LateReverb::configure puts it in the first section).
template <int Sections>
inline void tick_lines(BandFilterLanes<LateNetwork::kLines, Sections>& f, Lines& x) {
  __m256 lo = biquad<true>(f.sections[0], x.lo, 0);
  __m256 hi = biquad<true>(f.sections[0], x.hi, 8);
#pragma GCC unroll 16
  for (int s = 1; s < Sections; ++s) {
    lo = biquad<false>(f.sections[s], lo, 0);
    hi = biquad<false>(f.sections[s], hi, 8);
  }
  x = {lo, hi};
}

// One butterfly stage within each vector: partner + sign x, where the permutation brings each
// lane its partner and the sign is -1 on the lanes that take the difference.
inline __m256 butterfly(__m256 x, __m256 partner, __m256 sign) {
  return _mm256_fmadd_ps(x, sign, partner);
}

inline void hadamard(Lines& x) {
  const __m256 a = _mm256_add_ps(x.lo, x.hi), b = _mm256_sub_ps(x.lo, x.hi);
  const __m256 halves = _mm256_setr_ps(1, 1, 1, 1, -1, -1, -1, -1);
  const __m256 pairs = _mm256_setr_ps(1, 1, -1, -1, 1, 1, -1, -1);
  const __m256 neighbours = _mm256_setr_ps(1, -1, 1, -1, 1, -1, 1, -1);
  __m256 v[2] = {a, b};
  for (__m256& y : v) {
    y = butterfly(y, _mm256_permute2f128_ps(y, y, 1), halves);
    y = butterfly(y, _mm256_permute_ps(y, 0x4E), pairs);
    y = butterfly(y, _mm256_permute_ps(y, 0xB1), neighbours);
  }
  x = {v[0], v[1]};
}

// The shaping filters (late_reverb.h) on the input and the first four line outputs: returns
// the shaped input, and stores the first eight lanes of the frame (four of them shaped).
inline float shape(BandFilterLanes<LateNetwork::kShapingLanes, LateNetwork::kShapingSections>& f,
                   float in, __m256 lines, float* frame) {
  // Lanes: the input, then lines 0 to 3.
  __m256 v =
      _mm256_blend_ps(_mm256_permutevar8x32_ps(lines, _mm256_setr_epi32(0, 0, 1, 2, 3, 0, 0, 0)),
                      _mm256_set1_ps(in), 0x01);
  // Gain 1, b0 1 after the first section (LateReverb's normalised designs).
  v = biquad<true>(f.sections[0], v, 0);
#pragma GCC unroll 8
  for (int s = 1; s < LateNetwork::kShapingSections; ++s) v = biquad<false>(f.sections[s], v, 0);
  const __m256 back = _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(1, 2, 3, 4, 0, 0, 0, 0));
  _mm256_storeu_ps(frame, _mm256_blend_ps(back, lines, 0xF0));
  return _mm256_cvtss_f32(v);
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

// One sample through the input's diffuser at ring position `at`: per allpass v = x + g v(n - D),
// y = v(n - D) - g v. The gains and delays are the caller's copy (they stay in registers while
// the rings are written).
inline float diffuse(float* __restrict rings, int at, const LateNetwork::DiffuserTaps& taps,
                     float x) {
  constexpr int kMask = LateNetwork::kDiffuserRing - 1;
  for (int d = 0; d < LateNetwork::kDiffusers; ++d, rings += LateNetwork::kDiffuserRing) {
    const float delayed = rings[(at - taps.delay[d]) & kMask];
    const float v = x + taps.gain[d] * delayed;
    rings[at] = std::fabs(v) < kSilent ? 0.0f : v;
    x = delayed - taps.gain[d] * v;
  }
  return x;
}

// `count` samples of the network into n.frames.
inline void run_stretch(LateNetwork& n, const float* __restrict input, int count) {
  constexpr int kLines = LateNetwork::kLines;
  constexpr int kMask = LateNetwork::kLineRing - 1;
  float* __restrict ring = n.lines.data();
  float* __restrict frames = n.frames.data();
  float* __restrict onset = n.onset.data();
  int write = n.write, onset_index = n.onset_index;
  const int onset_samples = n.onset_samples;
  float dc_in = n.dc_in, dc_out = n.dc_out;
  float* __restrict diffuser = n.diffuser.data();
  int diffuser_index = n.diffuser_index;
  const LateNetwork::DiffuserTaps taps = n.diffuser_taps;
#ifdef HALVO_REF_LATE_AVX2
  ReadAt at = read_at(n);
#endif
  for (int k = 0; k < count; ++k) {
    // y = x - x' + r y', r = 1 - 2 pi 20 Hz / fs.
    constexpr float kDcPole = 1.0f - 2.0f * 3.14159265f * 20.0f / 48000.0f;
    const float raw = input[k];
    float in = raw - dc_in + kDcPole * dc_out;
    dc_in = raw;
    dc_out = std::fabs(in) < kSilent ? 0.0f : in;
    in = diffuse(diffuser, diffuser_index, taps, in);
    diffuser_index = (diffuser_index + 1) & (LateNetwork::kDiffuserRing - 1);

    // The lines' outputs (which this sample's input does not reach yet), then the input's and
    // the lowest orders' shaping on them together.
    float* __restrict frame = frames + k * kLines;
    float* __restrict written = ring + write * kLines;
#ifdef HALVO_REF_LATE_AVX2
    Lines x = read_lines(at, ring);
    advance(at);
    tick_lines(n.decay, x);
    in = shape(n.shaping, in, x.lo, frame);
    _mm256_storeu_ps(frame + 8, x.hi);
#else
    alignas(32) float out[kLines];
    for (int i = 0; i < kLines; ++i) out[i] = ring[((write - n.length[i]) & kMask) * kLines + i];
    tick_filters(n.decay, out);
    alignas(32) float shaped[LateNetwork::kShapingLanes] = {in, out[0], out[1], out[2], out[3]};
    tick_filters(n.shaping, shaped);
    in = shaped[0];
    for (int i = 0; i < 4; ++i) frame[i] = shaped[1 + i];
    for (int i = 4; i < kLines; ++i) frame[i] = out[i];
#endif
    constexpr int kOnsetMask = LateNetwork::kMaxOnsetSamples - 1;
    onset[onset_index] = in;
    const float fed = onset[(onset_index - onset_samples) & kOnsetMask];
    onset_index = (onset_index + 1) & kOnsetMask;
#ifdef HALVO_REF_LATE_AVX2
    hadamard(x);
    write_lines(x, fed, written);
#else
    hadamard(out);
    for (int i = 0; i < kLines; ++i) {
      const float x = std::fabs(out[i]) < kSilent ? 0.0f : out[i];
      written[i] = x + kInputSign[i] * fed;
    }
#endif
    write = (write + 1) & kMask;
  }
  n.write = write;
  n.onset_index = onset_index;
  n.diffuser_index = diffuser_index;
  n.dc_in = dc_in;
  n.dc_out = dc_out;
}

// Adds `count` frames of line outputs to the block at `offset`.
inline void emit_stretch(LateNetwork& n, const LateBlock& block, int offset, int count) {
  constexpr int kLines = LateNetwork::kLines;
  float* __restrict frames = n.frames.data();
  if (block.output.bus != nullptr) {
    int done = 0;
#ifdef HALVO_REF_LATE_AVX2
    // Eight frames at a time, each half of them transposed to eight channels' samples. The
    // vector stores may alias anything, so what the loop reads of `block` is copied first.
    float weight[kLines];
    for (int c = 0; c < kLines; ++c) weight[c] = block.weight[c];
    float* const bus = block.output.bus + offset;
    const ptrdiff_t stride = block.output.stride;
    for (; done + 8 <= count; done += 8) {
      for (int half = 0; half < 2; ++half) {
        __m256 r[8];
        for (int j = 0; j < 8; ++j) r[j] = _mm256_loadu_ps(frames + (done + j) * kLines + 8 * half);
        transpose8(r);
        for (int j = 0; j < 8; ++j) {
          const int c = 8 * half + j;
          float* channel = bus + c * stride + done;
          _mm256_storeu_ps(
              channel, _mm256_fmadd_ps(_mm256_set1_ps(weight[c]), r[j], _mm256_loadu_ps(channel)));
        }
      }
    }
#endif
    for (int c = 0; c < kLines; ++c) {
      float* __restrict channel = block.output.bus + c * block.output.stride + offset;
      const float w = block.weight[c];
      for (int k = done; k < count; ++k) channel[k] += w * frames[k * kLines + c];
    }
  } else {
    float* __restrict left = block.output.left + offset;
    float* __restrict right = block.output.right + offset;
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
  n.shaping.settle(kSilent);
}

}  // namespace
}  // namespace halvo_ref
