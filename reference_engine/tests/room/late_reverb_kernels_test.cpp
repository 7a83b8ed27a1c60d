// The late reverb's two kernels (AVX2/FMA and plain) on the same input: the vector one gathers,
// transposes and runs the Hadamard matrix its own way, so each of its steps is checked
// against the plain loops, on the bus (binaural) and on left and right (stereo).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "binaural/cpu_features.h"
#include "room/late_reverb.h"

namespace {

using halvo_ref::LateReverb;

struct Output {
  std::vector<float> bus, left, right;
};

// Three blocks of noise and five of silence through a mixed room's late reverb.
Output run(halvo_ref::SimdMode simd, bool binaural) {
  LateReverb late(nullptr, simd);
  halvo_ref::RoomSettings settings;
  settings.size_x = 6;
  settings.size_z = 5;
  halvo_ref::RoomModel room;
  EXPECT_TRUE(halvo_ref::room_model(settings, &room));
  late.configure(room);
  constexpr int kBlock = 800, kBlocks = 8, kChannels = 16;
  std::mt19937 random(7);
  std::normal_distribution<float> noise;
  Output out;
  out.bus.assign(static_cast<size_t>(kChannels * kBlock * kBlocks), 0.0f);
  out.left.assign(static_cast<size_t>(kBlock * kBlocks), 0.0f);
  out.right = out.left;
  std::vector<float> input(kBlock), bus(static_cast<size_t>(kChannels * kBlock));
  for (int b = 0; b < kBlocks; ++b) {
    for (float& x : input) x = b < 3 ? noise(random) : 0.0f;
    std::fill(bus.begin(), bus.end(), 0.0f);
    float* left = out.left.data() + b * kBlock;
    float* right = out.right.data() + b * kBlock;
    late.process(input.data(), kBlock, 1.0f,
                 halvo_ref::RoomOutput{binaural ? bus.data() : nullptr, kBlock, left, right});
    for (int c = 0; c < kChannels; ++c) {
      std::copy(bus.begin() + c * kBlock, bus.begin() + (c + 1) * kBlock,
                out.bus.begin() + (c * kBlocks + b) * kBlock);
    }
  }
  return out;
}

// The largest difference relative to the largest sample.
double worst(const std::vector<float>& a, const std::vector<float>& b) {
  double diff = 0, peak = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    diff = std::max(diff, double(std::fabs(a[i] - b[i])));
    peak = std::max(peak, double(std::fabs(a[i])));
  }
  return peak > 0 ? diff / peak : 1.0;
}

TEST(LateReverbKernels, TheVectorKernelMatchesThePlainOne) {
  if (!halvo_ref::has_avx2_fma())
    GTEST_SKIP() << "no AVX2/FMA: both runs would be the plain kernel";
  for (const bool binaural : {true, false}) {
    const Output vector = run(halvo_ref::SimdMode::kAuto, binaural);
    const Output plain = run(halvo_ref::SimdMode::kOff, binaural);
    // FMA rounds once where the plain loops round twice; through the feedback the
    // differences stay at float rounding of the signal (a wrong lane would be of its order).
    if (binaural) {
      EXPECT_LT(worst(plain.bus, vector.bus), 1e-4);
    } else {
      EXPECT_LT(worst(plain.left, vector.left), 1e-4);
      EXPECT_LT(worst(plain.right, vector.right), 1e-4);
    }
  }
}

}  // namespace
