// Sound files by name, and the three kinds of source created from them. The file name travels
// to the engine as the caller's own pointer; it is never copied or kept.

#include "frame/call.h"
#include "frame/log.h"
#include "frame/shown.h"
#include "frame/world.h"
#include "vexa_audio.h"

using vexa::frame::shown;
using vexa::frame::world;

namespace {

// ---- vexa_audio_preload_soundfile ---------------------------------------------------------

void trace_preload_soundfile_entry(vexa_audio_context_* context, const char* filename) {
  vexa::frame::trace("%s: Enter with context %p and file name %s", "vexa_audio_preload_soundfile",
                     static_cast<void*>(context), shown(filename));
}

[[gnu::always_inline]] inline int32_t forward_preload_soundfile(vexa_audio_context_* context,
                                                                const char* filename) {
  if (context == nullptr || filename == nullptr) {
    vexa::frame::error("Invalid arguments passed");
    return 1;  // This function's refusal has always been 1, not -3; callers test for it.
  }
  const int32_t result = world(context)->preloadSoundfile(filename);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_preload_soundfile");
}

// ---- vexa_audio_unload_soundfile ----------------------------------------------------------

void trace_unload_soundfile_entry(vexa_audio_context_* context, const char* filename) {
  vexa::frame::trace("%s: Enter with context:%p, filename %s", "vexa_audio_unload_soundfile",
                     static_cast<void*>(context), shown(filename));
}

[[gnu::always_inline]] inline int32_t forward_unload_soundfile(vexa_audio_context_* context,
                                                               const char* filename) {
  if (context == nullptr || filename == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_unload_soundfile");
    return VEXA_ERR_INVALID_ARGS;
  }
  world(context)->unloadSoundfile(filename);  // The engine's verdict is not reported.
  return VEXA_EXIT(VEXA_OK, "%s: Exit", "vexa_audio_unload_soundfile");
}

// ---- vexa_audio_create_sound_object -------------------------------------------------------

void trace_create_sound_object_entry(vexa_audio_context_* context, const char* filename) {
  vexa::frame::trace("%s: Enter with context:%p, filename %s", "vexa_audio_create_sound_object",
                     static_cast<void*>(context), shown(filename));
}

[[gnu::always_inline]] inline int32_t forward_create_sound_object(vexa_audio_context_* context,
                                                                  const char* filename) {
  if (context == nullptr || filename == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_create_sound_object");
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t sound_id = world(context)->createSoundObject(filename);
  return VEXA_EXIT(sound_id, "%s: Exit with id %d", "vexa_audio_create_sound_object", sound_id);
}

// ---- vexa_audio_create_soundfield ---------------------------------------------------------

void trace_create_soundfield_entry(vexa_audio_context_* context, const char* filename) {
  vexa::frame::trace("%s: Enter with context:%p, filename %s", "vexa_audio_create_soundfield",
                     static_cast<void*>(context), shown(filename));
}

[[gnu::always_inline]] inline int32_t forward_create_soundfield(vexa_audio_context_* context,
                                                                const char* filename) {
  if (context == nullptr || filename == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_create_soundfield");
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t sound_id = world(context)->createSoundfield(filename);
  return VEXA_EXIT(sound_id, "%s: Exit with id %d", "vexa_audio_create_soundfield", sound_id);
}

// ---- vexa_audio_create_sound_channel ------------------------------------------------------

void trace_create_sound_channel_entry(vexa_audio_context_* context, const char* filename) {
  vexa::frame::trace("%s: Enter with context:%p, filename %s", "vexa_audio_create_sound_channel",
                     static_cast<void*>(context), shown(filename));
}

[[gnu::always_inline]] inline int32_t forward_create_sound_channel(vexa_audio_context_* context,
                                                                   const char* filename) {
  if (context == nullptr || filename == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_create_sound_channel");
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t sound_id = world(context)->createSoundChannel(filename);
  return VEXA_EXIT(sound_id, "%s: Exit with id %d", "vexa_audio_create_sound_channel", sound_id);
}

}  // namespace

extern "C" int32_t vexa_audio_preload_soundfile(vexa_audio_context_* context,
                                                const char* filename) {
  return vexa::frame::call<trace_preload_soundfile_entry, forward_preload_soundfile>(context,
                                                                                     filename);
}

extern "C" int32_t vexa_audio_unload_soundfile(vexa_audio_context_* context, const char* filename) {
  return vexa::frame::call<trace_unload_soundfile_entry, forward_unload_soundfile>(context,
                                                                                   filename);
}

extern "C" int32_t vexa_audio_create_sound_object(vexa_audio_context_* context,
                                                  const char* filename) {
  return vexa::frame::call<trace_create_sound_object_entry, forward_create_sound_object>(context,
                                                                                         filename);
}

extern "C" int32_t vexa_audio_create_soundfield(vexa_audio_context_* context,
                                                const char* filename) {
  return vexa::frame::call<trace_create_soundfield_entry, forward_create_soundfield>(context,
                                                                                     filename);
}

extern "C" int32_t vexa_audio_create_sound_channel(vexa_audio_context_* context,
                                                   const char* filename) {
  return vexa::frame::call<trace_create_sound_channel_entry, forward_create_sound_channel>(
      context, filename);
}
