#include "room/room_renderer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "binaural/ambisonics.h"
#include "render/stereo_panner.h"
#include "room/first_order_correction.h"

namespace halvo_ref {
namespace {

// A room's reflected energy above this (+20 dB on the direct sound at 1 m) is taken as this:
// a room of vanishing volume would otherwise overflow.
constexpr double kMaxLateGain = 10.0;
constexpr double kMaxTapDelay = kHistorySamples - 4096;

double reference_distance(const Rolloff& rolloff, double distance) {
  if (rolloff.model == HALVO_REF_ROLLOFF_LOGARITHMIC) {
    return std::clamp(distance, double{rolloff.min_distance}, double{rolloff.max_distance});
  }
  return std::max(distance, 1.0);
}

}  // namespace

RoomRenderer::RoomRenderer(int block, const DecoderFilters* decoder, SimdMode simd)
    : block_(block),
      binaural_(decoder != nullptr),
      early_(block, binaural_),
      late_(decoder, simd),
      late_input_(static_cast<size_t>(block), 0.0f) {
  if (decoder != nullptr) {
    correction_db_ = first_order_correction_db(*decoder);
    omni_correction_db_ = first_order_correction_db(*decoder, 1);
  }
  configure(RoomSettings{});
}

bool RoomRenderer::configure(const RoomSettings& settings) {
  RoomModel model;
  if (!room_model(settings, &model)) return false;
  model_ = model;
  early_.configure(model_, correction_db_, omni_correction_db_);
  late_.configure(model_);
  return true;
}

void RoomRenderer::clear() {
  early_.clear();
  late_.clear();
}

void RoomRenderer::forget(RoomSend& send) {
  std::fill(send.history.begin(), send.history.end(), 0.0f);
  send.has_taps = false;
  send.quiet_samples = kHistorySamples;
}

void RoomRenderer::begin_block() {
  early_.begin_block(block_);
  std::fill(late_input_.begin(), late_input_.end(), 0.0f);
}

void RoomRenderer::open(RoomSend& send) const {
  // The block's stretch of the ring never wraps: the ring holds a whole number of blocks
  // only if the block divides it, so it is cleared in up to two runs.
  float* history = send.history.data();
  const int first = std::min(block_, kHistorySamples - base_);
  std::fill(history + base_, history + base_ + first, 0.0f);
  std::fill(history, history + (block_ - first), 0.0f);
  send.fed = false;
}

void RoomRenderer::feed(RoomSend& send, const float* in, int offset, int span, float start,
                        float step) const {
  send.fed = true;
  float* __restrict history = send.history.data();
  const int at = (base_ + offset) & (kHistorySamples - 1);
  const int first = std::min(span, kHistorySamples - at);
  for (int k = 0; k < first; ++k) history[at + k] += (start + step * static_cast<float>(k)) * in[k];
  for (int k = first; k < span; ++k) {
    history[k - first] += (start + step * static_cast<float>(k)) * in[k];
  }
}

void RoomRenderer::render(RoomSend& send, bool fed, const Vec3& position, const Rolloff& rolloff,
                          const Vec3& listener, const Quat& head_rotation) {
  send.quiet_samples = fed ? 0 : std::min(send.quiet_samples + block_, kHistorySamples);
  const double dx = double(position.x) - listener.x, dy = double(position.y) - listener.y,
               dz = double(position.z) - listener.z;
  const double direct = std::sqrt(dx * dx + dy * dy + dz * dz);
  image_sources(model_, position, listener, images_);
  ReflectionTap taps[kImageCount];
  for (int t = 0; t < kImageCount; ++t) {
    const ImageSource& image = images_[t];
    const double delay = (image.path - direct) / kSpeedOfSound * HALVO_REF_SAMPLE_RATE;
    ReflectionTap& tap = taps[t];
    // An image beyond the history (or not a number away) is left to the late reverb.
    if (!(delay < kMaxTapDelay)) {
      tap.delay = static_cast<float>(kMaxTapDelay);
      continue;
    }
    // To the nearest sample: a still tap then reads its history without interpolation (which
    // would dull it), and the timing is within 10 microseconds.
    tap.delay = static_cast<float>(std::round(std::max(delay, 0.0)));
    const float gain = rolloff_gain(rolloff, static_cast<float>(std::min(image.path, 1e30)));
    if (binaural_) {
      const Vec3 d = engine_to_ambisonic(image.direction);
      // The second-order images are encoded in W alone (early_reflections.h).
      const float directional = image.reflection < kWallWall ? gain : 0.0f;
      tap.gain[0] = gain;
      tap.gain[1] = directional * d.y;
      tap.gain[2] = directional * d.z;
      tap.gain[3] = directional * d.x;
    } else {
      const PanGains pan =
          constant_power_pan(rotate(conjugate(head_rotation), image.direction), gain);
      tap.gain[0] = pan.left;
      tap.gain[1] = pan.right;
    }
  }
  if (!send.has_taps) {
    std::copy(taps, taps + kImageCount, send.taps);
  }
  const int base = base_;
  early_.add_taps(send.history.data(), base, send.taps, taps, images_, block_, block_);
  std::copy(taps, taps + kImageCount, send.taps);

  // The late reverb's feed (see the header).
  double late_gain = 0;
  if (!late_.silent() && std::isfinite(direct)) {
    const double g = rolloff_gain(rolloff, static_cast<float>(std::min(direct, 1e30)));
    const double reference = reference_distance(rolloff, direct);
    const double mid = std::max(model_.mid_decay_seconds, 1e-30);
    const double reflected = g * g * reference * reference * 312.2 * mid / model_.volume *
                             std::exp(-13.82 * direct / (kSpeedOfSound * mid));
    const double late = ((model_.late_share.v[2] + model_.late_share.v[3]) / 2) * reflected;
    late_gain = std::sqrt(late / late_.output_per_feed());
    if (!std::isfinite(late_gain)) late_gain = 0;
    late_gain = std::min(late_gain, kMaxLateGain);
  }
  const float to = static_cast<float>(late_gain);
  const float from = send.has_taps ? send.late_gain : to;
  const float step = (to - from) / static_cast<float>(block_);
  const float* __restrict history = send.history.data();
  float* __restrict late = late_input_.data();
  const int first = std::min(block_, kHistorySamples - base);
  for (int k = 0; k < first; ++k)
    late[k] += (from + step * static_cast<float>(k + 1)) * history[base + k];
  for (int k = first; k < block_; ++k) {
    late[k] += (from + step * static_cast<float>(k + 1)) * history[k - first];
  }
  send.late_gain = to;
  send.has_taps = true;
}

void RoomRenderer::finish_block(float* bus, int stride, float* left, float* right) {
  early_.finish_block(model_.gain, bus, stride, left, right);
  if (!late_.silent()) {
    late_.process(late_input_.data(), block_, model_.gain, bus, stride, left, right);
  }
  base_ = (base_ + block_) & (kHistorySamples - 1);
}

}  // namespace halvo_ref
