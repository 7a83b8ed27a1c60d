// A SOFA set's impulse responses brought to the engine's rate, as mysofa_resample does it
// (length ceil(N x factor), delays scaled, the rate updated), but by exact band-limited
// interpolation in the frequency domain: each response, zero-padded to an even number of the
// rates' common period (so that both transforms have an even size), is transformed, its
// spectrum padded (or, going down, rolled off over the top 5 % of the new band and cut) to the
// new length, and transformed back. That takes milliseconds where libmysofa's windowed-sinc
// resampler takes half a second for a set of 710 directions, and matches it to about -60 dB
// going up; going down the two anti-aliasing roll-offs differ above 22.8 kHz, and match to
// about -40 dB over the whole band, -60 dB below 20 kHz.
#pragma once

#include <string>

struct MYSOFA_HRTF;

namespace halvo_ref {

// False, with *reason set, if the file's rate cannot be used. Rates whose common period is too
// long for one transform (non-integer or coprime rates) go through mysofa_resample instead.
bool resample_hrtf(MYSOFA_HRTF* hrtf, double rate, std::string* reason);

}  // namespace halvo_ref
