/*
 * Keeps one lazily made plan per transform size and passes transforms and aligned allocation on to
 * the linked backend.
 */
#include "fft.h"

#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include "fft_backend.h"

namespace halvo_ref {

const RealFft* RealFft::of_size(int size) {
  static std::mutex mutex;
  static std::map<int, std::unique_ptr<RealFft>> plans;  // guarded by mutex
  if (size < 2 || size % 2 != 0) return nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  // Indexing inserts an empty slot for a new size, hence the erase when planning fails. Map nodes
  // do not move, so pointers already handed out stay valid as other sizes are added.
  std::unique_ptr<RealFft>& slot = plans[size];
  if (slot) return slot.get();
  void* plan = fft_backend::plan(size);
  if (plan == nullptr) {
    plans.erase(size);
    return nullptr;
  }
  slot.reset(new RealFft);
  slot->size_ = size;
  slot->plan_ = plan;
  return slot.get();
}

RealFft::~RealFft() { fft_backend::destroy(plan_); }

void RealFft::forward(float* time, float* spectrum) const {
  fft_backend::forward(plan_, time, spectrum);
}

void RealFft::inverse(float* spectrum, float* time) const {
  fft_backend::inverse(plan_, spectrum, time);
}

bool fft_size_is_fast(int size) { return size >= 2 && size % 2 == 0 && fft_backend::is_fast(size); }

void FftFree::operator()(float* p) const { fft_backend::release(p); }

FftFloats fft_floats(size_t count) {
  // An empty request still asks for one float, so a null from the backend can only mean failure.
  const size_t n = count == 0 ? 1 : count;
  float* p = fft_backend::allocate(n);
  if (p == nullptr) throw std::bad_alloc();
  std::memset(p, 0, sizeof(float) * n);
  return FftFloats(p);
}

}  // namespace halvo_ref
