// The binaural renderer heard through the shipped libhalvo_client.so, against the dataset it
// renders from. Noise bursts from a grid of directions (every 15 degrees of azimuth at -45, 0
// and +45 degrees of elevation, 2 m away) are rendered by the reference engine with its
// default knobs and compared with the same burst convolved directly with the dataset's
// responses for that direction: interaural time and level differences, the front/back cue,
// the level's variation with direction. Then a turned and moved head, a first-order plane
// wave, and a source moving or jumping (no click).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "binaural_cues.h"
#include "engine_fixture.h"
#include "hrir_dataset.h"
#include "library_scene.h"

namespace halvo_binaural {
namespace {

constexpr double kDistance = 2.0;
constexpr size_t kLeadFrames = 2 * kFramesPerUpdate;  // silence first: covers a new source's ramp
constexpr size_t kBurstFrames = 7200;                 // 150 ms of noise
constexpr int kUpdatesPerBurst = 16;                  // the burst, the head's response and a tail
constexpr size_t kTakeFrames = kUpdatesPerBurst * kFramesPerUpdate;
constexpr int kSettleUpdates = 8;
constexpr double kToneHz = 500.0;  // far below the band in which clicks are looked for
constexpr double kClickCutoffHz = 3000.0;
constexpr size_t kClickWindow = 960;  // 20 ms

// Thresholds of the renderer's accuracy against the dataset.
constexpr double kItdMedianError = 30e-6;
constexpr double kItdWorstError = 150e-6;
constexpr double kIldMedianError = 1.5;    // dB
constexpr double kFrontBackMinimum = 1.0;  // dB: smaller dataset differences have no sign to keep
constexpr double kLevelRangeMargin = 1.0;  // dB
constexpr double kClickCeiling = -60.0;    // dB: a window above 3 kHz against the mean window

std::vector<Direction> grid_directions() {
  std::vector<Direction> grid;
  for (const double elevation : {-45.0, 0.0, 45.0}) {
    for (int azimuth = 0; azimuth < 360; azimuth += 15)
      grid.push_back({double(azimuth), elevation});
  }
  return grid;
}

size_t grid_index(const Direction& direction) {
  const std::vector<Direction> grid = grid_directions();
  for (size_t i = 0; i < grid.size(); ++i) {
    if (grid[i].azimuth_deg == direction.azimuth_deg &&
        grid[i].elevation_deg == direction.elevation_deg) {
      return i;
    }
  }
  return grid.size();
}

Vector3 at_distance(const Vector3& unit, double distance) {
  return {unit.x * distance, unit.y * distance, unit.z * distance};
}

std::array<double, 4> about_axis(const Vector3& axis, double degrees) {
  const double half = degrees * M_PI / 360.0;
  return {axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half),
          std::cos(half)};
}

std::array<double, 4> product(const std::array<double, 4>& a, const std::array<double, 4>& b) {
  const auto& [ax, ay, az, aw] = a;
  const auto& [bx, by, bz, bw] = b;
  return {aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
          aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz};
}

// Head-frame directions rendered again with the head turned (50 degrees left, then 20 up)
// and moved away from the origin.
const Direction kTurnedDirections[] = {{0, 0},   {45, 0},  {90, 0},  {135, 0},
                                       {210, 0}, {300, 0}, {60, 45}, {240, -45}};
HeadPose turned_head() {
  return {{1.5, 0.2, -0.7}, product(about_axis({0, 1, 0}, 50), about_axis({1, 0, 0}, 20))};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

double energy_db(const std::vector<float>& x) {
  double energy = 0.0;
  for (const float v : x) energy += static_cast<double>(v) * v;
  return to_db(energy);
}

std::string describe(const Direction& d) {
  char text[48];
  std::snprintf(text, sizeof text, "azimuth %g, elevation %g", d.azimuth_deg, d.elevation_deg);
  return text;
}

struct Renders {
  Ears mix;
  std::vector<Cues> grid, turned;
  Ears plane_wave, moving, jumping;
};

class BinauralAccuracyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite() { dataset_.reset(); }
  void SetUp() override { ASSERT_TRUE(error_.empty()) << error_; }

  static std::unique_ptr<HrirDataset> dataset_;
  static std::vector<Cues> reference_;  // per grid direction
  static Renders ours_;
  static std::string error_;
};

std::unique_ptr<HrirDataset> BinauralAccuracyTest::dataset_;
std::vector<Cues> BinauralAccuracyTest::reference_;
Renders BinauralAccuracyTest::ours_;
std::string BinauralAccuracyTest::error_;

// The whole scene, rendered once for every test: each take one after the other in one mix.
void BinauralAccuracyTest::SetUpTestSuite() {
  // The engine's defaults: binaural rendering from its default dataset.
  unsetenv("HALVO_RENDER");
  unsetenv("HALVO_HRTF");
  dataset_ = std::make_unique<HrirDataset>(VEXA_TEST_SOFA_PATH);
  if (!dataset_->ok()) {
    error_ = dataset_->error();
    return;
  }

  std::vector<float> burst(kLeadFrames + kBurstFrames, 0.0f);
  std::mt19937 generator(11);
  std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
  for (size_t i = kLeadFrames; i < burst.size(); ++i) burst[i] = uniform(generator);
  const std::vector<float> silence(burst.size(), 0.0f);

  char pattern[] = "/tmp/halvo_binaural_test_XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    error_ = "cannot make a temporary folder";
    return;
  }
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(pattern);
  halvo_test::write_wav("burst.wav", kRate, {burst});
  // A plane wave from the left in first-order AmbiX (W, Y, Z, X; SN3D): Y = W.
  halvo_test::write_wav("field_left.wav", kRate, {burst, burst, silence, silence});
  // One second of the tone: a whole number of periods, so it loops seamlessly.
  halvo_test::write_wav("tone.wav", kRate, {halvo_test::sine(kRate, kToneHz, kRate, 0.5f)});

