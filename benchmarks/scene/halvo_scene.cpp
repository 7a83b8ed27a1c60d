/*
 * Starts a set of looping sources through the vexa_audio calls, then steps them one update at a
 * time. A failed set-up step leaves a message in error_ and ends the constructor, so callers check
 * ok() before render_update(). The ids kept at set-up are what later updates use to move the
 * sources.
 */
#include "halvo_scene.h"

#include <cstdlib>

#include "halvo_reference.h"

namespace scene_bench {

HalvoScene::HalvoScene(const SceneConfig& config) : config_(config) {
  // The engine reads its render mode when the context is created.
  setenv("HALVO_RENDER", config.binaural ? "binaural" : "stereo", 1);
  context_ = vexa_audio_create(nullptr, nullptr, 0, 0);
  // Removed at once, so that the setting does not carry over to anything created later in the
  // process.
  unsetenv("HALVO_RENDER");
  if (context_ == nullptr) {
    error_ = "vexa_audio_create failed";
    return;
  }
  if (vexa_audio_preload_soundfile(context_, kSourceFile) != VEXA_OK) {
    error_ = std::string("cannot preload ") + kSourceFile;
    return;
  }
  for (int i = 0; i < config.sources; ++i) {
    const int32_t id = vexa_audio_create_sound_object(context_, kSourceFile);
    const Position where = source_position(i, config.sources);
    // The chain stops at the first failure, so a negative id is never passed on to the other
    // calls.
    if (id < 0 ||
        vexa_audio_set_sound_object_position(context_, id, where.x, where.y, where.z) != VEXA_OK ||
        vexa_audio_play_sound(context_, id, 1) != VEXA_OK) {
      error_ = "cannot start source " + std::to_string(i);
      return;
    }
    ids_.push_back(id);
  }
  if (config.room && (vexa_audio_set_room_properties(
                          context_, 8.0f, 3.0f, 10.0f, HALVO_REF_MATERIAL_PLASTER_SMOOTH,
                          HALVO_REF_MATERIAL_ACOUSTIC_CEILING_TILES,
                          HALVO_REF_MATERIAL_PARQUET_ON_CONCRETE) != VEXA_OK ||
                      vexa_audio_enable_room(context_, 1) != VEXA_OK)) {
    error_ = "cannot switch the room on";
  }
}

HalvoScene::~HalvoScene() {
  if (context_ != nullptr) vexa_audio_destroy(&context_);
}

bool HalvoScene::render_update() {
  // Counted before use, so the first update asks for the positions of step 1. OpenAlScene does the
  // same, which keeps the two renderers' paths in step.
  ++updates_;
  const int n = static_cast<int>(ids_.size());
  for (int i = 0; config_.moving && i < n; ++i) {
    const Position where = moving_source_position(i, n, updates_);
    if (vexa_audio_set_sound_object_position(context_, ids_[static_cast<size_t>(i)], where.x,
                                             where.y, where.z) != VEXA_OK) {
      return false;
    }
  }
  // The pose is set before the update that is to use it. The first call that fails skips the rest
  // and returns false, which ends the run.
  return vexa_audio_set_head_position(context_, 0.0f, 0.0f, 0.0f) == VEXA_OK &&
         vexa_audio_set_head_rotation(context_, 0.0f, 0.0f, 0.0f, 1.0f) == VEXA_OK &&
         vexa_audio_update(context_) == VEXA_OK;
}

}  // namespace scene_bench
