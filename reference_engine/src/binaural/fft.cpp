#include "fft.h"

#include <fftw3.h>

#include <cstring>
#include <map>
#include <mutex>
#include <new>

namespace halvo_ref {
namespace {

std::mutex& planner_mutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

const RealFft* RealFft::of_size(int size) {
  static std::map<int, std::unique_ptr<RealFft>> plans;  // guarded by planner_mutex()
  if (size < 2 || size % 2 != 0) return nullptr;
  std::lock_guard<std::mutex> lock(planner_mutex());
  std::unique_ptr<RealFft>& slot = plans[size];
  if (slot) return slot.get();
  FftFloats time = fft_floats(static_cast<size_t>(size));
  FftFloats spectrum = fft_floats(static_cast<size_t>(size + 2));
  auto* bins = reinterpret_cast<fftwf_complex*>(spectrum.get());
  // FFTW_ESTIMATE: a plan in a millisecond, the same one on every run. The forward transform
  // keeps its input (out of place); the inverse one may overwrite the spectrum.
  fftwf_plan forward = fftwf_plan_dft_r2c_1d(size, time.get(), bins, FFTW_ESTIMATE);
  fftwf_plan inverse = fftwf_plan_dft_c2r_1d(size, bins, time.get(), FFTW_ESTIMATE);
  if (forward == nullptr || inverse == nullptr) {
    if (forward != nullptr) fftwf_destroy_plan(forward);
    if (inverse != nullptr) fftwf_destroy_plan(inverse);
    plans.erase(size);
    return nullptr;
  }
  slot.reset(new RealFft);
  slot->size_ = size;
  slot->forward_ = forward;
  slot->inverse_ = inverse;
  return slot.get();
}

RealFft::~RealFft() {
  fftwf_destroy_plan(static_cast<fftwf_plan>(forward_));
  fftwf_destroy_plan(static_cast<fftwf_plan>(inverse_));
}

void RealFft::forward(float* time, float* spectrum) const {
  fftwf_execute_dft_r2c(static_cast<fftwf_plan>(forward_), time,
                        reinterpret_cast<fftwf_complex*>(spectrum));
}

void RealFft::inverse(float* spectrum, float* time) const {
  fftwf_execute_dft_c2r(static_cast<fftwf_plan>(inverse_),
                        reinterpret_cast<fftwf_complex*>(spectrum), time);
}

void FftFree::operator()(float* p) const { fftwf_free(p); }

FftFloats fft_floats(size_t count) {
  float* p = fftwf_alloc_real(count == 0 ? 1 : count);
  if (p == nullptr) throw std::bad_alloc();
  std::memset(p, 0, sizeof(float) * (count == 0 ? 1 : count));
  return FftFloats(p);
}

}  // namespace halvo_ref
