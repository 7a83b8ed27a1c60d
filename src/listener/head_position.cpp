// The listener's head position. Values reach the engine bit for bit.

#include "frame/log.h"
#include "frame/shown.h"
#include "frame/world.h"
#include "vexa_audio.h"

using vexa::frame::shown;
using vexa::frame::world;

extern "C" int32_t vexa_audio_set_head_position(vexa_audio_context_* context, float x, float y,
                                                float z) {
  VEXA_TRACE("%s: Enter called with context =[%p]x=[%f], y=[%f], z=[%f]\n", __func__,
             static_cast<void*>(context), x, y, z);
  if (context == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->setHeadPosition(x, y, z);
  VEXA_TRACE("%s: Exit", __func__);
  return result;
}

extern "C" int32_t vexa_audio_set_head_position_in_vec3f(vexa_audio_context_* context,
                                                         const vexa_audio_vec3f* position) {
  VEXA_TRACE(
      "%s: Enter called with context =[%p]position.x=[%f], position.y=[%f], position.z=[%f]\n",
      __func__, static_cast<void*>(context), shown(position).x, shown(position).y,
      shown(position).z);
  if (context == nullptr || position == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->setHeadPosition(position->x, position->y, position->z);
  VEXA_TRACE("%s: Exit", __func__);
  return result;
}

extern "C" int32_t vexa_audio_get_head_position_in_vec3f(vexa_audio_context_* context,
                                                         vexa_audio_vec3f* position) {
  // This entry line has always been written at error priority on every call; log readers
  // rely on it.
  vexa::frame::error("%s: Enter called with context =[%p],", __func__,
                     static_cast<void*>(context));
  if (context == nullptr || position == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  // The engine writes straight into the caller's record; the trace shows what it left there.
  const int32_t result = world(context)->getHeadPosition(&position->x, &position->y, &position->z);
  VEXA_TRACE("%s: Exit with position %f, %f, %f", __func__, position->x, position->y,
             position->z);
  return result;
}
