// Third-order ambisonics as the binaural renderer uses it: AmbiX channel order (ACN) and
// normalisation (SN3D), on axes X front, Y left, Z up. The engine's own axes are +X right,
// +Y up, front -Z; the two functions below are the only places that convert between them.
#pragma once

#include "scene/spatial.h"

namespace halvo_ref {

constexpr int kAmbisonicOrder = 3;
constexpr int kAmbisonicChannels = (kAmbisonicOrder + 1) * (kAmbisonicOrder + 1);  // 16

// A vector in engine axes expressed in ambisonic axes, and back.
Vec3 engine_to_ambisonic(const Vec3& v);
Vec3 ambisonic_to_engine(const Vec3& v);

// The rotation q (engine axes) as a row-major 3x3 matrix on ambisonic axes.
void ambisonic_rotation_matrix(const Quat& q, double m[3][3]);

// The real spherical harmonics up to third order (ACN, SN3D) of the unit direction (x, y, z) in
// ambisonic axes: the gains that encode a plane wave from there.
void spherical_harmonics(double x, double y, double z, double out[kAmbisonicChannels]);

// Whether ACN channel `acn` changes sign when left and right are swapped (y -> -y): the channels
// of negative degree m. A left/right symmetric head hears those channels with opposite signs
// in its two ears and the others alike.
constexpr bool odd_under_left_right_mirror(int acn) {
  int order = 0;
  while ((order + 1) * (order + 1) <= acn) ++order;
  return acn - order * order - order < 0;
}

}  // namespace halvo_ref
