// The measurements themselves, on signals whose answers are known: a pure delay gives its
// interaural time difference, a pure gain its level difference, the dataset compared with itself
// gives no error and shows a real head's cues, and a step in a tone is a click where a ramp is
// not.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "binaural_cues.h"
#include "hrir_dataset.h"

namespace halvo_binaural {
namespace {

std::vector<float> white_noise(size_t frames, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
  std::vector<float> out(frames);
  for (float& x : out) x = uniform(generator);
  return out;
}

// x delayed by a fractional number of samples through a Blackman-windowed sinc: exact well
// below the 1.5 kHz at which time differences are measured.
std::vector<float> delayed(const std::vector<float>& x, double samples) {
  const int half = 64;
  const int whole = static_cast<int>(std::floor(samples));
  const double fraction = samples - whole;
  std::vector<double> taps(2 * half + 1);
  for (int i = -half; i <= half; ++i) {
    const double t = i - fraction;
    const double sinc = t == 0.0 ? 1.0 : std::sin(M_PI * t) / (M_PI * t);
    const double w = (t + half + 1) / (2.0 * half + 2);
    const double blackman = 0.42 - 0.5 * std::cos(2 * M_PI * w) + 0.08 * std::cos(4 * M_PI * w);
    taps[static_cast<size_t>(i + half)] = sinc * blackman;
  }
  std::vector<float> out(x.size() + 2 * half + 100, 0.0f);
  for (size_t n = 0; n < x.size(); ++n) {
    for (int i = -half; i <= half; ++i) {
      const long at = static_cast<long>(n) + whole + i + half;
      if (at >= 0 && at < static_cast<long>(out.size())) {
        out[static_cast<size_t>(at)] +=
            static_cast<float>(x[n] * taps[static_cast<size_t>(i + half)]);
      }
    }
  }
  return out;
}

TEST(BinauralCues, APureDelayGivesItsTimeDifference) {
  const std::vector<float> noise = white_noise(6000, 1);
  // (left delay, right delay) in samples; the ear that is delayed less hears it first.
  const std::pair<double, double> cases[] = {{0, 0},    {0, 7.25},   {7.25, 0}, {3.6, 4.1},
                                             {0, 33.3}, {31.8, 0.5}, {0, 45.0}, {12.0, 12.0}};
  for (const auto& [left, right] : cases) {
    const Cues cues = measure_cues({delayed(noise, left), delayed(noise, right)});
    EXPECT_NEAR(cues.itd_seconds * 1e6, (right - left) / kRate * 1e6, 1.0)
        << "left delayed " << left << ", right " << right;
    for (const double ild : cues.ild) EXPECT_NEAR(ild, 0.0, 0.05);
  }
}

TEST(BinauralCues, AGainGivesItsLevelDifference) {
  const std::vector<float> noise = white_noise(6000, 2);
  std::vector<float> quieter(noise);
  for (float& x : quieter) x *= 0.5f;
  const Cues cues = measure_cues({noise, quieter});
  for (const double ild : cues.ild) EXPECT_NEAR(ild, 20.0 * std::log10(2.0), 1e-3);
  EXPECT_NEAR(cues.left_2_8k_db - cues.right_2_8k_db, 20.0 * std::log10(2.0), 1e-3);
  EXPECT_NEAR(cues.itd_seconds, 0.0, 1e-7);
  // Whole-band level: Parseval, the time-domain energy of both ears.
  double energy = 0.0;
  for (size_t i = 0; i < noise.size(); ++i) energy += noise[i] * noise[i] + quieter[i] * quieter[i];
  EXPECT_NEAR(cues.level_db, to_db(energy), 1e-3);
}

TEST(BinauralCues, TheDatasetShowsARealHeadAndMatchesItself) {
  const HrirDataset dataset(VEXA_TEST_SOFA_PATH);
  ASSERT_TRUE(dataset.ok()) << dataset.error();
  const std::vector<float> burst = white_noise(4800, 3);
  const Cues left = measure_cues(dataset.render(burst, {90, 0}));
  const Cues right = measure_cues(dataset.render(burst, {-90, 0}));
  const Cues ahead = measure_cues(dataset.render(burst, {0, 0}));
  // About 0.66 ms for a head of 8.75 cm radius (Woodworth's formula); the left ear first.
  EXPECT_GT(left.itd_seconds, 550e-6);
  EXPECT_LT(left.itd_seconds, 800e-6);
  EXPECT_LT(right.itd_seconds, -550e-6);
  EXPECT_NEAR(ahead.itd_seconds, 0.0, 30e-6);
  EXPECT_GT(left.ild[3], 6.0);  // the head's shadow at 4 kHz
  EXPECT_LT(right.ild[3], -6.0);
  EXPECT_LT(std::fabs(ahead.ild[3]), 3.0);

  const Cues again = measure_cues(dataset.render(burst, {90, 0}));
  EXPECT_EQ(again.itd_seconds, left.itd_seconds);
  for (size_t band = 0; band < left.ild.size(); ++band) EXPECT_EQ(again.ild[band], left.ild[band]);
  EXPECT_EQ(again.level_db, left.level_db);
}

TEST(BinauralCues, AStepInAToneIsAClickAndARampIsNot) {
  const size_t frames = 9600;
  const size_t change = 4000;
  std::vector<float> steady(frames), stepped(frames), ramped(frames);
  for (size_t i = 0; i < frames; ++i) {
    const float tone = 0.5f * static_cast<float>(std::sin(2 * M_PI * 500.0 * i / kRate));
    const float ramp =
        i < change ? 1.0f : std::max(0.1f, 1.0f - 0.9f * static_cast<float>(i - change) / 800.0f);
    steady[i] = tone;
    stepped[i] = (i < change ? 1.0f : 0.9f) * tone;
    ramped[i] = ramp * tone;
  }
  EXPECT_LT(worst_high_band_db(steady, 0, frames, 3000, 960), -80.0);
  EXPECT_LT(worst_high_band_db(ramped, 0, frames, 3000, 960), -60.0);
  EXPECT_GT(worst_high_band_db(stepped, 0, frames, 3000, 960), -60.0);
}

}  // namespace
}  // namespace halvo_binaural
