#include "scene_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "halvo_reference.h"
#include "result_text.h"
#include "vexa_audio.h"

namespace orbit_demo {
namespace {

constexpr const char* kSoundfieldFile = "ambience_ambix.wav";
constexpr const char* kChannelFile = "chime.wav";

// Names that leave the asset root, which the engine must refuse by name without opening
// anything: a parent-folder name, and the absolute path of a readable asset (the current
// directory is the asset root here).
std::vector<std::string> escaping_names(const std::string& object_file) {
  return {"../secret.wav", std::filesystem::absolute(object_file).string()};
}

// Records the first unexpected answer, with its code's name and cause, and tells the caller to
// stop.
class Calls {
 public:
  Calls(SceneResult* result, const SceneSettings& settings)
      : result_(result), settings_(settings) {}
  bool expect(bool ok, const std::string& what, int32_t got) {
    if (!ok && result_->error.empty()) result_->error = what + ": " + describe_result(got);
    return ok;
  }
  bool ok(const std::string& what, int32_t got) { return expect(got == VEXA_OK, what, got); }
  bool id(const std::string& what, int32_t got) { return expect(got >= 0, what, got); }
  // A call naming a file: a missing file is named with the folder it was looked for in.
  bool file(const std::string& what, const std::string& file, int32_t got, bool ok) {
    if (!ok && result_->error.empty()) {
      result_->error = what + " " + file + ": " +
                       (got == HALVO_REF_ERR_UNKNOWN_FILE
                            ? describe_result(got, "no such file under " + settings_.asset_root)
                            : describe_result(got));
    }
    return ok;
  }

 private:
  SceneResult* result_;
  const SceneSettings& settings_;
};

struct Sources {
  int32_t object = -1;
  int32_t soundfield = -1;
  int32_t channel = -1;
  // The files preloaded, each once: only these are unloaded, so that a scene that stopped early,
  // or an object that is also the bed or the chime, leaves no unload for the engine to refuse.
  std::vector<std::string> loaded;
};

bool start_sources(vexa_audio_context_* context, const OrbitScript& script,
                   const SceneSettings& settings, Calls& calls, Sources* sources) {
  const char* object_file = settings.object_file.c_str();
  for (const char* file : {object_file, kSoundfieldFile, kChannelFile}) {
    if (std::find(sources->loaded.begin(), sources->loaded.end(), file) != sources->loaded.end())
      continue;
    const int32_t loaded = vexa_audio_preload_soundfile(context, file);
    if (!calls.file("preload", file, loaded, loaded == VEXA_OK)) return false;
    sources->loaded.push_back(file);
  }
  sources->object = vexa_audio_create_sound_object(context, object_file);
  if (!calls.file("create sound object", object_file, sources->object, sources->object >= 0))
    return false;
  sources->soundfield = vexa_audio_create_soundfield(context, kSoundfieldFile);
  if (!calls.file("create soundfield", kSoundfieldFile, sources->soundfield,
                  sources->soundfield >= 0))
    return false;
  sources->channel = vexa_audio_create_sound_channel(context, kChannelFile);
  if (!calls.file("create sound channel", kChannelFile, sources->channel, sources->channel >= 0))
    return false;

  // Logarithmic roll-off from 1 m; the orbit keeps one distance, so the level stays put.
  const vexa_audio_vec3f start = script.object_position(0);
  const vexa_audio_quatf level_bed = {0.0f, 0.0f, 0.0f, 1.0f};
  return calls.ok("rolloff",
                  vexa_audio_set_sound_object_distance_rolloff_model(
                      context, sources->object, HALVO_REF_ROLLOFF_LOGARITHMIC, 1.0f, 20.0f)) &&
         calls.ok("position", vexa_audio_set_sound_object_position_in_vec3f(
                                  context, sources->object, &start)) &&
         calls.ok("soundfield rotation",
                  vexa_audio_set_soundfield_rotation(context, sources->soundfield, &level_bed)) &&
         // The bed stays quiet so it does not mask the object's left/right difference.
         calls.ok("soundfield volume",
                  vexa_audio_set_sound_volume(context, sources->soundfield, 0.15f)) &&
         calls.ok("channel volume", vexa_audio_set_sound_volume(context, sources->channel, 0.2f)) &&
         calls.ok("play object", vexa_audio_play_sound(context, sources->object, 1)) &&
         calls.ok("play soundfield", vexa_audio_play_sound(context, sources->soundfield, 1)) &&
         calls.ok("play channel", vexa_audio_play_sound(context, sources->channel, 0));
}

// A large room with heavy curtains on its walls, switched on only for the second half of the
// orbit. (With bare plaster walls its 125 Hz band would decay in seconds, and at the orbit's
// 2 m its reverberant field would drown the side the object is on; in a 6 x 3 x 8 m room of
// the same materials the object's side, behind to left, is heard only about 3 dB louder in
// stereo, the least the check asks.)
bool describe_room(vexa_audio_context_* context, Calls& calls) {
  return calls.ok("room properties",
                  vexa_audio_set_room_properties(context, 10.0f, 3.0f, 12.0f,
                                                 HALVO_REF_MATERIAL_CURTAIN_HEAVY,
                                                 HALVO_REF_MATERIAL_ACOUSTIC_CEILING_TILES,
                                                 HALVO_REF_MATERIAL_PARQUET_ON_CONCRETE)) &&
         calls.ok("reverb", vexa_audio_set_room_reverb_adjustments(context, 1.0f, 1.0f, 1.0f));
}

// Waits for the next 1/60 s like an app's frame loop when the scene plays in real time, and not
// at all otherwise.
class FramePacer {
 public:
  explicit FramePacer(bool real_time) : real_time_(real_time) {}
  void wait() {
    if (!real_time_) return;
    const auto now = std::chrono::steady_clock::now();
    if (next_ == std::chrono::steady_clock::time_point{} || now - next_ > kPeriod * 10) {
      next_ = now;  // start, or so late that catching up would only burst
    }
    std::this_thread::sleep_until(next_);
    next_ += kPeriod;
  }

