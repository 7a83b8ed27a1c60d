// The listener's head position. Values reach the engine bit for bit.

#include "frame/call.h"
#include "frame/log.h"
#include "frame/shown.h"
#include "frame/world.h"
#include "vexa_audio.h"

using vexa::frame::shown;
using vexa::frame::world;

// ---- vexa_audio_set_head_position ---------------------------------------------------------

static void set_head_position_entry(vexa_audio_context_* context, float x, float y, float z) {
  // A null context still reaches this line, because the null check sits in the body, which runs
  // later; %p prints the pointer without following it.
  vexa::frame::trace("%s: Enter called with context =[%p]x=[%f], y=[%f], z=[%f]\n",
                     "vexa_audio_set_head_position", static_cast<void*>(context), x, y, z);
}

// Runs on both paths, inlined when the gate is closed and after the entry trace when it is open,
// so its checks must not rely on anything the entry function did.
[[gnu::always_inline]] static inline int32_t set_head_position_body(vexa_audio_context_* context,
                                                                    float x, float y, float z) {
  // Only the handle is checked: NaN, infinite or negative coordinates go on to the engine. A
  // refused call leaves here with an error line and no exit trace.
  if (context == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_set_head_position");
    return VEXA_ERR_INVALID_ARGS;
  }
  // The result is stored first because VEXA_EXIT reads the gate before it evaluates its result
  // argument; an engine call written inside the macro would run after that read instead of before
  // it.
  const int32_t result = world(context)->setHeadPosition(x, y, z);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_set_head_position");
}

extern "C" int32_t vexa_audio_set_head_position(vexa_audio_context_* context, float x, float y,
                                                float z) {
  return vexa::frame::call<set_head_position_entry, set_head_position_body>(context, x, y, z);
}

// ---- vexa_audio_set_head_position_in_vec3f ------------------------------------------------

static void set_head_position_in_vec3f_entry(vexa_audio_context_* context,
                                             const vexa_audio_vec3f* position) {
  // With a null position each of the three fields prints as nan, and the body then refuses the
  // call.
  vexa::frame::trace(
      "%s: Enter called with context =[%p]position.x=[%f], position.y=[%f], position.z=[%f]\n",
      "vexa_audio_set_head_position_in_vec3f", static_cast<void*>(context), shown(position).x,
      shown(position).y, shown(position).z);
}

[[gnu::always_inline]] static inline int32_t set_head_position_in_vec3f_body(
    vexa_audio_context_* context, const vexa_audio_vec3f* position) {
  // The record is tested along with the handle because the engine call below reads its three
  // fields directly, without the null handling that shown gives the trace.
  if (context == nullptr || position == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_set_head_position_in_vec3f");
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->setHeadPosition(position->x, position->y, position->z);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_set_head_position_in_vec3f");
}

extern "C" int32_t vexa_audio_set_head_position_in_vec3f(vexa_audio_context_* context,
                                                         const vexa_audio_vec3f* position) {
  return vexa::frame::call<set_head_position_in_vec3f_entry, set_head_position_in_vec3f_body>(
      context, position);
}

// ---- vexa_audio_get_head_position_in_vec3f ------------------------------------------------

// Its entry line has always been written at error priority on every call, ungated; log readers
// rely on it. With no gate to test first, this export needs no split frame.
extern "C" int32_t vexa_audio_get_head_position_in_vec3f(vexa_audio_context_* context,
                                                         vexa_audio_vec3f* position) {
  // This precedes the check, so a call with a null context writes two error lines: this one and
  // the refusal.
  vexa::frame::error("%s: Enter called with context =[%p],",
                     "vexa_audio_get_head_position_in_vec3f", static_cast<void*>(context));
  if (context == nullptr || position == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_get_head_position_in_vec3f");
    return VEXA_ERR_INVALID_ARGS;
  }
  // The engine writes straight into the caller's record; the trace shows what it left there.
  const int32_t result = world(context)->getHeadPosition(&position->x, &position->y, &position->z);
  // The coordinates are read only if the gate is open, and after the engine call has ended, since
  // that call is a separate statement. Folded into the macro, the call and these reads would be
  // arguments of one function, with no fixed order between them.
  return VEXA_EXIT(result, "%s: Exit with position %f, %f, %f",
                   "vexa_audio_get_head_position_in_vec3f", position->x, position->y, position->z);
}
