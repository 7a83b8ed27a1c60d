// Several threads drive one context while another thread changes the engine's log level, as
// the engine may at any time. The library adds no shared state of its own, so under
// ThreadSanitizer this must run without a report; the results must be the engine's own.
#include <android/log.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "halvo_log_level.h"
#include "vexa_audio.h"

namespace {

void discard(const struct __android_logger_data* /*data*/, const char* /*message*/) {}

constexpr int kWorkers = 4;
constexpr int kRounds = 2000;

TEST(SharedContext, CallsFromManyThreadsWhileTheLevelChanges) {
  __android_log_set_minimum_priority(ANDROID_LOG_VERBOSE);
  __android_log_set_logger(discard);
  ASSERT_EQ(chdir(VEXA_CONCURRENCY_ASSET_DIR), 0);  // the engine's asset root
  vexa_audio_context_* context = vexa_audio_create(nullptr, nullptr, 0, 0);
  ASSERT_NE(context, nullptr);
  const int32_t sound = vexa_audio_create_sound_object(context, "chime.wav");
  ASSERT_GE(sound, 0);

  std::atomic<bool> done{false};
  std::thread level_changer([&] {
    for (uint32_t level = 0; !done.load(std::memory_order_relaxed); level = (level + 1) % 4) {
      __atomic_store_n(&gHalvoLogLevel, level, __ATOMIC_RELAXED);
      std::this_thread::yield();
    }
  });

  std::vector<int> failures(kWorkers, 0);
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      vexa_audio_vec3f position;
      vexa_audio_quatf rotation;
      float volume = 0.0f;
      for (int i = 0; i < kRounds; ++i) {
        const float t = static_cast<float>(i) * 0.01f;
        int bad = 0;
        bad += vexa_audio_set_sound_object_position(context, sound, t, 1.0f, -t) != 0;
        bad += vexa_audio_get_sound_object_position_in_vec3f(context, sound, &position) != 0;
        bad += vexa_audio_set_sound_volume(context, sound, 0.5f) != 0;
        bad += vexa_audio_get_sound_volume(context, sound, &volume) != 0;
        bad += vexa_audio_set_head_rotation(context, 0.0f, t, 0.0f, 1.0f) != 0;
        bad += vexa_audio_get_head_rotation_in_quatf(context, &rotation) != 0;
        bad += vexa_audio_set_head_position(context, t, 0.0f, 0.0f) != 0;
        bad += vexa_audio_play_sound(context, sound, 1) != 0;
        bad += vexa_audio_is_sound_playing(context, sound) < 0;
        bad += vexa_audio_pause_sound(context, -1) != VEXA_ERR_INVALID_ARGS;  // refused, traced
        if (w == 0 && i % 10 == 0) bad += vexa_audio_update(context) != 0;
        failures[w] += bad;
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  done.store(true, std::memory_order_relaxed);
  level_changer.join();
  __atomic_store_n(&gHalvoLogLevel, 0u, __ATOMIC_RELAXED);

  for (int w = 0; w < kWorkers; ++w) EXPECT_EQ(failures[w], 0) << "worker " << w;
  EXPECT_EQ(vexa_audio_destroy(&context), VEXA_OK);
}

}  // namespace
