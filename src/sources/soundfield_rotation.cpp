// Soundfield rotation. The public record is vector part first (qx, qy, qz, qw); the engine
// takes and returns one block of four floats scalar first (w, x, y, z).

#include "frame/call.h"
#include "frame/checks.h"
#include "frame/log.h"
#include "frame/shown.h"
#include "frame/world.h"
#include "vexa_audio.h"

using vexa::frame::is_sound_id;
using vexa::frame::shown;
using vexa::frame::world;

namespace {

// Wrapping the array in a struct lets it be returned by value, which a bare C array cannot be. It
// also gives the scalar-first order its own type, so it cannot be mixed up with the public record.
struct EngineRotation {
  float wxyz[4];
};

EngineRotation to_engine(const vexa_audio_quatf& q) { return {{q.qw, q.qx, q.qy, q.qz}}; }

// Inverse of to_engine: {0.9, 0.1, 0.2, 0.3} is read at 1, 2, 3 and then 0, giving qx=0.1, qy=0.2,
// qz=0.3, qw=0.9. The values are placed by position, so this depends on the record declaring its
// fields in that order.
vexa_audio_quatf from_engine(const EngineRotation& block) {
  return {block.wxyz[1], block.wxyz[2], block.wxyz[3], block.wxyz[0]};
}

}  // namespace

// ---- vexa_audio_set_soundfield_rotation ---------------------------------------------------

static void set_soundfield_rotation_entry(vexa_audio_context_* context, int32_t sound_id,
                                          const vexa_audio_quatf* soundfield_rotation) {
  // The record may be null here, so each component is read through shown() and not through the
  // pointer itself.
  vexa::frame::trace(
      "%s: Enter with context:%p, sound_id: %dsoundfield_rotation.qx=[%f], "
      "soundfield_rotation.qy=[%f],soundfield_rotation.qz=[%f], soundfield_rotation.qw =[%f] \n",
      "vexa_audio_set_soundfield_rotation", static_cast<void*>(context), sound_id,
      shown(soundfield_rotation).qx, shown(soundfield_rotation).qy, shown(soundfield_rotation).qz,
      shown(soundfield_rotation).qw);
}

[[gnu::always_inline]] static inline int32_t set_soundfield_rotation_body(
    vexa_audio_context_* context, int32_t sound_id, const vexa_audio_quatf* soundfield_rotation) {
  // All three checks come before the record is dereferenced below. They cover pointers and the id
  // only; a zero-length or NaN quaternion is passed on.
  if (context == nullptr || !is_sound_id(sound_id) || soundfield_rotation == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_set_soundfield_rotation");
    return VEXA_ERR_INVALID_ARGS;
  }
  // The reordering goes into a local block, so the caller's record stays untouched and the pointer
  // given to the engine is good only for the duration of the call.
  const EngineRotation block = to_engine(*soundfield_rotation);
  const int32_t result = world(context)->setSoundfieldRotation(sound_id, block.wxyz);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_set_soundfield_rotation");
}

extern "C" int32_t vexa_audio_set_soundfield_rotation(vexa_audio_context_* context,
                                                      int32_t sound_id,
                                                      const vexa_audio_quatf* soundfield_rotation) {
  return vexa::frame::call<set_soundfield_rotation_entry, set_soundfield_rotation_body>(
      context, sound_id, soundfield_rotation);
}

// ---- vexa_audio_get_soundfield_rotation ---------------------------------------------------

static void get_soundfield_rotation_entry(vexa_audio_context_* context, int32_t /*sound_id*/,
                                          vexa_audio_quatf* /*soundfield_rotation*/) {
  // The id and the record are left out of this line, but the unnamed parameters must stay so that
  // the signature matches the body's.
  vexa::frame::trace("%s: Enter called with context =[%p]", "vexa_audio_get_soundfield_rotation",
                     static_cast<void*>(context));
}

// The record is input as well as output: it is read to seed the block before the engine runs, so
// the caller must pass one that already holds values.
[[gnu::always_inline]] static inline int32_t get_soundfield_rotation_body(
    vexa_audio_context_* context, int32_t sound_id, vexa_audio_quatf* soundfield_rotation) {
  if (context == nullptr || !is_sound_id(sound_id) || soundfield_rotation == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_get_soundfield_rotation");
    return VEXA_ERR_INVALID_ARGS;
  }
  // Seeded from the caller's record, so an engine that fills nothing leaves it as it was.
  EngineRotation block = to_engine(*soundfield_rotation);
  // The block is copied back whatever the result is. With a record of (0, 0, 0, 1) the seed is {1,
  // 0, 0, 0}; if the engine leaves it alone the caller gets (0, 0, 0, 1) again, and if it stores
  // {0, 1, 0, 0} the caller gets qx=1 and the rest 0.
  const int32_t result = world(context)->getSoundfieldRotation(sound_id, block.wxyz);
  *soundfield_rotation = from_engine(block);
  // Printed from the record after the copy back, so the four numbers are in public order, scalar
  // last.
  return VEXA_EXIT(result, "%s: Exit with position %f, %f, %f, %f",
                   "vexa_audio_get_soundfield_rotation", soundfield_rotation->qx,
                   soundfield_rotation->qy, soundfield_rotation->qz, soundfield_rotation->qw);
}

extern "C" int32_t vexa_audio_get_soundfield_rotation(vexa_audio_context_* context,
                                                      int32_t sound_id,
                                                      vexa_audio_quatf* soundfield_rotation) {
  return vexa::frame::call<get_soundfield_rotation_entry, get_soundfield_rotation_body>(
      context, sound_id, soundfield_rotation);
}
