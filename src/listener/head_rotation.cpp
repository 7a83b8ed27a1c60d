// The listener's head rotation. The engine takes it in record order, x, y, z, w: nothing is
// reordered here (unlike a soundfield's rotation).

#include "frame/call.h"
#include "frame/log.h"
#include "frame/shown.h"
#include "frame/world.h"
#include "vexa_audio.h"

using vexa::frame::shown;
using vexa::frame::world;

namespace {

// ---- vexa_audio_set_head_rotation ---------------------------------------------------------

void trace_set_head_rotation_entry(vexa_audio_context_* context, float x, float y, float z,
                                   float w) {
  vexa::frame::trace("%s: Enter called with context =[%p],x=[%f], y=[%f], z=[%f], w =[%f] \n",
                     "vexa_audio_set_head_rotation", static_cast<void*>(context), x, y, z, w);
}

[[gnu::always_inline]] inline int32_t forward_set_head_rotation(vexa_audio_context_* context,
                                                                float x, float y, float z,
                                                                float w) {
  if (context == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_set_head_rotation");
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->setHeadRotation(x, y, z, w);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_set_head_rotation");
}

// ---- vexa_audio_set_head_rotation_in_quatf ------------------------------------------------

void trace_set_head_rotation_in_quatf_entry(vexa_audio_context_* context,
                                            const vexa_audio_quatf* rotation) {
  vexa::frame::trace("%s: Enter called with context =[%p],x=[%f], y=[%f], z=[%f], w =[%f] \n",
                     "vexa_audio_set_head_rotation_in_quatf", static_cast<void*>(context),
                     shown(rotation).qx, shown(rotation).qy, shown(rotation).qz,
                     shown(rotation).qw);
}

[[gnu::always_inline]] inline int32_t forward_set_head_rotation_in_quatf(
    vexa_audio_context_* context, const vexa_audio_quatf* rotation) {
  if (context == nullptr || rotation == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_set_head_rotation_in_quatf");
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result =
      world(context)->setHeadRotation(rotation->qx, rotation->qy, rotation->qz, rotation->qw);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_set_head_rotation_in_quatf");
}

// ---- vexa_audio_get_head_rotation_in_quatf ------------------------------------------------

void trace_get_head_rotation_in_quatf_entry(vexa_audio_context_* context,
                                            vexa_audio_quatf* /*rotation*/) {
  vexa::frame::trace("%s: Enter called with context =[%p] ",
                     "vexa_audio_get_head_rotation_in_quatf", static_cast<void*>(context));
}

[[gnu::always_inline]] inline int32_t forward_get_head_rotation_in_quatf(
    vexa_audio_context_* context, vexa_audio_quatf* rotation) {
  if (context == nullptr || rotation == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_get_head_rotation_in_quatf");
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result =
      world(context)->getHeadRotation(&rotation->qx, &rotation->qy, &rotation->qz, &rotation->qw);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_get_head_rotation_in_quatf");
}

}  // namespace

extern "C" int32_t vexa_audio_set_head_rotation(vexa_audio_context_* context, float x, float y,
                                                float z, float w) {
  return vexa::frame::call<trace_set_head_rotation_entry, forward_set_head_rotation>(context, x, y,
                                                                                     z, w);
}

extern "C" int32_t vexa_audio_set_head_rotation_in_quatf(vexa_audio_context_* context,
                                                         const vexa_audio_quatf* rotation) {
  return vexa::frame::call<trace_set_head_rotation_in_quatf_entry,
                           forward_set_head_rotation_in_quatf>(context, rotation);
}

extern "C" int32_t vexa_audio_get_head_rotation_in_quatf(vexa_audio_context_* context,
                                                         vexa_audio_quatf* rotation) {
  return vexa::frame::call<trace_get_head_rotation_in_quatf_entry,
                           forward_get_head_rotation_in_quatf>(context, rotation);
}
