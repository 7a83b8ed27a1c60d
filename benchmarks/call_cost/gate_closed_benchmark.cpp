// Each family's call through the library with the trace gate closed, beside the same virtual
// call made directly on the same engine object. The object comes from the null engine's
// factory in another shared object, so the direct call stays a real virtual call.
#include <benchmark/benchmark.h>

#include <atomic>

#include "families.h"
#include "halvo_log_level.h"
#include "pair_summary.h"

namespace {

using call_cost::Family;
using call_cost::kFamilies;

vexa_audio_context_* context() {
  static vexa_audio_context_* const made = vexa_audio_create(nullptr, nullptr, 0, 0);
  return made;
}

template <int kFamily>
void through_library(benchmark::State& state) {
  __atomic_store_n(&gHalvoLogLevel, 0u, __ATOMIC_RELAXED);
  vexa_audio_context_* const c = context();
  for (auto _ : state) benchmark::DoNotOptimize(kFamilies[kFamily].library(c));
}

template <int kFamily>
void direct_call(benchmark::State& state) {
  HalvoWorldClient* const w = call_cost::client_of(context());
  for (auto _ : state) benchmark::DoNotOptimize(kFamilies[kFamily].direct(w));
}

template <int kFamily>
void register_family() {
  const std::string name = kFamilies[kFamily].name;
  benchmark::RegisterBenchmark((name + "/direct").c_str(), direct_call<kFamily>);
  benchmark::RegisterBenchmark((name + "/library").c_str(), through_library<kFamily>);
  if constexpr (kFamily + 1 < call_cost::kFamilyCount) register_family<kFamily + 1>();
}

}  // namespace

int main(int argc, char** argv) {
  register_family<0>();
  return call_cost::run_with_pair_summary(argc, argv, "direct");
}
