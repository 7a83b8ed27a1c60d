// The HRTF reader and the decoder's design on the sets users bring, each made small from the
// system's KEMAR set: other rates and lengths (against libmysofa's own resampler), a set
// padded with zeros, and valid SOFA files of another convention. (A horizontal-only set is
// heard through the client in binaural/horizontal_set_test.cpp; crafted sets' memory is
// measured in hrtf_memory_test.cpp.)
#include <gtest/gtest.h>
#include <mysofa.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "binaural/decoder_design.h"
#include "binaural/fft.h"
#include "binaural/hrtf_resample.h"
#include "binaural/hrtf_set.h"
#include "sofa_fixture.h"

namespace halvo_ref {
namespace {

using halvo_test::SofaFixture;

const SofaFixture& kemar() {
  static const SofaFixture set = halvo_test::kemar_fixture(HALVO_REF_DEFAULT_HRTF_PATH);
  return set;
}

// Named for this process: runs beside each other on one machine share the temporary folder.
std::string fixture_path(const std::string& name) {
  return ::testing::TempDir() + "halvo_" + std::to_string(getpid()) + "_" + name;
}

std::string written(const std::string& name, const SofaFixture& set) {
  const std::string path = fixture_path(name);
  EXPECT_TRUE(halvo_test::write_sofa(path, set)) << path;
  return path;
}

struct MysofaFree {
  void operator()(MYSOFA_HRTF* hrtf) const { mysofa_free(hrtf); }
};
using Hrtf = std::unique_ptr<MYSOFA_HRTF, MysofaFree>;

Hrtf load(const std::string& path) {
  int code = 0;
  Hrtf hrtf(mysofa_load(path.c_str(), &code));
  EXPECT_TRUE(hrtf != nullptr) << path << ": libmysofa error " << code;
  return hrtf;
}

// Energy of a - b against that of b, in dB.
double difference_db(const float* a, const float* b, size_t count) {
  double difference = 0, energy = 0;
  for (size_t i = 0; i < count; ++i) {
    difference += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    energy += double(b[i]) * b[i];
  }
  return 10 * std::log10(difference / energy);
}

// The same below 20 kHz: the energy of the difference of the spectra (each response
// transformed on its own) against that of b's.
double audible_difference_db(const MYSOFA_HRTF& a, const MYSOFA_HRTF& b) {
  const int n = static_cast<int>(b.N);
  int size = 2;
  while (size < n) size *= 2;
  const RealFft& fft = *RealFft::of_size(size);
  FftFloats time = fft_floats(static_cast<size_t>(size));
  FftFloats spectra[2] = {fft_floats(static_cast<size_t>(size + 2)),
                          fft_floats(static_cast<size_t>(size + 2))};
  const int audible = static_cast<int>(20000.0 * size / 48000);
  double difference = 0, energy = 0;
  for (unsigned c = 0; c < b.R * b.M; ++c) {
    const MYSOFA_HRTF* both[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
      std::copy(both[i]->DataIR.values + c * n, both[i]->DataIR.values + (c + 1) * n, time.get());
      fft.forward(time.get(), spectra[i].get());
    }
    for (int k = 0; k < 2 * audible; ++k) {
      difference += std::pow(double(spectra[0][k]) - spectra[1][k], 2);
      energy += std::pow(double(spectra[1][k]), 2);
    }
  }
  return 10 * std::log10(difference / energy);
}

// Sets at the rates and lengths users have (SADIE's 256 taps at 44.1 kHz, telephone-band and
// odd rates, high-rate sets brought down) are read, and their responses at 48 kHz are
// libmysofa's own resampler's: the same length, to within its stop band.
TEST(HrtfFiles, SetsAtOtherRatesAndLengthsAreResampledAsLibmysofaDoes) {
  struct Case {
    double rate;
    int length;
    double ceiling_db;  // our responses against libmysofa's, the whole band
  };
  const Case cases[] = {
      {44100, 256, -50}, {22050, 256, -50}, {8000, 128, -50},  {47999, 256, -50},
      {32000, 200, -50}, {96000, 512, -35}, {88200, 512, -35}, {192000, 1024, -35},
  };
  for (const Case& c : cases) {
    SofaFixture set = kemar();
    halvo_test::keep_directions(&set, [](double azimuth, double) {
      return std::fmod(azimuth, 20.0) == 0.0;  // 158 of the 710 directions: a quicker test
    });
    set.sampling_rate = c.rate;
    halvo_test::set_length(&set, c.length);
    char name[64];
    std::snprintf(name, sizeof name, "kemar_%.0f_%d.sofa", c.rate, c.length);
    const std::string path = written(name, set);
    HrtfSet loaded;
    std::string error;
    EXPECT_TRUE(load_hrtf_set(path, &loaded, &error)) << name << ": " << error;

    Hrtf ours = load(path), theirs = load(path);
    ASSERT_TRUE(ours && theirs);
    std::string reason;
    if (!resample_hrtf(ours.get(), 48000, &reason)) {
      ADD_FAILURE() << name << ": " << reason;
      continue;
    }
    ASSERT_EQ(mysofa_resample(theirs.get(), 48000), MYSOFA_OK) << name;
    ASSERT_EQ(ours->N, theirs->N) << name;
    ASSERT_EQ(ours->DataIR.elements, theirs->DataIR.elements) << name;
    const double db =
        difference_db(ours->DataIR.values, theirs->DataIR.values, ours->DataIR.elements);
    const double audible_db = audible_difference_db(*ours, *theirs);
    std::printf("%s: %u taps at 48 kHz, %.1f dB from libmysofa's (below 20 kHz %.1f dB)\n", name,
                ours->N, db, audible_db);
    EXPECT_LT(db, c.ceiling_db) << name;
    EXPECT_LT(audible_db, -50.0) << name;
  }
}

DecoderFilters designed(const std::string& path) {
  HrtfSet set;
  DecoderFilters filters;
  std::string error;
  EXPECT_TRUE(load_hrtf_set(path, &set, &error)) << path << ": " << error;
  EXPECT_TRUE(design_decoder_filters(set, &filters, &error)) << path << ": " << error;
  return filters;
}

// The design reads a bounded stretch of each response: a set padded with zeros (as some tools
// write them) is fitted as the set itself, whatever the padding.
TEST(HrtfFiles, ASetPaddedWithZerosIsDesignedAsTheSetItself) {
  const DecoderFilters plain = designed(written("kemar.sofa", kemar()));
  for (const int taps : {2048, 8192}) {
    SofaFixture padded = kemar();
    halvo_test::set_length(&padded, taps);
    const DecoderFilters filters =
        designed(written("kemar_padded_" + std::to_string(taps) + ".sofa", padded));
    ASSERT_EQ(filters.left.size(), plain.left.size());
    EXPECT_EQ(filters.onset_removed, plain.onset_removed) << taps;
    EXPECT_EQ(filters.symmetric, plain.symmetric) << taps;
    const double left = difference_db(filters.left.data(), plain.left.data(), plain.left.size());
    const double right =
        difference_db(filters.right.data(), plain.right.data(), plain.right.size());
    std::printf("padded to %d taps: the filters differ from the plain set's by %.1f dB, %.1f dB\n",
                taps, left, right);
    // What differs is the resampler's rounding over a longer transform (-75 dB); before the
    // design's transform was bounded, the two differed by -0.1 dB.
    EXPECT_LT(std::max(left, right), -60.0) << taps;
  }
}

// Valid SOFA files the engine cannot render are refused with what they are and what it needs,
// not as unreadable files.
TEST(HrtfFiles, SetsOfAnotherConventionAreRefusedWithWhatTheyAre) {
  SofaFixture transfer_functions = kemar();
  transfer_functions.conventions = "SimpleFreeFieldHRTF";
  transfer_functions.data_type = "TF";
  halvo_test::set_length(&transfer_functions, 257);  // bins
  SofaFixture three_receivers = kemar();
  {
    const int n = three_receivers.length;
    std::vector<double> ir;
    for (int m = 0; m < three_receivers.measurements(); ++m) {
      const double* both = &three_receivers.ir[static_cast<size_t>(m) * 2 * n];
      ir.insert(ir.end(), both, both + 2 * n);
      ir.insert(ir.end(), both, both + n);  // a third microphone
    }
    three_receivers.ir = std::move(ir);
    three_receivers.receivers = 3;
    three_receivers.delays.resize(3, 0.0);
  }
  SofaFixture general = kemar();
  general.conventions = "GeneralFIR";
  struct Case {
    const char* name;
    const SofaFixture& set;
    const char* what;  // the start of the refusal
  };
  const Case cases[] = {
      {"hrtf.sofa", transfer_functions, "a SimpleFreeFieldHRTF set (DataType TF) of 2 receivers"},
      {"three_receivers.sofa", three_receivers, "a SimpleFreeFieldHRIR set (DataType FIR) of 3"},
      {"general.sofa", general, "a GeneralFIR set (DataType FIR) of 2 receivers"},
  };
  for (const Case& c : cases) {
    HrtfSet set;
    std::string error;
    EXPECT_FALSE(load_hrtf_set(written(c.name, c.set), &set, &error)) << c.name;
    std::printf("%s: %s\n", c.name, error.c_str());
    EXPECT_EQ(error.rfind(c.what, 0), 0u) << c.name << ": " << error;
    EXPECT_NE(error.find("the engine renders SimpleFreeFieldHRIR sets (impulse responses, "
                         "DataType FIR) of two receivers"),
              std::string::npos)
        << error;
  }
}

}  // namespace
}  // namespace halvo_ref
