// What vexa_audio_create() does in this environment, for halvo-info's test to hold its verdict
// against: prints "created" and exits 0, or prints "NULL" and exits 1. The engine's lines (why
// init failed, its warnings) go to stderr as in any program.
#include <cstdio>

#include "vexa_audio.h"

int main() {
  vexa_audio_context_* context = vexa_audio_create(nullptr, nullptr, 0, 0);
  std::printf("%s\n", context != nullptr ? "created" : "NULL");
  if (context == nullptr) return 1;
  vexa_audio_destroy(&context);
  return 0;
}
