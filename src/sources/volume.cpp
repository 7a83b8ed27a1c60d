// Volume of one source of any kind.

#include "frame/checks.h"
#include "frame/log.h"
#include "frame/world.h"
#include "vexa_audio.h"

using vexa::frame::is_sound_id;
using vexa::frame::world;

namespace {

// Plain ordered comparisons: both are false for NaN, which therefore reaches the engine.
bool volume_in_range(float volume) { return !(volume < 0.0f) && !(volume > 1.0f); }

}  // namespace

extern "C" int32_t vexa_audio_set_sound_volume(vexa_audio_context_* context, int32_t sound_id,
                                               float volume) {
  VEXA_TRACE("%s: Enter with context:%p, sound_id: %d, volume: %f", __func__,
             static_cast<void*>(context), sound_id, volume);
  if (context == nullptr || !is_sound_id(sound_id)) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  if (!volume_in_range(volume)) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    vexa::frame::error("%s: volume[%f] is not within supported range", __func__, volume);
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->setSoundVolume(sound_id, volume);
  VEXA_TRACE("%s: Exit", __func__);
  return result;
}

extern "C" int32_t vexa_audio_get_sound_volume(vexa_audio_context_* context, int32_t sound_id,
                                               float* volume) {
  VEXA_TRACE("%s: Enter with context:%p, sound_id: %d", __func__, static_cast<void*>(context),
             sound_id);
  if (context == nullptr || !is_sound_id(sound_id) || volume == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  // The engine stores straight into the caller's float; the trace shows what it left there.
  const int32_t result = world(context)->getSoundVolume(sound_id, volume);
  VEXA_TRACE("%s: Exit with volume %f", __func__, *volume);
  return result;
}
