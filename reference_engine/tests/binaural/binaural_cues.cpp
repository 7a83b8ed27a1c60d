/*
 * Turns ear signals into the figures that the binaural tests compare. measure_cues transforms each
 * ear once and derives all its cues from the two spectra: the time difference from the phases of
 * their cross-spectrum, the levels from sums of bin energies. worst_high_band_db works on one
 * signal instead, with a short transform per window. Both go through Spectrum, which takes its
 * transforms from a cache of plans shared across calls.
 */
#include "binaural_cues.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>

namespace halvo_binaural {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kItdLowPassHz = 1500.0;
constexpr double kItdSearchSeconds = 0.001;

// One real forward transform per size, kept for the life of the test program.
kiss_fftr_cfg forward_plan(size_t fft_size) {
  // A plan holds scratch space that each transform overwrites, so calls that share a size must not
  // run at the same time.
  static std::map<size_t, std::unique_ptr<void, void (*)(void*)>> plans;
  auto found = plans.find(fft_size);
  if (found == plans.end()) {
    void* plan = kiss_fftr_alloc(static_cast<int>(fft_size), 0, nullptr, nullptr);
    if (plan == nullptr) throw std::runtime_error("kiss_fftr_alloc failed");
    found =
        plans.emplace(fft_size, std::unique_ptr<void, void (*)(void*)>(plan, kiss_fftr_free)).first;
  }
  return static_cast<kiss_fftr_cfg>(found->second.get());
}

// 960 gives 1024 and 0 gives 1. A power of two gives itself, which is how Spectrum recognises one.
size_t power_of_two_at_least(size_t n) {
  size_t size = 1;
  while (size < n) size *= 2;
  return size;
}

// The low-passed cross-correlation of the ears at a lag of `lag` samples (positive: the left
// signal is the later one), from the cross-spectrum of the bins below the cut-off.
double correlation_at(const std::vector<std::complex<double>>& cross, size_t fft_size, double lag) {
  // An inverse transform evaluated at a single point, so the lag need not be whole. Each bin k
  // needs a turn of k steps, reached by repeated multiplication instead of a sine and cosine per
  // bin. DC is left out: it would add the same amount at each lag and not move the peak.
  const std::complex<double> step =
      std::polar(1.0, 2.0 * kPi * lag / static_cast<double>(fft_size));
  std::complex<double> turn = step;
  double sum = 0.0;
  for (size_t k = 1; k < cross.size(); ++k) {
    sum += (cross[k] * turn).real();
    turn *= step;
  }
  return sum;
}

}  // namespace

Spectrum::Spectrum(const std::vector<float>& x, size_t fft_size)
    : fft_size_(fft_size), bins_(fft_size / 2 + 1) {
  // Must come before the resize below, which would cut a longer signal short.
  if (x.size() > fft_size || fft_size != power_of_two_at_least(fft_size)) {
    throw std::invalid_argument("signal longer than its transform, or size not a power of two");
  }
  std::vector<float> padded(x);
  padded.resize(fft_size, 0.0f);
  std::vector<kiss_fft_cpx> out(bins_.size());
  kiss_fftr(forward_plan(fft_size), padded.data(), out.data());
  for (size_t k = 0; k < bins_.size(); ++k) bins_[k] = {out[k].r, out[k].i};
}

double Spectrum::band_energy(double lo_hz, double hi_hz) const {
  double energy = 0.0;
  for (size_t k = 0; k < bins_.size(); ++k) {
    const double hz = static_cast<double>(k) * hz_per_bin();
    if (hz < lo_hz || hz >= hi_hz) continue;
    // Bins other than DC and Nyquist stand for their negative-frequency twin too.
    const double weight = (k == 0 || k + 1 == bins_.size()) ? 1.0 : 2.0;
    energy += weight * std::norm(bins_[k]);
  }
  // The forward transform is unscaled, so by Parseval dividing by its size gives the time-domain
  // energy.
  return energy / static_cast<double>(fft_size_);
}

// Takes energies, hence 10 and not 20: a gain of 2 is a ratio of 4, or 6.02 dB. Zero energy gives
// minus infinity, which the tests detect as silence.
double to_db(double energy_ratio) { return 10.0 * std::log10(energy_ratio); }

