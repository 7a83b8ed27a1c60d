// Pausing, stopping, resuming and restarting a source, or pausing and resuming the engine, fades
// instead of cutting: at the peak of a low tone, the largest step in the mix stays near the tone's
// own.
#include <cmath>
#include <functional>

#include "engine_fixture.h"

namespace halvo_test {
namespace {

class TransportFadeTest : public EngineTest {};

TEST_F(TransportFadeTest, TransportMakesNoClickAtTheTonePeak) {
  // 75 Hz at 0.5: one period is 640 samples, so after one update (800) the tone is at its peak.
  const double tone_step = 0.5 * 2 * M_PI * 75 / 48000;
  struct Case {
    const char* what;
    std::function<void(HalvoWorldClient*, int32_t)> before, at;
    bool silent_after;  // from the end of the fade on
  };
  const Case cases[] = {
      {"pauseSound", nullptr, [](HalvoWorldClient* c, int32_t id) { c->pauseSound(id); }, true},
      {"stopSound", nullptr, [](HalvoWorldClient* c, int32_t id) { c->stopSound(id); }, true},
      {"resumeSound", [](HalvoWorldClient* c, int32_t id) { c->pauseSound(id); },
       [](HalvoWorldClient* c, int32_t id) { c->resumeSound(id); }, false},
      // The tone restarts at sin(0) = 0: any step left is the old playback's cut.
      {"playSound while playing", nullptr,
       [](HalvoWorldClient* c, int32_t id) { c->playSound(id, 1); }, false},
      {"pause", nullptr, [](HalvoWorldClient* c, int32_t) { c->pause(); }, true},
      {"resume", [](HalvoWorldClient* c, int32_t) { c->pause(); },
       [](HalvoWorldClient* c, int32_t) { c->resume(); }, false},
  };
  for (const Case& c : cases) {
    restart();
    write_wav("tone.wav", 48000, {sine(48000, 75, 48000)});
    const int32_t id = client_->createSoundChannel("tone.wav");
    ASSERT_EQ(client_->playSound(id, 1), 0);
    ASSERT_EQ(client_->update(), 0);  // the tone is now at its peak
    if (c.before) {
      // Silenced there (with its own fade, which moves nothing), so that the change under test
      // starts from silence at the peak.
      c.before(client_, id);
      for (int i = 0; i < 2; ++i) ASSERT_EQ(client_->update(), 0);
    }
    c.at(client_, id);
    const Stereo mix = render(3);
    const size_t at = mix.size() - 3 * kBlock;
    EXPECT_LT(max_step(mix.left, at - 1, at + kBlock), 2 * tone_step) << c.what;
    EXPECT_LT(max_step(mix.right, at - 1, at + kBlock), 2 * tone_step) << c.what;
    if (c.silent_after) {
      EXPECT_EQ(peak(mix.left, at + 240, mix.size()), 0.0f) << c.what;
    } else {
      EXPECT_GT(peak(mix.left, at + 240, at + kBlock), 0.45f) << c.what;
    }
  }
}

TEST_F(TransportFadeTest, IsSoundPlayingChangesAtTheCallNotAtTheFadesEnd) {
  const int32_t id = playing_object(constant(48000, 0.5f));
  ASSERT_EQ(client_->update(), 0);
  ASSERT_EQ(client_->pauseSound(id), 0);
  EXPECT_EQ(client_->isSoundPlaying(id), 0);
  ASSERT_EQ(client_->resumeSound(id), 0);
  EXPECT_EQ(client_->isSoundPlaying(id), 1);
  ASSERT_EQ(client_->stopSound(id), 0);
  EXPECT_EQ(client_->isSoundPlaying(id), 0);
}

}  // namespace
}  // namespace halvo_test
