// The 36 exports of libhalvo_capture.so: each records its call and forwards it unchanged to the
// same export of the real libhalvo_client.so (forward.h). Their types are the header's, so a
// row of the table that disagrees with one fails to compile.
#include "file_layout.h"
#include "forward.h"
#include "halvo_world_client.h"
#include "vexa_audio.h"

using halvo_capture::export_id;
using halvo_capture::forward;

namespace {

// The engine's version behind a new context, as its own record: the same read of the world
// client that vexa_audio_create makes, which neither logs nor changes the engine.
void note_engine_version(vexa_audio_context_* context) {
  using namespace halvo_capture;
  // Word 1 of a record is a thread index that starts at 1, so a thread whose t_thread is still 0
  // has nothing to put there and its version goes unrecorded. The recording check is repeated here
  // because forward() makes the real call, and returns its result, even with recording off.
  if (!g_recorder.recording.load(std::memory_order_relaxed) || t_thread == 0) return;
  // The version is read before space is reserved, so no reserved record waits unpublished while
  // getVersion runs, and the early return below has nothing to clean up.
  const HalvoVersion version = reinterpret_cast<HalvoWorldClient*>(context)->getVersion();
  // Eight words: the four fixed ones (kRawFixedWords), two for the context pointer and two for the
  // version. The same count goes into the header below, and the two must stay equal.
  uint32_t* record = g_recorder.ring.reserve(8);
  // With no room, only this extra record is given up; vexa_audio_create still returns the context
  // to the app.
  if (record == nullptr) return;
  const uint64_t time = read_ticks();
  // Going through uintptr_t zero-extends a 32-bit pointer, so the high word is 0 there and the
  // field is two words on every target.
  const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(context));
  record[1] = t_thread;
  record[2] = static_cast<uint32_t>(time);
  record[3] = static_cast<uint32_t>(time >> 32);
  record[4] = static_cast<uint32_t>(bits);
  record[5] = static_cast<uint32_t>(bits >> 32);
  record[6] = static_cast<uint32_t>(version.major);
  record[7] = static_cast<uint32_t>(version.minor);
  // The header goes in last, since a nonzero first word marks the record complete; publishing
  // before words 1 to 7 are filled would expose a half-written record. Here it is 8 | 0xf3 << 16,
  // or 0x00f30008.
  Ring::publish(record, raw_header(8, kTagEngineVersion, 0));
}

}  // namespace

extern "C" vexa_audio_context_* vexa_audio_create(JNIEnv* env, jobject java_object,
                                                  int32_t reserved,
                                                  vexa_audio_rendering_mode rendering_mode) {
  // Passing the export's own name does not recurse: forward() leaves that parameter unnamed and
  // uses it only for its type, while the call goes through g_recorder.real[Id].
  vexa_audio_context_* context = forward<export_id("vexa_audio_create")>(
      vexa_audio_create, env, java_object, reserved, rendering_mode);
  // By now forward() has published the record of the create call if it made one, so this thread's
  // version record follows it. A NULL result is recorded as two zero words, and there is no engine
  // to ask for a version.
  if (context != nullptr) note_engine_version(context);
  return context;
}

// The slot is read twice, before the call and after it, so a slot the client clears shows the old
// pointer as input and zero as output. A fast-path record is 4 + 3 + 2 + 1 = 10 words.
extern "C" int32_t vexa_audio_destroy(vexa_audio_context_** context) {
  return forward<export_id("vexa_audio_destroy")>(vexa_audio_destroy, context);
}

// This takes the void branch of record_call, which writes no result word. For a NULL version the
// presence word is 0 and the two output words are zeros, so the record keeps its fixed size.
extern "C" void vexa_audio_get_version(vexa_audio_version* version) {
  forward<export_id("vexa_audio_get_version")>(vexa_audio_get_version, version);
}

