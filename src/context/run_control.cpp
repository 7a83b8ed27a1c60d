// Control of the engine as a whole: update, pause, resume and the rendering delay.

#include "frame/log.h"
#include "frame/world.h"
#include "vexa_audio.h"

using vexa::frame::world;

extern "C" int32_t vexa_audio_update(vexa_audio_context_* context) {
  VEXA_TRACE("%s: Enter with context %p", __func__, static_cast<void*>(context));
  if (context == nullptr) {
    vexa::frame::error("Invalid vexa handle passed");
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->update();
  VEXA_TRACE("%s: Exit", __func__);
  return result;
}

extern "C" int32_t vexa_audio_pause(vexa_audio_context_* context) {
  VEXA_TRACE("%s: Enter with context %p", __func__, static_cast<void*>(context));
  if (context == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->pause();
  VEXA_TRACE("%s: Exit", __func__);
  return result;
}

extern "C" int32_t vexa_audio_resume(vexa_audio_context_* context) {
  VEXA_TRACE("%s: Enter with context %p", __func__, static_cast<void*>(context));
  if (context == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->resume();
  VEXA_TRACE("%s: Exit", __func__);
  return result;
}

extern "C" int32_t vexa_audio_get_rendering_delay(vexa_audio_context_* context,
                                                  int32_t* rendering_delay) {
  VEXA_TRACE("%s: Enter with context %p", __func__, static_cast<void*>(context));
  if (context == nullptr || rendering_delay == nullptr) {
    vexa::frame::error("Invalid vexa handle passed");
    return VEXA_ERR_INVALID_ARGS;
  }
  *rendering_delay = world(context)->getRenderingDelay();
  VEXA_TRACE("%s: Exit", __func__);
  return VEXA_OK;
}
