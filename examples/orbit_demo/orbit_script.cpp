#include "orbit_script.h"

#include <cmath>

namespace orbit_demo {
namespace {
constexpr float kPi = 3.14159265358979f;
float radians(float degrees) { return degrees * kPi / 180.0f; }
}  // namespace

float OrbitScript::bearing_degrees(int orbit_update) const {
  return 360.0f * static_cast<float>(orbit_update) / static_cast<float>(orbit_updates);
}

vexa_audio_vec3f OrbitScript::object_position(int orbit_update) const {
  const float bearing = radians(bearing_degrees(orbit_update));
  return {radius * std::sin(bearing), 0.0f, -radius * std::cos(bearing)};
}

vexa_audio_quatf OrbitScript::head_rotation(int orbit_update) const {
  const float progress = static_cast<float>(orbit_update) / static_cast<float>(orbit_updates);
  // Left while the object sweeps the right side, right while it sweeps the left; straight
  // ahead whenever the object is dead ahead or behind.
  const float turn_right = -radians(head_turn_degrees) * std::sin(2.0f * kPi * progress);
  // Turning right is a negative (clockwise from above) rotation about +Y.
  const float half = -0.5f * turn_right;
  return {0.0f, std::sin(half), 0.0f, std::cos(half)};
}

Side quarter_side(int quarter) { return quarter < 2 ? Side::kRight : Side::kLeft; }

const char* quarter_name(int quarter) {
  static const char* const names[] = {"ahead->right", "right->behind", "behind->left",
                                      "left->ahead"};
  return names[quarter];
}

}  // namespace orbit_demo
