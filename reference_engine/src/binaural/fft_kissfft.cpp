// The FFT library behind fft.h in a permissively licensed engine: KissFFT (BSD-3-Clause),
// single precision. KissFFT's own real transform (kiss_fftr) works in a scratch buffer inside
// its plan, which would make a plan shared by several threads unsafe to run; so the real
// transform is built here on KissFFT's complex one, run out of place (which uses no scratch):
// the N real samples are taken as N / 2 complex ones, transformed, and the two interleaved
// half-length spectra separated with the twiddles exp(-2 pi i k / N), in the spectrum's own
// buffer; the inverse undoes the same steps in the opposite order.
#include <kiss_fft.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <new>
#include <vector>

#include "fft_backend.h"

namespace halvo_ref {
namespace fft_backend {
namespace {

using Complex = std::complex<float>;

struct Plans {
  int half = 0;
  kiss_fft_cfg forward = nullptr, inverse = nullptr;
  std::vector<Complex> twiddles;  // exp(-2 pi i k / size), k = 0 .. size / 4
  ~Plans() {
    kiss_fft_free(forward);
    kiss_fft_free(inverse);
  }
};

// std::complex<float> is laid out as float[2], as kiss_fft_cpx is.
kiss_fft_cpx* cpx(float* p) { return reinterpret_cast<kiss_fft_cpx*>(p); }
Complex* complex(float* p) { return reinterpret_cast<Complex*>(p); }

// Alignment of every array (64 bytes), as fft.h promises.
constexpr size_t kAlignment = 64;

}  // namespace

void* plan(int size) {
  Plans* plans = new (std::nothrow) Plans;
  if (plans == nullptr) return nullptr;
  plans->half = size / 2;
  plans->forward = kiss_fft_alloc(plans->half, 0, nullptr, nullptr);
  plans->inverse = kiss_fft_alloc(plans->half, 1, nullptr, nullptr);
  try {
    plans->twiddles.resize(static_cast<size_t>(size / 4 + 1));
  } catch (const std::bad_alloc&) {
    delete plans;
    return nullptr;
  }
  if (plans->forward == nullptr || plans->inverse == nullptr) {
    delete plans;
    return nullptr;
  }
  for (size_t k = 0; k < plans->twiddles.size(); ++k) {
    const double angle = -2.0 * M_PI * static_cast<double>(k) / size;
    plans->twiddles[k] =
        Complex(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
  }
  return plans;
}

void destroy(void* plan) { delete static_cast<Plans*>(plan); }

void forward(const void* plan, float* time, float* spectrum) {
  const Plans& p = *static_cast<const Plans*>(plan);
  const int half = p.half;
  // Z = FFT of z[n] = x[2n] + i x[2n+1], into the first half + 1 bins.
  kiss_fft(p.forward, cpx(time), cpx(spectrum));
  Complex* x = complex(spectrum);
  const Complex z0 = x[0];
  x[0] = Complex(z0.real() + z0.imag(), 0.0f);
  x[half] = Complex(z0.real() - z0.imag(), 0.0f);
  // X[k] = E + w_k O and X[half - k] = conj(E - w_k O), where E = (Z[k] + conj Z[half-k]) / 2
  // and O = -i (Z[k] - conj Z[half-k]) / 2.
  for (int k = 1; k <= half / 2; ++k) {
    const int m = half - k;
    const Complex a = x[k], b = std::conj(x[m]);
    const Complex even = 0.5f * (a + b);
    const Complex odd = Complex(0.0f, -0.5f) * (a - b);
    const Complex turned = p.twiddles[static_cast<size_t>(k)] * odd;
    x[k] = even + turned;
    x[m] = std::conj(even - turned);
  }
}

void inverse(const void* plan, float* spectrum, float* time) {
  const Plans& p = *static_cast<const Plans*>(plan);
  const int half = p.half;
  Complex* x = complex(spectrum);
  // Z[k] = (X[k] + conj X[half-k]) + i conj(w_k) (X[k] - conj X[half-k]): twice the
  // half-length spectrum, so that the unnormalised inverse gives size * x.
  const float first = x[0].real(), last = x[half].real();
  x[0] = Complex(first + last, first - last);
  for (int k = 1; k <= half / 2; ++k) {
    const int m = half - k;
    const Complex a = x[k], b = std::conj(x[m]);
    const Complex w = std::conj(p.twiddles[static_cast<size_t>(k)]);
    const Complex sum = a + b, turned = Complex(0.0f, 1.0f) * w * (a - b);
    x[k] = sum + turned;
    x[m] = std::conj(sum - turned);
  }
  kiss_fft(p.inverse, cpx(spectrum), cpx(time));
}

bool is_fast(int size) {
  // KissFFT's radix 2, 3, 4 and 5 butterflies; any other factor takes its generic one, which
  // allocates on every call.
  int n = size / 2;
  for (const int radix : {2, 3, 5}) {
    while (n % radix == 0) n /= radix;
  }
  return n == 1;
}

float* allocate(size_t count) {
  const size_t bytes = (count * sizeof(float) + kAlignment - 1) / kAlignment * kAlignment;
  return static_cast<float*>(std::aligned_alloc(kAlignment, bytes));
}

void release(float* p) { std::free(p); }

}  // namespace fft_backend
}  // namespace halvo_ref
