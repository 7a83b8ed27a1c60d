// Files at other rates are converted to the engine's 48 kHz: same duration, same pitch.
#include <cmath>

#include "engine_fixture.h"

namespace halvo_test {
namespace {

class ResamplingTest : public EngineTest {};

// Rising zero crossings per second over [begin, end).
double frequency(const std::vector<float>& x, size_t begin, size_t end) {
  int crossings = 0;
  for (size_t i = begin + 1; i < end; ++i) crossings += (x[i - 1] < 0 && x[i] >= 0);
  return crossings * 48000.0 / static_cast<double>(end - begin);
}

TEST_F(ResamplingTest, OtherRatesKeepDurationAndPitch) {
  for (const int rate : {22050, 44100, 96000}) {
    restart();
    // Half a second of 1 kHz.
    write_wav("tone.wav", rate, {sine(static_cast<size_t>(rate / 2), 1000, rate)});
    const int32_t id = client_->createSoundChannel("tone.wav");
    ASSERT_GE(id, 0);
    ASSERT_EQ(client_->playSound(id, 0), 0);
    const Stereo mix = render(45);  // 0.75 s
    EXPECT_NEAR(frequency(mix.left, 0, 24000), 1000.0, 4.0) << rate;
    EXPECT_NEAR(peak(mix.left, 1000, 23000), 0.5f, 0.01f) << rate;
    // It ends after half a second (give the converter's filter a few samples).
    EXPECT_GT(peak(mix.left, 23900, 23990), 0.1f) << rate;
    EXPECT_LT(peak(mix.left, 24100, mix.size()), 1e-3f) << rate;
  }
}

}  // namespace
}  // namespace halvo_test
