// The inner loops of the early reflections. The accumulate kernel adds the delayed signals of
// many taps (of one object or of several) into a set of up to kMaxReflectionLanes planar sums,
// each tap with its own fixed gain per sum: sums[l][k] += gain[l] in[k]. It runs once per
// sample per tap and sum, so a stretch of every sum is loaded and stored once for all the taps
// of a call, and each gain is one multiply-add from memory. A tap whose delay or gains move
// across the block is read and added in one pass of the glide kernel below. On x86-64 an AVX2/FMA version is
// chosen at run time when the processor has it and HALVO_SIMD allows it.
#pragma once

#include "binaural/cpu_features.h"

namespace halvo_ref {

constexpr int kMaxReflectionLanes = 12;
constexpr int kMaxReflectionJobs = 32;

struct ReflectionJob {
  const float* in = nullptr;
  float gain[kMaxReflectionLanes] = {};
};

// Adds jobs[0 .. n) (n <= kMaxReflectionJobs), `count` samples each, into sums[0 .. lanes)
// (lanes <= kMaxReflectionLanes).
using ReflectionKernel = void (*)(const ReflectionJob* jobs, int n, int count, float* const* sums,
                                  int lanes);

void reflect_plain(const ReflectionJob* jobs, int n, int count, float* const* sums, int lanes);
extern const ReflectionKernel kReflectAvx2;  // null where it is not built

// The kernel `simd` chooses (the AVX2 one where built, allowed and run by the processor).
ReflectionKernel reflection_kernel(SimdMode simd);

// A moving tap's run between two wraps of its fraction, read by linear interpolation and added
// at ramping gains into up to kMaxGlideLanes sums, without storing the read:
//   sums[l][j] += (g[l] + dg[l] j) (x[j] + f (x[j + 1] - x[j])), f = f0 + df j,
// for j in [0, run); reads x[0 .. run]. The caller keeps f within [0, 1] but for rounding.
constexpr int kMaxGlideLanes = 4;
using GlideKernel = void (*)(const float* x, float f0, float df, int run, const float* g,
                             const float* dg, float* const* sums, int lanes);
void glide_plain(const float* x, float f0, float df, int run, const float* g, const float* dg,
                 float* const* sums, int lanes);
extern const GlideKernel kGlideAvx2;  // null where it is not built
GlideKernel glide_kernel(SimdMode simd);

}  // namespace halvo_ref
