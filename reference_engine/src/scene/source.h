// One sound source of a world client and its state of play.
#pragma once

#include <cstddef>
#include <memory>

#include "assets/sound_data.h"
#include "room/room_send.h"
#include "source_gains.h"
#include "spatial.h"

namespace halvo_ref {

enum class SourceKind { kObject, kSoundfield, kChannel };
enum class PlayState { kStopped, kPlaying, kPaused };

struct Source {
  SourceKind kind = SourceKind::kObject;
  std::shared_ptr<const SoundData> data;
  PlayState state = PlayState::kStopped;
  bool looping = false;
  size_t cursor = 0;  // next frame to play
  float volume = 1.0f;
  Vec3 position;
  Rolloff rolloff;
  Quat rotation;
  // The gains the last rendered update ended on; the next one ramps from them.
  SourceGains last_gains;
  bool has_last_gains = false;
  // Transport fades (transport_fade.h): the next update fades this source in; a release is one
  // fade-out still to be rendered from release_cursor, which moves nothing.
  bool fade_in = false;
  bool releasing = false;
  size_t release_cursor = 0;
  // Sound objects only: the room's view of it (room/room_send.h).
  RoomSend room;
};

}  // namespace halvo_ref
