/*
 * Adds input samples, scaled by ramped gains, to what the left and right buffers already hold, so
 * sources can be mixed one after another. The buffers of one call must not overlap, as __restrict
 * promises the compiler.
 */
#include "mix_kernels.h"

namespace halvo_ref {

void mix_mono(const float* __restrict in, float* __restrict left, float* __restrict right,
              int count, Ramp gl, Ramp gr) {
  // Both steps must be zero; if only one side ramps, the loop below serves both, and a zero step
  // simply yields `start` each time.
  if (gl.step == 0.0f && gr.step == 0.0f) {  // a still source: plain multiply-adds
    for (int k = 0; k < count; ++k) {
      left[k] += gl.start * in[k];
      right[k] += gr.start * in[k];
    }
    return;
  }
  for (int k = 0; k < count; ++k) {
    // The gain is computed from k, not accumulated, so rounding errors do not build up: start 0.5
    // and step 0.1 give 0.7 at k = 2.
    left[k] += gl.at(k) * in[k];
    right[k] += gr.at(k) * in[k];
  }
}

void mix_summed_pair(const float* __restrict in_a, const float* __restrict in_b,
                     float* __restrict left, float* __restrict right, int count, Ramp gl, Ramp gr) {
  if (gl.step == 0.0f && gr.step == 0.0f) {
    for (int k = 0; k < count; ++k) {
      // Summing first costs one multiplication per side instead of two.
      const float s = in_a[k] + in_b[k];
      left[k] += gl.start * s;
      right[k] += gr.start * s;
    }
    return;
  }
  for (int k = 0; k < count; ++k) {
    const float s = in_a[k] + in_b[k];
    left[k] += gl.at(k) * s;
    right[k] += gr.at(k) * s;
  }
}

void mix_stereo(const float* __restrict in_left, const float* __restrict in_right,
                float* __restrict left, float* __restrict right, int count, Ramp gl, Ramp gr) {
  if (gl.step == 0.0f && gr.step == 0.0f) {
    for (int k = 0; k < count; ++k) {
      left[k] += gl.start * in_left[k];
      right[k] += gr.start * in_right[k];
    }
    return;
  }
  for (int k = 0; k < count; ++k) {
    left[k] += gl.at(k) * in_left[k];
    right[k] += gr.at(k) * in_right[k];
  }
}

void mix_ambisonic(const float* __restrict w, const float* __restrict y, const float* __restrict z,
                   const float* __restrict x, float* __restrict left, float* __restrict right,
                   int count, Ramp gw, Ramp gy, Ramp gz, Ramp gx) {
  for (int k = 0; k < count; ++k) {
    const float omni = gw.at(k) * w[k];
    // The directional part enters the two sides with opposite signs: omni 0.5 and lateral 0.5 add
    // 1 to the left and 0 to the right.
    const float lateral = gy.at(k) * y[k] + gz.at(k) * z[k] + gx.at(k) * x[k];
    left[k] += omni + lateral;
    right[k] += omni - lateral;
  }
}

}  // namespace halvo_ref
