#include "ring.h"

#include <sys/mman.h>

#include <cstring>

namespace halvo_capture {

bool Ring::allocate(uint32_t capacity_words) {
  const size_t bytes = (static_cast<size_t>(capacity_words) + kMaxRecordWords) * 4;
  // Fresh anonymous pages read as zero, which marks every record as not yet written; mlock is
  // not asked for, but the pages are touched now so that the first calls do not fault them in.
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return false;
  std::memset(memory, 0, bytes);
  words_ = static_cast<uint32_t*>(memory);
  capacity_ = capacity_words;
  mask_ = capacity_words - 1;
  return true;
}

void Ring::release() {
  if (words_ != nullptr) munmap(words_, (capacity_ + kMaxRecordWords) * 4);
  words_ = nullptr;
}

void Ring::pop() {
  uint32_t* record = words_ + (read_ & mask_);
  const uint32_t words = raw_words(*record);
  std::memset(record + 1, 0, (words - 1) * 4);
  __atomic_store_n(record, 0u, __ATOMIC_RELAXED);
  read_ += words;
}

}  // namespace halvo_capture
