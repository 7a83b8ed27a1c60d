// Where a sound object is and how it fades with distance. Values reach the engine bit for bit.

#include "frame/call.h"
#include "frame/checks.h"
#include "frame/log.h"
#include "frame/shown.h"
#include "frame/world.h"
#include "vexa_audio.h"

using vexa::frame::is_sound_id;
using vexa::frame::shown;
using vexa::frame::world;

// ---- vexa_audio_set_sound_object_position -------------------------------------------------

static void set_sound_object_position_entry(vexa_audio_context_* context, int32_t sound_id,
                                            float /*x*/, float /*y*/, float /*z*/) {
  // The coordinates are left out of the line, but their unnamed parameters must stay: the frame
  // calls entry and body with the same five arguments.
  vexa::frame::trace("%s: Enter with context:%p, sound_id: %d",
                     "vexa_audio_set_sound_object_position", static_cast<void*>(context), sound_id);
}

[[gnu::always_inline]] static inline int32_t set_sound_object_position_body(
    vexa_audio_context_* context, int32_t sound_id, float x, float y, float z) {
  // Identifier 0 is accepted and -1 is refused. Whether a non-negative identifier names an
  // existing object is not checked here; that answer can only come from the engine's result.
  if (context == nullptr || !is_sound_id(sound_id)) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_set_sound_object_position");
    return VEXA_ERR_INVALID_ARGS;
  }
  // The coordinates have had no check of any kind by this point, so NaN and infinity are passed on
  // as they are.
  const int32_t result = world(context)->setSoundObjectPosition(sound_id, x, y, z);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_set_sound_object_position");
}

extern "C" int32_t vexa_audio_set_sound_object_position(vexa_audio_context_* context,
                                                        int32_t sound_id, float x, float y,
                                                        float z) {
  // The identifier and the coordinates are copied by value into the frame, so the trace and the
  // engine see the same values even if the caller changes its own variables meanwhile.
  return vexa::frame::call<set_sound_object_position_entry, set_sound_object_position_body>(
      context, sound_id, x, y, z);
}

// ---- vexa_audio_set_sound_object_position_in_vec3f ----------------------------------------

static void set_sound_object_position_in_vec3f_entry(vexa_audio_context_* context,
                                                     int32_t /*sound_id*/,
                                                     const vexa_audio_vec3f* position) {
  // The line shows the position but not the identifier, the reverse of the plain variant's trace,
  // so a log reader cannot tell from it which object was moved.
  vexa::frame::trace(
      "%s: Enter called with context =[%p],position.x=[%f], position.y=[%f], position.z=[%f]\n",
      "vexa_audio_set_sound_object_position_in_vec3f", static_cast<void*>(context),
      shown(position).x, shown(position).y, shown(position).z);
}

// Takes the record by pointer and ends in the same engine method as the plain variant. A change to
// the checks of one usually needs the same change in the other, or the two exports will accept
// different calls.
[[gnu::always_inline]] static inline int32_t set_sound_object_position_in_vec3f_body(
    vexa_audio_context_* context, int32_t sound_id, const vexa_audio_vec3f* position) {
  // The pointer is tested here even though the entry trace has already handled a null record: that
  // handling only picks what to print, and with the gate closed it does not run at all.
  if (context == nullptr || !is_sound_id(sound_id) || position == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed",
                       "vexa_audio_set_sound_object_position_in_vec3f");
    return VEXA_ERR_INVALID_ARGS;
  }
  // The three fields are read before the engine method starts, so the engine gets plain floats and
  // no pointer into the caller's record.
  const int32_t result =
      world(context)->setSoundObjectPosition(sound_id, position->x, position->y, position->z);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_set_sound_object_position_in_vec3f");
}

extern "C" int32_t vexa_audio_set_sound_object_position_in_vec3f(vexa_audio_context_* context,
                                                                 int32_t sound_id,
                                                                 const vexa_audio_vec3f* position) {
  return vexa::frame::call<set_sound_object_position_in_vec3f_entry,
                           set_sound_object_position_in_vec3f_body>(context, sound_id, position);
}

// ---- vexa_audio_get_sound_object_position_in_vec3f ----------------------------------------

