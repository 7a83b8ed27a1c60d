// The late reverb's loop over one block, included by late_reverb.cpp (the plain build) and
// late_reverb_avx2.cpp (compiled for AVX2/FMA); each instantiates it in its own unnamed
// namespace, so the two never share code.
#pragma once

#include <cmath>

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

inline void run_late_network(LateNetwork& n, const LateBlock& block) {
  constexpr int kLines = LateNetwork::kLines;
  constexpr int kRing = LateNetwork::kLineRing;
  constexpr int kMask = kRing - 1;
  float* lines = n.lines.data();
  for (int k = 0; k < block.count; ++k) {
    // y = x - x' + r y', r = 1 - 2 pi 20 Hz / fs.
    constexpr float kDcPole = 1.0f - 2.0f * 3.14159265f * 20.0f / 48000.0f;
    const float raw = block.input[k];
    float in = raw - n.dc_in + kDcPole * n.dc_out;
    n.dc_in = raw;
    n.dc_out = std::fabs(in) < kSilent ? 0.0f : in;
    tick_filters(n.input_filter, &in);
    n.onset[static_cast<size_t>(n.onset_index)] = in;
    int read = n.onset_index - n.onset_samples;
    if (read < 0) read += LateNetwork::kMaxOnsetSamples;
    const float fed = n.onset[static_cast<size_t>(read)];
    if (++n.onset_index == LateNetwork::kMaxOnsetSamples) n.onset_index = 0;

    alignas(32) float out[kLines];
    for (int i = 0; i < kLines; ++i) out[i] = lines[i * kRing + ((n.write - n.length[i]) & kMask)];
    tick_filters(n.decay, out);
    if (block.bus != nullptr) {
      for (int i = 0; i < kLines; ++i) block.bus[i * block.stride + k] += block.weight[i] * out[i];
    } else {
      float l = 0, r = 0;
      for (int i = 0; i < kLines; ++i) {
        l += block.to_left[i] * out[i];
        r += block.to_right[i] * out[i];
      }
      block.left[k] += l;
      block.right[k] += r;
    }
    hadamard(out);
    for (int i = 0; i < kLines; ++i) out[i] = std::fabs(out[i]) < kSilent ? 0.0f : out[i];
    for (int i = 0; i < kLines; ++i) lines[i * kRing + n.write] = out[i] + kInputSign[i] * fed;
    n.write = (n.write + 1) & kMask;
  }
  n.decay.settle(kSilent);
  n.input_filter.settle(kSilent);
}

}  // namespace
}  // namespace halvo_ref
