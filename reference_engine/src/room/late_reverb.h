// The late reverb: one feedback delay network that every source feeds, fed `onset` seconds
// after the direct sound. Sixteen delay lines around the room's mean free path, mixed through
// a 16 x 16 Hadamard matrix (orthogonal, so the network itself loses nothing), each with a
// decay filter that takes out what the line's delay d should lose in each band:
//   gain_b = 10^(-3 d / T_b)   (-60 dB over T_b seconds),
// a gain and a Butterworth high shelf at every band edge, of order 2, or 4 to 8 at the edges
// whose neighbouring bands' decays differ most (a slower band's tail then stays out of its
// neighbour). Nothing else in the loop has a memory of its own, so any decay down to the
// shortest bound is what is heard. The input passes a diffuser (allpasses, below) and a band
// filter of the energy share the late part carries in each band, relative to its share at mid
// frequencies.
//
// Energy: an impulse of energy N (one into each line) leaves the network with about
// N T fs / (13.82 d_mean) in all, 1/N of it through each line (delays in samples). The output
// is a diffuse field: binaurally, line i is ambisonic channel i of order l at 1/sqrt(2l + 1)
// (SN3D, isotropic), so its W channel, the pressure, carries 1/N of the energy at mid
// frequencies; above the decoder's MagLS cutoff the orders 0 and 1 are turned down and the
// input made up for it (late_reverb_coherence.h), so that the ears hear a diffuse field's
// coherence at the same level. In stereo the sum and difference of two orthogonal ±1 sums of
// the lines each carry half of that.
#pragma once

#include <vector>

#include "binaural/cpu_features.h"
#include "binaural/decoder_design.h"
#include "room/band_filter.h"
#include "room/room_model.h"
#include "room/room_output.h"

namespace halvo_ref {

// The network's state, and what one block needs; the per-block loop (late_network_loop.h) is
// built once plain and once for AVX2/FMA, chosen at run time.
struct LateNetwork {
  static constexpr int kLines = 16;
  static constexpr int kLineRing = 4096;  // frames in the lines' ring
  static constexpr int kMaxLineSamples = kLineRing - 3;
  static constexpr int kMaxOnsetSamples = 8192;  // a power of two: its ring wraps by a mask
  static constexpr int kStretch = 128;           // samples run before their output is added
  // The decay filters' biquads: a second-order shelf at every band edge, and four more
  // sections that raise the order (to 4, 6 or 8) where neighbouring bands' decays differ most
  // (decay_orders() in late_reverb.cpp): there a slow band's tail would otherwise spread into
  // its faster neighbour through the shelf's transition.
  static constexpr int kDecaySections = kBandCount - 1 + 4;
  // The input's and the lowest orders' spectral shaping, one lane each: second-order shelves
  // at every edge.
  static constexpr int kShapingSections = kBandCount - 1;
  static constexpr int kShapingLanes = 8;  // the input, ambisonic channels 0 to 3, and three unused
  std::vector<float> lines;   // kLineRing frames of kLines: frame f, line i at f * kLines + i
  std::vector<float> frames;  // kStretch frames of the lines' filtered outputs
  alignas(32) int length[kLines] = {};  // each line's delay: read `length` frames back
  int write = 0;                        // the frame written next
  BandFilterLanes<kLines, kDecaySections> decay;
  // Lane 0 on the input (the late part's share of the energy in each band); lanes 1 to 4 on
  // the output of ambisonic channels 0 to 3, the orders 0 and 1 (binaurally, the coherence
  // correction of late_reverb_coherence.h; in stereo mode they pass it unchanged). One vector
  // for both: each sample's input and line outputs are ready at the same step.
  BandFilterLanes<kShapingLanes, kShapingSections> shaping;
  std::vector<float> onset;  // the onset delay, a ring of kMaxOnsetSamples
  int onset_samples = 0, onset_index = 0;
  // The input's diffuser: Schroeder allpasses in series, of delays a fraction of the mean free
  // path (late_reverb.cpp), each a ring of kDiffuserRing. An impulse leaves it a dense burst,
  // so that the network's first passes are already dense where long lines alone would return
  // a few echoes (a hall's lines are tens of milliseconds long). Flat in magnitude, it changes
  // no band's level; its gains keep its own tail shorter than the room's shortest decay.
  static constexpr int kDiffusers = 4;
  static constexpr int kDiffuserRing = 2048;  // a power of two
  struct DiffuserTaps {
    float gain[kDiffusers] = {};
    int delay[kDiffusers] = {};
  };
  std::vector<float> diffuser;  // kDiffusers rings
  DiffuserTaps diffuser_taps;
  int diffuser_index = 0;
  // A first-order high-pass at 20 Hz before the network: at 0 Hz every line's delay is in
  // phase at once, and the network's modes there would stand far above its others.
  float dc_in = 0, dc_out = 0;
  // Whether every line and filter state is exactly zero.
  bool rung_out() const;
};

struct LateBlock {
  const float* input = nullptr;
  int count = 0;
  const float* weight = nullptr;  // per line, into the bus
  const float* to_left = nullptr;
  const float* to_right = nullptr;
  RoomOutput output;
};

using LateKernel = void (*)(LateNetwork& network, const LateBlock& block);
void late_network_plain(LateNetwork& network, const LateBlock& block);
extern const LateKernel kLateNetworkAvx2;  // null where it is not built

class LateReverb {
 public:
  static constexpr int kLines = LateNetwork::kLines;
  static constexpr int kMaxLineSamples = LateNetwork::kMaxLineSamples;
  static constexpr int kMaxOnsetSamples = LateNetwork::kMaxOnsetSamples;
  // Allocates the lines, with the kernel `simd` chooses; throws std::bad_alloc. Binaurally,
  // `decoder` is the head's decoder, whose diffuse-field coherence is corrected (below); null
  // in stereo mode.
  LateReverb(const DecoderFilters* decoder, SimdMode simd);

  // The lines' delays and decay filters for `room` (no allocation).
  void configure(const RoomModel& room);
  void clear();
  // The energy of the output's W channel (or stereo pair) at mid frequencies (500 Hz and
  // 1 kHz) per unit of energy fed: T fs / (13.82 d_mean).
  double output_per_feed() const { return output_per_feed_; }
  bool silent() const { return silent_; }

  // Runs `count` samples of `input` (the sum of the sources' feeds) through the network and
  // adds the output: into a planar 16-channel ambisonic bus or, with its bus null, into left
  // and right.
  void process(const float* input, int count, float gain, const RoomOutput& output);

 private:
  LateNetwork network_;
  LateKernel kernel_;
  // Binaurally, per band, the energy the input gains to make up for the lowest orders'
  // correction (dB), and the correction of order 0 and of order 1 (dB).
  BandValues makeup_db_, order0_db_, order1_db_;
  // Samples since the network last had input, and whether it has rung out to exact zeros
  // since (then a block of silence is not run through it).
  int quiet_samples_ = 0;
  double output_per_feed_ = 0;
  bool silent_ = true;
};

}  // namespace halvo_ref
