// Sound files by name, and the three kinds of source created from them. The file name travels
// to the engine as the caller's own pointer; it is never copied or kept.

#include "frame/log.h"
#include "frame/shown.h"
#include "frame/world.h"
#include "vexa_audio.h"

using vexa::frame::shown;
using vexa::frame::world;

extern "C" int32_t vexa_audio_preload_soundfile(vexa_audio_context_* context,
                                                const char* filename) {
  VEXA_TRACE("%s: Enter with context %p and file name %s", __func__, static_cast<void*>(context),
             shown(filename));
  if (context == nullptr || filename == nullptr) {
    vexa::frame::error("Invalid arguments passed");
    return 1;  // This function's refusal has always been 1, not -3; callers test for it.
  }
  const int32_t result = world(context)->preloadSoundfile(filename);
  VEXA_TRACE("%s: Exit", __func__);
  return result;
}

extern "C" int32_t vexa_audio_unload_soundfile(vexa_audio_context_* context,
                                               const char* filename) {
  VEXA_TRACE("%s: Enter with context:%p, filename %s", __func__, static_cast<void*>(context),
             shown(filename));
  if (context == nullptr || filename == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  world(context)->unloadSoundfile(filename);  // The engine's verdict is not reported.
  VEXA_TRACE("%s: Exit", __func__);
  return VEXA_OK;
}

extern "C" int32_t vexa_audio_create_sound_object(vexa_audio_context_* context,
                                                  const char* filename) {
  VEXA_TRACE("%s: Enter with context:%p, filename %s", __func__, static_cast<void*>(context),
             shown(filename));
  if (context == nullptr || filename == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t sound_id = world(context)->createSoundObject(filename);
  VEXA_TRACE("%s: Exit with id %d", __func__, sound_id);
  return sound_id;
}

extern "C" int32_t vexa_audio_create_soundfield(vexa_audio_context_* context,
                                                const char* filename) {
  VEXA_TRACE("%s: Enter with context:%p, filename %s", __func__, static_cast<void*>(context),
             shown(filename));
  if (context == nullptr || filename == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t sound_id = world(context)->createSoundfield(filename);
  VEXA_TRACE("%s: Exit with id %d", __func__, sound_id);
  return sound_id;
}

extern "C" int32_t vexa_audio_create_sound_channel(vexa_audio_context_* context,
                                                   const char* filename) {
  VEXA_TRACE("%s: Enter with context:%p, filename %s", __func__, static_cast<void*>(context),
             shown(filename));
  if (context == nullptr || filename == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t sound_id = world(context)->createSoundChannel(filename);
  VEXA_TRACE("%s: Exit with id %d", __func__, sound_id);
  return sound_id;
}
