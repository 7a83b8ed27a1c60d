// An app's frame loop against the live output, timed: creates a context through the shipped
// client (the engine's output is whatever HALVO_OUTPUT_PULSE and HALVO_OUTPUT_WAV say), loops
// one sound on an object, calls vexa_audio_update at 60 updates a second (or as fast as it
// can), and prints how long vexa_audio_create, each vexa_audio_update and vexa_audio_destroy
// took. It can stop the sound server (SIGSTOP) for a while during the loop, or before destroy,
// to show what a stalled server costs the app.
//
//   frame_loop_timing <sound file> <seconds> paced|fast [--stop-server <pid> <at s> <for s>]
//                     [--stop-server-at-destroy <pid>]
//
// Prints "create_ms", "update_mean_ms", "update_max_ms", "late_updates" (updates that took longer
// than one block) and "destroy_ms" lines, one figure each. Exits 1 if create or an update fails.
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "vexa_audio.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kUpdatesPerSecond = 60;
constexpr double kBlockMs = 1000.0 / kUpdatesPerSecond;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Options {
  const char* sound = nullptr;
  double seconds = 0;
  bool paced = true;
  pid_t stop_pid = 0;
  double stop_at = 0, stop_for = 0;
  pid_t stop_at_destroy_pid = 0;
};

bool parse(int argc, char** argv, Options* options) {
  if (argc < 4) return false;
  options->sound = argv[1];
  options->seconds = std::atof(argv[2]);
  options->paced = std::strcmp(argv[3], "paced") == 0;
  if (!options->paced && std::strcmp(argv[3], "fast") != 0) return false;
  for (int i = 4; i < argc; ++i) {
    if (std::strcmp(argv[i], "--stop-server") == 0 && i + 3 < argc) {
      options->stop_pid = static_cast<pid_t>(std::atol(argv[i + 1]));
      options->stop_at = std::atof(argv[i + 2]);
      options->stop_for = std::atof(argv[i + 3]);
      i += 3;
    } else if (std::strcmp(argv[i], "--stop-server-at-destroy") == 0 && i + 1 < argc) {
      options->stop_at_destroy_pid = static_cast<pid_t>(std::atol(argv[++i]));
    } else {
      return false;
    }
  }
  return options->seconds > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: %s <sound file> <seconds> paced|fast [--stop-server <pid> <at s> <for "
                 "s>] [--stop-server-at-destroy <pid>]\n",
                 argv[0]);
    return 2;
  }
  const Clock::time_point create_start = Clock::now();
  vexa_audio_context_* context = vexa_audio_create(nullptr, nullptr, 0, 0);
  std::printf("create_ms %.1f\n", ms_since(create_start));
  if (context == nullptr) return 1;
  const int32_t object = vexa_audio_create_sound_object(context, options.sound);
  if (object < 0 || vexa_audio_play_sound(context, object, 1) != 0) {
    std::fprintf(stderr, "frame_loop_timing: %s: cannot play it (%d)\n", options.sound, object);
    return 1;
  }

  const int updates = static_cast<int>(options.seconds * kUpdatesPerSecond);
  const auto period = std::chrono::microseconds(1000000 / kUpdatesPerSecond);
  const Clock::time_point loop_start = Clock::now();
  bool stopped = false, continued = false;
  double total_ms = 0, max_ms = 0;
  int late = 0;
  for (int k = 0; k < updates; ++k) {
    if (options.paced) std::this_thread::sleep_until(loop_start + k * period);
    const double now_s = ms_since(loop_start) / 1000.0;
    if (options.stop_pid > 0 && !stopped && now_s >= options.stop_at) {
      kill(options.stop_pid, SIGSTOP);
      stopped = true;
    }
    if (stopped && !continued && now_s >= options.stop_at + options.stop_for) {
      kill(options.stop_pid, SIGCONT);
      continued = true;
    }
    const Clock::time_point update_start = Clock::now();
    if (vexa_audio_update(context) != 0) {
      std::fprintf(stderr, "frame_loop_timing: update %d failed\n", k);
      return 1;
    }
    const double took = ms_since(update_start);
    total_ms += took;
    max_ms = took > max_ms ? took : max_ms;
    late += took > kBlockMs ? 1 : 0;
  }
  if (stopped && !continued) kill(options.stop_pid, SIGCONT);
  std::printf("update_mean_ms %.3f\nupdate_max_ms %.1f\nlate_updates %d of %d\n",
              total_ms / updates, max_ms, late, updates);

  if (options.stop_at_destroy_pid > 0) kill(options.stop_at_destroy_pid, SIGSTOP);
  const Clock::time_point destroy_start = Clock::now();
  vexa_audio_destroy(&context);
  std::printf("destroy_ms %.1f\n", ms_since(destroy_start));
  if (options.stop_at_destroy_pid > 0) kill(options.stop_at_destroy_pid, SIGCONT);
  return 0;
}
