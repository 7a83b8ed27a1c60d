/*
 * Runs one session of the audio client per take: create a context, place the object, set up the
 * room, step the updates, destroy the context, then read take.wav back as doubles. Each render
 * reuses that file name in the current folder, so renders must follow one another. Subtracting two
 * mixes leaves what differs between their takes.
 */
#include "room_scene.h"

#include <cstdlib>
#include <string>

#include "engine_fixture.h"
#include "vexa_audio.h"

namespace room_test {

Mix render(const Take& take, std::string* error) {
  // Only vexa_audio_create runs with these variables set. They are removed straight after it, even
  // when it fails, so that no later context in the process inherits them.
  setenv("HALVO_RENDER", take.binaural ? "binaural" : "stereo", 1);
  setenv("HALVO_OUTPUT_WAV", "take.wav", 1);
  setenv("HALVO_FRAMES_PER_SECOND", std::to_string(take.updates_per_second).c_str(), 1);
  vexa_audio_context_* context = vexa_audio_create(nullptr, nullptr, 0, 0);
  unsetenv("HALVO_FRAMES_PER_SECOND");
  unsetenv("HALVO_OUTPUT_WAV");
  unsetenv("HALVO_RENDER");
  if (context == nullptr) {
    *error = "vexa_audio_create failed";
    return {};
  }
  const int32_t id = vexa_audio_create_sound_object(context, take.file);
  bool ok =
      id >= 0 &&
      vexa_audio_set_sound_object_position(context, id, float(take.source.x), float(take.source.y),
                                           float(take.source.z)) == 0 &&
      vexa_audio_set_room_properties(context, float(take.room.size[0]), float(take.room.size[1]),
                                     float(take.room.size[2]), take.room.walls, take.room.ceiling,
                                     take.room.floor) == 0 &&
      vexa_audio_set_room_reverb_adjustments(context, take.gain, take.time_adjust,
                                             take.brightness) == 0 &&
      vexa_audio_enable_room(context, take.room_on ? 1 : 0) == 0 &&
      vexa_audio_play_sound(context, id, take.looping ? 1 : 0) == 0;
  // Rounds a part update up: 0.51 s at 60 per second is 30.6 and gives 31, while an exact 30 stays
  // 30.
  const int updates = static_cast<int>(take.seconds * take.updates_per_second + 0.999);
  for (int i = 0; i < updates && ok; ++i) {
    if (take.before) take.before(context, id, i);
    ok = vexa_audio_set_head_position(context, float(take.listener.x), float(take.listener.y),
                                      float(take.listener.z)) == 0 &&
         vexa_audio_set_head_rotation(context, take.head[0], take.head[1], take.head[2],
                                      take.head[3]) == 0 &&
         vexa_audio_update(context) == 0;
  }
  vexa_audio_destroy(&context);
  if (!ok) {
    *error = "a call failed";
    return {};
  }
  const halvo_test::Channels mix = halvo_test::read_wav("take.wav");
  if (mix.size() != 2) {
    *error = "the mix is not stereo";
    return {};
  }
  Mix out;
  out.left.assign(mix[0].begin(), mix[0].end());
  out.right.assign(mix[1].begin(), mix[1].end());
  return out;
}

// Keeps a's length: past the end of b, a's samples stay as they are. The left channel's length
// bounds both, so right must be as long.
Mix difference(const Mix& a, const Mix& b) {
  Mix out = a;
  for (size_t i = 0; i < out.left.size() && i < b.left.size(); ++i) {
    out.left[i] -= b.left[i];
    out.right[i] -= b.right[i];
  }
  return out;
}

}  // namespace room_test
