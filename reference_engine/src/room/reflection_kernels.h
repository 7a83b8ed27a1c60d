// The inner loop of the early reflections: the delayed signals of one reflection class's taps
// added into its two or four planar sums, each tap with its own gain per sum ramping linearly
// (gain at sample k = start + slope (k + 1)). It runs once per sample per tap, so each stretch
// of the sums is loaded and stored once for all the class's taps; on x86-64 an AVX2/FMA
// version is chosen at run time when the processor has it.
#pragma once

namespace halvo_ref {

struct ReflectionJob {
  const float* in = nullptr;
  float start[4] = {}, slope[4] = {};
};

// Adds jobs[0 .. n) (n <= 32), `count` samples each, into sums[0 .. channels) (channels 1, 2
// or 4).
using ReflectionKernel = void (*)(const ReflectionJob* jobs, int n, int count, float* const* sums,
                                  int channels);

void reflect_plain(const ReflectionJob* jobs, int n, int count, float* const* sums, int channels);
extern const ReflectionKernel kReflectAvx2;  // null where it is not built

// The best kernel this processor runs (chosen once).
ReflectionKernel reflection_kernel();

// A moving tap's read between two wraps of its fraction: out[j] = x[j] + f (x[j + 1] - x[j])
// with f = f0 + df j held to [0, 1], for j in [0, run); reads x[0 .. run].
using InterpolationKernel = void (*)(const float* x, float f0, float df, int run, float* out);
void interpolate_plain(const float* x, float f0, float df, int run, float* out);
extern const InterpolationKernel kInterpolateAvx2;  // null where it is not built
InterpolationKernel interpolation_kernel();

}  // namespace halvo_ref
