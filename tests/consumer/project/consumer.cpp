// A C++ program built against the installed package: it also reaches the one export with a
// C++ name, vexa_audio_set_head_pose.
#include <cstdio>

#include <vexa_audio.h>

int main() {
  vexa_audio_context_* context = vexa_audio_create(nullptr, nullptr, 0, 0);
  if (context == nullptr) {
    std::fprintf(stderr, "FAIL: vexa_audio_create gives no context\n");
    return 1;
  }
  const vexa_audio_mat4f pose{};
  const int32_t pose_result = vexa_audio_set_head_pose(context, pose);
  const int32_t destroy_result = vexa_audio_destroy(&context);
  if (pose_result != VEXA_ERR_NOT_SUPPORTED || destroy_result != VEXA_OK) {
    std::fprintf(stderr, "FAIL: set_head_pose gave %d (want -7), destroy gave %d\n",
                 static_cast<int>(pose_result), static_cast<int>(destroy_result));
    return 1;
  }
  std::printf("c++ consumer: ok\n");
  return 0;
}
