// Playback state of one source of any kind: play, pause, resume, stop, and whether it plays.

#include "frame/call.h"
#include "frame/checks.h"
#include "frame/log.h"
#include "frame/world.h"
#include "vexa_audio.h"

using vexa::frame::is_sound_id;
using vexa::frame::world;

// ---- vexa_audio_play_sound ----------------------------------------------------------------

static void play_sound_entry(vexa_audio_context_* context, int32_t sound_id, int32_t looping) {
  // Looping is printed as the raw integer, before the identifier is checked, so a call with
  // identifier -1 leaves this line followed by the refusal.
  vexa::frame::trace("%s: Enter with context:%p, sound_id %d, looping %d", "vexa_audio_play_sound",
                     static_cast<void*>(context), sound_id, looping);
}

// This body keeps no playback state of its own. It checks, forwards and reports, so the order in
// which play, pause, resume and stop may be called is decided by the engine alone.
[[gnu::always_inline]] static inline int32_t play_sound_body(vexa_audio_context_* context,
                                                             int32_t sound_id, int32_t looping) {
  // The handle is tested first, but the order has no effect: is_sound_id looks only at the number,
  // and both causes give the same message and code.
  if (context == nullptr || !is_sound_id(sound_id)) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_play_sound");
    return VEXA_ERR_INVALID_ARGS;
  }
  // Looping is forwarded unchanged and without a range check, so the engine sees exactly the
  // integer the caller gave.
  const int32_t result = world(context)->playSound(sound_id, looping);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_play_sound");
}

extern "C" int32_t vexa_audio_play_sound(vexa_audio_context_* context, int32_t sound_id,
                                         int32_t looping) {
  return vexa::frame::call<play_sound_entry, play_sound_body>(context, sound_id, looping);
}

// ---- vexa_audio_pause_sound ---------------------------------------------------------------

static void pause_sound_entry(vexa_audio_context_* context, int32_t sound_id) {
  // With the gate closed this function is not called, so formatting the pointer and the identifier
  // costs nothing on the usual path.
  vexa::frame::trace("%s: Enter with context:%p, sound_id %d", "vexa_audio_pause_sound",
                     static_cast<void*>(context), sound_id);
}

[[gnu::always_inline]] static inline int32_t pause_sound_body(vexa_audio_context_* context,
                                                              int32_t sound_id) {
  // A negative identifier, such as an error code kept from an earlier failed call, is stopped here
  // and does not reach the engine.
  if (context == nullptr || !is_sound_id(sound_id)) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_pause_sound");
    return VEXA_ERR_INVALID_ARGS;
  }
  // Pausing a source that is not playing is not filtered out here; the engine is asked each time
  // and its result is returned.
  const int32_t result = world(context)->pauseSound(sound_id);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_pause_sound");
}

extern "C" int32_t vexa_audio_pause_sound(vexa_audio_context_* context, int32_t sound_id) {
  return vexa::frame::call<pause_sound_entry, pause_sound_body>(context, sound_id);
}

// ---- vexa_audio_resume_sound --------------------------------------------------------------

static void resume_sound_entry(vexa_audio_context_* context, int32_t sound_id) {
  vexa::frame::trace("%s: Enter with context:%p, sound_id: %d", "vexa_audio_resume_sound",
                     static_cast<void*>(context), sound_id);
}

// Being inlined into both the export and its traced copy, this code exists twice in the binary, so
// a breakpoint or a profile may show it in two places.
[[gnu::always_inline]] static inline int32_t resume_sound_body(vexa_audio_context_* context,
                                                               int32_t sound_id) {
  if (context == nullptr || !is_sound_id(sound_id)) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_resume_sound");
    return VEXA_ERR_INVALID_ARGS;
  }
  // Nothing here checks that the source was paused before. The call is forwarded in any state, and
  // the engine's result is the caller's only sign of how it went.
  const int32_t result = world(context)->resumeSound(sound_id);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_resume_sound");
}

extern "C" int32_t vexa_audio_resume_sound(vexa_audio_context_* context, int32_t sound_id) {
  return vexa::frame::call<resume_sound_entry, resume_sound_body>(context, sound_id);
}

// ---- vexa_audio_stop_sound ----------------------------------------------------------------

static void stop_sound_entry(vexa_audio_context_* context, int32_t sound_id) {
  // The gate is read again for the exit trace, so a level change during the call can leave this
  // line without its exit line, or an exit line without this one.
  vexa::frame::trace("%s: Enter with context:%p, sound_id: %d", "vexa_audio_stop_sound",
                     static_cast<void*>(context), sound_id);
}

[[gnu::always_inline]] static inline int32_t stop_sound_body(vexa_audio_context_* context,
                                                             int32_t sound_id) {
  // The error line does not depend on the gate, so a refused stop is logged even at levels where
  // no trace is written.
  if (context == nullptr || !is_sound_id(sound_id)) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_stop_sound");
    return VEXA_ERR_INVALID_ARGS;
  }
  // The identifier is not altered or remembered here after the stop; whether it can be played
  // again depends on the engine.
  const int32_t result = world(context)->stopSound(sound_id);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_stop_sound");
}

extern "C" int32_t vexa_audio_stop_sound(vexa_audio_context_* context, int32_t sound_id) {
  return vexa::frame::call<stop_sound_entry, stop_sound_body>(context, sound_id);
}

// ---- vexa_audio_is_sound_playing ----------------------------------------------------------

static void is_sound_playing_entry(vexa_audio_context_* context, int32_t sound_id) {
  vexa::frame::trace("%s: Enter with context:%p, sound_id: %d", "vexa_audio_is_sound_playing",
                     static_cast<void*>(context), sound_id);
}

// The return value is an answer and not just a status, so the refusal differs from that of the
// other bodies here. Copying their refusal code into this one would change what callers see for a
// bad handle or identifier.
[[gnu::always_inline]] static inline int32_t is_sound_playing_body(vexa_audio_context_* context,
                                                                   int32_t sound_id) {
  // A null handle or identifier -1 returns 1 without asking the engine, along with the error line.
  // Identifier 0 passes and gets the engine's own answer.
  if (context == nullptr || !is_sound_id(sound_id)) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_is_sound_playing");
    return 1;  // This function's refusal has always been 1, not -3; callers test for it.
  }
  // The engine's integer is returned as it is, not turned into 0 or 1, and the exit trace does not
  // print it.
  const int32_t result = world(context)->isSoundPlaying(sound_id);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_is_sound_playing");
}

extern "C" int32_t vexa_audio_is_sound_playing(vexa_audio_context_* context, int32_t sound_id) {
  // The frame returns int32_t for every export, so this answer travels the same way as a status
  // code and needs no separate path.
  return vexa::frame::call<is_sound_playing_entry, is_sound_playing_body>(context, sound_id);
}
