// The state the 36 exports share while the capture runs, read on every call: the real client's
// functions, the buffer and whether the capture records. Set up once at load (session.cpp).
#pragma once

#include <atomic>
#include <cstdint>

#include "exports_table.h"
#include "ring.h"

namespace halvo_capture {

struct Recorder {
  void* real[kExportCount] = {};
  Ring ring;
  std::atomic<bool> recording{false};
  // recording and not dropping: the one flag the fast path reads.
  std::atomic<bool> fast{false};
  // Set when a record did not fit: every call is dropped until an update fits again, so that
  // frames are dropped whole (the writer also drops the part of the frame it already holds).
  std::atomic<bool> dropping{false};
  std::atomic<uint64_t> dropped_calls{0};
  std::atomic<uint64_t> dropped_updates{0};
  std::atomic<uint32_t> threads{0};
};

extern Recorder g_recorder;

// Resolves the real client's functions if that has not happened yet (the client may be loaded
// after this library, as on Android); aborts with a log line if the client cannot be found.
void resolve_client();

// The calling thread's number: 1, 2, ... assigned at its first call. The kernel's thread id is
// asked for once, on that first call (the one system call a thread's capture ever makes).
// __thread, not thread_local: a plain TLS word, read without a call to an initialiser.
extern __thread uint32_t t_thread __attribute__((tls_model("initial-exec")));
uint32_t first_call_of_thread(uint32_t* kernel_tid);

}  // namespace halvo_capture
