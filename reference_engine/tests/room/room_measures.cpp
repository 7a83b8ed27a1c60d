#include "room_measures.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace room_test {

double db(double ratio) { return 10.0 * std::log10(ratio); }

namespace {

// For energies: flat across the band, falling to zero over a sixth of an octave around each
// edge as cos^2, so that neighbouring bands add up to one.
double band_weight(double hz, double centre) {
  constexpr double kTaper = 1.0 / 6.0;
  const double octaves = hz <= 0 ? 99.0 : std::fabs(std::log2(hz / centre));
  if (octaves <= 0.5 - kTaper / 2) return 1;
  if (octaves >= 0.5 + kTaper / 2) return 0;
  const double c = std::cos(M_PI / 2 * (octaves - (0.5 - kTaper / 2)) / kTaper);
  return c * c;
}

}  // namespace

// For decays: the same taper, but inside the band, reaching zero at its edges. A taper that
// reaches across an edge lets the neighbour's tail in, and where the neighbour decays twice as
// slowly that tail is all that is left 20 dB down: on noise of known per-band decay times the
// first weighting read 19 % long at 500 Hz beside a 250 Hz band 2.7 times slower, this one 6 %.
double octave_weight(double hz, double centre) {
  constexpr double kTaper = 1.0 / 6.0;
  const double octaves = hz <= 0 ? 99.0 : std::fabs(std::log2(hz / centre));
  if (octaves <= 0.5 - kTaper) return 1;
  if (octaves >= 0.5) return 0;
  const double c = std::cos(M_PI / 2 * (octaves - (0.5 - kTaper)) / kTaper);
  return c * c;
}

double band_energy(const std::vector<double>& x, double centre) {
  size_t n = 1;
  while (n < x.size()) n *= 2;
  kiss_fftr_cfg forward = kiss_fftr_alloc(static_cast<int>(n), 0, nullptr, nullptr);
  std::vector<float> in(n, 0.0f);
  for (size_t i = 0; i < x.size(); ++i) in[i] = static_cast<float>(x[i]);
  std::vector<kiss_fft_cpx> bins(n / 2 + 1);
  kiss_fftr(forward, in.data(), bins.data());
  kiss_fftr_free(forward);
  double sum = 0;
  for (size_t k = 0; k < bins.size(); ++k) {
    const double w = band_weight(48000.0 * static_cast<double>(k) / static_cast<double>(n), centre);
    const double both = (k == 0 || k == n / 2) ? 1.0 : 2.0;  // the negative frequencies
    sum += both * w * w * (double(bins[k].r) * bins[k].r + double(bins[k].i) * bins[k].i);
  }
  return sum / static_cast<double>(n);
}

std::vector<double> octave_band(const std::vector<double>& x, double centre) {
  size_t n = 1;
  while (n < x.size()) n *= 2;
  n *= 2;  // room for the band filter's ringing on both sides
  // The signal starts a quarter into the buffer, so that the zero-phase filter's ringing
  // before its first sample stays in it.
  const size_t lead = n / 4;
  kiss_fftr_cfg forward = kiss_fftr_alloc(static_cast<int>(n), 0, nullptr, nullptr);
  kiss_fftr_cfg inverse = kiss_fftr_alloc(static_cast<int>(n), 1, nullptr, nullptr);
  std::vector<float> in(n, 0.0f);
  for (size_t i = 0; i < x.size(); ++i) in[lead + i] = static_cast<float>(x[i]);
  std::vector<kiss_fft_cpx> bins(n / 2 + 1);
  kiss_fftr(forward, in.data(), bins.data());
  for (size_t k = 0; k < bins.size(); ++k) {
    const double weight =
        octave_weight(48000.0 * static_cast<double>(k) / static_cast<double>(n), centre);
    bins[k].r = static_cast<float>(bins[k].r * weight);
    bins[k].i = static_cast<float>(bins[k].i * weight);
  }
  kiss_fftri(inverse, bins.data(), in.data());
  kiss_fftr_free(forward);
  kiss_fftr_free(inverse);
  std::vector<double> out(x.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = in[lead + i] / static_cast<double>(n);
  return out;
}

double schroeder_decay_seconds(const std::vector<double>& x, int rate) {
  std::vector<double> curve(x.size());
  double sum = 0;
  for (size_t i = x.size(); i-- > 0;) {
    sum += x[i] * x[i];
    curve[i] = sum;
  }
  if (sum <= 0) return NAN;
  // Least squares of the level in dB against time between -5 and -25 dB below the total.
  double n = 0, st = 0, sl = 0, stt = 0, stl = 0;
  bool reached = false;
  for (size_t i = 0; i < curve.size(); ++i) {
    const double level = db(curve[i] / curve[0]);
    if (level > -5) continue;
    if (level < -25) {
      reached = true;
      break;
    }
    const double t = static_cast<double>(i) / rate;
    n += 1;
    st += t;
    sl += level;
    stt += t * t;
    stl += t * level;
  }
  if (!reached || n < 2) return NAN;
  const double slope = (n * stl - st * sl) / (n * stt - st * st);  // dB per second
  return -60.0 / slope;
}

double energy(const std::vector<double>& x, double from, double to, int rate) {
  const size_t begin = static_cast<size_t>(std::max(0.0, from * rate));
  const size_t end = std::min(x.size(), static_cast<size_t>(std::max(0.0, to * rate)));
  double sum = 0;
  for (size_t i = begin; i < end; ++i) sum += x[i] * x[i];
  return sum;
}

double echo_density(const std::vector<double>& x, double seconds, int rate) {
  const long half = rate / 100;  // 10 ms each side
  const long centre = std::lround(seconds * rate);
  if (centre - half < 0 || centre + half >= static_cast<long>(x.size())) return NAN;
  std::vector<double> w(static_cast<size_t>(2 * half + 1));
  double weights = 0, power = 0;
  for (long i = 0; i <= 2 * half; ++i) {
    const double v = 0.5 - 0.5 * std::cos(2 * M_PI * double(i + 1) / double(2 * half + 2));
    w[static_cast<size_t>(i)] = v;
    weights += v;
    const double s = x[static_cast<size_t>(centre - half + i)];
    power += v * s * s;
  }
  const double sigma = std::sqrt(power / weights);
  double outside = 0;
  for (long i = 0; i <= 2 * half; ++i) {
    if (std::fabs(x[static_cast<size_t>(centre - half + i)]) > sigma) {
      outside += w[static_cast<size_t>(i)];
    }
  }
  return outside / weights / std::erfc(1 / std::sqrt(2.0));
}

double coherence(const std::vector<double>& a, const std::vector<double>& b, int rate) {
  const int lags = rate / 1000;
  double ea = 0, eb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    ea += a[i] * a[i];
    eb += b[i] * b[i];
  }
  double best = 0;
  for (int lag = -lags; lag <= lags; ++lag) {
    double cross = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      const long j = static_cast<long>(i) + lag;
      if (j >= 0 && j < static_cast<long>(b.size())) cross += a[i] * b[static_cast<size_t>(j)];
    }
    best = std::max(best, std::fabs(cross));
  }
  return best / std::sqrt(ea * eb + 1e-300);
}

}  // namespace room_test
