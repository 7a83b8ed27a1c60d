// A compact stereo reverb: per channel, eight damped feedback combs in parallel followed by four
// allpasses in series. Each comb's feedback is set so that its echoes fall by 60 dB in the
// room's reverberation time. All buffers are allocated at construction; process() allocates
// nothing. Its tail decays through subnormal floats unless the caller flushes them to zero
// (flush_to_zero.h), as the world client's update does.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace halvo_ref {

class Reverb {
 public:
  explicit Reverb(int max_block);

  // seconds: RT60; brightness: 1 neutral, towards 0 darker; gain: wet level.
  void configure(float seconds, float brightness, float gain);
  // Silences the tail (used when the room model is switched on).
  void clear();
  // Adds the reverberation of the block's mono sum to both channels.
  void process(float* left, float* right, int count);

 private:
  struct Comb {
    std::vector<float> buffer;
    size_t index = 0;
    float feedback = 0, damp = 0, filtered = 0;
  };
  struct Allpass {
    std::vector<float> buffer;
    size_t index = 0;
  };
  static constexpr int kCombs = 8;
  static constexpr int kAllpasses = 4;

  void run_channel(std::array<Comb, kCombs>& combs, std::array<Allpass, kAllpasses>& allpasses,
                   float* out, int count);

  std::array<Comb, kCombs> combs_[2];
  std::array<Allpass, kAllpasses> allpasses_[2];
  std::vector<float> input_, wet_;
  float gain_ = 1.0f;
};

}  // namespace halvo_ref
