// No export touches the heap, on its success or its rejection path, with the trace gate
// closed or open. The open gate formats every trace for real into a discarding logger.
#include <android/log.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "halvo_log_level.h"
#include "heap_counter.h"
#include "vexa_audio.h"

namespace {

using Call = void (*)(vexa_audio_context_* context);

// One row of a table. The call is a plain function pointer, to which a lambda without captures
// converts, so neither the table nor the act of calling needs the heap. The name serves only to
// label a failed expectation.
struct Case {
  const char* name;
  Call call;
};

// These are globals because lambdas without captures can reach only objects of static storage.
// They are shared by the rows: a getter overwrites vec or quat, and a later setter in the table
// then sends what the getter left.
vexa_audio_vec3f vec{1.0f, 2.0f, 3.0f};
vexa_audio_quatf quat{0.0f, 0.0f, 0.0f, 1.0f};
// All zeros, and handed to set_head_pose as it is. The tests look at heap calls only, so the pose
// does not have to be meaningful.
vexa_audio_mat4f mat{};
// Targets for the getters, which need somewhere to store. Their contents are never compared.
float volume_out;
int32_t delay_out;

// Every export once on a path that reaches the engine.
const Case kSuccess[] = {
    {"create+destroy",
     [](vexa_audio_context_*) {
       // Makes a context of its own, because destroying the one passed in would leave the
       // following rows without it. Creation and destruction fall into the same count, so both
       // have to be free of heap calls.
       vexa_audio_context_* own = vexa_audio_create(nullptr, nullptr, 0, 0);
       vexa_audio_destroy(&own);
     }},
    {"get_version",
     [](vexa_audio_context_*) {
       // Lives on the stack, so the row itself adds nothing to the count.
       vexa_audio_version v;
       vexa_audio_get_version(&v);
     }},
    {"get_version_string", [](vexa_audio_context_*) { vexa_audio_get_version_string(); }},
    {"update", [](vexa_audio_context_* c) { vexa_audio_update(c); }},
    {"pause", [](vexa_audio_context_* c) { vexa_audio_pause(c); }},
    {"resume", [](vexa_audio_context_* c) { vexa_audio_resume(c); }},
    {"get_rendering_delay",
     [](vexa_audio_context_* c) { vexa_audio_get_rendering_delay(c, &delay_out); }},
    {"preload_soundfile", [](vexa_audio_context_* c) { vexa_audio_preload_soundfile(c, "a.wav"); }},
    {"unload_soundfile", [](vexa_audio_context_* c) { vexa_audio_unload_soundfile(c, "a.wav"); }},
    {"create_sound_object",
     [](vexa_audio_context_* c) { vexa_audio_create_sound_object(c, "a.wav"); }},
    {"create_soundfield", [](vexa_audio_context_* c) { vexa_audio_create_soundfield(c, "a.wav"); }},
    {"create_sound_channel",
     [](vexa_audio_context_* c) { vexa_audio_create_sound_channel(c, "a.wav"); }},
    {"play_sound", [](vexa_audio_context_* c) { vexa_audio_play_sound(c, 0, 1); }},
    {"pause_sound", [](vexa_audio_context_* c) { vexa_audio_pause_sound(c, 0); }},
    {"resume_sound", [](vexa_audio_context_* c) { vexa_audio_resume_sound(c, 0); }},
    {"stop_sound", [](vexa_audio_context_* c) { vexa_audio_stop_sound(c, 0); }},
    {"set_sound_volume", [](vexa_audio_context_* c) { vexa_audio_set_sound_volume(c, 0, 0.5f); }},
    {"get_sound_volume",
     [](vexa_audio_context_* c) { vexa_audio_get_sound_volume(c, 0, &volume_out); }},
    {"is_sound_playing", [](vexa_audio_context_* c) { vexa_audio_is_sound_playing(c, 0); }},
    {"set_sound_object_position",
     [](vexa_audio_context_* c) { vexa_audio_set_sound_object_position(c, 0, 1.0f, 2.0f, 3.0f); }},
    {"set_sound_object_position_in_vec3f",
     [](vexa_audio_context_* c) { vexa_audio_set_sound_object_position_in_vec3f(c, 0, &vec); }},
    {"get_sound_object_position_in_vec3f",
     [](vexa_audio_context_* c) { vexa_audio_get_sound_object_position_in_vec3f(c, 0, &vec); }},
    {"set_sound_object_distance_rolloff_model",
     [](vexa_audio_context_* c) {
       vexa_audio_set_sound_object_distance_rolloff_model(c, 0, 1, 1.0f, 10.0f);
     }},
    {"set_soundfield_rotation",
     [](vexa_audio_context_* c) { vexa_audio_set_soundfield_rotation(c, 0, &quat); }},
    {"get_soundfield_rotation",
     [](vexa_audio_context_* c) { vexa_audio_get_soundfield_rotation(c, 0, &quat); }},
    {"set_head_position",
     [](vexa_audio_context_* c) { vexa_audio_set_head_position(c, 1.0f, 2.0f, 3.0f); }},
    {"set_head_position_in_vec3f",
     [](vexa_audio_context_* c) { vexa_audio_set_head_position_in_vec3f(c, &vec); }},
    {"get_head_position_in_vec3f",
     [](vexa_audio_context_* c) { vexa_audio_get_head_position_in_vec3f(c, &vec); }},
    {"set_head_rotation",
     [](vexa_audio_context_* c) { vexa_audio_set_head_rotation(c, 0.0f, 0.0f, 0.0f, 1.0f); }},
    {"set_head_rotation_in_quatf",
     [](vexa_audio_context_* c) { vexa_audio_set_head_rotation_in_quatf(c, &quat); }},
    {"get_head_rotation_in_quatf",
     [](vexa_audio_context_* c) { vexa_audio_get_head_rotation_in_quatf(c, &quat); }},
    {"set_head_pose", [](vexa_audio_context_* c) { vexa_audio_set_head_pose(c, mat); }},
    {"enable_room", [](vexa_audio_context_* c) { vexa_audio_enable_room(c, 1); }},
    {"set_room_properties",
     [](vexa_audio_context_* c) { vexa_audio_set_room_properties(c, 4.0f, 3.0f, 5.0f, 1, 2, 3); }},
    {"set_room_reverb_adjustments",
     [](vexa_audio_context_* c) { vexa_audio_set_room_reverb_adjustments(c, 1.0f, 1.0f, 1.0f); }},
};

// Every refusal the exports have: each check that fails, including the paths that write a
// second failure line or a failure line of their own.
const Case kRejected[] = {
    {"create: rendering mode",
     [](vexa_audio_context_*) { vexa_audio_create(nullptr, nullptr, 0, 1); }},
    {"destroy: null address", [](vexa_audio_context_*) { vexa_audio_destroy(nullptr); }},
    {"destroy: null handle",
     [](vexa_audio_context_*) {
       // Differs from the row above: here the address is valid and the handle stored at it is
       // null, which reaches a different check.
       vexa_audio_context_* none = nullptr;
       vexa_audio_destroy(&none);
     }},
    {"get_version: null record", [](vexa_audio_context_*) { vexa_audio_get_version(nullptr); }},
    {"update", [](vexa_audio_context_*) { vexa_audio_update(nullptr); }},
    {"pause", [](vexa_audio_context_*) { vexa_audio_pause(nullptr); }},
    {"resume", [](vexa_audio_context_*) { vexa_audio_resume(nullptr); }},
    {"get_rendering_delay",
     [](vexa_audio_context_* c) { vexa_audio_get_rendering_delay(c, nullptr); }},
    {"preload_soundfile", [](vexa_audio_context_* c) { vexa_audio_preload_soundfile(c, nullptr); }},
    {"unload_soundfile", [](vexa_audio_context_* c) { vexa_audio_unload_soundfile(c, nullptr); }},
    {"create_sound_object",
     [](vexa_audio_context_* c) { vexa_audio_create_sound_object(c, nullptr); }},
    {"create_soundfield", [](vexa_audio_context_* c) { vexa_audio_create_soundfield(c, nullptr); }},
    {"create_sound_channel",
     [](vexa_audio_context_*) { vexa_audio_create_sound_channel(nullptr, "a.wav"); }},
    {"play_sound", [](vexa_audio_context_* c) { vexa_audio_play_sound(c, -1, 0); }},
    {"pause_sound", [](vexa_audio_context_* c) { vexa_audio_pause_sound(c, -1); }},
    {"resume_sound", [](vexa_audio_context_* c) { vexa_audio_resume_sound(c, INT32_MIN); }},
    {"stop_sound", [](vexa_audio_context_*) { vexa_audio_stop_sound(nullptr, 0); }},
    {"set_sound_volume: id",
     [](vexa_audio_context_* c) { vexa_audio_set_sound_volume(c, -1, 0.5f); }},
    {"set_sound_volume: range",
     [](vexa_audio_context_* c) { vexa_audio_set_sound_volume(c, 0, 1.5f); }},
    {"get_sound_volume",
     [](vexa_audio_context_* c) { vexa_audio_get_sound_volume(c, 0, nullptr); }},
    {"is_sound_playing", [](vexa_audio_context_* c) { vexa_audio_is_sound_playing(c, -1); }},
    {"set_sound_object_position",
     [](vexa_audio_context_* c) { vexa_audio_set_sound_object_position(c, -1, 1.0f, 2.0f, 3.0f); }},
    {"set_sound_object_position_in_vec3f",
     [](vexa_audio_context_* c) { vexa_audio_set_sound_object_position_in_vec3f(c, 0, nullptr); }},
    {"get_sound_object_position_in_vec3f",
     [](vexa_audio_context_* c) { vexa_audio_get_sound_object_position_in_vec3f(c, 0, nullptr); }},
    {"set_sound_object_distance_rolloff_model",
     [](vexa_audio_context_* c) {
       // The same numbers as in the success table with only the id changed to -1, so the id is
       // what gets refused.
       vexa_audio_set_sound_object_distance_rolloff_model(c, -1, 1, 1.0f, 10.0f);
     }},
    {"set_soundfield_rotation",
     [](vexa_audio_context_* c) { vexa_audio_set_soundfield_rotation(c, 0, nullptr); }},
    {"get_soundfield_rotation",
     [](vexa_audio_context_* c) { vexa_audio_get_soundfield_rotation(c, 0, nullptr); }},
    {"set_head_position",
     [](vexa_audio_context_*) { vexa_audio_set_head_position(nullptr, 1.0f, 2.0f, 3.0f); }},
    {"set_head_position_in_vec3f",
     [](vexa_audio_context_* c) { vexa_audio_set_head_position_in_vec3f(c, nullptr); }},
    {"get_head_position_in_vec3f",
     [](vexa_audio_context_* c) { vexa_audio_get_head_position_in_vec3f(c, nullptr); }},
    {"set_head_rotation",
     [](vexa_audio_context_*) { vexa_audio_set_head_rotation(nullptr, 0.0f, 0.0f, 0.0f, 1.0f); }},
    {"set_head_rotation_in_quatf",
     [](vexa_audio_context_* c) { vexa_audio_set_head_rotation_in_quatf(c, nullptr); }},
    {"get_head_rotation_in_quatf",
     [](vexa_audio_context_* c) { vexa_audio_get_head_rotation_in_quatf(c, nullptr); }},
    {"set_head_pose: null context",
     [](vexa_audio_context_*) { vexa_audio_set_head_pose(nullptr, mat); }},
    {"enable_room", [](vexa_audio_context_*) { vexa_audio_enable_room(nullptr, 1); }},
    {"set_room_properties: context",
     [](vexa_audio_context_*) {
       // Only the context differs from the success row. The next row keeps the context and makes
       // one dimension 0.0, so the two checks are exercised separately.
       vexa_audio_set_room_properties(nullptr, 4.0f, 3.0f, 5.0f, 1, 2, 3);
     }},
    {"set_room_properties: size",
     [](vexa_audio_context_* c) { vexa_audio_set_room_properties(c, 4.0f, 0.0f, 5.0f, 1, 2, 3); }},
    {"set_room_reverb_adjustments",
     [](vexa_audio_context_* c) { vexa_audio_set_room_reverb_adjustments(c, 1.0f, -1.0f, 1.0f); }},
};

// Stands in for liblog's writer. It is handed the finished message, so the formatting has been
// done by then and only the output is dropped.
void discard(const struct __android_logger_data* /*data*/, const char* /*message*/) {}

// The parameter is the value stored in gHalvoLogLevel for the test. The context belongs to the
// suite and not to a single test, so every test, at both levels, works on the same one.
class Allocation : public testing::TestWithParam<uint32_t> {
 protected:
  // Runs once, ahead of the first test at either level. The order matters: priority and logger
  // first, then the warm-up line, then the context, all outside any counted section.
  static void SetUpTestSuite() {
    // Without this, liblog's own priority filter could drop a line before formatting it, and the
    // formatting would go unmeasured.
    __android_log_set_minimum_priority(ANDROID_LOG_VERBOSE);
    __android_log_set_logger(discard);
    // liblog's default logger sets itself up on the heap on its first line. The discarding
    // logger is installed before any line, and one line written through liblog directly
    // settles any other first-use work, so whatever is counted later is a per-call cost.
    __android_log_print(ANDROID_LOG_DEBUG, "warm-up", "%s %d %f %p", "x", 1, 1.0,
                        static_cast<void*>(nullptr));
    // Created after the logger is in place, so lines written during creation are discarded too. A
    // null result is caught in SetUp.
    context_ = vexa_audio_create(nullptr, nullptr, 0, 0);
  }
  static void TearDownTestSuite() { vexa_audio_destroy(&context_); }