// The app gets the client's pointer itself; only the record holds a copy, cut to 64 bytes. Its
// space is always 1 + 16 words whatever the length, because the record is reserved before the
// string is known. A 10-byte string has the marker (10 << 1) + 1 = 21.
extern "C" const char* vexa_audio_get_version_string() {
  return forward<export_id("vexa_audio_get_version_string")>(vexa_audio_get_version_string);
}

// The record is reserved before the client's update and published after it, so it stays incomplete
// for as long as the update runs, and calls from other threads may be published first.
extern "C" int32_t vexa_audio_update(vexa_audio_context_* context) {
  return forward<export_id("vexa_audio_update")>(vexa_audio_update, context);
}

extern "C" int32_t vexa_audio_pause(vexa_audio_context_* context) {
  return forward<export_id("vexa_audio_pause")>(vexa_audio_pause, context);
}

// The string picks the real function, and the second name supplies only the types. Pause and
// resume have the same type, so a mismatched string would still pass matches_row and call the
// wrong function; keep both names equal when copying an export.
extern "C" int32_t vexa_audio_resume(vexa_audio_context_* context) {
  return forward<export_id("vexa_audio_resume")>(vexa_audio_resume, context);
}

// The delay is read back after the call. A NULL pointer records 0 as its value, and the presence
// word written earlier tells that from a real delay of 0.
extern "C" int32_t vexa_audio_get_rendering_delay(vexa_audio_context_* context,
                                                  int32_t* rendering_delay) {
  return forward<export_id("vexa_audio_get_rendering_delay")>(vexa_audio_get_rendering_delay,
                                                              context, rendering_delay);
}

// With SSE2 and no sanitizer, a name of up to 31 bytes can take the short path, with a fixed
// record of 4 + 2 + 9 + 1 = 16 words. A 32-byte name has no end in its first two blocks, so
// forward_measured handles it with a 13-word name field, 20 words in all.
extern "C" int32_t vexa_audio_preload_soundfile(vexa_audio_context_* context,
                                                const char* filename) {
  return forward<export_id("vexa_audio_preload_soundfile")>(vexa_audio_preload_soundfile, context,
                                                            filename);
}

// A NULL name is still forwarded; its field is the single marker word 0. A name over 4095 bytes is
// cut in the record alone, with the marker (4095 << 1 | 1) + 1 = 8192, and the client receives the
// app's full string.
extern "C" int32_t vexa_audio_unload_soundfile(vexa_audio_context_* context, const char* filename) {
  return forward<export_id("vexa_audio_unload_soundfile")>(vexa_audio_unload_soundfile, context,
                                                           filename);
}

// The name is copied before the call and the returned int added after it, so one record ties the
// file name to the number the client gave back.
extern "C" int32_t vexa_audio_create_sound_object(vexa_audio_context_* context,
                                                  const char* filename) {
  return forward<export_id("vexa_audio_create_sound_object")>(vexa_audio_create_sound_object,
                                                              context, filename);
}

extern "C" int32_t vexa_audio_create_soundfield(vexa_audio_context_* context,
                                                const char* filename) {
  return forward<export_id("vexa_audio_create_soundfield")>(vexa_audio_create_soundfield, context,
                                                            filename);
}

extern "C" int32_t vexa_audio_create_sound_channel(vexa_audio_context_* context,
                                                   const char* filename) {
  return forward<export_id("vexa_audio_create_sound_channel")>(vexa_audio_create_sound_channel,
                                                               context, filename);
}

// Ints are stored by their bits, so a negative argument or result survives: -1 becomes 0xffffffff,
// and the sign returns when the word is read as an int32.
extern "C" int32_t vexa_audio_play_sound(vexa_audio_context_* context, int32_t sound_id,
                                         int32_t looping) {
  return forward<export_id("vexa_audio_play_sound")>(vexa_audio_play_sound, context, sound_id,
                                                     looping);
}

extern "C" int32_t vexa_audio_pause_sound(vexa_audio_context_* context, int32_t sound_id) {
  return forward<export_id("vexa_audio_pause_sound")>(vexa_audio_pause_sound, context, sound_id);
}

