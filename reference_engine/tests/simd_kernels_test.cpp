// The kernels that exist in two versions, the plain loop and the AVX2/FMA one, run on the same
// data: the ambisonic encoder (the two walk the data differently: chunks per channel against
// lanes across samples) and the spectral multiply-add of the convolution. Each version is held
// to the rounding error its arithmetic can make, against the same sums in double precision,
// and the two to the sum of both; then a whole binaural decoder with the plain kernels is held
// to the default one. The mixer's loops and the first-order encoder have one version only, and
// the engine's tests measure what they render.
//
// The bounds, with u = 2^-24 the unit roundoff of a float and M the sum of the magnitudes of
// what a result adds up (for the encoder's y + sum((start + step k) x): |y| +
// sum((|start| + |step| k) |x|)): each rounding errs by at most u times the magnitude of its
// result, so to first order a kernel's error is a small multiple of u M, whatever the order of
// its operations. Encoder: the gain start + step * k errs by at
// most 3 u (|start| + |step| k) (the plain loop's four roundings; the fused one has one), its
// product by one more u of that, and each of the n sources' additions by u M: (n + 4) u M per
// version. Spectral multiply-add over P partitions: the plain loop's products and their sum
// err by 2 u M in all, its addition into the sum by u M per partition; the fused loop's two
// multiply-adds by u M each per partition: (2 P + 2) u M covers both. The errors of the two
// versions add up in their difference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "binaural/binaural_decoder.h"
#include "binaural/cpu_features.h"
#include "binaural/decoder_cache.h"
#include "binaural/encode_kernels.h"
#include "binaural/spectral_kernels.h"

