// What an entry trace prints for caller input that it must not dereference.
//
// Traces are written before the checks, so they may see a null string or record that the
// checks then refuse. These stand-ins are only ever evaluated inside an open gate.
#pragma once

#include <cmath>

#include "vexa_audio.h"

namespace vexa::frame {

inline const char* shown(const char* text) { return text != nullptr ? text : "(null)"; }

// A null record's fields print as "nan".
inline vexa_audio_vec3f shown(const vexa_audio_vec3f* record) {
  return record != nullptr ? *record : vexa_audio_vec3f{NAN, NAN, NAN};
}

inline vexa_audio_quatf shown(const vexa_audio_quatf* record) {
  return record != nullptr ? *record : vexa_audio_quatf{NAN, NAN, NAN, NAN};
}

}  // namespace vexa::frame
