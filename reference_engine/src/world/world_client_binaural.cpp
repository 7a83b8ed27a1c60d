// Binaural rendering of a world client's sound objects and soundfields: each one is encoded
// into the ambisonic bus on world axes with gains computed once per update and ramped from
// the last update's; BinauralDecoder turns the bus with the head and decodes it. Sound
// channels stay head-locked stereo (world_client_render.cpp).
#include <algorithm>
#include <cmath>
#include <exception>

#include "binaural/decoder_cache.h"
#include "binaural/encode_kernels.h"
#include "logging/engine_log.h"
#include "reference_world_client.h"
#include "render/source_spans.h"

namespace halvo_ref {

bool ReferenceWorldClient::start_binaural() {
  std::string error;
  std::shared_ptr<const DecoderFilters> filters = decoder_filters_for(config_.hrtf_path, &error);
  if (!filters) {
    log_error("init: HRTF file %s: %s", config_.hrtf_path.c_str(), error.c_str());
    return false;
  }
  try {
    binaural_ = std::make_unique<BinauralDecoder>(std::move(filters), config_.frames_per_update);
  } catch (const std::exception& e) {
    log_error("init: binaural renderer for %s: %s", config_.hrtf_path.c_str(), e.what());
    return false;
  }
  return true;
}

SourceGains ReferenceWorldClient::binaural_target_gains(const Source& source) const {
  SourceGains gains;
  if (source.kind == SourceKind::kObject) {
    // In double: the difference of two finite floats may not be a finite float.
    const double dx = double(source.position.x) - head_position_.x;
    const double dy = double(source.position.y) - head_position_.y;
    const double dz = double(source.position.z) - head_position_.z;
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A stereo file is played as the sum of its channels, so each counts half.
    const float channel_share = source.data->channels.size() == 2 ? 0.5f : 1.0f;
    const float gain =
        source.volume * channel_share * rolloff_gain(source.rolloff, static_cast<float>(distance));
    if (distance < 1e-6) {  // at the head: no direction, only the omnidirectional part
      gains.g[0] = gain;
      return gains;
    }
    const Vec3 d = engine_to_ambisonic(Vec3{static_cast<float>(dx / distance),
                                            static_cast<float>(dy / distance),
                                            static_cast<float>(dz / distance)});
    double sh[kAmbisonicChannels];
    spherical_harmonics(d.x, d.y, d.z, sh);
    for (int c = 0; c < kAmbisonicChannels; ++c) gains.g[c] = gain * static_cast<float>(sh[c]);
    return gains;
  }
  // Soundfield: W as it is; (Y, Z, X) turned by the field's rotation into world axes.
  double m[3][3];
  ambisonic_rotation_matrix(source.rotation, m);
  constexpr int kAxisOf[4] = {-1, 1, 2, 0};  // ACN 1, 2, 3 are the y, z, x components
  gains.g[0] = source.volume;
  for (int r = 1; r < 4; ++r) {
    for (int c = 1; c < 4; ++c) {
      gains.g[4 * r + c] = source.volume * static_cast<float>(m[kAxisOf[r]][kAxisOf[c]]);
    }
  }
  return gains;
}

void ReferenceWorldClient::binaural_mix_span(const Source& source, size_t* cursor, bool* ended,
                                             const SourceGains& from, const SourceGains& to,
                                             int ramp, int count) {
  float step[kAmbisonicChannels];
  for (int c = 0; c < kAmbisonicChannels; ++c) {
    step[c] = (to.g[c] - from.g[c]) / static_cast<float>(ramp);
  }
  static constexpr float kHold[kAmbisonicChannels] = {};
  const SoundData& data = *source.data;
  for_each_span(data, source.looping, cursor, ended, ramp, count, [&](int offset, int span) {
    // Gain at sample i is from + step * (i + 1) up to the ramp's end, which lands exactly on
    // `to`, and `to` after it.
    float start[kAmbisonicChannels];
    for (int c = 0; c < kAmbisonicChannels; ++c) {
      start[c] = offset < ramp ? from.g[c] + step[c] * static_cast<float>(offset + 1) : to.g[c];
    }
    const float* slope = offset < ramp ? step : kHold;
    const float* in[4] = {};
    for (size_t c = 0; c < data.channels.size(); ++c) in[c] = data.channels[c].data() + *cursor;
    if (source.kind == SourceKind::kSoundfield) {
      encode_first_order(in, binaural_->bus() + offset, binaural_->stride(), span, start, slope);
    } else {
      for (size_t c = 0; c < data.channels.size(); ++c) {
        binaural_->encode(in[c], offset, span, start, slope);
      }
    }
  });
}

}  // namespace halvo_ref
