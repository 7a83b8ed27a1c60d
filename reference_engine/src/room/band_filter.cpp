#include "room/band_filter.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "halvo_reference.h"

namespace halvo_ref {
namespace {

constexpr double kFloorDb = -120.0;
constexpr int kSteps = kBandCount - 1;
constexpr int kSections = BandFilterDesign::kSections;

// A Butterworth high shelf of even `order` (2 to 8) and `gain_db` whose transition is
// centred (in dB, on a log frequency axis) at `hz`, as order / 2 biquads:
// |H(jw)|^2 = (1 + G^2 w^2N) / (1 + w^2N) on the analog prototype (Holters and Zoelzer's
// higher-order shelving filters), its poles the Butterworth poles and its zeros those scaled
// by G^(-1/N), mapped by the bilinear transform with the centre prewarped. The higher the
// order, the narrower the transition, so neighbouring bands overlap less and a band's decay is
// its own across more of the band.
void butterworth_shelf(int order, double hz, double gain_db, Biquad* out) {
  const double g = std::pow(10.0, gain_db / 20.0);
  const double c = 2.0 * HALVO_REF_SAMPLE_RATE;
  const double centre = c * std::tan(M_PI * hz / HALVO_REF_SAMPLE_RATE);
  // The transition runs from the poles' radius to the zeros'; its middle is at the centre.
  const double poles_radius = centre * std::pow(g, 1.0 / (2 * order));
  const double zeros_radius = poles_radius * std::pow(g, -1.0 / order);
  for (int k = 0; k < order / 2; ++k) {
    const double angle = M_PI * (2 * k + order + 1) / (2 * order);
    const double re = std::cos(angle);  // negative: the left half plane
    // Analog sections s^2 - 2 re r s + r^2 for the zeros (numerator) and poles (denominator).
    const double n1 = -2 * re * zeros_radius, n0 = zeros_radius * zeros_radius;
    const double d1 = -2 * re * poles_radius, d0 = poles_radius * poles_radius;
    const double a0 = c * c + d1 * c + d0;
    // The section's gain at infinite frequency is 1, at zero n0 / d0; the shelf's G goes in
    // the first section.
    const double scale = k == 0 ? g : 1.0;
    out[k].b0 = static_cast<float>(scale * (c * c + n1 * c + n0) / a0);
    out[k].b1 = static_cast<float>(scale * (2 * n0 - 2 * c * c) / a0);
    out[k].b2 = static_cast<float>(scale * (c * c - n1 * c + n0) / a0);
    out[k].a1 = static_cast<float>((2 * d0 - 2 * c * c) / a0);
    out[k].a2 = static_cast<float>((c * c - d1 * c + d0) / a0);
  }
}

// The RBJ cookbook's second-order high shelf of `gain_db` at `hz`, slope 1.
void second_order_shelf(double hz, double gain_db, Biquad out[1]) {
  const double a = std::pow(10.0, gain_db / 40.0);
  const double w0 = 2.0 * M_PI * hz / HALVO_REF_SAMPLE_RATE;
  const double cosw = std::cos(w0), alpha = std::sin(w0) / 2.0 * std::sqrt(2.0);
  const double root = 2.0 * std::sqrt(a) * alpha;
  const double a0 = (a + 1) - (a - 1) * cosw + root;
  out[0].b0 = static_cast<float>(a * ((a + 1) + (a - 1) * cosw + root) / a0);
  out[0].b1 = static_cast<float>(-2 * a * ((a - 1) + (a + 1) * cosw) / a0);
  out[0].b2 = static_cast<float>(a * ((a + 1) + (a - 1) * cosw - root) / a0);
  out[0].a1 = static_cast<float>(2 * ((a - 1) - (a + 1) * cosw) / a0);
  out[0].a2 = static_cast<float>(((a + 1) - (a - 1) * cosw - root) / a0);
}

// The shelf of the given order at `hz`: order / 2 biquads; order 2 is the RBJ shelf where
// `rbj` says so.
void high_shelf(int order, bool rbj, double hz, double gain_db, Biquad* out) {
  if (order == 2 && rbj) {
    second_order_shelf(hz, gain_db, out);
  } else {
    butterworth_shelf(order, hz, gain_db, out);
  }
}

BandFilterDesign fit_band_filter(const BandValues& wanted, const int orders[kSteps], bool rbj);

double biquad_db(const Biquad& q, double hz) {
  const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * hz / HALVO_REF_SAMPLE_RATE);
  const std::complex<double> num = double(q.b0) + double(q.b1) * z1 + double(q.b2) * z1 * z1;
  const std::complex<double> den = 1.0 + double(q.a1) * z1 + double(q.a2) * z1 * z1;
  return 20.0 * std::log10(std::abs(num) / std::abs(den));
}

// e^(-jw) and e^(-2jw) at each band's centre, for the fit's many evaluations there.
struct CentreTurns {
  double c1[kBandCount], s1[kBandCount], c2[kBandCount], s2[kBandCount];
};
const CentreTurns& centre_turns() {
  static const CentreTurns turns = [] {
    CentreTurns t;
    for (int b = 0; b < kBandCount; ++b) {
      const double w = 2.0 * M_PI * kBandCentres[b] / HALVO_REF_SAMPLE_RATE;
      t.c1[b] = std::cos(w);
      t.s1[b] = std::sin(w);
      t.c2[b] = std::cos(2 * w);
      t.s2[b] = std::sin(2 * w);
    }
    return t;
  }();
  return turns;
}

// |H|^2 of a biquad at band b's centre.
double biquad_power_at(const Biquad& q, const CentreTurns& t, int b) {
  const double num_re = double(q.b0) + double(q.b1) * t.c1[b] + double(q.b2) * t.c2[b];
  const double num_im = double(q.b1) * t.s1[b] + double(q.b2) * t.s2[b];
  const double den_re = 1.0 + double(q.a1) * t.c1[b] + double(q.a2) * t.c2[b];
  const double den_im = double(q.a1) * t.s1[b] + double(q.a2) * t.s2[b];
  return (num_re * num_re + num_im * num_im) / (den_re * den_re + den_im * den_im);
}

// The response in dB at band b's centre of sections [0, count).
double sections_db_at(const Biquad* sections, int count, int b) {
  const CentreTurns& t = centre_turns();
  double power = 1;
  for (int s = 0; s < count; ++s) power *= biquad_power_at(sections[s], t, b);
  return 10.0 * std::log10(power);
}

// Solves a (n x n, row-major) x = y in place by Gaussian elimination with partial pivoting.
void solve(double a[kSteps][kSteps], double y[kSteps]) {
  for (int col = 0; col < kSteps; ++col) {
    int pivot = col;
    for (int r = col + 1; r < kSteps; ++r) {
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    }
    std::swap(a[col], a[pivot]);
    std::swap(y[col], y[pivot]);
    for (int r = col + 1; r < kSteps; ++r) {
      const double f = a[r][col] / a[col][col];
      for (int c = col; c < kSteps; ++c) a[r][c] -= f * a[col][c];
      y[r] -= f * y[col];
    }
  }
  for (int r = kSteps - 1; r >= 0; --r) {
    for (int c = r + 1; c < kSteps; ++c) y[r] -= a[r][c] * y[c];
    y[r] /= a[r][r];
  }
}

}  // namespace

