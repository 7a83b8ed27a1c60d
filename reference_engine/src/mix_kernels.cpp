/*
 * Adds a block of source samples into left and right buffers, with gains that move linearly across
 * the block. The outputs are accumulated, so what they held before stays in the mix. The inputs
 * and outputs must not overlap, as the __restrict pointers promise.
 */
#include "mix_kernels.h"

namespace halvo_ref {

// Worked out from k rather than by repeated addition, so rounding errors do not build up. With
// start 0.5 and step 0.25, samples 0, 1 and 2 get 0.5, 0.75 and 1.0.
#define RAMP(r, k) ((r).start + (r).step * static_cast<float>(k))

void mix_mono(const float* __restrict in, float* __restrict left, float* __restrict right,
              int count, Ramp gl, Ramp gr) {
  if (gl.step == 0.0f && gr.step == 0.0f) {  // a still source: plain multiply-adds
    for (int k = 0; k < count; ++k) {
      left[k] += gl.start * in[k];
      right[k] += gr.start * in[k];
    }
    return;
  }
  for (int k = 0; k < count; ++k) {
    left[k] += RAMP(gl, k) * in[k];
    right[k] += RAMP(gr, k) * in[k];
  }
}

void mix_summed_pair(const float* __restrict in_a, const float* __restrict in_b,
                     float* __restrict left, float* __restrict right, int count, Ramp gl, Ramp gr) {
  if (gl.step == 0.0f && gr.step == 0.0f) {
    for (int k = 0; k < count; ++k) {
      // The sum is not halved: two equal inputs come out twice as loud as one.
      const float s = in_a[k] + in_b[k];
      left[k] += gl.start * s;
      right[k] += gr.start * s;
    }
    return;
  }
  for (int k = 0; k < count; ++k) {
    const float s = in_a[k] + in_b[k];
    left[k] += RAMP(gl, k) * s;
    right[k] += RAMP(gr, k) * s;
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
    left[k] += RAMP(gl, k) * in_left[k];
    right[k] += RAMP(gr, k) * in_right[k];
  }
}

void mix_ambisonic(const float* __restrict w, const float* __restrict y, const float* __restrict z,
                   const float* __restrict x, float* __restrict left, float* __restrict right,
                   int count, Ramp gw, Ramp gy, Ramp gz, Ramp gx) {
  for (int k = 0; k < count; ++k) {
    const float omni = RAMP(gw, k) * w[k];
    // The lateral part enters the two ears with opposite signs: omni 0.5 and lateral 0.2 add 0.7
    // on the left and 0.3 on the right.
    const float lateral = RAMP(gy, k) * y[k] + RAMP(gz, k) * z[k] + RAMP(gx, k) * x[k];
    left[k] += omni + lateral;
    right[k] += omni - lateral;
  }
}

#undef RAMP

}  // namespace halvo_ref
