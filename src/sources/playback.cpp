// Playback state of one source of any kind: play, pause, resume, stop, and whether it plays.

#include "frame/checks.h"
#include "frame/log.h"
#include "frame/world.h"
#include "vexa_audio.h"

using vexa::frame::is_sound_id;
using vexa::frame::world;

extern "C" int32_t vexa_audio_play_sound(vexa_audio_context_* context, int32_t sound_id,
                                         int32_t looping) {
  VEXA_TRACE("%s: Enter with context:%p, sound_id %d, looping %d", __func__,
             static_cast<void*>(context), sound_id, looping);
  if (context == nullptr || !is_sound_id(sound_id)) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->playSound(sound_id, looping);
  VEXA_TRACE("%s: Exit", __func__);
  return result;
}

extern "C" int32_t vexa_audio_pause_sound(vexa_audio_context_* context, int32_t sound_id) {
  VEXA_TRACE("%s: Enter with context:%p, sound_id %d", __func__, static_cast<void*>(context),
             sound_id);
  if (context == nullptr || !is_sound_id(sound_id)) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->pauseSound(sound_id);
  VEXA_TRACE("%s: Exit", __func__);
  return result;
}

extern "C" int32_t vexa_audio_resume_sound(vexa_audio_context_* context, int32_t sound_id) {
  VEXA_TRACE("%s: Enter with context:%p, sound_id: %d", __func__, static_cast<void*>(context),
             sound_id);
  if (context == nullptr || !is_sound_id(sound_id)) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->resumeSound(sound_id);
  VEXA_TRACE("%s: Exit", __func__);
  return result;
}

extern "C" int32_t vexa_audio_stop_sound(vexa_audio_context_* context, int32_t sound_id) {
  VEXA_TRACE("%s: Enter with context:%p, sound_id: %d", __func__, static_cast<void*>(context),
             sound_id);
  if (context == nullptr || !is_sound_id(sound_id)) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->stopSound(sound_id);
  VEXA_TRACE("%s: Exit", __func__);
  return result;
}

extern "C" int32_t vexa_audio_is_sound_playing(vexa_audio_context_* context, int32_t sound_id) {
  VEXA_TRACE("%s: Enter with context:%p, sound_id: %d", __func__, static_cast<void*>(context),
             sound_id);
  if (context == nullptr || !is_sound_id(sound_id)) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return 1;  // This function's refusal has always been 1, not -3; callers test for it.
  }
  const int32_t result = world(context)->isSoundPlaying(sound_id);
  VEXA_TRACE("%s: Exit", __func__);
  return result;
}
