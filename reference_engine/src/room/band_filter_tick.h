// The band filters' per-sample loop, for the files that run it: each includes this and
// instantiates the loop in its own translation unit (unnamed namespace), so that a kernel file
// compiled for AVX2 never shares its code with the plain build.
#pragma once

#include "room/band_filter.h"

namespace halvo_ref {
namespace {

template <int Lanes, int Sections>
inline void tick_filters(BandFilterLanes<Lanes, Sections>& filters, float* __restrict x) {
  alignas(32) float v[Lanes];
  for (int c = 0; c < Lanes; ++c) v[c] = x[c] * filters.gain[c];
  for (auto& q : filters.sections) {
    for (int c = 0; c < Lanes; ++c) {
      const float in = v[c];
      const float out = q.b0[c] * in + q.s1[c];
      q.s1[c] = q.b1[c] * in - q.a1[c] * out + q.s2[c];
      q.s2[c] = q.b2[c] * in - q.a2[c] * out;
      v[c] = out;
    }
  }
  for (int c = 0; c < Lanes; ++c) x[c] = v[c];
}

}  // namespace
}  // namespace halvo_ref
