// A call's timestamp on the calling thread: the CPU's constant-rate counter, the same one the
// vDSO's clock_gettime reads (the TSC on x86-64, CNTVCT_EL0 on arm64), in a few instructions
// instead of a function call. The writer thread turns ticks into CLOCK_MONOTONIC nanoseconds
// from pairs of readings of both, the first taken when the capture starts. Elsewhere the ticks
// are CLOCK_MONOTONIC nanoseconds themselves.
#pragma once

#include <time.h>

#include <cstdint>

namespace halvo_capture {

inline uint64_t clock_ns(clockid_t clock) {
  timespec now;
  clock_gettime(clock, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

inline uint64_t read_ticks() {
#if defined(__x86_64__)
  return __builtin_ia32_rdtsc();
#elif defined(__aarch64__)
  uint64_t ticks;
  asm volatile("mrs %0, cntvct_el0" : "=r"(ticks));
  return ticks;
#else
  return clock_ns(CLOCK_MONOTONIC);
#endif
}

class TickClock {
 public:
  // The first pair of readings.
  void start() {
    first_ticks_ = read_ticks();
    first_ns_ = clock_ns(CLOCK_MONOTONIC);
  }
  // A later pair: the longer the span, the better the rate.
  void refresh() {
    const uint64_t ticks = read_ticks();
    const uint64_t ns = clock_ns(CLOCK_MONOTONIC);
    if (ticks > first_ticks_ && ns > first_ns_ + 1000000) {
      ns_per_tick_ =
          static_cast<double>(ns - first_ns_) / static_cast<double>(ticks - first_ticks_);
    }
  }
  uint64_t first_ns() const { return first_ns_; }
  uint64_t to_ns(uint64_t ticks) const {
#if defined(__x86_64__) || defined(__aarch64__)
    const double since = static_cast<double>(static_cast<int64_t>(ticks - first_ticks_));
    return first_ns_ + static_cast<uint64_t>(static_cast<int64_t>(since * ns_per_tick_));
#else
    return ticks;
#endif
  }

 private:
  uint64_t first_ticks_ = 0;
  uint64_t first_ns_ = 0;
  double ns_per_tick_ = 1.0;
};

}  // namespace halvo_capture
