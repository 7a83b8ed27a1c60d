// The inner loops of the early reflections. The accumulate kernel adds the delayed signals of
// many taps (of one object or of several) into a set of up to kMaxReflectionLanes planar sums,
// each tap with its own fixed gain per sum: sums[l][k] += gain[l] in[k]. It runs once per
// sample per tap and sum, so a stretch of every sum is loaded and stored once for all the taps
// of a call, and each gain is one multiply-add from memory. A tap whose delay or gains move
// across the block is read and added in one pass of the glide kernel below. On x86-64 an AVX2/FMA
// version is chosen at run time when the processor has it and HALVO_SIMD allows it.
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

// A moving tap over a block, read from a ring of `size` samples (a power of two, followed in
// memory by a copy of its first 80 or more) at a position that moves linearly, p(k) = p0 + rate k
// (p0 >= 0; rate is 1 less the delay's change per sample), by linear interpolation, and added
// at ramping gains into up to kMaxGlideLanes sums without storing the read:
//   sums[l][k] += (g[l] + dg[l] k) (x[i] + f (x[i + 1] - x[i])), i + f = p(k) (mod size),
// for k in [0, count).
constexpr int kMaxGlideLanes = 4;
using GlideKernel = void (*)(const float* ring, int size, double p0, double rate, int count,
                             const float* g, const float* dg, float* const* sums, int lanes);
void glide_plain(const float* ring, int size, double p0, double rate, int count, const float* g,
                 const float* dg, float* const* sums, int lanes);
extern const GlideKernel kGlideAvx2;  // null where it is not built
GlideKernel glide_kernel(SimdMode simd);

// The feed of an object's history: out[k] = (start + step k) in[k] for k in [0, n), or added
// to out[k] with `add`.
using ScaleKernel = void (*)(const float* in, float start, float step, int n, bool add, float* out);
void scale_plain(const float* in, float start, float step, int n, bool add, float* out);
extern const ScaleKernel kScaleAvx2;  // null where it is not built
ScaleKernel scale_kernel(SimdMode simd);

}  // namespace halvo_ref
