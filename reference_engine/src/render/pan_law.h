// The stereo pan law, shared by the stereo stage and the room's reflections (which the room
// library renders without the stage): header-only, so that the room library needs no object
// of the engine's.
#pragma once

#include <algorithm>
#include <cmath>

#include "scene/source_gains.h"
#include "scene/spatial.h"

namespace halvo_ref {

// Constant-power pan of a source in direction `local` of the head frame: the pan angle follows
// the lateral part local.x / |local| (front and back alike; a source at the head is centred).
inline PanGains constant_power_pan(const Vec3& local, float gain) {
  const float distance = std::sqrt(local.x * local.x + local.y * local.y + local.z * local.z);
  const float lateral = distance > 1e-6f ? std::clamp(local.x / distance, -1.0f, 1.0f) : 0.0f;
  const float angle = (lateral + 1.0f) * 0.25f * static_cast<float>(M_PI);  // 0 left .. pi/2 right
  return PanGains{gain * std::cos(angle), gain * std::sin(angle)};
}

}  // namespace halvo_ref
