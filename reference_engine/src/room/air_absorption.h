// Sound absorption by the air, ISO 9613-1, at 20 degrees C, 50 % relative humidity and one
// standard atmosphere.
#pragma once

#include "room/octave_bands.h"

namespace halvo_ref {

// The attenuation in dB per metre at frequency `hz`.
double air_attenuation_db_per_metre(double hz);
// The energy attenuation coefficient m per band (intensity falls as exp(-m x)), 1/m: the
// attenuation at the band's centre divided by 10 log10(e).
BandValues air_energy_attenuation();

}  // namespace halvo_ref
