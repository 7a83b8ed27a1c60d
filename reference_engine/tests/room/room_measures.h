// Measurements of a rendered room response: octave bands (zero-phase, by FFT), Schroeder's
// backward integration and the decay time it gives, energies over time windows, the
// interaural coherence of two signals and the echo density.
#pragma once

#include <vector>

namespace room_test {

// x filtered to the octave band around `centre` (edges centre / sqrt 2 and centre * sqrt 2,
// softened over the sixth of an octave inside each), by weighting the bins of one long FFT:
// for a band's decay, which no neighbouring band's tail may reach.
std::vector<double> octave_band(const std::vector<double>& x, double centre);

// The weight octave_band() gives the bin at `hz`.
double octave_weight(double hz, double centre);

// The energy of x in the band, all of it (from its spectrum; edges softened over a sixth of
// an octave across each, so that neighbouring bands' energies add up to the whole).
double band_energy(const std::vector<double>& x, double centre);

// The decay time from the Schroeder curve of x's energy: the least-squares slope between
// -5 and -25 dB (T20) scaled to 60 dB, in seconds; NaN if the curve never falls to -25 dB.
double schroeder_decay_seconds(const std::vector<double>& x, int rate);

// The energy of x over [from, to) seconds.
double energy(const std::vector<double>& x, double from, double to, int rate);

// The largest normalised cross-correlation of a and b over lags within +-1 ms.
double coherence(const std::vector<double>& a, const std::vector<double>& b, int rate);

// The normalised echo density of x at `seconds` (Abel and Huang, 2006): in a 20 ms Hann
// window there, the weighted share of samples farther from zero than the window's standard
// deviation, over a Gaussian's share (erfc(1 / sqrt 2)). Noise reads about 1, a sparse train of
// echoes near 0.
double echo_density(const std::vector<double>& x, double seconds, int rate);

double db(double ratio);

}  // namespace room_test
