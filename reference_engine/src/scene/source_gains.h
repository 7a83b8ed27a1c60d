// The gains a source is heard with in one update, by what they are. Each source stage fills the
// ones it renders with (render/source_stage.h); the source keeps the last update's, which the
// next one ramps from (render/gain_ramp.h). All zero is silence, whatever the stage.
#pragma once

#include "binaural/ambisonics.h"

namespace halvo_ref {

// Level on the left and right output: a panned sound object, or a head-locked sound channel.
struct PanGains {
  float left = 0, right = 0;
};

// The weights that decode a first-order AmbiX field (W, Y, Z, X) to two virtual cardioids
// facing left and right: left = w*W + (y*Y + z*Z + x*X), right = w*W - (...).
struct FirstOrderWeights {
  float w = 0, y = 0, z = 0, x = 0;
};

// A plane wave's encoding gains into the third-order ambisonic bus, one per ACN channel.
struct SphericalHarmonicGains {
  float g[kAmbisonicChannels] = {};
};

// A first-order field's way into the bus's first four channels: bus channel r takes
// m[4 r + c] of the field's channel c (W, Y, Z, X), a rotation scaled by the volume.
struct FirstOrderRotation {
  static constexpr int kTerms = 4 * 4;
  float m[kTerms] = {};
};

struct SourceGains {
  PanGains pan;                      // sound objects (stereo stage), sound channels (both)
  FirstOrderWeights first_order;     // soundfields (stereo stage)
  SphericalHarmonicGains harmonics;  // sound objects (ambisonic stage)
  FirstOrderRotation rotation;       // soundfields (ambisonic stage)
};

}  // namespace halvo_ref