extern "C" int32_t vexa_audio_resume_sound(vexa_audio_context_* context, int32_t sound_id) {
  return forward<export_id("vexa_audio_resume_sound")>(vexa_audio_resume_sound, context, sound_id);
}

extern "C" int32_t vexa_audio_stop_sound(vexa_audio_context_* context, int32_t sound_id) {
  return forward<export_id("vexa_audio_stop_sound")>(vexa_audio_stop_sound, context, sound_id);
}

// The volume is stored bit for bit, so 1.0f is 0x3f800000, and a NaN or negative zero is kept as
// the app passed it.
extern "C" int32_t vexa_audio_set_sound_volume(vexa_audio_context_* context, int32_t sound_id,
                                               float volume) {
  return forward<export_id("vexa_audio_set_sound_volume")>(vexa_audio_set_sound_volume, context,
                                                           sound_id, volume);
}

// The float is read back whatever the client returns, so after a failed call it may just be what
// the app's variable held before.
extern "C" int32_t vexa_audio_get_sound_volume(vexa_audio_context_* context, int32_t sound_id,
                                               float* volume) {
  return forward<export_id("vexa_audio_get_sound_volume")>(vexa_audio_get_sound_volume, context,
                                                           sound_id, volume);
}

extern "C" int32_t vexa_audio_is_sound_playing(vexa_audio_context_* context, int32_t sound_id) {
  return forward<export_id("vexa_audio_is_sound_playing")>(vexa_audio_is_sound_playing, context,
                                                           sound_id);
}

extern "C" int32_t vexa_audio_set_sound_object_position(vexa_audio_context_* context,
                                                        int32_t sound_id, float x, float y,
                                                        float z) {
  return forward<export_id("vexa_audio_set_sound_object_position")>(
      vexa_audio_set_sound_object_position, context, sound_id, x, y, z);
}

// The presence word makes this record one word longer than that of the x, y, z form: 12 against
// 11. NULL gives presence 0 and three zero words, which a reader can tell from a real position at
// the origin.
extern "C" int32_t vexa_audio_set_sound_object_position_in_vec3f(vexa_audio_context_* context,
                                                                 int32_t sound_id,
                                                                 const vexa_audio_vec3f* position) {
  return forward<export_id("vexa_audio_set_sound_object_position_in_vec3f")>(
      vexa_audio_set_sound_object_position_in_vec3f, context, sound_id, position);
}

// The missing const decides how the pointer is recorded: a non-const vec3f pointer gives only its
// presence before the call and its three floats after it, while a const one is read in full before
// the call.
extern "C" int32_t vexa_audio_get_sound_object_position_in_vec3f(vexa_audio_context_* context,
                                                                 int32_t sound_id,
                                                                 vexa_audio_vec3f* position) {
  return forward<export_id("vexa_audio_get_sound_object_position_in_vec3f")>(
      vexa_audio_get_sound_object_position_in_vec3f, context, sound_id, position);
}

// The comma folds in record_call run left to right, so fields follow the parameter order. On the
// fast path the context is in words 4 and 5, object_id in 6, the model in 7, the distances in 8
// and 9, and the result in 10.
extern "C" int32_t vexa_audio_set_sound_object_distance_rolloff_model(vexa_audio_context_* context,
                                                                      int32_t object_id,
                                                                      int32_t rolloff_model,
                                                                      float min_distance,
                                                                      float max_distance) {
  return forward<export_id("vexa_audio_set_sound_object_distance_rolloff_model")>(
      vexa_audio_set_sound_object_distance_rolloff_model, context, object_id, rolloff_model,
      min_distance, max_distance);
}

extern "C" int32_t vexa_audio_set_soundfield_rotation(vexa_audio_context_* context,
                                                      int32_t sound_id,
                                                      const vexa_audio_quatf* soundfield_rotation) {
  return forward<export_id("vexa_audio_set_soundfield_rotation")>(
      vexa_audio_set_soundfield_rotation, context, sound_id, soundfield_rotation);
}

