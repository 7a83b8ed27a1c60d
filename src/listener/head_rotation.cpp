// The listener's head rotation. The engine takes it in record order, x, y, z, w: nothing is
// reordered here (unlike a soundfield's rotation).

#include "frame/log.h"
#include "frame/shown.h"
#include "frame/world.h"
#include "vexa_audio.h"

using vexa::frame::shown;
using vexa::frame::world;

extern "C" int32_t vexa_audio_set_head_rotation(vexa_audio_context_* context, float x, float y,
                                                float z, float w) {
  VEXA_TRACE("%s: Enter called with context =[%p],x=[%f], y=[%f], z=[%f], w =[%f] \n", __func__,
             static_cast<void*>(context), x, y, z, w);
  if (context == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->setHeadRotation(x, y, z, w);
  VEXA_TRACE("%s: Exit", __func__);
  return result;
}

extern "C" int32_t vexa_audio_set_head_rotation_in_quatf(vexa_audio_context_* context,
                                                         const vexa_audio_quatf* rotation) {
  VEXA_TRACE("%s: Enter called with context =[%p],x=[%f], y=[%f], z=[%f], w =[%f] \n", __func__,
             static_cast<void*>(context), shown(rotation).qx, shown(rotation).qy,
             shown(rotation).qz, shown(rotation).qw);
  if (context == nullptr || rotation == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result =
      world(context)->setHeadRotation(rotation->qx, rotation->qy, rotation->qz, rotation->qw);
  VEXA_TRACE("%s: Exit", __func__);
  return result;
}

extern "C" int32_t vexa_audio_get_head_rotation_in_quatf(vexa_audio_context_* context,
                                                         vexa_audio_quatf* rotation) {
  VEXA_TRACE("%s: Enter called with context =[%p] ", __func__, static_cast<void*>(context));
  if (context == nullptr || rotation == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->getHeadRotation(&rotation->qx, &rotation->qy,
                                                         &rotation->qz, &rotation->qw);
  VEXA_TRACE("%s: Exit", __func__);
  return result;
}
