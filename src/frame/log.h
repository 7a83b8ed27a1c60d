// Logging of the call frame: the one tag, the level gate and the three line writers.
//
// Every log text stays a literal at its one call site, so a logcat line greps to one line of
// code. The writers are out of line and cold: the fast path of an export is the level test,
// its checks and the engine call, with nothing spent on logging.
#pragma once

#include <cstdint>

#include "halvo_log_level.h"

namespace vexa::frame {

// Where the level lives: its entry in the global offset table, fetched anew at each use. Left
// to itself the compiler loads that address once and keeps it in a callee-saved register
// across the engine call, which costs every export a push, a pop and a move on its fast path;
// fetching it again after the call is one load and keeps nothing alive across the call.
inline const uint32_t* level_address() {
  const uint32_t* address;
#if defined(__x86_64__) && defined(__PIC__)
  __asm__ volatile("movq gHalvoLogLevel@GOTPCREL(%%rip), %0" : "=r"(address));
#elif defined(__aarch64__) && defined(__PIC__)
  __asm__ volatile("adrp %0, :got:gHalvoLogLevel\n\tldr %0, [%0, #:got_lo12:gHalvoLogLevel]"
                   : "=r"(address));
#else
  address = &gHalvoLogLevel;
#endif
  return address;
}

// The engine may change its level from another thread at any moment, so each test is a fresh
// relaxed load: a plain 32-bit load on x86-64 and arm64, and no data race.
inline bool trace_gate_open() { return __atomic_load_n(level_address(), __ATOMIC_RELAXED) >= 2u; }

// Priority 3 (debug): entry and exit traces, written only behind an open gate (see call.h).
[[gnu::cold, gnu::noinline, gnu::format(printf, 1, 2)]] void trace(const char* format, ...);

// Priority 4 (info): written on every call that reaches it.
[[gnu::cold, gnu::noinline, gnu::format(printf, 1, 2)]] void info(const char* format, ...);

// Priority 6 (error): failure lines, written whatever the level.
[[gnu::cold, gnu::noinline, gnu::format(printf, 1, 2)]] void error(const char* format, ...);

}  // namespace vexa::frame

// Writes a debug trace when the gate is open. Its arguments are evaluated only then, so a
// closed gate reads no caller record and expands no format. Hides no return. (The exports'
// entry and exit traces go through call.h, which keeps them off the fast path.)
#define VEXA_TRACE(...)                                          \
  do {                                                           \
    if (__builtin_expect(::vexa::frame::trace_gate_open(), 0)) { \
      ::vexa::frame::trace(__VA_ARGS__);                         \
    }                                                            \
  } while (0)
