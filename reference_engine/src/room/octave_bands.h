// The octave bands the room is described and rendered in: 125 Hz to 8 kHz, their centres and
// the edges between them (the geometric means of neighbouring centres).
#pragma once

namespace halvo_ref {

constexpr int kBandCount = 7;
constexpr double kBandCentres[kBandCount] = {125, 250, 500, 1000, 2000, 4000, 8000};
// The edge between band b and band b + 1: centre_b * sqrt(2).
constexpr double kBandEdges[kBandCount - 1] = {176.78, 353.55, 707.11, 1414.21, 2828.43, 5656.85};

// A value per band.
struct BandValues {
  double v[kBandCount] = {};
};

}  // namespace halvo_ref
