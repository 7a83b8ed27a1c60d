// The capture with contexts on several threads at once (run under ThreadSanitizer by
// tools/checks/sanitizers.sh): each session runs in a child process, whose exit closes the
// capture; the parent reads the file back. The capture library is linked ahead of the client,
// as LD_PRELOAD would load it.
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "capture_child.h"
#include "capture_reader.h"
#include "vexa_audio.h"

namespace {

using capture_test::in_child;
using capture_test::scratch;

constexpr int kThreads = 4;
constexpr int kFrames = 150;

struct Counts {
  uint64_t calls = 0;
  uint64_t dropped_calls = 0;
  std::vector<uint32_t> threads;
  bool normal = false;
  uint64_t frames = 0;
};

Counts read_back(const std::string& path) {
  Counts c;
  halvo_capture::CaptureReader reader;
  std::string error;
  EXPECT_TRUE(reader.open_file(path, &error)) << error;
  for (halvo_capture::Event e; reader.next(&e);) {
    if (e.type == halvo_capture::Event::Type::kCall) {
      ++c.calls;
      if (e.call.kernel_tid != 0) c.threads.push_back(e.call.thread);
    }
    if (e.type == halvo_capture::Event::Type::kDropped) c.dropped_calls += e.dropped_calls;
  }
  c.normal = reader.ended_normally();
  c.frames = reader.frames();
  return c;
}

TEST(CaptureThreads, EveryCallOfContextsOnSeveralThreadsIsRecorded) {
  const std::string path = scratch("capture_threads");
  const int status = in_child(path, "4", [] {
    std::vector<std::thread> threads;
    bool ok[kThreads] = {};
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([t, &ok] {
        vexa_audio_context_* audio = vexa_audio_create(nullptr, nullptr, 0, 0);
        if (audio == nullptr) return;
        int32_t delay = 0;
        vexa_audio_get_rendering_delay(audio, &delay);
        for (int frame = 0; frame < kFrames; ++frame) {
          vexa_audio_set_head_rotation(audio, 0.0f, 0.01f * static_cast<float>(frame), 0.0f, 1.0f);
          vexa_audio_set_sound_object_position(audio, t, 1.0f, 0.0f, static_cast<float>(frame));
          vexa_audio_update(audio);
        }
        ok[t] = vexa_audio_destroy(&audio) == VEXA_OK;
      });
    }
    for (std::thread& t : threads) t.join();
    for (bool b : ok) {
      if (!b) return false;
    }
    return true;
  });
  ASSERT_EQ(status, 0);
  const Counts c = read_back(path);
  unlink(path.c_str());
  EXPECT_EQ(c.calls, static_cast<uint64_t>(kThreads * (3 + 3 * kFrames)));
  EXPECT_EQ(c.threads.size(), static_cast<size_t>(kThreads));  // each announced once
  EXPECT_EQ(c.frames, static_cast<uint64_t>(kThreads * kFrames));
  EXPECT_EQ(c.dropped_calls, 0u);
  EXPECT_TRUE(c.normal);
}

// A buffer too small for the calls: whatever is dropped goes as whole frames, counted, and the
// capture still ends normally; the app's calls all return.
TEST(CaptureThreads, AFullBufferDropsAndNeverBlocks) {
  const std::string path = scratch("capture_full");
  constexpr int kCalls = 20000;
  const int status = in_child(path, "1", [] {
    vexa_audio_context_* audio = vexa_audio_create(nullptr, nullptr, 0, 0);
    if (audio == nullptr) return false;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([t, audio] {
        for (int i = 0; i < kCalls; ++i) {
          vexa_audio_set_sound_object_position(audio, t, 1.0f, 0.0f, static_cast<float>(i));
          if (t == 0 && i % 64 == 63) vexa_audio_update(audio);
        }
      });
    }
    for (std::thread& t : threads) t.join();
    return vexa_audio_destroy(&audio) == VEXA_OK;
  });
  ASSERT_EQ(status, 0);
  const Counts c = read_back(path);
  unlink(path.c_str());
  EXPECT_TRUE(c.normal);
  EXPECT_LE(c.calls, static_cast<uint64_t>(kThreads * kCalls + kCalls / 64 + 2));
  EXPECT_EQ(c.frames, static_cast<uint64_t>(kCalls / 64));  // recorded plus dropped
}

}  // namespace
