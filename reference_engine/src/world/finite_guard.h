// The render's last line of defence: a block whose mix is not finite everywhere (which no
// accepted value should produce) is replaced by silence, and the state that fed it is reset
// by the caller, so one bad block never poisons the rest of the run.
#pragma once

namespace halvo_ref {

// Whether every sample of the planar stereo block is finite.
bool block_is_finite(const float* left, const float* right, int count);

}  // namespace halvo_ref
