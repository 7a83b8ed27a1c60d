// Head-related impulse responses read from a SOFA file (SimpleFreeFieldHRIR) with libmysofa,
// resampled to the engine's rate and loudness-normalised by it.
#pragma once

#include <string>
#include <vector>

#include "scene/spatial.h"

namespace halvo_ref {

struct HrtfSet {
  int length = 0;                  // samples per impulse response, at HALVO_REF_SAMPLE_RATE
  std::vector<Vec3> directions;    // unit vectors towards each measured source, ambisonic axes
  std::vector<float> left, right;  // directions.size() x length, row-major
};

// A SOFA source position (cartesian: X front, Y left, Z up, any distance) as a unit vector in
// ambisonic axes (the same axes); false for the origin or a non-finite position.
bool sofa_direction(const float position[3], Vec3* out);

// Reads `path` into *set. False, with the reason in *error, for a path that cannot be opened or
// is not a regular file (a pipe is refused without waiting for a writer), is not a SOFA HRIR
// file libmysofa reads, or holds no usable responses.
bool load_hrtf_set(const std::string& path, HrtfSet* set, std::string* error);

}  // namespace halvo_ref
