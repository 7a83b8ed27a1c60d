// How much of the sphere a measured set covers, and what the decoder's fit does where it does
// not. A set measured on the horizontal plane only (common for research heads) leaves a
// third-order fit undetermined vertically: fitted as it is, a source above or below the plane
// loses its interaural delay and much of its level difference. Such a set is completed before
// the fit: every direction off the plane takes the responses the set measured at its lateral
// angle (the angle from the median plane, which the interaural cues follow), on the side
// (front or back) the direction is on. Elevation cues cannot be invented: off the plane the
// set sounds as it does on it, at the same lateral angle.
#pragma once

#include "hrtf_set.h"

namespace halvo_ref {

// Every measured direction within this many degrees of the horizontal plane: a set without
// elevation coverage.
constexpr double kHorizontalOnlyDegrees = 10.0;

// Elevations in degrees, up from the horizontal plane.
double elevation_deg(const Vec3& direction);
bool is_horizontal_only(const HrtfSet& set);

// The set with directions added off the horizontal plane, each with the responses of the
// measured direction nearest to its lateral angle (on its side, front or back): rings every
// 15 degrees of elevation up to the poles, about 10 degrees apart along each ring.
HrtfSet completed_from_lateral_angles(const HrtfSet& set);

}  // namespace halvo_ref
