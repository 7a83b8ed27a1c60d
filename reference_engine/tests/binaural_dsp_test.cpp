// The binaural renderer's stages, each measured on its own: the spherical harmonics and the
// axes, the rotation of an encoded field, the partitioned convolution against direct
// convolution, the SOFA reader's refusals, and the decoder against the measured head it was
// fitted to.
#include <gtest/gtest.h>
#include <mysofa.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "binaural/ambisonics.h"
#include "binaural/decoder_design.h"
#include "binaural/fft.h"
#include "binaural/hrtf_resample.h"
#include "binaural/hrtf_set.h"
#include "binaural/partitioned_convolver.h"
#include "binaural/sh_rotation.h"

namespace halvo_ref {
namespace {

// Three independent normal values have no preferred direction, so after scaling to unit length the
// vectors are spread evenly over the sphere. Uniform values in a cube would crowd toward its
// corners.
Vec3 random_direction(std::mt19937& random) {
  std::normal_distribution<float> normal;
  Vec3 v{normal(random), normal(random), normal(random)};
  const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return Vec3{v.x / n, v.y / n, v.z / n};
}

TEST(SphericalHarmonics, EachOrderCarriesUnitPowerInSn3d) {
  // SN3D: the squares of one order's harmonics sum to 1 in every direction.
  std::mt19937 random(1);
  // The generator has a fixed seed, so a failing direction comes back on the next run.
  for (int trial = 0; trial < 50; ++trial) {
    const Vec3 d = random_direction(random);
    double sh[kAmbisonicChannels];
    spherical_harmonics(d.x, d.y, d.z, sh);
    for (int order = 0; order <= kAmbisonicOrder; ++order) {
      double power = 0;
      // Order n owns the channels n * n up to (n + 1) * (n + 1) - 1; order 2, for example, is
      // channels 4 to 8.
      for (int acn = order * order; acn < (order + 1) * (order + 1); ++acn)
        power += sh[acn] * sh[acn];
      EXPECT_NEAR(power, 1.0, 1e-6) << "order " << order;
    }
    // The mirror image left <-> right flips exactly the channels said to be odd under it.
    double mirrored[kAmbisonicChannels];
    // Ambisonic +Y points left, so negating y alone is the left-right mirror.
    spherical_harmonics(d.x, -d.y, d.z, mirrored);
    for (int acn = 0; acn < kAmbisonicChannels; ++acn) {
      EXPECT_NEAR(mirrored[acn], odd_under_left_right_mirror(acn) ? -sh[acn] : sh[acn], 1e-9);
    }
  }
}

TEST(SphericalHarmonics, EngineAxesMeetAmbisonicAxes) {
  struct Case {
    const char* what;
    Vec3 engine, ambisonic;
  };
  const Case cases[] = {
      {"front", {0, 0, -1}, {1, 0, 0}},
      {"left", {-1, 0, 0}, {0, 1, 0}},
      {"up", {0, 1, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    const Vec3 a = engine_to_ambisonic(c.engine);
    // Exact comparison works because changing axes only reorders and negates components. A
    // negative zero still compares equal to zero.
    EXPECT_EQ(a.x, c.ambisonic.x) << c.what;
    EXPECT_EQ(a.y, c.ambisonic.y) << c.what;
    EXPECT_EQ(a.z, c.ambisonic.z) << c.what;
    const Vec3 back = ambisonic_to_engine(a);
    EXPECT_EQ(back.x, c.engine.x) << c.what;
    EXPECT_EQ(back.y, c.engine.y) << c.what;
    EXPECT_EQ(back.z, c.engine.z) << c.what;
  }
  // A quarter turn to the left (about +Y, engine axes) takes the front to the left.
  const float s = std::sqrt(0.5f);
  double m[3][3];
  // The quaternion lists w first. With w = y = 0.707, the cosine and sine of 45 degrees, it turns
  // by 90 degrees about the engine's +Y.
  ambisonic_rotation_matrix(Quat{s, 0, s, 0}, m);
  EXPECT_NEAR(m[0][0], 0, 1e-6);
  EXPECT_NEAR(m[1][0], 1, 1e-6);  // ambisonic front (column 0) turns to ambisonic left
  // Up is the axis of this turn, so it maps to itself.
  EXPECT_NEAR(m[2][2], 1, 1e-6);
}

TEST(ShRotation, TurnsAnEncodedDirectionToTheTurnedDirection) {
  std::mt19937 random(2);
  const ShRotator rotator;
  for (int trial = 0; trial < 20; ++trial) {
    const Vec3 axis = random_direction(random);
    // The angles run almost to a half turn either way, so large rotations are covered as well as
    // small ones.
    const float angle = std::uniform_real_distribution<float>(-3.1f, 3.1f)(random);
    const Quat q{std::cos(angle / 2), axis.x * std::sin(angle / 2), axis.y * std::sin(angle / 2),
                 axis.z * std::sin(angle / 2)};
    double r[3][3];
    ambisonic_rotation_matrix(q, r);
    ShRotationMatrix matrix;
    rotator.compute(r, &matrix);
    const Vec3 d = random_direction(random);
    // Matrix times column vector, the convention under which a column of r is the image of an
    // axis. Encoding this turned vector gives the answer that rotating the encoded field has to
    // reproduce.
    const Vec3 turned{static_cast<float>(r[0][0] * d.x + r[0][1] * d.y + r[0][2] * d.z),
                      static_cast<float>(r[1][0] * d.x + r[1][1] * d.y + r[1][2] * d.z),
                      static_cast<float>(r[2][0] * d.x + r[2][1] * d.y + r[2][2] * d.z)};
    double encoded[kAmbisonicChannels], expected[kAmbisonicChannels];
    spherical_harmonics(d.x, d.y, d.z, encoded);
    spherical_harmonics(turned.x, turned.y, turned.z, expected);
    // One sample of each channel through rotate_ambisonics, from the matrix to itself.
    float in[kAmbisonicChannels], out[kAmbisonicChannels];
    for (int c = 0; c < kAmbisonicChannels; ++c) in[c] = static_cast<float>(encoded[c]);
    // Passing the same matrix as start and end leaves nothing to fade, so a single sample shows
    // the pure rotation.
    rotate_ambisonics(matrix, matrix, in, out, 1, 1);
    for (int c = 0; c < kAmbisonicChannels; ++c) EXPECT_NEAR(out[c], expected[c], 2e-5) << c;
  }
}

TEST(ShRotation, AHeadTurnFadesAcrossTheBlockAndEndsOnTheNewRotation) {
  const ShRotator rotator;
  const float s = std::sqrt(0.5f);
  double r[3][3];
  ambisonic_rotation_matrix(Quat{s, 0, s, 0}, r);
  ShRotationMatrix turned;
  rotator.compute(r, &turned);
  const ShRotationMatrix still = identity_rotation();
  // A constant plane wave from the front: channel X (ACN 3) fades to 0, Y (ACN 1) to 1.
  constexpr int kCount = 100;
  double sh[kAmbisonicChannels];
  // The front is (1, 0, 0) in ambisonic axes, which gives X = 1 and Y = 0 before the turn.
  spherical_harmonics(1, 0, 0, sh);
  // Channels lie one after another: sample k of channel c is at c * kCount + k.
  std::vector<float> in(kAmbisonicChannels * kCount), out(kAmbisonicChannels * kCount);
  for (int c = 0; c < kAmbisonicChannels; ++c) {
    for (int k = 0; k < kCount; ++k) in[c * kCount + k] = static_cast<float>(sh[c]);
  }
  rotate_ambisonics(still, turned, in.data(), out.data(), kCount, kCount);
  // The last sample of the block already has the full new rotation, so a following block can start
  // from it without a step.
  EXPECT_NEAR(out[3 * kCount + kCount - 1], 0.0f, 1e-5);
  EXPECT_NEAR(out[1 * kCount + kCount - 1], 1.0f, 1e-5);
  // Sample k carries (k + 1) / 100 of the new rotation: X is 0.99 at sample 0 and 0 at sample 99.
  EXPECT_NEAR(out[3 * kCount], 1.0f - 1.0f / kCount, 1e-5);  // one step in, not a jump
  float largest_step = 0;
  for (int k = 1; k < kCount; ++k) {
    largest_step = std::max(largest_step, std::fabs(out[1 * kCount + k] - out[1 * kCount + k - 1]));
  }
  // An even fade moves Y by 0.01 per sample and the limit is 0.015, so a sudden switch to the new
  // rotation would fail.
  EXPECT_LT(largest_step, 1.5f / kCount);
}

// Blocks of each size through a 3-input, 2-output convolver equal direct convolution, with
// the latency it declares.
TEST(PartitionedConvolver, EqualsDirectConvolutionAtEveryBlockSize) {
  constexpr int kTaps = 256, kInputs = 3;
  std::mt19937 random(3);
  std::normal_distribution<float> normal;
  // The matrix below holds raw pointers into these vectors, so they must outlive it and must not
  // be resized.
  std::vector<std::vector<float>> taps(kInputs + 1, std::vector<float>(kTaps));
  for (auto& filter : taps) {
    for (float& t : filter) t = normal(random) * 0.1f;
  }
  // Inputs 0 and 1 into output 0, input 2 into output 1, and input 0 into output 1 as well.
  const std::vector<ConvolutionFilter> matrix = {{0, 0, taps[0].data()},
                                                 {1, 0, taps[1].data()},
                                                 {2, 1, taps[2].data()},
                                                 {0, 1, taps[3].data()}};
  struct Case {
    int block, expected_latency;
  };
  // 48000 / 7 is integer division and gives 6857. The three sizes expected to add no latency are
  // multiples of 16; the two expected to add 256 frames are odd.
  const Case cases[] = {{800, 0}, {48, 0}, {48000 / 7, 256}, {997, 256}, {256, 0}};
  for (const Case& c : cases) {
    PartitionedConvolver convolver(c.block, kInputs, 2, kTaps, matrix, SimdMode::kAuto);
    EXPECT_EQ(convolver.latency(), c.expected_latency) << c.block;
    // At least three blocks, so state has to carry over from one to the next. Blocks of 48 make 62
    // calls and 2976 frames, and there the 256 taps reach back over several blocks; blocks of 6857
    // make 3 calls.
    const int blocks = std::max(3, 3000 / c.block), total = blocks * c.block;
    std::vector<std::vector<float>> in(kInputs, std::vector<float>(static_cast<size_t>(total)));
    for (auto& channel : in) {
      for (float& x : channel) x = normal(random);
    }
    std::vector<std::vector<float>> out(2, std::vector<float>(static_cast<size_t>(total)));
    std::vector<float> block_in(static_cast<size_t>(kInputs * c.block));
    std::vector<float> block_out(static_cast<size_t>(2 * c.block));
    for (int b = 0; b < blocks; ++b) {
      for (int i = 0; i < kInputs; ++i) {
        // The convolver takes its channels one after another, so input i starts at i * block in
        // the buffer.
        std::copy_n(in[i].begin() + b * c.block, c.block, block_in.begin() + i * c.block);
      }
      // The blocks must go through one convolver in time order, since its output also depends on
      // the input of earlier calls.
      convolver.process(block_in.data(), c.block, block_out.data(), c.block, c.block);
      for (int o = 0; o < 2; ++o) {
        std::copy_n(block_out.begin() + o * c.block, c.block, out[o].begin() + b * c.block);
      }
    }
    double worst = 0;
    for (int t = c.expected_latency; t < total; ++t) {
      double expected[2] = {0, 0};
      // The output at t belongs to the input at t minus the latency. With 256 frames of latency,
      // output frame 300 is compared with direct convolution at frame 44.
      const int n = t - c.expected_latency;
      for (const auto& f : matrix) {
        // The bound k <= n treats the input before the first frame as silence, so the start of the
        // stream is checked as well.
        for (int k = 0; k < kTaps && k <= n; ++k) {
          expected[f.output] += static_cast<double>(f.taps[k]) * in[f.input][n - k];
        }
      }
      for (int o = 0; o < 2; ++o) worst = std::max(worst, std::fabs(out[o][t] - expected[o]));
    }
    EXPECT_LT(worst, 1e-4) << "block " << c.block;
    // The declared latency has to come out as exact zeros, not merely small values.
    for (int t = 0; t < c.expected_latency; ++t) EXPECT_EQ(out[0][t], 0.0f);
  }
}

class HrtfTest : public ::testing::Test {
 protected:
  // The set is loaded on first use and shared by the tests of this fixture in the process. The
  // check inside is an EXPECT because an ASSERT returns without a value, which a lambda that
  // returns the set cannot do.
  static const HrtfSet& kemar() {
    static const HrtfSet set = [] {
      HrtfSet loaded;
      std::string error;
      EXPECT_TRUE(load_hrtf_set(HALVO_REF_DEFAULT_HRTF_PATH, &loaded, &error)) << error;
      return loaded;
    }();
    return set;
  }
};

TEST_F(HrtfTest, TheDefaultSetIsReadWithUnitDirections) {
  const HrtfSet& set = kemar();
  // An ASSERT, because the code below indexes the set and cannot go on with an empty one.
  ASSERT_GE(set.directions.size(), 700u);  // MIT KEMAR: 710 directions
  EXPECT_GT(set.length, 400);              // 512 taps at 44.1 kHz, resampled to 48 kHz
  for (const Vec3& d : set.directions) {
    EXPECT_NEAR(d.x * d.x + d.y * d.y + d.z * d.z, 1.0f, 1e-5);
  }
  // SOFA's +Y is the left: a source there is louder in the left ear (receiver 0).
  size_t left = 0;
  // Picks the measured direction with the largest y, the one nearest to straight left, without
  // relying on the order in the file.
  for (size_t i = 0; i < set.directions.size(); ++i) {
    if (set.directions[i].y > set.directions[left].y) left = i;
  }
  double energy[2] = {0, 0};
  for (int t = 0; t < set.length; ++t) {
    // The taps of direction i start at i * length in both ears' arrays.
    energy[0] += std::pow(set.left[left * set.length + t], 2);
    energy[1] += std::pow(set.right[left * set.length + t], 2);
  }
  // A factor of ten in energy is a level difference of 10 dB.
  EXPECT_GT(energy[0], 10 * energy[1]);
}

// The set's 44.1 kHz responses brought to 48 kHz match libmysofa's own resampler (a long
// windowed sinc) to within its stop-band, with the same length and delays scaled alike.
TEST(HrtfResample, MatchesLibmysofasResamplerAndScalesTheDelays) {
  int code = 0;
  // Two separate copies are loaded because both resamplers change the data they are given.
  MYSOFA_HRTF* ours = mysofa_load(HALVO_REF_DEFAULT_HRTF_PATH, &code);
  MYSOFA_HRTF* theirs = mysofa_load(HALVO_REF_DEFAULT_HRTF_PATH, &code);
  ASSERT_TRUE(ours != nullptr && theirs != nullptr);
  ASSERT_EQ(ours->DataSamplingRate.values[0], 44100.0f);
  ASSERT_EQ(ours->DataDelay.elements, 2u);
  // Both copies get known non-zero delays, since a zero would stay zero however it was scaled.
  // Going from 44.1 to 48 kHz, 10 samples become about 10.88.
  for (MYSOFA_HRTF* hrtf : {ours, theirs}) {
    hrtf->DataDelay.values[0] = 10;
    hrtf->DataDelay.values[1] = 20;
  }
  std::string reason;
  ASSERT_TRUE(resample_hrtf(ours, 48000, &reason)) << reason;
  ASSERT_EQ(mysofa_resample(theirs, 48000), MYSOFA_OK);
  EXPECT_EQ(ours->N, theirs->N);
  EXPECT_EQ(ours->DataSamplingRate.values[0], 48000.0f);
  EXPECT_FLOAT_EQ(ours->DataDelay.values[0], theirs->DataDelay.values[0]);
  EXPECT_FLOAT_EQ(ours->DataDelay.values[1], theirs->DataDelay.values[1]);
  // The counts must agree before the loop below reads both arrays with one index.
  ASSERT_EQ(ours->DataIR.elements, theirs->DataIR.elements);
  double difference = 0, energy = 0;
  for (unsigned i = 0; i < ours->DataIR.elements; ++i) {
    const double a = ours->DataIR.values[i], b = theirs->DataIR.values[i];
    difference += (a - b) * (a - b);
    energy += b * b;
  }
  // The ratio is of squared sums: -50 dB means that the difference holds less than 1/100000 of the
  // reference's energy.
  EXPECT_LT(10 * std::log10(difference / energy), -50.0);
  mysofa_free(ours);
  mysofa_free(theirs);
}

TEST_F(HrtfTest, FilesThatAreNoHrtfAreRefusedWithAReason) {
  // This is a prefix and not a folder of its own; the process id in it keeps parallel runs from
  // writing the same files.
  const std::string folder = ::testing::TempDir() + "halvo_" + std::to_string(getpid()) + "_";
  const auto write = [&](const std::string& name, const std::string& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before its path is returned.
    std::ofstream(folder + name, std::ios::binary) << bytes;
    return folder + name;
  };
  std::string head;
  {
    std::ifstream kemar_file(HALVO_REF_DEFAULT_HRTF_PATH, std::ios::binary);
    // The first 100000 bytes keep the real file's beginning, so this case gets further than plain
    // garbage would before the data runs out.
    head.resize(100000);
    kemar_file.read(&head[0], static_cast<std::streamsize>(head.size()));
  }
  struct Case {
    const char* what;
    std::string path;
    const char* reason;  // a part of the error text
  };
  const Case cases[] = {
      {"missing", folder + "no_such.sofa", "cannot open"},
      {"empty", write("empty.sofa", ""), "not a SOFA"},
      {"truncated", write("truncated.sofa", head), "not a SOFA"},
      {"garbage", write("garbage.sofa", std::string(5000, '\x5a')), "not a SOFA"},
  };
  for (const Case& c : cases) {
    // A fresh set and error text for every case, so a reason left by one file cannot satisfy the
    // next.
    HrtfSet set;
    std::string error;
    EXPECT_FALSE(load_hrtf_set(c.path, &set, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

// The decoder's response to a plane wave encoded from a measured direction, against the
// measured responses of that direction: level per octave band in each ear, and the interaural
// delay below 1.5 kHz.
TEST_F(HrtfTest, TheDecoderMatchesTheMeasuredHead) {
  const HrtfSet& set = kemar();
  DecoderFilters filters;
  std::string error;
  ASSERT_TRUE(design_decoder_filters(set, &filters, &error)) << error;
  EXPECT_TRUE(filters.symmetric);  // the MIT KEMAR set mirrors one ear
  // At 48 kHz the bins are 48000 / 2048 = 23.4 Hz apart. The size must be at least the length of
  // the filters and of the measured responses, which are copied whole into the buffer.
  constexpr int kSize = 2048;
  using Spectrum = std::vector<std::complex<double>>;
  const RealFft& fft = *RealFft::of_size(kSize);
  // A real transform of 2048 samples has 1025 complex bins, stored as real and imaginary pairs:
  // 2050 floats.
  FftFloats time = fft_floats(kSize), bins = fft_floats(kSize + 2);
  const auto spectrum = [&](const float* ir, int length) {
    // The buffer is shared between calls, so it is cleared first; otherwise the tail of a longer
    // response would leak into a shorter one.
    std::fill(time.get(), time.get() + kSize, 0.0f);
    std::copy(ir, ir + length, time.get());
    fft.forward(time.get(), bins.get());
    Spectrum out(kSize / 2 + 1);
    for (int k = 0; k <= kSize / 2; ++k) out[k] = {bins[2 * k], bins[2 * k + 1]};
    return out;
  };
  const auto band_db = [](const Spectrum& s, double low, double high) {
    // The tiny start value keeps the logarithm finite when a band holds no energy.
    double e = 1e-30;
    for (int k = 0; k <= kSize / 2; ++k) {
      const double hz = k * 48000.0 / kSize;
      // The upper edge is left out, so neighbouring bands do not count the same bin twice.
      if (hz >= low && hz < high) e += std::norm(s[k]);
    }
    return 10 * std::log10(e);
  };
  // Interaural delay: the peak of the cross-correlation below 1.5 kHz, in microseconds.
  const auto itd = [](const Spectrum& l, const Spectrum& r) {
    double best = -1e30, best_lag = 0;
    // The search covers 48 samples, or 1 ms, to either side in quarter samples of about 5.2
    // microseconds. Turning the phase of the bins is what allows lags between whole samples.
    for (double lag = -48; lag <= 48; lag += 0.25) {
      double c = 0;
      // Starts at 1 to leave out the constant part, which says nothing about delay, and ends at
      // bin 63 (1477 Hz), as bin 64 is exactly 1500 Hz.
      for (int k = 1; k * 48000.0 / kSize < 1500; ++k) {
        c += std::real(l[k] * std::conj(r[k]) * std::polar(1.0, 2 * M_PI * k * lag / kSize));
      }
      if (c > best) best = c, best_lag = lag;
    }
    return best_lag / 48000.0 * 1e6;
  };
  std::vector<double> itd_errors, ild_errors;
  // Every seventh direction keeps the test short: with 710 directions, 102 are compared.
  for (size_t i = 0; i < set.directions.size(); i += 7) {
    const Vec3& d = set.directions[i];
    double sh[kAmbisonicChannels];
    spherical_harmonics(d.x, d.y, d.z, sh);
    std::vector<float> ears[2];
    for (int ear = 0; ear < 2; ++ear) {
      const std::vector<float>& f = ear == 0 ? filters.left : filters.right;
      ears[ear].assign(static_cast<size_t>(filters.length), 0.0f);
      for (int c = 0; c < kAmbisonicChannels; ++c) {
        for (int t = 0; t < filters.length; ++t) {
          // A plane wave reaches the decoder as one gain per channel, so the ear's response is the
          // sum of the channel filters weighted by those gains.
          ears[ear][t] += static_cast<float>(sh[c]) * f[c * filters.length + t];
        }
      }
    }
    const Spectrum model[2] = {spectrum(ears[0].data(), filters.length),
                               spectrum(ears[1].data(), filters.length)};
    const Spectrum measured[2] = {spectrum(&set.left[i * set.length], set.length),
                                  spectrum(&set.right[i * set.length], set.length)};
    itd_errors.push_back(std::fabs(itd(model[0], model[1]) - itd(measured[0], measured[1])));
    // Five octave bands from 500 to 8000 Hz. The one at 1000 Hz runs from 707 to 1414 Hz, where
    // the next begins.
    for (double centre = 500; centre <= 8000; centre *= 2) {
      const double low = centre / std::sqrt(2.0), high = centre * std::sqrt(2.0);
      // Only the difference between the ears is compared, so a gain common to both cancels and
      // overall loudness is not tested here.
      const double ild_model = band_db(model[0], low, high) - band_db(model[1], low, high);
      const double ild_measured = band_db(measured[0], low, high) - band_db(measured[1], low, high);
      ild_errors.push_back(std::fabs(ild_model - ild_measured));
    }
  }
  // Takes its own copy because nth_element reorders the values. With an even count it gives the
  // upper of the two middle values: index 51 of 102.
  const auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  RecordProperty("itd_median_error_us", std::to_string(median(itd_errors)));
  RecordProperty("ild_median_error_db", std::to_string(median(ild_errors)));
  EXPECT_LT(median(itd_errors), 30.0);
  // The delay is also bounded at its worst direction, so one badly wrong direction fails even when
  // the median is good. The level difference is held to its median alone.
  EXPECT_LT(*std::max_element(itd_errors.begin(), itd_errors.end()), 150.0);
  EXPECT_LT(median(ild_errors), 1.5);
}

}  // namespace
}  // namespace halvo_ref
