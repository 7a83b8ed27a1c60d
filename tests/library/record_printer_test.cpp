// What a failing expectation shows of the fake engine's records.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "recording_engine.h"

namespace {

using fake_engine::bits_of;
using fake_engine::Call;
using fake_engine::Event;
using fake_engine::FloatBits;
using fake_engine::LogLine;
using testing::PrintToString;

TEST(RecordPrinter, ShowsACallAsTheEngineOperationWithItsArguments) {
  // The float is recorded as bits but printed as a number, so a failure message reads 1.5 and not
  // a hexadecimal pattern.
  EXPECT_EQ(PrintToString(Call{"setSoundVolume", {3, bits_of(1.5f)}}), "setSoundVolume(3, 1.5)");
  EXPECT_EQ(PrintToString(Call{"update", {}}), "update()");
  EXPECT_EQ(PrintToString(Call{"createSoundObject", {static_cast<const void*>(nullptr)}}),
            "createSoundObject(null)");
  const int target = 0;
  // The address differs from run to run, so the expected text is built with GoogleTest's own
  // pointer printing.
  EXPECT_EQ(PrintToString(Call{"getSoundfieldRotation", {-1, &target}}),
            "getSoundfieldRotation(-1, " + PrintToString(static_cast<const void*>(&target)) + ")");
}

TEST(RecordPrinter, ShowsEachFloatExactly) {
  const float infinity = std::numeric_limits<float>::infinity();
  // Each value appears in a short form that still identifies the float: 0.1 rather than
  // 0.100000001, the sign of -0 kept, and a subnormal not rounded to zero.
  EXPECT_EQ(
      PrintToString(Call{"setHeadPosition", {bits_of(0.1f), bits_of(-0.0f), bits_of(1e-40f)}}),
      "setHeadPosition(0.1, -0, 1e-40)");
  // NaN carries its bits because the word alone would hide which payload was recorded.
  EXPECT_EQ(PrintToString(Call{"setHeadPosition",
                               {bits_of(infinity), bits_of(-infinity), FloatBits{0x7fc00001u}}}),
            "setHeadPosition(inf, -inf, nan(0x7fc00001))");
}

TEST(RecordPrinter, ShowsLogLinesAndTimelines) {
  EXPECT_EQ(PrintToString(LogLine{3, "Halvo:VEXA_Audio", "vexa_audio_update: Enter"}),
            "log(3, Halvo:VEXA_Audio, \"vexa_audio_update: Enter\")");
  const std::vector<Event> timeline{Call{"pause", {}}, LogLine{6, "T", "refused"}};
  const std::string shown = PrintToString(timeline);
  // Searches for the pieces only, since the text around the elements comes from GoogleTest's
  // container printing.
  EXPECT_NE(shown.find("pause()"), std::string::npos) << shown;
  EXPECT_NE(shown.find("log(6, T, \"refused\")"), std::string::npos) << shown;
}

}  // namespace
