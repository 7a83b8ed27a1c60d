// Volume of one source of any kind.

#include "frame/call.h"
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

// ---- vexa_audio_set_sound_volume ----------------------------------------------------------

// An out-of-range volume gets a second failure line. Out of line, so that the fast path need
// not keep the volume alive across the first.
[[gnu::cold, gnu::noinline]] static int32_t refuse_volume(float volume) {
  // The same text as the refusal in set_sound_volume_body, so a search for it finds both kinds;
  // only the line after it tells that the volume was the cause.
  vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_set_sound_volume");
  vexa::frame::error("%s: volume[%f] is not within supported range", "vexa_audio_set_sound_volume",
                     volume);
  // Returned from here so that the caller can refuse in a single return statement, with the same
  // code as for a bad context or id.
  return VEXA_ERR_INVALID_ARGS;
}

static void set_sound_volume_entry(vexa_audio_context_* context, int32_t sound_id, float volume) {
  vexa::frame::trace("%s: Enter with context:%p, sound_id: %d, volume: %f",
                     "vexa_audio_set_sound_volume", static_cast<void*>(context), sound_id, volume);
}

[[gnu::always_inline]] static inline int32_t set_sound_volume_body(vexa_audio_context_* context,
                                                                   int32_t sound_id, float volume) {
  if (context == nullptr || !is_sound_id(sound_id)) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_set_sound_volume");
    return VEXA_ERR_INVALID_ARGS;
  }
  // Both ends are allowed: 0.0 and 1.0 pass, and so does -0.0, which does not compare below zero.
  // 1.5 and both infinities are refused. The value is never clamped.
  if (!volume_in_range(volume)) return refuse_volume(volume);
  // Reached with a non-null context and an accepted id, but possibly with a NaN volume, so the
  // engine cannot count on the value being ordered.
  const int32_t result = world(context)->setSoundVolume(sound_id, volume);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_set_sound_volume");
}

extern "C" int32_t vexa_audio_set_sound_volume(vexa_audio_context_* context, int32_t sound_id,
                                               float volume) {
  return vexa::frame::call<set_sound_volume_entry, set_sound_volume_body>(context, sound_id,
                                                                          volume);
}

// ---- vexa_audio_get_sound_volume ----------------------------------------------------------

static void get_sound_volume_entry(vexa_audio_context_* context, int32_t sound_id,
                                   float* /*volume*/) {
  // The output pointer is left out of the trace: it has not been checked at this point, and the
  // float behind it holds no answer yet.
  vexa::frame::trace("%s: Enter with context:%p, sound_id: %d", "vexa_audio_get_sound_volume",
                     static_cast<void*>(context), sound_id);
}

[[gnu::always_inline]] static inline int32_t get_sound_volume_body(vexa_audio_context_* context,
                                                                   int32_t sound_id,
                                                                   float* volume) {
  // The volume pointer needs its check for two reasons: the engine stores through it, and the exit
  // line below dereferences it.
  if (context == nullptr || !is_sound_id(sound_id) || volume == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_get_sound_volume");
    return VEXA_ERR_INVALID_ARGS;
  }
  // The engine stores straight into the caller's float; the trace shows what it left there.
  const int32_t result = world(context)->getSoundVolume(sound_id, volume);
  // *volume is read whatever the result is. If the engine stored nothing, the line shows the
  // caller's old value, so the number means something only together with the result.
  return VEXA_EXIT(result, "%s: Exit with volume %f", "vexa_audio_get_sound_volume", *volume);
}

extern "C" int32_t vexa_audio_get_sound_volume(vexa_audio_context_* context, int32_t sound_id,
                                               float* volume) {
  return vexa::frame::call<get_sound_volume_entry, get_sound_volume_body>(context, sound_id,
                                                                          volume);
}
