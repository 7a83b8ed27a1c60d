// The inner loops of the early reflections. The accumulate kernel adds the delayed signals of
// many taps (of one object or of several) into a set of up to kMaxReflectionLanes planar sums,
// each tap with its own fixed gain per sum: sums[l][k] += gain[l] in[k]. It runs once per
// sample per tap and sum, so a stretch of every sum is loaded and stored once for all the taps
// of a call, and each gain is one multiply-add from memory. A tap whose gains ramp across the
// block is added as two taps' worth of gains: its start gains into the sums and its change
// over the block into companion sums that the caller scales by the block's common ramp
// (k + 1) / block once for all taps (early_reflections.h). On x86-64 an AVX2/FMA version is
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

// A moving tap's read between two wraps of its fraction: out[j] = x[j] + f (x[j + 1] - x[j])
// with f = f0 + df j, for j in [0, run); reads x[0 .. run]. The caller keeps f within [0, 1]
// but for rounding.
using InterpolationKernel = void (*)(const float* x, float f0, float df, int run, float* out);
void interpolate_plain(const float* x, float f0, float df, int run, float* out);
extern const InterpolationKernel kInterpolateAvx2;  // null where it is not built
InterpolationKernel interpolation_kernel(SimdMode simd);

}  // namespace halvo_ref