  const std::vector<Direction> grid = grid_directions();
  std::vector<size_t> grid_starts, turned_starts;
  size_t plane_wave_start = 0, moving_start = 0, moving_end = 0, jumping_start = 0, jumping_end = 0;
  {
    LibraryScene scene("mix.wav");
    const HeadPose still;
    for (const Direction& d : grid) {
      grid_starts.push_back(scene.next_frame());
      scene.play_object("burst.wav", at_distance(engine_vector(d), kDistance), false);
      scene.run(kUpdatesPerBurst, still);
    }
    const HeadPose turned = turned_head();
    for (const Direction& d : kTurnedDirections) {
      turned_starts.push_back(scene.next_frame());
      scene.play_object("burst.wav",
                        head_to_world(turned, at_distance(engine_vector(d), kDistance)), false);
      scene.run(kUpdatesPerBurst, turned);
    }
    plane_wave_start = scene.next_frame();
    scene.play_field("field_left.wav");
    scene.run(kUpdatesPerBurst, still);

    // Around the listener at 6 degrees per update, once round.
    const int32_t moving =
        scene.play_object("tone.wav", at_distance(engine_vector({0, 0}), 2), true);
    scene.run(kSettleUpdates, still);
    moving_start = scene.next_frame();
    scene.run(60, still, [&](int i) {
      const Vector3 p = at_distance(engine_vector({6.0 * (i + 1), 0}), kDistance);
      vexa_audio_set_sound_object_position(scene.context(), moving, static_cast<float>(p.x),
                                           static_cast<float>(p.y), static_cast<float>(p.z));
    });
    moving_end = scene.next_frame();
    vexa_audio_stop_sound(scene.context(), moving);
    scene.run(kSettleUpdates, still);

    // From the left to the right and back every third update.
    const Vector3 left = at_distance(engine_vector({90, 0}), kDistance);
    const Vector3 right = at_distance(engine_vector({-90, 0}), kDistance);
    const int32_t jumping = scene.play_object("tone.wav", left, true);
    scene.run(kSettleUpdates, still);
    jumping_start = scene.next_frame();
    scene.run(30, still, [&](int i) {
      if (i % 3 != 0) return;
      const Vector3& p = (i / 3) % 2 == 0 ? right : left;
      vexa_audio_set_sound_object_position(scene.context(), jumping, static_cast<float>(p.x),
                                           static_cast<float>(p.y), static_cast<float>(p.z));
    });
    jumping_end = scene.next_frame();
    vexa_audio_stop_sound(scene.context(), jumping);
    scene.run(kSettleUpdates, still);

    ours_.mix = scene.finish();
    error_ = scene.error();
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(pattern);
  if (!error_.empty()) return;

  for (size_t i = 0; i < grid.size(); ++i) {
    ours_.grid.push_back(measure_cues(slice(ours_.mix, grid_starts[i], kTakeFrames)));
    reference_.push_back(measure_cues(dataset_->render(burst, grid[i])));
  }
  for (const size_t start : turned_starts) {
    ours_.turned.push_back(measure_cues(slice(ours_.mix, start, kTakeFrames)));
  }
  ours_.plane_wave = slice(ours_.mix, plane_wave_start, kTakeFrames);
  ours_.moving = slice(ours_.mix, moving_start, moving_end - moving_start);
  ours_.jumping = slice(ours_.mix, jumping_start, jumping_end - jumping_start);
}

TEST_F(BinauralAccuracyTest, TheMixIsFiniteAndEveryBurstIsHeard) {
  for (const std::vector<float>* ear : {&ours_.mix.left, &ours_.mix.right}) {
    const auto bad =
        std::find_if(ear->begin(), ear->end(), [](float x) { return !std::isfinite(x); });
    EXPECT_EQ(bad, ear->end()) << "non-finite sample at frame " << (bad - ear->begin());
  }
  const std::vector<Direction> grid = grid_directions();
  for (size_t i = 0; i < grid.size(); ++i) {
    EXPECT_TRUE(std::isfinite(ours_.grid[i].level_db)) << describe(grid[i]) << " is silent";
  }
}

TEST_F(BinauralAccuracyTest, InterauralTimeDifferencesMatchTheDataset) {
  const std::vector<Direction> grid = grid_directions();
  std::vector<double> errors;
  size_t worst = 0;
  for (size_t i = 0; i < grid.size(); ++i) {
    errors.push_back(std::fabs(ours_.grid[i].itd_seconds - reference_[i].itd_seconds));
    if (errors[i] > errors[worst]) worst = i;
  }
  std::printf("ITD error: median %.1f us, worst %.1f us (%s: ours %.1f us, dataset %.1f us)\n",
              median(errors) * 1e6, errors[worst] * 1e6, describe(grid[worst]).c_str(),
              ours_.grid[worst].itd_seconds * 1e6, reference_[worst].itd_seconds * 1e6);
  EXPECT_LE(median(errors), kItdMedianError);
  EXPECT_LE(errors[worst], kItdWorstError);
}

TEST_F(BinauralAccuracyTest, InterauralLevelDifferencesMatchTheDataset) {
  const std::vector<Direction> grid = grid_directions();
  std::vector<double> errors;
  std::array<std::vector<double>, kOctaveCentres.size()> per_band;
  for (size_t i = 0; i < grid.size(); ++i) {
    for (size_t band = 0; band < kOctaveCentres.size(); ++band) {
      const double error = std::fabs(ours_.grid[i].ild[band] - reference_[i].ild[band]);
      errors.push_back(error);
      per_band[band].push_back(error);
    }
  }
  std::printf("ILD error: median %.2f dB, worst %.2f dB; median per octave band:", median(errors),
              *std::max_element(errors.begin(), errors.end()));
  for (size_t band = 0; band < kOctaveCentres.size(); ++band) {
    std::printf(" %g Hz %.2f", kOctaveCentres[band], median(per_band[band]));
  }
  std::printf("\n");
  EXPECT_LE(median(errors), kIldMedianError);
}

// The 2-8 kHz level from a source ahead minus from its mirror image behind (the same lateral
// angle): where the dataset's difference is clear, ours has its sign. Both ears together, and
// each ear on its own: the far ear's spectrum is a cue of its own, which the near ear's, 10 to
// 25 dB louder, would hide in the sum. Below the lowest elevation the file measured, libmysofa
// extrapolates the responses: there the ear-by-ear signs are reported, not judged.
TEST_F(BinauralAccuracyTest, FrontAndBackDifferAsInTheDataset) {
  const auto both_ears = [](const Cues& cues) {
    return 10 * std::log10(std::pow(10.0, cues.left_2_8k_db / 10) +
                           std::pow(10.0, cues.right_2_8k_db / 10));
  };
  int compared = 0;
  int pairs = 0;
  std::vector<std::string> wrong, unmeasured_wrong;
  for (const double elevation : {-45.0, 0.0, 45.0}) {
    const bool measured = elevation >= dataset_->lowest_elevation_deg();
    for (int azimuth = -75; azimuth <= 75; azimuth += 15) {
      const Direction ahead{double((azimuth + 360) % 360), elevation};
      const Direction behind{double((180 - azimuth + 360) % 360), elevation};
      const Cues& our_ahead = ours_.grid[grid_index(ahead)];
      const Cues& our_behind = ours_.grid[grid_index(behind)];
      const Cues& their_ahead = reference_[grid_index(ahead)];
      const Cues& their_behind = reference_[grid_index(behind)];
      ++pairs;
      const double ours[] = {our_ahead.left_2_8k_db - our_behind.left_2_8k_db,
                             our_ahead.right_2_8k_db - our_behind.right_2_8k_db,
                             both_ears(our_ahead) - both_ears(our_behind)};
      const double theirs[] = {their_ahead.left_2_8k_db - their_behind.left_2_8k_db,
                               their_ahead.right_2_8k_db - their_behind.right_2_8k_db,
                               both_ears(their_ahead) - both_ears(their_behind)};
      const char* const names[] = {"left ear", "right ear", "both ears"};
      for (int ear = 0; ear < 3; ++ear) {
        if (std::fabs(theirs[ear]) <= kFrontBackMinimum) continue;
        ++compared;
        if (ours[ear] * theirs[ear] > 0.0) continue;
        char text[160];
        std::snprintf(text, sizeof text, "%s, %s: ours %+.1f dB, dataset %+.1f dB", names[ear],
                      describe(ahead).c_str(), ours[ear], theirs[ear]);
        (measured || ear == 2 ? wrong : unmeasured_wrong).push_back(text);
      }
    }
  }
  std::printf(
      "front/back: %d pairs, %d differences above %.0f dB compared (each ear and both), %zu "
      "wrong sign; below the lowest measured elevation (%.0f deg), %zu single ears of another "
      "sign\n",
      pairs, compared, kFrontBackMinimum, wrong.size(), dataset_->lowest_elevation_deg(),
      unmeasured_wrong.size());
  for (const std::string& line : unmeasured_wrong) std::printf("  not judged: %s\n", line.c_str());
  for (const std::string& line : wrong) ADD_FAILURE() << "front/back sign: " << line;
}

TEST_F(BinauralAccuracyTest, LevelVariesWithDirectionNoMoreThanTheDataset) {
  const auto range = [](const std::vector<Cues>& cues) {
    const auto [low, high] =
        std::minmax_element(cues.begin(), cues.end(),
                            [](const Cues& a, const Cues& b) { return a.level_db < b.level_db; });
    return high->level_db - low->level_db;
  };
  const double ours = range(ours_.grid);
  const double theirs = range(reference_);
  std::printf("broadband level range over directions: ours %.2f dB, dataset %.2f dB\n", ours,
              theirs);
  EXPECT_LE(ours, theirs + kLevelRangeMargin);
}

TEST_F(BinauralAccuracyTest, ATurnedAndMovedHeadHearsTheSameCues) {
  double worst_itd = 0.0, worst_ild = 0.0, worst_level = 0.0;
  for (size_t i = 0; i < std::size(kTurnedDirections); ++i) {
    const Direction& d = kTurnedDirections[i];
    const Cues& turned = ours_.turned[i];
    const Cues& still = ours_.grid[grid_index(d)];
    EXPECT_NEAR(turned.itd_seconds * 1e6, still.itd_seconds * 1e6, 10.0) << describe(d);
    worst_itd = std::max(worst_itd, std::fabs(turned.itd_seconds - still.itd_seconds));
    for (size_t band = 0; band < kOctaveCentres.size(); ++band) {
      EXPECT_NEAR(turned.ild[band], still.ild[band], 0.5)
          << describe(d) << ", " << kOctaveCentres[band] << " Hz";
      worst_ild = std::max(worst_ild, std::fabs(turned.ild[band] - still.ild[band]));
    }
    EXPECT_NEAR(turned.level_db, still.level_db, 0.5) << describe(d);
    worst_level = std::max(worst_level, std::fabs(turned.level_db - still.level_db));
  }
  std::printf(
      "turned and moved head against a still one: ITD %.1f us, ILD %.2f dB, level %.2f dB"
      " (worst)\n",
      worst_itd * 1e6, worst_ild, worst_level);
}

TEST_F(BinauralAccuracyTest, AFirstOrderPlaneWaveFromTheLeftIsHeardOnTheLeft) {
  const Cues field = measure_cues(ours_.plane_wave);
  const Cues& object = reference_[grid_index({90, 0})];
  const double louder = energy_db(ours_.plane_wave.left) - energy_db(ours_.plane_wave.right);
  std::printf(
      "first-order plane wave from the left: ITD %.1f us (dataset at the left %.1f us),"
      " left %.1f dB louder\n",
      field.itd_seconds * 1e6, object.itd_seconds * 1e6, louder);
  // Lateral: the left ear first, by at least half the head's own delay at that side.
  EXPECT_GE(field.itd_seconds, 0.5 * object.itd_seconds);
  EXPECT_GE(louder, 3.0);
}

TEST_F(BinauralAccuracyTest, AMovingOrJumpingSourceMakesNoClick) {
  struct Take {
    const char* what;
    const Ears* ears;
  };
  for (const Take& take : {Take{"moving 6 degrees per update", &ours_.moving},
                           Take{"jumping left and right", &ours_.jumping}}) {
    for (const std::vector<float>* ear : {&take.ears->left, &take.ears->right}) {
      const char* side = ear == &take.ears->left ? "left" : "right";
      ASSERT_TRUE(std::isfinite(energy_db(*ear)))
          << take.what << ": the " << side << " ear is silent";
      const double worst = worst_high_band_db(*ear, 0, ear->size(), kClickCutoffHz, kClickWindow);
      std::printf("%s, %s ear: loudest 20 ms above 3 kHz %.1f dB against its mean level\n",
                  take.what, side, worst);
      EXPECT_LE(worst, kClickCeiling) << take.what << ", " << side << " ear";
    }
  }
}

}  // namespace
}  // namespace halvo_binaural
