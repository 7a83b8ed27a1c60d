// The same scene rendered by OpenAL Soft on a loopback device (ALC_SOFT_loopback): 48 kHz
// stereo float, HRTF on for the binaural scenes and off otherwise, mixed on the caller's thread
// by alcRenderSamplesSOFT.
#pragma once

#include <string>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>

#include "scene_layout.h"

namespace scene_bench {

class OpenAlScene {
 public:
  OpenAlScene(const SceneConfig& config, const std::vector<float>& clip);
  ~OpenAlScene();
  OpenAlScene(const OpenAlScene&) = delete;
  OpenAlScene& operator=(const OpenAlScene&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Listener pose, then 800 frames rendered into the scene's own buffer.
  bool render_update();

 private:
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  ALuint buffer_ = 0;
  std::vector<ALuint> sources_;
  ALuint effect_ = 0;
  ALuint slot_ = 0;
  std::vector<float> mix_;  // interleaved stereo, one update long
  bool moving_ = false;
  int updates_ = 0;
  std::string error_;
};

}  // namespace scene_bench
