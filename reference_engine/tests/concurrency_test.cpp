// One world client called from several threads at once: every call completes with its normal
// result and the render stays whole.
#include <atomic>
#include <thread>

#include "engine_fixture.h"

namespace halvo_test {
namespace {

// Three threads drive the fixture's one client_: one renders, one moves sources and sets a volume,
// one turns the head, queries and creates objects. Each adds its unexpected results to a shared
// atomic counter.
class ConcurrencyTest : public EngineTest {};

TEST_F(ConcurrencyTest, CallsFromSeveralThreadsWhileUpdating) {
  const int32_t a = playing_object(sine(2000, 300, 48000));
  const int32_t b = playing_object(sine(2000, 500, 48000));
  write_wav("shared.wav", 48000, {sine(2000, 700, 48000)});
  constexpr int kRounds = 200;
  std::atomic<int> failures{0};
  std::thread renderer([&] {
    for (int i = 0; i < kRounds; ++i) failures += client_->update() != 0;
  });
  std::thread mover([&] {
    for (int i = 0; i < kRounds; ++i) {
      failures += client_->setSoundObjectPosition(i % 2 ? a : b, float(i % 7), 0, -1) != 0;
      failures += client_->setSoundVolume(a, float(i % 10) / 10) != 0;
    }
  });
  std::thread listener([&] {
    for (int i = 0; i < kRounds; ++i) {
      // The quaternion is not unit length: i = 4 passes (0, 0.8, 0, 1), which must still be
      // accepted.
      failures += client_->setHeadRotation(0, float(i % 5) / 5, 0, 1) != 0;
      // b's 2000 samples run out long before 200 updates, so it must loop to stay playing.
      failures += client_->isSoundPlaying(b) != 1;
      failures += client_->createSoundObject("shared.wav") < 0;
    }
  });
  renderer.join();
  mover.join();
  listener.join();
  EXPECT_EQ(failures, 0);
  // No further updates here, so the length counts the renderer thread's blocks: one per update,
  // none lost or doubled.
  EXPECT_EQ(render(0).size(), static_cast<size_t>(kRounds) * kBlock);
}

}  // namespace
}  // namespace halvo_test
