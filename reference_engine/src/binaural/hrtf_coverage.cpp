/*
 * Tells whether a set stays close to the horizontal plane, and fills in the rest of the sphere
 * from the set's own responses. The completed set holds the original entries first, then the added
 * ones. Directions, left and right grow in step, so direction i owns samples i * length up to (i +
 * 1) * length in each ear.
 */
#include "hrtf_coverage.h"

#include <algorithm>
#include <cmath>

namespace halvo_ref {
namespace {

constexpr double kRingStepDegrees = 15.0;
constexpr double kAlongRingDegrees = 10.0;

double radians(double degrees) { return degrees * M_PI / 180.0; }

}  // namespace

double elevation_deg(const Vec3& direction) {
  // Rounding can push z slightly past 1, where asin would return NaN.
  return std::asin(std::clamp(static_cast<double>(direction.z), -1.0, 1.0)) * 180.0 / M_PI;
}

bool is_horizontal_only(const HrtfSet& set) {
  return !set.directions.empty() &&
         std::all_of(set.directions.begin(), set.directions.end(), [](const Vec3& d) {
           return std::fabs(elevation_deg(d)) <= kHorizontalOnlyDegrees;
         });
}

HrtfSet completed_from_lateral_angles(const HrtfSet& set) {
  HrtfSet out = set;
  const size_t n = static_cast<size_t>(set.length);
  const auto add = [&](const Vec3& d) {
    // The point of the horizontal plane at d's lateral angle (d.y is its sine), on d's side.
    const double side = d.x >= 0 ? 1.0 : -1.0;
    // For example, elevation 45 and azimuth 45 give y = 0.5, hence (0.87, 0.5, 0), 30 degrees off
    // the front.
    const Vec3 lateral{static_cast<float>(side * std::sqrt(std::max(0.0, 1.0 - d.y * d.y))), d.y,
                       0.0f};
    size_t nearest = 0;
    double closest = -2.0;
    // Searches the input set, not out, so an added direction is never copied from another added
    // one.
    for (size_t i = 0; i < set.directions.size(); ++i) {
      const Vec3& m = set.directions[i];
      const double c = double(m.x) * lateral.x + double(m.y) * lateral.y + double(m.z) * lateral.z;
      if (c > closest) closest = c, nearest = i;
    }
    out.directions.push_back(d);
    out.left.insert(out.left.end(), set.left.begin() + long(nearest * n),
                    set.left.begin() + long((nearest + 1) * n));
    out.right.insert(out.right.end(), set.right.begin() + long(nearest * n),
                     set.right.begin() + long((nearest + 1) * n));
  };
  for (double elevation = kRingStepDegrees; elevation <= 90.0; elevation += kRingStepDegrees) {
    // Rings shrink towards the poles: 35 points at 15 degrees, 18 at 60, and the minimum of one at
    // 90.
    const int count = std::max(
        1, static_cast<int>(std::lround(360.0 * std::cos(radians(elevation)) / kAlongRingDegrees)));
    for (const double sign : {1.0, -1.0}) {
      for (int k = 0; k < count; ++k) {
        const double azimuth = radians(360.0 * k / count), e = radians(sign * elevation);
        add(Vec3{static_cast<float>(std::cos(e) * std::cos(azimuth)),
                 static_cast<float>(std::cos(e) * std::sin(azimuth)),
                 static_cast<float>(std::sin(e))});
      }
    }
  }
  return out;
}

}  // namespace halvo_ref
