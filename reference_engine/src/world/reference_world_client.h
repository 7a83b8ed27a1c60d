// The reference engine's world client: a scene of sources rendered offline, one application
// frame per update(), to 48 kHz stereo. Every operation takes the client's mutex, so the client
// may be called from several threads.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "assets/sound_bank.h"
#include "engine_api.h"
#include "output/pulse_output.h"
#include "output/wav_output.h"
#include "render/source_stage.h"
#include "room/room_renderer.h"
#include "scene/source.h"
#include "scene/transport_fade.h"
#include "settings/engine_config.h"

namespace halvo_ref {

class ReferenceWorldClient final : public HalvoWorldClient {
 public:
  ReferenceWorldClient() = default;
  ~ReferenceWorldClient() override = default;

  int32_t init(int32_t mode) override;
  int32_t createSoundObject(const char* filename) override;
  int32_t createSoundfield(const char* filename) override;
  int32_t createSoundChannel(const char* filename) override;
  HalvoVersion getVersion() override;
  void reservedOperation7() override {}
  int32_t enableRoom(int32_t enable) override;
  void reservedOperation9() override {}
  int32_t isSoundPlaying(int32_t id) override;
  int32_t pause() override;
  int32_t pauseSound(int32_t id) override;
  int32_t playSound(int32_t id, int32_t looping) override;
  int32_t preloadSoundfile(const char* filename) override;
  int32_t resume() override;
  int32_t resumeSound(int32_t id) override;
  int32_t setRoomReverbAdjustments(float gain, float time_adjust, float brightness_adjust) override;
  int32_t setSoundObjectDistanceRolloffModel(int32_t id, int32_t model, float min_distance,
                                             float max_distance) override;
  int32_t setSoundObjectPosition(int32_t id, float x, float y, float z) override;
  int32_t getSoundObjectPosition(int32_t id, float* x, float* y, float* z) override;
  int32_t setSoundVolume(int32_t id, float volume) override;
  int32_t getSoundVolume(int32_t id, float* volume) override;
  int32_t setSoundfieldRotation(int32_t id, const float* wxyz) override;
  int32_t getSoundfieldRotation(int32_t id, float* wxyz) override;
  int32_t setHeadPosition(float x, float y, float z) override;
  int32_t getHeadPosition(float* x, float* y, float* z) override;
  int32_t setHeadRotation(float x, float y, float z, float w) override;
  int32_t getHeadRotation(float* x, float* y, float* z, float* w) override;
  int32_t stopSound(int32_t id) override;
  int32_t unloadSoundfile(const char* filename) override;
  int32_t getRenderingDelay() override;
  int32_t setRoomProperties(float size_x, float size_y, float size_z, int32_t wall_material,
                            int32_t ceiling_material, int32_t floor_material) override;
  int32_t update() override;

 private:
  // init(0)'s work (init runs it without letting an exception out).
  int32_t start(int32_t mode);
  int32_t create_source(SourceKind kind, const char* filename);
  // The source with this id in *source, or HALVO_REF_ERR_UNKNOWN_ID.
  int32_t find(int32_t id, Source** source);
  // use(source) under the lock, or the lookup's error (HALVO_REF_ERR_UNKNOWN_ID, and with a
  // kind HALVO_REF_ERR_WRONG_KIND unless the source is of that kind).
  // A refused id is logged, under the operation's name, once per client: an app that keeps
  // calling with a stale id each frame must not flood the log.
  template <typename Use>
  int32_t with_source(const char* operation, int32_t id, Use use);
  template <typename Use>
  int32_t with_source(const char* operation, int32_t id, SourceKind kind, Use use);
  void log_id_refusal_once(const char* operation, int32_t id, int32_t code, const char* cause);
  void configure_room();
  // `setting`: HALVO_OUTPUT_PULSE's text, for the log lines.
  void open_live_output(const char* setting);

  // The stage that hears the sources, for the render mode (false, with a line, if it cannot
  // be built).
  bool choose_stage();

  // One update: every playing source's spans through the stage, then the room, the engine's
  // fade, the finite guard and the outputs.
  void render_block();
  // `count` samples of a playing source; the cursor and state move only if `advance`.
  void render_source(int32_t id, Source& source, const SourceGeometry& geometry, int count,
                     bool advance);
  // The fade-out left by pausing or stopping a source.
  void render_release(int32_t id, Source& source, const SourceGeometry& geometry);
  // Hands the stage `count` samples of the source from *cursor, its gains ramping from `from`
  // to `to` over the first `ramp` samples and holding `to` after; *ended if a one-shot
  // reached its end.
  void render_spans(int32_t id, const Source& source, const SourceGeometry& geometry,
                    size_t* cursor, bool* ended, const SourceGains& from, const SourceGains& to,
                    int ramp, int count);
  // After a block that was not finite: silence it, drop the room's tails and the sources'
  // ramps, and say so once.
  void reset_non_finite_state();
  // The room (world/world_client_room.cpp): an object's signal into its room history, `count`
  // samples from `cursor` with a transport envelope ramping from `from` to `to` over `ramp`
  // samples; the block's histories opened; every object's reflections and late feed, then the
  // room into the stage's bus or the mix.
  void feed_room(Source& source, size_t cursor, int count, float from, float to, int ramp);
  void open_room_block();
  void render_room();

  std::mutex mutex_;
  bool initialised_ = false;
  bool paused_ = false;
  EngineFade engine_fade_ = EngineFade::kNone;
  bool id_refusal_logged_ = false;
  EngineConfig config_;
  SoundBank bank_;
  std::vector<Source> sources_;  // indexed by id
  HeadPose head_;
  bool room_enabled_ = false;
  RoomSettings room_;
  std::unique_ptr<RoomRenderer> room_renderer_;
  std::vector<float> mix_left_, mix_right_;
  std::unique_ptr<SourceStage> stage_;  // chosen at init
  WavOutput output_;
  bool output_failed_ = false;
  bool non_finite_logged_ = false;
  std::unique_ptr<PulseOutput> live_output_;  // null unless HALVO_OUTPUT_PULSE asks for it
};

}  // namespace halvo_ref
