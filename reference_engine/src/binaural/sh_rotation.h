// Rotation of a third-order ambisonic signal. A rotation keeps each order to itself, so its
// matrix is block diagonal (1, 3, 5 and 7 rows). Each block is fitted once to spherical
// harmonics sampled on a fixed set of directions: the block is the one linear map taking the
// harmonics of each direction to those of the rotated direction, which is exact because the
// harmonics of one order span a space that rotations keep.
#pragma once

#include <array>
#include <vector>

#include "ambisonics.h"

namespace halvo_ref {

// A block-diagonal rotation: block[o] holds order o's (2o+1) x (2o+1) block, row-major.
struct ShRotationMatrix {
  std::array<std::array<float, 49>, kAmbisonicOrder + 1> block{};
};

class ShRotator {
 public:
  ShRotator();  // allocates; compute() does not
  // One for the whole process (made at the first call, which allocates).
  static const ShRotator& shared();

  // The matrix that turns a field by `rotation` (row-major 3x3 on ambisonic axes).
  void compute(const double rotation[3][3], ShRotationMatrix* out) const;

 private:
  int directions_ = 0;
  std::vector<double> points_;  // x, y, z per direction
  // Per order: the (2o+1) x directions projector of the fit.
  std::array<std::vector<double>, kAmbisonicOrder + 1> projector_;
};

// The identity rotation.
ShRotationMatrix identity_rotation();

// out = M_k in over `count` samples of each channel, where M_k goes linearly from `from`
// (just before the span) to `to` (its last sample), like the sources' gain ramps
// (render/gain_ramp.h), so that a head turn fades between two rotations without a step. in and
// out hold kAmbisonicChannels planar channels of `stride` floats.
void rotate_ambisonics(const ShRotationMatrix& from, const ShRotationMatrix& to, const float* in,
                       float* out, int stride, int count);

}  // namespace halvo_ref
