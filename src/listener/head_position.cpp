// The listener's head position. Values reach the engine bit for bit.

#include "frame/call.h"
#include "frame/log.h"
#include "frame/shown.h"
#include "frame/world.h"
#include "vexa_audio.h"

using vexa::frame::shown;
using vexa::frame::world;

namespace {

// ---- vexa_audio_set_head_position ---------------------------------------------------------

void trace_set_head_position_entry(vexa_audio_context_* context, float x, float y, float z) {
  vexa::frame::trace("%s: Enter called with context =[%p]x=[%f], y=[%f], z=[%f]\n",
                     "vexa_audio_set_head_position", static_cast<void*>(context), x, y, z);
}

[[gnu::always_inline]] inline int32_t forward_set_head_position(vexa_audio_context_* context,
                                                                float x, float y, float z) {
  if (context == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_set_head_position");
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->setHeadPosition(x, y, z);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_set_head_position");
}

// ---- vexa_audio_set_head_position_in_vec3f ------------------------------------------------

void trace_set_head_position_in_vec3f_entry(vexa_audio_context_* context,
                                            const vexa_audio_vec3f* position) {
  vexa::frame::trace(
      "%s: Enter called with context =[%p]position.x=[%f], position.y=[%f], position.z=[%f]\n",
      "vexa_audio_set_head_position_in_vec3f", static_cast<void*>(context), shown(position).x,
      shown(position).y, shown(position).z);
}

[[gnu::always_inline]] inline int32_t forward_set_head_position_in_vec3f(
    vexa_audio_context_* context, const vexa_audio_vec3f* position) {
  if (context == nullptr || position == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_set_head_position_in_vec3f");
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->setHeadPosition(position->x, position->y, position->z);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_set_head_position_in_vec3f");
}

}  // namespace

extern "C" int32_t vexa_audio_set_head_position(vexa_audio_context_* context, float x, float y,
                                                float z) {
  return vexa::frame::call<trace_set_head_position_entry, forward_set_head_position>(context, x, y,
                                                                                     z);
}

extern "C" int32_t vexa_audio_set_head_position_in_vec3f(vexa_audio_context_* context,
                                                         const vexa_audio_vec3f* position) {
  return vexa::frame::call<trace_set_head_position_in_vec3f_entry,
                           forward_set_head_position_in_vec3f>(context, position);
}

// Its entry line has always been written at error priority on every call, ungated; log readers
// rely on it. With no gate to test first, this export needs no split frame.
extern "C" int32_t vexa_audio_get_head_position_in_vec3f(vexa_audio_context_* context,
                                                         vexa_audio_vec3f* position) {
  vexa::frame::error("%s: Enter called with context =[%p],", __func__, static_cast<void*>(context));
  if (context == nullptr || position == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  // The engine writes straight into the caller's record; the trace shows what it left there.
  const int32_t result = world(context)->getHeadPosition(&position->x, &position->y, &position->z);
  return VEXA_EXIT(result, "%s: Exit with position %f, %f, %f", __func__, position->x, position->y,
                   position->z);
}
