/*
 * Turns sources into gains on the ambisonic bus and adds their samples to it span by span. A block
 * runs from begin_block(), which stores the head and the outputs, through render_span() to
 * finish_block(), which decodes the bus. Object signals wait in a queue of jobs that share one
 * offset and length, soundfields are encoded at once, and channels skip the bus and go straight to
 * the outputs.
 */
#include "ambisonic_encoder.h"

#include <utility>

#include "channel_mix.h"
#include "gain_ramp.h"

namespace halvo_ref {

SphericalHarmonicGains plane_wave_gains(const SourceGeometry& geometry, float gain) {
  SphericalHarmonicGains gains;
  // Tested before the direction is used, because a source at distance zero has none.
  if (geometry.distance < 1e-6) {  // at the head: no direction, only the omnidirectional part
    gains.g[0] = gain;
    return gains;
  }
  const Vec3 d = engine_to_ambisonic(geometry.world_direction);
  double sh[kAmbisonicChannels];
  spherical_harmonics(d.x, d.y, d.z, sh);
  for (int c = 0; c < kAmbisonicChannels; ++c) gains.g[c] = gain * static_cast<float>(sh[c]);
  return gains;
}

FirstOrderRotation first_order_rotation(const Quat& rotation, float gain) {
  double m[3][3];
  ambisonic_rotation_matrix(rotation, m);
  constexpr int kAxisOf[4] = {-1, 1, 2, 0};  // ACN 1, 2, 3 are the y, z, x components
  FirstOrderRotation out;
  out.m[0] = gain;
  for (int r = 1; r < 4; ++r) {
    for (int c = 1; c < 4; ++c) {
      // Row r is the bus channel and column c the field's channel: r = 1, c = 3 puts gain *
      // m[1][0] in out.m[7], the share of X that goes into Y.
      out.m[4 * r + c] = gain * static_cast<float>(m[kAxisOf[r]][kAxisOf[c]]);
    }
  }
  return out;
}

AmbisonicEncoder::AmbisonicEncoder(SharedDecoder decoder, int block, SimdMode simd)
    : decoder_(std::move(decoder), block, simd), encode_kernel_(encode_kernel(simd)) {}

void AmbisonicEncoder::begin_block(const HeadPose& head, float* left, float* right) {
  head_ = head;
  left_ = left;
  right_ = right;
  decoder_.begin_block();
}

// Fills only the member that render_span() reads for the same kind. The head plays no part, since
// the bus stays on world axes until it is decoded.
SourceGains AmbisonicEncoder::gains(const Source& source, const SourceGeometry& geometry) const {
  SourceGains gains;
  switch (source.kind) {
    case SourceKind::kObject:
      gains.harmonics = plane_wave_gains(geometry, object_level(source, geometry));
      break;
    case SourceKind::kSoundfield:
      gains.rotation = first_order_rotation(source.rotation, source.volume);
      break;
    case SourceKind::kChannel:
      gains.pan = channel_gains(source);
      break;
  }
  return gains;
}

void AmbisonicEncoder::render_span(const SourceSpan& span) {
  const Source& source = *span.source;
  switch (source.kind) {
    case SourceKind::kChannel:
      mix_channel(span, left_, right_);
      break;
    case SourceKind::kSoundfield: {
      const FirstOrderRotation& from = span.from->rotation;
      const FirstOrderRotation& to = span.to->rotation;
      float start[FirstOrderRotation::kTerms], step[FirstOrderRotation::kTerms];
      for (int i = 0; i < FirstOrderRotation::kTerms; ++i) {
        const Ramp ramp = ramp_over_span(from.m[i], to.m[i], span.ramp, span.offset);
        start[i] = ramp.start;
        step[i] = ramp.step;
      }
      encode_first_order(span.in, decoder_.bus() + span.offset, decoder_.stride(), span.count,
                         start, step);
      break;
    }
    case SourceKind::kObject:
      // A stereo file queues two jobs with the same gains; object_level() has already halved them,
      // so the bus receives the mean of the two channels.
      for (size_t c = 0; c < source.data->channels.size(); ++c) encode(span.in[c], span);
      break;
  }
}

void AmbisonicEncoder::encode(const float* in, const SourceSpan& span) {
  // The kernel takes one offset and one length for the whole batch. After a job at offset 0 with
  // 64 samples, one at offset 64 with 192 must first send the queue out.
  if (pending_count_ > 0 && (span.offset != pending_offset_ || span.count != pending_length_)) {
    flush_encodes();
  }
  EncodeJob& job = pending_[pending_count_++];
  job.in = in;
  for (int c = 0; c < kAmbisonicChannels; ++c) {
    const Ramp ramp =
        ramp_over_span(span.from->harmonics.g[c], span.to->harmonics.g[c], span.ramp, span.offset);
    job.start[c] = ramp.start;
    job.step[c] = ramp.step;
  }
  pending_offset_ = span.offset;
  pending_length_ = span.count;
  // Flushing a full queue here keeps the next write to pending_ within the array.
  if (pending_count_ == kEncodeBatch) flush_encodes();
}

void AmbisonicEncoder::flush_encodes() {
  if (pending_count_ == 0) return;
  encode_kernel_(pending_, pending_count_, pending_length_, decoder_.bus() + pending_offset_,
                 decoder_.stride());
  pending_count_ = 0;
}

void AmbisonicEncoder::finish_block() {
  // The last batch is often partly filled and must reach the bus before it is decoded.
  flush_encodes();
  decoder_.finish_block(head_.rotation, left_, right_);
}

void AmbisonicEncoder::clear() {
  // Queued jobs are dropped, not encoded: their input pointers hold only for their own block.
  pending_count_ = 0;
  decoder_.clear();
}

}  // namespace halvo_ref
