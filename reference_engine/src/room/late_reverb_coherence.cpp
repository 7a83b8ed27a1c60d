#include "room/late_reverb_coherence.h"

#include <cmath>
#include <complex>

#include "binaural/ambisonics.h"

namespace halvo_ref {
namespace {

constexpr int kOrders = kAmbisonicOrder + 1;

// Per order: the decoded cross-spectrum Re(L R*) and the mean power (|L|^2 + |R|^2) / 2 of
// an isotropic field's channels of that order, summed over points across the band.
struct BandSums {
  double cross[kOrders] = {}, power[kOrders] = {};
};

BandSums band_sums(const DecoderFilters& decoder, int band) {
  BandSums sums;
  constexpr int kPoints = 9;  // across the octave, a ninth of it apart
  for (int p = 0; p < kPoints; ++p) {
    const double hz = kBandCentres[band] * std::pow(2.0, (p - (kPoints - 1) / 2.0) / kPoints);
    const std::complex<double> step = std::polar(1.0, -2.0 * M_PI * hz / HALVO_REF_SAMPLE_RATE);
    for (int n = 0; n < kAmbisonicChannels; ++n) {
      std::complex<double> left = 0, right = 0, turn = 1;
      for (int k = 0; k < decoder.length; ++k) {
        const size_t at = static_cast<size_t>(n * decoder.length + k);
        left += double(decoder.left[at]) * turn;
        right += double(decoder.right[at]) * turn;
        turn *= step;
      }
      int order = 0;
      while ((order + 1) * (order + 1) <= n) ++order;
      const double weight = 1.0 / (2 * order + 1);
      sums.cross[order] += weight * (left * std::conj(right)).real();
      sums.power[order] += weight * (std::norm(left) + std::norm(right)) / 2;
    }
  }
  return sums;
}

double coherence(const BandSums& s, const double gain[kOrders]) {
  double cross = 0, power = 0;
  for (int l = 0; l < kOrders; ++l) {
    cross += gain[l] * s.cross[l];
    power += gain[l] * s.power[l];
  }
  return power > 0 ? cross / power : 0.0;
}

}  // namespace

LateCoherenceCorrection late_coherence_correction(const DecoderFilters& decoder) {
  LateCoherenceCorrection out;
  for (int b = 0; b < kBandCount; ++b) {
    const BandSums s = band_sums(decoder, b);
    double gain[kOrders] = {1, 1, 1, 1};
    out.isotropic.v[b] = coherence(s, gain);
    if (kBandCentres[b] > kMagLsCutoffHz) {
      // The two gains (energy, 0 to -20 dB in 0.25 dB steps) that bring the coherence
      // nearest zero, the one that turns the field down least among near-equals.
      double best_score = INFINITY, best[2] = {0, 0};
      for (int i = 0; i <= 80; ++i) {
        for (int j = 0; j <= 80; ++j) {
          const double db[2] = {-0.25 * i, -0.25 * j};
          double g[kOrders] = {std::pow(10.0, db[0] / 10), std::pow(10.0, db[1] / 10), 1, 1};
          const double c = coherence(s, g);
          const double score = c * c + 1e-6 * (db[0] * db[0] + db[1] * db[1]);
          if (score < best_score) {
            best_score = score;
            best[0] = db[0];
            best[1] = db[1];
          }
        }
      }
      gain[0] = std::pow(10.0, best[0] / 10);
      gain[1] = std::pow(10.0, best[1] / 10);
      out.order0_db.v[b] = best[0];
      out.order1_db.v[b] = best[1];
    }
    double before = 0, after = 0;
    for (int l = 0; l < kOrders; ++l) {
      before += s.power[l];
      after += gain[l] * s.power[l];
    }
    out.makeup_db.v[b] = after > 0 ? 10.0 * std::log10(before / after) : 0.0;
    out.corrected.v[b] = coherence(s, gain);
  }
  return out;
}

}  // namespace halvo_ref
