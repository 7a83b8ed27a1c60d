/*
 * Gives a sound channel the same gain on both sides and mixes it into the stereo output, with no
 * use of direction or distance.
 */
#include "channel_mix.h"

#include "mix_kernels.h"

namespace halvo_ref {

PanGains channel_gains(const Source& source) { return PanGains{source.volume, source.volume}; }

// `left` and `right` point at the start of the block; the span's offset is added here.
void mix_channel(const SourceSpan& span, float* left, float* right) {
  const PanGains& from = span.from->pan;
  const PanGains& to = span.to->pan;
  const Ramp gain_left = ramp_over_span(from.left, to.left, span.ramp, span.offset);
  const Ramp gain_right = ramp_over_span(from.right, to.right, span.ramp, span.offset);
  if (span.source->data->channels.size() == 1) {
    mix_mono(span.in[0], left + span.offset, right + span.offset, span.count, gain_left,
             gain_right);
  } else {
    mix_stereo(span.in[0], span.in[1], left + span.offset, right + span.offset, span.count,
               gain_left, gain_right);
  }
}

}  // namespace halvo_ref
