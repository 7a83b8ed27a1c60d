/*
 * Stores each object's signal in a ring, reads delayed copies of it as reflections, and feeds the
 * same history to one shared late reverb. In a block, begin_block() comes first, then open() and
 * feed() for the objects, then render() for each, and finish_block() last. Only finish_block()
 * advances base_, so all objects write and read at the same ring position during a block. render()
 * reuses images_ as scratch, so objects must be rendered one at a time. configure() changes
 * generation_, which makes each object recompute its taps at its next render.
 */
#include "room/room_renderer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "binaural/ambisonics.h"
#include "render/pan_law.h"
#include "room/first_order_correction.h"

namespace halvo_ref {
namespace {

// A room's reflected energy above this (+20 dB on the direct sound at 1 m) is taken as this:
// a room of vanishing volume would otherwise overflow.
constexpr double kMaxLateGain = 10.0;

// The distance to pair with rolloff_gain() when recovering source power. With limits 1 and 50, a
// source at 0.2 m counts as 1 m and one at 80 m as 50 m. std::clamp requires min_distance to be no
// greater than max_distance.
double reference_distance(const Rolloff& rolloff, double distance) {
  if (rolloff.model == HALVO_REF_ROLLOFF_LOGARITHMIC) {
    return std::clamp(distance, double{rolloff.min_distance}, double{rolloff.max_distance});
  }
  return std::max(distance, 1.0);
}

bool same(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool same(const Quat& a, const Quat& b) {
  return a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z;
}

// Calls write(ring_position, block_offset, count) for the ring's runs of block samples
// [offset, offset + count) of a block that starts at ring position `base`.
template <typename Write>
void on_ring(int ring, int base, int offset, int count, Write&& write) {
  // The mask replaces a modulo because ring is a power of two. With ring 16384, base 16000 and
  // count 1024, the runs are 384 samples at 16000 and 640 at 0. A count of zero or less writes
  // nothing.
  const int at = (base + offset) & (ring - 1);
  const int first = std::min(count, ring - at);
  if (first > 0) write(at, offset, first);
  if (first < count) write(0, offset + first, count - first);
}

}  // namespace

RoomRenderer::RoomRenderer(int block, const DecoderFilters* decoder, SimdMode simd)
    : block_(block),
      ring_(history_ring(block)),
      binaural_(decoder != nullptr),
      early_(block, binaural_, simd),
      late_(decoder, simd),
      scale_(scale_kernel(simd)) {
  if (decoder != nullptr) {
    constexpr int kEncoded = (kFirstImageOrder + 1) * (kFirstImageOrder + 1);
    correction_db_ = first_order_correction_db(*decoder, kEncoded);
    omni_correction_db_ = first_order_correction_db(*decoder, 1);
  }
  image_sources(model_, Vec3{}, Vec3{}, images_);  // the classes, the same for every object
  // The default settings give a usable room before the caller's first configure().
  configure(RoomSettings{});
}

bool RoomRenderer::configure(const RoomSettings& settings) {
  RoomModel model;
  if (!room_model(settings, &model)) return false;
  model_ = model;
  early_.configure(model_, correction_db_, omni_correction_db_);
  late_.configure(model_);
  ++generation_;
  return true;
}

void RoomRenderer::clear() {
  early_.clear();
  late_.clear();
}

// Setting quiet_samples to the ring length makes ringing() false, and dropping has_taps makes the
// next render start at its new taps instead of ramping from the old ones.
void RoomRenderer::forget(RoomSend& send) const {
  std::fill(send.history.begin(), send.history.end(), 0.0f);
  send.has_taps = false;
  send.quiet_samples = ring_;
}

void RoomRenderer::begin_block() { early_.begin_block(block_); }

void RoomRenderer::open(RoomSend& send) {
  send.fed = false;
  send.written = 0;
}

void RoomRenderer::feed(RoomSend& send, const float* in, int offset, int span, float start,
                        float step) const {
  send.fed = true;
  float* history = send.history.data();
  // Samples the feed has not written yet this block (a gap is silence) are set, the others
  // added to.
  const int end = offset + span;
  if (offset > send.written) {
    on_ring(ring_, base_, send.written, offset - send.written,
            [&](int at, int, int n) { std::fill(history + at, history + at + n, 0.0f); });
  }
  // The span splits where earlier writes end: with 300 samples written, a span of 200 at offset
  // 200 adds its first 100 and sets the other 100. Setting matters because the ring still holds
  // old samples there.
  const int added = std::max(0, std::min(end, send.written) - offset);
  // The gain is worked out from the position within the span, so the ramp continues unbroken over
  // the ring's wrap and from the added part to the set part.
  on_ring(ring_, base_, offset, added, [&](int at, int from, int n) {
    scale_(in + (from - offset), start + step * static_cast<float>(from - offset), step, n, true,
           history + at);
  });
  on_ring(ring_, base_, offset + added, span - added, [&](int at, int from, int n) {
    scale_(in + (from - offset), start + step * static_cast<float>(from - offset), step, n, false,
           history + at);
  });
  send.written = std::max(send.written, end);
}

void RoomRenderer::close(RoomSend& send) const {
  float* history = send.history.data();
  on_ring(ring_, base_, send.written, block_ - send.written,
          [&](int at, int, int n) { std::fill(history + at, history + at + n, 0.0f); });
  send.written = block_;
  // The ring's first samples again after its end, wherever this block wrote them.
  const int mirrored = static_cast<int>(send.history.size()) - ring_;
  // Only the part of a run below `mirrored` has a copy. With blocks of 1024 the copy spans 1104
  // samples, so a block written at 1024 refreshes just its first 80 there.
  on_ring(ring_, base_, 0, block_, [&](int at, int, int n) {
    if (at < mirrored) {
      std::copy(history + at, history + std::min(at + n, mirrored), history + ring_ + at);
    }
  });
}

void RoomRenderer::render(RoomSend& send, bool fed, const Vec3& position, const Rolloff& rolloff,
                          const Vec3& listener, const Quat& head_rotation) {
  // The history must be completed before any tap reads it, or an unfed block would replay old
  // samples.
  close(send);
  // Once a full ring of silent blocks has been written, nothing is left for a tap to read, so the
  // count stops there and ringing() turns false.
  send.quiet_samples = fed ? 0 : std::min(send.quiet_samples + block_, ring_);
  const double dx = double(position.x) - listener.x, dy = double(position.y) - listener.y,
               dz = double(position.z) - listener.z;
  const double direct = std::sqrt(dx * dx + dy * dy + dz * dz);
  // The head matters only in stereo, where it is part of the pan gains; the binaural bus is
  // rotated later.
  const bool still = send.has_taps && send.room_generation == generation_ &&
                     same(send.position, position) && same(send.listener, listener) &&
                     (binaural_ || same(send.head, head_rotation));
  const float* history = send.history.data();
  if (still) {
    // The same taps serve as start and end, so nothing ramps. images_ may hold another object's
    // images here; only their classes, which are the same for all objects, still apply.
    early_.add_taps(history, base_, send.taps, send.taps, images_);
  } else {
    image_sources(model_, position, listener, images_);
    ReflectionTap taps[kImageCount];
    for (int t = 0; t < kImageCount; ++t) {
      const ImageSource& image = images_[t];
      // Delays count from the direct sound: a 10 m path against 3 m direct gives 7 / 343 * 48000 =
      // 979.6, rounded below to 980 samples.
      const double delay = (image.path - direct) / kSpeedOfSound * HALVO_REF_SAMPLE_RATE;
      ReflectionTap& tap = taps[t];
      // An image beyond the history (or not a number away) is left to the late reverb.
      if (!(delay < kMaxTapDelaySamples)) {
        // The gains keep their initial zeros, so a tap that was audible in the last block fades
        // out.
        tap.delay = static_cast<float>(kMaxTapDelaySamples);
        continue;
      }
      // To the nearest sample: a still tap then reads its history without interpolation
      // (which would dull it), and the timing is within 10 microseconds.
      tap.delay = static_cast<float>(std::round(std::max(delay, 0.0)));
      // The path is capped in double first, since converting a value beyond float's range is
      // undefined.
      const float gain = rolloff_gain(rolloff, static_cast<float>(std::min(image.path, 1e30)));
      if (binaural_) {
        tap.gain[0] = gain;
        if (image.reflection < kWallWall) {  // a plane wave from its wall (early_reflections.h)
          const Vec3 d = engine_to_ambisonic(image.direction);
          tap.gain[1] = gain * d.y;  // first order in SN3D: Y Z X
          tap.gain[2] = gain * d.z;
          tap.gain[3] = gain * d.x;
          // At kFirstImageOrder 1 there are no such channels and this is skipped; order 2 would
          // give 9 - 4 = 5.
          if (kHigherOrderChannels > 0) {
            double sh[kAmbisonicChannels];
            spherical_harmonics(d.x, d.y, d.z, sh);
            const float higher = gain * early_.higher_order_gain(image.reflection);
            for (int c = 4; c < kTapGains; ++c) tap.gain[c] = higher * static_cast<float>(sh[c]);
          }
        }
      } else {
        // The inverse head rotation brings the world direction into the head's frame, as panning
        // needs.
        const PanGains pan =
            constant_power_pan(rotate(conjugate(head_rotation), image.direction), gain);
        tap.gain[0] = pan.left;
        tap.gain[1] = pan.right;
      }
    }
    // A first render has no earlier taps, so it starts at its targets instead of sweeping up from
    // zero delay and gain.
    if (!send.has_taps) {
      std::copy(taps, taps + kImageCount, send.taps);
    }
    early_.add_taps(history, base_, send.taps, taps, images_);
    std::copy(taps, taps + kImageCount, send.taps);
    send.position = position;
    send.listener = listener;
    send.head = head_rotation;
  }

  // The late reverb's feed (see the header).
  double late_gain = 0;
  if (!late_.silent() && std::isfinite(direct)) {
    const double g = rolloff_gain(rolloff, static_cast<float>(std::min(direct, 1e30)));
    const double reference = reference_distance(rolloff, direct);
    const double mid = std::max(model_.mid_decay_seconds, 1e-30);
    // For g = 0.5 at 2 m, a mid decay of 0.5 s and 60 m^3, this is 1 * 2.60 * 0.851 = 2.21 times
    // the direct energy at 1 m.
    const double reflected = g * g * reference * reference * 312.2 * mid / model_.volume *
                             std::exp(-13.82 * direct / (kSpeedOfSound * mid));
    const double late = ((model_.late_share.v[2] + model_.late_share.v[3]) / 2) * reflected;
    // Dividing by the reverb's output per feed makes its output carry this energy; the root turns
    // energy into an amplitude gain.
    late_gain = std::sqrt(late / late_.output_per_feed());
    // This must precede the cap: an infinite gain, as from zero volume, becomes silence rather
    // than kMaxLateGain.
    if (!std::isfinite(late_gain)) late_gain = 0;
    late_gain = std::min(late_gain, kMaxLateGain);
  }
  const float to = static_cast<float>(late_gain);
  // Read before has_taps is set below, so a first render holds its gain steady while later ones
  // ramp from the last block's.
  const float from = send.has_taps ? send.late_gain : to;
  if (from != 0 || to != 0) early_.add_late(history, base_, from, to);
  send.late_gain = to;
  send.has_taps = true;
  send.room_generation = generation_;
}

void RoomRenderer::finish_block(const RoomOutput& output) {
  early_.finish_block(model_.gain, output);
  // The late reverb's input is complete only now, after every object's add_late().
  if (!late_.silent()) {
    late_.process(early_.late_input(), block_, model_.gain, output);
  }
  // Advancing any earlier would shift the ring position under objects still to be rendered.
  base_ = (base_ + block_) & (ring_ - 1);
}

}  // namespace halvo_ref
