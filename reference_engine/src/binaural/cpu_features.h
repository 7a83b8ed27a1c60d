// What the processor running the engine offers beyond the baseline the engine is built for.
#pragma once

namespace halvo_ref {

// Which kernels the engine may run (HALVO_SIMD): kAuto the fastest this processor offers,
// kOff the plain ones on every processor (the compiler's own vectorisation for the baseline).
enum class SimdMode { kAuto, kOff };

// AVX2 and FMA (x86-64); false on other processors.
inline bool has_avx2_fma() {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  return false;
#endif
}

}  // namespace halvo_ref
