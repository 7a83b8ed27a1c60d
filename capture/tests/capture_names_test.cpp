// File names as the capture records them: every byte of each, whatever its length, wherever it
// lies. The capture reads a short name in 16-byte blocks from its start; a name whose end is the
// last byte before an unmapped page must be read without touching that page (a read there kills
// the child and fails the test), and a long one is cut to the longest a capture keeps.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture_child.h"
#include "capture_reader.h"
#include "record_fields.h"
#include "vexa_audio.h"

namespace {

// A name the session passes, as the capture must record it.
struct Placed {
  std::string bytes;
  bool null = false;
};

// Lengths around the blocks' edges, and a long one.
constexpr size_t kLengths[] = {0, 1, 5, 15, 16, 17, 31, 32, 33, 63, 200};

std::string name_of(size_t length, int first) {
  std::string name(length, first);
  for (size_t i = 0; i < length; ++i)
    name[i] = static_cast<char>('a' + (static_cast<size_t>(first) + i) % 26);
  return name;
}

TEST(CaptureNames, EveryNameIsRecordedWholeWhereverItLies) {
  const long page = sysconf(_SC_PAGESIZE);
  ASSERT_GT(page, 0);
  std::vector<Placed> expected;
  for (size_t length : kLengths) {
    for (int place = 0; place < 3; ++place) expected.push_back({name_of(length, 'a' + place)});
  }
  expected.push_back({"", true});
  const std::string too_long(halvo_capture::kMaxNameBytes + 100, 'x');
  expected.push_back({too_long.substr(0, halvo_capture::kMaxNameBytes)});

  const std::string path = capture_test::scratch("capture_names");
  const int status = capture_test::in_child(path, "4", [&] {
    // A page, then one that may not be read.
    auto* pages = static_cast<char*>(
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (pages == MAP_FAILED || mprotect(pages + page, page, PROT_NONE) != 0) return false;
    std::memset(pages, '#', page);  // what follows a name in the middle of the page
    vexa_audio_context_* audio = vexa_audio_create(nullptr, nullptr, 0, 0);
    if (audio == nullptr) return false;
    size_t next = 0;
    for (size_t length : kLengths) {
      // At the page's start, in its middle, and ending with the last byte before the unmapped
      // page.
      char* const at[3] = {pages, pages + page / 2 + 3, pages + page - length - 1};
      for (char* s : at) {
        std::memcpy(s, expected[next++].bytes.c_str(), length + 1);
        vexa_audio_preload_soundfile(audio, s);
        std::memset(s, '#', length + 1);
      }
    }
    vexa_audio_create_sound_object(audio, nullptr);
    vexa_audio_unload_soundfile(audio, too_long.c_str());
    return vexa_audio_destroy(&audio) == VEXA_OK;
  });
  ASSERT_EQ(status, 0) << "the session failed or was killed";

  halvo_capture::CaptureReader reader;
  std::string error;
  ASSERT_TRUE(reader.open_file(path, &error)) << error;
  std::vector<halvo_capture::Value> recorded;
  for (halvo_capture::Event e; reader.next(&e);) {
    if (e.type == halvo_capture::Event::Type::kCall && e.call.inputs.size() == 2 &&
        halvo_capture::kExports[e.call.id].args[1] == halvo_capture::Kind::kName) {
      recorded.push_back(e.call.inputs[1]);
    }
  }
  unlink(path.c_str());
  ASSERT_EQ(recorded.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(recorded[i].null, expected[i].null) << i;
    EXPECT_EQ(recorded[i].bytes, expected[i].bytes) << i << ": length " << expected[i].bytes.size();
    EXPECT_EQ(recorded[i].cut, i + 1 == expected.size()) << i;
  }
}

}  // namespace
