// The FFT library behind fft.h: FFTW, single precision (GPL-2.0-or-later).
#include <fftw3.h>

#include <new>

#include "fft_backend.h"

namespace halvo_ref {
namespace fft_backend {
namespace {

struct Plans {
  fftwf_plan forward, inverse;
};

// Whether n has no prime factor above `largest`.
bool smooth(int n, int largest) {
  for (int p = 2; p <= largest; ++p) {
    while (n % p == 0) n /= p;
  }
  return n == 1;
}

}  // namespace

void* plan(int size) {
  float* time = fftwf_alloc_real(static_cast<size_t>(size));
  float* spectrum = fftwf_alloc_real(static_cast<size_t>(size + 2));
  Plans* plans = nullptr;
  if (time != nullptr && spectrum != nullptr) {
    auto* bins = reinterpret_cast<fftwf_complex*>(spectrum);
    // FFTW_ESTIMATE: a plan in a millisecond, the same one on every run. The forward transform
    // keeps its input (out of place); the inverse one may overwrite the spectrum.
    const fftwf_plan forward = fftwf_plan_dft_r2c_1d(size, time, bins, FFTW_ESTIMATE);
    const fftwf_plan inverse = fftwf_plan_dft_c2r_1d(size, bins, time, FFTW_ESTIMATE);
    if (forward != nullptr && inverse != nullptr) {
      plans = new (std::nothrow) Plans{forward, inverse};
    }
    if (plans == nullptr) {
      if (forward != nullptr) fftwf_destroy_plan(forward);
      if (inverse != nullptr) fftwf_destroy_plan(inverse);
    }
  }
  fftwf_free(time);
  fftwf_free(spectrum);
  return plans;
}

void destroy(void* plan) {
  auto* plans = static_cast<Plans*>(plan);
  fftwf_destroy_plan(plans->forward);
  fftwf_destroy_plan(plans->inverse);
  delete plans;
}

void forward(const void* plan, float* time, float* spectrum) {
  fftwf_execute_dft_r2c(static_cast<const Plans*>(plan)->forward, time,
                        reinterpret_cast<fftwf_complex*>(spectrum));
}

void inverse(const void* plan, float* spectrum, float* time) {
  fftwf_execute_dft_c2r(static_cast<const Plans*>(plan)->inverse,
                        reinterpret_cast<fftwf_complex*>(spectrum), time);
}

bool is_fast(int size) { return smooth(size, 7); }

float* allocate(size_t count) { return fftwf_alloc_real(count); }

void release(float* p) { fftwf_free(p); }

}  // namespace fft_backend
}  // namespace halvo_ref
