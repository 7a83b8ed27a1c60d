// Every value the engine accepts renders finite audio: extreme finite room sizes, adjustments,
// positions, volumes and distances; and the reverb's tail decays to exact zero rather than
// lingering in subnormal floats.
#include <valgrind/valgrind.h>

#include <cfloat>
#include <cmath>
#include <functional>

#include "engine_fixture.h"

namespace halvo_test {
namespace {

class ExtremeValueTest : public EngineTest {
 protected:
  static void expect_finite(const Stereo& mix, const std::string& what) {
    for (size_t i = 0; i < mix.size(); ++i) {
      ASSERT_TRUE(std::isfinite(mix.left[i]) && std::isfinite(mix.right[i]))
          << what << ": sample " << i << " is " << mix.left[i] << ", " << mix.right[i];
    }
  }
  static double energy(const std::vector<float>& x, size_t begin, size_t end) {
    double sum = 0;
    for (size_t i = begin; i < end; ++i) sum += double(x[i]) * x[i];
    return sum;
  }
};

TEST_F(ExtremeValueTest, ExtremeFiniteValuesRenderFiniteAndLeaveTheRoomWorking) {
  // valgrind runs without the update's flush-to-zero mode, and the scene's thousand sources then
  // take some 100 s through subnormal tails; the ASan suite's LeakSanitizer checks its leaks.
  if (RUNNING_ON_VALGRIND) GTEST_SKIP() << "valgrind does not model flush-to-zero";
  constexpr float kHuge = FLT_MAX;
  constexpr int kWall = HALVO_REF_MATERIAL_MARBLE;
  struct Case {
    const char* what;
    std::function<int32_t(HalvoWorldClient*, int32_t)> set;
  };
  const Case cases[] = {
      {"room 1e20 m",
       [](HalvoWorldClient* c, int32_t) {
         return c->setRoomProperties(1e20f, 1e20f, 1e20f, kWall, kWall, kWall);
       }},
      {"room 1e30 m",
       [](HalvoWorldClient* c, int32_t) {
         return c->setRoomProperties(1e30f, 1e30f, 1e30f, kWall, kWall, kWall);
       }},
      {"room FLT_MAX",
       [](HalvoWorldClient* c, int32_t) {
         return c->setRoomProperties(kHuge, kHuge, kHuge, kWall, kWall, kWall);
       }},
      {"room 1e-25 m",
       [](HalvoWorldClient* c, int32_t) {
         return c->setRoomProperties(1e-25f, 1e-25f, 1e-25f, kWall, kWall, kWall);
       }},
      {"room of subnormal sides",
       [](HalvoWorldClient* c, int32_t) {
         return c->setRoomProperties(1e-45f, kHuge, 1e-45f, kWall, kWall, kWall);
       }},
      {"room 1e14 m, time adjustment 0",
       [](HalvoWorldClient* c, int32_t) {
         return c->setRoomProperties(1e14f, 1e14f, 1e14f, kWall, kWall, kWall) |
                c->setRoomReverbAdjustments(1, 0, 1);
       }},
      {"huge reverb adjustments",
       [](HalvoWorldClient* c, int32_t) {
         return c->setRoomReverbAdjustments(kHuge, kHuge, kHuge);
       }},
      {"source and head FLT_MAX apart on each side",
       [](HalvoWorldClient* c, int32_t id) {
         return c->setSoundObjectPosition(id, kHuge, -kHuge, kHuge) |
                c->setHeadPosition(-kHuge, kHuge, -kHuge);
       }},
      {"source a subnormal away",
       [](HalvoWorldClient* c, int32_t id) { return c->setSoundObjectPosition(id, 1e-45f, 0, 0); }},
      {"huge volume", [](HalvoWorldClient* c, int32_t id) { return c->setSoundVolume(id, kHuge); }},
      {"huge quaternion",
       [](HalvoWorldClient* c, int32_t) { return c->setHeadRotation(kHuge, kHuge, 0, kHuge); }},
      {"inverse law over subnormal..huge distances",
       [](HalvoWorldClient* c, int32_t id) {
         return c->setSoundObjectDistanceRolloffModel(id, HALVO_REF_ROLLOFF_LOGARITHMIC, 1e-45f,
                                                      kHuge);
       }},
      {"source 1e-30 m from the head, inverse law from a subnormal minimum",
       [](HalvoWorldClient* c, int32_t id) {
         return c->setSoundObjectPosition(id, 0, 1e-30f, 0) |
                c->setSoundObjectDistanceRolloffModel(id, HALVO_REF_ROLLOFF_LOGARITHMIC, 1e-45f,
                                                      1e-45f);
       }},
      {"quaternion of norm just above the smallest taken",
       [](HalvoWorldClient* c, int32_t) { return c->setHeadRotation(6e-7f, 0, 6e-7f, 6e-7f); }},
      {"linear law over 0..huge",
       [](HalvoWorldClient* c, int32_t id) {
         return c->setSoundObjectDistanceRolloffModel(id, HALVO_REF_ROLLOFF_LINEAR, 0, kHuge);
       }},
  };
  take_engine_log();
  for (const Case& c : cases) {
    restart();
    const int32_t id = playing_object(sine(48000, 300, 48000));
    ASSERT_EQ(client_->enableRoom(1), 0);
    ASSERT_EQ(c.set(client_, id), HALVO_REF_OK) << c.what;
    for (int i = 0; i < 30; ++i) ASSERT_EQ(client_->update(), HALVO_REF_OK);
    // Back to an ordinary room in front of the listener: the tail must be there again.
    ASSERT_EQ(client_->setRoomProperties(4, 3, 5, HALVO_REF_MATERIAL_PLASTER_SMOOTH,
                                         HALVO_REF_MATERIAL_ACOUSTIC_CEILING_TILES,
                                         HALVO_REF_MATERIAL_PARQUET_ON_CONCRETE),
              0);
    ASSERT_EQ(client_->setRoomReverbAdjustments(1, 1, 1), 0);
    ASSERT_EQ(client_->setSoundObjectPosition(id, 0, 0, -2), 0);
    ASSERT_EQ(client_->setHeadPosition(0, 0, 0), 0);
    ASSERT_EQ(client_->setSoundVolume(id, 1), 0);
    ASSERT_EQ(
        client_->setSoundObjectDistanceRolloffModel(id, HALVO_REF_ROLLOFF_LOGARITHMIC, 1, 500), 0);
    for (int i = 0; i < 30; ++i) ASSERT_EQ(client_->update(), HALVO_REF_OK);
    ASSERT_EQ(client_->stopSound(id), 0);
    const Stereo mix = render(12);
    expect_finite(mix, c.what);
    // Finite by rendering, not by the last line's silencing of a non-finite block.
    for (const std::string& line : take_engine_log()) {
      EXPECT_EQ(line.find("not finite"), std::string::npos) << c.what << ": " << line;
    }
    EXPECT_GT(energy(mix.left, 61 * kBlock, 72 * kBlock), 1e-4) << c.what << ": no tail after";
  }
}

TEST_F(ExtremeValueTest, VolumeIsBoundedAt60dB) {
  const int32_t id = playing_object(constant(kBlock, 0.5f));
  ASSERT_EQ(client_->setSoundVolume(id, 1e30f), 0);
  float volume = 0;
  ASSERT_EQ(client_->getSoundVolume(id, &volume), 0);
  EXPECT_EQ(volume, 1000.0f);
}

// A one-shot in a room whose longest decay (125 Hz) is 0.9 s: no output sample is ever
// subnormal, and the tail ends in exact zeros once it falls below the network's floor of
// 10^-30, 600 dB or about ten decay times down (here 8.7 s in): held to 12 s, with 4 s of
// zeros after it.
TEST_F(ExtremeValueTest, ReverbTailDecaysToExactZero) {
  // valgrind runs the floating-point unit without the flush-to-zero mode the update sets.
  if (RUNNING_ON_VALGRIND) GTEST_SKIP() << "valgrind does not model flush-to-zero";
  playing_object(sine(4800, 440, 48000), false);
  ASSERT_EQ(client_->setRoomProperties(4, 3, 5, HALVO_REF_MATERIAL_CURTAIN_HEAVY,
                                       HALVO_REF_MATERIAL_ACOUSTIC_CEILING_TILES,
                                       HALVO_REF_MATERIAL_PARQUET_ON_CONCRETE),
            0);
  ASSERT_EQ(client_->enableRoom(1), 0);
  const Stereo mix = render(16 * 60);
  ASSERT_EQ(mix.size(), 16u * 48000);
  size_t subnormal = 0;
  for (size_t i = 0; i < mix.size(); ++i) {
    subnormal += std::fpclassify(mix.left[i]) == FP_SUBNORMAL;
    subnormal += std::fpclassify(mix.right[i]) == FP_SUBNORMAL;
  }
  EXPECT_EQ(subnormal, 0u);
  EXPECT_EQ(peak(mix.left, 12 * 48000, mix.size()), 0.0f);
  EXPECT_EQ(peak(mix.right, 12 * 48000, mix.size()), 0.0f);
  EXPECT_GT(peak(mix.left, 48000, 2 * 48000), 0.0f);  // there was a tail
}

}  // namespace
}  // namespace halvo_test
