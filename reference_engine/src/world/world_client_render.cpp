// One update of a world client: every playing source is mixed into the block with gains
// computed once per source and ramped from the previous update's (or faded, on transport
// changes), then the room reverb, then the output. Stereo mode pans here; binaural mode
// encodes objects and soundfields into the ambisonic bus instead (world_client_binaural.cpp)
// and decodes it before the reverb. Nothing here allocates.
#include <algorithm>
#include <cmath>

#include "finite_guard.h"
#include "reference_world_client.h"
#include "render/mix_kernels.h"
#include "render/source_spans.h"
#include "scene/transport_fade.h"

namespace halvo_ref {

SourceGains ReferenceWorldClient::target_gains(const Source& source) const {
  if (binaural_ && source.kind != SourceKind::kChannel) return binaural_target_gains(source);
  SourceGains gains;
  switch (source.kind) {
    case SourceKind::kObject: {
      const HeadFrameView view = head_frame_view(source.position, head_position_, head_rotation_);
      // A stereo file is played as the sum of its channels, so each counts half.
      const float channel_share = source.data->channels.size() == 2 ? 0.5f : 1.0f;
      const StereoGains pan =
          constant_power_pan(view.direction, source.volume * channel_share *
                                                 rolloff_gain(source.rolloff, view.distance));
      gains.g[0] = pan.left;
      gains.g[1] = pan.right;
      break;
    }
    case SourceKind::kChannel:
      gains.g[0] = gains.g[1] = source.volume;
      break;
    case SourceKind::kSoundfield: {
      const AmbisonicDecode decode = ambisonic_stereo_decode(
          multiply(conjugate(head_rotation_), source.rotation), source.volume);
      gains.g[0] = decode.w;
      gains.g[1] = decode.y;
      gains.g[2] = decode.z;
      gains.g[3] = decode.x;
      break;
    }
  }
  return gains;
}

void ReferenceWorldClient::mix_span(const Source& source, size_t* cursor, bool* ended,
                                    const SourceGains& from, const SourceGains& to, int ramp,
                                    int count) {
  if (binaural_ && source.kind != SourceKind::kChannel) {
    binaural_mix_span(source, cursor, ended, from, to, ramp, count);
    return;
  }
  float step[4];
  for (int c = 0; c < 4; ++c) step[c] = (to.g[c] - from.g[c]) / static_cast<float>(ramp);

  const SoundData& data = *source.data;
  for_each_span(data, source.looping, cursor, ended, ramp, count, [&](int offset, int span) {
    // Gain at sample i is from + step * (i + 1) up to the ramp's end, which lands exactly on
    // `to`, and `to` after it.
    Ramp gain[4];
    for (int c = 0; c < 4; ++c) {
      gain[c] = offset < ramp ? Ramp{from.g[c] + step[c] * static_cast<float>(offset + 1), step[c]}
                              : Ramp{to.g[c], 0.0f};
    }
    const float* in[4] = {};
    for (size_t c = 0; c < data.channels.size(); ++c) in[c] = data.channels[c].data() + *cursor;
    float* left = mix_left_.data() + offset;
    float* right = mix_right_.data() + offset;
    if (source.kind == SourceKind::kSoundfield) {
      mix_ambisonic(in[0], in[1], in[2], in[3], left, right, span, gain[0], gain[1], gain[2],
                    gain[3]);
    } else if (data.channels.size() == 1) {
      mix_mono(in[0], left, right, span, gain[0], gain[1]);
    } else if (source.kind == SourceKind::kChannel) {
      mix_stereo(in[0], in[1], left, right, span, gain[0], gain[1]);
    } else {
      mix_summed_pair(in[0], in[1], left, right, span, gain[0], gain[1]);
    }
  });
}

void ReferenceWorldClient::render_source(Source& source, int count, bool advance) {
  const SourceGains target = target_gains(source);
  if (!source.has_last_gains) source.last_gains = target;
  SourceGains from = source.last_gains;
  int ramp = config_.frames_per_update;
  if (source.fade_in) {
    from = SourceGains{};
    ramp = fade_length(ramp);
    source.fade_in = false;
  }
  size_t cursor = source.cursor;
  bool ended = false;
  mix_span(source, &cursor, &ended, from, target, ramp, count);
  if (advance) {
    source.cursor = cursor;
    if (ended) source.state = PlayState::kStopped;
  }
  source.last_gains = target;
  source.has_last_gains = true;
}

void ReferenceWorldClient::render_release(Source& source) {
  const int length = fade_length(config_.frames_per_update);
  size_t cursor = source.release_cursor;
  bool ended = false;
  mix_span(source, &cursor, &ended, source.last_gains, SourceGains{}, length, length);
  source.releasing = false;
  source.has_last_gains = false;
}

void ReferenceWorldClient::render_block() {
  const int block = config_.frames_per_update;
  std::fill(mix_left_.begin(), mix_left_.end(), 0.0f);
  std::fill(mix_right_.begin(), mix_right_.end(), 0.0f);
  // A paused engine still renders the update that fades it out, from where the sources are,
  // without moving them.
  const bool fading_out = paused_ && engine_fade_ == EngineFade::kOut;
  if (!paused_ || fading_out) {
    const int count = paused_ ? fade_length(block) : block;
    if (binaural_) binaural_->begin_block();
    for (Source& source : sources_) {
      if (source.releasing) render_release(source);
      if (source.state == PlayState::kPlaying) render_source(source, count, !paused_);
    }
    if (binaural_) binaural_->finish_block(head_rotation_, mix_left_.data(), mix_right_.data());
    if (room_enabled_) reverb_->process(mix_left_.data(), mix_right_.data(), block);
    apply_fade(mix_left_.data(), mix_right_.data(), block, fade_length(block), engine_fade_);
    engine_fade_ = EngineFade::kNone;
  } else {
    for (Source& source : sources_) source.releasing = false;  // nothing is heard to fade out
    if (binaural_) binaural_->clear();                         // nor does the decoder ring on
  }
  if (!block_is_finite(mix_left_.data(), mix_right_.data(), block)) reset_non_finite_state();
  if (!output_.write(mix_left_.data(), mix_right_.data(), block)) output_failed_ = true;
  if (live_output_) live_output_->write(mix_left_.data(), mix_right_.data(), block);
}

}  // namespace halvo_ref
