// With the trace gate open and a logger that discards every line, the library's call beside
// what it does by hand: the same engine call and the same two __android_log_print calls with
// the same formats and values. The difference is the library's own share.
#include <android/log.h>
#include <benchmark/benchmark.h>

#include "families.h"
#include "halvo_log_level.h"
#include "pair_summary.h"

namespace {

// Both log calls of every by-hand loop pass this tag, so one constant keeps them alike.
constexpr char kTag[] = "Halvo:VEXA_Audio";

// Created on the first call and never destroyed, so all the benchmarks here call one engine
// object. They fetch it before their loops, which keeps the creation out of the timing.
vexa_audio_context_* context() {
  static vexa_audio_context_* const made = vexa_audio_create(nullptr, nullptr, 0, 0);
  return made;
}

// Stands in for the log output: a line is formatted by __android_log_print before it gets here, so
// the timing includes the formatting but no write.
void discard(const struct __android_logger_data* /*data*/, const char* /*message*/) {}

// Every benchmark calls this first, the by-hand ones included, so that none depends on which ran
// before it. Without the low minimum priority the ANDROID_LOG_DEBUG lines could be filtered out
// early, and the by-hand side would look too cheap.
void open_gate() {
  __android_log_set_minimum_priority(ANDROID_LOG_VERBOSE);
  __android_log_set_logger(discard);
  // Relaxed order is enough: the value guards no other data, and the thread that stores it is the
  // one that goes on to make the calls.
  __atomic_store_n(&gHalvoLogLevel, 2u, __ATOMIC_RELAXED);
}

void update_library(benchmark::State& state) {
  open_gate();
  vexa_audio_context_* const c = context();
  for (auto _ : state) benchmark::DoNotOptimize(vexa_audio_update(c));
}
// Repeats the library's work on the same object, so that subtracting this time from
// update_library's leaves the library's own share. Both log calls must stay inside the loop,
// around the engine call.
void update_by_hand(benchmark::State& state) {
  open_gate();
  vexa_audio_context_* const c = context();
  HalvoWorldClient* const w = call_cost::client_of(c);
  for (auto _ : state) {
    __android_log_print(ANDROID_LOG_DEBUG, kTag, "%s: Enter with context %p", "vexa_audio_update",
                        static_cast<void*>(c));
    benchmark::DoNotOptimize(w->update());
    __android_log_print(ANDROID_LOG_DEBUG, kTag, "%s: Exit", "vexa_audio_update");
  }
}

void play_sound_library(benchmark::State& state) {
  open_gate();
  vexa_audio_context_* const c = context();
  for (auto _ : state) benchmark::DoNotOptimize(vexa_audio_play_sound(c, 1, 0));
}
void play_sound_by_hand(benchmark::State& state) {
  open_gate();
  vexa_audio_context_* const c = context();
  HalvoWorldClient* const w = call_cost::client_of(c);
  for (auto _ : state) {
    // The logged 1 and 0 are the arguments of playSound below; change them together, and in
    // play_sound_library too.
    __android_log_print(ANDROID_LOG_DEBUG, kTag,
                        "%s: Enter with context:%p, sound_id %d, looping %d",
                        "vexa_audio_play_sound", static_cast<void*>(c), 1, 0);
    benchmark::DoNotOptimize(w->playSound(1, 0));
    __android_log_print(ANDROID_LOG_DEBUG, kTag, "%s: Exit", "vexa_audio_play_sound");
  }
}

void set_sound_volume_library(benchmark::State& state) {
  open_gate();
  vexa_audio_context_* const c = context();
  for (auto _ : state) benchmark::DoNotOptimize(vexa_audio_set_sound_volume(c, 1, 0.5f));
}
void set_sound_volume_by_hand(benchmark::State& state) {
  open_gate();
  vexa_audio_context_* const c = context();
  HalvoWorldClient* const w = call_cost::client_of(c);
  for (auto _ : state) {
    // The volume is written 0.5 here because a float passed through variable arguments becomes a
    // double anyway; the engine call below takes the float.
    __android_log_print(ANDROID_LOG_DEBUG, kTag,
                        "%s: Enter with context:%p, sound_id: %d, volume: %f",
                        "vexa_audio_set_sound_volume", static_cast<void*>(c), 1, 0.5);
    benchmark::DoNotOptimize(w->setSoundVolume(1, 0.5f));
    __android_log_print(ANDROID_LOG_DEBUG, kTag, "%s: Exit", "vexa_audio_set_sound_volume");
  }
}

void set_head_rotation_library(benchmark::State& state) {
  open_gate();
  vexa_audio_context_* const c = context();
  for (auto _ : state)
    benchmark::DoNotOptimize(vexa_audio_set_head_rotation(c, 0.0f, 0.0f, 0.0f, 1.0f));
}
void set_head_rotation_by_hand(benchmark::State& state) {
  open_gate();
  vexa_audio_context_* const c = context();
  HalvoWorldClient* const w = call_cost::client_of(c);
  for (auto _ : state) {
    // The uneven spacing and the newline belong to the text being compared. Tidying them would
    // change the formatting work on this side only.
    __android_log_print(ANDROID_LOG_DEBUG, kTag,
                        "%s: Enter called with context =[%p],x=[%f], y=[%f], z=[%f], w =[%f] \n",
                        "vexa_audio_set_head_rotation", static_cast<void*>(c), 0.0, 0.0, 0.0, 1.0);
    benchmark::DoNotOptimize(w->setHeadRotation(0.0f, 0.0f, 0.0f, 1.0f));
    __android_log_print(ANDROID_LOG_DEBUG, kTag, "%s: Exit", "vexa_audio_set_head_rotation");
  }
}

// PairSummary splits each name at its last slash: the part before it joins two benchmarks into a
// pair, and the part after it tells the side. A name without a partner is timed but gets no ratio.
BENCHMARK(update_by_hand)->Name("update/by_hand");
BENCHMARK(update_library)->Name("update/library");
BENCHMARK(play_sound_by_hand)->Name("play_sound/by_hand");
BENCHMARK(play_sound_library)->Name("play_sound/library");
BENCHMARK(set_sound_volume_by_hand)->Name("set_sound_volume/by_hand");
BENCHMARK(set_sound_volume_library)->Name("set_sound_volume/library");
BENCHMARK(set_head_rotation_by_hand)->Name("set_head_rotation/by_hand");
BENCHMARK(set_head_rotation_library)->Name("set_head_rotation/library");

}  // namespace

// This string must equal the suffix of the by-hand names, or each pair's baseline would stay 0 and
// its row be left out.
int main(int argc, char** argv) { return call_cost::run_with_pair_summary(argc, argv, "by_hand"); }
