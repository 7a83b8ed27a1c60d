// The binaural decoder of a third-order ambisonic field: for each ear, one FIR filter per
// ambisonic channel, fitted to a measured head (an HrtfSet) by magnitude least squares:
//  - below kMagLsCutoffHz, the complex least-squares fit of the head's responses (the ears'
//    time and phase differences are what we hear there, and order 3 can hold them);
//  - above it, only the magnitudes are fitted, each bin taking the phase the previous bin's
//    decoder produces, since the head's fine phase there is beyond third order but its
//    spectra (level differences, front/back and elevation cues) are not.
// The cutoff is where third order stops holding a head's phase (k r = 3 near 1.9 kHz for an
// 8.75 cm head); 1.5 kHz keeps the whole band the interaural time difference is heard in
// complex. The directions are weighted by the solid angle each stands for, and a light ridge
// keeps the fit tame where the set has no measurements (below the head, for most sets).
#pragma once

#include <string>
#include <vector>

#include "ambisonics.h"
#include "hrtf_set.h"

namespace halvo_ref {

constexpr double kMagLsCutoffHz = 1500.0;
// Decoder length in taps at 48 kHz (5.3 ms). The MIT KEMAR responses keep all but -26 dB of
// their energy within it, and longer decoders come no closer to that set's interaural time
// and level differences.
constexpr int kDecoderTaps = 256;
// Points of the transform the fit runs on (42.7 ms at 48 kHz): the design reads each response
// from 16 samples before the set's earliest onset for this many samples, and no further. Eight
// times the decoder's length, so that the measured responses' own tails (and the fit's, before
// it is cut to kDecoderTaps) do not wrap around.
constexpr int kDesignTransform = 2048;

struct DecoderFilters {
  int length = 0;  // taps per filter
  // Whether the head is left/right symmetric: the right ear's filters are then the left's,
  // with the sign flipped on the channels odd under the mirror.
  bool symmetric = false;
  // Per ear, kAmbisonicChannels filters of `length` taps, channel-major.
  std::vector<float> left, right;
  // The samples of common onset delay taken out of every response.
  int onset_removed = 0;
  // The set had no elevation coverage and was completed from its lateral angles
  // (hrtf_coverage.h).
  bool horizontal_only = false;
};

// False, with the reason in *error, if the set cannot be fitted. A set measured on the
// horizontal plane only is completed from its lateral angles first, and one line says so.
bool design_decoder_filters(const HrtfSet& set, DecoderFilters* out, std::string* error);

}  // namespace halvo_ref
