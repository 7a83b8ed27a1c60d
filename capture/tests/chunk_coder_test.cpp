// The chunk coder keeps every value bit for bit, whatever its history: floats whose bits jump
// (signs, NaNs, infinities, subnormals, -0), ints at both ends of their range, long and cut
// names, NULL pointers, several contexts in one chunk; and a chunk decodes on its own.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "call_text.h"
#include "chunk_coder.h"

namespace {

using namespace halvo_capture;

// Copies the representation, so 1.0f gives 0x3f800000. Comparing these words tells -0 from 0 and
// lets a NaN equal itself, which comparing floats would not.
uint32_t bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// A raw record of set_sound_object_position as the calling thread writes it.
std::vector<uint32_t> position_call(uint64_t context, int32_t id, float x, float y, float z,
                                    int32_t result, uint64_t time) {
  const int export_no = export_id("vexa_audio_set_sound_object_position");
  std::vector<uint32_t> raw = {0,
                               1,
                               static_cast<uint32_t>(time),
                               static_cast<uint32_t>(time >> 32),
                               static_cast<uint32_t>(context),
                               static_cast<uint32_t>(context >> 32),
                               static_cast<uint32_t>(id),
                               bits(x),
                               bits(y),
                               bits(z),
                               static_cast<uint32_t>(result)};
  // The header holds the record's size in words, 11 here, so it is filled in once the vector is
  // complete.
  raw[0] = raw_header(static_cast<uint32_t>(raw.size()), export_no, 0);
  return raw;
}

// Builds a raw preload record whose name field varies in length: one word for NULL, otherwise a
// length word followed by the name's bytes. The result therefore has no fixed index and is
// appended last.
std::vector<uint32_t> preload_call(uint64_t context, const std::string& name, bool null) {
  std::vector<uint32_t> raw = {
      0, 2, 5, 0, static_cast<uint32_t>(context), static_cast<uint32_t>(context >> 32)};
  if (null) {
    raw.push_back(0);
  } else {
    const auto length = static_cast<uint32_t>(std::min<size_t>(name.size(), kMaxNameBytes));
    // The length is shifted up one bit to make room for the cut flag, and 1 is added so that 0 is
    // left to mean NULL. "chime.wav" has 9 bytes: 9 << 1 is 18, stored as 19; an empty name is
    // stored as 1.
    raw.push_back((length << 1 | (name.size() > kMaxNameBytes ? 1 : 0)) + 1);
    // name_field_words counts the length word too, hence the -1. Starting from zeros gives the
    // bytes after the name's end a fixed value.
    std::vector<uint32_t> words(name_field_words(length) - 1, 0);
    // For an empty name the vector may have no storage, and memcpy must not be given a null
    // pointer even for zero bytes.
    if (length > 0) std::memcpy(words.data(), name.data(), length);
    raw.insert(raw.end(), words.begin(), words.end());
  }
  raw.push_back(static_cast<uint32_t>(-103));
  raw[0] =
      raw_header(static_cast<uint32_t>(raw.size()), export_id("vexa_audio_preload_soundfile"), 0);
  return raw;
}

// Codes all the records into one chunk, then decodes it with a separate decoder that shares
// nothing with the encoder but the bytes. The callback answers for a named file without touching
// the disk, so the names used need not exist. The result can hold more events than there were
// records, as file events come out beside the calls.
std::vector<Event> round_trip(const std::vector<std::vector<uint32_t>>& records) {
  ChunkEncoder encoder([](const std::string& name) {
    FileFacts f;
    f.name = name;
    f.error = 2;
    return f;
  });
  std::string bytes;
  encoder.begin_chunk();
  for (const auto& r : records) encoder.add_record(r.data(), &bytes);
  ChunkDecoder decoder;
  decoder.begin_chunk();
  ByteReader in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  std::vector<Event> events;
  while (!in.at_end()) {
    Event e;
    std::string error;
    EXPECT_TRUE(decoder.next(&in, &e, &error)) << error;
    // Ends the loop once the input has failed, without keeping that event.
    if (!in.ok()) break;
    events.push_back(e);
  }
  return events;
}

TEST(ChunkCoder, FloatsAndIntsSurviveAnyHistory) {
  const float inf = std::numeric_limits<float>::infinity();
  const float cases[] = {0.0f,
                         -0.0f,
                         1.0f,
                         -1.0f,
                         std::nanf("0x7ffff"),
                         -std::nanf("1"),
                         inf,
                         -inf,
                         1e-45f,
                         -1e-45f,
                         3.4028235e38f,
                         -3.4028235e38f,
                         0.1f,
                         0.1f,
                         0.1000001f,
                         2.0f,
                         -2.0f};
  // Seven ids against 17 floats make 119 records. Neighbouring ids lie far apart, so the step from
  // the lowest to the highest int32 is covered too.
  const int32_t ids[] = {
      0, 1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), -1, 63, 0};
  std::vector<std::vector<uint32_t>> records;
  // The first address comes back as the third, so a context is resumed after another's record has
  // come between. With four contexts and seven ids, an id meets a different context each time it
  // returns.
  const uint64_t contexts[] = {0x7f00deadbeef0010u, 0x10u, 0x7f00deadbeef0010u, 0};
  int n = 0;
  for (float x : cases) {
    for (int32_t id : ids) {
      // The XOR makes the result differ from the id in the same record: id 0 gives 85. Time falls
      // by 7 per record, from 1000000000 to 999999174 at n = 118.
      records.push_back(
          position_call(contexts[n % 4], id, x, -x, x * 0.5f, id ^ 0x55,
                        1000000000u - static_cast<uint64_t>(n) * 7));  // time may go back
      ++n;
    }
  }
  const std::vector<Event> events = round_trip(records);
  // These calls carry no name, so no file events are mixed in, and event i belongs to record i.
  ASSERT_EQ(events.size(), records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const Call& c = events[i].call;
    const std::vector<uint32_t>& r = records[i];
    SCOPED_TRACE(call_text(c));
    EXPECT_EQ(c.time_ns, r[2] | static_cast<uint64_t>(r[3]) << 32);
    EXPECT_EQ(c.inputs[0].bits, r[4] | static_cast<uint64_t>(r[5]) << 32);
    // Inputs 1 to 4 are the id, x, y and z, found in raw words 6 to 9.
    for (int f = 1; f <= 4; ++f)
      EXPECT_EQ(c.inputs[static_cast<size_t>(f)].bits, r[static_cast<size_t>(5 + f)]);
    EXPECT_EQ(c.result[0].bits, r[10]);
  }
}

