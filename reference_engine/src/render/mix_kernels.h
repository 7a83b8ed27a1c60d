// The inner loops of the mixer: multiply-adds of contiguous float channels into the planar
// stereo mix, with each gain ramped linearly across the span so that changes make no step.
// Plain counted loops over restrict pointers, which the compiler vectorises; a gain that does
// not change takes a loop without the ramp.
#pragma once

#include "gain_ramp.h"

namespace halvo_ref {

// A mono input panned into both outputs.
void mix_mono(const float* in, float* left, float* right, int count, Ramp gain_left,
              Ramp gain_right);
// The sum of two inputs (a stereo file played as one point source) panned into both outputs.
void mix_summed_pair(const float* in_a, const float* in_b, float* left, float* right, int count,
                     Ramp gain_left, Ramp gain_right);
// A stereo input, left to left and right to right.
void mix_stereo(const float* in_left, const float* in_right, float* left, float* right, int count,
                Ramp gain_left, Ramp gain_right);
// A first-order AmbiX field decoded to stereo: left += w*W + d, right += w*W - d with
// d = y*Y + z*Z + x*X.
void mix_ambisonic(const float* w, const float* y, const float* z, const float* x, float* left,
                   float* right, int count, Ramp gain_w, Ramp gain_y, Ramp gain_z, Ramp gain_x);

}  // namespace halvo_ref
