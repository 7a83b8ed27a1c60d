// The early reflections' output pass over one block, included by early_reflections.cpp (the
// plain build) and reflection_kernels_avx2.cpp (compiled for AVX2/FMA); each instantiates it
// in its own unnamed namespace, so the two never share code.
#pragma once

#include <cmath>

#include "room/band_filter_tick.h"
#include "room/early_reflections.h"

namespace halvo_ref {
namespace {

inline void run_reflection_filters(ReflectionFilters& filters, const ReflectionOutput& out) {
  constexpr int kLanes = ReflectionFilters::kLanes;
  // y = x - x' + r y', r = 1 - 2 pi 20 Hz / fs.
  constexpr float kDcPole = 1.0f - 2.0f * 3.14159265f * 20.0f / 48000.0f;
  alignas(32) float frame[kLanes] = {};
  for (int k = 0; k < out.count; ++k) {
    for (int lane = 0; lane < kLanes; ++lane) frame[lane] = out.sums[lane * out.block + k];
    tick_filters(filters, frame);
    float total[4] = {};
    if (out.output.bus != nullptr) {  // W Y Z X of the three first-order classes, then four W
      for (int c = 0; c < 3; ++c) {
        for (int ch = 0; ch < 4; ++ch) total[ch] += frame[4 * c + ch];
      }
      total[0] += frame[12] + frame[13] + frame[14] + frame[15];
    } else {  // left and right of each class
      for (int c = 0; c < kLanes / 2; ++c) {
        total[0] += frame[2 * c];
        total[1] += frame[2 * c + 1];
      }
    }
    for (int ch = 0; ch < out.channels; ++ch) {
      const float y = total[ch] - filters.dc_in[ch] + kDcPole * filters.dc_out[ch];
      filters.dc_in[ch] = total[ch];
      filters.dc_out[ch] = std::fabs(y) < 1e-30f ? 0.0f : y;
      total[ch] = filters.dc_out[ch];
    }
    if (out.output.bus != nullptr) {
      for (int ch = 0; ch < 4; ++ch)
        out.output.bus[ch * out.output.stride + k] += out.gain * total[ch];
    } else {
      out.output.left[k] += out.gain * total[0];
      out.output.right[k] += out.gain * total[1];
    }
  }
  filters.settle(1e-30f);  // as in the late reverb
  // The first-order images' higher orders, unfiltered (their class's gain is in their taps).
  for (int c = 0; c < out.high_channels; ++c) {
    float* __restrict bus = out.output.bus + (4 + c) * out.output.stride;
    const float* __restrict high = out.high + c * out.block;
    for (int k = 0; k < out.count; ++k) bus[k] += out.gain * high[k];
  }
}

}  // namespace
}  // namespace halvo_ref
