// Head-related impulse responses read from a SOFA file (SimpleFreeFieldHRIR) with libmysofa,
// resampled to the engine's rate and loudness-normalised by it.
#pragma once

#include <string>
#include <vector>

#include "scene/spatial.h"

namespace halvo_ref {

// The longest response read, in samples at HALVO_REF_SAMPLE_RATE (85 ms): a set's responses
// are cut to it before they are resampled. The decoder's design reads 2048 samples of it.
constexpr int kMaxHrtfTaps = 4096;
// The most the set's delays may spread its responses apart (42.7 ms at 48 kHz), the stretch
// the decoder's design reads: a set whose measurements' delays differ by more is refused.
constexpr int kMaxDelaySpread = 2048;

struct HrtfSet {
  std::string path;  // the file it was read from
  // Samples per impulse response at HALVO_REF_SAMPLE_RATE, at most kMaxHrtfTaps plus
  // kMaxDelaySpread and a few.
  int length = 0;
  std::vector<Vec3> directions;    // unit vectors towards each measured source, ambisonic axes
  std::vector<float> left, right;  // directions.size() x length, row-major
};

// A SOFA source position (cartesian: X front, Y left, Z up, any distance) as a unit vector in
// ambisonic axes (the same axes); false for the origin or a non-finite position.
bool sofa_direction(const float position[3], Vec3* out);

// Reads `path` into *set. False, with the reason in *error, for a path that cannot be opened or
// is not a regular file (a pipe is refused without waiting for a writer), a SOFA file of
// another convention or receiver count (the reason says which, and what the engine needs), a
// file libmysofa cannot read, delays spread beyond kMaxDelaySpread, or no usable responses.
bool load_hrtf_set(const std::string& path, HrtfSet* set, std::string* error);

}  // namespace halvo_ref
