// One update of a world client: every playing source is mixed into the block with gains
// computed once per source and ramped from the previous update's, then the room reverb, then
// the output. Nothing here allocates.
#include <algorithm>
#include <cmath>

#include "mix_kernels.h"
#include "reference_world_client.h"

namespace halvo_ref {

// What g holds depends on the kind: left and right for objects and channels, the weights of W, Y,
// Z and X for a soundfield. render_source() hands them to its kernels in this order.
SourceGains ReferenceWorldClient::target_gains(const Source& source) const {
  SourceGains gains;
  switch (source.kind) {
    case SourceKind::kObject: {
      const Vec3 offset{source.position.x - head_position_.x, source.position.y - head_position_.y,
                        source.position.z - head_position_.z};
      // The conjugate of a unit quaternion is its inverse, so this turns the offset into the
      // head's own axes. Rotation keeps length, so the distance can be taken from the result.
      const Vec3 local = rotate(conjugate(head_rotation_), offset);
      const float distance = std::sqrt(local.x * local.x + local.y * local.y + local.z * local.z);
      // A stereo file is played as the sum of its channels, so each counts half.
      const float channel_share = source.data->channels.size() == 2 ? 0.5f : 1.0f;
      // A stereo file at volume 0.8 with a rolloff gain of 0.5 is panned at 0.8 * 0.5 * 0.5 = 0.2.
      const StereoGains pan = constant_power_pan(
          local, source.volume * channel_share * rolloff_gain(source.rolloff, distance));
      gains.g[0] = pan.left;
      gains.g[1] = pan.right;
      break;
    }
    // Neither position nor head pose enters, so a channel stays fixed to the listener's ears.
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

void ReferenceWorldClient::render_source(Source& source) {
  const SourceGains target = target_gains(source);
  // A first render has no earlier gains to ramp from; starting at the target makes each step zero.
  if (!source.has_last_gains) source.last_gains = target;
  const int block = config_.frames_per_update;
  float step[4];
  for (int c = 0; c < 4; ++c)
    step[c] = (target.g[c] - source.last_gains.g[c]) / static_cast<float>(block);

  const SoundData& data = *source.data;
  int offset = 0;
  // Each pass mixes the longest run that crosses neither the block's end nor the file's. With a
  // block of 256 and 100 frames left of a looping 1000-frame file, the runs are 100 and 156,
  // leaving the cursor at 156.
  while (offset < block) {
    const int count = static_cast<int>(
        std::min<size_t>(static_cast<size_t>(block - offset), data.frames - source.cursor));
    // Gain at block sample i is last + step * (i + 1), so the block ends exactly on the target.
    Ramp ramp[4];
    for (int c = 0; c < 4; ++c) {
      ramp[c] = Ramp{source.last_gains.g[c] + step[c] * static_cast<float>(offset + 1), step[c]};
    }
    const float* in[4] = {};
    for (size_t c = 0; c < data.channels.size(); ++c)
      in[c] = data.channels[c].data() + source.cursor;
    float* left = mix_left_.data() + offset;
    float* right = mix_right_.data() + offset;
    if (source.kind == SourceKind::kSoundfield) {
      mix_ambisonic(in[0], in[1], in[2], in[3], left, right, count, ramp[0], ramp[1], ramp[2],
                    ramp[3]);
    } else if (data.channels.size() == 1) {
      mix_mono(in[0], left, right, count, ramp[0], ramp[1]);
    } else if (source.kind == SourceKind::kChannel) {
      mix_stereo(in[0], in[1], left, right, count, ramp[0], ramp[1]);
    } else {
      mix_summed_pair(in[0], in[1], left, right, count, ramp[0], ramp[1]);
    }
    source.cursor += static_cast<size_t>(count);
    offset += count;
    // The cursor is rewound in both cases, so a one-shot that ends is left at its first frame and
    // adds nothing to the rest of the block.
    if (source.cursor == data.frames) {
      source.cursor = 0;
      if (!source.looping) {
        source.state = PlayState::kStopped;
        break;
      }
    }
  }
  // Storing the target itself keeps rounding in the steps from building up over updates.
  source.last_gains = target;
  source.has_last_gains = true;
}

void ReferenceWorldClient::render_block() {
  const int block = config_.frames_per_update;
  // Without clearing, a paused block would repeat the previous block's samples.
  std::fill(mix_left_.begin(), mix_left_.end(), 0.0f);
  std::fill(mix_right_.begin(), mix_right_.end(), 0.0f);
  if (!paused_) {
    for (Source& source : sources_) {
      if (source.state == PlayState::kPlaying) render_source(source);
    }
    if (room_enabled_) reverb_->process(mix_left_.data(), mix_right_.data(), block);
  }
  // Written even while paused, as silence, so each call yields one block.
  output_.write(mix_left_.data(), mix_right_.data(), block);
}

}  // namespace halvo_ref
