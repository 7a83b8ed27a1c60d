// The room's part of a world client's update: sound objects feed their signal into their room
// histories as they are mixed, then every object that fed the room this block, or whose
// reflections still ring, renders its reflections and its share of the late reverb, and the
// room is added to the source stage's ambisonic bus (binaural, before the stage decodes it) or
// to the mix (stereo). Nothing here allocates.
#include "render/source_spans.h"
#include "world/reference_world_client.h"

namespace halvo_ref {

void ReferenceWorldClient::open_room_block() {
  room_renderer_->begin_block();
  for (Source& source : sources_) {
    if (source.kind != SourceKind::kObject) continue;
    const bool feeds = source.state == PlayState::kPlaying || source.releasing;
    if (feeds || room_renderer_->ringing(source.room)) room_renderer_->open(source.room);
  }
}

void ReferenceWorldClient::feed_room(Source& source, size_t cursor, int count, float from, float to,
                                     int ramp) {
  const SoundData& data = *source.data;
  // As in the direct sound, a stereo file is the sum of its channels at half gain each.
  const float volume = source.volume * (data.channels.size() == 2 ? 0.5f : 1.0f);
  const float step = (to - from) / static_cast<float>(ramp);
  bool ended = false;
  for_each_span(data, source.looping, &cursor, &ended, ramp, count, [&](int offset, int span) {
    const bool ramping = offset < ramp;
    const float start = (ramping ? from + step * static_cast<float>(offset + 1) : to) * volume;
    const float slope = ramping ? step * volume : 0.0f;
    for (const std::vector<float>& channel : data.channels) {
      room_renderer_->feed(source.room, channel.data() + cursor, offset, span, start, slope);
    }
  });
}

void ReferenceWorldClient::render_room() {
  for (Source& source : sources_) {
    if (source.kind != SourceKind::kObject) continue;
    RoomSend& send = source.room;
    if (!send.fed && !room_renderer_->ringing(send)) continue;
    room_renderer_->render(send, send.fed, source.position, source.rolloff, head_.position,
                           head_.rotation);
  }
  float* bus = stage_->room_bus();
  if (bus != nullptr) {
    room_renderer_->finish_block(RoomOutput{bus, config_.frames_per_update, nullptr, nullptr});
  } else {
    room_renderer_->finish_block(RoomOutput{nullptr, 0, mix_left_.data(), mix_right_.data()});
  }
}

}  // namespace halvo_ref
