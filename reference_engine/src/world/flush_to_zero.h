// Subnormal floats cost many times a normal multiply-add on most cores, and the reverb's
// feedback loops decay through them for seconds after every sound. While one of these is in
// scope the thread's floating-point unit flushes subnormal results and inputs to zero (x86
// FTZ and DAZ, AArch64 FZ), so a fading tail reaches exact zero and an update costs the same
// at the end of a long run as at its start. The caller's mode is restored on leaving.
#pragma once

#include <cstdint>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace halvo_ref {

class ScopedFlushToZero {
 public:
#if defined(__SSE__) || defined(__x86_64__)
  ScopedFlushToZero() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | kFtzDaz); }
  ~ScopedFlushToZero() { _mm_setcsr(saved_); }

 private:
  static constexpr unsigned kFtzDaz = 0x8040;  // MXCSR bits 15 (FTZ) and 6 (DAZ)
  unsigned saved_;
#elif defined(__aarch64__)
  ScopedFlushToZero() {
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(saved_));
    const uint64_t flushing = saved_ | kFz;
    __asm__ __volatile__("msr fpcr, %0" : : "r"(flushing));
  }
  ~ScopedFlushToZero() { __asm__ __volatile__("msr fpcr, %0" : : "r"(saved_)); }

 private:
  static constexpr uint64_t kFz = uint64_t{1} << 24;  // FPCR.FZ
  uint64_t saved_;
#else
  ScopedFlushToZero() = default;
#endif
  ScopedFlushToZero(const ScopedFlushToZero&) = delete;
  ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;
};

}  // namespace halvo_ref
