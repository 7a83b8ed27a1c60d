#include "decoder_design.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "fft.h"
#include "halvo_reference.h"
#include "hrtf_coverage.h"
#include "least_squares.h"
#include "logging/engine_log.h"

namespace halvo_ref {
namespace {

using Complex = std::complex<double>;

// Samples kept ahead of the earliest onset in the set, so no response starts cut.
constexpr int kOnsetMargin = 16;
// Width of the kernel that estimates how densely the set samples each direction (radians).
constexpr double kDensityWidth = 0.15;
// Ridge relative to the normal matrix's mean diagonal.
constexpr double kRidge = 3e-2;
// Taps at the end of each filter faded out with a half Hann window.
constexpr int kFadeTaps = 32;
// Band whose phase slope gives each direction's mean arrival time.
constexpr double kArrivalLowHz = 200, kArrivalHighHz = 1500;

static_assert(kMaxDelaySpread <= kDesignTransform,
              "a set may spread its responses no further apart than the design reads");

size_t z(int n) { return static_cast<size_t>(n); }

float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Whether the right ear hears every direction as the left ear hears its mirror image.
bool left_right_symmetric(const HrtfSet& set) {
  const size_t m = set.directions.size(), n = z(set.length);
  double difference = 0, energy = 0;
  for (size_t i = 0; i < m; ++i) {
    const Vec3 mirror{set.directions[i].x, -set.directions[i].y, set.directions[i].z};
    size_t best = m;
    float closest = 0.99999f;
    for (size_t j = 0; j < m; ++j) {
      const float c = dot(mirror, set.directions[j]);
      if (c > closest) closest = c, best = j;
    }
    if (best == m) return false;
    for (size_t k = 0; k < n; ++k) {
      const double a = set.left[i * n + k], b = set.right[best * n + k];
      difference += (a - b) * (a - b);
      energy += a * a;
    }
  }
  return energy > 0 && difference < 1e-6 * energy;
}

// The first sample at which any response reaches a tenth of its own peak.
int earliest_onset(const HrtfSet& set) {
  const size_t n = z(set.length);
  int earliest = set.length;
  for (const std::vector<float>* ear : {&set.left, &set.right}) {
    for (size_t i = 0; i < set.directions.size(); ++i) {
      const float* ir = ear->data() + i * n;
      float peak = 0;
      for (size_t k = 0; k < n; ++k) peak = std::max(peak, std::fabs(ir[k]));
      for (size_t k = 0; k < n && static_cast<int>(k) < earliest; ++k) {
        if (peak > 0 && std::fabs(ir[k]) >= 0.1f * peak) {
          earliest = static_cast<int>(k);
          break;
        }
      }
    }
  }
  return earliest == set.length ? 0 : earliest;
}

// Weights proportional to the solid angle around each direction: the inverse of a kernel
// estimate of the set's density there (mean 1).
std::vector<double> solid_angle_weights(const std::vector<Vec3>& directions) {
  const size_t m = directions.size();
  std::vector<double> weights(m);
  double total = 0;
  for (size_t i = 0; i < m; ++i) {
    double density = 0;
    for (size_t j = 0; j < m; ++j) {
      density +=
          std::exp((dot(directions[i], directions[j]) - 1.0) / (kDensityWidth * kDensityWidth));
    }
    weights[i] = 1.0 / density;
    total += weights[i];
  }
  for (double& w : weights) w *= static_cast<double>(m) / total;
  return weights;
}

// Spectra of one ear's responses (after `onset` samples), bin-major: [bin][direction].
std::vector<Complex> ear_spectra(const HrtfSet& set, const std::vector<float>& ear, int onset,
                                 const RealFft& fft) {
  const int m = static_cast<int>(set.directions.size()), size = fft.size(), bins = fft.bins();
  const int kept = std::min(set.length - onset, size);
  std::vector<Complex> h(z(m) * z(bins));
  FftFloats time = fft_floats(z(size)), spectrum = fft_floats(2 * z(bins));
  for (int q = 0; q < m; ++q) {
    std::fill(time.get(), time.get() + size, 0.0f);
    const float* ir = ear.data() + z(q) * z(set.length) + onset;
    std::copy(ir, ir + kept, time.get());
    fft.forward(time.get(), spectrum.get());
    for (int k = 0; k < bins; ++k) {
      h[z(k) * z(m) + z(q)] = Complex(spectrum[2 * z(k)], spectrum[2 * z(k) + 1]);
    }
  }
  return h;
}

// The set's typical arrival time in samples: the median over directions of both ears' mean
// arrival, each from the low-frequency phase slope of H_left * H_right.
double median_arrival(const std::vector<Complex>& left, const std::vector<Complex>& right, int m,
                      int size) {
  const int first = static_cast<int>(std::ceil(kArrivalLowHz * size / HALVO_REF_SAMPLE_RATE));
  const int last = static_cast<int>(kArrivalHighHz * size / HALVO_REF_SAMPLE_RATE);
  std::vector<double> arrival(z(m));
  for (int q = 0; q < m; ++q) {
    // Unwrapped phase of the product, fitted by a line over [first, last].
    double phase = 0, previous = 0, sw = 0, sp = 0, swp = 0, sww = 0, count = 0;
    for (int k = 1; k <= last; ++k) {
      const double p = std::arg(left[z(k) * z(m) + z(q)] * right[z(k) * z(m) + z(q)]);
      phase += std::remainder(p - previous, 2 * M_PI);
      previous = p;
      if (k < first) continue;
      const double w = 2 * M_PI * k / size;
      sw += w, sp += phase, swp += w * phase, sww += w * w, count += 1;
    }
    const double slope = (swp - sw * sp / count) / (sww - sw * sw / count);
    arrival[z(q)] = -0.5 * slope;
  }
  std::nth_element(arrival.begin(), arrival.begin() + m / 2, arrival.end());
  return arrival[z(m / 2)];
}

// One ear's decoder from its spectra h: kAmbisonicChannels filters of kDecoderTaps. The fit
// runs on the responses advanced by the set's typical arrival time `delay` and the decoder is
// delayed by it again, so that the magnitude-only band (whose phase only continues from bin
// to bin) lines up in time with the complex band instead of ringing around time zero.
void fit_ear(std::vector<Complex> h, int m, int size, const std::vector<double>& sh,
             const std::vector<double>& projector, double delay, std::vector<float>* filters) {
  const int bins = size / 2 + 1;
  for (int k = 0; k < bins; ++k) {
    const Complex advance = std::polar(1.0, 2 * M_PI * k / size * delay);
    for (int q = 0; q < m; ++q) h[z(k) * z(m) + z(q)] *= advance;
  }
  std::vector<Complex> decoder(z(kAmbisonicChannels) * z(bins));
  std::vector<Complex> target(z(m));
  const auto at = [&](int channel, int k) -> Complex& {
    return decoder[z(channel) * z(bins) + z(k)];
  };
  for (int k = 0; k < bins; ++k) {
    const double hz = static_cast<double>(k) * HALVO_REF_SAMPLE_RATE / size;
    const Complex* measured = &h[z(k) * z(m)];
    if (hz < kMagLsCutoffHz || k == 0) {
      std::copy(measured, measured + m, target.begin());
    } else {
      for (int q = 0; q < m; ++q) {
        Complex previous = 0;
        for (int c = 0; c < kAmbisonicChannels; ++c) {
          previous += sh[z(q) * kAmbisonicChannels + z(c)] * at(c, k - 1);
        }
        const double magnitude = std::abs(measured[q]);
        target[z(q)] = std::abs(previous) > 0 ? magnitude * previous / std::abs(previous)
                                              : Complex(magnitude, 0);
      }
    }
    for (int c = 0; c < kAmbisonicChannels; ++c) {
      Complex sum = 0;
      const double* row = &projector[z(c) * z(m)];
      for (int q = 0; q < m; ++q) sum += row[q] * target[z(q)];
      at(c, k) = sum;
    }
  }
  // Back to impulse responses (delayed again), cut to kDecoderTaps with a faded end.
  const RealFft& fft = *RealFft::of_size(size);
  FftFloats time = fft_floats(z(size)), spectrum = fft_floats(2 * z(bins));
  filters->assign(z(kAmbisonicChannels) * kDecoderTaps, 0.0f);
  for (int c = 0; c < kAmbisonicChannels; ++c) {
    for (int k = 0; k < bins; ++k) {
      const Complex delayed = at(c, k) * std::polar(1.0, -2 * M_PI * k / size * delay);
      spectrum[2 * z(k)] = static_cast<float>(delayed.real());
      spectrum[2 * z(k) + 1] = static_cast<float>(delayed.imag());
    }
    spectrum[1] = 0.0f;
    spectrum[2 * z(bins) - 1] = 0.0f;
    fft.inverse(spectrum.get(), time.get());
    float* out = filters->data() + z(c) * kDecoderTaps;
    for (int t = 0; t < kDecoderTaps; ++t) {
      double window = 1.0;
      if (t >= kDecoderTaps - kFadeTaps) {
        window =
            0.5 * (1.0 + std::cos(M_PI * (t - (kDecoderTaps - kFadeTaps) + 1) / (kFadeTaps + 1)));
      }
      out[t] = static_cast<float>(window * time[t] / size);
    }
  }
}

bool all_finite(const std::vector<float>& values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

bool design_from(const HrtfSet& set, DecoderFilters* out, std::string* error) {
  const int m = static_cast<int>(set.directions.size());
  if (m < kAmbisonicChannels || set.length <= 0) {
    *error = "too few directions for a third-order fit";
    return false;
  }
  const int onset = std::max(0, earliest_onset(set) - kOnsetMargin);
  // One transform size for every set: the fit is then the same for a set and the set padded
  // with zeros, and its cost does not grow with the responses' length.
  const int size = kDesignTransform;
  const RealFft* fft = RealFft::of_size(size);
  if (fft == nullptr) {
    *error = "cannot plan the design's FFT";
    return false;
  }
  std::vector<double> sh(z(m) * kAmbisonicChannels);
  for (int q = 0; q < m; ++q) {
    const Vec3& d = set.directions[z(q)];
    spherical_harmonics(d.x, d.y, d.z, &sh[z(q) * kAmbisonicChannels]);
  }
  const std::vector<double> weights = solid_angle_weights(set.directions);
  double mean_diagonal = 0;
  for (size_t i = 0; i < sh.size(); ++i)
    mean_diagonal += weights[i / kAmbisonicChannels] * sh[i] * sh[i];
  mean_diagonal /= kAmbisonicChannels;
  std::vector<double> projector;
  if (!least_squares_projector(sh, m, kAmbisonicChannels, weights, kRidge * mean_diagonal,
                               &projector)) {
    *error = "the directions do not determine a third-order fit";
    return false;
  }
  std::vector<Complex> left = ear_spectra(set, set.left, onset, *fft);
  std::vector<Complex> right = ear_spectra(set, set.right, onset, *fft);
  const double delay = median_arrival(left, right, m, size);
  if (!std::isfinite(delay)) {
    *error = "no arrival time in the responses";
    return false;
  }
  DecoderFilters filters;
  filters.length = kDecoderTaps;
  filters.onset_removed = onset;
  filters.symmetric = left_right_symmetric(set);
  fit_ear(std::move(left), m, size, sh, projector, delay, &filters.left);
  if (filters.symmetric) {
    filters.right = filters.left;
    for (int c = 0; c < kAmbisonicChannels; ++c) {
      if (!odd_under_left_right_mirror(c)) continue;
      float* f = filters.right.data() + z(c) * kDecoderTaps;
      for (int t = 0; t < kDecoderTaps; ++t) f[t] = -f[t];
    }
  } else {
    fit_ear(std::move(right), m, size, sh, projector, delay, &filters.right);
  }
  if (!all_finite(filters.left) || !all_finite(filters.right)) {
    *error = "the fit is not finite";
    return false;
  }
  *out = std::move(filters);
  return true;
}

}  // namespace

bool design_decoder_filters(const HrtfSet& set, DecoderFilters* out, std::string* error) {
  if (!is_horizontal_only(set)) return design_from(set, out, error);
  double lowest = 90, highest = -90;
  for (const Vec3& d : set.directions) {
    lowest = std::min(lowest, elevation_deg(d));
    highest = std::max(highest, elevation_deg(d));
  }
  log_warning(
      "init: HRTF file %s: measured on the horizontal plane only (elevations %.0f to %.0f "
      "degrees); sources above and below it are heard with the set's cues at their lateral "
      "angle, without elevation cues",
      set.path.c_str(), lowest, highest);
  if (!design_from(completed_from_lateral_angles(set), out, error)) return false;
  out->horizontal_only = true;
  return true;
}

}  // namespace halvo_ref
