// A gain per octave band as one short filter: an overall gain and six high shelves at the
// edges between the bands, so that the response at band b's centre is close to
// gain_db + (step_0 + ... + step_{b-1}). The steps are fitted to the wanted
// gains at the seven centres by a few rounds of linear correction through the shelves'
// measured interaction, which brings the error to a small fraction of a dB for the decay and
// reflection gains the room uses. Designed when the room changes; run per sample over several
// lanes at once (delay lines of the late reverb, channels of the reflections), which the
// compiler vectorises.
#pragma once

#include <cmath>

#include "room/octave_bands.h"

namespace halvo_ref {

struct Biquad {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

struct BandFilterDesign {
  static constexpr int kSections = 2 * (kBandCount - 1);  // at most two per shelf
  float gain = 1;
  Biquad shelves[kSections];  // order 2: the first six; the rest pass the signal unchanged
};

// The design for gains (dB) at the band centres, with shelves of order 4 (two biquads each,
// Butterworth, for decays, whose bands must keep to their own time) or 2 (one RBJ biquad each,
// slope 1, for reflections); gains below -120 dB are taken as -120 dB.
BandFilterDesign design_band_filter(const BandValues& gains_db, int order = 4);
// The same with Butterworth shelves of an even order per edge (up to 8; at most kSections
// biquads in all), packed from the first section on; an edge of order 0 has no shelf, and the
// band above it follows the band below.
BandFilterDesign design_band_filter(const BandValues& gains_db,
                                    const int (&orders)[kBandCount - 1]);
// The design's response in dB at `hz`.
double band_filter_response_db(const BandFilterDesign& design, double hz);

// `Lanes` independent signals, each with its own design of `Sections` biquads (12 for order 4,
// 6 for order 2), as state; tick_filters() (band_filter_tick.h) runs them one sample at a time.
template <int Lanes, int Sections = BandFilterDesign::kSections>
struct BandFilterLanes {
  struct Section {
    alignas(32) float b0[Lanes] = {}, b1[Lanes] = {}, b2[Lanes] = {};
    alignas(32) float a1[Lanes] = {}, a2[Lanes] = {};
    alignas(32) float s1[Lanes] = {}, s2[Lanes] = {};
  };
  alignas(32) float gain[Lanes] = {};
  Section sections[Sections];

  void set(int lane, const BandFilterDesign& design) {
    gain[lane] = design.gain;
    for (int s = 0; s < Sections; ++s) {
      const Biquad& q = design.shelves[s];
      sections[s].b0[lane] = q.b0;
      sections[s].b1[lane] = q.b1;
      sections[s].b2[lane] = q.b2;
      sections[s].a1[lane] = q.a1;
      sections[s].a2[lane] = q.a2;
    }
  }
  void clear() {
    for (Section& q : sections) {
      for (int c = 0; c < Lanes; ++c) q.s1[c] = q.s2[c] = 0;
    }
  }
  // Zeroes the states below `level`: under flush-to-zero, a section's rounding near the
  // smallest normal float can keep a limit cycle going there (about 10^-37) once its input
  // has stopped; called once per block, this ends it.
  void settle(float level) {
    for (Section& q : sections) {
      for (int c = 0; c < Lanes; ++c) {
        q.s1[c] = std::fabs(q.s1[c]) < level ? 0.0f : q.s1[c];
        q.s2[c] = std::fabs(q.s2[c]) < level ? 0.0f : q.s2[c];
      }
    }
  }
};

}  // namespace halvo_ref