TEST(ChunkCoder, NamesKeepTheirBytesAndAreNamedOnceAsFiles) {
  const std::string long_name(kMaxNameBytes + 10, 'n');
  const std::vector<std::vector<uint32_t>> records = {
      preload_call(0x1000, "chime.wav", false),
      preload_call(0x1000, "", false),
      preload_call(0x1000, std::string("a\0b\xff\"q", 6), false),
      preload_call(0x1000, "", true),
      preload_call(0x2000, "chime.wav", false),
      preload_call(0x2000, long_name, false)};
  const std::vector<Event> events = round_trip(records);
  std::vector<std::string> files, names;
  for (const Event& e : events) {
    if (e.type == Event::Type::kFile) files.push_back(e.file.name);
    // NULL gets a text of its own, so that it cannot pass for the empty name that is also in the
    // list.
    if (e.type == Event::Type::kCall)
      names.push_back(e.call.inputs[1].null ? "<NULL>" : e.call.inputs[1].bytes);
  }
  // Six records give four files: the second "chime.wav" is not announced again though its context
  // differs, and NULL names no file, while the empty name does.
  EXPECT_EQ(files, (std::vector<std::string>{"chime.wav", "", std::string("a\0b\xff\"q", 6),
                                             long_name.substr(0, kMaxNameBytes)}));
  ASSERT_EQ(names.size(), 6u);
  // The explicit length of 6 is needed because a string built from the literal alone would stop at
  // the zero byte.
  EXPECT_EQ(names[2], std::string("a\0b\xff\"q", 6));
  EXPECT_EQ(names[3], "<NULL>");
  EXPECT_EQ(names[5], long_name.substr(0, kMaxNameBytes));
  EXPECT_TRUE(events.back().call.inputs[1].cut);
  // The 60 characters end after the opening quote and five letters of the name, which keeps the
  // check clear of how the long rest is printed.
  EXPECT_EQ(call_text(events.back().call).substr(0, 60),
            "vexa_audio_preload_soundfile(context=0x2000, filename=\"nnnnn");
}

TEST(ChunkCoder, DumpLinesCarryEveryFloatsBits) {
  const std::vector<Event> events =
      round_trip({position_call(0x1000, 3, 0.1f, -0.0f, std::nanf(""), 0, 5)});
  ASSERT_EQ(events.size(), 1u);
  // Nine significant digits are enough to tell any two floats apart, as 0.100000001 shows, but a
  // printed nan hides its payload; the bits in brackets settle it.
  EXPECT_EQ(call_text(events[0].call),
            "vexa_audio_set_sound_object_position(context=0x1000, sound_id=3, "
            "x=0.100000001 [0x3dcccccd], y=-0 [0x80000000], z=nan [0x7fc00000]) = 0");
}

}  // namespace
