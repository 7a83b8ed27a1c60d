// The late field's interaural coherence through the head's decoder. An isotropic third-order
// field (every channel its own signal, SN3D weights 1/(2l + 1)) decoded binaurally has the
// coherence of a diffuse field through that head only where the decoder holds the head's
// phase: below kMagLsCutoffHz, where it is a complex fit. Above it the decoder fits
// magnitudes alone, and the channels even under the left/right mirror (W above all) come out
// louder at both ears than the odd ones: decoded, the isotropic field stays coherent (KEMAR:
// 0.47 at 4 kHz), where a head's diffuse field is not (below 0.02 from 2 kHz up).
//
// So, in the bands above the cutoff, the orders 0 and 1 of the late field are turned down
// until its decoded cross-spectrum (left times right, summed over the band) vanishes, each
// order as a whole (its channels alike, so that the head's rotation changes nothing), and the
// input makes up the power this takes from the band, so that the late field's level at the
// ears stays the isotropic field's. Below the cutoff nothing changes.
#pragma once

#include "binaural/decoder_design.h"
#include "room/octave_bands.h"

namespace halvo_ref {

struct LateCoherenceCorrection {
  BandValues order0_db, order1_db;  // gains on the late field's orders 0 and 1
  BandValues makeup_db;             // the input's gain that keeps the decoded power
  BandValues isotropic, corrected;  // the decoded coherence per band, before and after
};

LateCoherenceCorrection late_coherence_correction(const DecoderFilters& decoder);

}  // namespace halvo_ref
