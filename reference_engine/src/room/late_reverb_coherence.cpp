#include "room/late_reverb_coherence.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "binaural/ambisonics.h"
#include "room/band_filter.h"

namespace halvo_ref {
namespace {

constexpr int kOrders = kAmbisonicOrder + 1;
constexpr int kPoints = 48;  // per octave band, a 48th of an octave apart

// Per frequency across a band: the decoded cross-spectrum Re(L R*) and the mean power
// (|L|^2 + |R|^2) / 2 of an isotropic field's channels of each order.
struct BandSpectra {
  double hz[kPoints];
  double cross[kPoints][kOrders] = {}, power[kPoints][kOrders] = {};
};

BandSpectra band_spectra(const DecoderFilters& decoder, int band) {
  BandSpectra out;
  for (int p = 0; p < kPoints; ++p) {
    const double hz = kBandCentres[band] * std::pow(2.0, (p + 0.5) / kPoints - 0.5);
    out.hz[p] = hz;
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
      out.cross[p][order] += weight * (left * std::conj(right)).real();
      out.power[p][order] += weight * (std::norm(left) + std::norm(right)) / 2;
    }
  }
  return out;
}

// The band's decoded coherence and power (summed over its points, each point's hz weighting
// the log-spaced points to equal bandwidth) with orders 0 and 1 through the two filters.
void decoded(const BandSpectra& s, const BandFilterDesign* order0, const BandFilterDesign* order1,
             double* coherence, double* power) {
  double cross = 0, total = 0;
  for (int p = 0; p < kPoints; ++p) {
    const double g0 = order0 ? std::pow(10.0, band_filter_response_db(*order0, s.hz[p]) / 10) : 1;
    const double g1 = order1 ? std::pow(10.0, band_filter_response_db(*order1, s.hz[p]) / 10) : 1;
    const double gain[kOrders] = {g0, g1, 1, 1};
    for (int l = 0; l < kOrders; ++l) {
      cross += s.hz[p] * gain[l] * s.cross[p][l];
      total += s.hz[p] * gain[l] * s.power[p][l];
    }
  }
  *coherence = total > 0 ? cross / total : 0.0;
  *power = total;
}

LateCoherenceCorrection design_correction(const DecoderFilters& decoder) {
  LateCoherenceCorrection out;
  BandSpectra spectra[kBandCount];
  bool corrected[kBandCount];
  for (int b = 0; b < kBandCount; ++b) {
    spectra[b] = band_spectra(decoder, b);
    corrected[b] = kBandCentres[b] > kMagLsCutoffHz;
  }
  // First, per band, the two gains (energy, 0 to -20 dB in 0.25 dB steps) that bring the
  // coherence nearest zero, the one that turns the field down least among near-equals, as
  // if each held across its band. The band's sums are linear in each order's gain, so each
  // order's share is summed once.
  double steps[81];
  for (int i = 0; i <= 80; ++i) steps[i] = std::pow(10.0, -0.25 * i / 10);
  for (int b = 0; b < kBandCount; ++b) {
    if (!corrected[b]) continue;
    double order_cross[kOrders] = {}, order_power[kOrders] = {};
    for (int p = 0; p < kPoints; ++p) {
      for (int l = 0; l < kOrders; ++l) {
        order_cross[l] += spectra[b].hz[p] * spectra[b].cross[p][l];
        order_power[l] += spectra[b].hz[p] * spectra[b].power[p][l];
      }
    }
    double best_score = INFINITY;
    for (int i = 0; i <= 80; ++i) {
      for (int j = 0; j <= 80; ++j) {
        const double db0 = -0.25 * i, db1 = -0.25 * j;
        const double gain[kOrders] = {steps[i], steps[j], 1, 1};
        double cross = 0, power = 0;
        for (int l = 0; l < kOrders; ++l) {
          cross += gain[l] * order_cross[l];
          power += gain[l] * order_power[l];
        }
        const double c = power > 0 ? cross / power : 0.0;
        const double score = c * c + 1e-6 * (db0 * db0 + db1 * db1);
        if (score < best_score) {
          best_score = score;
          out.order0_db.v[b] = db0;
          out.order1_db.v[b] = db1;
        }
      }
    }
  }
  // Then order 0's gains are corrected for the filters' actual responses across each band
  // (the shelves overlap): a few secant steps per band on its coherence.
  for (int round = 0; round < 6; ++round) {
    const BandFilterDesign order1 = design_band_filter(out.order1_db, 2);
    for (int b = 0; b < kBandCount; ++b) {
      if (!corrected[b]) continue;
      double now = 0, moved = 0, power = 0;
      BandFilterDesign order0 = design_band_filter(out.order0_db, 2);
      decoded(spectra[b], &order0, &order1, &now, &power);
      BandValues nudged = out.order0_db;
      constexpr double kNudge = 0.5;
      nudged.v[b] -= kNudge;
      order0 = design_band_filter(nudged, 2);
      decoded(spectra[b], &order0, &order1, &moved, &power);
      const double slope = (now - moved) / kNudge;  // coherence per dB of order 0
      if (slope > 1e-9) {
        out.order0_db.v[b] = std::clamp(out.order0_db.v[b] - now / slope, -20.0, 0.0);
      }
    }
  }
  const BandFilterDesign order0 = design_band_filter(out.order0_db, 2);
  const BandFilterDesign order1 = design_band_filter(out.order1_db, 2);
  for (int b = 0; b < kBandCount; ++b) {
    double before = 0, after = 0;
    decoded(spectra[b], nullptr, nullptr, &out.isotropic.v[b], &before);
    decoded(spectra[b], &order0, &order1, &out.corrected.v[b], &after);
    out.makeup_db.v[b] = after > 0 ? 10.0 * std::log10(before / after) : 0.0;
  }
  return out;
}

}  // namespace

// The design depends on the decoder's filters alone, and costs some 40 ms: the last few are
// kept for the process, found by the filters' content (a decoder freed and designed again,
// or another at the same address, is never mistaken for one kept).
LateCoherenceCorrection late_coherence_correction(const DecoderFilters& decoder) {
  struct Kept {
    uint64_t hash = 0;
    int length = -1;
    bool symmetric = false;
    LateCoherenceCorrection correction;
  };
  static std::mutex mutex;
  static Kept kept[4];
  static int next = 0;
  uint64_t hash = 1469598103934665603ull;  // FNV-1a over both ears' taps
  for (const std::vector<float>* ear : {&decoder.left, &decoder.right}) {
    for (const float tap : *ear) {
      uint32_t bits;
      std::memcpy(&bits, &tap, sizeof bits);
      hash = (hash ^ bits) * 1099511628211ull;
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    for (const Kept& k : kept) {
      if (k.length == decoder.length && k.symmetric == decoder.symmetric && k.hash == hash) {
        return k.correction;
      }
    }
  }
  const LateCoherenceCorrection correction = design_correction(decoder);
  std::lock_guard<std::mutex> lock(mutex);
  kept[next] = Kept{hash, decoder.length, decoder.symmetric, correction};
  next = (next + 1) % 4;
  return correction;
}

}  // namespace halvo_ref
