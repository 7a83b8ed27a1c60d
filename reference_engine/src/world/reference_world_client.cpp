/*
 * Keeps a scene of sources, a listener pose and a room, and renders one fixed-size stereo block of
 * it per update(). init(0) must succeed first, because it sizes the mix buffers and builds the
 * stage and room renderer that a block needs. Other operations change the stored state under the
 * mutex, and the next update() picks it up. Within a block the sources go through the stage, then
 * come the room, the engine's fade, the finite check and the outputs, in that order. A source's id
 * is its index in sources_, and the operations on sources share one locked lookup.
 */
#include "reference_world_client.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>

#include "finite_guard.h"
#include "flush_to_zero.h"
#include "init_checks.h"
#include "logging/engine_log.h"
#include "logging/host_logging.h"
#include "no_exceptions.h"
#include "refusal_log.h"
#include "render/source_spans.h"

namespace halvo_ref {
namespace {

using Lock = std::lock_guard<std::mutex>;

// The defaults are finite, so one helper checks one, two or three values. NaN and both infinities
// fail.
bool finite(float a, float b = 0, float c = 0) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

// A soundfield needs exactly four channels, the other kinds one or two, so a 3-channel file is
// refused for every kind.
bool accepts(SourceKind kind, size_t channels) {
  return kind == SourceKind::kSoundfield ? channels == 4 : (channels == 1 || channels == 2);
}

}  // namespace

// init answers 1 for success and 0 for failure, so an exception must become 0 here, not one of the
// error codes the other operations use.
int32_t ReferenceWorldClient::init(int32_t mode) {
  return without_exceptions("init", 0, [&] { return start(mode); });
}

int32_t ReferenceWorldClient::start(int32_t mode) {
  Lock lock(mutex_);
  if (mode != 0) return 0;
  // A repeated init(0) succeeds without reading the settings again, so a running client keeps its
  // buffers, stage and outputs. The mode is tested first, so a non-zero mode gets 0 even then.
  if (initialised_) return 1;
  const Settings settings = read_settings();
  // The first context's init opens the log file, before its own lines.
  open_host_log_file(settings[SettingId::kLogFile]);
  warn_about_unknown_settings(settings);
  std::string config_error;
  if (!engine_config_from(settings, &config_, &config_error)) {
    log_error("init: %s", config_error.c_str());
    return 0;
  }
  // These are sized once here, so that update() only has to refill them.
  const auto block = static_cast<size_t>(config_.frames_per_update);
  mix_left_.assign(block, 0.0f);
  mix_right_.assign(block, 0.0f);
  bank_.set_max_bytes(config_.max_sound_bytes);
  // Needs config_ filled in, since both the stage and the room renderer are built from it.
  if (!choose_stage()) return 0;
  std::string output_error;
  // An empty path means no recording was asked for. A path that cannot be opened refuses init,
  // unlike live output, which is optional.
  if (!config_.output_path.empty() && !output_.open(config_.output_path, config_.output_pcm16,
                                                    config_.frames_per_update, &output_error)) {
    log_error("init: HALVO_OUTPUT_WAV=%s: %s", config_.output_path.c_str(), output_error.c_str());
    return 0;
  }
  if (config_.live_output) open_live_output(settings[SettingId::kOutputPulse]);
  // Set last, so a failure in any earlier step leaves update() refusing to render, and init(0) can
  // be tried again from the start.
  initialised_ = true;
  return 1;
}

int32_t ReferenceWorldClient::create_source(SourceKind kind, const char* filename) {
  Lock lock(mutex_);
  std::shared_ptr<const SoundData> data;
  const int32_t loaded = bank_.load(filename, &data);
  if (loaded != HALVO_REF_OK) {
    log_load_refusal(operation_name(kind), filename, loaded);
    return loaded;
  }
  // The channel count is known only once the bank has delivered the data, so this check has to
  // follow the load.
  if (!accepts(kind, data->channels.size())) {
    return log_channel_refusal(operation_name(kind), filename, kind, data->channels.size());
  }
  Source source;
  source.kind = kind;
  source.data = std::move(data);
  // Only objects feed the room, so only they need a history. It is allocated now because rendering
  // must not allocate.
  if (kind == SourceKind::kObject) allocate_history(source.room, config_.frames_per_update);
  sources_.push_back(std::move(source));
  // The new source's index is its id: the third source created gets 2.
  return static_cast<int32_t>(sources_.size() - 1);
}

int32_t ReferenceWorldClient::createSoundObject(const char* filename) {
  return without_exceptions("createSoundObject", HALVO_REF_ERR_OUT_OF_MEMORY,
                            [&] { return create_source(SourceKind::kObject, filename); });
}
int32_t ReferenceWorldClient::createSoundfield(const char* filename) {
  return without_exceptions("createSoundfield", HALVO_REF_ERR_OUT_OF_MEMORY,
                            [&] { return create_source(SourceKind::kSoundfield, filename); });
}
int32_t ReferenceWorldClient::createSoundChannel(const char* filename) {
  return without_exceptions("createSoundChannel", HALVO_REF_ERR_OUT_OF_MEMORY,
                            [&] { return create_source(SourceKind::kChannel, filename); });
}

HalvoVersion ReferenceWorldClient::getVersion() {
  return HalvoVersion{HALVO_REF_VERSION_MAJOR, HALVO_REF_VERSION_MINOR};
}

// With three sources, ids 0 to 2 are found, while -1 and 3 are refused and leave *source
// untouched. The pointer is good only while the lock is held, since a create can make the vector
// move its elements.
int32_t ReferenceWorldClient::find(int32_t id, Source** source) {
  if (id < 0 || static_cast<size_t>(id) >= sources_.size()) return HALVO_REF_ERR_UNKNOWN_ID;
  *source = &sources_[static_cast<size_t>(id)];
  return HALVO_REF_OK;
}

// The lock is held from the lookup until use() returns, which keeps the Source pointer valid. The
// mutex is not recursive, so use() must not call another operation that locks it.
template <typename Use>
int32_t ReferenceWorldClient::with_source(const char* operation, int32_t id, Use use) {
  return without_exceptions(operation, HALVO_REF_ERR_OUT_OF_MEMORY, [&]() -> int32_t {
    Lock lock(mutex_);
    Source* source = nullptr;
    const int32_t found = find(id, &source);
    if (found != HALVO_REF_OK) {
      log_id_refusal_once(operation, id, found, "no source has this id");
      return found;
    }
    return use(*source);
  });
}

// Builds on the overload above, so the kind is tested under the same lock as the lookup, and an
// unknown id is reported before a wrong kind.
template <typename Use>
int32_t ReferenceWorldClient::with_source(const char* operation, int32_t id, SourceKind kind,
                                          Use use) {
  return with_source(operation, id, [&](Source& source) {
    if (source.kind == kind) return use(source);
    const std::string cause =
        std::string("source is a ") + kind_name(source.kind) + ", not a " + kind_name(kind);
    log_id_refusal_once(operation, id, HALVO_REF_ERR_WRONG_KIND, cause.c_str());
    return HALVO_REF_ERR_WRONG_KIND;
  });
}

// Call with the mutex held, as it reads sources_ and the flag. There is one flag for the whole
// client, not one per id or cause: a wrong-kind refusal of id 0 also silences a later unknown id
// 9. Callers still get the error code each time.
void ReferenceWorldClient::log_id_refusal_once(const char* operation, int32_t id, int32_t code,
                                               const char* cause) {
  if (id_refusal_logged_) return;
  id_refusal_logged_ = true;
  const std::string subject = std::to_string(id);
  const std::string full_cause = std::string(cause) + "; this client has " +
                                 std::to_string(sources_.size()) +
                                 " sources; later refusals of ids are not logged";
  log_refusal(operation, subject.c_str(), code, full_cause.c_str());
}

// Reports the source's own state. pause() leaves that alone, so a playing source still gives 1
// while the whole engine is paused. A bad id gives the lookup's error code instead of 0 or 1.
int32_t ReferenceWorldClient::isSoundPlaying(int32_t id) {
  return with_source(__func__, id,
                     [&](Source& source) { return source.state == PlayState::kPlaying ? 1 : 0; });
}

// Only chooses the fade; the next update() applies it. A second pause() in a row leaves
// engine_fade_ alone, so it cannot start another fade-out on an engine that is already silent.
int32_t ReferenceWorldClient::pause() {
  Lock lock(mutex_);
  if (!paused_) engine_fade_ = fade_after_pause(engine_fade_);
  paused_ = true;
  return HALVO_REF_OK;
}

// The counterpart of pause(): without a pause before it, it changes nothing. If no update() ran in
// between, the fade still pending from pause() is what fade_after_resume() starts from.
int32_t ReferenceWorldClient::resume() {
  Lock lock(mutex_);
  if (paused_) engine_fade_ = fade_after_resume(engine_fade_);
  paused_ = false;
  return HALVO_REF_OK;
}

int32_t ReferenceWorldClient::playSound(int32_t id, int32_t looping) {
  return with_source(__func__, id, [&](Source& source) {
    restart_source(source, looping != 0);
    return HALVO_REF_OK;
  });
}

int32_t ReferenceWorldClient::pauseSound(int32_t id) {
  return with_source(__func__, id, [&](Source& source) {
    pause_source(source);
    return HALVO_REF_OK;
  });
}

int32_t ReferenceWorldClient::resumeSound(int32_t id) {
  return with_source(__func__, id, [&](Source& source) {
    resume_source(source);
    return HALVO_REF_OK;
  });
}

int32_t ReferenceWorldClient::stopSound(int32_t id) {
  return with_source(__func__, id, [&](Source& source) {
    stop_source(source);
    return HALVO_REF_OK;
  });
}

int32_t ReferenceWorldClient::preloadSoundfile(const char* filename) {
  return without_exceptions("preloadSoundfile", HALVO_REF_ERR_OUT_OF_MEMORY, [&]() -> int32_t {
    Lock lock(mutex_);
    std::shared_ptr<const SoundData> data;
    const int32_t loaded = bank_.load(filename, &data);
    if (loaded != HALVO_REF_OK) log_load_refusal("preloadSoundfile", filename, loaded);
    return loaded;
  });
}

// Each source shares ownership of its sound data, so unloading a file cannot free samples that a
// source still uses.
int32_t ReferenceWorldClient::unloadSoundfile(const char* filename) {
  return without_exceptions("unloadSoundfile", HALVO_REF_ERR_OUT_OF_MEMORY, [&]() -> int32_t {
    Lock lock(mutex_);
    const int32_t unloaded = bank_.unload(filename);
    // Logged with its own cause, because log_load_refusal() would say that the file is missing
    // from the asset root, whereas here the name is just not loaded.
    if (unloaded == HALVO_REF_ERR_UNKNOWN_FILE) {
      log_refusal("unloadSoundfile", filename, unloaded, "no file of that name is loaded");
    } else if (unloaded != HALVO_REF_OK) {
      log_load_refusal("unloadSoundfile", filename, unloaded);
    }
    return unloaded;
  });
}

int32_t ReferenceWorldClient::setSoundVolume(int32_t id, float volume) {
  return with_source(__func__, id, [&](Source& source) {
    // NaN compares false with 0, so it takes the finite test to catch it. A refused value leaves
    // the old volume in place, while one above kMaxGain is accepted and lowered, and
    // getSoundVolume() then reports the lowered value.
    if (!finite(volume) || volume < 0) return HALVO_REF_ERR_BAD_PARAMETER;
    source.volume = std::min(volume, kMaxGain);
    return HALVO_REF_OK;
  });
}

int32_t ReferenceWorldClient::getSoundVolume(int32_t id, float* volume) {
  return with_source(__func__, id, [&](Source& source) {
    if (volume == nullptr) return HALVO_REF_ERR_BAD_PARAMETER;
    *volume = source.volume;
    return HALVO_REF_OK;
  });
}

int32_t ReferenceWorldClient::setSoundObjectPosition(int32_t id, float x, float y, float z) {
  return with_source(__func__, id, SourceKind::kObject, [&](Source& source) {
    if (!finite(x, y, z)) return HALVO_REF_ERR_BAD_PARAMETER;
    source.position = Vec3{x, y, z};
    return HALVO_REF_OK;
  });
}

int32_t ReferenceWorldClient::getSoundObjectPosition(int32_t id, float* x, float* y, float* z) {
  return with_source(__func__, id, SourceKind::kObject, [&](Source& source) {
    if (x == nullptr || y == nullptr || z == nullptr) return HALVO_REF_ERR_BAD_PARAMETER;
    *x = source.position.x;
    *y = source.position.y;
    *z = source.position.z;
    return HALVO_REF_OK;
  });
}

int32_t ReferenceWorldClient::setSoundObjectDistanceRolloffModel(int32_t id, int32_t model,
                                                                 float min_distance,
                                                                 float max_distance) {
  return with_source(__func__, id, SourceKind::kObject, [&](Source& source) {
    Rolloff rolloff{model, min_distance, max_distance};
    // Judged as the caller gave it, before the distances are raised below. A refusal keeps the
    // previous rolloff.
    if (!valid_rolloff(rolloff)) return HALVO_REF_ERR_BAD_PARAMETER;
    // update() flushes subnormal floats to zero, where the inverse law at the minimum would be
    // 0 / 0: a distance below the smallest normal float is taken as that float.
    const auto normal = [](float distance) {
      return distance > 0 && distance < FLT_MIN ? FLT_MIN : distance;
    };
    // Zero passes through unchanged. Both distances get the same treatment, so the minimum cannot
    // end up above the maximum: 1e-40 and 2e-40 both become FLT_MIN.
    rolloff.min_distance = normal(rolloff.min_distance);
    rolloff.max_distance = normal(rolloff.max_distance);
    source.rolloff = rolloff;
    return HALVO_REF_OK;
  });
}

int32_t ReferenceWorldClient::setSoundfieldRotation(int32_t id, const float* wxyz) {
  return with_source(__func__, id, SourceKind::kSoundfield, [&](Source& source) {
    Quat rotation;
    if (wxyz == nullptr || !normalised(wxyz[0], wxyz[1], wxyz[2], wxyz[3], &rotation)) {
      return HALVO_REF_ERR_BAD_PARAMETER;
    }
    // Stores the result of normalised(), not the caller's numbers, so the getter can return values
    // that differ from those set.
    source.rotation = rotation;
    return HALVO_REF_OK;
  });
}

int32_t ReferenceWorldClient::getSoundfieldRotation(int32_t id, float* wxyz) {
  return with_source(__func__, id, SourceKind::kSoundfield, [&](Source& source) {
    if (wxyz == nullptr) return HALVO_REF_ERR_BAD_PARAMETER;
    wxyz[0] = source.rotation.w;
    wxyz[1] = source.rotation.x;
    wxyz[2] = source.rotation.y;
    wxyz[3] = source.rotation.z;
    return HALVO_REF_OK;
  });
}

int32_t ReferenceWorldClient::setHeadPosition(float x, float y, float z) {
  Lock lock(mutex_);
  if (!finite(x, y, z)) return HALVO_REF_ERR_BAD_PARAMETER;
  head_.position = Vec3{x, y, z};
  return HALVO_REF_OK;
}

int32_t ReferenceWorldClient::getHeadPosition(float* x, float* y, float* z) {
  Lock lock(mutex_);
  if (x == nullptr || y == nullptr || z == nullptr) return HALVO_REF_ERR_BAD_PARAMETER;
  *x = head_.position.x;
  *y = head_.position.y;
  *z = head_.position.z;
  return HALVO_REF_OK;
}

// The arguments come as x, y, z, w, but normalised() takes w first, as the soundfield arrays do.
// Keep the reordering when editing the call.
int32_t ReferenceWorldClient::setHeadRotation(float x, float y, float z, float w) {
  Lock lock(mutex_);
  Quat rotation;
  if (!normalised(w, x, y, z, &rotation)) return HALVO_REF_ERR_BAD_PARAMETER;
  head_.rotation = rotation;
  return HALVO_REF_OK;
}

int32_t ReferenceWorldClient::getHeadRotation(float* x, float* y, float* z, float* w) {
  Lock lock(mutex_);
  if (x == nullptr || y == nullptr || z == nullptr || w == nullptr) {
    return HALVO_REF_ERR_BAD_PARAMETER;
  }
  *x = head_.rotation.x;
  *y = head_.rotation.y;
  *z = head_.rotation.z;
  *w = head_.rotation.w;
  return HALVO_REF_OK;
}

int32_t ReferenceWorldClient::enableRoom(int32_t enable) {
  Lock lock(mutex_);
  const bool on = enable != 0;
  // Only a change from off to on clears, so enabling an enabled room keeps its tail. While the
  // room is off no source feeds its history, which would otherwise still hold sound from before
  // the switch. Before init there is no renderer and nothing to clear.
  if (on && !room_enabled_ && room_renderer_) {  // no stale tail from an earlier room
    room_renderer_->clear();
    for (Source& source : sources_) room_renderer_->forget(source.room);
  }
  room_enabled_ = on;
  return HALVO_REF_OK;
}

int32_t ReferenceWorldClient::setRoomProperties(float size_x, float size_y, float size_z,
                                                int32_t wall_material, int32_t ceiling_material,
                                                int32_t floor_material) {
  Lock lock(mutex_);
  // Everything is checked before the first field is stored, so a refused call leaves the previous
  // room whole.
  if (!finite(size_x, size_y, size_z) || size_x <= 0 || size_y <= 0 || size_z <= 0 ||
      !known_material(wall_material) || !known_material(ceiling_material) ||
      !known_material(floor_material)) {
    return HALVO_REF_ERR_BAD_PARAMETER;
  }
  room_.size_x = size_x;
  room_.size_y = size_y;
  room_.size_z = size_z;
  room_.wall_material = wall_material;
  room_.ceiling_material = ceiling_material;
  room_.floor_material = floor_material;
  configure_room();
  return HALVO_REF_OK;
}

int32_t ReferenceWorldClient::setRoomReverbAdjustments(float gain, float time_adjust,
                                                       float brightness_adjust) {
  Lock lock(mutex_);
  if (!finite(gain, time_adjust, brightness_adjust) || gain < 0 || time_adjust < 0 ||
      brightness_adjust < 0) {
    return HALVO_REF_ERR_BAD_PARAMETER;
  }
  // Only the gain has an upper limit here; the two adjustments are stored as given. Zero is
  // accepted for all three.
  room_.gain = std::min(gain, kMaxGain);
  room_.time_adjust = time_adjust;
  room_.brightness_adjust = brightness_adjust;
  configure_room();
  return HALVO_REF_OK;
}

// No server reachable is not a failure of init: the desktop user asked to listen, and the scene
// still renders (and records) without it.
void ReferenceWorldClient::open_live_output(const char* setting) {
  // Held locally until open() succeeds, so a non-null live_output_ is an opened one and
  // render_block() needs no other test.
  auto live = std::make_unique<PulseOutput>();
  std::string live_error;
  if (!live->open(config_.live_sink, config_.frames_per_update, &live_error)) {
    log_error("init: HALVO_OUTPUT_PULSE=%s: %s; rendering on without live output", setting,
              live_error.c_str());
    return;
  }
  log_info("init: HALVO_OUTPUT_PULSE=%s: playing live on %s", setting,
           config_.live_sink.empty() ? "the default sink" : config_.live_sink.c_str());
  live_output_ = std::move(live);
}

bool ReferenceWorldClient::choose_stage() {
  std::string reason;
  if (!make_source_stage(config_, &stage_, &reason)) {
    log_error("init: %s", reason.c_str());
    return false;
  }
  // The room's reflections make up for what the stage's decoder (if any) loses on first-order
  // sound.
  room_renderer_ = std::make_unique<RoomRenderer>(config_.frames_per_update,
                                                  stage_->decoder_filters(), config_.simd);
  configure_room();
  return true;
}

// Before init there is no renderer, so room settings just wait in room_ until choose_stage() calls
// this again.
void ReferenceWorldClient::configure_room() {
  if (room_renderer_) room_renderer_->configure(room_);
}

// Counted in samples: a block of 256 with a stage latency of 64 gives 320. Before init there is no
// stage, and the block size stands alone.
int32_t ReferenceWorldClient::getRenderingDelay() {
  Lock lock(mutex_);
  // One update's block, and the binaural decoder's own lag where the block has no partition.
  return config_.frames_per_update + (stage_ ? stage_->latency() : 0);
}

// Nothing here clears output_failed_, so after one failed file write later updates also return
// HALVO_REF_ERR_OUTPUT, though they still render and write. The live output does not affect the
// result.
int32_t ReferenceWorldClient::update() {
  Lock lock(mutex_);
  if (!initialised_) return HALVO_REF_ERR_NOT_INITIALISED;
  const ScopedFlushToZero flush_to_zero;
  render_block();
  return output_failed_ ? HALVO_REF_ERR_OUTPUT : HALVO_REF_OK;
}

// Nothing from here to the end of the block allocates.
void ReferenceWorldClient::render_block() {
  const int block = config_.frames_per_update;
  std::fill(mix_left_.begin(), mix_left_.end(), 0.0f);
  std::fill(mix_right_.begin(), mix_right_.end(), 0.0f);
  // A paused engine still renders the update that fades it out, from where the sources are,
  // without moving them.
  const bool fading_out = paused_ && engine_fade_ == EngineFade::kOut;
  if (!paused_ || fading_out) {
    // When fading out, each source supplies only the samples the fade needs, not the whole block.
    const int count = paused_ ? fade_length(block) : block;
    stage_->begin_block(head_, mix_left_.data(), mix_right_.data());
    if (room_enabled_) open_room_block();
    for (size_t i = 0; i < sources_.size(); ++i) {
      Source& source = sources_[i];
      // A source can be releasing and playing at once, and then it is rendered twice in this
      // block, from two separate cursors.
      if (!source.releasing && source.state != PlayState::kPlaying) continue;
      const auto id = static_cast<int32_t>(i);
      const SourceGeometry geometry = source.kind == SourceKind::kObject
                                          ? source_geometry(source.position, head_)
                                          : SourceGeometry{};
      // The release goes first because it fades from last_gains, which render_source() overwrites
      // with the new target.
      if (source.releasing) render_release(id, source, geometry);
      if (source.state == PlayState::kPlaying) {
        render_source(id, source, geometry, count, !paused_);
      }
    }
    // Has to follow the loop, which feeds the room its input, and precede finish_block(), because
    // the room may be mixed into the stage's bus.
    if (room_enabled_) render_room();
    stage_->finish_block();
    apply_fade(mix_left_.data(), mix_right_.data(), block, fade_length(block), engine_fade_);
    // A fade lasts one update. With this reset, the next update of a paused engine takes the
    // silent branch below.
    engine_fade_ = EngineFade::kNone;
  } else {
    for (Source& source : sources_) source.releasing = false;  // nothing is heard to fade out
    stage_->clear();                                           // nor does the stage ring on
  }
  // Runs before both writes, so neither output receives a NaN or an infinity from the mix.
  if (!block_is_finite(mix_left_.data(), mix_right_.data(), block)) reset_non_finite_state();
  // Reached in the silent branch too, so a paused engine still sends one block of silence per
  // update().
  if (!output_.write(mix_left_.data(), mix_right_.data(), block)) output_failed_ = true;
  if (live_output_) live_output_->write(mix_left_.data(), mix_right_.data(), block);
}

void ReferenceWorldClient::render_source(int32_t id, Source& source, const SourceGeometry& geometry,
                                         int count, bool advance) {
  static constexpr SourceGains kSilence{};
  const SourceGains target = stage_->gains(source, geometry);
  // From the last update's gains; a source heard for the first time starts on its own.
  const SourceGains* from = source.has_last_gains ? &source.last_gains : &target;
  // Gain changes normally spread over a whole block.
  int ramp = config_.frames_per_update;
  const bool fading_in = source.fade_in;
  // A starting source instead rises from silence over the shorter fade length, whatever gains it
  // had before.
  if (source.fade_in) {
    from = &kSilence;
    ramp = fade_length(ramp);
    source.fade_in = false;
  }
  // Works on a copy, so the paused fade-out does not move the source. With the cursor at 1000 and
  // a fade of 64, samples 1000 to 1063 fade out, and playback resumes at 1000.
  size_t cursor = source.cursor;
  bool ended = false;
  // Must come before render_spans(), which advances cursor. The room receives only the transport
  // envelope, 0 to 1 when fading in and a constant 1 otherwise, not the stage's gains.
  if (room_enabled_ && source.kind == SourceKind::kObject) {
    feed_room(source, cursor, count, fading_in ? 0.0f : 1.0f, 1.0f, ramp);
  }
  render_spans(id, source, geometry, &cursor, &ended, *from, target, ramp, count);
  if (advance) {
    source.cursor = cursor;
    if (ended) source.state = PlayState::kStopped;
  }
  // The next update ramps from these gains, which avoids a step when the volume or geometry
  // changes between blocks.
  source.last_gains = target;
  source.has_last_gains = true;
}

void ReferenceWorldClient::render_release(int32_t id, Source& source,
                                          const SourceGeometry& geometry) {
  // The length serves as both ramp and sample count, so the gains come down to silence just as the
  // samples run out. The cursor and ended flag are local: a release changes neither the playing
  // position nor the state.
  const int length = fade_length(config_.frames_per_update);
  size_t cursor = source.release_cursor;
  bool ended = false;
  if (room_enabled_ && source.kind == SourceKind::kObject) {
    feed_room(source, cursor, length, 1.0f, 0.0f, length);
  }
  render_spans(id, source, geometry, &cursor, &ended, source.last_gains, SourceGains{}, length,
               length);
  source.releasing = false;
  // Forgotten so that the next render does not ramp from gains that belonged to the faded sound.
  source.has_last_gains = false;
}

void ReferenceWorldClient::render_spans(int32_t id, const Source& source,
                                        const SourceGeometry& geometry, size_t* cursor, bool* ended,
                                        const SourceGains& from, const SourceGains& to, int ramp,
                                        int count) {
  const SoundData& data = *source.data;
  // The callback reads *cursor anew for each span, so the input pointers follow it through the
  // sound. The ramp belongs to the whole run, and offset tells how much of it has passed: a span
  // at offset 100 starts 100 samples into a ramp of 256.
  for_each_span(data, source.looping, cursor, ended, ramp, count, [&](int offset, int length) {
    SourceSpan span;
    span.id = id;
    span.source = &source;
    span.geometry = &geometry;
    for (size_t c = 0; c < data.channels.size(); ++c)
      span.in[c] = data.channels[c].data() + *cursor;
    span.offset = offset;
    span.count = length;
    span.from = &from;
    span.to = &to;
    span.ramp = ramp;
    // The span and the gains and geometry it points to live in the callers' frames or in the
    // source, so these pointers are meant for this call only.
    stage_->render_span(span);
  });
}

// Clears what carries over from block to block, since a NaN left in a feedback path or a gain ramp
// would spoil the next block as well. Cursors and play states are kept, so the sounds carry on at
// the next update(). It relies on the room renderer and stage existing, which init guarantees.
void ReferenceWorldClient::reset_non_finite_state() {
  std::fill(mix_left_.begin(), mix_left_.end(), 0.0f);
  std::fill(mix_right_.begin(), mix_right_.end(), 0.0f);
  room_renderer_->clear();
  stage_->clear();
  for (Source& source : sources_) {
    source.has_last_gains = false;
    room_renderer_->forget(source.room);
  }
  // Only the log line is limited to once per client; the reset happens for every bad block.
  if (!non_finite_logged_) {
    log_error("update: the mix was not finite; the block is silenced and the room reset");
    non_finite_logged_ = true;
  }
}

}  // namespace halvo_ref
