// A SOFA set's impulse responses brought to the engine's rate, as mysofa_resample does it
// (length ceil(N x factor), delays scaled, the rate updated), but by exact band-limited
// interpolation in the frequency domain: each response, zero-padded to a whole number of the
// rates' common period, is transformed, its spectrum padded (or cut, going down) to the new
// length, and transformed back. That takes milliseconds where libmysofa's windowed-sinc
// resampler takes half a second for a set of 710 directions, and matches it to about -60 dB.
#pragma once

#include <string>

struct MYSOFA_HRTF;

namespace halvo_ref {

// False, with *reason set, if the file's rate cannot be used. Rates whose common period is too
// long for one transform (non-integer or coprime rates) go through mysofa_resample instead.
bool resample_hrtf(MYSOFA_HRTF* hrtf, double rate, std::string* reason);

}  // namespace halvo_ref
