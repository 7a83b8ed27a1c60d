// One take of a room through the shipped client: a context in the current folder (the asset
// root) renders a sound object in a room to a WAV file, which is read back.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "room_theory.h"

namespace room_test {

struct Take {
  Room room{};
  bool room_on = true;
  Point source, listener;
  std::array<float, 4> head{0, 0, 0, 1};  // x y z w
  bool binaural = false;
  float gain = 1, time_adjust = 1, brightness = 1;
  double seconds = 0.5;
  int updates_per_second = 60;  // HALVO_FRAMES_PER_SECOND; each update renders 48000 / it samples
  const char* file = "click.wav";  // written by the suite
  bool looping = false;
  // Called before each update with its index and the object's id (to move it).
  std::function<void(void* context, int32_t id, int update)> before;
};

struct Mix {
  std::vector<double> left, right;
};

// The take's mix; empty (with *error set) if a call failed.
Mix render(const Take& take, std::string* error);
// a - b, sample by sample.
Mix difference(const Mix& a, const Mix& b);

}  // namespace room_test