static void get_sound_object_position_in_vec3f_entry(vexa_audio_context_* context,
                                                     int32_t /*sound_id*/,
                                                     vexa_audio_vec3f* /*position*/) {
  // The output record may hold uninitialised floats at this point, so its fields are not read; the
  // exit trace prints them once the engine has had its turn.
  vexa::frame::trace("%s: Enter called with context =[%p]",
                     "vexa_audio_get_sound_object_position_in_vec3f", static_cast<void*>(context));
}

[[gnu::always_inline]] static inline int32_t get_sound_object_position_in_vec3f_body(
    vexa_audio_context_* context, int32_t sound_id, vexa_audio_vec3f* position) {
  // All three tests must pass before the addresses of the record's fields are formed below. A
  // refused call writes nothing into the record.
  if (context == nullptr || !is_sound_id(sound_id) || position == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed",
                       "vexa_audio_get_sound_object_position_in_vec3f");
    return VEXA_ERR_INVALID_ARGS;
  }
  // The engine writes straight into the caller's record; the trace shows what it left there.
  const int32_t result =
      world(context)->getSoundObjectPosition(sound_id, &position->x, &position->y, &position->z);
  // These values are printed whatever the engine returned, so after a failed call they may be what
  // the caller had in the record beforehand. With the gate closed the record is not read here.
  return VEXA_EXIT(result, "%s: Exit with position %f, %f, %f",
                   "vexa_audio_get_sound_object_position_in_vec3f", position->x, position->y,
                   position->z);
}

extern "C" int32_t vexa_audio_get_sound_object_position_in_vec3f(vexa_audio_context_* context,
                                                                 int32_t sound_id,
                                                                 vexa_audio_vec3f* position) {
  // The record pointer itself is copied through the frame, not the record, so the engine's writes
  // land in the caller's memory on the traced path as well as on the inline one.
  return vexa::frame::call<get_sound_object_position_in_vec3f_entry,
                           get_sound_object_position_in_vec3f_body>(context, sound_id, position);
}

// ---- vexa_audio_set_sound_object_distance_rolloff_model -----------------------------------

static void set_sound_object_distance_rolloff_model_entry(vexa_audio_context_* context,
                                                          int32_t object_id, int32_t rolloff_model,
                                                          float min_distance, float max_distance) {
  // The arguments must follow the order of the format: two integers, then two floats, which become
  // doubles in a variadic call as %f expects. The format attribute on trace lets the compiler
  // check the types, but not a swap of two integers.
  vexa::frame::trace(
      "%s: Enter called with context =[%p], object_id: %drolloff_model=[%d], min_distance=[%f], "
      "max_distance =[%f] \n",
      "vexa_audio_set_sound_object_distance_rolloff_model", static_cast<void*>(context), object_id,
      rolloff_model, min_distance, max_distance);
}

[[gnu::always_inline]] static inline int32_t set_sound_object_distance_rolloff_model_body(
    vexa_audio_context_* context, int32_t object_id, int32_t rolloff_model, float min_distance,
    float max_distance) {
  // Only the handle and the identifier are checked. The model number and both distances are not,
  // so a minimum of 10 with a maximum of 5 goes on to the engine, as does a negative distance.
  if (context == nullptr || !is_sound_id(object_id)) {
    vexa::frame::error("%s: Invalid arguments passed",
                       "vexa_audio_set_sound_object_distance_rolloff_model");
    return VEXA_ERR_INVALID_ARGS;
  }
  // Model and distances go over in one call, so this layer has no state in which a new model is
  // paired with old distances. A refusal by the engine shows only in its result.
  const int32_t result = world(context)->setSoundObjectDistanceRolloffModel(
      object_id, rolloff_model, min_distance, max_distance);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_set_sound_object_distance_rolloff_model");
}

extern "C" int32_t vexa_audio_set_sound_object_distance_rolloff_model(vexa_audio_context_* context,
                                                                      int32_t object_id,
                                                                      int32_t rolloff_model,
                                                                      float min_distance,
                                                                      float max_distance) {
  return vexa::frame::call<set_sound_object_distance_rolloff_model_entry,
                           set_sound_object_distance_rolloff_model_body>(
      context, object_id, rolloff_model, min_distance, max_distance);
}
