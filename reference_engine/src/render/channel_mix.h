// Sound channels in every stage: head-locked, left to left and right to right (mono to both),
// at their volume alone.
#pragma once

#include "source_stage.h"

namespace halvo_ref {

PanGains channel_gains(const Source& source);
void mix_channel(const SourceSpan& span, float* left, float* right);

}  // namespace halvo_ref
