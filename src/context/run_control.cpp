// Control of the engine as a whole: update, pause, resume and the rendering delay.

#include "frame/call.h"
#include "frame/log.h"
#include "frame/world.h"
#include "vexa_audio.h"

using vexa::frame::world;

// ---- vexa_audio_update --------------------------------------------------------------------

static void update_entry(vexa_audio_context_* context) {
  vexa::frame::trace("%s: Enter with context %p", "vexa_audio_update", static_cast<void*>(context));
}

// Returns the engine's own result, so a caller may see codes other than the VEXA ones. Each call
// advances the engine by one block, which the client tests read back as kBlock more samples in the
// recording.
[[gnu::always_inline]] static inline int32_t update_body(vexa_audio_context_* context) {
  if (context == nullptr) {
    // get_rendering_delay_body logs this same text, while pause and resume put their function name
    // in the message.
    vexa::frame::error("Invalid vexa handle passed");
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->update();
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_update");
}

extern "C" int32_t vexa_audio_update(vexa_audio_context_* context) {
  // Entry and body are template arguments, so both must accept the exact parameters passed on
  // here.
  return vexa::frame::call<update_entry, update_body>(context);
}

// ---- vexa_audio_pause ---------------------------------------------------------------------

static void pause_entry(vexa_audio_context_* context) {
  // Only the pointer's value is printed, so a null context can be traced before the body rejects
  // it.
  vexa::frame::trace("%s: Enter with context %p", "vexa_audio_pause", static_cast<void*>(context));
}

[[gnu::always_inline]] static inline int32_t pause_body(vexa_audio_context_* context) {
  if (context == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_pause");
    return VEXA_ERR_INVALID_ARGS;
  }
  // The transport tests expect a fade rather than a cut: the mix falls silent within 240 samples
  // of the next update, so updates must go on for the fade to be heard.
  const int32_t result = world(context)->pause();
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_pause");
}

extern "C" int32_t vexa_audio_pause(vexa_audio_context_* context) {
  return vexa::frame::call<pause_entry, pause_body>(context);
}

// ---- vexa_audio_resume --------------------------------------------------------------------

static void resume_entry(vexa_audio_context_* context) {
  vexa::frame::trace("%s: Enter with context %p", "vexa_audio_resume", static_cast<void*>(context));
}

[[gnu::always_inline]] static inline int32_t resume_body(vexa_audio_context_* context) {
  if (context == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_resume");
    return VEXA_ERR_INVALID_ARGS;
  }
  // Sound returns through a fade as well, near full level 240 samples into the next update.
  const int32_t result = world(context)->resume();
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_resume");
}

extern "C" int32_t vexa_audio_resume(vexa_audio_context_* context) {
  return vexa::frame::call<resume_entry, resume_body>(context);
}

// ---- vexa_audio_get_rendering_delay -------------------------------------------------------

static void get_rendering_delay_entry(vexa_audio_context_* context, int32_t* /*rendering_delay*/) {
  // The output pointer is left out of the trace; it is a parameter only to match the body's
  // signature.
  vexa::frame::trace("%s: Enter with context %p", "vexa_audio_get_rendering_delay",
                     static_cast<void*>(context));
}

[[gnu::always_inline]] static inline int32_t get_rendering_delay_body(vexa_audio_context_* context,
                                                                      int32_t* rendering_delay) {
  // Both pointers are checked before either is used, so a rejected call leaves the caller's
  // variable untouched.
  if (context == nullptr || rendering_delay == nullptr) {
    vexa::frame::error("Invalid vexa handle passed");
    return VEXA_ERR_INVALID_ARGS;
  }
  // Stored before the exit gate is read: the delay is the caller's whatever the level.
  *rendering_delay = world(context)->getRenderingDelay();
  // The engine call yields the delay itself, not a status, so success is reported as VEXA_OK. The
  // client test expects a delay of kBlock, one update's length.
  return VEXA_EXIT(VEXA_OK, "%s: Exit", "vexa_audio_get_rendering_delay");
}

extern "C" int32_t vexa_audio_get_rendering_delay(vexa_audio_context_* context,
                                                  int32_t* rendering_delay) {
  return vexa::frame::call<get_rendering_delay_entry, get_rendering_delay_body>(context,
                                                                                rendering_delay);
}
