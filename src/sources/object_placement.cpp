// Where a sound object is and how it fades with distance. Values reach the engine bit for bit.

#include "frame/checks.h"
#include "frame/log.h"
#include "frame/shown.h"
#include "frame/world.h"
#include "vexa_audio.h"

using vexa::frame::is_sound_id;
using vexa::frame::shown;
using vexa::frame::world;

extern "C" int32_t vexa_audio_set_sound_object_position(vexa_audio_context_* context,
                                                        int32_t sound_id, float x, float y,
                                                        float z) {
  VEXA_TRACE("%s: Enter with context:%p, sound_id: %d", __func__, static_cast<void*>(context),
             sound_id);
  if (context == nullptr || !is_sound_id(sound_id)) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->setSoundObjectPosition(sound_id, x, y, z);
  VEXA_TRACE("%s: Exit", __func__);
  return result;
}

extern "C" int32_t vexa_audio_set_sound_object_position_in_vec3f(
    vexa_audio_context_* context, int32_t sound_id, const vexa_audio_vec3f* position) {
  VEXA_TRACE(
      "%s: Enter called with context =[%p],position.x=[%f], position.y=[%f], position.z=[%f]\n",
      __func__, static_cast<void*>(context), shown(position).x, shown(position).y,
      shown(position).z);
  if (context == nullptr || !is_sound_id(sound_id) || position == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result =
      world(context)->setSoundObjectPosition(sound_id, position->x, position->y, position->z);
  VEXA_TRACE("%s: Exit", __func__);
  return result;
}

extern "C" int32_t vexa_audio_get_sound_object_position_in_vec3f(vexa_audio_context_* context,
                                                                 int32_t sound_id,
                                                                 vexa_audio_vec3f* position) {
  VEXA_TRACE("%s: Enter called with context =[%p]", __func__, static_cast<void*>(context));
  if (context == nullptr || !is_sound_id(sound_id) || position == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  // The engine writes straight into the caller's record; the trace shows what it left there.
  const int32_t result =
      world(context)->getSoundObjectPosition(sound_id, &position->x, &position->y, &position->z);
  VEXA_TRACE("%s: Exit with position %f, %f, %f", __func__, position->x, position->y,
             position->z);
  return result;
}

extern "C" int32_t vexa_audio_set_sound_object_distance_rolloff_model(
    vexa_audio_context_* context, int32_t object_id, int32_t rolloff_model, float min_distance,
    float max_distance) {
  VEXA_TRACE(
      "%s: Enter called with context =[%p], object_id: %drolloff_model=[%d], min_distance=[%f], "
      "max_distance =[%f] \n",
      __func__, static_cast<void*>(context), object_id, rolloff_model, min_distance,
      max_distance);
  if (context == nullptr || !is_sound_id(object_id)) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->setSoundObjectDistanceRolloffModel(
      object_id, rolloff_model, min_distance, max_distance);
  VEXA_TRACE("%s: Exit", __func__);
  return result;
}
