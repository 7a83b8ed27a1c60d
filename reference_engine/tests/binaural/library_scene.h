// A scene driven through the shipped libhalvo_client.so into the reference engine, whose mix
// is read back from the engine's WAV output: each take is placed at a known frame of the mix.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "binaural_cues.h"
#include "hrir_dataset.h"
#include "vexa_audio.h"

namespace halvo_binaural {

constexpr int kFramesPerUpdate = 800;  // the engine's default, 60 updates a second

// The listener's head: where it is and the rotation (x, y, z, w) that turns the head frame
// into the world frame.
struct HeadPose {
  Vector3 position{0, 0, 0};
  std::array<double, 4> rotation{0, 0, 0, 1};
};

// p turned from the head frame into the world frame and moved to the head's position.
Vector3 head_to_world(const HeadPose& head, const Vector3& p);

class LibraryScene {
 public:
  // Creates the context in the current directory (the asset root), mixing into `wav_path`,
  // with the engine's knobs as they are in the environment.
  explicit LibraryScene(const std::string& wav_path);
  ~LibraryScene();
  LibraryScene(const LibraryScene&) = delete;
  LibraryScene& operator=(const LibraryScene&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  vexa_audio_context_* context() const { return context_; }

  // The frame of the mix that the next update starts at.
  size_t next_frame() const { return static_cast<size_t>(updates_) * kFramesPerUpdate; }

  // A new sound object from `file` at `position` (world frame), started; its id or -1.
  int32_t play_object(const char* file, const Vector3& position, bool looping);
  // A new first-order soundfield from `file`, started once; its id or -1.
  int32_t play_field(const char* file);

  // `count` updates, each after setting the head pose and calling `before(update index)`.
  void run(int count, const HeadPose& head, const std::function<void(int)>& before = nullptr);

  // Destroys the context, which finalises the WAV file, and reads the mix.
  Ears finish();

 private:
  void fail(const std::string& what);

  vexa_audio_context_* context_ = nullptr;
  std::string wav_path_;
  int updates_ = 0;
  std::string error_;
};

// Stereo slice [begin, begin + frames) of a mix.
Ears slice(const Ears& mix, size_t begin, size_t frames);

}  // namespace halvo_binaural
