// Playback state of one source of any kind: play, pause, resume, stop, and whether it plays.

#include "frame/call.h"
#include "frame/checks.h"
#include "frame/log.h"
#include "frame/world.h"
#include "vexa_audio.h"

using vexa::frame::is_sound_id;
using vexa::frame::world;

namespace {

// ---- vexa_audio_play_sound ----------------------------------------------------------------

void trace_play_sound_entry(vexa_audio_context_* context, int32_t sound_id, int32_t looping) {
  vexa::frame::trace("%s: Enter with context:%p, sound_id %d, looping %d", "vexa_audio_play_sound",
                     static_cast<void*>(context), sound_id, looping);
}

[[gnu::always_inline]] inline int32_t forward_play_sound(vexa_audio_context_* context,
                                                         int32_t sound_id, int32_t looping) {
  if (context == nullptr || !is_sound_id(sound_id)) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_play_sound");
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->playSound(sound_id, looping);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_play_sound");
}

// ---- vexa_audio_pause_sound ---------------------------------------------------------------

void trace_pause_sound_entry(vexa_audio_context_* context, int32_t sound_id) {
  vexa::frame::trace("%s: Enter with context:%p, sound_id %d", "vexa_audio_pause_sound",
                     static_cast<void*>(context), sound_id);
}

[[gnu::always_inline]] inline int32_t forward_pause_sound(vexa_audio_context_* context,
                                                          int32_t sound_id) {
  if (context == nullptr || !is_sound_id(sound_id)) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_pause_sound");
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->pauseSound(sound_id);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_pause_sound");
}

// ---- vexa_audio_resume_sound --------------------------------------------------------------

void trace_resume_sound_entry(vexa_audio_context_* context, int32_t sound_id) {
  vexa::frame::trace("%s: Enter with context:%p, sound_id: %d", "vexa_audio_resume_sound",
                     static_cast<void*>(context), sound_id);
}

[[gnu::always_inline]] inline int32_t forward_resume_sound(vexa_audio_context_* context,
                                                           int32_t sound_id) {
  if (context == nullptr || !is_sound_id(sound_id)) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_resume_sound");
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->resumeSound(sound_id);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_resume_sound");
}

// ---- vexa_audio_stop_sound ----------------------------------------------------------------

void trace_stop_sound_entry(vexa_audio_context_* context, int32_t sound_id) {
  vexa::frame::trace("%s: Enter with context:%p, sound_id: %d", "vexa_audio_stop_sound",
                     static_cast<void*>(context), sound_id);
}

[[gnu::always_inline]] inline int32_t forward_stop_sound(vexa_audio_context_* context,
                                                         int32_t sound_id) {
  if (context == nullptr || !is_sound_id(sound_id)) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_stop_sound");
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->stopSound(sound_id);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_stop_sound");
}

// ---- vexa_audio_is_sound_playing ----------------------------------------------------------

void trace_is_sound_playing_entry(vexa_audio_context_* context, int32_t sound_id) {
  vexa::frame::trace("%s: Enter with context:%p, sound_id: %d", "vexa_audio_is_sound_playing",
                     static_cast<void*>(context), sound_id);
}

[[gnu::always_inline]] inline int32_t forward_is_sound_playing(vexa_audio_context_* context,
                                                               int32_t sound_id) {
  if (context == nullptr || !is_sound_id(sound_id)) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_is_sound_playing");
    return 1;  // This function's refusal has always been 1, not -3; callers test for it.
  }
  const int32_t result = world(context)->isSoundPlaying(sound_id);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_is_sound_playing");
}

}  // namespace

extern "C" int32_t vexa_audio_play_sound(vexa_audio_context_* context, int32_t sound_id,
                                         int32_t looping) {
  return vexa::frame::call<trace_play_sound_entry, forward_play_sound>(context, sound_id, looping);
}

extern "C" int32_t vexa_audio_pause_sound(vexa_audio_context_* context, int32_t sound_id) {
  return vexa::frame::call<trace_pause_sound_entry, forward_pause_sound>(context, sound_id);
}

extern "C" int32_t vexa_audio_resume_sound(vexa_audio_context_* context, int32_t sound_id) {
  return vexa::frame::call<trace_resume_sound_entry, forward_resume_sound>(context, sound_id);
}

extern "C" int32_t vexa_audio_stop_sound(vexa_audio_context_* context, int32_t sound_id) {
  return vexa::frame::call<trace_stop_sound_entry, forward_stop_sound>(context, sound_id);
}

extern "C" int32_t vexa_audio_is_sound_playing(vexa_audio_context_* context, int32_t sound_id) {
  return vexa::frame::call<trace_is_sound_playing_entry, forward_is_sound_playing>(context,
                                                                                   sound_id);
}
