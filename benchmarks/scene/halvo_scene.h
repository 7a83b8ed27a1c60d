// The scene rendered by the host reference engine through libhalvo_client's functions.
#pragma once

#include <string>
#include <vector>

#include "scene_layout.h"
#include "vexa_audio.h"

namespace scene_bench {

class HalvoScene {
 public:
  // The engine's asset root must already be the folder that holds kSourceFile (it is the
  // current directory when there is no Java side). ok() tells whether set-up succeeded.
  explicit HalvoScene(const SceneConfig& config);
  ~HalvoScene();
  HalvoScene(const HalvoScene&) = delete;
  HalvoScene& operator=(const HalvoScene&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // One frame of the application's main loop: head pose, then one engine update.
  bool render_update();

 private:
  vexa_audio_context_* context_ = nullptr;
  SceneConfig config_;
  std::vector<int32_t> ids_;
  int updates_ = 0;
  std::string error_;
};

}  // namespace scene_bench
