// Creating and destroying a context, the version queries, and the export that is never
// supported.

#include <climits>

#include "harness.h"

namespace {

using harness::call;
using harness::format;
using harness::kDebug;
using harness::kError;
using harness::kInfo;
using harness::line;

class LifecycleTest : public harness::LibraryTest {
 protected:
  // Made-up non-null addresses that serve only as recognisable pointer values in the recorded
  // InitFromJava call; they must not be dereferenced.
  JNIEnv* env() const { return reinterpret_cast<JNIEnv*>(0x1234); }
  jobject java_object() const { return reinterpret_cast<jobject>(0x5678); }

  fake_engine::Event init_from_java() const {
    return call("InitFromJava",
                {static_cast<const void*>(env()), static_cast<const void*>(java_object())});
  }
  static fake_engine::Event enter(int32_t mode) {
    return line(kInfo, format("%s: Enter with rendering mode %d", "vexa_audio_create", mode));
  }
  // The client is null on the factory failure path and the new context on success. The const_cast
  // is there because %p expects a plain void pointer.
  static fake_engine::Event exit_with(const void* client) {
    return line(kDebug,
                format("%s: Exit with client %p", "vexa_audio_create", const_cast<void*>(client)));
  }
};

TEST_F(LifecycleTest, CreateRefusesEveryModeButZero) {
  // The gate is open, yet only the entry and the refusal are expected: a bad mode returns before
  // any engine call and without an exit trace.
  set_level(2);
  for (int32_t mode : {1, -1, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(mode);
    harness::timeline().clear();
    EXPECT_EQ(vexa_audio_create(env(), java_object(), 0, mode), nullptr);
    // The entry line is written at info priority and already shows the rejected mode, so it comes
    // before the mode check.
    EXPECT_TIMELINE(enter(mode),
                    line(kError, format("%s: Rendering mode %d unsupported, VEXA supports only %d",
                                        "vexa_audio_create", mode, 0)));
  }
}

TEST_F(LifecycleTest, CreateWhenTheFactoryFails) {
  // The factory returns null, so there is no client to initialise or delete and neither call may
  // appear on the timeline.
  script().factory_returns_null = true;
  set_level(2);
  EXPECT_EQ(vexa_audio_create(env(), java_object(), 0, 0), nullptr);
  // InitFromJava comes before the factory call, and unlike a refused mode this path still reaches
  // the exit trace, with a null client.
  EXPECT_TIMELINE(enter(0), init_from_java(), call("createHalvoWorldClient"),
                  line(kError, "vexa_audio_create: Failed to create 3d audio engine"),
                  exit_with(nullptr));
}

TEST_F(LifecycleTest, CreateWhenInitFailsDeletesTheClientAfterTheFailureLine) {
  // Zero is the failing result of init, the opposite of the usual status convention where zero
  // means success.
  script().results["init"] = 0;
  set_level(0);
  EXPECT_EQ(vexa_audio_create(env(), java_object(), 0, 0), nullptr);
  // The order matters: the failure line is written first and the client is deleted after it. With
  // the gate closed no exit trace follows.
  EXPECT_TIMELINE(enter(0), init_from_java(), call("createHalvoWorldClient"), call("init", {0}),
                  line(kError, "vexa_audio_create: Failed to init 3d audio engine"),
                  call("~HalvoWorldClient"));
  // Exactly one deletion: the half-made client is neither leaked nor deleted twice.
  EXPECT_EQ(fake_engine::recorder().destructor_calls, 1);
}

TEST_F(LifecycleTest, CreateSucceedsOnAnyNonZeroInitResult) {
  // Even -1 counts as success, so a check written as "less than zero fails" would break this case.
  for (int32_t init_result : {1, -1, 42}) {
    SCOPED_TRACE(init_result);
    harness::timeline().clear();
    script().results["init"] = init_result;
    // Distinct values, one of them negative, show that major and minor are not swapped and are
    // printed as signed numbers.
    script().version_major = 3;
    script().version_minor = -2;
    set_level(0);
    // The reserved argument is never read, whatever it holds.
    vexa_audio_context_* context = vexa_audio_create(env(), java_object(), INT32_MIN, 0);
    ASSERT_NE(context, nullptr);
    // The context handed to the caller is the client pointer itself, not a wrapper around it.
    EXPECT_EQ(static_cast<void*>(context), fake_engine::recorder().last_client);
    EXPECT_TIMELINE(enter(0), init_from_java(), call("createHalvoWorldClient"), call("init", {0}),
                    call("getVersion"),
                    line(kInfo, "HalvoWorld version.major = [3],version.minor = [-2] \n"),
                    call("updateTeskLogLevel"));
    // Each pass releases its own client. The events this adds are cleared at the start of the next
    // pass.
    EXPECT_EQ(vexa_audio_destroy(&context), VEXA_OK);
  }
}

TEST_F(LifecycleTest, CreateExitTraceReadsTheLevelTheEngineJustRefreshed) {
  // The level changes from 0 to 2 inside the last engine call of a successful create, so an exit
  // trace can appear only if the level is read again after that call.
  script().level_during["updateTeskLogLevel"] = 2;
  set_level(0);
  vexa_audio_context_* context = vexa_audio_create(nullptr, nullptr, 0, 0);
  ASSERT_NE(context, nullptr);
  // A reference to the live timeline, so it must be examined before the destroy below adds more
  // events.
  const auto& events = harness::timeline();
  // Calling back() on an empty vector is undefined, so the test stops here if nothing was
  // recorded.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), fake_engine::Event{exit_with(context)});
  EXPECT_EQ(vexa_audio_destroy(&context), VEXA_OK);
}

TEST_F(LifecycleTest, CreateWithTheGateClosedWritesTwoInfoLines) {
  set_level(0);
  vexa_audio_context_* context = vexa_audio_create(nullptr, nullptr, 0, 0);
  ASSERT_NE(context, nullptr);
  // Compares log lines only; engine calls are filtered out by lines(). Both lines are at info
  // priority, which the gate does not hold back.
  EXPECT_EQ(harness::lines(),
            (std::vector<fake_engine::LogLine>{
                fake_engine::LogLine{kInfo, harness::kTag,
                                     "vexa_audio_create: Enter with rendering mode 0"},
                fake_engine::LogLine{kInfo, harness::kTag,
                                     "HalvoWorld version.major = [0],version.minor = [0] \n"}}));
  EXPECT_EQ(vexa_audio_destroy(&context), VEXA_OK);
}

TEST_F(LifecycleTest, DestroyDeletesTheClientAndClearsTheHandle) {
  // Uses a client of its own because TearDown deletes the fixture's. Destroying that one here
  // would delete it twice.
  vexa_audio_context_* context = static_cast<vexa_audio_context_*>(fake_engine::new_client());
  vexa_audio_context_** handle = &context;
  set_level(2);
  EXPECT_EQ(vexa_audio_destroy(handle), VEXA_OK);
  EXPECT_EQ(context, nullptr);
  EXPECT_EQ(fake_engine::recorder().destructor_calls, 1);
  // The entry trace prints the address of the caller's variable, not the client pointer stored in
  // it, so the expected text is built from handle.
  EXPECT_TIMELINE(
      line(kDebug, format("%s: Enter with context %p", "vexa_audio_destroy", (void*)handle)),
      call("~HalvoWorldClient"), line(kDebug, "vexa_audio_destroy: Exit"));

  // A second destroy through the same variable finds null there.
  harness::timeline().clear();
  set_level(0);
  EXPECT_EQ(vexa_audio_destroy(handle), VEXA_ERR_INVALID_ARGS);
  EXPECT_TIMELINE(line(kError, "vexa_audio_destroy: Invalid arguments passed"));
  // The count stays at 1 because the first destroy set the variable to null, which is what makes a
  // repeated destroy through it harmless.
  EXPECT_EQ(fake_engine::recorder().destructor_calls, 1);
}

TEST_F(LifecycleTest, DestroyRefusesANullHandleAddress) {
  // With the gate open the entry trace still appears, printing the null address, before the
  // refusal; no exit trace follows.
  set_level(2);
  EXPECT_EQ(vexa_audio_destroy(nullptr), VEXA_ERR_INVALID_ARGS);
  EXPECT_TIMELINE(
      line(kDebug, format("%s: Enter with context %p", "vexa_audio_destroy", (void*)nullptr)),
      line(kError, "vexa_audio_destroy: Invalid arguments passed"));
}

TEST_F(LifecycleTest, VersionIsOneZeroWhateverTheRecordHeld) {
  set_level(0);
  // Starting values that differ from the result show that both fields are overwritten.
  vexa_audio_version version{-9, 77};
  vexa_audio_get_version(&version);
  EXPECT_EQ(version.major, 1);
  EXPECT_EQ(version.minor, 0);
  vexa_audio_get_version(nullptr);  // Tolerated: nothing to store into.
  const auto versioned =
      line(kInfo, "vexa_audio_get_version version.major = [1],version.minor = [0] \n");
  // Two identical lines: the call with a null record still logs the version.
  EXPECT_TIMELINE(versioned, versioned);
}

TEST_F(LifecycleTest, VersionStringIsTheSameConstantOnEveryCall) {
  set_level(0);
  const char* first = vexa_audio_get_version_string();
  EXPECT_STREQ(first, "1.0");
  // On two char pointers EXPECT_EQ compares addresses, so this checks that the same storage is
  // returned, not merely equal text.
  EXPECT_EQ(vexa_audio_get_version_string(), first);
  const auto versioned = line(kInfo, "vexa_audio_get_version_string version = [1.0]\n");
  EXPECT_TIMELINE(versioned, versioned);
}

TEST_F(LifecycleTest, HeadPoseIsNeverSupported) {
  const vexa_audio_mat4f matrix{};
  // All four combinations of context and level give the same status and the same error line, so
  // neither the context nor the gate is consulted.
  for (vexa_audio_context_* context : {context(), static_cast<vexa_audio_context_*>(nullptr)}) {
    for (uint32_t level : {0u, 2u}) {
      harness::timeline().clear();
      set_level(level);
      EXPECT_EQ(vexa_audio_set_head_pose(context, matrix), VEXA_ERR_NOT_SUPPORTED);
      // The matrix is traced by its address rather than its contents, hence the pointer to the
      // local matrix in the expected text.
      EXPECT_TIMELINE(
          line(kError, format("%s: Enter called with context =[%p], "
                              "head_pose_matrix=[%p]\n",
                              "vexa_audio_set_head_pose", (void*)context, (void*)&matrix)));
    }
  }
}

TEST_F(LifecycleTest, RenderingDelayStoresTheEngineBitsAndReturnsZero) {
  // The engine's return value is the delay itself. Here -1 is stored in the caller's variable and
  // the export still returns VEXA_OK, so it is not treated as an error.
  script().results["getRenderingDelay"] = -1;
  int32_t delay = 5;
  EXPECT_EQ(vexa_audio_get_rendering_delay(context(), &delay), VEXA_OK);
  EXPECT_EQ(delay, -1);
  EXPECT_TIMELINE(call("getRenderingDelay"));
}

TEST_F(LifecycleTest, RenderingDelayRefusalLeavesTheLocationAlone) {
  int32_t delay = 5;
  EXPECT_EQ(vexa_audio_get_rendering_delay(nullptr, &delay), VEXA_ERR_INVALID_ARGS);
  EXPECT_EQ(delay, 5);
  // A null out location is refused like a null context.
  EXPECT_EQ(vexa_audio_get_rendering_delay(context(), nullptr), VEXA_ERR_INVALID_ARGS);
  // This refusal has its own text without the export's name, and both kinds of null argument
  // produce it.
  const auto refused = line(kError, "Invalid vexa handle passed");
  EXPECT_TIMELINE(refused, refused);
}

}  // namespace
