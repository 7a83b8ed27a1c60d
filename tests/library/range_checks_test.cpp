// The float range checks: plain ordered comparisons, so NaN passes; accepted values reach the
// engine bit for bit.

#include <cmath>
#include <cstring>
#include <limits>

#include "harness.h"

namespace {

using fake_engine::Arg;
using fake_engine::bits_of;
using harness::call;
using harness::format;
using harness::kError;
using harness::line;

// Copies the bytes instead of converting the number, so a NaN keeps its exact payload and sign
// bit.
float from_bits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

const float kInf = std::numeric_limits<float>::infinity();
const float kNanWithPayload = from_bits(0x7fc12345u);
const float kNegativeNan = from_bits(0xffc00001u);
// The smallest float above 1, about 1.00000012, which catches a limit that is off by even one
// step.
const float kAboveOne = std::nextafter(1.0f, 2.0f);
// The negative float closest to zero. It is below zero in an ordered comparison, while -0.0 is
// not.
const float kBelowZero = -std::numeric_limits<float>::denorm_min();

using harness::f;

using RangeCheckTest = harness::LibraryTest;

TEST_F(RangeCheckTest, VolumeAcceptedValuesReachTheEngineBitForBit) {
  // Both limits are inclusive. -0.0 passes because it compares equal to 0.0, and the NaNs pass
  // because "below 0" and "above 1" are both false for them.
  for (float volume : {0.0f, -0.0f, 1.0f, 0.5f, kNanWithPayload, kNegativeNan,
                       std::numeric_limits<float>::denorm_min()}) {
    SCOPED_TRACE(volume);
    harness::timeline().clear();
    // A result that is no success code shows that the export hands back whatever the engine
    // returned.
    script().results["setSoundVolume"] = 9;
    EXPECT_EQ(vexa_audio_set_sound_volume(context(), 0, volume), 9);
    // f() compares bit patterns. Comparing floats would let 0.0 stand in for -0.0, and a NaN would
    // never equal itself.
    EXPECT_TIMELINE(call("setSoundVolume", {Arg{0}, f(volume)}));
  }
}

TEST_F(RangeCheckTest, VolumeOutOfRangeWritesTwoLines) {
  // The infinities are refused here because volume has a limit on both sides, unlike room sizes
  // and reverb adjustments.
  for (float volume : {1.5f, -0.25f, kAboveOne, kBelowZero, kInf, -kInf}) {
    SCOPED_TRACE(volume);
    harness::timeline().clear();
    EXPECT_EQ(vexa_audio_set_sound_volume(context(), 3, volume), VEXA_ERR_INVALID_ARGS);
    // The general refusal comes first and the line with the value second. The float is widened to
    // double, as a variadic argument is, so %f prints the same digits.
    EXPECT_TIMELINE(line(kError, "vexa_audio_set_sound_volume: Invalid arguments passed"),
                    line(kError, format("%s: volume[%f] is not within supported range",
                                        "vexa_audio_set_sound_volume", double{volume})));
  }
}

TEST_F(RangeCheckTest, VolumeIsNotExaminedWhenContextOrIdIsRefused) {
  // A volume of 5.0 is out of range and would add a second line if it were examined. One line per
  // call shows that the context and the id are checked first.
  EXPECT_EQ(vexa_audio_set_sound_volume(nullptr, 3, 5.0f), VEXA_ERR_INVALID_ARGS);
  EXPECT_EQ(vexa_audio_set_sound_volume(context(), -1, 5.0f), VEXA_ERR_INVALID_ARGS);
  const auto refused = line(kError, "vexa_audio_set_sound_volume: Invalid arguments passed");
  EXPECT_TIMELINE(refused, refused);
}

struct RoomSizes {
  float x, y, z;
};

TEST_F(RangeCheckTest, RoomSizesAcceptPositiveInfinityAndNaN) {
  // There is no upper limit, so +infinity passes. NaN passes only while the check refuses sizes
  // that are "at or below zero"; rewriting it to accept sizes "greater than zero" would refuse
  // NaN.
  for (const RoomSizes& s : {RoomSizes{4.0f, 3.0f, 5.0f}, RoomSizes{kInf, 1.0f, 1.0f},
                             RoomSizes{1.0f, kNanWithPayload, 1.0f},
                             RoomSizes{1.0f, 1.0f, std::numeric_limits<float>::denorm_min()}}) {
    harness::timeline().clear();
    script().results["setRoomProperties"] = -8;
    // The three integers are forwarded unchecked, including the -1, and the engine's -8 comes back
    // as the result.
    EXPECT_EQ(vexa_audio_set_room_properties(context(), s.x, s.y, s.z, -1, 0, 1000), -8);
    EXPECT_TIMELINE(
        call("setRoomProperties", {f(s.x), f(s.y), f(s.z), Arg{-1}, Arg{0}, Arg{1000}}));
  }
}

TEST_F(RangeCheckTest, RoomSizeAtOrBelowZeroGetsTheRoomSizeLine) {
  // Zero itself is refused, and so is -0.0 because it compares equal to zero. Volume and the
  // reverb adjustments accept both.
  for (float bad : {0.0f, -0.0f, -1.0f, -kInf}) {
    // Puts the bad value in each of the three positions while the other two stay valid, so a check
    // missing on one dimension is caught.
    for (int place = 0; place < 3; ++place) {
      SCOPED_TRACE(testing::Message() << bad << " at " << place);
      harness::timeline().clear();
      float sizes[3] = {2.0f, 2.0f, 2.0f};
      sizes[place] = bad;
      EXPECT_EQ(vexa_audio_set_room_properties(context(), sizes[0], sizes[1], sizes[2], 0, 0, 0),
                VEXA_ERR_INVALID_ARGS);
      EXPECT_TIMELINE(line(kError,
                           "vexa_audio_set_room_properties: Invalid arguments passed,Size of the "
                           "room should be > Zero"));
    }
  }
}

TEST_F(RangeCheckTest, NullContextWithABadRoomSizeGetsThePlainLine) {
  // The size of 0.0 is bad as well, but the context is checked first, so the line has no room size
  // text.
  EXPECT_EQ(vexa_audio_set_room_properties(nullptr, 0.0f, 1.0f, 1.0f, 0, 0, 0),
            VEXA_ERR_INVALID_ARGS);
  EXPECT_TIMELINE(line(kError, "vexa_audio_set_room_properties: Invalid arguments passed"));
}

TEST_F(RangeCheckTest, ReverbAdjustmentsAcceptZeroNegativeZeroInfinityAndNaN) {
  // Only values below zero are refused: -0.0 is not below zero, infinity meets no upper limit, and
  // the comparison is false for NaN.
  for (float value : {0.0f, -0.0f, kInf, kNanWithPayload, 2.5f}) {
    for (int place = 0; place < 3; ++place) {
      SCOPED_TRACE(testing::Message() << value << " at " << place);
      harness::timeline().clear();
      // The other two positions hold 0.0, the lowest accepted value, so they cannot cause a
      // refusal themselves.
      float adjustments[3] = {0.0f, 0.0f, 0.0f};
      adjustments[place] = value;
      script().results["setRoomReverbAdjustments"] = 4;
      EXPECT_EQ(vexa_audio_set_room_reverb_adjustments(context(), adjustments[0], adjustments[1],
                                                       adjustments[2]),
                4);
      EXPECT_TIMELINE(call("setRoomReverbAdjustments",
                           {f(adjustments[0]), f(adjustments[1]), f(adjustments[2])}));
    }
  }
}

TEST_F(RangeCheckTest, NegativeReverbAdjustmentGetsThePlainLine) {
  // -0.001 is an ordinary negative, kBelowZero the one nearest zero and -kInf the far end; each is
  // tried in every position.
  for (float bad : {-0.001f, kBelowZero, -kInf}) {
    for (int place = 0; place < 3; ++place) {
      SCOPED_TRACE(testing::Message() << bad << " at " << place);
      harness::timeline().clear();
      float adjustments[3] = {1.0f, 1.0f, 1.0f};
      adjustments[place] = bad;
      EXPECT_EQ(vexa_audio_set_room_reverb_adjustments(context(), adjustments[0], adjustments[1],
                                                       adjustments[2]),
                VEXA_ERR_INVALID_ARGS);
      // Unlike room sizes, a bad adjustment gets the same text as any other invalid argument.
      EXPECT_TIMELINE(
          line(kError, "vexa_audio_set_room_reverb_adjustments: Invalid arguments passed"));
    }
  }
}

// Coordinates, distances and rotations are never examined: whatever the caller passes
// reaches the engine unchanged.
TEST_F(RangeCheckTest, UncheckedFloatsPassBitForBit) {
  // Several of these would fail a range check, so a zero result and an unchanged call show that
  // none is applied.
  const float odd[] = {kNanWithPayload, -kInf, kInf, -0.0f, kNegativeNan};
  EXPECT_EQ(vexa_audio_set_sound_object_position(context(), 1, odd[0], odd[1], odd[2]), 0);
  EXPECT_EQ(
      vexa_audio_set_sound_object_distance_rolloff_model(context(), 1, INT32_MIN, 50.0f, -1.0f), 0);
  EXPECT_EQ(vexa_audio_set_head_position(context(), odd[3], odd[4], odd[0]), 0);
  // An all-zero rotation is no valid unit quaternion, yet it is forwarded without being normalised
  // or refused.
  EXPECT_EQ(vexa_audio_set_head_rotation(context(), 0.0f, 0.0f, 0.0f, 0.0f), 0);
  // The fields are qx, qy, qz, qw, and the engine receives qw first. The expected order is
  // therefore odd[0], odd[4], odd[3], 7.0.
  const vexa_audio_quatf q{odd[4], odd[3], 7.0f, odd[0]};
  EXPECT_EQ(vexa_audio_set_soundfield_rotation(context(), 1, &q), 0);
  EXPECT_TIMELINE(
      call("setSoundObjectPosition", {Arg{1}, f(odd[0]), f(odd[1]), f(odd[2])}),
      call("setSoundObjectDistanceRolloffModel", {Arg{1}, Arg{INT32_MIN}, f(50.0f), f(-1.0f)}),
      call("setHeadPosition", {f(odd[3]), f(odd[4]), f(odd[0])}),
      call("setHeadRotation", {f(0.0f), f(0.0f), f(0.0f), f(0.0f)}),
      call("setSoundfieldRotation", {Arg{1}, f(odd[0]), f(odd[4]), f(odd[3]), f(7.0f)}));
}

}  // namespace
