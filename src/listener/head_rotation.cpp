// The listener's head rotation. The engine takes it in record order, x, y, z, w: nothing is
// reordered here (unlike a soundfield's rotation).

#include "frame/call.h"
#include "frame/log.h"
#include "frame/shown.h"
#include "frame/world.h"
#include "vexa_audio.h"

using vexa::frame::shown;
using vexa::frame::world;

// ---- vexa_audio_set_head_rotation ---------------------------------------------------------

static void set_head_rotation_entry(vexa_audio_context_* context, float x, float y, float z,
                                    float w) {
  // The four components print as the caller passed them, before any check, so the line also
  // records the values of a call that is then refused.
  vexa::frame::trace("%s: Enter called with context =[%p],x=[%f], y=[%f], z=[%f], w =[%f] \n",
                     "vexa_audio_set_head_rotation", static_cast<void*>(context), x, y, z, w);
}

// The parameter list must match that of the entry function: the frame forwards one argument pack
// to both, and a float swapped for another float would still compile.
[[gnu::always_inline]] static inline int32_t set_head_rotation_body(vexa_audio_context_* context,
                                                                    float x, float y, float z,
                                                                    float w) {
  // The quaternion is not tested for unit length and is not normalised. Even 0, 0, 0, 0 passes
  // this check, and what happens to it is up to the engine.
  if (context == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_set_head_rotation");
    return VEXA_ERR_INVALID_ARGS;
  }
  // The engine's status is kept unchanged, success or failure, and becomes the return value
  // whether or not the exit trace is written.
  const int32_t result = world(context)->setHeadRotation(x, y, z, w);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_set_head_rotation");
}

extern "C" int32_t vexa_audio_set_head_rotation(vexa_audio_context_* context, float x, float y,
                                                float z, float w) {
  // Entry and body are template arguments, not function pointers passed at run time, so the
  // compiler can inline the body here when the gate is closed.
  return vexa::frame::call<set_head_rotation_entry, set_head_rotation_body>(context, x, y, z, w);
}

// ---- vexa_audio_set_head_rotation_in_quatf ------------------------------------------------

static void set_head_rotation_in_quatf_entry(vexa_audio_context_* context,
                                             const vexa_audio_quatf* rotation) {
  // Each shown call returns its own copy of the record, or four NaN values for a null one, so
  // nothing here reads through a null pointer.
  vexa::frame::trace("%s: Enter called with context =[%p],x=[%f], y=[%f], z=[%f], w =[%f] \n",
                     "vexa_audio_set_head_rotation_in_quatf", static_cast<void*>(context),
                     shown(rotation).qx, shown(rotation).qy, shown(rotation).qz,
                     shown(rotation).qw);
}

[[gnu::always_inline]] static inline int32_t set_head_rotation_in_quatf_body(
    vexa_audio_context_* context, const vexa_audio_quatf* rotation) {
  // Either null pointer ends the call before the engine is reached, so the rotation set earlier is
  // not touched by a refused call.
  if (context == nullptr || rotation == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_set_head_rotation_in_quatf");
    return VEXA_ERR_INVALID_ARGS;
  }
  // The record is unpacked into the same four-float engine call that the plain variant uses, so
  // both exports set the same rotation for equal values. The record is read only during this
  // statement.
  const int32_t result =
      world(context)->setHeadRotation(rotation->qx, rotation->qy, rotation->qz, rotation->qw);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_set_head_rotation_in_quatf");
}

extern "C" int32_t vexa_audio_set_head_rotation_in_quatf(vexa_audio_context_* context,
                                                         const vexa_audio_quatf* rotation) {
  return vexa::frame::call<set_head_rotation_in_quatf_entry, set_head_rotation_in_quatf_body>(
      context, rotation);
}

// ---- vexa_audio_get_head_rotation_in_quatf ------------------------------------------------

static void get_head_rotation_in_quatf_entry(vexa_audio_context_* context,
                                             vexa_audio_quatf* /*rotation*/) {
  // The output record's contents are not logged, as they are about to be overwritten. The
  // parameter stays in the signature, unnamed, because the frame passes the same arguments to
  // entry and body.
  vexa::frame::trace("%s: Enter called with context =[%p] ",
                     "vexa_audio_get_head_rotation_in_quatf", static_cast<void*>(context));
}

[[gnu::always_inline]] static inline int32_t get_head_rotation_in_quatf_body(
    vexa_audio_context_* context, vexa_audio_quatf* rotation) {
  // On refusal the caller's record keeps its old contents, so the return value has to be tested
  // before the rotation is used.
  if (context == nullptr || rotation == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_get_head_rotation_in_quatf");
    return VEXA_ERR_INVALID_ARGS;
  }
  // The engine receives the addresses of the caller's own four fields, so there is no temporary to
  // copy back and the record must stay valid until the call returns.
  const int32_t result =
      world(context)->getHeadRotation(&rotation->qx, &rotation->qy, &rotation->qz, &rotation->qw);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_get_head_rotation_in_quatf");
}

extern "C" int32_t vexa_audio_get_head_rotation_in_quatf(vexa_audio_context_* context,
                                                         vexa_audio_quatf* rotation) {
  return vexa::frame::call<get_head_rotation_in_quatf_entry, get_head_rotation_in_quatf_body>(
      context, rotation);
}
