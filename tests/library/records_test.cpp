// Caller records and out locations: read-backs write straight into the caller's record,
// soundfield rotations are reordered through the engine's scalar-first block, and null
// records or names are refused without being read.

#include <cmath>
#include <functional>

#include "harness.h"

namespace {

using fake_engine::Arg;
using fake_engine::bits_of;
using harness::call;
using harness::format;
using harness::kDebug;
using harness::kError;
using harness::line;

using harness::f;

using RecordsTest = harness::LibraryTest;

TEST_F(RecordsTest, SoundfieldRotationIsHandedOverScalarFirst) {
  // Four different values in the record order qx, qy, qz, qw, so any mix-up shows. The engine must
  // receive 0.9 first, then 0.1, 0.2 and 0.3.
  const vexa_audio_quatf rotation{0.1f, 0.2f, 0.3f, 0.9f};
  EXPECT_EQ(vexa_audio_set_soundfield_rotation(context(), 2, &rotation), 0);
  EXPECT_TIMELINE(call("setSoundfieldRotation", {Arg{2}, f(0.9f), f(0.1f), f(0.2f), f(0.3f)}));
}

TEST_F(RecordsTest, SoundfieldRotationIsReadBackIntoRecordOrderEvenAfterAnEngineFailure) {
  // The engine both fails and fills its block. The export returns -5 but still copies the values
  // out, so a caller cannot take an unchanged record as the sign of failure.
  script().results["getSoundfieldRotation"] = -5;
  script().outputs["getSoundfieldRotation"] = {0.5f, -0.5f, 0.25f, -0.25f};  // w, x, y, z
  // Nines appear nowhere in the engine's output, so a field that was not written would stand out.
  vexa_audio_quatf rotation{9.0f, 9.0f, 9.0f, 9.0f};
  set_level(2);
  EXPECT_EQ(vexa_audio_get_soundfield_rotation(context(), 2, &rotation), -5);
  // The engine's second value goes to qx, the third to qy, the fourth to qz and the first to qw,
  // which reverses the reordering done by the setter.
  EXPECT_EQ(rotation.qx, -0.5f);
  EXPECT_EQ(rotation.qy, 0.25f);
  EXPECT_EQ(rotation.qz, -0.25f);
  EXPECT_EQ(rotation.qw, 0.5f);
  // The exit trace shows the values in record order, after the copy, with qw last.
  EXPECT_EQ(
      harness::lines().back(),
      (fake_engine::LogLine{kDebug, harness::kTag,
                            format("%s: Exit with position %f, %f, %f, %f",
                                   "vexa_audio_get_soundfield_rotation", -0.5, 0.25, -0.25, 0.5)}));
}

TEST_F(RecordsTest, SoundfieldRotationIsUnchangedWhenTheEngineFillsNothing) {
  // A NaN with its own payload shows whether the field survives bit for bit or is replaced by some
  // other NaN.
  const float nan = std::nanf("0x123");
  vexa_audio_quatf rotation{-0.0f, nan, 3.0f, 4.0f};
  // No outputs are scripted, so the engine leaves its block as it received it. The record comes
  // back intact only if that block was first filled from the record in scalar-first order; a
  // zeroed block would wipe the caller's values.
  EXPECT_EQ(vexa_audio_get_soundfield_rotation(context(), 2, &rotation), 0);
  // Compared as bits, because 0.0 == -0.0 would hide a lost sign and a NaN never equals itself.
  EXPECT_EQ(bits_of(rotation.qx), bits_of(-0.0f));
  EXPECT_EQ(bits_of(rotation.qy), bits_of(nan));
  EXPECT_EQ(rotation.qz, 3.0f);
  EXPECT_EQ(rotation.qw, 4.0f);
}

TEST_F(RecordsTest, HeadRotationIsReadBackWithoutReordering) {
  // The head rotation block already has the record's order, so applying the soundfield reordering
  // here would put 0.5 in qw and fail the checks below.
  script().outputs["getHeadRotation"] = {0.5f, -0.5f, 0.5f, 0.25f};  // x, y, z, w
  vexa_audio_quatf rotation{};
  EXPECT_EQ(vexa_audio_get_head_rotation_in_quatf(context(), &rotation), 0);
  EXPECT_EQ(rotation.qx, 0.5f);
  EXPECT_EQ(rotation.qy, -0.5f);
  EXPECT_EQ(rotation.qz, 0.5f);
  EXPECT_EQ(rotation.qw, 0.25f);
}

TEST_F(RecordsTest, ReadBackExitTracesShowTheRecordAfterAnEngineFailure) {
  // Both calls fail without storing anything, so the exit traces can only show what the caller's
  // variables already held.
  script().results["getHeadPosition"] = -2;
  script().results["getSoundVolume"] = -2;
  vexa_audio_vec3f position{7.0f, 8.0f, 9.0f};  // The engine stores nothing.
  float volume = 0.75f;
  set_level(2);
  EXPECT_EQ(vexa_audio_get_head_position_in_vec3f(context(), &position), -2);
  EXPECT_EQ(vexa_audio_get_sound_volume(context(), 1, &volume), -2);
  const auto traced = harness::lines();
  // An assertion that stops the test, because the indexes below would run past the end of a
  // shorter vector.
  ASSERT_EQ(traced.size(), 4u);
  // Each call writes an entry and an exit, so the exits are at indexes 1 and 3. Only the text is
  // compared, not the priority.
  EXPECT_EQ(traced[1].text, format("%s: Exit with position %f, %f, %f",
                                   "vexa_audio_get_head_position_in_vec3f", 7.0, 8.0, 9.0));
  EXPECT_EQ(traced[3].text, format("%s: Exit with volume %f", "vexa_audio_get_sound_volume", 0.75));
}

TEST_F(RecordsTest, RefusedReadBacksLeaveTheCallerRecordsUntouched) {
  vexa_audio_vec3f position{1.0f, 2.0f, 3.0f};
  vexa_audio_quatf rotation{1.0f, 2.0f, 3.0f, 4.0f};
  float volume = 0.5f;
  // Zeros are scripted for every read-back, so if a refused call did reach the engine, the changed
  // values would give it away.
  script().outputs["getSoundObjectPosition"] = {0.0f, 0.0f, 0.0f};
  script().outputs["getSoundfieldRotation"] = {0.0f, 0.0f, 0.0f, 0.0f};
  script().outputs["getSoundVolume"] = {0.0f};
  script().outputs["getHeadPosition"] = {0.0f, 0.0f, 0.0f};
  script().outputs["getHeadRotation"] = {0.0f, 0.0f, 0.0f, 0.0f};
  // The refusals alternate between a negative id and a null context; the head exports take no id,
  // so only a null context can be tried there.
  EXPECT_EQ(vexa_audio_get_sound_object_position_in_vec3f(context(), -1, &position), -3);
  EXPECT_EQ(vexa_audio_get_sound_object_position_in_vec3f(nullptr, 1, &position), -3);
  EXPECT_EQ(vexa_audio_get_soundfield_rotation(context(), INT32_MIN, &rotation), -3);
  EXPECT_EQ(vexa_audio_get_sound_volume(context(), -1, &volume), -3);
  EXPECT_EQ(vexa_audio_get_head_position_in_vec3f(nullptr, &position), -3);
  EXPECT_EQ(vexa_audio_get_head_rotation_in_quatf(nullptr, &rotation), -3);
  // No engine operation may run at all, which is stricter than checking that the records kept
  // their values.
  EXPECT_TRUE(harness::calls().empty());
  EXPECT_EQ(position.x, 1.0f);
  EXPECT_EQ(position.z, 3.0f);
  EXPECT_EQ(rotation.qx, 1.0f);
  EXPECT_EQ(rotation.qw, 4.0f);
  EXPECT_EQ(volume, 0.5f);
}

// One export that takes a record pointer, called with a null record, together with the entry line
// it should write first. The name is also used to build the refusal line, so it must match the
// export exactly.
struct NullRecordCase {
  const char* name;
  std::function<int32_t(vexa_audio_context_*)> invoke;
  // The entry line with the gate open; a null record's fields print as nan.
  std::function<std::string(vexa_audio_context_*)> entry;
  // Most cases leave this at the default; a case names another priority when its entry line is not
  // a debug trace.
  int entry_priority = kDebug;
};

// The format strings must match the library's lines character for character, including spacing,
// punctuation and any trailing newline, because whole lines are compared.
std::vector<NullRecordCase> null_record_cases() {
  // Converts the context to the plain void pointer that %p expects. The lambdas capture it by
  // value since they outlive this function.
  auto vp = [](vexa_audio_context_* c) { return static_cast<void*>(c); };
  return {
      {"vexa_audio_set_sound_object_position_in_vec3f",
       [](vexa_audio_context_* c) {
         // The context and the id of 1 are valid in these calls, so the null record is the only
         // reason left for a refusal.
         return vexa_audio_set_sound_object_position_in_vec3f(c, 1, nullptr);
       },
       [vp](vexa_audio_context_* c) {
         return format(
             "%s: Enter called with context =[%p],position.x=[%f], position.y=[%f], "
             "position.z=[%f]\n",
             "vexa_audio_set_sound_object_position_in_vec3f", vp(c), NAN, NAN, NAN);
       }},
      {"vexa_audio_get_sound_object_position_in_vec3f",
       [](vexa_audio_context_* c) {
         return vexa_audio_get_sound_object_position_in_vec3f(c, 1, nullptr);
       },
       [vp](vexa_audio_context_* c) {
         // The getters trace no fields on entry, so their lines have nothing to replace when the
         // record is null.
         return format("%s: Enter called with context =[%p]",
                       "vexa_audio_get_sound_object_position_in_vec3f", vp(c));
       }},
      {"vexa_audio_get_sound_volume",
       [](vexa_audio_context_* c) { return vexa_audio_get_sound_volume(c, 1, nullptr); },
       [vp](vexa_audio_context_* c) {
         return format("%s: Enter with context:%p, sound_id: %d", "vexa_audio_get_sound_volume",
                       vp(c), 1);
       }},
      {"vexa_audio_set_soundfield_rotation",
       [](vexa_audio_context_* c) { return vexa_audio_set_soundfield_rotation(c, 1, nullptr); },
       [vp](vexa_audio_context_* c) {
         return format(
             "%s: Enter with context:%p, sound_id: %dsoundfield_rotation.qx=[%f], "
             "soundfield_rotation.qy=[%f],soundfield_rotation.qz=[%f], "
             "soundfield_rotation.qw =[%f] \n",
             "vexa_audio_set_soundfield_rotation", vp(c), 1, NAN, NAN, NAN, NAN);
       }},
      {"vexa_audio_get_soundfield_rotation",
       [](vexa_audio_context_* c) { return vexa_audio_get_soundfield_rotation(c, 1, nullptr); },
       [vp](vexa_audio_context_* c) {
         return format("%s: Enter called with context =[%p]", "vexa_audio_get_soundfield_rotation",
                       vp(c));
       }},
      {"vexa_audio_set_head_position_in_vec3f",
       [](vexa_audio_context_* c) { return vexa_audio_set_head_position_in_vec3f(c, nullptr); },
       [vp](vexa_audio_context_* c) {
         return format(
             "%s: Enter called with context =[%p]position.x=[%f], position.y=[%f], "
             "position.z=[%f]\n",
             "vexa_audio_set_head_position_in_vec3f", vp(c), NAN, NAN, NAN);
       }},
      {"vexa_audio_get_head_position_in_vec3f",
       [](vexa_audio_context_* c) { return vexa_audio_get_head_position_in_vec3f(c, nullptr); },
       [vp](vexa_audio_context_* c) {
         return format("%s: Enter called with context =[%p],",
                       "vexa_audio_get_head_position_in_vec3f", vp(c));
       },
       kError},
      {"vexa_audio_set_head_rotation_in_quatf",
       [](vexa_audio_context_* c) { return vexa_audio_set_head_rotation_in_quatf(c, nullptr); },
       [vp](vexa_audio_context_* c) {
         return format("%s: Enter called with context =[%p],x=[%f], y=[%f], z=[%f], w =[%f] \n",
                       "vexa_audio_set_head_rotation_in_quatf", vp(c), NAN, NAN, NAN, NAN);
       }},
      {"vexa_audio_get_head_rotation_in_quatf",
       [](vexa_audio_context_* c) { return vexa_audio_get_head_rotation_in_quatf(c, nullptr); },
       [vp](vexa_audio_context_* c) {
         return format("%s: Enter called with context =[%p] ",
                       "vexa_audio_get_head_rotation_in_quatf", vp(c));
       }},
  };
}

TEST_F(RecordsTest, NullRecordsAreRefusedWithoutBeingRead) {
  for (const auto& c : null_record_cases()) {
    SCOPED_TRACE(c.name);
    harness::timeline().clear();
    // The gate must be open, since most of the expected entry lines are gated traces.
    set_level(2);
    EXPECT_EQ(c.invoke(context()), VEXA_ERR_INVALID_ARGS);
    // The timeline holds only these two lines: no engine call and no exit trace follow a refusal.
    EXPECT_TIMELINE(line(c.entry_priority, c.entry(context())),
                    line(kError, format("%s: Invalid arguments passed", c.name)));
  }
}

TEST_F(RecordsTest, NullRecordIsCheckedAfterTheContextAndTheId) {
  // One failure line whichever comes first; the refusal is the same.
  EXPECT_EQ(vexa_audio_get_sound_volume(nullptr, -1, nullptr), VEXA_ERR_INVALID_ARGS);
  // Both arguments are null here, and still only one line is written.
  EXPECT_EQ(vexa_audio_get_rendering_delay(nullptr, nullptr), VEXA_ERR_INVALID_ARGS);
  EXPECT_TIMELINE(line(kError, "vexa_audio_get_sound_volume: Invalid arguments passed"),
                  line(kError, "Invalid vexa handle passed"));
}

TEST_F(RecordsTest, NullFileNameIsTracedAsNullAndRefusedOnce) {
  // The five exports share a signature, so plain function pointers are enough. The refusal text
  // and result are stored per case because they are not the same for all of them.
  struct Case {
    const char* name;
    int32_t (*fn)(vexa_audio_context_*, const char*);
    const char* entry_format;
    const char* refusal;
    int32_t refused;
  };
  // Preload is the exception to keep in mind: it refuses with 1 and a line without its own name,
  // while the others return -3 and name themselves.
  const Case cases[] = {
      {"vexa_audio_preload_soundfile", vexa_audio_preload_soundfile,
       "%s: Enter with context %p and file name %s", "Invalid arguments passed", 1},
      {"vexa_audio_unload_soundfile", vexa_audio_unload_soundfile,
       "%s: Enter with context:%p, filename %s",
       "vexa_audio_unload_soundfile: Invalid arguments passed", -3},
      {"vexa_audio_create_sound_object", vexa_audio_create_sound_object,
       "%s: Enter with context:%p, filename %s",
       "vexa_audio_create_sound_object: Invalid arguments passed", -3},
      {"vexa_audio_create_soundfield", vexa_audio_create_soundfield,
       "%s: Enter with context:%p, filename %s",
       "vexa_audio_create_soundfield: Invalid arguments passed", -3},
      {"vexa_audio_create_sound_channel", vexa_audio_create_sound_channel,
       "%s: Enter with context:%p, filename %s",
       "vexa_audio_create_sound_channel: Invalid arguments passed", -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A null context on top of the null name changes nothing but the printed pointer: there is
    // still a single refusal line.
    for (vexa_audio_context_* context : {context(), static_cast<vexa_audio_context_*>(nullptr)}) {
      harness::timeline().clear();
      set_level(2);
      EXPECT_EQ(c.fn(context, nullptr), c.refused);
      // The text "(null)" is passed as an ordinary string, because handing a null pointer to %s is
      // undefined in standard C even though many C libraries print it this way.
      EXPECT_TIMELINE(line(kDebug, format(c.entry_format, c.name, (void*)context, "(null)")),
                      line(kError, c.refusal));
    }
  }
}

TEST_F(RecordsTest, EmptyFileNameIsForwardedAndUnloadIgnoresTheEngineVerdict) {
  const char* empty = "";
  // Both engine operations are made to fail, so the two results below show which export passes the
  // failure on: unload returns VEXA_OK in spite of -4, while create returns the -6.
  script().results["unloadSoundfile"] = -4;
  script().results["createSoundfield"] = -6;
  EXPECT_EQ(vexa_audio_unload_soundfile(context(), empty), VEXA_OK);
  EXPECT_EQ(vexa_audio_create_soundfield(context(), empty), -6);
  // The name is recorded as a pointer, so this checks that the caller's own address reaches the
  // engine and not a copy of the text.
  EXPECT_TIMELINE(call("unloadSoundfile", {Arg{static_cast<const void*>(empty)}}),
                  call("createSoundfield", {Arg{static_cast<const void*>(empty)}}));
}

}  // namespace
