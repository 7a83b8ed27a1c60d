/*
 * Builds the table of expectations for the exports that forward to one engine operation: how to
 * call each, what arguments the engine should receive, which trace lines belong to it and what a
 * refusal gives. RowBuilder fills a Row from shared defaults, three helpers prepare families of
 * similar exports, and make_rows lists the rows, which rows() builds once and keeps. Rows that
 * pass records share the single Records object: prepare writes its starting values, invoke hands
 * its addresses to the export, and engine_args names those values or addresses. Such a row
 * therefore needs its own prepare run just before its invoke.
 */
#include "forwarding_table.h"

#include "harness.h"

namespace forwarding {

using fake_engine::Arg;
using harness::format;

// One instance serves the whole process, created on first use. Its address must stay fixed,
// because rows pass pointers into it and expect the engine to receive those same pointers.
Records& records() {
  static Records instance;
  return instance;
}

namespace {

// Shorthands for expected engine arguments. The parameter types pick the kind of Arg, so a plain
// literal such as 2 becomes an int32_t and a value such as 0.1f is taken at float precision before
// it reaches bits_of.
Arg i(int32_t v) { return Arg{v}; }
Arg f(float v) { return Arg{fake_engine::bits_of(v)}; }
// Keeps an address, not what it points to: a file name given this way is expected as the same
// pointer, and a copy of the text would have a different one.
Arg p(const void* v) { return Arg{v}; }
// Gives %p the void* it requires. Dropping const is harmless here because the results go only into
// format, which prints the address.
void* vp(const void* v) { return const_cast<void*>(v); }

std::string plain_refusal(const char* name) { return format("%s: Invalid arguments passed", name); }

// The lambda keeps the name pointer, not a copy of the text, so the name must outlive the row. The
// callers in this file pass string literals, which last for the whole program.
std::function<std::string(int32_t)> plain_exit(const char* name) {
  return [name](int32_t) { return format("%s: Exit", name); };
}

// Used where the export answers with an identifier: the number in the line is the one given to
// exit when it is called, not one fixed in the row.
std::function<std::string(int32_t)> id_exit(const char* name) {
  return [name](int32_t id) { return format("%s: Exit with id %d", name, id); };
}

// Stands in as the default prepare, so a row with nothing to set up can still have its prepare
// called without a test for null.
void nothing(fake_engine::Script&) {}

// One row, built by naming each part. It starts from what most exports do: no sound
// identifier, the plain refusal line and -3, the plain exit trace, the engine's result
// returned, nothing to prepare, a gated entry trace. Each setter states one way the export
// differs or one part it must give (its call, its engine arguments, its entry line).
class RowBuilder {
 public:
  // Fills in the defaults only. The call, the engine arguments and the entry line have no default,
  // so each chain has to supply them, directly or through one of the helpers below.
  RowBuilder(const char* name, const char* op) {
    row_.name = name;
    row_.op = op;
    row_.takes_sound_id = false;
    row_.exit = plain_exit(name);
    row_.refusal_line = plain_refusal(name);
    row_.refusal_result = -3;
    row_.returns_engine_result = true;
    row_.prepare = nothing;
  }

