// Where the room's part of a block goes: binaurally a planar ambisonic bus (channel c's samples
// at bus + c * stride, before the head's rotation and decoding), in stereo mode left and right.
#pragma once

namespace halvo_ref {

struct RoomOutput {
  float* bus = nullptr;  // null: left and right instead
  int stride = 0;
  float* left = nullptr;
  float* right = nullptr;
};

}  // namespace halvo_ref
