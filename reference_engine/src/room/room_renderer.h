// The room's part of an update: the early reflections of every sound object and the one late
// reverb they all feed, added to the binaural bus (before the head's rotation and decoding) or
// to the stereo mix. Sound channels and soundfields are not in the room: they get neither.
//
// Each object feeds the late reverb with its own history (before its direction), at the level
// the revised diffuse-field theory gives for its distance r from the listener. Its reflected
// energy in all, at mid frequencies (T_mid the mean decay of 500 Hz and 1 kHz), is
//   E = g(r)^2 r_ref^2 312.2 T_mid / V exp(-0.04 r / T_mid),
// g the object's roll-off gain at r and r_ref the distance that gain stands for (r clamped to
// the inverse law's [min, max], so that g r_ref = min: the source's power; for the other laws
// r, at least 1 m), and the late reverb carries the part of it that arrives after its onset,
// the share (1 - a)^2 exp(-2 m l) (room_model.h); the early reflections carry their own.
// Neither the object's direction nor the head's turn enters it.
#pragma once

#include <vector>

#include "binaural/decoder_design.h"
#include "room/early_reflections.h"
#include "room/late_reverb.h"

namespace halvo_ref {

class RoomRenderer {
 public:
  // Allocates everything for blocks of `block` samples, with the kernels `simd` chooses; throws
  // std::bad_alloc. Binaurally, `decoder` is the head's decoder, whose loss on reflections
  // encoded at a lower order is made up.
  RoomRenderer(int block, const DecoderFilters* decoder, SimdMode simd);

  // False (and nothing changes) if a material code is unknown.
  bool configure(const RoomSettings& settings);
  const RoomModel& model() const { return model_; }
  // Forgets every tail (the objects' histories are cleared by forget()).
  void clear();
  void forget(RoomSend& send) const;

  void begin_block();
  // Whether an object's reflections still ring though it no longer feeds the room.
  bool ringing(const RoomSend& send) const { return send.quiet_samples < ring_; }
  // Starts the object's history for this block; every object that feeds or rings is opened
  // before it is fed. What the feed does not write is zero when the object renders.
  static void open(RoomSend& send);
  // Adds `span` samples of the object's mono signal at block offset `offset`, times a gain
  // that is `start` at the first sample and grows by `step` (spans come in order; a span
  // that repeats an earlier one's samples, a file's second channel, adds to them).
  void feed(RoomSend& send, const float* in, int offset, int span, float start, float step) const;
  // Renders the object's reflections and its feed of the late reverb for this block; its taps
  // are recomputed only when the object, the listener, the head (stereo) or the room moved.
  void render(RoomSend& send, bool fed, const Vec3& position, const Rolloff& rolloff,
              const Vec3& listener, const Quat& head_rotation);
  // Adds the room to a planar ambisonic bus (binaural) or to left and right (stereo).
  void finish_block(const RoomOutput& output);

 private:
  // Zeroes what the feed left unwritten in the object's block and copies the ring's start
  // after its end (room_send.h).
  void close(RoomSend& send) const;

  int block_;
  int ring_;  // history_ring(block_): every object's history ring
  bool binaural_;
  RoomModel model_;
  EarlyReflections early_;
  LateReverb late_;
  ScaleKernel scale_;                // the feed's
  int base_ = 0;                     // the history position of this block's first sample
  unsigned generation_ = 1;          // changes with every configure()
  ImageSource images_[kImageCount];  // of the object being rendered
  BandValues correction_db_;         // first_order_correction.h; zero in stereo mode
  BandValues omni_correction_db_;    // the same for the second-order taps, encoded in W alone
};

}  // namespace halvo_ref
