#include "room/air_absorption.h"

#include <cmath>

namespace halvo_ref {

double air_attenuation_db_per_metre(double hz) {
  // ISO 9613-1:1993, equations (3) to (5) and annex B for the molar concentration of water
  // vapour, with T = 293.15 K, h_r = 50 %, p_a = p_r = 101.325 kPa.
  constexpr double kTemperature = 293.15, kReference = 293.15, kTriplePoint = 273.16;
  constexpr double kRelativeHumidity = 50.0;
  const double c = -6.8346 * std::pow(kTriplePoint / kTemperature, 1.261) + 4.6151;
  const double h = kRelativeHumidity * std::pow(10.0, c);  // percent, since p_a = p_r
  const double t = kTemperature / kReference;
  const double f_oxygen = 24.0 + 4.04e4 * h * (0.02 + h) / (0.391 + h);
  const double f_nitrogen =
      std::pow(t, -0.5) * (9.0 + 280.0 * h * std::exp(-4.170 * (std::pow(t, -1.0 / 3.0) - 1.0)));
  const double f2 = hz * hz;
  return 8.686 * f2 *
         (1.84e-11 * std::sqrt(t) +
          std::pow(t, -2.5) *
              (0.01275 * std::exp(-2239.1 / kTemperature) / (f_oxygen + f2 / f_oxygen) +
               0.1068 * std::exp(-3352.0 / kTemperature) / (f_nitrogen + f2 / f_nitrogen)));
}

BandValues air_energy_attenuation() {
  BandValues m;
  for (int b = 0; b < kBandCount; ++b) {
    m.v[b] = air_attenuation_db_per_metre(kBandCentres[b]) / (10.0 * std::log10(std::exp(1.0)));
  }
  return m;
}

}  // namespace halvo_ref
