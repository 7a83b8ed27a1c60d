// What a reflection encoded at first order loses through the third-order binaural decoder:
// for a plane wave from an isotropic spread of directions, the ears receive
//   E_full(f) = sum over the 16 channels n of |H_n(f)|^2 / (2 l_n + 1)   (SN3D)
// from its full third-order encoding and only the first four terms from its first-order part.
// Their ratio per octave band (averaged over the band's middle, both ears) is the gain in dB
// that gives the first-order reflections the level a third-order plane wave has; most of it is
// at high frequencies, where the decoder relies on the higher orders. With `channels` 1 the
// same for a reflection encoded in W alone (the second-order images: omnidirectional, at the
// level a plane wave has on average over directions).
#pragma once

#include "binaural/decoder_design.h"
#include "room/octave_bands.h"

namespace halvo_ref {

BandValues first_order_correction_db(const DecoderFilters& filters, int channels = 4);

}  // namespace halvo_ref
