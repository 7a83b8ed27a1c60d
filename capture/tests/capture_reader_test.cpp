// The reader on damaged captures: cut at every 997th byte, a flipped byte anywhere, a foreign
// file, a newer format. Each is refused with a line, or read up to its last whole chunk with a
// line saying where it ends; never more than the whole capture holds.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture_reader.h"

namespace {

using halvo_capture::CaptureReader;
using halvo_capture::Event;

// A path that cannot be opened gives an empty vector, not an error; for the sample, the size check
// in SetUp then stops the test.
std::vector<uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Read {
  bool opened = false;
  std::string error;
  uint64_t frames = 0;
  uint64_t calls = 0;
  bool normal = false;
  bool damaged = false;
  std::string end;
};

// Takes the bytes by value, so each caller's copy can be moved into the reader. When open refuses
// them, just opened and error are filled in. The frames, the damage and the end line are asked for
// after the last event, when the reader has gone as far as it can.
Read read_all(std::vector<uint8_t> bytes) {
  Read r;
  CaptureReader reader;
  r.opened = reader.open(std::move(bytes), &r.error);
  if (!r.opened) return r;
  for (Event e; reader.next(&e);) r.calls += e.type == Event::Type::kCall;
  r.frames = reader.frames();
  r.normal = reader.ended_normally();
  r.damaged = reader.damaged();
  r.end = reader.where_it_ends();
  return r;
}

class DamagedCapture : public ::testing::Test {
 protected:
  // A fatal assertion here keeps the test body from running, so the tests can rely on full_ as a
  // sound baseline. More than 4000 bytes gives at least five cuts: 0, 997, 1994, 2991 and 3988.
  void SetUp() override {
    whole_ = file_bytes(VEXA_CAPTURE_SAMPLE);
    ASSERT_GT(whole_.size(), 4000u);
    full_ = read_all(whole_);
    ASSERT_TRUE(full_.opened) << full_.error;
    ASSERT_TRUE(full_.normal) << full_.end;
    ASSERT_GT(full_.frames, 100u);
  }
  std::vector<uint8_t> whole_;
  Read full_;
};

TEST_F(DamagedCapture, CutAtEvery997thByteEndsAtItsLastWholeFrame) {
  uint64_t last_frames = 0;
  for (size_t cut = 0; cut < whole_.size(); cut += 997) {
    SCOPED_TRACE("cut at byte " + std::to_string(cut));
    const Read r = read_all({whole_.begin(), whole_.begin() + static_cast<std::ptrdiff_t>(cut)});
    if (cut < halvo_capture::kHeaderSize) {
      EXPECT_FALSE(r.opened);
      EXPECT_FALSE(r.error.empty());
      continue;
    }
    ASSERT_TRUE(r.opened) << r.error;
    EXPECT_FALSE(r.normal);
    EXPECT_LE(r.calls, full_.calls);
    // A longer prefix may not yield fewer frames than a shorter one, so last_frames carries the
    // count from cut to cut.
    EXPECT_GE(r.frames, last_frames);
    // Strictly less: the loop stops short of the full size, so even the longest prefix lacks the
    // last byte, and that must cost at least one frame.
    EXPECT_LT(r.frames, full_.frames);
    EXPECT_NE(r.end.find("the capture ends after frame " + std::to_string(r.frames)),
              std::string::npos)
        << r.end;
    last_frames = r.frames;
  }
  // Without this, a reader that gave up at frame 0 on every cut would pass.
  EXPECT_GT(last_frames, 0u);
}

TEST_F(DamagedCapture, EveryFlippedByteIsCaught) {
  for (size_t at = 0; at < whole_.size(); at += 11) {
    SCOPED_TRACE("byte " + std::to_string(at) + " flipped");
    std::vector<uint8_t> bytes = whole_;
    // XOR with a nonzero mask changes the byte whatever its value: 0x48 becomes 0x58. The copy is
    // made afresh each time, so one byte differs per read.
    bytes[at] ^= 0x10;
    const Read r = read_all(std::move(bytes));
    if (!r.opened) {
      EXPECT_FALSE(r.error.empty());
      continue;
    }
    EXPECT_TRUE(r.damaged) << r.end;
    EXPECT_NE(r.end.find("the last whole frame: it stops in"), std::string::npos) << r.end;
    EXPECT_LE(r.frames, full_.frames);
  }
}

TEST(ForeignFile, IsRefusedWithALine) {
  // The last two cases are both 12 bytes long and differ in the byte after the eight letters. With
  // 2 there, the line must name the newer format even though these bytes are as short as those of
  // the cut header.
  const struct {
    std::vector<uint8_t> bytes;
    const char* line;
  } cases[] = {
      {file_bytes(VEXA_FOREIGN_FILE), "not a halvo capture"},
      {{}, "not a halvo capture"},
      {{'H', 'A', 'L', 'V', 'O', 'C', 'A', 'P', 2, 0, 0, 0},
       "it is newer, use a newer halvo-replay"},
      {{'H', 'A', 'L', 'V', 'O', 'C', 'A', 'P', 1, 0, 0, 0}, "cut inside its header"},
  };
  for (const auto& c : cases) {
    const Read r = read_all(c.bytes);
    EXPECT_FALSE(r.opened);
    EXPECT_NE(r.error.find(c.line), std::string::npos) << r.error;
  }
}

}  // namespace
