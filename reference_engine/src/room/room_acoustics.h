// The room model's numbers: per-material absorption and Sabine's reverberation time.
#pragma once

#include <cstdint>

#include "halvo_reference.h"

namespace halvo_ref {

struct RoomSettings {
  float size_x = 4.0f, size_y = 3.0f, size_z = 5.0f;  // metres; y is the height
  int32_t wall_material = HALVO_REF_MATERIAL_PLASTER_SMOOTH;
  int32_t ceiling_material = HALVO_REF_MATERIAL_ACOUSTIC_CEILING_TILES;
  int32_t floor_material = HALVO_REF_MATERIAL_PARQUET_ON_CONCRETE;
  float gain = 1.0f, time_adjust = 1.0f, brightness_adjust = 1.0f;
};

// The broadband (mid-frequency) absorption coefficient of a material code, or a negative value
// for an unknown code.
float material_absorption(int32_t material);

// Sabine: RT60 = 0.161 V / sum(S_i a_i), scaled by the time adjustment and kept within
// [kMinReverbSeconds, kMaxReverbSeconds], for every finite size and adjustment.
constexpr float kMinReverbSeconds = 0.05f;
constexpr float kMaxReverbSeconds = 20.0f;
float reverb_seconds(const RoomSettings& room);

// Volumes and the reverb's gain above this (+60 dB) are taken as this, so that no accepted
// value can overflow the mix.
constexpr float kMaxGain = 1000.0f;

}  // namespace halvo_ref
