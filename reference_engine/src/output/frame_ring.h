// A single-producer, single-consumer ring of interleaved stereo frames, allocated once: the
// render thread pushes each block, the sound server's thread pops what the server asks for (or
// discards the oldest frames when the backlog is trimmed). Neither side waits for the other or
// allocates.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

namespace halvo_ref {

class FrameRing {
 public:
  explicit FrameRing(size_t capacity_frames);

  size_t capacity() const { return capacity_; }
  size_t free_frames() const;       // producer side
  size_t available_frames() const;  // consumer side

  // Appends `count` frames of planar stereo; false (nothing written) if they do not fit.
  bool push(const float* left, const float* right, size_t count);
  // Moves up to `count` frames, interleaved, to `out`; returns how many.
  size_t pop(float* out, size_t count);
  // Drops the oldest frames until at most `keep` are left; returns how many were dropped.
  size_t discard_oldest(size_t keep);

 private:
  const size_t capacity_;
  std::vector<float> samples_;  // capacity_ interleaved frames
  // Frames written and read since the start; their difference is the fill.
  std::atomic<size_t> written_{0};
  std::atomic<size_t> read_{0};
};

}  // namespace halvo_ref
