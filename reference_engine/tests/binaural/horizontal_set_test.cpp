// A set measured on the horizontal plane only (KEMAR's 0-degree ring, 72 directions), heard
// through the shipped client as a user who sets HALVO_HRTF to it: init says what the set
// lacks in one line, and a source above or below the plane keeps the interaural cues the set
// measured at its lateral angle.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "binaural_cues.h"
#include "engine_fixture.h"
#include "hrir_dataset.h"
#include "library_scene.h"
#include "sofa_fixture.h"

namespace halvo_binaural {
namespace {

// The burst file opens with 2 * 800 = 1600 frames of silence, so the noise begins inside its take
// and not on the take's edge.
constexpr size_t kLeadFrames = 2 * kFramesPerUpdate;
constexpr size_t kBurstFrames = 7200;  // 150 ms of noise
// A take lasts 16 * 800 = 12800 frames while the burst file ends at 1600 + 7200 = 8800. The 4000
// frames left over let the responses ring out before the next source starts.
constexpr int kUpdatesPerBurst = 16;
constexpr size_t kTakeFrames = kUpdatesPerBurst * kFramesPerUpdate;

// One figure for the level difference between the ears: the plain average of the bands in dB, so
// opposite errors in two bands can cancel. The band array must not be empty.
double mean_ild(const Cues& cues) {
  double sum = 0;
  for (const double band : cues.ild) sum += band;
  return sum / static_cast<double>(cues.ild.size());
}

TEST(HorizontalOnlySet, SourcesOffThePlaneKeepTheSetsLateralCues) {
  // mkdtemp writes the final name over the X's, so this has to be a writable array; the same array
  // is the folder's path from here on.
  char pattern[] = "/tmp/halvo_horizontal_set_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  // The relative names below (ring.sofa, burst.wav, mix.wav) land in the temporary folder, so the
  // change of directory comes before them and the old directory is kept for the way back.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(pattern);
  halvo_test::SofaFixture ring = halvo_test::kemar_fixture(VEXA_TEST_SOFA_PATH);
  halvo_test::keep_directions(&ring, [](double, double elevation) { return elevation == 0.0; });
  ASSERT_EQ(ring.measurements(), 72);
  const std::string sofa = std::filesystem::absolute("ring.sofa").string();
  ASSERT_TRUE(halvo_test::write_sofa(sofa, ring));

  std::vector<float> burst(kLeadFrames + kBurstFrames, 0.0f);
  // A fixed seed gives the same noise on every run, so the measured cues can be held to fixed
  // tolerances.
  std::mt19937 generator(11);
  std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
  for (size_t i = kLeadFrames; i < burst.size(); ++i) burst[i] = uniform(generator);
  halvo_test::write_wav("burst.wav", kRate, {burst});

  // Lateral angle 45 degrees (left and right), above and below the plane: the ring measured
  // that lateral angle at azimuths 45 and 135 (and -45, -135).
  const Direction off_plane[] = {{90, 45}, {90, -45}, {270, 45}, {270, -45}};
  unsetenv("HALVO_RENDER");
  // The engine's knobs come from the environment, so this must be set before the scene creates its
  // context.
  setenv("HALVO_HRTF", sofa.c_str(), 1);
  // The result is dropped on purpose: the count of log lines below is meant to cover this scene
  // alone.
  halvo_test::take_engine_log();
  std::vector<size_t> starts;
  Ears mix;
  std::string error;
  {
    LibraryScene scene("mix.wav");
    for (const Direction& d : off_plane) {
      // Noted before the updates run, so it is the take's first frame in the mix: 0, 12800, 25600
      // and 38400.
      starts.push_back(scene.next_frame());
      const Vector3 unit = engine_vector(d);
      // The head stays at the origin with the identity rotation, so head and world axes agree and
      // the unit vector only needs scaling to a distance of 2.
      scene.play_object("burst.wav", {2 * unit.x, 2 * unit.y, 2 * unit.z}, false);
      scene.run(kUpdatesPerBurst, HeadPose{});
    }
    // The error is read after finish(), because closing and reading the mix can fail too.
    mix = scene.finish();
    error = scene.error();
  }
  unsetenv("HALVO_HRTF");
  const std::vector<std::string> log = halvo_test::take_engine_log();
  // Loaded while ring.sofa still exists; the renders below work from memory after the folder is
  // gone.
  const HrirDataset dataset(sofa);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(pattern);
  // A failed ASSERT leaves the test at once, so the scene's result is checked only after the
  // directory and the variable are restored.
  ASSERT_EQ(error, "");
  ASSERT_TRUE(dataset.ok()) << dataset.error();

  const auto said = std::count_if(log.begin(), log.end(), [](const std::string& line) {
    return line.find(
               "ring.sofa: measured on the horizontal plane only (elevations 0 to 0 "
               "degrees)") != std::string::npos;
  });
  EXPECT_EQ(said, 1) << "init says once that the set has no elevation coverage";

  for (size_t i = 0; i < std::size(off_plane); ++i) {
    const Direction& d = off_plane[i];
    const Cues ours = measure_cues(slice(mix, starts[i], kTakeFrames));
    const double side = d.azimuth_deg == 90 ? 1 : -1;  // left, right
    // For (90, 45) the sideways part is cos 45 * sin 90 = 0.707 = sin 45, a lateral angle of 45
    // degrees. On the right, side is -1 and the rear direction becomes 180 + 45 = 225, the same as
    // -135.
    const Cues front = measure_cues(dataset.render(burst, {side * 45, 0}));
    const Cues back = measure_cues(dataset.render(burst, {180 - side * 45, 0}));
    // ITDs are signed and swap order between the sides, so the range is sorted before use.
    const double low = std::min(front.itd_seconds, back.itd_seconds);
    const double high = std::max(front.itd_seconds, back.itd_seconds);
    // The level only has to match one of the two ring directions, whichever is nearer.
    const double ild_gap = std::min(std::fabs(mean_ild(ours) - mean_ild(front)),
                                    std::fabs(mean_ild(ours) - mean_ild(back)));
    std::printf(
        "azimuth %g, elevation %g: ITD %.0f us (the set at its lateral angle %.0f..%.0f us), "
        "mean ILD %.1f dB (the set %.1f, %.1f dB)\n",
        d.azimuth_deg, d.elevation_deg, ours.itd_seconds * 1e6, low * 1e6, high * 1e6,
        mean_ild(ours), mean_ild(front), mean_ild(back));
    // The margin of 50 microseconds is 2.4 samples at 48 kHz.
    EXPECT_GE(ours.itd_seconds, low - 50e-6) << d.azimuth_deg << ", " << d.elevation_deg;
    EXPECT_LE(ours.itd_seconds, high + 50e-6) << d.azimuth_deg << ", " << d.elevation_deg;
    EXPECT_LT(ild_gap, 3.0) << d.azimuth_deg << ", " << d.elevation_deg;
  }
}

// What halvo-info shows: the engine's own reading of the set, through halvo_reference.h.
TEST(HorizontalOnlySet, TheEngineDescribesTheSetsCoverage) {
  halvo_test::SofaFixture ring = halvo_test::kemar_fixture(VEXA_TEST_SOFA_PATH);
  halvo_test::keep_directions(&ring, [](double, double elevation) { return elevation == 0.0; });
  const std::string ring_path =
      ::testing::TempDir() + "halvo_" + std::to_string(getpid()) + "_ring_info.sofa";
  ASSERT_TRUE(halvo_test::write_sofa(ring_path, ring));
  HalvoRefHrtfInfo info{};
  // Starts non-empty, so the empty string expected below shows that a successful call clears the
  // buffer.
  char reason[256] = "x";
  ASSERT_EQ(halvo_ref_read_hrtf(ring_path.c_str(), &info, reason, sizeof reason), HALVO_REF_OK);
  EXPECT_STREQ(reason, "");
  EXPECT_EQ(info.directions, 72);
  EXPECT_EQ(info.horizontal_only, 1);
  EXPECT_NEAR(info.lowest_elevation_deg, 0.0, 1e-3);
  EXPECT_NEAR(info.highest_elevation_deg, 0.0, 1e-3);

  ASSERT_EQ(halvo_ref_read_hrtf(VEXA_TEST_SOFA_PATH, &info, nullptr, 0), HALVO_REF_OK);
  EXPECT_EQ(info.directions, 710);
  EXPECT_EQ(info.horizontal_only, 0);
  EXPECT_NEAR(info.lowest_elevation_deg, -40.0, 1e-3);
  EXPECT_NEAR(info.highest_elevation_deg, 90.0, 1e-3);
  // 512 taps at 44.1 kHz span about 557 at 48 kHz, so a count above 512 is one taken after
  // resampling.
  EXPECT_GT(info.taps, 512);

  // "cannot open" has 11 characters, which with the terminator fills these 12 bytes exactly.
  char cut[12];
  EXPECT_EQ(halvo_ref_read_hrtf("/no/such.sofa", &info, cut, sizeof cut),
            HALVO_REF_ERR_UNSUPPORTED_FILE);
  EXPECT_STREQ(cut, "cannot open");  // the reason, cut to the buffer
  EXPECT_EQ(halvo_ref_read_hrtf(nullptr, &info, nullptr, 0), HALVO_REF_ERR_BAD_PARAMETER);
}

}  // namespace
}  // namespace halvo_binaural
