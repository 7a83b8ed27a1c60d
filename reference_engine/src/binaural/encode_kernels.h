// The inner loop of the ambisonic encoder: mono signals added into the sixteen channels of the
// bus, each with its own gain per channel ramped linearly across the span (gain_c at sample k
// is start[c] + step[c] * k). It runs once per sample per source, so up to kEncodeBatch sources
// that cover the same span are added in one pass over the bus (one load and store of the bus
// for several multiply-adds), the loop is written to vectorise, and on x86-64 an AVX2/FMA
// version is chosen at run time when the processor has it.
#pragma once

#include "ambisonics.h"
#include "cpu_features.h"

namespace halvo_ref {

constexpr int kEncodeBatch = 4;

struct EncodeJob {
  const float* in = nullptr;
  float start[kAmbisonicChannels] = {};
  float step[kAmbisonicChannels] = {};
};

// Adds jobs[0..n) (n <= kEncodeBatch), each `count` samples long, into the bus:
// kAmbisonicChannels planar channels, `stride` floats apart.
using EncodeKernel = void (*)(const EncodeJob* jobs, int n, int count, float* bus, int stride);

// The plain version (any processor) and the AVX2/FMA one (null where it is not built).
void encode_plain(const EncodeJob* jobs, int n, int count, float* bus, int stride);
extern const EncodeKernel kEncodeAvx2;

// The kernel to run: with kAuto the best this processor runs, with kOff the plain one.
EncodeKernel encode_kernel(SimdMode simd);

// A first-order field (W, Y, Z, X planar inputs) added into the bus's first four channels
// through a 4 x 4 matrix ramped like the gains above (row-major: bus channel r takes
// matrix[4 r + c] of input c). Soundfields are few, so this one is plain.
void encode_first_order(const float* const in[4], float* bus, int stride, int count,
                        const float* start, const float* step);

}  // namespace halvo_ref
