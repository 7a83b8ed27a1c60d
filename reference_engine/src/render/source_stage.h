// How the sources of a block are heard: the stage a world client chooses once, at init, for
// its render mode. An update begins the block, hands the stage every playing source's spans
// (render/source_spans.h walks them) with its gains and geometry, and finishes the block into
// the stereo mix, before the room's reverb:
//
//   stereo    StereoPanner      objects panned by level, soundfields decoded to two cardioids
//   binaural  AmbisonicEncoder  objects and soundfields encoded into a third-order bus, which
//                               the binaural decoder turns with the head and decodes to the ears
//
// Sound channels are head-locked in both (render/channel_mix.h). The room (room/) hears every
// sound object's own signal too: the world client feeds each object's history as it hands the
// stage its spans, and the room adds the objects' reflections and the late field to the
// stage's room_bus() (the ambisonic stage's bus, before finish_block() decodes it) or, for a
// stage without one, to the mix. Nothing here allocates once the stage is built.
#pragma once

#include <cstdint>

#include "binaural/decoder_design.h"
#include "scene/source.h"
#include "scene/spatial.h"

namespace halvo_ref {

// One stretch of one source's samples within the block.
struct SourceSpan {
  int32_t id = 0;  // the source's id, stable for the world client's life
  const Source* source = nullptr;
  const SourceGeometry* geometry = nullptr;  // where a sound object is; zero for the others
  const float* in[4] = {};                   // the source's channels from the span's first frame
  int offset = 0;                            // the span's first sample in the block
  int count = 0;
  // The gains ramp from `from` to `to` over the block's first `ramp` samples (gain_ramp.h).
  const SourceGains* from = nullptr;
  const SourceGains* to = nullptr;
  int ramp = 0;
};

// A sound object's level before its direction: its volume times the roll-off at its distance.
// A stereo file is played as the sum of its channels, so each counts half.
inline float object_level(const Source& source, const SourceGeometry& geometry) {
  const float channel_share = source.data->channels.size() == 2 ? 0.5f : 1.0f;
  return source.volume * channel_share * rolloff_gain(source.rolloff, geometry.distance);
}

class SourceStage {
 public:
  virtual ~SourceStage() = default;

  // Samples by which the stage's output lags its input.
  virtual int latency() const = 0;
  // A new block for a head at `head`, mixed into `left` and `right` (the block's samples).
  virtual void begin_block(const HeadPose& head, float* left, float* right) = 0;
  // The gains `source` is heard with in this block.
  virtual SourceGains gains(const Source& source, const SourceGeometry& geometry) const = 0;
  virtual void render_span(const SourceSpan& span) = 0;
  // The block's third-order ambisonic bus on world axes (kAmbisonicChannels planar channels of
  // the block's length), where the room adds its reflections and late field before
  // finish_block() decodes it; null for a stage without one (the room then adds to the mix).
  virtual float* room_bus() { return nullptr; }
  // The binaural decoder's filters the bus is decoded with, or null.
  virtual const DecoderFilters* decoder_filters() const { return nullptr; }
  // Adds what the block's spans left pending to the mix.
  virtual void finish_block() = 0;
  // Forgets past blocks (after a pause, or a block that was not finite).
  virtual void clear() = 0;
};

}  // namespace halvo_ref
