/*
 * Runs a scene through the client API and hands back the stereo mix as samples. Sounds are started
 * between updates, run() moves the mix forward one update at a time, and finish() closes the
 * context before it reads the WAV file. The first failure is kept as the error text and turns
 * later play and run calls into no-ops, so a caller can check once at the end.
 */
#include "library_scene.h"

#include <cstdlib>

#include "engine_fixture.h"

namespace halvo_binaural {

// The rotation must be a unit quaternion. A quarter turn about +Y, (0, 0.707, 0, 0.707), takes the
// front (0, 0, -1) to the left (-1, 0, 0).
Vector3 head_to_world(const HeadPose& head, const Vector3& p) {
  const auto& [qx, qy, qz, qw] = head.rotation;
  // v' = v + 2w (u x v) + 2 u x (u x v), u the quaternion's vector part.
  const Vector3 uv{qy * p.z - qz * p.y, qz * p.x - qx * p.z, qx * p.y - qy * p.x};
  const Vector3 uuv{qy * uv.z - qz * uv.y, qz * uv.x - qx * uv.z, qx * uv.y - qy * uv.x};
  return {head.position.x + p.x + 2 * (qw * uv.x + uuv.x),
          head.position.y + p.y + 2 * (qw * uv.y + uuv.y),
          head.position.z + p.z + 2 * (qw * uv.z + uuv.z)};
}

LibraryScene::LibraryScene(const std::string& wav_path) : wav_path_(wav_path) {
  setenv("HALVO_OUTPUT_WAV", wav_path.c_str(), 1);
  context_ = vexa_audio_create(nullptr, nullptr, 0, 0);
  // The variable is set only around the creation, so a context created later does not inherit this
  // path.
  unsetenv("HALVO_OUTPUT_WAV");
  if (context_ == nullptr) fail("vexa_audio_create failed");
}

LibraryScene::~LibraryScene() {
  if (context_ != nullptr) vexa_audio_destroy(&context_);
}

void LibraryScene::fail(const std::string& what) {
  if (error_.empty()) error_ = what;
}

int32_t LibraryScene::play_object(const char* file, const Vector3& position, bool looping) {
  if (!ok()) return -1;
  const int32_t id = vexa_audio_create_sound_object(context_, file);
  // The chain stops at the first failure: a negative id is not passed on, and the sound gets its
  // position before it starts.
  if (id < 0 ||
      vexa_audio_set_sound_object_position(context_, id, static_cast<float>(position.x),
                                           static_cast<float>(position.y),
                                           static_cast<float>(position.z)) != VEXA_OK ||
      vexa_audio_play_sound(context_, id, looping ? 1 : 0) != VEXA_OK) {
    fail(std::string("cannot play ") + file + " as a sound object");
    return -1;
  }
  return id;
}

int32_t LibraryScene::play_field(const char* file) {
  if (!ok()) return -1;
  const int32_t id = vexa_audio_create_soundfield(context_, file);
  if (id < 0 || vexa_audio_play_sound(context_, id, 0) != VEXA_OK) {
    fail(std::string("cannot play ") + file + " as a soundfield");
    return -1;
  }
  return id;
}

void LibraryScene::run(int count, const HeadPose& head, const std::function<void(int)>& before) {
  for (int i = 0; i < count && ok(); ++i) {
    const auto& [qx, qy, qz, qw] = head.rotation;
    // The callback gets the index within this run, not the scene's total, and acts before the head
    // pose is set for the same update.
    if (before) before(i);
    if (vexa_audio_set_head_position(context_, static_cast<float>(head.position.x),
                                     static_cast<float>(head.position.y),
                                     static_cast<float>(head.position.z)) != VEXA_OK ||
        vexa_audio_set_head_rotation(context_, static_cast<float>(qx), static_cast<float>(qy),
                                     static_cast<float>(qz), static_cast<float>(qw)) != VEXA_OK ||
        vexa_audio_update(context_) != VEXA_OK) {
      fail("update " + std::to_string(updates_) + " failed");
    }
    ++updates_;
  }
}

Ears LibraryScene::finish() {
  // The context is closed even if an earlier call failed; only the reading of the mix is skipped
  // then.
  if (context_ != nullptr) vexa_audio_destroy(&context_);
  if (!ok()) return {};
  halvo_test::Channels mix = halvo_test::read_wav(wav_path_);
  if (mix.size() != 2) {
    fail("the mix is not stereo");
    return {};
  }
  return {std::move(mix[0]), std::move(mix[1])};
}

Ears slice(const Ears& mix, size_t begin, size_t frames) {
  Ears out{std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
  // Frames past the end of the mix stay zero, so the result has the asked length. A 1000-frame mix
  // sliced at 800 for 800 frames gives 200 copied and 600 silent. Both ears must be equally long,
  // as only the left is checked.
  for (size_t i = 0; i < frames && begin + i < mix.left.size(); ++i) {
    out.left[i] = mix.left[begin + i];
    out.right[i] = mix.right[begin + i];
  }
  return out;
}

}  // namespace halvo_binaural
