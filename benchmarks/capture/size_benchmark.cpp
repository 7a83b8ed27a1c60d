// Size of a capture: a 10-minute session of 64 moving sources at 60 frames a second (about
// 2.3 million position calls), recorded by libhalvo_capture.so against the null engine, then
// read back. Prints the file's size and bytes per call; exits 1 past the budget or if the
// capture dropped a frame. The session runs in a child process, whose exit closes the capture.
//   size_benchmark <capture file> [budget MB]
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "capture_reader.h"
#include "vexa_audio.h"

namespace {

constexpr int kSources = 64;
constexpr int kFrames = 60 * 60 * 10;
// The app's frames are 16.7 ms apart; the session is played faster than that, but not faster
// than the writer thread can code it (the point is the file's size, not the writer's speed).
constexpr long kFrameNs = 25000;

uint64_t now_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
}

int session() {
  vexa_audio_context_* audio = vexa_audio_create(nullptr, nullptr, 0, 0);
  if (audio == nullptr) return 1;
  // The null engine issues no ids of its own (it answers 0); the sources are numbered as the
  // reference engine numbers them, 0 to 63.
  int32_t ids[kSources];
  for (int32_t s = 0; s < kSources; ++s) {
    vexa_audio_create_sound_object(audio, "source.wav");
    ids[s] = s;
  }
  for (int32_t id : ids) vexa_audio_play_sound(audio, id, 1);
  uint64_t next = now_ns();
  for (int frame = 0; frame < kFrames; ++frame) {
    // The scene's clock and paths in double precision, as a game's simulation keeps them;
    // the client takes floats.
    const double t = frame / 60.0;
    vexa_audio_set_head_position(audio, 0.0f, 1.7f, 0.0f);
    vexa_audio_set_head_rotation(audio, 0.0f, static_cast<float>(std::sin(0.05 * t)), 0.0f,
                                 static_cast<float>(std::cos(0.05 * t)));
    // Each source circles the listener at its own radius and pace, bobbing up and down.
    for (int s = 0; s < kSources; ++s) {
      const double radius = 1.0 + 0.15 * s;
      const double angle = (0.2 + 0.01 * s) * t + s;
      vexa_audio_set_sound_object_position(audio, ids[s],
                                           static_cast<float>(radius * std::cos(angle)),
                                           static_cast<float>(1.5 + 0.3 * std::sin(0.5 * t + s)),
                                           static_cast<float>(radius * std::sin(angle)));
    }
    vexa_audio_update(audio);
    next += kFrameNs;
    while (now_ns() < next) {
    }
  }
  vexa_audio_destroy(&audio);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: size_benchmark <capture file> [budget MB]\n");
    return 2;
  }
  const double budget_mb = argc > 2 ? std::atof(argv[2]) : 20.0;
  const pid_t child = fork();
  if (child == 0) {
    setenv("HALVO_CAPTURE", argv[1], 1);
    setenv("HALVO_CAPTURE_BUFFER_MB", "64", 1);
    std::exit(session() == 0 ? 0 : 1);  // exit, not _exit: the capture closes at unload
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;

  halvo_capture::CaptureReader reader;
  std::string error;
  if (!reader.open_file(argv[1], &error)) {
    std::fprintf(stderr, "size_benchmark: %s\n", error.c_str());
    return 1;
  }
  uint64_t calls = 0, positions = 0;
  const int position = halvo_capture::export_id("vexa_audio_set_sound_object_position");
  for (halvo_capture::Event e; reader.next(&e);) {
    if (e.type != halvo_capture::Event::Type::kCall) continue;
    ++calls;
    positions += e.call.id == position;
  }
  struct stat info;
  stat(argv[1], &info);
  const double mb = static_cast<double>(info.st_size) / 1e6;
  std::printf(
      "size_benchmark: %d frames, %llu calls (%llu positions) in %.2f MB: %.2f bytes a call; "
      "budget %.0f MB; dropped frames %llu; %s\n",
      kFrames, static_cast<unsigned long long>(calls), static_cast<unsigned long long>(positions),
      mb, static_cast<double>(info.st_size) / static_cast<double>(calls), budget_mb,
      static_cast<unsigned long long>(reader.dropped_frames()), reader.where_it_ends().c_str());
  return mb <= budget_mb && reader.dropped_frames() == 0 && reader.ended_normally() ? 0 : 1;
}
