// The surface materials of the room: each code's name and its absorption coefficient per octave
// band, 125 Hz to 8 kHz (the table and its sources are in the engine's README).
#pragma once

#include <cstdint>

#include "room/octave_bands.h"

namespace halvo_ref {

struct Material {
  const char* name;  // as the README's table names it
  float absorption[kBandCount];
};

// The material of a code, or null for a code the engine does not know.
const Material* material(int32_t code);

}  // namespace halvo_ref
