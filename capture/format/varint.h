// LEB128 varints and zigzag signs: the byte form of every integer in a capture's chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace halvo_capture {

inline void put_varint(std::string* out, uint64_t value) {
  while (value >= 0x80) {
    out->push_back(static_cast<char>((value & 0x7f) | 0x80));
    value >>= 7;
  }
  out->push_back(static_cast<char>(value));
}

inline uint64_t zigzag(int64_t value) {
  return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
}
inline int64_t unzigzag(uint64_t value) {
  return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1);
}

// Reads forward through a chunk's bytes; any read past the end leaves ok() false for good.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool ok() const { return ok_; }
  bool at_end() const { return at_ == size_; }
  size_t offset() const { return at_; }

  uint8_t byte() {
    if (at_ >= size_) return fail();
    return data_[at_++];
  }
  uint64_t varint() {
    uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t b = byte();
      if (!ok_) return 0;
      value |= static_cast<uint64_t>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) return value;
    }
    return fail();  // more than ten bytes: not a varint this format writes
  }
  uint64_t fixed64() {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(byte()) << (8 * i);
    return value;
  }
  // size bytes, or nullptr (and ok() false) if fewer remain.
  const uint8_t* bytes(size_t size) {
    if (size > size_ - at_) return fail(), nullptr;
    const uint8_t* start = data_ + at_;
    at_ += size;
    return start;
  }

 private:
  uint8_t fail() {
    ok_ = false;
    at_ = size_;
    return 0;
  }

  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  bool ok_ = true;
};

inline void put_fixed64(std::string* out, uint64_t value) {
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<char>(value >> (8 * i)));
}

}  // namespace halvo_capture
