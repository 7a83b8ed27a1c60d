// Makes <count> calls of one family's call, through the library or directly on the engine
// object, inside measured_calls(), which callgrind.sh counts instructions for.
//   callgrind_driver <family> library|direct <count>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "families.h"

namespace {

template <typename Target, typename Call>
[[gnu::noinline]] void measured_calls(Call call, Target target, long count) {
  for (long i = 0; i < count; ++i) {
    call(target);
    __asm__ volatile("" ::: "memory");
  }
}

}  // namespace

// Exported unmangled so that callgrind can be told exactly what to count.
extern "C" [[gnu::noinline]] void measured_library(const call_cost::Family& f,
                                                   vexa_audio_context_* c, long count) {
  measured_calls(f.library, c, count);
}
extern "C" [[gnu::noinline]] void measured_direct(const call_cost::Family& f, HalvoWorldClient* w,
                                                  long count) {
  measured_calls(f.direct, w, count);
}

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <family> library|direct <count>\n", argv[0]);
    return 2;
  }
  vexa_audio_context_* context = vexa_audio_create(nullptr, nullptr, 0, 0);
  if (context == nullptr) return 1;
  const long count = std::atol(argv[3]);
  for (const call_cost::Family& f : call_cost::kFamilies) {
    if (std::strcmp(f.name, argv[1]) != 0) continue;
    if (std::strcmp(argv[2], "library") == 0) {
      measured_library(f, context, count);
    } else {
      measured_direct(f, call_cost::client_of(context), count);
    }
    vexa_audio_destroy(&context);
    return 0;
  }
  std::fprintf(stderr, "unknown family %s\n", argv[1]);
  return 2;
}
