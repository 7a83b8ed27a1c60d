// Head pose from a matrix: part of the interface, not supported. Exported under its C++ name.

#include "frame/log.h"
#include "vexa_audio.h"

int32_t vexa_audio_set_head_pose(vexa_audio_context_* context,
                                 const vexa_audio_mat4f& head_pose_matrix) {
  // Written at error priority on every call, so an app that relies on the call notices.
  vexa::frame::error("%s: Enter called with context =[%p], head_pose_matrix=[%p]\n",
                     "vexa_audio_set_head_pose", static_cast<void*>(context),
                     static_cast<const void*>(&head_pose_matrix));
  return VEXA_ERR_NOT_SUPPORTED;
}
