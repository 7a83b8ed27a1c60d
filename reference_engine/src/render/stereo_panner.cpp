/*
 * Computes left and right gains for each kind of source and mixes its spans directly into the
 * block's output. begin_block() must come first: it stores the output pointers that render_span()
 * writes through and the head rotation that gains() needs for soundfields. Since the head is
 * already part of the gains, a head turn is smoothed by the same ramp as a volume change.
 */
#include "stereo_panner.h"

#include <algorithm>
#include <cmath>

#include "channel_mix.h"
#include "mix_kernels.h"

namespace halvo_ref {

FirstOrderWeights cardioid_decode(const Quat& rotation, float gain) {
  // AmbiX axes are X front, Y left, Z up; in engine axes front is -Z and left is -X. The rotated
  // left component is Y' = -(R * e)_x with e = (-Y, Z, -X), i.e. R00*Y - R01*Z + R02*X.
  float m[3][3];
  rotation_matrix(rotation, m);
  const float half = 0.5f * gain;
  // With no rotation and gain 1 the weights are w = 0.5, y = 0.5, z = x = 0, so a sample with W =
  // Y = 1, straight from the left, gives 1 on the left and 0 on the right.
  return FirstOrderWeights{half, half * m[0][0], -half * m[0][1], half * m[0][2]};
}

void StereoPanner::begin_block(const HeadPose& head, float* left, float* right) {
  head_ = head;
  left_ = left;
  right_ = right;
}

SourceGains StereoPanner::gains(const Source& source, const SourceGeometry& geometry) const {
  SourceGains gains;
  switch (source.kind) {
    case SourceKind::kObject:
      gains.pan = constant_power_pan(geometry.head_direction, object_level(source, geometry));
      break;
    case SourceKind::kChannel:
      gains.pan = channel_gains(source);
      break;
    case SourceKind::kSoundfield:
      // The product applies the source's rotation first, from field to world, then the inverse of
      // the head's, from world to head.
      gains.first_order =
          cardioid_decode(multiply(conjugate(head_.rotation), source.rotation), source.volume);
      break;
  }
  return gains;
}

void StereoPanner::render_span(const SourceSpan& span) {
  const Source& source = *span.source;
  float* left = left_ + span.offset;
  float* right = right_ + span.offset;
  const auto ramp = [&](float from, float to) {
    return ramp_over_span(from, to, span.ramp, span.offset);
  };
  switch (source.kind) {
    case SourceKind::kChannel:
      // Takes the unshifted block pointers, because mix_channel() adds the offset itself; passing
      // `left` and `right` would add it twice.
      mix_channel(span, left_, right_);
      break;
    case SourceKind::kSoundfield: {
      const FirstOrderWeights& from = span.from->first_order;
      const FirstOrderWeights& to = span.to->first_order;
      // Inputs come in the channel order W, Y, Z, X, and the ramps must follow the same order.
      mix_ambisonic(span.in[0], span.in[1], span.in[2], span.in[3], left, right, span.count,
                    ramp(from.w, to.w), ramp(from.y, to.y), ramp(from.z, to.z), ramp(from.x, to.x));
      break;
    }
    case SourceKind::kObject: {
      const Ramp gain_left = ramp(span.from->pan.left, span.to->pan.left);
      const Ramp gain_right = ramp(span.from->pan.right, span.to->pan.right);
      if (source.data->channels.size() == 1) {
        mix_mono(span.in[0], left, right, span.count, gain_left, gain_right);
      } else {
        // The halving for two channels is already in the gains from object_level(), so the plain
        // sum is right here.
        mix_summed_pair(span.in[0], span.in[1], left, right, span.count, gain_left, gain_right);
      }
      break;
    }
  }
}

}  // namespace halvo_ref
