// The byte layout of a capture file (FORMAT.md describes it for readers in other languages):
// a fixed header, then chunks, each one zstd frame of whole records with its own checksum.
#pragma once

#include <cstdint>

namespace halvo_capture {

inline constexpr char kFileMagic[8] = {'H', 'A', 'L', 'V', 'O', 'C', 'A', 'P'};
inline constexpr uint16_t kFormatMajor = 1;
inline constexpr uint16_t kFormatMinor = 0;
inline constexpr uint32_t kHeaderSize = 64;

inline constexpr uint32_t kChunkMagic = 0x314b4348;  // "HCK1" little-endian
inline constexpr uint32_t kChunkHeaderSize = 24;
// A writer never makes a chunk this large; a reader refuses a chunk that claims more.
inline constexpr uint32_t kMaxChunkBytes = 64u << 20;

inline constexpr uint32_t kHeaderFlagSync = 1;

// The fixed header, as the writer fills it in (all fields little-endian on disk).
struct FileHeader {
  uint16_t major = kFormatMajor;
  uint16_t minor = kFormatMinor;
  uint32_t header_size = kHeaderSize;
  uint64_t start_monotonic_ns = 0;  // CLOCK_MONOTONIC when the capture began
  int64_t start_realtime_ns = 0;    // CLOCK_REALTIME at the same moment (UTC)
  uint32_t pid = 0;
  uint32_t flags = 0;
  int32_t client_major = 0;  // the client interface the capture library was built for
  int32_t client_minor = 0;
  uint32_t ring_bytes = 0;  // size of the capture's buffer
};

// Record tags in a chunk: 0..35 are calls of kExports[tag]; these are the capture's own.
// Each of them is followed by its payload's length, so a reader skips those it does not know.
enum Tag : uint8_t {
  kTagFile = 0xf0,           // a file name the app used, and what the capture found there
  kTagDropped = 0xf1,        // whole frames the capture dropped because its buffer was full
  kTagEnd = 0xf2,            // the app closed the capture normally (at exit)
  kTagEngineVersion = 0xf3,  // the engine's version behind a new context
  kTagThread = 0xf4,         // a thread whose first call was dropped: its number and kernel id
};
inline constexpr uint8_t kFirstOwnTag = 0xf0;

// Flags byte after a call's tag.
inline constexpr uint8_t kCallFlagNewThread = 1;  // followed by the thread's kernel id

}  // namespace halvo_capture