namespace halvo_ref {
namespace {

constexpr double kUnitRoundoff = 1.0 / (1 << 24);

bool has_avx2_kernels() {
  return kEncodeAvx2 != nullptr && kSpectralMultiplyAddAvx2 != nullptr && has_avx2_fma();
}

// One call of the encoder: its sources, a bus that already holds a signal, and the exact sum
// with the magnitude M of each bus sample.
struct EncodeScene {
  std::vector<std::vector<float>> inputs;
  std::vector<EncodeJob> jobs;
  std::vector<float> bus;
  std::vector<double> exact, magnitude;
  int count = 0, offset = 0, stride = 0;
};

EncodeScene encode_scene(std::mt19937& random, int sources, int count, int offset, bool ramped) {
  std::uniform_real_distribution<float> sample(-1.0f, 1.0f), gain(-1.5f, 1.5f);
  EncodeScene scene;
  scene.count = count;
  scene.offset = offset;
  scene.stride = offset + count + 3;
  scene.inputs.resize(static_cast<size_t>(sources));
  scene.jobs.resize(static_cast<size_t>(sources));
  for (int j = 0; j < sources; ++j) {
    for (int k = 0; k < count; ++k) scene.inputs[j].push_back(sample(random));
    EncodeJob& job = scene.jobs[j];
    job.in = scene.inputs[j].data();
    for (int c = 0; c < kAmbisonicChannels; ++c) {
      job.start[c] = gain(random);
      // A ramp to another gain across the span, often through zero.
      job.step[c] = ramped ? (gain(random) - job.start[c]) / static_cast<float>(count) : 0.0f;
    }
  }
  const size_t size = static_cast<size_t>(kAmbisonicChannels) * static_cast<size_t>(scene.stride);
  for (size_t i = 0; i < size; ++i) scene.bus.push_back(sample(random));
  scene.exact.assign(scene.bus.begin(), scene.bus.end());
  for (const float v : scene.bus) scene.magnitude.push_back(std::fabs(v));
  for (int c = 0; c < kAmbisonicChannels; ++c) {
    for (int k = 0; k < count; ++k) {
      const size_t i = static_cast<size_t>(c * scene.stride + offset + k);
      for (const EncodeJob& job : scene.jobs) {
        const double g = double(job.start[c]) + double(job.step[c]) * k;
        scene.exact[i] += g * job.in[k];
        scene.magnitude[i] +=
            (std::fabs(double(job.start[c])) + std::fabs(double(job.step[c])) * k) *
            std::fabs(double(job.in[k]));
      }
    }
  }
  return scene;
}

std::vector<float> encoded(const EncodeScene& scene, EncodeKernel kernel) {
  std::vector<float> bus = scene.bus;
  kernel(scene.jobs.data(), static_cast<int>(scene.jobs.size()), scene.count,
         bus.data() + scene.offset, scene.stride);
  return bus;
}

// Partitions' spectra multiplied and added into one sum, as the convolution does per output.
struct SpectralScene {
  std::vector<std::vector<float>> x, real, imag;
  std::vector<float> sum;
  std::vector<double> exact, magnitude;
};

constexpr int kSpectrumFloats = 416;  // 201 bins padded: a 200-sample partition
constexpr int kPartitions = 8;

SpectralScene spectral_scene(std::mt19937& random) {
  std::normal_distribution<float> value;
  auto spectrum = [&] {
    std::vector<float> s(kSpectrumFloats);
    for (float& v : s) v = value(random);
    return s;
  };
  SpectralScene scene;
  scene.sum = spectrum();
  scene.exact.assign(scene.sum.begin(), scene.sum.end());
  for (const float v : scene.sum) scene.magnitude.push_back(std::fabs(v));
  for (int p = 0; p < kPartitions; ++p) {
    scene.x.push_back(spectrum());
    std::vector<float> re = spectrum(), im = spectrum();
    for (int k = 0; k < kSpectrumFloats; k += 2) {  // the filter's layout: (hr, hr), (-hi, hi)
      re[k + 1] = re[k];
      im[k] = -im[k + 1];
    }
    scene.real.push_back(re);
    scene.imag.push_back(im);
    const std::vector<float>& x = scene.x.back();
    for (int k = 0; k < kSpectrumFloats; ++k) {
      const int partner = k ^ 1;  // the bin's other float
      const double a = double(x[k]) * re[k], b = double(x[partner]) * im[k];
      scene.exact[k] += a + b;
      scene.magnitude[k] += std::fabs(a) + std::fabs(b);
    }
  }
  return scene;
}

std::vector<float> multiplied(const SpectralScene& scene, SpectralKernel kernel) {
  std::vector<float> sum = scene.sum;
  for (int p = 0; p < kPartitions; ++p) {
    kernel(scene.x[p].data(), scene.real[p].data(), scene.imag[p].data(), sum.data(),
           kSpectrumFloats);
  }
  return sum;
}

// The largest error of `got` against `exact` as a share of what `bound` allows per sample
// (1 at the bound).
double worst_share(const std::vector<float>& got, const std::vector<double>& exact,
                   const std::vector<double>& magnitude, double bound) {
  double worst = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    worst = std::max(worst, std::fabs(got[i] - exact[i]) / (bound * kUnitRoundoff * magnitude[i]));
  }
  return worst;
}

double worst_share(const std::vector<float>& a, const std::vector<float>& b,
                   const std::vector<double>& magnitude, double bound) {
  return worst_share(a, std::vector<double>(b.begin(), b.end()), magnitude, bound);
}

struct EncodeCase {
  const char* what;
  int sources, count, offset;
  bool ramped;
};

// Every batch size, still and ramped gains, a whole block, spans that end in the vector
// loop's scalar tail or have no vector part at all, and a bus not aligned to a vector.
constexpr EncodeCase kEncodeCases[] = {
    {"one source, still, a block", 1, 800, 0, false},
    {"two sources, ramped, a block", 2, 800, 0, true},
    {"three sources, ramped, with a tail", 3, 203, 0, true},
    {"four sources, ramped, an unaligned bus", 4, 517, 3, true},
    {"four sources, still, shorter than a vector", 4, 5, 1, false},
    {"one source, ramped, a long span", 1, 6857, 0, true},
};

TEST(SimdKernels, ThePlainKernelsRoundNoWorseThanTheirArithmeticAllows) {
  std::mt19937 random(7);
  for (const EncodeCase& c : kEncodeCases) {
    const EncodeScene scene = encode_scene(random, c.sources, c.count, c.offset, c.ramped);
    EXPECT_LE(
        worst_share(encoded(scene, encode_plain), scene.exact, scene.magnitude, c.sources + 4), 1.0)
        << c.what;
  }
  const SpectralScene scene = spectral_scene(random);
  EXPECT_LE(worst_share(multiplied(scene, spectral_multiply_add_plain), scene.exact,
                        scene.magnitude, 2 * kPartitions + 2),
            1.0);
}

TEST(SimdKernels, TheAvx2KernelsMatchThePlainOnes) {
  if (!has_avx2_kernels()) GTEST_SKIP() << "this processor or build has no AVX2/FMA kernels";
  std::mt19937 random(7);
  for (const EncodeCase& c : kEncodeCases) {
    const EncodeScene scene = encode_scene(random, c.sources, c.count, c.offset, c.ramped);
    const std::vector<float> vector = encoded(scene, kEncodeAvx2);
    EXPECT_LE(worst_share(vector, scene.exact, scene.magnitude, c.sources + 4), 1.0) << c.what;
    EXPECT_LE(
        worst_share(vector, encoded(scene, encode_plain), scene.magnitude, 2 * (c.sources + 4)),
        1.0)
        << c.what;
  }
  const SpectralScene scene = spectral_scene(random);
  const std::vector<float> vector = multiplied(scene, kSpectralMultiplyAddAvx2);
  EXPECT_LE(worst_share(vector, scene.exact, scene.magnitude, 2 * kPartitions + 2), 1.0);
  EXPECT_LE(worst_share(vector, multiplied(scene, spectral_multiply_add_plain), scene.magnitude,
                        2 * (2 * kPartitions + 2)),
            1.0);
}

// What the ears receive in `blocks` blocks of 800 samples with the encoder's and the
// decoder's kernels `simd` chooses: four noise sources whose gains ramp every block, a head
// that turns, through the default HRTF's decoder.
std::vector<float> rendered(SimdMode simd, int blocks) {
  constexpr int kBlock = 800;
  std::string error;
  SharedDecoder shared;
  EXPECT_TRUE(shared_decoder_for(HALVO_REF_DEFAULT_HRTF_PATH, kBlock, &shared, &error)) << error;
  if (!shared.filters) return {};
  BinauralDecoder decoder(shared, kBlock, simd);
  const EncodeKernel encode = encode_kernel(simd);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> sample(-0.5f, 0.5f), gain(-1.0f, 1.0f);
  std::vector<float> in(static_cast<size_t>(kEncodeBatch * kBlock)), ears(2 * kBlock), out;
  EncodeJob jobs[kEncodeBatch];
  for (int b = 0; b < blocks; ++b) {
    decoder.begin_block();
    for (float& v : in) v = sample(random);
    for (int j = 0; j < kEncodeBatch; ++j) {
      jobs[j].in = in.data() + j * kBlock;
      for (int c = 0; c < kAmbisonicChannels; ++c) {
        const float from = jobs[j].start[c] + jobs[j].step[c] * kBlock, to = gain(random);
        jobs[j].start[c] = from;
        jobs[j].step[c] = (to - from) / kBlock;
      }
    }
    encode(jobs, kEncodeBatch, kBlock, decoder.bus(), decoder.stride());
    std::fill(ears.begin(), ears.end(), 0.0f);
    const float turn = 0.2f * static_cast<float>(b);
    decoder.finish_block(Quat{std::cos(turn), 0, std::sin(turn), 0}, ears.data(),
                         ears.data() + kBlock);
    out.insert(out.end(), ears.begin(), ears.end());
  }
  return out;
}

TEST(SimdKernels, TheDecoderWithThePlainKernelsMatchesTheDefault) {
  if (!has_avx2_kernels()) GTEST_SKIP() << "this processor or build has only the plain kernels";
  const std::vector<float> plain = rendered(SimdMode::kOff, 12),
                           chosen = rendered(SimdMode::kAuto, 12);
  ASSERT_EQ(plain.size(), chosen.size());
  double peak = 0, difference = 0;
  for (size_t i = 0; i < plain.size(); ++i) {
    peak = std::max(peak, std::fabs(double(plain[i])));
    difference = std::max(difference, std::fabs(double(plain[i]) - chosen[i]));
  }
  ASSERT_GT(peak, 0.1);
  EXPECT_GT(difference, 0.0) << "HALVO_SIMD's choice made no difference: the same kernels ran";
  // Each ear's sample sums 16 channels over every partition and two transforms, so the kernels'
  // rounding (a few u of each sum's magnitude) reaches the ears as some 1e-7 of their peak. A
  // bound of 1e-5 (-100 dB) keeps that margin, while a real fault (a lane, a ramp's step or a
  // tail sample wrong) changes the output by a good part of the signal.
  EXPECT_LE(difference / peak, 1e-5) << "largest difference " << difference << ", peak " << peak;
}

}  // namespace
}  // namespace halvo_ref
