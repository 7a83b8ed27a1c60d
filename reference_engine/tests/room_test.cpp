// The room model switched on and off, and its adjustments' broad effects (the room's physics
// is measured in room/room_acoustics_test.cpp).
#include <cmath>
#include <cstdint>

#include "engine_fixture.h"

namespace halvo_test {
namespace {

constexpr int kBurst = 480;
constexpr int kUpdates = 36;  // 0.6 s

double energy(const Stereo& mix, double from_seconds, double to_seconds) {
  double sum = 0;
  for (size_t i = static_cast<size_t>(from_seconds * 48000);
       i < static_cast<size_t>(to_seconds * 48000); ++i) {
    sum += double(mix.left[i]) * mix.left[i] + double(mix.right[i]) * mix.right[i];
  }
  return sum;
}

// Energy of the sample-to-sample difference relative to the energy: a measure of brightness.
double brightness(const Stereo& mix, double from_seconds, double to_seconds) {
  double diff = 0;
  for (size_t i = static_cast<size_t>(from_seconds * 48000);
       i < static_cast<size_t>(to_seconds * 48000); ++i) {
    const double d = double(mix.left[i]) - mix.left[i - 1];
    diff += d * d;
  }
  return diff / energy(mix, from_seconds, to_seconds);
}

// In stereo mode, where the dry signal ends with the burst (the binaural decoder's own
// response is tested with the rest of binaural rendering).
class RoomTest : public EngineTest {
 protected:
  const char* render_mode() const override { return "stereo"; }
  // A short burst in front of the listener, in the room below: white noise or a 500 Hz tone.
  Stereo burst(bool room_on, float gain = 1, float time_adjust = 1, float bright = 1,
               bool tone = false) {
    std::vector<float> noise(kBurst);
    uint32_t state = 12345;
    for (float& sample : noise) {
      state = state * 1664525u + 1013904223u;
      sample = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
    }
    const int32_t id = playing_object(tone ? sine(kBurst, 500, 48000) : noise, false);
    EXPECT_EQ(client_->setSoundObjectPosition(id, 0, 0, -1), 0);
    EXPECT_EQ(client_->setRoomProperties(6, 3, 5, HALVO_REF_MATERIAL_BRICK_BARE,
                                         HALVO_REF_MATERIAL_ACOUSTIC_CEILING_TILES,
                                         HALVO_REF_MATERIAL_PARQUET_ON_CONCRETE),
              0);
    EXPECT_EQ(client_->setRoomReverbAdjustments(gain, time_adjust, bright), 0);
    EXPECT_EQ(client_->enableRoom(room_on ? 1 : 0), 0);
    return render(kUpdates);
  }
};

TEST_F(RoomTest, TailOnlyWhileTheRoomIsOn) {
  const Stereo dry = burst(false);
  EXPECT_EQ(energy(dry, double(kBurst) / 48000, 0.6), 0.0);
  restart();
  const Stereo wet = burst(true);
  EXPECT_GT(energy(wet, 0.3, 0.4), 1e-4);
}

TEST_F(RoomTest, GainScalesTheTailAndBrightnessItsTone) {
  const Stereo unity = burst(true, 1);
  restart();
  const Stereo doubled = burst(true, 2);
  restart();
  const Stereo muted = burst(true, 0);
  EXPECT_NEAR(energy(doubled, 0.1, 0.5) / energy(unity, 0.1, 0.5), 4.0, 0.01);
  EXPECT_EQ(energy(muted, 0.1, 0.6), 0.0);
  restart();
  const Stereo dark = burst(true, 1, 1, 0.25f);
  restart();
  const Stereo bright = burst(true, 1, 1, 4.0f);
  EXPECT_LT(brightness(dark, 0.1, 0.3), 0.7 * brightness(bright, 0.1, 0.3));
}

}  // namespace
}  // namespace halvo_test