extern "C" int32_t vexa_audio_get_soundfield_rotation(vexa_audio_context_* context,
                                                      int32_t sound_id,
                                                      vexa_audio_quatf* soundfield_rotation) {
  return forward<export_id("vexa_audio_get_soundfield_rotation")>(
      vexa_audio_get_soundfield_rotation, context, sound_id, soundfield_rotation);
}

extern "C" int32_t vexa_audio_set_head_position(vexa_audio_context_* context, float x, float y,
                                                float z) {
  return forward<export_id("vexa_audio_set_head_position")>(vexa_audio_set_head_position, context,
                                                            x, y, z);
}

extern "C" int32_t vexa_audio_set_head_position_in_vec3f(vexa_audio_context_* context,
                                                         const vexa_audio_vec3f* position) {
  return forward<export_id("vexa_audio_set_head_position_in_vec3f")>(
      vexa_audio_set_head_position_in_vec3f, context, position);
}

extern "C" int32_t vexa_audio_get_head_position_in_vec3f(vexa_audio_context_* context,
                                                         vexa_audio_vec3f* position) {
  return forward<export_id("vexa_audio_get_head_position_in_vec3f")>(
      vexa_audio_get_head_position_in_vec3f, context, position);
}

extern "C" int32_t vexa_audio_set_head_rotation(vexa_audio_context_* context, float x, float y,
                                                float z, float w) {
  return forward<export_id("vexa_audio_set_head_rotation")>(vexa_audio_set_head_rotation, context,
                                                            x, y, z, w);
}

// The four floats are copied in the struct's own memory order, whereas the form above writes them
// in its parameter order.
extern "C" int32_t vexa_audio_set_head_rotation_in_quatf(vexa_audio_context_* context,
                                                         const vexa_audio_quatf* rotation) {
  return forward<export_id("vexa_audio_set_head_rotation_in_quatf")>(
      vexa_audio_set_head_rotation_in_quatf, context, rotation);
}

extern "C" int32_t vexa_audio_get_head_rotation_in_quatf(vexa_audio_context_* context,
                                                         vexa_audio_quatf* rotation) {
  return forward<export_id("vexa_audio_get_head_rotation_in_quatf")>(
      vexa_audio_get_head_rotation_in_quatf, context, rotation);
}

extern "C" int32_t vexa_audio_enable_room(vexa_audio_context_* context, int32_t enable) {
  return forward<export_id("vexa_audio_enable_room")>(vexa_audio_enable_room, context, enable);
}

extern "C" int32_t vexa_audio_set_room_properties(vexa_audio_context_* context, float size_x,
                                                  float size_y, float size_z, int32_t wall_material,
                                                  int32_t ceiling_material,
                                                  int32_t floor_material) {
  return forward<export_id("vexa_audio_set_room_properties")>(
      vexa_audio_set_room_properties, context, size_x, size_y, size_z, wall_material,
      ceiling_material, floor_material);
}

extern "C" int32_t vexa_audio_set_room_reverb_adjustments(vexa_audio_context_* context, float gain,
                                                          float time_adjust,
                                                          float brightness_adjust) {
  return forward<export_id("vexa_audio_set_room_reverb_adjustments")>(
      vexa_audio_set_room_reverb_adjustments, context, gain, time_adjust, brightness_adjust);
}

// The reference stays a reference through forward(), so the client sees the app's own matrix. It
// cannot be NULL and has no presence word: 4 + 2 + 16 + 1 = 23 words. Unlike the exports above,
// this definition has no extern "C" of its own, so its linkage, and with it the symbol name, comes
// from any earlier declaration; do not add one just to match.
int32_t vexa_audio_set_head_pose(vexa_audio_context_* context,
                                 const vexa_audio_mat4f& head_pose_matrix) {
  return forward<export_id("vexa_audio_set_head_pose")>(vexa_audio_set_head_pose, context,
                                                        head_pose_matrix);
}
