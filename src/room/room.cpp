// The engine's room model: on or off, the room's size and materials, reverb adjustments.

#include "frame/log.h"
#include "frame/world.h"
#include "vexa_audio.h"

using vexa::frame::world;

namespace {

// Plain ordered comparisons, false for NaN: a NaN size or adjustment reaches the engine.
// Zero is refused as a size but accepted as an adjustment.
bool room_size_refused(float size) { return size <= 0.0f; }
bool adjustment_refused(float adjustment) { return adjustment < 0.0f; }

}  // namespace

extern "C" int32_t vexa_audio_enable_room(vexa_audio_context_* context, int32_t enable) {
  VEXA_TRACE("%s: Enter called with context =[%p] enable: %d", __func__,
             static_cast<void*>(context), enable);
  if (context == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->enableRoom(enable);
  VEXA_TRACE("%s: Exit", __func__);
  return result;
}

extern "C" int32_t vexa_audio_set_room_properties(vexa_audio_context_* context, float size_x,
                                                  float size_y, float size_z,
                                                  int32_t wall_material, int32_t ceiling_material,
                                                  int32_t floor_material) {
  VEXA_TRACE(
      "%s: called with context =[%p] size_x =[%f], size_y=[%f],size_z=[%f], wall_material=[%d], "
      "ceiling_material=[%d], floor_material=[%d]\n",
      __func__, static_cast<void*>(context), size_x, size_y, size_z, wall_material,
      ceiling_material, floor_material);
  if (context == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  if (room_size_refused(size_x) || room_size_refused(size_y) || room_size_refused(size_z)) {
    vexa::frame::error("%s: Invalid arguments passed,Size of the room should be > Zero", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  const int32_t result = world(context)->setRoomProperties(size_x, size_y, size_z, wall_material,
                                                           ceiling_material, floor_material);
  VEXA_TRACE("%s: Exit", __func__);
  return result;
}

extern "C" int32_t vexa_audio_set_room_reverb_adjustments(vexa_audio_context_* context,
                                                          float gain, float time_adjust,
                                                          float brightness_adjust) {
  VEXA_TRACE("%s: called with context =[%p] gain=[%f], time_adjust =[%f], brightness_adjust=[%f]\n",
             __func__, static_cast<void*>(context), gain, time_adjust, brightness_adjust);
  if (context == nullptr || adjustment_refused(gain) || adjustment_refused(time_adjust) ||
      adjustment_refused(brightness_adjust)) {
    vexa::frame::error("%s: Invalid arguments passed", __func__);
    return VEXA_ERR_INVALID_ARGS;
  }
  // No exit trace: the engine's result is this call's result at once.
  return world(context)->setRoomReverbAdjustments(gain, time_adjust, brightness_adjust);
}
