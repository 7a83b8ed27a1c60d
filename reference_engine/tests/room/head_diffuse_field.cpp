/*
 * Adds up a head's left and right power spectra and their cross-spectrum over directions spread
 * across the sphere, then reduces them to one coherence figure per octave band. Summing spectra
 * rather than signals keeps the directions independent of each other. The sums stay undivided by
 * the number of directions, as that factor cancels in the final ratio.
 */
#include "head_diffuse_field.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "hrir_dataset.h"
#include "room_measures.h"

namespace room_test {

Bands head_diffuse_coherence(const std::string& sofa_path, std::string* error) {
  const halvo_binaural::HrirDataset head(sofa_path);
  if (!head.ok()) {
    *error = head.error();
    return {};
  }
  constexpr int kHrtfRate = 48000;
  constexpr int kDirections = 600;
  // A 256-sample filter needs 768 samples here, so n becomes 1024.
  int n = 1;
  while (n < 2 * head.filter_length() + 256) n *= 2;  // the responses and their delays
  kiss_fftr_cfg forward = kiss_fftr_alloc(n, 0, nullptr, nullptr);
  const size_t bins = static_cast<size_t>(n / 2 + 1);
  std::vector<std::complex<double>> cross(bins);
  std::vector<double> left_power(bins), right_power(bins);
  std::vector<kiss_fft_cpx> left(bins), right(bins);
  std::vector<float> padded(static_cast<size_t>(n));
  const auto transform = [&](const std::vector<float>& x, std::vector<kiss_fft_cpx>& out) {
    std::fill(padded.begin(), padded.end(), 0.0f);
    std::copy(x.begin(), x.begin() + std::min<long>(long(x.size()), n), padded.begin());
    kiss_fftr(forward, padded.data(), out.data());
  };
  for (int d = 0; d < kDirections; ++d) {
    // Equal steps in z cut equal areas of the sphere; the half step avoids the poles, d = 0 giving
    // z = 0.9983, about 86.7 degrees up.
    const double z = 1.0 - 2.0 * (d + 0.5) / kDirections;
    const double azimuth = std::fmod(d * 180.0 * (3.0 - std::sqrt(5.0)), 360.0);
    const halvo_binaural::Ears ears =
        head.impulse_responses({azimuth, std::asin(z) * 180.0 / M_PI});
    transform(ears.left, left);
    transform(ears.right, right);
    for (size_t k = 0; k < bins; ++k) {
      const std::complex<double> l(left[k].r, left[k].i), r(right[k].r, right[k].i);
      // Conjugating the left instead of the right only mirrors the lag, and the lags searched
      // below are symmetric.
      cross[k] += std::conj(l) * r;
      left_power[k] += std::norm(l);
      right_power[k] += std::norm(r);
    }
  }
  kiss_fftr_free(forward);
  Bands out{};
  for (size_t b = 0; b < kCentres.size(); ++b) {
    double el = 0, er = 0;
    std::vector<double> weight(bins);
    for (size_t k = 0; k < bins; ++k) {
      const double w = octave_weight(double(kHrtfRate) * double(k) / n, kCentres[b]);
      weight[k] = w * w;
      el += weight[k] * left_power[k];
      er += weight[k] * right_power[k];
    }
    double best = 0;
    for (int lag = -kHrtfRate / 1000; lag <= kHrtfRate / 1000; ++lag) {
      double sum = 0;
      for (size_t k = 0; k < bins; ++k) {
        if (weight[k] == 0) continue;
        // Negative frequencies would add the conjugates, so the real part over half the spectrum
        // is enough.
        sum += weight[k] * (cross[k] * std::polar(1.0, 2.0 * M_PI * double(k) * lag / n)).real();
      }
      best = std::max(best, std::fabs(sum));
    }
    // The tiny term makes a band without energy 0 instead of NaN.
    out[b] = best / std::sqrt(el * er + 1e-300);
  }
  return out;
}

}  // namespace room_test