  // A fatal failure here makes GoogleTest skip the test body. That matters because with a null
  // context the success rows would be refused early and could still count zero heap calls.
  void SetUp() override {
    ASSERT_NE(context_, nullptr);
    // Atomic because the level is a global that the code under test also reads. Relaxed order is
    // enough: the exports are called from the thread that stores the level, and no other data is
    // published with it.
    __atomic_store_n(&gHalvoLogLevel, GetParam(), __ATOMIC_RELAXED);
  }
  // Puts the level back to 0 so that an open gate does not carry over into the next test or into
  // the suite's teardown.
  void TearDown() override { __atomic_store_n(&gHalvoLogLevel, 0u, __ATOMIC_RELAXED); }

  // Heap calls made during one call of `call`.
  static uint64_t heap_calls_during(Call call) {
    // Reset and read sit directly around the call, so the heap use of GoogleTest's own
    // expectations and messages stays out. The counter covers the whole process, though: an
    // allocation on another thread in this window is counted as well, and so is each free.
    heap_counter::reset();
    call(context_);
    return heap_counter::calls();
  }

  // Static because SetUpTestSuite and TearDownTestSuite are static and GoogleTest builds a new
  // fixture object for each test.
  static vexa_audio_context_* context_;
};

// Null until SetUpTestSuite has run, and null is what SetUp tests for.
vexa_audio_context_* Allocation::context_ = nullptr;

// EXPECT and not ASSERT, so one allocating export does not hide the others; the row's name says
// which it was. Return values are dropped, so a new row must itself use arguments that reach the
// engine.
TEST_P(Allocation, NoExportAllocatesWhenItSucceeds) {
  for (const Case& c : kSuccess) EXPECT_EQ(heap_calls_during(c.call), 0u) << c.name;
}

// A refusal writes failure lines, which the success rows do not exercise, so the error path needs
// a pass of its own. A new check in an export needs a new row in kRejected.
TEST_P(Allocation, NoExportAllocatesWhenItRefusesItsArguments) {
  for (const Case& c : kRejected) EXPECT_EQ(heap_calls_during(c.call), 0u) << c.name;
}

// The counter is live: a call that does allocate, through either door, is seen.
TEST_P(Allocation, CounterSeesMallocAndNew) {
  // One malloc and one free make two counted calls, hence the bound of 2. It is a lower bound, so
  // extra calls inside an allocator do not fail the test.
  EXPECT_GE(heap_calls_during([](vexa_audio_context_*) {
              // The volatile pointer forces the value to be stored and read back. Otherwise the
              // compiler may remove the unused malloc and free pair, and the count would be 0.
              void* volatile block = std::malloc(16);
              std::free(block);
            }),
            2u);
  // The same proof for the C++ operators. In plain builds they count for themselves and go
  // straight to __libc_malloc and __libc_free, so new and delete give one each, again 2.
  EXPECT_GE(heap_calls_during([](vexa_audio_context_*) {
              int* volatile value = new int(1);
              delete value;
            }),
            2u);
}

// Runs the three tests once with level 0 and once with level 2, six runs in all. By the prefix, 0
// is the closed gate and 2 the open one.
INSTANTIATE_TEST_SUITE_P(GateClosedAndOpen, Allocation, testing::Values(0u, 2u),
                         [](const testing::TestParamInfo<uint32_t>& level) {
                           // Gives the runs the suffixes level0 and level2. GoogleTest requires
                           // these to be unique and made of letters, digits or underscores.
                           return "level" + std::to_string(level.param);
                         });

}  // namespace
