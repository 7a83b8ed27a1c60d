/*
 * Turns a listener pose and a source position into a distance and unit directions, and a distance
 * into a gain. source_geometry() normalises the offset from head to source, then brings it into
 * the head's frame through conjugate() and rotate(), which applies rotation_matrix(). Those steps
 * hold for unit quaternions only, which normalised() makes from raw components. rolloff_gain()
 * does not check its setting and relies on one that valid_rolloff() accepts.
 */
#include "spatial.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace halvo_ref {

bool normalised(float w, float x, float y, float z, Quat* out) {
  // In double: the squares of finite floats neither overflow nor underflow there.
  const double dw = w, dx = x, dy = y, dz = z;
  const double norm = std::sqrt(dw * dw + dx * dx + dy * dy + dz * dz);
  // A NaN norm would pass the `<` test, so the finite check has to stand beside it. On false *out
  // is left untouched.
  if (!std::isfinite(norm) || norm < 1e-6) return false;
  *out = Quat{static_cast<float>(dw / norm), static_cast<float>(dx / norm),
              static_cast<float>(dy / norm), static_cast<float>(dz / norm)};
  return true;
}

// This is the inverse rotation only because q has unit length.
Quat conjugate(const Quat& q) { return Quat{q.w, -q.x, -q.y, -q.z}; }

// The order matters: the product rotates by b first, then by a. The result is not renormalised.
Quat multiply(const Quat& a, const Quat& b) {
  return Quat{
      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
      a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

void rotation_matrix(const Quat& q, float m[3][3]) {
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  // A quarter turn about +Y has w = y = 0.7071, so yy = wy = 0.5: m[0][0] and m[2][2] become 0,
  // m[0][2] 1 and m[2][0] -1, which takes -Z to -X.
  m[0][0] = 1 - 2 * (yy + zz);
  m[0][1] = 2 * (xy - wz);
  m[0][2] = 2 * (xz + wy);
  m[1][0] = 2 * (xy + wz);
  m[1][1] = 1 - 2 * (xx + zz);
  m[1][2] = 2 * (yz - wx);
  m[2][0] = 2 * (xz - wy);
  m[2][1] = 2 * (yz + wx);
  m[2][2] = 1 - 2 * (xx + yy);
}

Vec3 rotate(const Quat& q, const Vec3& v) {
  float m[3][3];
  rotation_matrix(q, m);
  return Vec3{m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
              m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
              m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

SourceGeometry source_geometry(const Vec3& source, const HeadPose& head) {
  const double dx = static_cast<double>(source.x) - head.position.x;
  const double dy = static_cast<double>(source.y) - head.position.y;
  const double dz = static_cast<double>(source.z) - head.position.z;
  const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  SourceGeometry geometry;
  // Capped before narrowing, as a double beyond float's range has no defined conversion. A NaN
  // passes through std::min here; rolloff_gain() deals with it.
  geometry.distance = static_cast<float>(std::min(distance, double{FLT_MAX}));
  if (distance > 0 && std::isfinite(distance)) {
    geometry.world_direction =
        Vec3{static_cast<float>(dx / distance), static_cast<float>(dy / distance),
             static_cast<float>(dz / distance)};
    // The head's rotation leads from head to world, so its conjugate leads back: with the head a
    // quarter turn to the left, a source at world -X comes out at -Z, straight ahead.
    geometry.head_direction = rotate(conjugate(head.rotation), geometry.world_direction);
  }
  return geometry;
}

bool valid_rolloff(const Rolloff& r) {
  const bool known = r.model == HALVO_REF_ROLLOFF_LOGARITHMIC ||
                     r.model == HALVO_REF_ROLLOFF_LINEAR || r.model == HALVO_REF_ROLLOFF_NONE;
  const bool distances = std::isfinite(r.min_distance) && std::isfinite(r.max_distance) &&
                         r.min_distance >= 0 && r.max_distance >= r.min_distance;
  // The inverse law divides by the minimum distance's reach, so it needs one.
  const bool reach = r.model != HALVO_REF_ROLLOFF_LOGARITHMIC || r.min_distance > 0;
  return known && distances && reach;
}

float rolloff_gain(const Rolloff& r, float distance) {
  // A NaN fails both comparisons of the linear case and would come out as the gain.
  if (std::isnan(distance)) distance = std::numeric_limits<float>::infinity();
  switch (r.model) {
    case HALVO_REF_ROLLOFF_LOGARITHMIC:
      // With limits 1 and 500, distance 2 gives 0.5, anything nearer than 1 gives 1, and anything
      // past 500 stays at 0.002 rather than falling silent.
      return r.min_distance / std::clamp(distance, r.min_distance, r.max_distance);
    case HALVO_REF_ROLLOFF_LINEAR:
      if (distance <= r.min_distance) return 1.0f;
      if (distance >= r.max_distance) return 0.0f;
      // Equal limits never get here, since the two returns above cover every distance, so the
      // divisor is above zero. With limits 2 and 10, distance 4 gives 1 - 2/8 = 0.75.
      return 1.0f - (distance - r.min_distance) / (r.max_distance - r.min_distance);
    default:
      return 1.0f;
  }
}

}  // namespace halvo_ref
