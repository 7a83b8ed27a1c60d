// The call frame of an export, split in two so that its fast path makes no call into liblog.
// Each export is written in three pieces under its banner in its family file, in this order:
//
//   static void pause_entry(vexa_audio_context_* context) { /* the entry trace */ }
//
//   [[gnu::always_inline]] static inline int32_t pause_body(vexa_audio_context_* context) {
//     /* the checks, the engine call and the exit trace */
//   }
//
//   extern "C" int32_t vexa_audio_pause(vexa_audio_context_* context) {
//     return vexa::frame::call<pause_entry, pause_body>(context);
//   }
//
// With the gate closed, the Body runs inline. With it open, a cold out-of-line copy writes the
// Entry trace and then runs the same Body. An entry trace written in line would make the
// compiler keep every argument in a callee-saved register across the trace call, and pay for
// saving those registers on every call, traced or not.
#pragma once

#include <cstdint>

#include "log.h"

namespace vexa::frame {

template <auto Entry, auto Body, typename... Args>
[[gnu::cold, gnu::noinline]] int32_t traced(Args... args) {
  Entry(args...);
  return Body(args...);
}

// The entry gate is read before anything else: the entry trace comes before any check, so a
// refused call is traced too, with the values it was refused for. The body reads the gate
// anew for its exit trace.
template <auto Entry, auto Body, typename... Args>
[[gnu::always_inline]] inline int32_t call(Args... args) {
  if (__builtin_expect(trace_gate_open(), 0)) return traced<Entry, Body>(args...);
  return Body(args...);
}

// The exit trace's writer hands the result back, so the result need not outlive the call.
[[gnu::cold, gnu::noinline, gnu::format(printf, 2, 3)]] int32_t trace_exit(int32_t result,
                                                                           const char* format, ...);

}  // namespace vexa::frame

// The result, after writing the exit trace if the gate (read anew) is open. The trace's values
// are evaluated only then. An expression: the caller returns it.
#define VEXA_EXIT(result, ...)                            \
  (__builtin_expect(::vexa::frame::trace_gate_open(), 0)  \
       ? ::vexa::frame::trace_exit((result), __VA_ARGS__) \
       : (result))
