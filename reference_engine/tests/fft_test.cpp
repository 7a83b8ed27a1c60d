// fft.h over KissFFT, the FFT of a permissively licensed engine (VEXA_REF_FFT=kissfft), against
// FFTW's transforms: every build runs this, whichever library its engine links.
#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "binaural/fft.h"

namespace halvo_ref {
namespace {

// Energy of a - b against that of b, in dB.
double difference_db(const float* a, const float* b, int count) {
  double difference = 0, energy = 0;
  for (int i = 0; i < count; ++i) {
    difference += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    energy += double(b[i]) * b[i];
  }
  return 10 * std::log10(difference / energy + 1e-30);
}

// The sizes the engine transforms: convolution partitions (blocks of 800, 960, 686 samples;
// the fallback 256), the decoder's design, the resampler's (44.1 kHz sets at 512 and 256 taps,
// odd halves included).
TEST(KissFft, TransformsAsFftwDoes) {
  std::mt19937 random(3);
  std::normal_distribution<float> normal;
  for (const int size : {16, 400, 480, 196, 512, 2048, 588, 640, 294, 320}) {
    const RealFft* ours = RealFft::of_size(size);
    ASSERT_NE(ours, nullptr) << size;
    ASSERT_EQ(ours, RealFft::of_size(size)) << "one plan per size";
    FftFloats time = fft_floats(size), spectrum = fft_floats(size + 2), back = fft_floats(size);
    std::vector<float> reference_time(size), reference_spectrum(size + 2);
    for (int i = 0; i < size; ++i) time[i] = reference_time[i] = normal(random);
    ours->forward(time.get(), spectrum.get());
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(
        size, reference_time.data(), reinterpret_cast<fftwf_complex*>(reference_spectrum.data()),
        FFTW_ESTIMATE);
    fftwf_execute(plan);
    fftwf_destroy_plan(plan);
    const double forward_db = difference_db(spectrum.get(), reference_spectrum.data(), size + 2);
    ours->inverse(spectrum.get(), back.get());
    for (int i = 0; i < size; ++i) back[i] /= static_cast<float>(size);
    const double round_trip_db = difference_db(back.get(), time.get(), size);
    std::printf("%d points: %.0f dB from FFTW's spectrum, round trip %.0f dB\n", size, forward_db,
                round_trip_db);
    // Single precision holds about -140 dB; a wrong twiddle or bin would be near 0 dB.
    EXPECT_LT(forward_db, -120.0) << size;
    EXPECT_LT(round_trip_db, -120.0) << size;
  }
  EXPECT_EQ(RealFft::of_size(7), nullptr);
}

// The sizes a block's convolution may take: KissFFT's butterflies of radix 2, 3, 4 and 5 run
// without allocating; any other factor takes its generic one, which allocates per call.
TEST(KissFft, ConvolutionSizesAvoidTheAllocatingButterflies) {
  EXPECT_TRUE(fft_size_is_fast(400));  // 200 = 2^3 5^2: the default block's partition
  EXPECT_TRUE(fft_size_is_fast(512));
  EXPECT_FALSE(fft_size_is_fast(196));  // 98 = 2 7^2
  EXPECT_FALSE(fft_size_is_fast(22));
  EXPECT_FALSE(fft_size_is_fast(15));
}

}  // namespace
}  // namespace halvo_ref
