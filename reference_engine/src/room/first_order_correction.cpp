/*
 * Evaluates the decoder filters' frequency response directly at a few points per band and compares
 * the energy of all channels with that of the first `channels`, giving the ratio in dB.
 */
#include "room/first_order_correction.h"

#include <cmath>
#include <complex>

#include "binaural/ambisonics.h"

namespace halvo_ref {

BandValues first_order_correction_db(const DecoderFilters& filters, int channels) {
  BandValues correction;
  const int ears = filters.symmetric ? 1 : 2;
  for (int b = 0; b < kBandCount; ++b) {
    double full = 0, first = 0;
    // Five points from 2^-0.3 to 2^0.3 times the centre, about 812 to 1231 Hz around 1 kHz.
    for (int p = -2; p <= 2; ++p) {
      const double hz = kBandCentres[b] * std::pow(2.0, 0.15 * p);
      const std::complex<double> step = std::polar(1.0, -2.0 * M_PI * hz / HALVO_REF_SAMPLE_RATE);
      for (int ear = 0; ear < ears; ++ear) {
        const std::vector<float>& taps = ear == 0 ? filters.left : filters.right;
        for (int n = 0; n < kAmbisonicChannels; ++n) {
          std::complex<double> sum = 0, turn = 1;
          for (int k = 0; k < filters.length; ++k) {
            sum += double(taps[static_cast<size_t>(n * filters.length + k)]) * turn;
            turn *= step;
          }
          // Channel 5 gives order 2, as 4 <= 5 < 9, so its energy is divided by 5.
          int order = 0;
          while ((order + 1) * (order + 1) <= n) ++order;
          const double energy = std::norm(sum) / (2 * order + 1);
          full += energy;
          if (n < channels) first += energy;
        }
      }
    }
    // Twice the energy gives about 3 dB; without first-order energy the band stays uncorrected.
    correction.v[b] = first > 0 ? 10.0 * std::log10(full / first) : 0.0;
  }
  return correction;
}

}  // namespace halvo_ref
