// Sound files by name, and the three kinds of source created from them. The file name travels
// to the engine as the caller's own pointer; it is never copied or kept.

#include "frame/call.h"
#include "frame/log.h"
#include "frame/shown.h"
#include "frame/world.h"
#include "vexa_audio.h"

using vexa::frame::shown;
using vexa::frame::world;

// ---- vexa_audio_preload_soundfile ---------------------------------------------------------

static void preload_soundfile_entry(vexa_audio_context_* context, const char* filename) {
  // Nothing is checked in this function, so both pointers may be null here. %p can print a null
  // context, but a null pointer given to %s is undefined, which is why the name goes through
  // shown() first.
  vexa::frame::trace("%s: Enter with context %p and file name %s", "vexa_audio_preload_soundfile",
                     static_cast<void*>(context), shown(filename));
}

// Refuses a null argument, otherwise hands the name to the engine and passes its answer back. The
// parameter list has to match preload_soundfile_entry, because frame::call names both functions
// and is given a single set of arguments.
[[gnu::always_inline]] static inline int32_t preload_soundfile_body(vexa_audio_context_* context,
                                                                    const char* filename) {
  // Has to stay ahead of world(context) and the engine call, since nothing later in this function
  // tests either pointer. Only null is refused: an empty name, or one that matches no file, goes
  // on to the engine.
  if (context == nullptr || filename == nullptr) {
    vexa::frame::error("Invalid arguments passed");
    return 1;  // This function's refusal has always been 1, not -3; callers test for it.
  }
  const int32_t result = world(context)->preloadSoundfile(filename);
  // The first argument is the value to return, and the rest is the exit line with its own
  // arguments. The result is not printed here.
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_preload_soundfile");
}

// C linkage keeps the symbol unmangled, so callers bind to this exact name. Entry and body are
// template arguments, fixed at compile time, so a changed parameter has to be changed in all three
// functions.
extern "C" int32_t vexa_audio_preload_soundfile(vexa_audio_context_* context,
                                                const char* filename) {
  return vexa::frame::call<preload_soundfile_entry, preload_soundfile_body>(context, filename);
}

// ---- vexa_audio_unload_soundfile ----------------------------------------------------------

static void unload_soundfile_entry(vexa_audio_context_* context, const char* filename) {
  vexa::frame::trace("%s: Enter with context:%p, filename %s", "vexa_audio_unload_soundfile",
                     static_cast<void*>(context), shown(filename));
}

[[gnu::always_inline]] static inline int32_t unload_soundfile_body(vexa_audio_context_* context,
                                                                   const char* filename) {
  // The test is the same as in preload_soundfile_body but the refusal code differs, so one
  // comparison in a caller cannot cover both exports.
  if (context == nullptr || filename == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_unload_soundfile");
    return VEXA_ERR_INVALID_ARGS;
  }
  world(context)->unloadSoundfile(filename);  // The engine's verdict is not reported.
  // Two non-null arguments give VEXA_OK whatever the engine did, so a caller cannot learn from it
  // whether the name was loaded at all.
  return VEXA_EXIT(VEXA_OK, "%s: Exit", "vexa_audio_unload_soundfile");
}

extern "C" int32_t vexa_audio_unload_soundfile(vexa_audio_context_* context, const char* filename) {
  return vexa::frame::call<unload_soundfile_entry, unload_soundfile_body>(context, filename);
}

// ---- vexa_audio_create_sound_object -------------------------------------------------------

static void create_sound_object_entry(vexa_audio_context_* context, const char* filename) {
  vexa::frame::trace("%s: Enter with context:%p, filename %s", "vexa_audio_create_sound_object",
                     static_cast<void*>(context), shown(filename));
}

[[gnu::always_inline]] static inline int32_t create_sound_object_body(vexa_audio_context_* context,
                                                                      const char* filename) {
  if (context == nullptr || filename == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_create_sound_object");
    return VEXA_ERR_INVALID_ARGS;
  }
  // Ids and error codes share this one int32_t, so a caller must test the value before using it as
  // an id. Zero is not a failure mark: the allocation test plays and pauses sound 0 on its success
  // path.
  const int32_t sound_id = world(context)->createSoundObject(filename);
  // sound_id appears twice on purpose: first as the value to return, then as the argument for %d.
  return VEXA_EXIT(sound_id, "%s: Exit with id %d", "vexa_audio_create_sound_object", sound_id);
}

extern "C" int32_t vexa_audio_create_sound_object(vexa_audio_context_* context,
                                                  const char* filename) {
  return vexa::frame::call<create_sound_object_entry, create_sound_object_body>(context, filename);
}

// ---- vexa_audio_create_soundfield ---------------------------------------------------------

static void create_soundfield_entry(vexa_audio_context_* context, const char* filename) {
  vexa::frame::trace("%s: Enter with context:%p, filename %s", "vexa_audio_create_soundfield",
                     static_cast<void*>(context), shown(filename));
}

[[gnu::always_inline]] static inline int32_t create_soundfield_body(vexa_audio_context_* context,
                                                                    const char* filename) {
  if (context == nullptr || filename == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_create_soundfield");
    return VEXA_ERR_INVALID_ARGS;
  }
  // Whatever the engine returns goes back unchanged, with no check here that it is a usable id.
  // This is the kind of id that the soundfield rotation exports take.
  const int32_t sound_id = world(context)->createSoundfield(filename);
  return VEXA_EXIT(sound_id, "%s: Exit with id %d", "vexa_audio_create_soundfield", sound_id);
}

extern "C" int32_t vexa_audio_create_soundfield(vexa_audio_context_* context,
                                                const char* filename) {
  return vexa::frame::call<create_soundfield_entry, create_soundfield_body>(context, filename);
}

// ---- vexa_audio_create_sound_channel ------------------------------------------------------

static void create_sound_channel_entry(vexa_audio_context_* context, const char* filename) {
  vexa::frame::trace("%s: Enter with context:%p, filename %s", "vexa_audio_create_sound_channel",
                     static_cast<void*>(context), shown(filename));
}

[[gnu::always_inline]] static inline int32_t create_sound_channel_body(vexa_audio_context_* context,
                                                                       const char* filename) {
  if (context == nullptr || filename == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_create_sound_channel");
    return VEXA_ERR_INVALID_ARGS;
  }
  // The name is read through the caller's pointer, so the string has to stay valid and unchanged
  // until this call returns.
  const int32_t sound_id = world(context)->createSoundChannel(filename);
  return VEXA_EXIT(sound_id, "%s: Exit with id %d", "vexa_audio_create_sound_channel", sound_id);
}

extern "C" int32_t vexa_audio_create_sound_channel(vexa_audio_context_* context,
                                                   const char* filename) {
  return vexa::frame::call<create_sound_channel_entry, create_sound_channel_body>(context,
                                                                                  filename);
}
