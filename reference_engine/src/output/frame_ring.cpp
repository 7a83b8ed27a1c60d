/*
 * Passes interleaved stereo frames from one writing thread to one reading thread without a lock.
 * The writer advances written_ and the reader read_; both are running totals, reduced modulo the
 * capacity just for indexing, so their difference is the fill level.
 */
#include "frame_ring.h"

#include <algorithm>

namespace halvo_ref {

FrameRing::FrameRing(size_t capacity_frames)
    : capacity_(capacity_frames), samples_(capacity_frames * 2, 0.0f) {}

size_t FrameRing::free_frames() const {
  // The acquire pairs with the release in pop(), so a slot counts as free after its samples have
  // been copied out.
  return capacity_ -
         (written_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire));
}

size_t FrameRing::available_frames() const {
  return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed);
}

bool FrameRing::push(const float* left, const float* right, size_t count) {
  // All or nothing: a block that does not fit leaves the ring unchanged.
  if (count > free_frames()) return false;
  const size_t start = written_.load(std::memory_order_relaxed);
  for (size_t k = 0; k < count; ++k) {
    // With capacity 4 and start 3, two frames go to slots 3 and 0.
    const size_t slot = (start + k) % capacity_;
    samples_[2 * slot] = left[k];
    samples_[2 * slot + 1] = right[k];
  }
  // Stored after the samples, so the reader cannot see a frame before it is filled.
  written_.store(start + count, std::memory_order_release);
  return true;
}

size_t FrameRing::pop(float* out, size_t count) {
  const size_t taken = std::min(count, available_frames());
  const size_t start = read_.load(std::memory_order_relaxed);
  for (size_t k = 0; k < taken; ++k) {
    const size_t slot = (start + k) % capacity_;
    out[2 * k] = samples_[2 * slot];
    out[2 * k + 1] = samples_[2 * slot + 1];
  }
  read_.store(start + taken, std::memory_order_release);
  return taken;
}

// Moves read_, so it belongs to the reader's thread. With 10 frames waiting and keep 4, the oldest
// 6 go.
size_t FrameRing::discard_oldest(size_t keep) {
  const size_t available = available_frames();
  if (available <= keep) return 0;
  const size_t dropped = available - keep;
  read_.store(read_.load(std::memory_order_relaxed) + dropped, std::memory_order_release);
  return dropped;
}

}  // namespace halvo_ref
