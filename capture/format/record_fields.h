// The fields each kind of argument or result adds to a record, in order: what the calling
// thread writes into the capture's buffer (as 32-bit words) and what the chunk coder turns
// into bytes. Inputs are written before the call, outputs and the result after it.
#pragma once

#include <cstdint>

#include "exports_table.h"

namespace halvo_capture {

enum class Field : uint8_t {
  kPresent,  // 1 word: 0 for a NULL pointer, else 1
  kInt,      // 1 word: an int32's bits
  kFloat,    // 1 word: a float's bits
  kPointer,  // 2 words: a pointer's bits, low word first
  kContext,  // 2 words: a context pointer's bits
  kBytes,    // 1 word (0: NULL, else (length << 1 | cut) + 1), then the bytes in words (a
             // name's in whole blocks: name_field_words)
};

// Names longer than this are recorded cut to it, and flagged as cut.
inline constexpr uint32_t kMaxNameBytes = 4095;
// A string result is recorded up to this many bytes.
inline constexpr uint32_t kMaxStringBytes = 64;

struct FieldList {
  uint8_t count;
  Field fields[17];
};

constexpr FieldList input_fields(Kind kind) {
  switch (kind) {
    case Kind::kNone:
      return {0, {}};
    case Kind::kContext:
      return {1, {Field::kContext}};
    case Kind::kContextSlot:
      return {2, {Field::kPresent, Field::kContext}};
    case Kind::kJniEnv:
    case Kind::kJObject:
      return {1, {Field::kPointer}};
    case Kind::kInt:
    case Kind::kSoundId:
      return {1, {Field::kInt}};
    case Kind::kFloat:
      return {1, {Field::kFloat}};
    case Kind::kName:
    case Kind::kString:
      return {1, {Field::kBytes}};
    case Kind::kVec3In:
      return {4, {Field::kPresent, Field::kFloat, Field::kFloat, Field::kFloat}};
    case Kind::kQuatIn:
      return {5, {Field::kPresent, Field::kFloat, Field::kFloat, Field::kFloat, Field::kFloat}};
    case Kind::kMat4In: {
      FieldList list{16, {}};
      for (int i = 0; i < 16; ++i) list.fields[i] = Field::kFloat;
      return list;
    }
    case Kind::kVec3Out:
    case Kind::kQuatOut:
    case Kind::kVersionOut:
    case Kind::kIntOut:
    case Kind::kFloatOut:
      return {1, {Field::kPresent}};
  }
  return {0, {}};
}

constexpr FieldList output_fields(Kind kind) {
  switch (kind) {
    case Kind::kContextSlot:
      return {1, {Field::kContext}};
    case Kind::kVec3Out:
      return {3, {Field::kFloat, Field::kFloat, Field::kFloat}};
    case Kind::kQuatOut:
      return {4, {Field::kFloat, Field::kFloat, Field::kFloat, Field::kFloat}};
    case Kind::kVersionOut:
      return {2, {Field::kInt, Field::kInt}};
    case Kind::kIntOut:
      return {1, {Field::kInt}};
    case Kind::kFloatOut:
      return {1, {Field::kFloat}};
    default:
      return {0, {}};
  }
}

// A result is recorded with the fields of the same kind as an input.
constexpr FieldList result_fields(Kind kind) { return input_fields(kind); }

// Words of a record in the capture's buffer before its fields.
//   [0] words | tag << 16 | flags << 24   (written last: nonzero means the record is complete)
//   [1] thread index (1, 2, ... in order of each thread's first call)
//   [2] [3] CLOCK_MONOTONIC nanoseconds at entry, low word first
//   then, with kRawNewThread, the thread's kernel id; with kRawResync, the calls and the
//   updates dropped since the buffer was last full.
inline constexpr uint32_t kRawFixedWords = 4;
inline constexpr uint8_t kRawNewThread = 1;
inline constexpr uint8_t kRawResync = 2;

inline constexpr uint32_t raw_header(uint32_t words, uint32_t tag, uint32_t flags) {
  return words | tag << 16 | flags << 24;
}
inline constexpr uint32_t raw_words(uint32_t header) { return header & 0xffff; }
inline constexpr uint32_t raw_tag(uint32_t header) { return (header >> 16) & 0xff; }
inline constexpr uint32_t raw_flags(uint32_t header) { return header >> 24; }

inline constexpr uint32_t bytes_words(uint32_t length) { return 1 + (length + 3) / 4; }

// A name's bytes in the capture's buffer fill whole 16-byte blocks (4 words each), two at the
// least and with room for at least one byte after the name, so that a short name goes in with
// two 16-byte stores of the blocks at its start (forward.h). The bytes after the name's end are
// not the field's (a short name's are whatever followed it in its page): the writer takes only
// the name's own. Only the buffer is laid out so; the file holds the name's bytes.
inline constexpr uint32_t kNameBlockBytes = 16;
inline constexpr uint32_t name_field_words(uint32_t length) {
  const uint32_t blocks = length / kNameBlockBytes + 1;
  return 1 + (blocks < 2 ? 2 : blocks) * (kNameBlockBytes / 4);
}

}  // namespace halvo_capture
