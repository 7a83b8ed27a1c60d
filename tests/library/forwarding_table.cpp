#include "forwarding_table.h"

#include "harness.h"

namespace forwarding {

using fake_engine::Arg;
using harness::format;

Records& records() {
  static Records instance;
  return instance;
}

namespace {

Arg i(int32_t v) { return Arg{v}; }
Arg f(float v) { return Arg{fake_engine::bits_of(v)}; }
Arg p(const void* v) { return Arg{v}; }
void* vp(const void* v) { return const_cast<void*>(v); }

std::string plain_refusal(const char* name) { return format("%s: Invalid arguments passed", name); }

std::function<std::string(int32_t)> plain_exit(const char* name) {
  return [name](int32_t) { return format("%s: Exit", name); };
}

std::function<std::string(int32_t)> id_exit(const char* name) {
  return [name](int32_t id) { return format("%s: Exit with id %d", name, id); };
}

void nothing(fake_engine::Script&) {}

Row run_control(const char* name, const char* op, int32_t (*fn)(vexa_audio_context_*),
                std::string refusal) {
  return {name,
          op,
          false,
          [fn](vexa_audio_context_* c, int32_t) { return fn(c); },
          [](int32_t) { return std::vector<Arg>{}; },
          [name](vexa_audio_context_* c, int32_t) {
            return format("%s: Enter with context %p", name, vp(c));
          },
          plain_exit(name),
          std::move(refusal),
          -3,
          true,
          nothing};
}

Row source_creation(const char* name, const char* op,
                    int32_t (*fn)(vexa_audio_context_*, const char*)) {
  return {name,
          op,
          false,
          [fn](vexa_audio_context_* c, int32_t) { return fn(c, kFile); },
          [](int32_t) { return std::vector<Arg>{p(kFile)}; },
          [name](vexa_audio_context_* c, int32_t) {
            return format("%s: Enter with context:%p, filename %s", name, vp(c), kFile);
          },
          id_exit(name),
          plain_refusal(name),
          -3,
          true,
          nothing};
}

// Exports that take only the context and a sound identifier.
Row by_id(const char* name, const char* op, int32_t (*fn)(vexa_audio_context_*, int32_t),
          const char* entry_format, int32_t refusal_result = -3) {
  return {name,
          op,
          true,
          [fn](vexa_audio_context_* c, int32_t id) { return fn(c, id); },
          [](int32_t id) { return std::vector<Arg>{i(id)}; },
          [name, entry_format](vexa_audio_context_* c, int32_t id) {
            return format(entry_format, name, vp(c), id);
          },
          plain_exit(name),
          plain_refusal(name),
          refusal_result,
          true,
          nothing};
}

std::vector<Row> make_rows() {
  Records& r = records();
  std::vector<Row> rows;

  // Engine run control.
  rows.push_back(
      run_control("vexa_audio_update", "update", vexa_audio_update, "Invalid vexa handle passed"));
  rows.push_back(run_control("vexa_audio_pause", "pause", vexa_audio_pause,
                             plain_refusal("vexa_audio_pause")));
  rows.push_back(run_control("vexa_audio_resume", "resume", vexa_audio_resume,
                             plain_refusal("vexa_audio_resume")));
  {
    Row row = run_control(
        "vexa_audio_get_rendering_delay", "getRenderingDelay",
        [](vexa_audio_context_* c) { return vexa_audio_get_rendering_delay(c, &records().delay); },
        "Invalid vexa handle passed");
    row.returns_engine_result = false;
    rows.push_back(row);
  }

  // Sound files and source creation.
  rows.push_back(
      {"vexa_audio_preload_soundfile", "preloadSoundfile", false,
       [](vexa_audio_context_* c, int32_t) { return vexa_audio_preload_soundfile(c, kFile); },
       [](int32_t) { return std::vector<Arg>{p(kFile)}; },
       [](vexa_audio_context_* c, int32_t) {
         return format("%s: Enter with context %p and file name %s", "vexa_audio_preload_soundfile",
                       vp(c), kFile);
       },
       plain_exit("vexa_audio_preload_soundfile"), "Invalid arguments passed", 1, true, nothing});
  {
    Row row = source_creation("vexa_audio_unload_soundfile", "unloadSoundfile",
                              vexa_audio_unload_soundfile);
    row.exit = plain_exit("vexa_audio_unload_soundfile");
    row.returns_engine_result = false;
    rows.push_back(row);
  }
  rows.push_back(source_creation("vexa_audio_create_sound_object", "createSoundObject",
                                 vexa_audio_create_sound_object));
  rows.push_back(source_creation("vexa_audio_create_soundfield", "createSoundfield",
                                 vexa_audio_create_soundfield));
  rows.push_back(source_creation("vexa_audio_create_sound_channel", "createSoundChannel",
                                 vexa_audio_create_sound_channel));

  // Playback and volume.
  rows.push_back(
      {"vexa_audio_play_sound", "playSound", true,
       [](vexa_audio_context_* c, int32_t id) { return vexa_audio_play_sound(c, id, 2); },
       [](int32_t id) {
         return std::vector<Arg>{i(id), i(2)};
       },
       [](vexa_audio_context_* c, int32_t id) {
         return format("%s: Enter with context:%p, sound_id %d, looping %d",
                       "vexa_audio_play_sound", vp(c), id, 2);
       },
       plain_exit("vexa_audio_play_sound"), plain_refusal("vexa_audio_play_sound"), -3, true,
       nothing});
  rows.push_back(by_id("vexa_audio_pause_sound", "pauseSound", vexa_audio_pause_sound,
                       "%s: Enter with context:%p, sound_id %d"));
  rows.push_back(by_id("vexa_audio_resume_sound", "resumeSound", vexa_audio_resume_sound,
                       "%s: Enter with context:%p, sound_id: %d"));
  rows.push_back(by_id("vexa_audio_stop_sound", "stopSound", vexa_audio_stop_sound,
                       "%s: Enter with context:%p, sound_id: %d"));
  rows.push_back(by_id("vexa_audio_is_sound_playing", "isSoundPlaying", vexa_audio_is_sound_playing,
                       "%s: Enter with context:%p, sound_id: %d", 1));
  rows.push_back(
      {"vexa_audio_set_sound_volume", "setSoundVolume", true,
       [](vexa_audio_context_* c, int32_t id) { return vexa_audio_set_sound_volume(c, id, 0.5f); },
       [](int32_t id) {
         return std::vector<Arg>{i(id), f(0.5f)};
       },
       [](vexa_audio_context_* c, int32_t id) {
         return format("%s: Enter with context:%p, sound_id: %d, volume: %f",
                       "vexa_audio_set_sound_volume", vp(c), id, 0.5);
       },
       plain_exit("vexa_audio_set_sound_volume"), plain_refusal("vexa_audio_set_sound_volume"), -3,
       true, nothing});
  rows.push_back({"vexa_audio_get_sound_volume", "getSoundVolume", true,
                  [&r](vexa_audio_context_* c, int32_t id) {
                    return vexa_audio_get_sound_volume(c, id, &r.volume);
                  },
                  [&r](int32_t id) {
                    return std::vector<Arg>{i(id), p(&r.volume)};
                  },
                  [](vexa_audio_context_* c, int32_t id) {
                    return format("%s: Enter with context:%p, sound_id: %d",
                                  "vexa_audio_get_sound_volume", vp(c), id);
                  },
                  [](int32_t) {
                    return format("%s: Exit with volume %f", "vexa_audio_get_sound_volume", 0.625);
                  },
                  plain_refusal("vexa_audio_get_sound_volume"), -3, true,
                  [&r](fake_engine::Script& s) {
                    r.volume = 0.0f;
                    s.outputs["getSoundVolume"] = {0.625f};
                  }});

  // Sound object placement.
  rows.push_back({"vexa_audio_set_sound_object_position", "setSoundObjectPosition", true,
                  [](vexa_audio_context_* c, int32_t id) {
                    return vexa_audio_set_sound_object_position(c, id, 1.5f, -2.0f, 0.25f);
                  },
                  [](int32_t id) {
                    return std::vector<Arg>{i(id), f(1.5f), f(-2.0f), f(0.25f)};
                  },
                  [](vexa_audio_context_* c, int32_t id) {
                    return format("%s: Enter with context:%p, sound_id: %d",
                                  "vexa_audio_set_sound_object_position", vp(c), id);
                  },
                  plain_exit("vexa_audio_set_sound_object_position"),
                  plain_refusal("vexa_audio_set_sound_object_position"), -3, true, nothing});
  rows.push_back({"vexa_audio_set_sound_object_position_in_vec3f", "setSoundObjectPosition", true,
                  [&r](vexa_audio_context_* c, int32_t id) {
                    return vexa_audio_set_sound_object_position_in_vec3f(c, id, &r.position_in);
                  },
                  [](int32_t id) {
                    return std::vector<Arg>{i(id), f(1.5f), f(-2.0f), f(0.25f)};
                  },
                  [](vexa_audio_context_* c, int32_t) {
                    return format(
                        "%s: Enter called with context =[%p],position.x=[%f], position.y=[%f], "
                        "position.z=[%f]\n",
                        "vexa_audio_set_sound_object_position_in_vec3f", vp(c), 1.5, -2.0, 0.25);
                  },
                  plain_exit("vexa_audio_set_sound_object_position_in_vec3f"),
                  plain_refusal("vexa_audio_set_sound_object_position_in_vec3f"), -3, true,
                  [&r](fake_engine::Script&) {
                    r.position_in = {1.5f, -2.0f, 0.25f};
                  }});
  rows.push_back({"vexa_audio_get_sound_object_position_in_vec3f", "getSoundObjectPosition", true,
                  [&r](vexa_audio_context_* c, int32_t id) {
                    return vexa_audio_get_sound_object_position_in_vec3f(c, id, &r.position_out);
                  },
                  [&r](int32_t id) {
                    return std::vector<Arg>{i(id), p(&r.position_out.x), p(&r.position_out.y),
                                            p(&r.position_out.z)};
                  },
                  [](vexa_audio_context_* c, int32_t) {
                    return format("%s: Enter called with context =[%p]",
                                  "vexa_audio_get_sound_object_position_in_vec3f", vp(c));
                  },
                  [](int32_t) {
                    return format("%s: Exit with position %f, %f, %f",
                                  "vexa_audio_get_sound_object_position_in_vec3f", 3.0, 4.0, 5.0);
                  },
                  plain_refusal("vexa_audio_get_sound_object_position_in_vec3f"), -3, true,
                  [&r](fake_engine::Script& s) {
                    r.position_out = {0.0f, 0.0f, 0.0f};
                    s.outputs["getSoundObjectPosition"] = {3.0f, 4.0f, 5.0f};
                  }});
  rows.push_back(
      {"vexa_audio_set_sound_object_distance_rolloff_model", "setSoundObjectDistanceRolloffModel",
       true,
       [](vexa_audio_context_* c, int32_t id) {
         return vexa_audio_set_sound_object_distance_rolloff_model(c, id, 1, 0.5f, 20.0f);
       },
       [](int32_t id) {
         return std::vector<Arg>{i(id), i(1), f(0.5f), f(20.0f)};
       },
       [](vexa_audio_context_* c, int32_t id) {
         return format(
             "%s: Enter called with context =[%p], object_id: %drolloff_model=[%d], "
             "min_distance=[%f], max_distance =[%f] \n",
             "vexa_audio_set_sound_object_distance_rolloff_model", vp(c), id, 1, 0.5, 20.0);
       },
       plain_exit("vexa_audio_set_sound_object_distance_rolloff_model"),
       plain_refusal("vexa_audio_set_sound_object_distance_rolloff_model"), -3, true, nothing});

  // Soundfield rotation: the engine's block is scalar first.
  rows.push_back({"vexa_audio_set_soundfield_rotation", "setSoundfieldRotation", true,
                  [&r](vexa_audio_context_* c, int32_t id) {
                    return vexa_audio_set_soundfield_rotation(c, id, &r.rotation_in);
                  },
                  [](int32_t id) {
                    return std::vector<Arg>{i(id), f(0.9f), f(0.1f), f(0.2f), f(0.3f)};
                  },
                  [](vexa_audio_context_* c, int32_t id) {
                    return format(
                        "%s: Enter with context:%p, sound_id: %dsoundfield_rotation.qx=[%f], "
                        "soundfield_rotation.qy=[%f],soundfield_rotation.qz=[%f], "
                        "soundfield_rotation.qw =[%f] \n",
                        "vexa_audio_set_soundfield_rotation", vp(c), id, double{0.1f}, double{0.2f},
                        double{0.3f}, double{0.9f});
                  },
                  plain_exit("vexa_audio_set_soundfield_rotation"),
                  plain_refusal("vexa_audio_set_soundfield_rotation"), -3, true,
                  [&r](fake_engine::Script&) {
                    r.rotation_in = {0.1f, 0.2f, 0.3f, 0.9f};
                  }});
  rows.push_back({"vexa_audio_get_soundfield_rotation", "getSoundfieldRotation", true,
                  [&r](vexa_audio_context_* c, int32_t id) {
                    return vexa_audio_get_soundfield_rotation(c, id, &r.rotation_out);
                  },
                  // The block reaches the engine seeded from the caller's record, scalar first.
                  [](int32_t id) {
                    return std::vector<Arg>{i(id), f(1.0f), f(0.5f), f(0.25f), f(0.125f)};
                  },
                  [](vexa_audio_context_* c, int32_t) {
                    return format("%s: Enter called with context =[%p]",
                                  "vexa_audio_get_soundfield_rotation", vp(c));
                  },
                  [](int32_t) {
                    return format("%s: Exit with position %f, %f, %f, %f",
                                  "vexa_audio_get_soundfield_rotation", 0.0, 0.0, 0.0, 1.0);
                  },
                  plain_refusal("vexa_audio_get_soundfield_rotation"), -3, true,
                  [&r](fake_engine::Script& s) {
                    r.rotation_out = {0.5f, 0.25f, 0.125f, 1.0f};
                    s.outputs["getSoundfieldRotation"] = {1.0f, 0.0f, 0.0f, 0.0f};
                  }});

  // Listener head pose: rotation passes in record order, x, y, z, w.
  rows.push_back({"vexa_audio_set_head_position", "setHeadPosition", false,
                  [](vexa_audio_context_* c, int32_t) {
                    return vexa_audio_set_head_position(c, 1.0f, 2.0f, 3.0f);
                  },
                  [](int32_t) {
                    return std::vector<Arg>{f(1.0f), f(2.0f), f(3.0f)};
                  },
                  [](vexa_audio_context_* c, int32_t) {
                    return format("%s: Enter called with context =[%p]x=[%f], y=[%f], z=[%f]\n",
                                  "vexa_audio_set_head_position", vp(c), 1.0, 2.0, 3.0);
                  },
                  plain_exit("vexa_audio_set_head_position"),
                  plain_refusal("vexa_audio_set_head_position"), -3, true, nothing});
  rows.push_back({"vexa_audio_set_head_position_in_vec3f", "setHeadPosition", false,
                  [&r](vexa_audio_context_* c, int32_t) {
                    return vexa_audio_set_head_position_in_vec3f(c, &r.position_in);
                  },
                  [](int32_t) {
                    return std::vector<Arg>{f(1.0f), f(2.0f), f(3.0f)};
                  },
                  [](vexa_audio_context_* c, int32_t) {
                    return format(
                        "%s: Enter called with context =[%p]position.x=[%f], position.y=[%f], "
                        "position.z=[%f]\n",
                        "vexa_audio_set_head_position_in_vec3f", vp(c), 1.0, 2.0, 3.0);
                  },
                  plain_exit("vexa_audio_set_head_position_in_vec3f"),
                  plain_refusal("vexa_audio_set_head_position_in_vec3f"), -3, true,
                  [&r](fake_engine::Script&) {
                    r.position_in = {1.0f, 2.0f, 3.0f};
                  }});
  {
    Row row{
        "vexa_audio_get_head_position_in_vec3f",
        "getHeadPosition",
        false,
        [&r](vexa_audio_context_* c, int32_t) {
          return vexa_audio_get_head_position_in_vec3f(c, &r.position_out);
        },
        [&r](int32_t) {
          return std::vector<Arg>{p(&r.position_out.x), p(&r.position_out.y), p(&r.position_out.z)};
        },
        [](vexa_audio_context_* c, int32_t) {
          return format("%s: Enter called with context =[%p],",
                        "vexa_audio_get_head_position_in_vec3f", vp(c));
        },
        [](int32_t) {
          return format("%s: Exit with position %f, %f, %f",
                        "vexa_audio_get_head_position_in_vec3f", -1.0, 0.5, 8.0);
        },
        plain_refusal("vexa_audio_get_head_position_in_vec3f"),
        -3,
        true,
        [&r](fake_engine::Script& s) {
          r.position_out = {0.0f, 0.0f, 0.0f};
          s.outputs["getHeadPosition"] = {-1.0f, 0.5f, 8.0f};
        }};
    row.entry_ungated = true;
    rows.push_back(row);
  }
  rows.push_back({"vexa_audio_set_head_rotation", "setHeadRotation", false,
                  [](vexa_audio_context_* c, int32_t) {
                    return vexa_audio_set_head_rotation(c, 0.1f, 0.2f, 0.3f, 0.9f);
                  },
                  [](int32_t) {
                    return std::vector<Arg>{f(0.1f), f(0.2f), f(0.3f), f(0.9f)};
                  },
                  [](vexa_audio_context_* c, int32_t) {
                    return format(
                        "%s: Enter called with context =[%p],x=[%f], y=[%f], z=[%f], "
                        "w =[%f] \n",
                        "vexa_audio_set_head_rotation", vp(c), double{0.1f}, double{0.2f},
                        double{0.3f}, double{0.9f});
                  },
                  plain_exit("vexa_audio_set_head_rotation"),
                  plain_refusal("vexa_audio_set_head_rotation"), -3, true, nothing});
  rows.push_back({"vexa_audio_set_head_rotation_in_quatf", "setHeadRotation", false,
                  [&r](vexa_audio_context_* c, int32_t) {
                    return vexa_audio_set_head_rotation_in_quatf(c, &r.rotation_in);
                  },
                  [](int32_t) {
                    return std::vector<Arg>{f(0.1f), f(0.2f), f(0.3f), f(0.9f)};
                  },
                  [](vexa_audio_context_* c, int32_t) {
                    return format(
                        "%s: Enter called with context =[%p],x=[%f], y=[%f], z=[%f], w =[%f] \n",
                        "vexa_audio_set_head_rotation_in_quatf", vp(c), double{0.1f}, double{0.2f},
                        double{0.3f}, double{0.9f});
                  },
                  plain_exit("vexa_audio_set_head_rotation_in_quatf"),
                  plain_refusal("vexa_audio_set_head_rotation_in_quatf"), -3, true,
                  [&r](fake_engine::Script&) {
                    r.rotation_in = {0.1f, 0.2f, 0.3f, 0.9f};
                  }});
  rows.push_back({"vexa_audio_get_head_rotation_in_quatf", "getHeadRotation", false,
                  [&r](vexa_audio_context_* c, int32_t) {
                    return vexa_audio_get_head_rotation_in_quatf(c, &r.rotation_out);
                  },
                  [&r](int32_t) {
                    return std::vector<Arg>{p(&r.rotation_out.qx), p(&r.rotation_out.qy),
                                            p(&r.rotation_out.qz), p(&r.rotation_out.qw)};
                  },
                  [](vexa_audio_context_* c, int32_t) {
                    return format("%s: Enter called with context =[%p] ",
                                  "vexa_audio_get_head_rotation_in_quatf", vp(c));
                  },
                  plain_exit("vexa_audio_get_head_rotation_in_quatf"),
                  plain_refusal("vexa_audio_get_head_rotation_in_quatf"), -3, true, nothing});

  // Room acoustics.
  rows.push_back({"vexa_audio_enable_room", "enableRoom", false,
                  [](vexa_audio_context_* c, int32_t) { return vexa_audio_enable_room(c, 2); },
                  [](int32_t) { return std::vector<Arg>{i(2)}; },
                  [](vexa_audio_context_* c, int32_t) {
                    return format("%s: Enter called with context =[%p] enable: %d",
                                  "vexa_audio_enable_room", vp(c), 2);
                  },
                  plain_exit("vexa_audio_enable_room"), plain_refusal("vexa_audio_enable_room"), -3,
                  true, nothing});
  rows.push_back(
      {"vexa_audio_set_room_properties", "setRoomProperties", false,
       [](vexa_audio_context_* c, int32_t) {
         return vexa_audio_set_room_properties(c, 4.0f, 3.0f, 5.0f, -1, 0, 1000);
       },
       [](int32_t) { return std::vector<Arg>{f(4.0f), f(3.0f), f(5.0f), i(-1), i(0), i(1000)}; },
       [](vexa_audio_context_* c, int32_t) {
         return format(
             "%s: called with context =[%p] size_x =[%f], size_y=[%f],size_z=[%f], "
             "wall_material=[%d], ceiling_material=[%d], floor_material=[%d]\n",
             "vexa_audio_set_room_properties", vp(c), 4.0, 3.0, 5.0, -1, 0, 1000);
       },
       plain_exit("vexa_audio_set_room_properties"),
       plain_refusal("vexa_audio_set_room_properties"), -3, true, nothing});
  rows.push_back({"vexa_audio_set_room_reverb_adjustments", "setRoomReverbAdjustments", false,
                  [](vexa_audio_context_* c, int32_t) {
                    return vexa_audio_set_room_reverb_adjustments(c, 0.5f, 1.0f, 0.25f);
                  },
                  [](int32_t) {
                    return std::vector<Arg>{f(0.5f), f(1.0f), f(0.25f)};
                  },
                  [](vexa_audio_context_* c, int32_t) {
                    return format(
                        "%s: called with context =[%p] gain=[%f], time_adjust =[%f], "
                        "brightness_adjust=[%f]\n",
                        "vexa_audio_set_room_reverb_adjustments", vp(c), 0.5, 1.0, 0.25);
                  },
                  nullptr,  // This export writes no exit trace.
                  plain_refusal("vexa_audio_set_room_reverb_adjustments"), -3, true, nothing});

  return rows;
}

}  // namespace

const std::vector<Row>& rows() {
  static const std::vector<Row> table = make_rows();
  return table;
}

}  // namespace forwarding
