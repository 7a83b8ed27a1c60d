#include "room/late_reverb.h"

#include <algorithm>
#include <cmath>

#include "binaural/ambisonics.h"
#include "room/late_network_loop.h"
#include "room/late_reverb_coherence.h"

namespace halvo_ref {
namespace {

constexpr int kMinLineSamples = 31;
// The lines' delays relative to the mean free path: spread over a factor of 2.4 so that their
// echoes interleave rather than coincide.
constexpr double kSpread[LateReverb::kLines] = {0.55, 0.60, 0.66, 0.71, 0.77, 0.83, 0.89, 0.95,
                                                1.01, 1.07, 1.13, 1.19, 1.25, 1.31, 1.38, 1.45};

// The diffuser's delays relative to the mean free path (each raised to a prime number of
// samples), and the largest gain: at 0.6 an allpass spreads an impulse over a few of its
// delays without a ringing tone of its own.
constexpr double kDiffuserSpread[LateNetwork::kDiffusers] = {0.013, 0.029, 0.061, 0.127};
constexpr double kMaxDiffuserGain = 0.6;

bool prime(int n) {
  if (n < 2) return false;
  for (int d = 2; d * d <= n; ++d) {
    if (n % d == 0) return false;
  }
  return true;
}

// The order of each band edge's decay shelf: two everywhere, and the spare sections given, two
// at a time, to the edge whose neighbours' decay times differ most for the order it has.
void decay_orders(const BandValues& seconds, int (&orders)[kBandCount - 1]) {
  double contrast[kBandCount - 1];
  for (int k = 0; k < kBandCount - 1; ++k) {
    orders[k] = 2;
    contrast[k] = std::fabs(std::log(seconds.v[k + 1] / seconds.v[k]));
  }
  for (int spare = LateNetwork::kDecaySections - (kBandCount - 1); spare > 0; --spare) {
    int best = 0;
    for (int k = 1; k < kBandCount - 1; ++k) {
      if (contrast[k] / orders[k] > contrast[best] / orders[best]) best = k;
    }
    orders[best] += 2;
  }
}

// The design with its gain, times `scale`, in the first section and every later section's b0
// 1 (its numerator divided by b0, which the first section takes on): the same response, one
// multiplication fewer per section in the kernels (late_network_loop.h).
BandFilterDesign normalised(BandFilterDesign design, float scale) {
  double first = double(design.gain) * scale;
  for (int s = 1; s < BandFilterDesign::kSections; ++s) {
    Biquad& q = design.shelves[s];
    const double b0 = q.b0;
    first *= b0;
    q.b0 = 1;
    q.b1 = static_cast<float>(q.b1 / b0);
    q.b2 = static_cast<float>(q.b2 / b0);
  }
  Biquad& q = design.shelves[0];
  q.b0 = static_cast<float>(q.b0 * first);
  q.b1 = static_cast<float>(q.b1 * first);
  q.b2 = static_cast<float>(q.b2 * first);
  design.gain = 1;
  return design;
}

int ambisonic_order(int acn) {
  int order = 0;
  while ((order + 1) * (order + 1) <= acn) ++order;
  return order;
}

}  // namespace

bool LateNetwork::rung_out() const {
  for (const auto& q : decay.sections) {
    for (int c = 0; c < kLines; ++c) {
      if (q.s1[c] != 0 || q.s2[c] != 0) return false;
    }
  }
  for (const auto& q : shaping.sections) {
    for (int c = 0; c < kShapingLanes; ++c) {
      if (q.s1[c] != 0 || q.s2[c] != 0) return false;
    }
  }
  for (const float x : lines) {
    if (x != 0) return false;
  }
  for (const float x : diffuser) {
    if (x != 0) return false;
  }
  return true;
}

void late_network_plain(LateNetwork& network, const LateBlock& block) {
  run_late_network(network, block);
}

#ifndef HALVO_REF_AVX2_KERNELS
const LateKernel kLateNetworkAvx2 = nullptr;
#endif

LateReverb::LateReverb(const DecoderFilters* decoder, SimdMode simd)
    : kernel_(simd == SimdMode::kAuto && kLateNetworkAvx2 != nullptr && has_avx2_fma()
                  ? kLateNetworkAvx2
                  : late_network_plain) {
  network_.lines.assign(static_cast<size_t>(kLines) * LateNetwork::kLineRing, 0.0f);
  network_.frames.assign(static_cast<size_t>(kLines) * LateNetwork::kStretch, 0.0f);
  network_.onset.assign(kMaxOnsetSamples, 0.0f);
  network_.diffuser.assign(
      static_cast<size_t>(LateNetwork::kDiffusers) * LateNetwork::kDiffuserRing, 0.0f);
  if (decoder != nullptr) {
    const LateCoherenceCorrection correction = late_coherence_correction(*decoder);
    makeup_db_ = correction.makeup_db;
    order0_db_ = correction.order0_db;
    order1_db_ = correction.order1_db;
  }
  const BandFilterDesign order0 = normalised(design_band_filter(order0_db_, 2), 1);
  const BandFilterDesign order1 = normalised(design_band_filter(order1_db_, 2), 1);
  for (int c = 0; c < 4; ++c) network_.shaping.set(1 + c, c == 0 ? order0 : order1);
}

void LateReverb::configure(const RoomModel& room) {
  const double path_samples = room.mean_free_path / kSpeedOfSound * HALVO_REF_SAMPLE_RATE;
  int orders[kBandCount - 1];
  decay_orders(room.decay_seconds, orders);
  int previous = 0;
  double mean = 0;
  for (int i = 0; i < kLines; ++i) {
    const double wanted = std::clamp(path_samples * kSpread[i], double{kMinLineSamples},
                                     double{kMaxLineSamples - kLines});
    int length = std::max(static_cast<int>(wanted), previous + 1);
    while (!prime(length)) ++length;  // prime lengths share no period
    network_.length[i] = length;
    previous = length;
    mean += length / double{kLines};
    BandValues db;
    for (int b = 0; b < kBandCount; ++b) {
      db.v[b] = -60.0 * length / HALVO_REF_SAMPLE_RATE / room.decay_seconds.v[b];
    }
    // With the Hadamard matrix's 1/4 (late_network_loop.h).
    network_.decay.set(i, normalised(design_band_filter(db, orders), 0.25f));
  }
  // The diffuser's tail falls at least twice as fast as the room's fastest band decays, so
  // that no decay down to the shortest is outlasted by it.
  double shortest = room.decay_seconds.v[0];
  for (int b = 1; b < kBandCount; ++b) shortest = std::min(shortest, room.decay_seconds.v[b]);
  int previous_delay = 0;
  for (int d = 0; d < LateNetwork::kDiffusers; ++d) {
    const double wanted =
        std::clamp(path_samples * kDiffuserSpread[d], 1.0, double{LateNetwork::kDiffuserRing - 64});
    int delay = std::max(static_cast<int>(wanted), previous_delay + 1);
    while (!prime(delay)) ++delay;
    network_.diffuser_taps.delay[d] = delay;
    previous_delay = delay;
    network_.diffuser_taps.gain[d] = static_cast<float>(std::min(
        kMaxDiffuserGain, std::pow(10.0, -6.0 * delay / HALVO_REF_SAMPLE_RATE / shortest)));
  }
  silent_ = true;
  const double mid = (room.late_share.v[2] + room.late_share.v[3]) / 2;
  BandValues share_db;
  for (int b = 0; b < kBandCount; ++b) {
    silent_ = silent_ && room.late_share.v[b] <= 0;
    share_db.v[b] =
        10.0 * std::log10(std::max(room.late_share.v[b] / std::max(mid, 1e-30), 1e-30)) +
        makeup_db_.v[b];
  }
  network_.shaping.set(0, normalised(design_band_filter(share_db, 2), 1));
  network_.onset_samples =
      std::clamp(static_cast<int>(std::lround(room.late_onset_seconds * HALVO_REF_SAMPLE_RATE)), 0,
                 kMaxOnsetSamples - 1);
  const double seconds = (room.decay_seconds.v[2] + room.decay_seconds.v[3]) / 2;
  output_per_feed_ = seconds * HALVO_REF_SAMPLE_RATE / (13.82 * mean);
}

void LateReverb::clear() {
  std::fill(network_.lines.begin(), network_.lines.end(), 0.0f);
  std::fill(network_.onset.begin(), network_.onset.end(), 0.0f);
  std::fill(network_.diffuser.begin(), network_.diffuser.end(), 0.0f);
  network_.decay.clear();
  network_.shaping.clear();
  network_.dc_in = network_.dc_out = 0;
  quiet_samples_ = 0;
}

void LateReverb::process(const float* input, int count, float gain, const RoomOutput& output) {
  float weight[kLines];
  for (int i = 0; i < kLines; ++i) {
    // The lines' outputs are kept at a quarter (the Hadamard matrix's scale, late_network_loop.h).
    weight[i] = 4 * gain / std::sqrt(2.0f * static_cast<float>(ambisonic_order(i)) + 1.0f);
  }
  // Stereo: A and B, two orthogonal rows of the Hadamard matrix (±1 / sqrt(2N)), are
  // uncorrelated but not always equally loud (the lines are not independent); left = (A + B)
  // / sqrt 2 and right = (A - B) / sqrt 2 are, and stay nearly uncorrelated.
  float to_left[kLines], to_right[kLines];
  for (int i = 0; i < kLines; ++i) {
    const float scale = 4 * gain / std::sqrt(2.0f * kLines) / std::sqrt(2.0f);
    const float a = (i & 1) ? -scale : scale, b = (i & 2) ? -scale : scale;
    to_left[i] = a + b;
    to_right[i] = a - b;
  }
  // A network that has had no input for longer than its onset and its longest line holds
  // only what decays through it; once that has been flushed to exact zeros (late_network_loop.h)
  // a silent block leaves it unchanged, so it is not run.
  bool silent_input = true;
  for (int k = 0; k < count; ++k) silent_input = silent_input && input[k] == 0.0f;
  quiet_samples_ = silent_input ? std::min(quiet_samples_ + count, 1 << 30) : 0;
  if (silent_input && quiet_samples_ > kMaxOnsetSamples + LateNetwork::kLineRing &&
      network_.rung_out()) {
    return;
  }
  LateBlock run;
  run.input = input;
  run.count = count;
  run.weight = weight;
  run.to_left = to_left;
  run.to_right = to_right;
  run.output = output;
  kernel_(network_, run);
}

}  // namespace halvo_ref
