// The capture's buffer: many threads append records, one writer thread takes them out, and no
// one locks, allocates or makes a system call. A record is reserved by moving the head with one
// compare-and-swap, filled in place, and published by storing its first word last (nonzero:
// complete). The writer copies a record out, zeroes its words and moves the tail. The words
// are allocated once, with a spill area past the end, so a record that starts near the end is
// written and read in one piece; its wrapped words at the start are never part of another
// record in the same lap.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "record_fields.h"

namespace halvo_capture {

class Ring {
 public:
  // Room for the largest record: its fixed words, a cut name and every other field.
  static constexpr uint32_t kMaxRecordWords = 96 + name_field_words(kMaxNameBytes);

  // capacity_words must be a power of two. False if the memory could not be had.
  bool allocate(uint32_t capacity_words);
  void release();

  // Sets *record to the record's first word; false if the buffer has no room for words.
  bool reserve(uint32_t words, uint32_t** record) {
    uint64_t head = head_.load(std::memory_order_relaxed);
    do {
      if (head + words - tail_.load(std::memory_order_acquire) > capacity_) return false;
    } while (!head_.compare_exchange_weak(head, head + words, std::memory_order_relaxed,
                                          std::memory_order_relaxed));
    *record = words_ + (head & mask_);
    return true;
  }
  uint32_t* reserve(uint32_t words) {
    uint32_t* record = nullptr;
    return reserve(words, &record) ? record : nullptr;
  }
  static void publish(uint32_t* record, uint32_t header) {
    __atomic_store_n(record, header, __ATOMIC_RELEASE);
  }

  // Writer side: the next complete record, or nullptr.
  const uint32_t* peek() const {
    const uint32_t* record = words_ + (read_ & mask_);
    return __atomic_load_n(record, __ATOMIC_ACQUIRE) != 0 ? record : nullptr;
  }
  // Frees the record peek() returned.
  void pop();
  // Makes the records popped so far available to writers again.
  void hand_back() { tail_.store(read_, std::memory_order_release); }

  uint32_t capacity_bytes() const { return static_cast<uint32_t>(capacity_ * 4); }

 private:
  alignas(64) std::atomic<uint64_t> head_{0};
  alignas(64) std::atomic<uint64_t> tail_{0};
  alignas(64) uint64_t read_ = 0;
  uint32_t* words_ = nullptr;
  uint64_t capacity_ = 0;
  uint64_t mask_ = 0;
};

}  // namespace halvo_capture
