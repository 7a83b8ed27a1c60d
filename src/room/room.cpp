// The engine's room model: on or off, the room's size and materials, reverb adjustments.

#include "frame/call.h"
#include "frame/log.h"
#include "frame/world.h"
#include "vexa_audio.h"

using vexa::frame::world;

namespace {

// Plain ordered comparisons, false for NaN: a NaN size or adjustment reaches the engine.
// Zero is refused as a size but accepted as an adjustment.
bool room_size_refused(float size) { return size <= 0.0f; }
// With 0.0 the comparison is false and the adjustment passes; with -0.5 it is true and the whole
// call is refused. Negative zero compares equal to zero, so it passes here, while
// room_size_refused turns it away.
bool adjustment_refused(float adjustment) { return adjustment < 0.0f; }

}  // namespace

// ---- vexa_audio_enable_room ---------------------------------------------------------------

static void enable_room_entry(vexa_audio_context_* context, int32_t enable) {
  // The flag is logged as the integer it arrived as, so a value such as 2 shows up as 2 and not as
  // on.
  vexa::frame::trace("%s: Enter called with context =[%p] enable: %d", "vexa_audio_enable_room",
                     static_cast<void*>(context), enable);
}

[[gnu::always_inline]] static inline int32_t enable_room_body(vexa_audio_context_* context,
                                                              int32_t enable) {
  // The flag itself has no refused values; a null handle is the one cause of this error line.
  if (context == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_enable_room");
    return VEXA_ERR_INVALID_ARGS;
  }
  // The integer is handed over as it is, not reduced to 0 or 1, so the meaning of values other
  // than those two belongs to the engine.
  const int32_t result = world(context)->enableRoom(enable);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_enable_room");
}

extern "C" int32_t vexa_audio_enable_room(vexa_audio_context_* context, int32_t enable) {
  return vexa::frame::call<enable_room_entry, enable_room_body>(context, enable);
}

// ---- vexa_audio_set_room_properties -------------------------------------------------------

static void set_room_properties_entry(vexa_audio_context_* context, float size_x, float size_y,
                                      float size_z, int32_t wall_material, int32_t ceiling_material,
                                      int32_t floor_material) {
  // Written before the size test, so when a size is refused, the trace above the error line shows
  // which of the three was at fault.
  vexa::frame::trace(
      "%s: called with context =[%p] size_x =[%f], size_y=[%f],size_z=[%f], wall_material=[%d], "
      "ceiling_material=[%d], floor_material=[%d]\n",
      "vexa_audio_set_room_properties", static_cast<void*>(context), size_x, size_y, size_z,
      wall_material, ceiling_material, floor_material);
}

[[gnu::always_inline]] static inline int32_t set_room_properties_body(
    vexa_audio_context_* context, float size_x, float size_y, float size_z, int32_t wall_material,
    int32_t ceiling_material, int32_t floor_material) {
  // Kept apart from the size test so that the two refusals can be told apart in the log. Both
  // return the same code, and a null handle with a bad size reports only this first message.
  if (context == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_set_room_properties");
    return VEXA_ERR_INVALID_ARGS;
  }
  // One bad dimension refuses the whole room: 4, 3, 0 fails on the third test and the engine is
  // not called, so no part of the new room is applied. The material numbers are not checked here,
  // negative ones included.
  if (room_size_refused(size_x) || room_size_refused(size_y) || room_size_refused(size_z)) {
    vexa::frame::error("%s: Invalid arguments passed,Size of the room should be > Zero",
                       "vexa_audio_set_room_properties");
    return VEXA_ERR_INVALID_ARGS;
  }
  // The three materials share one type, so the compiler cannot catch a swap; the order must stay
  // wall, ceiling, floor here, in the entry function and in the body's parameters.
  const int32_t result = world(context)->setRoomProperties(size_x, size_y, size_z, wall_material,
                                                           ceiling_material, floor_material);
  return VEXA_EXIT(result, "%s: Exit", "vexa_audio_set_room_properties");
}

extern "C" int32_t vexa_audio_set_room_properties(vexa_audio_context_* context, float size_x,
                                                  float size_y, float size_z, int32_t wall_material,
                                                  int32_t ceiling_material,
                                                  int32_t floor_material) {
  return vexa::frame::call<set_room_properties_entry, set_room_properties_body>(
      context, size_x, size_y, size_z, wall_material, ceiling_material, floor_material);
}

// ---- vexa_audio_set_room_reverb_adjustments -----------------------------------------------

static void set_room_reverb_adjustments_entry(vexa_audio_context_* context, float gain,
                                              float time_adjust, float brightness_adjust) {
  // A NaN prints as nan here and is not refused afterwards, so this line can show one for a call
  // that did reach the engine.
  vexa::frame::trace(
      "%s: called with context =[%p] gain=[%f], time_adjust =[%f], brightness_adjust=[%f]\n",
      "vexa_audio_set_room_reverb_adjustments", static_cast<void*>(context), gain, time_adjust,
      brightness_adjust);
}

// Unlike the other bodies in this file, this one ends in the engine call itself, so an open gate
// gives an entry line for the call but no exit line.
[[gnu::always_inline]] static inline int32_t set_room_reverb_adjustments_body(
    vexa_audio_context_* context, float gain, float time_adjust, float brightness_adjust) {
  // Four causes share one message and one code; the entry trace is what tells them apart. Gain 1,
  // time 1 and brightness -0.1 is refused as a whole, and none of the three values is applied.
  if (context == nullptr || adjustment_refused(gain) || adjustment_refused(time_adjust) ||
      adjustment_refused(brightness_adjust)) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_set_room_reverb_adjustments");
    return VEXA_ERR_INVALID_ARGS;
  }
  // No exit trace: the engine's result is this call's result at once.
  return world(context)->setRoomReverbAdjustments(gain, time_adjust, brightness_adjust);
}

extern "C" int32_t vexa_audio_set_room_reverb_adjustments(vexa_audio_context_* context, float gain,
                                                          float time_adjust,
                                                          float brightness_adjust) {
  // Even without an exit trace the call goes through the frame, which still tests the gate to
  // decide whether the entry trace is written.
  return vexa::frame::call<set_room_reverb_adjustments_entry, set_room_reverb_adjustments_body>(
      context, gain, time_adjust, brightness_adjust);
}