  // Marks that the integer handed to invoke, engine_args and entry is a real sound identifier. In
  // rows without this mark those three functions ignore it.
  RowBuilder& takes_sound_id() {
    row_.takes_sound_id = true;
    return *this;
  }
  // The context and integer signature is the same for every row, whatever the export takes. The
  // lambda supplies the remaining arguments as constants or as fields of Records, and they must
  // agree with those in engine_args and entry.
  RowBuilder& invoke(std::function<int32_t(vexa_audio_context_*, int32_t)> call) {
    row_.invoke = std::move(call);
    return *this;
  }
  RowBuilder& engine_args(std::function<std::vector<Arg>(int32_t)> args) {
    row_.args = std::move(args);
    return *this;
  }
  RowBuilder& entry(std::function<std::string(vexa_audio_context_*, int32_t)> line) {
    row_.entry = std::move(line);
    return *this;
  }
  RowBuilder& exit(std::function<std::string(int32_t)> line) {
    row_.exit = std::move(line);
    return *this;
  }
  // A null exit means that no exit line is expected, so code that reads a row must test exit
  // before calling it.
  RowBuilder& no_exit_trace() {
    row_.exit = nullptr;
    return *this;
  }
  // Replaces the whole line, including the export's name that the default puts in front.
  RowBuilder& refusal_line(std::string line) {
    row_.refusal_line = std::move(line);
    return *this;
  }
  RowBuilder& refusal_result(int32_t result) {
    row_.refusal_result = result;
    return *this;
  }
  // Clears the flag that says the export hands back the engine's result. It changes nothing else
  // in the row.
  RowBuilder& returns_zero() {
    row_.returns_engine_result = false;
    return *this;
  }
  // Replaces the empty default. The function receives the engine's script, where a row can place
  // the values an operation writes out, and it can also reset fields of Records.
  RowBuilder& prepare(std::function<void(fake_engine::Script&)> set_up) {
    row_.prepare = std::move(set_up);
    return *this;
  }
  RowBuilder& entry_ungated() {
    row_.entry_ungated = true;
    return *this;
  }

  // Implicit on purpose of use: push_back on a vector of Row accepts a builder chain directly. The
  // row is copied out, so nothing in the table refers to the temporary builder.
  operator Row() const { return row_; }

