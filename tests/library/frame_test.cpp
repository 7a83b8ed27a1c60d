// The call frame of every forwarding export: gate, checks, one engine call, result.

#include <climits>

#include "forwarding_table.h"
#include "harness.h"

namespace {

using forwarding::Row;
using harness::call;
using harness::kDebug;
using harness::kError;
using harness::line;

constexpr int32_t kId = 7;
constexpr int32_t kEngineResult = -12345;  // Distinct from every status of the library's own.

class FrameTest : public harness::LibraryTest, public ::testing::WithParamInterface<Row> {
 protected:
  const Row& row() const { return GetParam(); }

  // The engine result is stored after prepare runs, so kEngineResult stands even if a row's
  // prepare also writes results for the same operation.
  int32_t invoke(vexa_audio_context_* context, int32_t id = kId) {
    row().prepare(script());
    script().results[row().op] = kEngineResult;
    return row().invoke(context, id);
  }

  // Uses the same id as invoke, so a test that passes its own id must pass it here too or the
  // argument lists differ.
  fake_engine::Event engine_call(int32_t id = kId) const { return call(row().op, row().args(id)); }
  fake_engine::Event entry(vexa_audio_context_* context, int32_t id = kId) const {
    return line(row().entry_ungated ? kError : kDebug, row().entry(context, id));
  }
  // Calling an empty exit function throws std::bad_function_call, so a caller must test row().exit
  // first or use only rows that have an exit trace.
  fake_engine::Event exit() const { return line(kDebug, row().exit(kEngineResult)); }
  int32_t expected_result() const { return row().returns_engine_result ? kEngineResult : 0; }

  // What a closed gate still writes: an ungated entry line.
  std::vector<fake_engine::Event> ungated_lines(vexa_audio_context_* context) const {
    if (row().entry_ungated) return {entry(context)};
    return {};
  }
};

TEST_P(FrameTest, ClosedGateForwardsOnceAndReturnsTheEngineResult) {
  // Levels 0 and 1 both keep the gate closed; tracing starts at 2.
  for (uint32_t level : {0u, 1u}) {
    SCOPED_TRACE(level);
    harness::timeline().clear();
    set_level(level);
    EXPECT_EQ(invoke(context()), expected_result());
    auto expected = ungated_lines(context());
    expected.push_back(engine_call());
    EXPECT_TIMELINE_IS(expected);
  }
}

TEST_P(FrameTest, OpenGateTracesEntryThenEngineCallThenExit) {
  // The two largest values have the top bit set. They would be negative in a signed comparison
  // with 2, so they pin the level check as unsigned.
  for (uint32_t level : {2u, 3u, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(level);
    harness::timeline().clear();
    set_level(level);
    EXPECT_EQ(invoke(context()), expected_result());
    if (row().exit) {
      EXPECT_TIMELINE(entry(context()), engine_call(), exit());
    } else {
      EXPECT_TIMELINE(entry(context()), engine_call());
    }
  }
}

TEST_P(FrameTest, ExitGateIsReadAfterTheEngineCall) {
  // The script raises the level while the engine operation runs. The entry check has already seen
  // 0 and the exit check sees 2, so only the exit trace appears.
  script().level_during[row().op] = 2;
  set_level(0);
  EXPECT_EQ(invoke(context()), expected_result());
  auto raised = ungated_lines(context());
  raised.push_back(engine_call());
  if (row().exit) raised.push_back(exit());
  EXPECT_TIMELINE_IS(raised);

  harness::timeline().clear();
  // The reverse case: entry is traced at level 2, then the level drops to 0 during the call and
  // the exit trace is suppressed.
  script().level_during[row().op] = 0;
  set_level(2);
  EXPECT_EQ(invoke(context()), expected_result());
  EXPECT_TIMELINE(entry(context()), engine_call());
}

TEST_P(FrameTest, NullContextIsRefusedWithoutReachingTheEngine) {
  set_level(0);
  EXPECT_EQ(invoke(nullptr), row().refusal_result);
  auto closed = ungated_lines(nullptr);
  // The refusal line is written at error priority whatever the level is, so it is expected with
  // the gate closed as well as open.
  closed.push_back(line(kError, row().refusal_line));
  EXPECT_TIMELINE_IS(closed);

  harness::timeline().clear();
  set_level(2);
  EXPECT_EQ(invoke(nullptr), row().refusal_result);
  EXPECT_TIMELINE(entry(nullptr), line(kError, row().refusal_line));
}

// The exports that take a sound identifier.
class SoundIdTest : public FrameTest {};

TEST_P(SoundIdTest, NegativeSoundIdIsRefusedAndZeroIsForwarded) {
  // With the gate closed the refusal is the only line expected, so a row that takes a sound id and
  // has an ungated entry would fail here.
  for (int32_t id : {-1, -2, INT32_MIN}) {
    SCOPED_TRACE(id);
    harness::timeline().clear();
    set_level(0);
    EXPECT_EQ(invoke(context(), id), row().refusal_result);
    EXPECT_TIMELINE(line(kError, row().refusal_line));
  }
  harness::timeline().clear();
  EXPECT_EQ(invoke(context(), 0), expected_result());
  EXPECT_TIMELINE(engine_call(0));
}

TEST_P(SoundIdTest, HighestSoundIdIsForwarded) {
  set_level(2);
  EXPECT_EQ(invoke(context(), INT32_MAX), expected_result());
  // This calls exit() without a check, so every row with takes_sound_id set needs an exit
  // function.
  EXPECT_TIMELINE(entry(context(), INT32_MAX), engine_call(INT32_MAX), exit());
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique
// within a suite, so two rows cannot share a name.
std::string row_name(const ::testing::TestParamInfo<Row>& param) { return param.param.name; }

std::vector<Row> rows_with_sound_id() {
  std::vector<Row> out;
  for (const Row& r : forwarding::rows()) {
    if (r.takes_sound_id) out.push_back(r);
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(AllForwardingExports, FrameTest, ::testing::ValuesIn(forwarding::rows()),
                         row_name);
INSTANTIATE_TEST_SUITE_P(AllForwardingExports, SoundIdTest,
                         ::testing::ValuesIn(rows_with_sound_id()), row_name);

}  // namespace
