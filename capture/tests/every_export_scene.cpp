// A scene that calls every export, with every kind of source, from two threads, each on a
// context of its own, including calls the client refuses. Run plainly and under the capture,
// then replayed, its two WAVs must not change (capture_round_trip.sh).
//   every_export_scene <asset dir> <out.wav>     writes out.wav and out-2.wav
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "vexa_audio.h"

namespace {

constexpr int kFrames = 60;

// The n-th context's WAV, named as halvo-replay --out names them.
std::string wav_for(const std::string& out, int n) {
  if (n == 1) return out;
  return out.substr(0, out.size() - 4) + "-" + std::to_string(n) + ".wav";
}

void scene(vexa_audio_context_* audio, float side) {
  vexa_audio_version version;
  vexa_audio_get_version(&version);
  vexa_audio_get_version(nullptr);
  vexa_audio_get_version_string();
  int32_t delay = 0;
  vexa_audio_get_rendering_delay(audio, &delay);
  vexa_audio_get_rendering_delay(audio, nullptr);  // refused

  vexa_audio_preload_soundfile(audio, "orbit_noise.wav");
  vexa_audio_preload_soundfile(audio, nullptr);  // refused: 1
  vexa_audio_preload_soundfile(audio, "missing.wav");
  const int32_t object = vexa_audio_create_sound_object(audio, "orbit_noise.wav");
  const int32_t field = vexa_audio_create_soundfield(audio, "ambience_ambix.wav");
  const int32_t channel = vexa_audio_create_sound_channel(audio, "chime.wav");
  vexa_audio_create_sound_object(audio, "../outside.wav");  // refused by the engine

  vexa_audio_set_sound_object_distance_rolloff_model(audio, object, 1, 0.5f, 30.0f);
  const vexa_audio_vec3f start = {side, 0.25f, -1.0f};
  vexa_audio_set_sound_object_position_in_vec3f(audio, object, &start);
  vexa_audio_set_sound_object_position_in_vec3f(audio, object, nullptr);  // refused
  const vexa_audio_quatf turn = {0.0f, 0.38268343f, 0.0f, 0.92387953f};
  vexa_audio_set_soundfield_rotation(audio, field, &turn);
  vexa_audio_quatf turned;
  vexa_audio_get_soundfield_rotation(audio, field, &turned);
  vexa_audio_set_sound_volume(audio, field, 0.25f);
  vexa_audio_set_sound_volume(audio, channel, 2.0f);  // refused: above 1
  float volume = 0.0f;
  vexa_audio_get_sound_volume(audio, field, &volume);
  vexa_audio_play_sound(audio, object, 1);
  vexa_audio_play_sound(audio, field, 1);
  vexa_audio_play_sound(audio, channel, 0);
  vexa_audio_play_sound(audio, 99, 0);  // an id the engine never issued

  vexa_audio_enable_room(audio, 1);
  vexa_audio_set_room_properties(audio, 5.0f, 3.0f, 7.0f, 2, 1, 3);
  vexa_audio_set_room_reverb_adjustments(audio, 0.8f, 1.2f, 0.9f);
  const vexa_audio_mat4f pose = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  vexa_audio_set_head_pose(audio, pose);  // not supported: -7

  for (int frame = 0; frame < kFrames; ++frame) {
    const float t = static_cast<float>(frame) / kFrames;
    vexa_audio_set_head_position(audio, 0.0f, 0.0f, 0.1f * t);
    const vexa_audio_vec3f head = {0.0f, 0.01f * t, 0.1f * t};
    vexa_audio_set_head_position_in_vec3f(audio, &head);
    vexa_audio_vec3f head_back;
    vexa_audio_get_head_position_in_vec3f(audio, &head_back);
    vexa_audio_set_head_rotation(audio, 0.0f, 0.1f * t, 0.0f, 0.995f);
    const vexa_audio_quatf facing = {0.0f, 0.2f * t, 0.0f, 0.98f};
    vexa_audio_set_head_rotation_in_quatf(audio, &facing);
    vexa_audio_quatf facing_back;
    vexa_audio_get_head_rotation_in_quatf(audio, &facing_back);
    vexa_audio_set_sound_object_position(audio, object, side * (1.0f - t), 0.0f, -1.0f - t);
    vexa_audio_vec3f where;
    vexa_audio_get_sound_object_position_in_vec3f(audio, object, &where);
    vexa_audio_is_sound_playing(audio, channel);
    if (frame == 20) vexa_audio_pause_sound(audio, object);
    if (frame == 25) vexa_audio_resume_sound(audio, object);
    if (frame == 30) vexa_audio_pause(audio);
    if (frame == 32) vexa_audio_resume(audio);
    if (frame == 40) vexa_audio_stop_sound(audio, field);
    vexa_audio_update(audio);
  }
  vexa_audio_update(nullptr);  // refused
  vexa_audio_unload_soundfile(audio, "orbit_noise.wav");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: every_export_scene <asset dir> <out.wav>\n");
    return 2;
  }
  const std::string out = argv[2];
  if (chdir(argv[1]) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  // The engine reads HALVO_OUTPUT_WAV when a context is created: one file each.
  vexa_audio_context_* contexts[2] = {};
  for (int n = 0; n < 2; ++n) {
    setenv("HALVO_OUTPUT_WAV", wav_for(out, n + 1).c_str(), 1);
    contexts[n] = vexa_audio_create(nullptr, nullptr, 0, 0);
    if (contexts[n] == nullptr) return 1;
  }
  vexa_audio_create(nullptr, nullptr, 0, 1);  // refused: rendering mode 1
  std::thread left(scene, contexts[0], -1.5f);
  std::thread right(scene, contexts[1], 1.5f);
  left.join();
  right.join();
  vexa_audio_destroy(&contexts[0]);
  vexa_audio_destroy(&contexts[0]);  // refused: already NULL
  vexa_audio_destroy(nullptr);       // refused
  std::thread([&] { vexa_audio_destroy(&contexts[1]); }).join();
  return 0;
}
