/*
 * Sums a block to mono, runs it through one bank of combs and allpasses per channel, and adds each
 * bank's result to its channel in place. The constructor fixes the delay lengths, from which
 * configure() derives each comb's feedback. Feedback starts at zero, so without configure() an
 * echo never recirculates through a comb. Both banks use input_ and wet_ as scratch, so a block
 * must not exceed max_block samples.
 */
#include "reverb.h"

#include <algorithm>
#include <cmath>

#include "halvo_reference.h"

namespace halvo_ref {
namespace {

// Mutually prime delay lengths in samples at 48 kHz; the right channel's are longer by a small
// spread so the two tails decorrelate.
constexpr int kCombLengths[8] = {1215, 1293, 1390, 1476, 1548, 1623, 1695, 1760};
constexpr int kAllpassLengths[4] = {605, 480, 371, 245};
constexpr int kStereoSpread = 25;
constexpr float kInputGain = 0.015f;
constexpr float kAllpassFeedback = 0.5f;
constexpr float kNeutralDamp = 0.2f;
constexpr float kDarkestDamp = 0.9f;
// Brightness beyond this makes no audible difference; bounding it keeps the damping normal.
constexpr float kBrightest = 1e6f;

}  // namespace

Reverb::Reverb(int max_block)
    : input_(static_cast<size_t>(max_block)), wet_(static_cast<size_t>(max_block)) {
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < kCombs; ++i) {
      combs_[c][static_cast<size_t>(i)].buffer.assign(
          static_cast<size_t>(kCombLengths[i] + c * kStereoSpread), 0.0f);
    }
    for (int i = 0; i < kAllpasses; ++i) {
      allpasses_[c][static_cast<size_t>(i)].buffer.assign(
          static_cast<size_t>(kAllpassLengths[i] + c * kStereoSpread), 0.0f);
    }
  }
}

void Reverb::configure(float seconds, float brightness, float gain) {
  brightness = std::min(brightness, kBrightest);
  // Damping is inversely proportional to brightness: 1 gives 0.2 and 0.5 gives 0.4. At or below
  // 0.2 / 0.9 = 0.222 it stays at 0.9, which also keeps a zero brightness out of the division.
  const float damp =
      brightness > kNeutralDamp / kDarkestDamp ? kNeutralDamp / brightness : kDarkestDamp;
  for (auto& channel : combs_) {
    for (Comb& comb : channel) {
      const float delay = static_cast<float>(comb.buffer.size()) / HALVO_REF_SAMPLE_RATE;
      // A comb of 1215 samples lasts 0.0253 s, so for a 1 s decay its feedback is 10^-0.0759 =
      // 0.84. Longer combs get less, so all decay at the same rate. seconds must be positive: a
      // negative value gives feedback above 1.
      comb.feedback = std::pow(10.0f, -3.0f * delay / seconds);
      comb.damp = damp;
    }
  }
  gain_ = gain;
}

void Reverb::clear() {
  for (auto& channel : combs_) {
    for (Comb& comb : channel) {
      std::fill(comb.buffer.begin(), comb.buffer.end(), 0.0f);
      comb.filtered = 0;
    }
  }
  for (auto& channel : allpasses_) {
    for (Allpass& allpass : channel) std::fill(allpass.buffer.begin(), allpass.buffer.end(), 0.0f);
  }
}

void Reverb::run_channel(std::array<Comb, kCombs>& combs,
                         std::array<Allpass, kAllpasses>& allpasses, float* out, int count) {
  float* wet = wet_.data();
  std::fill(wet, wet + count, 0.0f);
  for (Comb& comb : combs) {
    float* buffer = comb.buffer.data();
    const size_t length = comb.buffer.size();
    size_t index = comb.index;
    float filtered = comb.filtered;
    for (int k = 0; k < count; ++k) {
      const float delayed = buffer[index];
      // This low-pass has unity gain at DC, so damping shortens the high frequencies' decay but
      // leaves the lowest at the configured time.
      filtered = delayed * (1.0f - comb.damp) + filtered * comb.damp;
      buffer[index] = input_[static_cast<size_t>(k)] + filtered * comb.feedback;
      wet[k] += delayed;
      if (++index == length) index = 0;
    }
    comb.index = index;
    comb.filtered = filtered;
  }
  for (Allpass& allpass : allpasses) {
    float* buffer = allpass.buffer.data();
    const size_t length = allpass.buffer.size();
    size_t index = allpass.index;
    for (int k = 0; k < count; ++k) {
      const float delayed = buffer[index];
      // The buffer must take wet[k] before the next line replaces it with this stage's output.
      buffer[index] = wet[k] + delayed * kAllpassFeedback;
      wet[k] = delayed - wet[k];
      if (++index == length) index = 0;
    }
    allpass.index = index;
  }
  for (int k = 0; k < count; ++k) out[k] += gain_ * wet[k];
}

void Reverb::process(float* left, float* right, int count) {
  // The mono sum must be complete before the first run_channel(), which already adds to left.
  for (int k = 0; k < count; ++k)
    input_[static_cast<size_t>(k)] = (left[k] + right[k]) * kInputGain;
  run_channel(combs_[0], allpasses_[0], left, count);
  run_channel(combs_[1], allpasses_[1], right, count);
}

}  // namespace halvo_ref
