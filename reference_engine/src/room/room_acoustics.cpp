#include "room_acoustics.h"

#include <algorithm>
#include <cmath>

namespace halvo_ref {

float material_absorption(int32_t material) {
  // Typical mid-frequency (500 Hz - 1 kHz) coefficients, in the order of the material codes.
  static constexpr float kAbsorption[HALVO_REF_MATERIAL_COUNT] = {
      1.00f,  // transparent: sound leaves the room
      0.70f,  // acoustic ceiling tiles
      0.04f,  // brick, bare
      0.02f,  // brick, painted
      0.40f,  // concrete block, coarse
      0.07f,  // concrete block, painted
      0.55f,  // curtain, heavy
      0.85f,  // fiberglass insulation
      0.12f,  // glass, thin
      0.04f,  // glass, thick
      0.50f,  // grass
      0.03f,  // linoleum on concrete
      0.01f,  // marble
      0.04f,  // metal
      0.07f,  // parquet on concrete
      0.04f,  // plaster, rough
      0.03f,  // plaster, smooth
      0.17f,  // plywood panel
      0.02f,  // polished concrete or tile
      0.05f,  // sheetrock
      0.01f,  // water or ice surface
      0.08f,  // wood ceiling
      0.10f,  // wood panel
  };
  if (material < 0 || material >= HALVO_REF_MATERIAL_COUNT) return -1.0f;
  return kAbsorption[material];
}

float reverb_seconds(const RoomSettings& room) {
  // In double: the volume and areas of a room with finite float sides (1e-45 .. 3.4e38 m) neither
  // overflow nor underflow there, nor does their ratio times any finite adjustment.
  const double x = room.size_x, y = room.size_y, z = room.size_z;
  const double walls = 2.0 * (x * y + z * y) * material_absorption(room.wall_material);
  const double ceiling = x * z * material_absorption(room.ceiling_material);
  const double floor = x * z * material_absorption(room.floor_material);
  const double seconds = 0.161 * x * y * z / (walls + ceiling + floor) * room.time_adjust;
  // Anything that still is not a number (it cannot be, but the reverb must never see one) is
  // taken as the longest time; an infinity as the bound on its side.
  if (std::isnan(seconds)) return kMaxReverbSeconds;
  return static_cast<float>(
      std::clamp(seconds, double{kMinReverbSeconds}, double{kMaxReverbSeconds}));
}

}  // namespace halvo_ref