double itd_seconds(const Spectrum& left, const Spectrum& right) {
  const size_t fft_size = left.fft_size();
  const size_t last = static_cast<size_t>(kItdLowPassHz / left.hz_per_bin());
  std::vector<std::complex<double>> cross(last + 1);
  // A left ear 7.25 samples late peaks at lag +7.25, returned as about -151 us.
  for (size_t k = 1; k <= last; ++k) cross[k] = left.bins()[k] * std::conj(right.bins()[k]);

  // Whole samples first, then 1/32 of a sample around the best, then a parabola's vertex.
  const int reach = static_cast<int>(std::ceil(kItdSearchSeconds * kRate));
  double best_lag = 0.0;
  double best = -std::numeric_limits<double>::infinity();
  for (int lag = -reach; lag <= reach; ++lag) {
    const double value = correlation_at(cross, fft_size, lag);
    if (value > best) best = value, best_lag = lag;
  }
  const double fine = 1.0 / 32.0;
  const double centre = best_lag;
  // 1/32 is exact in binary, so the steps gather no rounding error and the end point is included.
  for (double lag = centre - 1.0; lag <= centre + 1.0; lag += fine) {
    const double value = correlation_at(cross, fft_size, lag);
    if (value > best) best = value, best_lag = lag;
  }
  const double before = correlation_at(cross, fft_size, best_lag - fine);
  const double after = correlation_at(cross, fft_size, best_lag + fine);
  const double curvature = before - 2.0 * best + after;
  // With before 0.96, best 1 and after 0.98 the curvature is -0.06 and the lag moves 1/6 of a fine
  // step towards the larger neighbour. A flat top has no vertex and would divide by zero.
  if (curvature < 0.0) best_lag += fine * 0.5 * (before - after) / curvature;
  // A later left ear means the right ear heard it first.
  return -best_lag / kRate;
}

Cues measure_cues(const Ears& ears) {
  const Spectrum left(ears.left, kCueFftSize);
  const Spectrum right(ears.right, kCueFftSize);
  Cues cues{};
  cues.itd_seconds = itd_seconds(left, right);
  for (size_t band = 0; band < kOctaveCentres.size(); ++band) {
    // Half an octave either side, so neighbouring bands meet: 500 and 1000 Hz share the edge at
    // 707 Hz.
    const double lo = kOctaveCentres[band] / std::sqrt(2.0);
    const double hi = kOctaveCentres[band] * std::sqrt(2.0);
    cues.ild[band] = to_db(left.band_energy(lo, hi) / right.band_energy(lo, hi));
  }
  cues.left_2_8k_db = to_db(left.band_energy(2000.0, 8000.0));
  cues.right_2_8k_db = to_db(right.band_energy(2000.0, 8000.0));
  const double everything = std::numeric_limits<double>::infinity();
  cues.level_db = to_db(left.band_energy(0.0, everything) + right.band_energy(0.0, everything));
  return cues;
}

double worst_high_band_db(const std::vector<float>& x, size_t begin, size_t end, double cutoff_hz,
                          size_t window) {
  // The taper keeps the window's own cut edges from spreading a tone's energy above the cut-off
  // and passing for a click.
  std::vector<float> hann(window);
  for (size_t i = 0; i < window; ++i) {
    hann[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * kPi * (i + 0.5) / window));
  }
  const size_t fft_size = power_of_two_at_least(window);
  const double everything = std::numeric_limits<double>::infinity();
  double total = 0.0;
  double loudest = 0.0;
  size_t windows = 0;
  std::vector<float> frame(window);
  // Only full windows count: 9600 samples with a window of 960 give 19. The window must be at
  // least 2, or the hop is zero.
  for (size_t start = begin; start + window <= std::min(end, x.size()); start += window / 2) {
    for (size_t i = 0; i < window; ++i) frame[i] = x[start + i] * hann[i];
    const Spectrum spectrum(frame, fft_size);
    total += spectrum.band_energy(0.0, everything);
    loudest = std::max(loudest, spectrum.band_energy(cutoff_hz, everything));
    ++windows;
  }
  return to_db(loudest / (total / static_cast<double>(windows)));
}

}  // namespace halvo_binaural