 private:
  Row row_;
};

// Exports that take only the context.
RowBuilder run_control(const char* name, const char* op, int32_t (*fn)(vexa_audio_context_*)) {
  // The setters return a reference to the temporary builder, and returning by value copies it
  // before that temporary ends. Callers can go on chaining on the copy, and a later setter
  // overrides what was set here.
  return RowBuilder(name, op)
      .invoke([fn](vexa_audio_context_* c, int32_t) { return fn(c); })
      .engine_args([](int32_t) { return std::vector<Arg>{}; })
      .entry([name](vexa_audio_context_* c, int32_t) {
        return format("%s: Enter with context %p", name, vp(c));
      });
}

// Exports that take the context and a file name, and answer with a sound identifier.
RowBuilder source_creation(const char* name, const char* op,
                           int32_t (*fn)(vexa_audio_context_*, const char*)) {
  // The file name is both the argument of the call and the expected engine argument, so the export
  // has to pass the caller's pointer through rather than a copy of the string.
  return RowBuilder(name, op)
      .invoke([fn](vexa_audio_context_* c, int32_t) { return fn(c, kFile); })
      .engine_args([](int32_t) { return std::vector<Arg>{p(kFile)}; })
      .entry([name](vexa_audio_context_* c, int32_t) {
        return format("%s: Enter with context:%p, filename %s", name, vp(c), kFile);
      })
      .exit(id_exit(name));
}

// Exports that take only the context and a sound identifier.
RowBuilder by_id(const char* name, const char* op, int32_t (*fn)(vexa_audio_context_*, int32_t),
                 const char* entry_format) {
  // The entry format comes from the caller because the wording differs between exports. It must
  // consume a string, a pointer and an integer in that order, matching the name, context and
  // identifier passed below.
  return RowBuilder(name, op)
      .takes_sound_id()
      .invoke([fn](vexa_audio_context_* c, int32_t id) { return fn(c, id); })
      .engine_args([](int32_t id) { return std::vector<Arg>{i(id)}; })
      .entry([name, entry_format](vexa_audio_context_* c, int32_t id) {
        return format(entry_format, name, vp(c), id);
      });
}

std::vector<Row> make_rows() {
  // The rows capture r by reference and outlive this function. That holds because r refers to the
  // static Records object, not to anything local.
  Records& r = records();
  std::vector<Row> rows;

  // Engine run control.
  rows.push_back(run_control("vexa_audio_update", "update", vexa_audio_update)
                     .refusal_line("Invalid vexa handle passed"));
  // Pause and resume keep every default: the refusal line with the name in front, -3 on refusal,
  // and the engine's own result.
  rows.push_back(run_control("vexa_audio_pause", "pause", vexa_audio_pause));
  rows.push_back(run_control("vexa_audio_resume", "resume", vexa_audio_resume));
  rows.push_back(run_control("vexa_audio_get_rendering_delay", "getRenderingDelay",
                             [](vexa_audio_context_* c) {
                               // Calls records() instead of capturing r, because run_control takes
                               // a plain function pointer and only a lambda without captures
                               // converts to one. The delay pointer belongs to the export alone:
                               // the row keeps run_control's empty engine argument list.
                               return vexa_audio_get_rendering_delay(c, &records().delay);
                             })
                     .refusal_line("Invalid vexa handle passed")
                     .returns_zero());

  // Sound files and source creation.
  rows.push_back(RowBuilder("vexa_audio_preload_soundfile", "preloadSoundfile")
                     .invoke([](vexa_audio_context_* c, int32_t) {
                       return vexa_audio_preload_soundfile(c, kFile);
                     })
                     .engine_args([](int32_t) { return std::vector<Arg>{p(kFile)}; })
                     .entry([](vexa_audio_context_* c, int32_t) {
                       // The wording differs from the line in source_creation, and the exit trace
                       // carries no identifier, so this row spells out its parts. Its refusal
                       // differs too: a line without the export's name, and 1 instead of -3.
                       return format("%s: Enter with context %p and file name %s",
                                     "vexa_audio_preload_soundfile", vp(c), kFile);
                     })
                     .refusal_line("Invalid arguments passed")
                     .refusal_result(1));
  // Shares the call and entry line of the creation exports but yields no identifier. The plain
  // exit therefore overrides the one source_creation has just set, and the engine's result is not
  // passed on.
  rows.push_back(
      source_creation("vexa_audio_unload_soundfile", "unloadSoundfile", vexa_audio_unload_soundfile)
          .exit(plain_exit("vexa_audio_unload_soundfile"))
          .returns_zero());
  // The three creation rows keep the default of returning the engine's result, since that result
  // is the identifier the caller needs.
  rows.push_back(source_creation("vexa_audio_create_sound_object", "createSoundObject",
                                 vexa_audio_create_sound_object));
  rows.push_back(source_creation("vexa_audio_create_soundfield", "createSoundfield",
                                 vexa_audio_create_soundfield));
  rows.push_back(source_creation("vexa_audio_create_sound_channel", "createSoundChannel",
                                 vexa_audio_create_sound_channel));

  // Playback and volume.
  rows.push_back(RowBuilder("vexa_audio_play_sound", "playSound")
                     .takes_sound_id()
                     .invoke([](vexa_audio_context_* c, int32_t id) {
                       // Looping is 2, neither 0 nor 1, so an export that reduced it to a truth
                       // value would send 1 and miss the expected i(2).
                       return vexa_audio_play_sound(c, id, 2);
                     })
                     .engine_args([](int32_t id) {
                       return std::vector<Arg>{i(id), i(2)};
                     })
                     .entry([](vexa_audio_context_* c, int32_t id) {
                       return format("%s: Enter with context:%p, sound_id %d, looping %d",
                                     "vexa_audio_play_sound", vp(c), id, 2);
                     }));
  // This format has no colon after sound_id, while the resume, stop and is-playing formats below
  // do.
  rows.push_back(by_id("vexa_audio_pause_sound", "pauseSound", vexa_audio_pause_sound,
                       "%s: Enter with context:%p, sound_id %d"));
  rows.push_back(by_id("vexa_audio_resume_sound", "resumeSound", vexa_audio_resume_sound,
                       "%s: Enter with context:%p, sound_id: %d"));
  rows.push_back(by_id("vexa_audio_stop_sound", "stopSound", vexa_audio_stop_sound,
                       "%s: Enter with context:%p, sound_id: %d"));
  // The only by_id row with its own refusal result: 1 rather than the default -3.
  rows.push_back(by_id("vexa_audio_is_sound_playing", "isSoundPlaying", vexa_audio_is_sound_playing,
                       "%s: Enter with context:%p, sound_id: %d")
                     .refusal_result(1));
  rows.push_back(RowBuilder("vexa_audio_set_sound_volume", "setSoundVolume")
                     .takes_sound_id()
                     .invoke([](vexa_audio_context_* c, int32_t id) {
                       return vexa_audio_set_sound_volume(c, id, 0.5f);
                     })
                     .engine_args([](int32_t id) {
                       return std::vector<Arg>{i(id), f(0.5f)};
                     })
                     .entry([](vexa_audio_context_* c, int32_t id) {
                       // The trace takes 0.5 as a double because a float passed to a variadic
                       // function is widened. The value is exact in both types, so the text is
                       // 0.500000 either way.
                       return format("%s: Enter with context:%p, sound_id: %d, volume: %f",
                                     "vexa_audio_set_sound_volume", vp(c), id, 0.5);
                     }));
  rows.push_back(RowBuilder("vexa_audio_get_sound_volume", "getSoundVolume")
                     .takes_sound_id()
                     .invoke([&r](vexa_audio_context_* c, int32_t id) {
                       return vexa_audio_get_sound_volume(c, id, &r.volume);
                     })
                     .engine_args([&r](int32_t id) {
                       // Expects the address of the caller's own field, so the engine writes the
                       // volume straight into it, with no local variable of the export in between.
                       return std::vector<Arg>{i(id), p(&r.volume)};
                     })
                     .entry([](vexa_audio_context_* c, int32_t id) {
                       return format("%s: Enter with context:%p, sound_id: %d",
                                     "vexa_audio_get_sound_volume", vp(c), id);
                     })
                     .exit([](int32_t) {
                       // The exit line shows the value the script makes the engine write, 0.625,
                       // and not the 0 stored beforehand. It can only match if the export reads
                       // the volume after the engine call.
                       return format("%s: Exit with volume %f", "vexa_audio_get_sound_volume",
                                     0.625);
                     })
                     .prepare([&r](fake_engine::Script& s) {
                       // Resetting first keeps a 0.625 left by an earlier run from passing for a
                       // fresh result. The key in outputs must equal the operation name given to
                       // the builder.
                       r.volume = 0.0f;
                       s.outputs["getSoundVolume"] = {0.625f};
                     }));

  // Sound object placement.
  rows.push_back(RowBuilder("vexa_audio_set_sound_object_position", "setSoundObjectPosition")
                     .takes_sound_id()
                     .invoke([](vexa_audio_context_* c, int32_t id) {
                       return vexa_audio_set_sound_object_position(c, id, 1.5f, -2.0f, 0.25f);
                     })
                     .engine_args([](int32_t id) {
                       // The three coordinates differ from one another, so a swapped pair shows
                       // up. Each is exactly representable as a float.
                       return std::vector<Arg>{i(id), f(1.5f), f(-2.0f), f(0.25f)};
                     })
                     .entry([](vexa_audio_context_* c, int32_t id) {
                       return format("%s: Enter with context:%p, sound_id: %d",
                                     "vexa_audio_set_sound_object_position", vp(c), id);
                     }));
  rows.push_back(
      RowBuilder("vexa_audio_set_sound_object_position_in_vec3f", "setSoundObjectPosition")
          .takes_sound_id()
          .invoke([&r](vexa_audio_context_* c, int32_t id) {
            return vexa_audio_set_sound_object_position_in_vec3f(c, id, &r.position_in);
          })
          .engine_args([](int32_t id) {
            // The same engine operation and values as the row above: the export must unpack the
            // record and pass three floats, not a pointer to it.
            return std::vector<Arg>{i(id), f(1.5f), f(-2.0f), f(0.25f)};
          })
          .entry([](vexa_audio_context_* c, int32_t) {
            // Unlike the scalar variant, this line shows the coordinates, leaves out the
            // identifier and ends in a newline. The punctuation is part of the expected text.
            return format(
                "%s: Enter called with context =[%p],position.x=[%f], position.y=[%f], "
                "position.z=[%f]\n",
                "vexa_audio_set_sound_object_position_in_vec3f", vp(c), 1.5, -2.0, 0.25);
          })
          .prepare([&r](fake_engine::Script&) {
            // The head position row further down stores 1, 2, 3 in this same record, so the values
            // have to be set again each time before the call.
            r.position_in = {1.5f, -2.0f, 0.25f};
          }));
  rows.push_back(
      RowBuilder("vexa_audio_get_sound_object_position_in_vec3f", "getSoundObjectPosition")
          .takes_sound_id()
          .invoke([&r](vexa_audio_context_* c, int32_t id) {
            return vexa_audio_get_sound_object_position_in_vec3f(c, id, &r.position_out);
          })
          .engine_args([&r](int32_t id) {
            // The engine is expected to get the addresses of the three members, so it fills the
            // caller's record directly and in x, y, z order.
            return std::vector<Arg>{i(id), p(&r.position_out.x), p(&r.position_out.y),
                                    p(&r.position_out.z)};
          })
          .entry([](vexa_audio_context_* c, int32_t) {
            return format("%s: Enter called with context =[%p]",
                          "vexa_audio_get_sound_object_position_in_vec3f", vp(c));
          })
          .exit([](int32_t) {
            return format("%s: Exit with position %f, %f, %f",
                          "vexa_audio_get_sound_object_position_in_vec3f", 3.0, 4.0, 5.0);
          })
          .prepare([&r](fake_engine::Script& s) {
            // Zeros differ from the scripted 3, 4, 5, so the exit line can show those numbers only
            // after the engine has written them.
            r.position_out = {0.0f, 0.0f, 0.0f};
            s.outputs["getSoundObjectPosition"] = {3.0f, 4.0f, 5.0f};
          }));
  rows.push_back(
      RowBuilder("vexa_audio_set_sound_object_distance_rolloff_model",
                 "setSoundObjectDistanceRolloffModel")
          .takes_sound_id()
          .invoke([](vexa_audio_context_* c, int32_t id) {
            return vexa_audio_set_sound_object_distance_rolloff_model(c, id, 1, 0.5f, 20.0f);
          })
          .engine_args([](int32_t id) {
            return std::vector<Arg>{i(id), i(1), f(0.5f), f(20.0f)};
          })
          .entry([](vexa_audio_context_* c, int32_t id) {
            // The identifier runs straight into the next label: with 7 the text reads "object_id:
            // 7rolloff_model=[1]". A change of spacing here changes the expected line.
            return format(
                "%s: Enter called with context =[%p], object_id: %drolloff_model=[%d], "
                "min_distance=[%f], max_distance =[%f] \n",
                "vexa_audio_set_sound_object_distance_rolloff_model", vp(c), id, 1, 0.5, 20.0);
          }));

  // Soundfield rotation: the engine's block is scalar first.
  rows.push_back(RowBuilder("vexa_audio_set_soundfield_rotation", "setSoundfieldRotation")
                     .takes_sound_id()
                     .invoke([&r](vexa_audio_context_* c, int32_t id) {
                       return vexa_audio_set_soundfield_rotation(c, id, &r.rotation_in);
                     })
                     .engine_args([](int32_t id) {
                       // The record holds x, y, z, w as 0.1, 0.2, 0.3, 0.9, and the engine should
                       // see 0.9, 0.1, 0.2, 0.3. The row lists the contents of the block, not its
                       // address.
                       return std::vector<Arg>{i(id), f(0.9f), f(0.1f), f(0.2f), f(0.3f)};
                     })
                     .entry([](vexa_audio_context_* c, int32_t id) {
                       // The trace keeps the record's order, with qw last, although the engine
                       // block starts with it. The braces widen each float to double, as passing
                       // it to a variadic function would.
                       return format(
                           "%s: Enter with context:%p, sound_id: %dsoundfield_rotation.qx=[%f], "
                           "soundfield_rotation.qy=[%f],soundfield_rotation.qz=[%f], "
                           "soundfield_rotation.qw =[%f] \n",
                           "vexa_audio_set_soundfield_rotation", vp(c), id, double{0.1f},
                           double{0.2f}, double{0.3f}, double{0.9f});
                     })
                     .prepare([&r](fake_engine::Script&) {
                       r.rotation_in = {0.1f, 0.2f, 0.3f, 0.9f};
                     }));
  rows.push_back(RowBuilder("vexa_audio_get_soundfield_rotation", "getSoundfieldRotation")
                     .takes_sound_id()
                     .invoke([&r](vexa_audio_context_* c, int32_t id) {
                       return vexa_audio_get_soundfield_rotation(c, id, &r.rotation_out);
                     })
                     // The block reaches the engine seeded from the caller's record, scalar first.
                     .engine_args([](int32_t id) {
                       // The stored record 0.5, 0.25, 0.125, 1.0 becomes 1.0, 0.5, 0.25, 0.125:
                       // the last member moves to the front and the others shift by one.
                       return std::vector<Arg>{i(id), f(1.0f), f(0.5f), f(0.25f), f(0.125f)};
                     })
                     .entry([](vexa_audio_context_* c, int32_t) {
                       return format("%s: Enter called with context =[%p]",
                                     "vexa_audio_get_soundfield_rotation", vp(c));
                     })
                     .exit([](int32_t) {
                       // The engine writes 1, 0, 0, 0 with the scalar first, so converting back to
                       // the record's order gives 0, 0, 0, 1. Skipping that conversion would put
                       // the 1 in front.
                       return format("%s: Exit with position %f, %f, %f, %f",
                                     "vexa_audio_get_soundfield_rotation", 0.0, 0.0, 0.0, 1.0);
                     })
                     .prepare([&r](fake_engine::Script& s) {
                       // The starting values matter here, unlike in the other getters, where only
                       // addresses reach the engine. Four different numbers show that the block is
                       // seeded and in which order.
                       r.rotation_out = {0.5f, 0.25f, 0.125f, 1.0f};
                       s.outputs["getSoundfieldRotation"] = {1.0f, 0.0f, 0.0f, 0.0f};
                     }));

  // Listener head pose: rotation passes in record order, x, y, z, w.
  rows.push_back(RowBuilder("vexa_audio_set_head_position", "setHeadPosition")
                     .invoke([](vexa_audio_context_* c, int32_t) {
                       return vexa_audio_set_head_position(c, 1.0f, 2.0f, 3.0f);
                     })
                     .engine_args([](int32_t) {
                       return std::vector<Arg>{f(1.0f), f(2.0f), f(3.0f)};
                     })
                     .entry([](vexa_audio_context_* c, int32_t) {
                       // No separator stands between the context and x, and the line ends in a
                       // newline. The record variant below uses other labels, so the two formats
                       // cannot be shared.
                       return format("%s: Enter called with context =[%p]x=[%f], y=[%f], z=[%f]\n",
                                     "vexa_audio_set_head_position", vp(c), 1.0, 2.0, 3.0);
                     }));
  rows.push_back(RowBuilder("vexa_audio_set_head_position_in_vec3f", "setHeadPosition")
                     .invoke([&r](vexa_audio_context_* c, int32_t) {
                       return vexa_audio_set_head_position_in_vec3f(c, &r.position_in);
                     })
                     .engine_args([](int32_t) {
                       return std::vector<Arg>{f(1.0f), f(2.0f), f(3.0f)};
                     })
                     .entry([](vexa_audio_context_* c, int32_t) {
                       return format(
                           "%s: Enter called with context =[%p]position.x=[%f], position.y=[%f], "
                           "position.z=[%f]\n",
                           "vexa_audio_set_head_position_in_vec3f", vp(c), 1.0, 2.0, 3.0);
                     })
                     .prepare([&r](fake_engine::Script&) {
                       // Overwrites what the sound object row left in position_in, so this row
                       // does not depend on the order in which rows run.
                       r.position_in = {1.0f, 2.0f, 3.0f};
                     }));
  rows.push_back(RowBuilder("vexa_audio_get_head_position_in_vec3f", "getHeadPosition")
                     .invoke([&r](vexa_audio_context_* c, int32_t) {
                       return vexa_audio_get_head_position_in_vec3f(c, &r.position_out);
                     })
                     .engine_args([&r](int32_t) {
                       return std::vector<Arg>{p(&r.position_out.x), p(&r.position_out.y),
                                               p(&r.position_out.z)};
                     })
                     .entry([](vexa_audio_context_* c, int32_t) {
                       // The comma after the context is part of the text. This is the one row
                       // marked entry_ungated; the others keep the default gated entry trace.
                       return format("%s: Enter called with context =[%p],",
                                     "vexa_audio_get_head_position_in_vec3f", vp(c));
                     })
                     .entry_ungated()
                     .exit([](int32_t) {
                       return format("%s: Exit with position %f, %f, %f",
                                     "vexa_audio_get_head_position_in_vec3f", -1.0, 0.5, 8.0);
                     })
                     .prepare([&r](fake_engine::Script& s) {
                       r.position_out = {0.0f, 0.0f, 0.0f};
                       // Three different values, so the exit line also shows that x, y and z keep
                       // their order.
                       s.outputs["getHeadPosition"] = {-1.0f, 0.5f, 8.0f};
                     }));
  rows.push_back(RowBuilder("vexa_audio_set_head_rotation", "setHeadRotation")
                     .invoke([](vexa_audio_context_* c, int32_t) {
                       return vexa_audio_set_head_rotation(c, 0.1f, 0.2f, 0.3f, 0.9f);
                     })
                     .engine_args([](int32_t) {
                       // Here w stays last, 0.1, 0.2, 0.3, 0.9, in contrast to the soundfield
                       // rotation, where the same numbers reach the engine with 0.9 first.
                       return std::vector<Arg>{f(0.1f), f(0.2f), f(0.3f), f(0.9f)};
                     })
                     .entry([](vexa_audio_context_* c, int32_t) {
                       return format(
                           "%s: Enter called with context =[%p],x=[%f], y=[%f], z=[%f], "
                           "w =[%f] \n",
                           "vexa_audio_set_head_rotation", vp(c), double{0.1f}, double{0.2f},
                           double{0.3f}, double{0.9f});
                     }));
  rows.push_back(RowBuilder("vexa_audio_set_head_rotation_in_quatf", "setHeadRotation")
                     .invoke([&r](vexa_audio_context_* c, int32_t) {
                       return vexa_audio_set_head_rotation_in_quatf(c, &r.rotation_in);
                     })
                     .engine_args([](int32_t) {
                       return std::vector<Arg>{f(0.1f), f(0.2f), f(0.3f), f(0.9f)};
                     })
                     .entry([](vexa_audio_context_* c, int32_t) {
                       return format(
                           "%s: Enter called with context =[%p],x=[%f], y=[%f], z=[%f], w =[%f] \n",
                           "vexa_audio_set_head_rotation_in_quatf", vp(c), double{0.1f},
                           double{0.2f}, double{0.3f}, double{0.9f});
                     })
                     .prepare([&r](fake_engine::Script&) {
                       // Writes the same values as the soundfield rotation row, but sets them
                       // itself so that the row can run alone.
                       r.rotation_in = {0.1f, 0.2f, 0.3f, 0.9f};
                     }));
  rows.push_back(RowBuilder("vexa_audio_get_head_rotation_in_quatf", "getHeadRotation")
                     .invoke([&r](vexa_audio_context_* c, int32_t) {
                       return vexa_audio_get_head_rotation_in_quatf(c, &r.rotation_out);
                     })
                     .engine_args([&r](int32_t) {
                       // Only addresses are expected and the exit line is the plain one without
                       // numbers. What rotation_out holds beforehand therefore does not matter,
                       // and the row needs no prepare.
                       return std::vector<Arg>{p(&r.rotation_out.qx), p(&r.rotation_out.qy),
                                               p(&r.rotation_out.qz), p(&r.rotation_out.qw)};
                     })
                     .entry([](vexa_audio_context_* c, int32_t) {
                       return format("%s: Enter called with context =[%p] ",
                                     "vexa_audio_get_head_rotation_in_quatf", vp(c));
                     }));

  // Room acoustics.
  rows.push_back(
      RowBuilder("vexa_audio_enable_room", "enableRoom")
          .invoke([](vexa_audio_context_* c, int32_t) { return vexa_audio_enable_room(c, 2); })
          .engine_args([](int32_t) { return std::vector<Arg>{i(2)}; })
          .entry([](vexa_audio_context_* c, int32_t) {
            // The 2 must appear here and in the engine argument alike, which shows that the flag
            // is passed on as given and not turned into 0 or 1.
            return format("%s: Enter called with context =[%p] enable: %d",
                          "vexa_audio_enable_room", vp(c), 2);
          }));
  rows.push_back(RowBuilder("vexa_audio_set_room_properties", "setRoomProperties")
                     .invoke([](vexa_audio_context_* c, int32_t) {
                       return vexa_audio_set_room_properties(c, 4.0f, 3.0f, 5.0f, -1, 0, 1000);
                     })
                     .engine_args([](int32_t) {
                       // The material numbers -1, 0 and 1000 are expected unchanged, so an export
                       // that clamped or rejected any of them would not match this row.
                       return std::vector<Arg>{f(4.0f), f(3.0f), f(5.0f), i(-1), i(0), i(1000)};
                     })
                     .entry([](vexa_audio_context_* c, int32_t) {
                       return format(
                           "%s: called with context =[%p] size_x =[%f], size_y=[%f],size_z=[%f], "
                           "wall_material=[%d], ceiling_material=[%d], floor_material=[%d]\n",
                           "vexa_audio_set_room_properties", vp(c), 4.0, 3.0, 5.0, -1, 0, 1000);
                     }));
  rows.push_back(RowBuilder("vexa_audio_set_room_reverb_adjustments", "setRoomReverbAdjustments")
                     .invoke([](vexa_audio_context_* c, int32_t) {
                       return vexa_audio_set_room_reverb_adjustments(c, 0.5f, 1.0f, 0.25f);
                     })
                     .engine_args([](int32_t) {
                       return std::vector<Arg>{f(0.5f), f(1.0f), f(0.25f)};
                     })
                     .entry([](vexa_audio_context_* c, int32_t) {
                       // The text says "called" without "Enter", as in the room properties row.
                       // This is the only row with no exit line, so its exit is null.
                       return format(
                           "%s: called with context =[%p] gain=[%f], time_adjust =[%f], "
                           "brightness_adjust=[%f]\n",
                           "vexa_audio_set_room_reverb_adjustments", vp(c), 0.5, 1.0, 0.25);
                     })
                     .no_exit_trace());

  return rows;
}

}  // namespace

// The table is built on the first call and never changes, so the reference stays valid until the
// program ends. make_rows calls records() while the table is being built, so the Records object is
// complete first and is destroyed after the table that refers to it.
const std::vector<Row>& rows() {
  static const std::vector<Row> table = make_rows();
  return table;
}

}  // namespace forwarding
