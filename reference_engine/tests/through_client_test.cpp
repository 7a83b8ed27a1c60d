// The shipped libhalvo_client.so driving the reference libhalvo.so: the library's own calls
// reach a real engine and the scene is heard.
#include <dlfcn.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine_fixture.h"
#include "vexa_audio.h"

namespace halvo_test {
namespace {

class ThroughClientTest : public AssetFolderTest {
 protected:
  void TearDown() override {
    unsetenv("HALVO_OUTPUT_WAV");
    unsetenv("HALVO_RENDER");
    AssetFolderTest::TearDown();
  }
};

TEST_F(ThroughClientTest, TheLoadedEngineIsTheReferenceOne) {
  void* level = dlsym(RTLD_DEFAULT, "gHalvoLogLevel");
  ASSERT_NE(level, nullptr);
  Dl_info info{};
  ASSERT_NE(dladdr(level, &info), 0);
  EXPECT_NE(std::string(info.dli_fname).find("reference_engine/libhalvo.so"), std::string::npos)
      << info.dli_fname;
}

TEST_F(ThroughClientTest, ASceneRenderedThroughTheLibrary) {
  write_wav("tone.wav", 48000, {sine(4800, 480, 48000)});
  setenv("HALVO_OUTPUT_WAV", "out.wav", 1);
  setenv("HALVO_RENDER", "stereo", 1);  // the panner's levels are checked below
  vexa_audio_context_* context = vexa_audio_create(nullptr, nullptr, 0, 0);
  ASSERT_NE(context, nullptr);
  int32_t delay = 0;
  EXPECT_EQ(vexa_audio_get_rendering_delay(context, &delay), 0);
  EXPECT_EQ(delay, kBlock);
  EXPECT_EQ(vexa_audio_preload_soundfile(context, "tone.wav"), 0);
  EXPECT_EQ(vexa_audio_preload_soundfile(context, "../tone.wav"), HALVO_REF_ERR_REFUSED_NAME);
  const int32_t id = vexa_audio_create_sound_object(context, "tone.wav");
  ASSERT_EQ(id, 0);
  EXPECT_EQ(vexa_audio_set_sound_object_position(context, id, 2, 0, 0), 0);
  EXPECT_EQ(vexa_audio_play_sound(context, id, 0), 0);
  EXPECT_EQ(vexa_audio_is_sound_playing(context, id), 1);
  EXPECT_EQ(vexa_audio_is_sound_playing(context, 7), HALVO_REF_ERR_UNKNOWN_ID);
  for (int frame = 0; frame < 8; ++frame) {
    ASSERT_EQ(vexa_audio_set_head_position(context, 0, 0, 0), 0);
    ASSERT_EQ(vexa_audio_set_head_rotation(context, 0, 0, 0, 1), 0);
    ASSERT_EQ(vexa_audio_update(context), 0);
  }
  EXPECT_EQ(vexa_audio_is_sound_playing(context, id), 0);  // 0.1 s file, 0.133 s rendered
  EXPECT_EQ(vexa_audio_destroy(&context), 0);
  EXPECT_EQ(context, nullptr);

  const Channels mix = read_wav("out.wav");
  ASSERT_EQ(mix.size(), 2u);
  ASSERT_EQ(mix[0].size(), 8u * kBlock);
  // Right of the listener at twice the minimum distance: all on the right, at half level.
  EXPECT_LT(peak(mix[0], 0, 4800), 1e-6f);
  EXPECT_NEAR(peak(mix[1], 0, 4800), 0.25f, 1e-3f);
  EXPECT_EQ(peak(mix[1], 4800, mix[1].size()), 0.0f);
}

// A second context given the file another context is recording is not created, and says why.
TEST_F(ThroughClientTest, ASecondContextCannotTakeALiveRecording) {
  setenv("HALVO_OUTPUT_WAV", "shared.wav", 1);
  vexa_audio_context_* first = vexa_audio_create(nullptr, nullptr, 0, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(vexa_audio_update(first), 0);
  take_engine_log();
  vexa_audio_context_* second = vexa_audio_create(nullptr, nullptr, 0, 0);
  EXPECT_EQ(second, nullptr);
  const std::vector<std::string> log = take_engine_log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("shared.wav"), std::string::npos) << log[0];
  ASSERT_EQ(vexa_audio_update(first), 0);
  EXPECT_EQ(vexa_audio_destroy(&first), 0);
  EXPECT_EQ(read_wav("shared.wav")[0].size(), 2u * kBlock);
}

// Two contexts created and rendered binaurally on two threads at once: each creation re-reads
// the engine's log level and the first ones share the decoder's design, which must not race
// (ThreadSanitizer builds judge that) and must leave both contexts rendering.
TEST_F(ThroughClientTest, TwoContextsRenderOnTwoThreadsAtOnce) {
  write_wav("tone.wav", 48000, {sine(4800, 480, 48000)});
  std::atomic<int> failures{0};
  const auto render = [&](float side) {
    vexa_audio_context_* context = vexa_audio_create(nullptr, nullptr, 0, 0);
    if (context == nullptr) {
      ++failures;
      return;
    }
    const int32_t id = vexa_audio_create_sound_object(context, "tone.wav");
    failures += id < 0;
    failures += vexa_audio_set_sound_object_position(context, id, side, 0, 0) != 0;
    failures += vexa_audio_play_sound(context, id, 1) != 0;
    for (int frame = 0; frame < 60; ++frame) {
      failures += vexa_audio_set_head_rotation(context, 0, 0.01f * float(frame), 0, 1) != 0;
      failures += vexa_audio_update(context) != 0;
    }
    failures += vexa_audio_destroy(&context) != 0;
  };
  std::thread left(render, -2.0f), right(render, 2.0f);
  left.join();
  right.join();
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace halvo_test