 private:
  static constexpr std::chrono::microseconds kPeriod{1000000 / kUpdatesPerSecond};
  bool real_time_;
  std::chrono::steady_clock::time_point next_{};
};

// "orbit_demo: playing 3.0 s of 10.5 s", rewritten in place once a second of the scene.
class Progress {
 public:
  Progress(bool shown, int total_updates) : shown_(shown), total_updates_(total_updates) {}
  void after_update(int updates) {
    if (!shown_ || (updates % kUpdatesPerSecond != 0 && updates != total_updates_)) return;
    std::printf("\rorbit_demo: playing %.1f s of %.1f s", updates / double{kUpdatesPerSecond},
                total_updates_ / double{kUpdatesPerSecond});
    if (updates == total_updates_) std::printf("\n");
    std::fflush(stdout);
  }

 private:
  bool shown_;
  int total_updates_;
};

bool render_update(vexa_audio_context_* context, FramePacer& pacer, Progress& progress,
                   Calls& calls, SceneResult* result) {
  pacer.wait();
  ++result->updates;
  progress.after_update(result->updates);
  result->expected_frames += kFramesPerUpdate;
  return calls.ok("update", vexa_audio_update(context));
}

// Per-frame work of the application's main loop: head pose, object position, update.
bool play_orbit_update(vexa_audio_context_* context, const OrbitScript& script, int k,
                       int32_t object, FramePacer& pacer, Progress& progress, Calls& calls,
                       SceneResult* result) {
  const vexa_audio_quatf head = script.head_rotation(k);
  const vexa_audio_vec3f where = script.object_position(k);
  return calls.ok("head position", vexa_audio_set_head_position(context, 0.0f, 0.0f, 0.0f)) &&
         calls.ok("head rotation",
                  vexa_audio_set_head_rotation(context, head.qx, head.qy, head.qz, head.qw)) &&
         calls.ok("object position", vexa_audio_set_sound_object_position(context, object, where.x,
                                                                          where.y, where.z)) &&
         render_update(context, pacer, progress, calls, result);
}

// Halts all audio for a while at mid-orbit; the main loop keeps calling update meanwhile.
bool pause_and_resume(vexa_audio_context_* context, const OrbitScript& script, FramePacer& pacer,
                      Progress& progress, Calls& calls, SceneResult* result) {
  result->pause_begin_frame = result->expected_frames;
  if (!calls.ok("pause", vexa_audio_pause(context))) return false;
  for (int i = 0; i < script.paused_updates; ++i) {
    if (!render_update(context, pacer, progress, calls, result)) return false;
  }
  result->pause_end_frame = result->expected_frames;
  return calls.ok("resume", vexa_audio_resume(context));
}

bool run_orbit(vexa_audio_context_* context, const OrbitScript& script,
               const SceneSettings& settings, const Sources& sources, Calls& calls,
               SceneResult* result) {
  FramePacer pacer(settings.real_time);
  Progress progress(settings.show_progress, script.orbit_updates + script.paused_updates);
  int quarter = 0;
  for (int k = 0; k < script.orbit_updates; ++k) {
    if (k == script.midpoint()) {
      if (!pause_and_resume(context, script, pacer, progress, calls, result) ||
          (settings.room && !calls.ok("room on", vexa_audio_enable_room(context, 1))))
        return false;
    }
    if (quarter < 4 && k == script.quarter_begin(quarter)) {
      result->quarter_begin_frame[quarter++] = result->expected_frames;
    }
    if (!play_orbit_update(context, script, k, sources.object, pacer, progress, calls, result))
      return false;
    if (result->chime_end_frame < 0 && vexa_audio_is_sound_playing(context, sources.channel) == 0) {
      result->chime_end_frame = result->expected_frames;
    }
  }
  result->quarter_begin_frame[4] = result->expected_frames;
  // The looping object plays on; the half-second one-shot chime has long ended by itself.
  const int32_t object_playing = vexa_audio_is_sound_playing(context, sources.object);
  const int32_t chime_playing = vexa_audio_is_sound_playing(context, sources.channel);
  return calls.expect(object_playing == 1, "looping object still playing", object_playing) &&
         calls.expect(chime_playing == 0, "one-shot chime ended", chime_playing);
}

void stop_and_unload(vexa_audio_context_* context, const Sources& sources, Calls& calls) {
  for (int32_t id : {sources.object, sources.soundfield, sources.channel}) {
    if (id >= 0) calls.ok("stop", vexa_audio_stop_sound(context, id));
  }
  for (const std::string& file : sources.loaded) {
    const int32_t unloaded = vexa_audio_unload_soundfile(context, file.c_str());
    calls.file("unload", file, unloaded, unloaded == VEXA_OK);
  }
}

}  // namespace

SceneResult run_scene(const OrbitScript& script, const SceneSettings& settings) {
  SceneResult result;
  Calls calls(&result, settings);
  // On the host there is no Java side: the asset loader is prepared from null references.
  vexa_audio_context_* context = vexa_audio_create(nullptr, nullptr, 0, 0);
  if (context == nullptr) {
    result.error =
        "vexa_audio_create returned no context: the engine's init failed, and its log line "
        "above names the cause";
    return result;
  }

  for (const std::string& name :
       settings.show_refusals ? escaping_names(settings.object_file) : std::vector<std::string>{}) {
    const int32_t answer = vexa_audio_preload_soundfile(context, name.c_str());
    result.refused.push_back({name, answer});
    // A refusal by name, not a failure to read: the file may well exist.
    calls.expect(answer == HALVO_REF_ERR_REFUSED_NAME, "preload of escaping name " + name, answer);
  }

  Sources sources;
  if (result.error.empty() && start_sources(context, script, settings, calls, &sources) &&
      describe_room(context, calls) &&
      run_orbit(context, script, settings, sources, calls, &result)) {
    calls.ok("rendering delay", vexa_audio_get_rendering_delay(context, &result.rendering_delay));
  }
  stop_and_unload(context, sources, calls);
  // The engine finishes the output file when the context goes away.
  calls.ok("destroy", vexa_audio_destroy(&context));
  return result;
}

}  // namespace orbit_demo
