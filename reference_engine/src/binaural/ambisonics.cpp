/*
 * Converts vectors and rotations between engine and ambisonic axes and evaluates the sixteen
 * harmonic gains, keeping no state between calls.
 */
#include "ambisonics.h"

#include <cmath>

namespace halvo_ref {

Vec3 engine_to_ambisonic(const Vec3& v) { return Vec3{-v.z, -v.x, v.y}; }

Vec3 ambisonic_to_engine(const Vec3& v) { return Vec3{-v.y, v.z, -v.x}; }

void ambisonic_rotation_matrix(const Quat& q, double m[3][3]) {
  // Column j is the image of ambisonic axis j.
  for (int j = 0; j < 3; ++j) {
    Vec3 axis;
    (j == 0 ? axis.x : j == 1 ? axis.y : axis.z) = 1.0f;
    // Each ambisonic axis goes to engine axes, is turned there by q and comes back, so q itself
    // needs no conversion.
    const Vec3 image = engine_to_ambisonic(rotate(q, ambisonic_to_engine(axis)));
    m[0][j] = image.x;
    m[1][j] = image.y;
    m[2][j] = image.z;
  }
}

// Nothing here normalises the input: terms such as 3zz - 1 hold only for a unit vector. Straight
// ahead, (1, 0, 0), gives out[3] = 1 and out[6] = -0.5.
void spherical_harmonics(double x, double y, double z, double out[kAmbisonicChannels]) {
  const double s3 = std::sqrt(3.0), s15 = std::sqrt(15.0);
  const double s58 = std::sqrt(5.0 / 8.0), s38 = std::sqrt(3.0 / 8.0);
  const double xx = x * x, yy = y * y, zz = z * z;
  out[0] = 1.0;
  out[1] = y;
  out[2] = z;
  out[3] = x;
  out[4] = s3 * x * y;
  out[5] = s3 * y * z;
  out[6] = 0.5 * (3.0 * zz - 1.0);
  out[7] = s3 * x * z;
  out[8] = 0.5 * s3 * (xx - yy);
  out[9] = s58 * y * (3.0 * xx - yy);
  out[10] = s15 * x * y * z;
  out[11] = s38 * y * (5.0 * zz - 1.0);
  out[12] = 0.5 * z * (5.0 * zz - 3.0);
  out[13] = s38 * x * (5.0 * zz - 1.0);
  out[14] = 0.5 * s15 * z * (xx - yy);
  out[15] = s58 * x * (xx - 3.0 * yy);
}

}  // namespace halvo_ref
