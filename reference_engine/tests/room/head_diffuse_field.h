// The interaural coherence of a diffuse field at the ears of a measured head, from its HRTF
// dataset alone: sound arriving from every direction alike, each direction's waves independent
// of the others', so that the ears' cross- and auto-spectra are the sums over directions of
// the dataset's H_left conj(H_right), |H_left|^2 and |H_right|^2.
#pragma once

#include <string>

#include "room_theory.h"

namespace room_test {

// Per band of kCentres, the coherence as coherence() measures it on two ear signals filtered
// by octave_band(): the largest normalised cross-correlation over lags within +-1 ms, here of
// the band's cross-spectrum. The directions are 600 points spread evenly over the sphere
// (a Fibonacci lattice), each the dataset's response there as libmysofa interpolates it.
// All zeros, with *error set, if the file cannot be read.
Bands head_diffuse_coherence(const std::string& sofa_path, std::string* error);

}  // namespace room_test