double band_filter_response_db(const BandFilterDesign& design, double hz) {
  double db = 20.0 * std::log10(std::max(double(design.gain), 1e-30));
  for (const Biquad& q : design.shelves) db += biquad_db(q, hz);
  return db;
}

BandFilterDesign design_band_filter(const BandValues& wanted, int order) {
  int orders[kSteps];
  std::fill(orders, orders + kSteps, order);
  return fit_band_filter(wanted, orders, true);
}

BandFilterDesign design_band_filter(const BandValues& wanted, const int (&orders)[kBandCount - 1]) {
  return fit_band_filter(wanted, orders, false);
}

namespace {

BandFilterDesign fit_band_filter(const BandValues& wanted, const int orders[kSteps], bool rbj) {
  // Where each edge's sections start; an edge of order 0 has none (its step stays 0).
  int start[kSteps], used = 0;
  for (int k = 0; k < kSteps; ++k) {
    start[k] = used;
    used += orders[k] / 2;
  }
  double target[kBandCount];
  for (int b = 0; b < kBandCount; ++b) {
    target[b] = std::isfinite(wanted.v[b]) ? std::max(wanted.v[b], kFloorDb) : kFloorDb;
  }
  // The steps give the other bands relative to band 0, found by Newton's method on the
  // measured response (the shelves overlap, and their shape changes with their gain).
  const auto differences = [&](const double steps[kSteps], double out[kSteps]) {
    Biquad shelves[kSections];
    for (int k = 0; k < kSteps; ++k) {
      if (orders[k] > 0) high_shelf(orders[k], rbj, kBandEdges[k], steps[k], shelves + start[k]);
    }
    double at[kBandCount];
    for (int b = 0; b < kBandCount; ++b) at[b] = sections_db_at(shelves, used, b);
    for (int b = 1; b < kBandCount; ++b) out[b - 1] = at[b] - at[0];
  };
  // The worst error of a set of steps, and the errors themselves.
  const auto worst_error = [&](const double steps[kSteps], double error[kSteps]) {
    double now[kSteps], worst = 0;
    differences(steps, now);
    for (int k = 0; k < kSteps; ++k) {
      // The band above an edge without a shelf is not fitted.
      error[k] = orders[k] == 0 ? 0.0 : (target[k + 1] - target[0]) - now[k];
      worst = std::max(worst, std::fabs(error[k]));
    }
    return worst;
  };
  double steps[kSteps];
  for (int k = 0; k < kSteps; ++k) steps[k] = orders[k] == 0 ? 0.0 : target[k + 1] - target[k];
  double error[kSteps];
  double worst = worst_error(steps, error);
  for (int round = 0; round < 16 && worst > 1e-3; ++round) {
    double now[kSteps];
    differences(steps, now);
    double jacobian[kSteps][kSteps];
    constexpr double kNudge = 0.05;
    for (int k = 0; k < kSteps; ++k) {
      double nudged[kSteps], moved[kSteps];
      std::copy(steps, steps + kSteps, nudged);
      nudged[k] += kNudge;
      differences(nudged, moved);
      for (int b = 0; b < kSteps; ++b) jacobian[b][k] = (moved[b] - now[b]) / kNudge;
    }
    // The steps left out stay at zero.
    for (int k = 0; k < kSteps; ++k) {
      if (orders[k] != 0) continue;
      for (int j = 0; j < kSteps; ++j) jacobian[k][j] = j == k ? 1.0 : 0.0;
    }
    double move[kSteps];
    std::copy(error, error + kSteps, move);
    solve(jacobian, move);
    // Take the Newton step, or a shorter one if it makes things worse (a shape the shelves
    // cannot follow); keep the best steps found.
    bool improved = false;
    for (double scale = 1.0; scale > 1e-2 && !improved; scale /= 2) {
      double trial[kSteps], trial_error[kSteps];
      for (int k = 0; k < kSteps; ++k)
        trial[k] = steps[k] + scale * std::clamp(move[k], -30.0, 30.0);
      const double trial_worst = worst_error(trial, trial_error);
      if (trial_worst < worst) {
        std::copy(trial, trial + kSteps, steps);
        std::copy(trial_error, trial_error + kSteps, error);
        worst = trial_worst;
        improved = true;
      }
    }
    if (!improved) break;
  }
  BandFilterDesign design;
  for (int k = 0; k < kSteps; ++k) {
    if (orders[k] > 0)
      high_shelf(orders[k], rbj, kBandEdges[k], steps[k], design.shelves + start[k]);
  }
  const double shelves_at_0 = sections_db_at(design.shelves, used, 0);
  // The gain puts band 0 on its target; it is also the response at 0 Hz (the high shelves
  // leave that), which for a decay filter in a loop must stay a loss: never above half of
  // band 0's.
  const double gain_db =
      std::min(target[0] - shelves_at_0, target[0] < 0 ? target[0] / 2 : target[0]);
  design.gain = static_cast<float>(std::pow(10.0, gain_db / 20.0));
  return design;
}

}  // namespace

}  // namespace halvo_ref
