// The one way a gain changes within a block: linearly, from the last update's value (`from`,
// just before the block) to this update's (`to`), over the block's first `length` samples, so
// that moves, volume changes, fades and head turns make no step. The gain at block sample i is
// from + step * (i + 1) up to the ramp's end, which lands exactly on `to`, and `to` after it.
#pragma once

namespace halvo_ref {

// A gain that is `start` at a span's first sample and grows by `step` per sample.
struct Ramp {
  float start = 0, step = 0;
  // The gain at sample k of the span.
  float at(int k) const { return start + step * static_cast<float>(k); }
};

// The ramp of one gain over the span that starts at block sample `offset` (a span lies wholly
// on the ramp or wholly past it: render/source_spans.h).
inline Ramp ramp_over_span(float from, float to, int length, int offset) {
  if (offset >= length) return Ramp{to, 0.0f};
  const float step = (to - from) / static_cast<float>(length);
  return Ramp{from + step * static_cast<float>(offset + 1), step};
}

}  // namespace halvo_ref
