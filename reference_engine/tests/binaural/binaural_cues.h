// Binaural cues measured on two ear signals, the way a listening test would describe them:
// interaural time difference by cross-correlation below 1.5 kHz, interaural level differences
// in octave bands, band and broadband levels, and bursts of energy above a cut-off (clicks).
#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <vector>

namespace halvo_binaural {

constexpr int kRate = 48000;

struct Ears {
  std::vector<float> left, right;
};

// Centres of the octave bands in which level differences are measured.
constexpr std::array<double, 5> kOctaveCentres = {500.0, 1000.0, 2000.0, 4000.0, 8000.0};

struct Cues {
  double itd_seconds;                             // > 0: the left ear hears it first
  std::array<double, kOctaveCentres.size()> ild;  // dB, left over right, per octave band
  double left_2_8k_db, right_2_8k_db;             // each ear's level between 2 and 8 kHz
  double level_db;                                // both ears together, whole band
};

// The one-sided spectrum of a signal zero-padded to fft_size (a power of two no shorter than
// the signal), with band energies normalised so that they do not depend on fft_size.
class Spectrum {
 public:
  Spectrum(const std::vector<float>& x, size_t fft_size);
  const std::vector<std::complex<double>>& bins() const { return bins_; }
  size_t fft_size() const { return fft_size_; }
  double hz_per_bin() const { return static_cast<double>(kRate) / fft_size_; }
  // Energy of the bins in [lo_hz, hi_hz).
  double band_energy(double lo_hz, double hi_hz) const;

 private:
  size_t fft_size_;
  std::vector<std::complex<double>> bins_;
};

// The cues of one ear pair; both signals must be at most kCueFftSize samples long.
constexpr size_t kCueFftSize = 16384;
Cues measure_cues(const Ears& ears);

// Interaural time difference from the two ears' spectra: the lag, within +-1 ms, at which
// their cross-correlation low-passed at 1.5 kHz peaks, found to a fraction of a microsecond.
double itd_seconds(const Spectrum& left, const Spectrum& right);

// The loudest energy above cutoff_hz in any Hann window of `window` samples (hop window / 2)
// over x[begin, end), in dB relative to the mean whole-band energy of those windows: a click
// measured against the level of the sound it interrupts.
double worst_high_band_db(const std::vector<float>& x, size_t begin, size_t end, double cutoff_hz,
                          size_t window);

double to_db(double energy_ratio);

}  // namespace halvo_binaural
