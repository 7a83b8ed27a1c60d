// The room as the renderer needs it, worked out once per change of the room or its adjustments.
//
// Where the room is: an axis-aligned box centred on the world origin, x from -size_x/2 to
// +size_x/2 and so on; y is up, the floor at y = -size_y/2, the ceiling at +size_y/2, the four
// walls the x and z faces (one material).
//
// Its decay per octave band is Eyring's with air absorption (ISO 9613-1, 20 degrees C, 50 % RH):
//   T = 0.161 V / (-S ln(1 - a) + 4 m V),  a = sum(S_i a_i) / S,
// then scaled by the time adjustment (every band) and the brightness adjustment (the 2, 4 and
// 8 kHz bands by b, b^2 and b^3), each kept within [kMinDecaySeconds, kMaxDecaySeconds].
//
// Its reflected energy follows the revised diffuse-field theory (Barron and Lee): relative to a
// source's direct energy at 1 m, the energy reflected to a listener r metres away is
//   E_r = (16 pi / 0.161) T / V exp(-13.82 r / (c T)) = 312.2 T / V exp(-0.04 r / T),
// of which the part arriving later than t after the direct sound is E_r exp(-13.82 t / T). The
// image sources render the first two orders of reflection; the late reverb takes over at
// kLateOnsetReflections mean free paths after the direct sound, where Eyring's decay
// exp(-13.82 t / T) is (1 - a)^2 exp(-2 m l) for the mean free path l = 4 V / S.
#pragma once

#include <cstdint>

#include "halvo_reference.h"
#include "room/octave_bands.h"

namespace halvo_ref {

struct RoomSettings {
  float size_x = 4.0f, size_y = 3.0f, size_z = 5.0f;  // metres; y is the height
  int32_t wall_material = HALVO_REF_MATERIAL_PLASTER_SMOOTH;
  int32_t ceiling_material = HALVO_REF_MATERIAL_ACOUSTIC_CEILING_TILES;
  int32_t floor_material = HALVO_REF_MATERIAL_PARQUET_ON_CONCRETE;
  float gain = 1.0f, time_adjust = 1.0f, brightness_adjust = 1.0f;
};

constexpr double kSpeedOfSound = 343.0;  // m/s at 20 degrees C
constexpr double kMinDecaySeconds = 0.05;
constexpr double kMaxDecaySeconds = 20.0;
constexpr double kLateOnsetReflections = 2.0;
// Volumes and the room's gain above this (+60 dB) are taken as this, so that no accepted value
// can overflow the mix.
constexpr float kMaxGain = 1000.0f;

struct RoomModel {
  double half_size[3] = {};        // metres, x y z
  double volume = 0, surface = 0;  // m^3, m^2
  double mean_free_path = 0;       // 4 V / S, metres
  BandValues mean_absorption;      // a per band
  BandValues air;                  // m per band, 1/m
  BandValues eyring_seconds;       // the physical decay (kept within [0, kMaxDecaySeconds])
  BandValues decay_seconds;        // after the adjustments, within the bounds above
  // The share of the reflected energy that arrives after the late reverb's onset.
  BandValues late_share;
  double late_onset_seconds = 0;  // after the direct sound
  // The decay the level of the reflected energy is reckoned with: the mean of the 500 Hz and
  // 1 kHz bands' (adjusted) decay times.
  double mid_decay_seconds = 0;
  // Amplitude reflection sqrt(1 - a) per band of the walls, the ceiling and the floor.
  BandValues wall_reflection, ceiling_reflection, floor_reflection;
  float gain = 1;
};

// False if a material code is unknown (the settings are then not usable).
bool room_model(const RoomSettings& settings, RoomModel* model);
// Whether a code names a material.
bool known_material(int32_t code);

}  // namespace halvo_ref
