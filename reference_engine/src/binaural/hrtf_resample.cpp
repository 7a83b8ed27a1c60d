#include "hrtf_resample.h"

#include <mysofa.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

#include "fft.h"
#include "halvo_reference.h"

namespace halvo_ref {
namespace {

// Silence after each response before the transform, at the lower of the two rates, so that the
// interpolation's ringing at its end (and the roll-off's, going down) does not wrap onto its
// start.
constexpr long kTailPadding = 64;
// Going down, the part of the new band kept whole; the rest up to the new Nyquist frequency is
// rolled off.
constexpr double kPassband = 0.95;
// Longest transform used; sets with a longer common period go through libmysofa.
constexpr long kMaxTransform = 1 << 16;
// Longest response accepted at the new rate: one second, as the set's reader bounds them.
constexpr long kMaxResampledLength = HALVO_REF_SAMPLE_RATE;

bool set_reason(std::string* reason, const char* text) {
  *reason = text;
  return false;
}

}  // namespace

bool resample_hrtf(MYSOFA_HRTF* hrtf, double rate, std::string* reason) {
  if (hrtf->DataSamplingRate.elements != 1) return set_reason(reason, "no single sampling rate");
  const double from = hrtf->DataSamplingRate.values[0];
  // The range sound files are taken at.
  if (!std::isfinite(from) || from < HALVO_REF_MIN_FILE_SAMPLE_RATE ||
      from > HALVO_REF_MAX_FILE_SAMPLE_RATE) {
    return set_reason(reason, "a sampling rate outside 8000..384000 Hz");
  }
  if (from == rate) return true;
  const double factor = rate / from;
  const long n = static_cast<long>(hrtf->N);
  const long new_n = static_cast<long>(std::ceil(static_cast<double>(n) * factor));
  if (n <= 0 || new_n > kMaxResampledLength) {
    return set_reason(reason, "impulse responses of unusable length");
  }
  const long channels = static_cast<long>(hrtf->R) * static_cast<long>(hrtf->M);
  if (hrtf->DataIR.elements != static_cast<unsigned>(channels * n)) {
    return set_reason(reason, "inconsistent array sizes");
  }

  // The rates as whole numbers p / q in lowest terms: a transform of a multiple of q samples
  // at the file's rate becomes one of the same multiple of p at the new rate.
  const long from_hz = std::lround(from), to_hz = std::lround(rate);
  const long common = std::gcd(from_hz, to_hz);
  const long q = from_hz / common, p = to_hz / common;
  // An even number of periods: both sizes are then even, as the real FFT needs (p and q are
  // coprime, so one of them may be odd).
  const long padding = kTailPadding * std::max(1L, (q + p - 1) / p);
  const long periods = ((n + padding + q - 1) / q + 1) / 2 * 2;
  const long in_size = periods * q;
  const long out_size = periods * p;
  if (from != static_cast<double>(from_hz) || rate != static_cast<double>(to_hz) ||
      std::max(in_size, out_size) > kMaxTransform) {
    if (mysofa_resample(hrtf, static_cast<float>(rate)) != MYSOFA_OK) {
      return set_reason(reason, "cannot resample to 48 kHz");
    }
    return true;
  }
  const RealFft* forward = RealFft::of_size(static_cast<int>(in_size));
  const RealFft* inverse = RealFft::of_size(static_cast<int>(out_size));
  if (forward == nullptr || inverse == nullptr) return set_reason(reason, "no FFT of that size");
  FftFloats time_in = fft_floats(static_cast<size_t>(in_size));
  FftFloats spectrum_in = fft_floats(static_cast<size_t>(2 * forward->bins()));
  FftFloats spectrum_out = fft_floats(static_cast<size_t>(2 * inverse->bins()));
  FftFloats time_out = fft_floats(static_cast<size_t>(out_size));
  // libmysofa frees the responses with free().
  float* resampled =
      static_cast<float*>(std::malloc(static_cast<size_t>(channels * new_n) * sizeof(float)));
  if (resampled == nullptr) return set_reason(reason, "out of memory");

  // Bins below both Nyquist frequencies carry over; the old Nyquist bin, going up, is shared
  // between its two mirror images (half each); going down, the new one is left empty.
  const long shared = std::min(in_size, out_size) / 2;
  const float scale = 1.0f / static_cast<float>(in_size);
  // Going down, the band is rolled off before the new Nyquist frequency rather than cut at it:
  // a cut rings for the whole transform (and wraps onto the response's start), where a
  // raised-cosine roll-off over the top of the band rings for a few dozen samples, as a
  // resampler's anti-aliasing filter does.
  const long taper_start = static_cast<long>(std::lround(kPassband * static_cast<double>(shared)));
  std::vector<float> taper(static_cast<size_t>(shared - taper_start + 1));
  for (long k = taper_start; k <= shared; ++k) {
    taper[static_cast<size_t>(k - taper_start)] =
        static_cast<float>(0.5 * (1.0 + std::cos(M_PI * static_cast<double>(k - taper_start) /
                                                 static_cast<double>(shared - taper_start + 1))));
  }
  for (long c = 0; c < channels; ++c) {
    const float* response = &hrtf->DataIR.values[c * n];
    std::copy(response, response + n, time_in.get());
    std::fill(time_in.get() + n, time_in.get() + in_size, 0.0f);
    forward->forward(time_in.get(), spectrum_in.get());
    std::fill(spectrum_out.get(), spectrum_out.get() + 2 * inverse->bins(), 0.0f);
    std::copy(spectrum_in.get(), spectrum_in.get() + 2 * shared, spectrum_out.get());
    if (out_size > in_size) {
      spectrum_out[2 * shared] = 0.5f * spectrum_in[2 * shared];
    } else {
      for (long k = taper_start; k <= shared; ++k) {
        spectrum_out[2 * k] *= taper[k - taper_start];
        spectrum_out[2 * k + 1] *= taper[k - taper_start];
      }
    }
    inverse->inverse(spectrum_out.get(), time_out.get());
    float* out = &resampled[c * new_n];
    for (long k = 0; k < new_n; ++k) out[k] = time_out[k] * scale;
  }
  std::free(hrtf->DataIR.values);
  hrtf->DataIR.values = resampled;
  hrtf->DataIR.elements = static_cast<unsigned>(channels * new_n);
  for (unsigned i = 0; i < hrtf->DataDelay.elements; ++i) {
    hrtf->DataDelay.values[i] *= static_cast<float>(factor);
  }
  hrtf->DataSamplingRate.values[0] = static_cast<float>(rate);
  hrtf->N = static_cast<unsigned>(new_n);
  return true;
}

}  // namespace halvo_ref
