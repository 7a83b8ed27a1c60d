// The early reflections' two kernels, the plain loops and the AVX2/FMA ones, against the same
// sums in double precision: still taps added into many sums at once, and moving taps read at
// a fractional position that glides across the block, through the read's wraps, across the
// ring's end and at the speeds that choose the vector kernel's pass length or its per-sample
// path. Each is held to a small multiple of the float rounding of what it adds up.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "room/early_reflections.h"
#include "room/reflection_kernels.h"

namespace halvo_ref {
namespace {

constexpr double kTolerance = 64.0 / (1 << 24);  // 64 unit roundoffs of the magnitude

std::vector<ReflectionKernel> reflect_kernels() {
  std::vector<ReflectionKernel> out{reflect_plain};
  if (kReflectAvx2 != nullptr && has_avx2_fma()) out.push_back(kReflectAvx2);
  return out;
}
std::vector<GlideKernel> glide_kernels() {
  std::vector<GlideKernel> out{glide_plain};
  if (kGlideAvx2 != nullptr && has_avx2_fma()) out.push_back(kGlideAvx2);
  return out;
}

TEST(ReflectionKernels, StillTapsAddIntoEverySum) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
  for (const ReflectionKernel kernel : reflect_kernels()) {
    for (const int lanes : {1, 2, 3, 4, 7, 12}) {
      for (const int taps : {1, 5, kMaxReflectionJobs}) {
        const int count = 827;  // not a whole number of vector passes, nor of eights
        std::vector<std::vector<float>> in(taps, std::vector<float>(count));
        std::vector<ReflectionJob> jobs(taps);
        for (int j = 0; j < taps; ++j) {
          for (float& v : in[j]) v = sample(random);
          jobs[j].in = in[j].data();
          for (int l = 0; l < lanes; ++l) jobs[j].gain[l] = sample(random);
        }
        std::vector<std::vector<float>> sums(lanes, std::vector<float>(count));
        std::vector<float*> pointers;
        for (auto& s : sums) {
          for (float& v : s) v = sample(random);
          pointers.push_back(s.data());
        }
        const std::vector<std::vector<float>> before = sums;
        kernel(jobs.data(), taps, count, pointers.data(), lanes);
        double worst = 0;
        for (int l = 0; l < lanes; ++l) {
          for (int k = 0; k < count; ++k) {
            double exact = before[l][k], magnitude = std::fabs(before[l][k]);
            for (int j = 0; j < taps; ++j) {
              exact += double(jobs[j].gain[l]) * in[j][k];
              magnitude += std::fabs(double(jobs[j].gain[l]) * in[j][k]);
            }
            worst = std::max(worst, std::fabs(sums[l][k] - exact) / magnitude);
          }
        }
        EXPECT_LT(worst, kTolerance) << lanes << " sums, " << taps << " taps";
      }
    }
  }
}

TEST(ReflectionKernels, AMovingTapIsReadAtItsGlidingPositionAndAdded) {
  // The ring, the copy of its start that the kernels read past its end, and before it NaNs
  // that a read before its start would bring into the sums.
  constexpr int kRing = 1024, kCopy = 80, kGuard = 8;
  std::mt19937 random(11);
  std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
  std::vector<float> buffer(kGuard + kRing + kCopy, std::numeric_limits<float>::quiet_NaN());
  float* const ring = buffer.data() + kGuard;
  for (int i = 0; i < kRing; ++i) ring[i] = sample(random);
  for (int i = 0; i < kCopy; ++i) ring[kRing + i] = ring[i];
  struct Case {
    const char* name;
    double p0, change;  // the start position, the delay's change over the block
    int count;
  };
  const Case cases[] = {
      {"still, between samples", 100.3, 0, 800},
      {"slowly nearer", 200.9, -5.6, 800},
      {"slowly farther", 200.1, 5.6, 800},
      {"fast, nearer", 300.5, -28, 800},
      {"fast, farther", 300.5, 28, 803},
      {"faster than a sample per 16", 50.2, -300, 800},
      {"across the ring's end, farther", kRing - 400.4, 9.3, 800},
      // Falling back onto the ring's first sample at a pass's start: x[-1] is the ring's last.
      {"onto the ring's start, farther", kRing + 0.05, 0.8 * 800 / 32, 800},
      {"across the ring's end, nearer", kRing - 300.7, -9.3, 800},
  };
  for (const GlideKernel kernel : glide_kernels()) {
    for (const Case& c : cases) {
      for (const int lanes : {1, 3, 4}) {
        const double rate = 1 - c.change / c.count;
        float g[kMaxGlideLanes], dg[kMaxGlideLanes];
        for (int l = 0; l < lanes; ++l) {
          g[l] = sample(random);
          dg[l] = sample(random) / static_cast<float>(c.count);
        }
        std::vector<std::vector<float>> sums(lanes, std::vector<float>(c.count, 0.25f));
        std::vector<float*> pointers;
        for (auto& s : sums) pointers.push_back(s.data());
        kernel(ring, kRing, c.p0, rate, c.count, g, dg, pointers.data(), lanes);
        double worst = 0;
        for (int l = 0; l < lanes; ++l) {
          for (int k = 0; k < c.count; ++k) {
            const double p = c.p0 + rate * k, whole = std::floor(p), f = p - whole;
            const int i = static_cast<int>(static_cast<long long>(whole) % kRing);
            const double x0 = ring[i], x1 = ring[(i + 1) % kRing];
            const double gain = double(g[l]) + double(dg[l]) * k;
            const double exact = 0.25 + gain * (x0 + f * (x1 - x0));
            const double magnitude = 0.25 + std::fabs(gain) * (std::fabs(x0) + std::fabs(x1));
            const double error = std::fabs(sums[l][k] - exact) / magnitude;
            worst = std::isnan(error) ? error : std::max(worst, error);
          }
        }
        EXPECT_LT(worst, kTolerance) << c.name << ", " << lanes << " sums";
      }
    }
  }
}

TEST(ReflectionKernels, TheFeedScalesOrAddsAtItsRampingGain) {
  std::vector<ScaleKernel> kernels{scale_plain};
  if (kScaleAvx2 != nullptr && has_avx2_fma()) kernels.push_back(kScaleAvx2);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
  constexpr int kCount = 803;
  std::vector<float> in(kCount), before(kCount);
  for (float& v : in) v = sample(random);
  for (float& v : before) v = sample(random);
  for (const ScaleKernel kernel : kernels) {
    for (const bool add : {false, true}) {
      for (const float step : {0.0f, -1.0f / kCount}) {
        std::vector<float> out = before;
        kernel(in.data(), 0.75f, step, kCount, add, out.data());
        double worst = 0;
        for (int k = 0; k < kCount; ++k) {
          const double y = (0.75 + double(step) * k) * in[k];
          const double exact = add ? before[k] + y : y;
          // The gain's own rounding scales with its terms, not with the gain (which the ramp
          // takes through zero).
          const double magnitude = (0.75 + std::fabs(double(step)) * k) * std::fabs(in[k]) +
                                   (add ? std::fabs(before[k]) : 0.0) + 1e-30;
          worst = std::max(worst, std::fabs(out[k] - exact) / magnitude);
        }
        EXPECT_LT(worst, kTolerance) << (add ? "adding" : "setting") << ", step " << step;
      }
    }
  }
}

TEST(ReflectionKernels, TheVectorFilterPassMatchesThePlainOne) {
  if (kReflectionFiltersAvx2 == nullptr || !has_avx2_fma()) {
    GTEST_SKIP() << "this processor or build has only the plain filter pass";
  }
  constexpr int kBlock = 803, kStride = kBlock + 5;
  std::mt19937 random(5);
  std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
  std::uniform_real_distribution<double> db(-30.0, 0.0);
  ReflectionFilters filters;
  for (int lane = 0; lane < ReflectionFilters::kLanes; ++lane) {
    BandValues gains;
    for (double& g : gains.v) g = db(random);
    filters.set(lane, design_band_filter(gains, 2));
  }
  for (const bool binaural : {true, false}) {
    ReflectionFilters plain = filters, vector = filters;
    for (int block = 0; block < 3; ++block) {  // the states carry from block to block
      std::vector<float> sums(static_cast<size_t>(ReflectionFilters::kLanes) * kBlock);
      for (float& v : sums) v = sample(random);
      std::vector<float> high(static_cast<size_t>(kHigherOrderChannels) * kBlock);
      for (float& v : high) v = sample(random);
      const size_t outputs = static_cast<size_t>(binaural ? 16 : 2) * kStride;
      std::vector<float> by_plain(outputs, 0.5f), by_vector(outputs, 0.5f);
      const auto output = [&](std::vector<float>& to) {
        ReflectionOutput out;
        out.sums = sums.data();
        out.high = high.data();
        out.high_channels = binaural ? kHigherOrderChannels : 0;
        out.channels = binaural ? 4 : 2;
        out.block = kBlock;
        out.count = kBlock;
        out.gain = 1.7f;
        if (binaural) {
          out.output.bus = to.data();
          out.output.stride = kStride;
        } else {
          out.output.left = to.data();
          out.output.right = to.data() + kStride;
        }
        return out;
      };
      reflection_filters_plain(plain, output(by_plain));
      kReflectionFiltersAvx2(vector, output(by_vector));
      double worst = 0, peak = 0;
      for (size_t i = 0; i < outputs; ++i) {
        worst = std::max(worst, double(std::fabs(by_plain[i] - by_vector[i])));
        peak = std::max(peak, double(std::fabs(by_plain[i] - 0.5f)));
      }
      // Float rounding the 20 Hz high-pass integrates over some 400 samples: measured 2e-5.
      EXPECT_LT(worst, 1e-4 * peak) << (binaural ? "binaural" : "stereo") << ", block " << block;
    }
  }
}

}  // namespace
}  // namespace halvo_ref
