/*
 * Turns room settings into the figures the renderer uses: geometry, per-band reflection and decay,
 * and the timing and share of the late energy. The materials are looked up first, and the result
 * is built in a local and copied out at the end, so a failed call leaves *out untouched.
 */
#include "room/room_model.h"

#include <algorithm>
#include <cmath>

#include "room/air_absorption.h"
#include "room/materials.h"

namespace halvo_ref {
namespace {

double bounded(double seconds, double low) {
  // std::clamp would pass a NaN through, so it is caught first; a box with all sides zero gives
  // one, as 0 / 0.
  if (std::isnan(seconds)) return kMaxDecaySeconds;
  return std::clamp(seconds, low, kMaxDecaySeconds);
}

}  // namespace

bool known_material(int32_t code) { return material(code) != nullptr; }

bool room_model(const RoomSettings& s, RoomModel* out) {
  const Material* walls = material(s.wall_material);
  const Material* ceiling = material(s.ceiling_material);
  const Material* floor = material(s.floor_material);
  if (walls == nullptr || ceiling == nullptr || floor == nullptr) return false;
  RoomModel m;
  // In double: the volume and areas of any box of finite float sides are finite there.
  const double x = s.size_x, y = s.size_y, z = s.size_z;
  m.half_size[0] = x / 2;
  m.half_size[1] = y / 2;
  m.half_size[2] = z / 2;
  m.volume = x * y * z;
  const double wall_area = 2.0 * (x * y + z * y), plane_area = x * z;
  m.surface = wall_area + 2.0 * plane_area;
  // The default 4 x 3 x 5 m room has V = 60 and S = 54 + 40 = 94, so the path is 2.55 m and the
  // late onset 2 * 2.55 / 343 = 15 ms.
  m.mean_free_path = 4.0 * m.volume / m.surface;
  m.air = air_energy_attenuation();
  m.gain = std::min(s.gain, kMaxGain);
  // Brightness beyond this changes nothing audible (every high band is at the bound already).
  const double brightness = std::min(double{s.brightness_adjust}, 1e6);
  double mid = 0;
  for (int b = 0; b < kBandCount; ++b) {
    const double a = (wall_area * walls->absorption[b] + plane_area * ceiling->absorption[b] +
                      plane_area * floor->absorption[b]) /
                     m.surface;
    m.mean_absorption.v[b] = a;
    m.wall_reflection.v[b] = std::sqrt(1.0 - walls->absorption[b]);
    m.ceiling_reflection.v[b] = std::sqrt(1.0 - ceiling->absorption[b]);
    m.floor_reflection.v[b] = std::sqrt(1.0 - floor->absorption[b]);
    // -ln(1 - a) is infinite for a = 1: no decay time at all.
    const double surface_term = a >= 1.0 ? INFINITY : -m.surface * std::log1p(-a);
    // With full absorption the divisor is infinite and this is 0, which eyring_seconds keeps,
    // while decay_seconds is raised to its minimum.
    const double eyring = 0.161 * m.volume / (surface_term + 4.0 * m.air.v[b] * m.volume);
    m.eyring_seconds.v[b] = bounded(eyring, 0.0);
    const int octaves_above_1k = std::max(0, b - 3);
    const double tilt = octaves_above_1k > 0 ? std::pow(brightness, octaves_above_1k) : 1.0;
    m.decay_seconds.v[b] = bounded(eyring * s.time_adjust * tilt, kMinDecaySeconds);
    // The decay here is the physical one: time and brightness adjustments do not alter the late
    // share.
    const double reflected = a >= 1.0 ? 0.0 : std::pow(1.0 - a, kLateOnsetReflections);
    m.late_share.v[b] =
        reflected * std::exp(-kLateOnsetReflections * m.air.v[b] * m.mean_free_path);
    if (b == 2 || b == 3) mid += m.decay_seconds.v[b] / 2;
  }
  m.mid_decay_seconds = mid;
  m.late_onset_seconds = kLateOnsetReflections * m.mean_free_path / kSpeedOfSound;
  *out = m;
  return true;
}

}  // namespace halvo_ref
