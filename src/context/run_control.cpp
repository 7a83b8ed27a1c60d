// Control of the engine as a whole: update, pause, resume and the rendering delay.

#include "frame/call.h"
#include "frame/log.h"
#include "frame/world.h"
#include "vexa_audio.h"

using vexa::frame::world;

namespace {

// ---- vexa_audio_update --------------------------------------------------------------------

void trace_update_entry(vexa_audio_context_* context) {
  vexa::frame::trace("%s: Enter with context %p", "vexa_audio_update", static_cast<void*>(context));
}

[[gnu::always_inline]] inline int32_t forward_update(vexa_audio_context_* context) {
  if (context == nullptr) {
    vexa::frame::error("Invalid vexa handle passed");
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->update();
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_update");
}

// ---- vexa_audio_pause ---------------------------------------------------------------------

void trace_pause_entry(vexa_audio_context_* context) {
  vexa::frame::trace("%s: Enter with context %p", "vexa_audio_pause", static_cast<void*>(context));
}

[[gnu::always_inline]] inline int32_t forward_pause(vexa_audio_context_* context) {
  if (context == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_pause");
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->pause();
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_pause");
}

// ---- vexa_audio_resume --------------------------------------------------------------------

void trace_resume_entry(vexa_audio_context_* context) {
  vexa::frame::trace("%s: Enter with context %p", "vexa_audio_resume", static_cast<void*>(context));
}

[[gnu::always_inline]] inline int32_t forward_resume(vexa_audio_context_* context) {
  if (context == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_resume");
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->resume();
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_resume");
}

// ---- vexa_audio_get_rendering_delay -------------------------------------------------------

void trace_get_rendering_delay_entry(vexa_audio_context_* context, int32_t* /*rendering_delay*/) {
  vexa::frame::trace("%s: Enter with context %p", "vexa_audio_get_rendering_delay",
                     static_cast<void*>(context));
}

[[gnu::always_inline]] inline int32_t forward_get_rendering_delay(vexa_audio_context_* context,
                                                                  int32_t* rendering_delay) {
  if (context == nullptr || rendering_delay == nullptr) {
    vexa::frame::error("Invalid vexa handle passed");
    return VEXA_ERR_INVALID_ARGS;
  }
  // Stored before the exit gate is read: the delay is the caller's whatever the level.
  *rendering_delay = world(context)->getRenderingDelay();
  return VEXA_EXIT(VEXA_OK, "%s: Exit", "vexa_audio_get_rendering_delay");
}

}  // namespace

extern "C" int32_t vexa_audio_update(vexa_audio_context_* context) {
  return vexa::frame::call<trace_update_entry, forward_update>(context);
}

extern "C" int32_t vexa_audio_pause(vexa_audio_context_* context) {
  return vexa::frame::call<trace_pause_entry, forward_pause>(context);
}

extern "C" int32_t vexa_audio_resume(vexa_audio_context_* context) {
  return vexa::frame::call<trace_resume_entry, forward_resume>(context);
}

extern "C" int32_t vexa_audio_get_rendering_delay(vexa_audio_context_* context,
                                                  int32_t* rendering_delay) {
  return vexa::frame::call<trace_get_rendering_delay_entry, forward_get_rendering_delay>(
      context, rendering_delay);
}
