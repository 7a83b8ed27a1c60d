// State of play: one-shots end, loops wrap, pausing fades out and renders silence without
// advancing, and the client's life from init to the finished WAV.
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine_fixture.h"
#include "halvo_world_client_builder.h"

namespace halvo_test {
namespace {

// Sample i of the test signal: distinct values, so a wrong read position shows.
std::vector<float> ramp(size_t frames) {
  std::vector<float> out(frames);
  for (size_t i = 0; i < frames; ++i) out[i] = 0.001f * static_cast<float>(i % 997) - 0.4f;
  return out;
}

class PlaybackTest : public EngineTest {
 protected:
  // A head-locked mono channel at volume 1, so the mix holds the file's samples exactly.
  int32_t channel(const std::vector<float>& samples, bool looping) {
    write_wav("channel.wav", 48000, {samples});
    const int32_t id = client_->createSoundChannel("channel.wav");
    EXPECT_EQ(client_->playSound(id, looping ? 1 : 0), HALVO_REF_OK);
    return id;
  }
  // Checks mix[begin, begin + count) against source[from, from + count) on both sides (or
  // against silence if source is null).
  static void expect_span(const Stereo& mix, size_t begin, size_t count,
                          const std::vector<float>* source, size_t from) {
    for (size_t i = 0; i < count; ++i) {
      const float expected = source ? (*source)[from + i] : 0.0f;
      ASSERT_EQ(mix.left[begin + i], expected) << "sample " << begin + i;
      ASSERT_EQ(mix.right[begin + i], expected) << "sample " << begin + i;
    }
  }
  // Checks the transport fade at mix[begin, begin + kFade): source[from + i] times the
  // documented linear fade, (i + 1) / kFade in, 1 - (i + 1) / kFade out.
  static void expect_fade(const Stereo& mix, size_t begin, const std::vector<float>& source,
                          size_t from, bool fade_in) {
    for (size_t i = 0; i < kFade; ++i) {
      const double rising = static_cast<double>(i + 1) / kFade;
      const double expected = source[from + i] * (fade_in ? rising : 1 - rising);
      ASSERT_NEAR(mix.left[begin + i], expected, 1e-6) << "sample " << begin + i;
      ASSERT_NEAR(mix.right[begin + i], expected, 1e-6) << "sample " << begin + i;
    }
  }
  static constexpr size_t kFade = 240;  // 5 ms
};

TEST_F(PlaybackTest, OneShotPlaysToItsEndThenStops) {
  const auto samples = ramp(1000);
  const int32_t id = channel(samples, false);
  EXPECT_EQ(client_->isSoundPlaying(id), 1);
  ASSERT_EQ(client_->update(), HALVO_REF_OK);
  EXPECT_EQ(client_->isSoundPlaying(id), 1);
  ASSERT_EQ(client_->update(), HALVO_REF_OK);
  EXPECT_EQ(client_->isSoundPlaying(id), 0);
  const Stereo mix = render(1);
  ASSERT_EQ(mix.size(), 3u * kBlock);
  expect_span(mix, 0, 1000, &samples, 0);
  expect_span(mix, 1000, 3 * kBlock - 1000, nullptr, 0);
}

TEST_F(PlaybackTest, LoopWrapsAroundWithinAndAcrossUpdates) {
  const auto samples = ramp(300);
  const int32_t id = channel(samples, true);
  const Stereo mix = render(3);
  (void)id;
  for (size_t start = 0; start < mix.size(); start += 300) {
    expect_span(mix, start, std::min<size_t>(300, mix.size() - start), &samples, 0);
  }
}

TEST_F(PlaybackTest, PausedEngineRendersSilenceAndSourcesDoNotAdvance) {
  const auto samples = ramp(4000);
  channel(samples, false);
  ASSERT_EQ(client_->update(), HALVO_REF_OK);
  ASSERT_EQ(client_->pause(), HALVO_REF_OK);
  ASSERT_EQ(client_->update(), HALVO_REF_OK);
  ASSERT_EQ(client_->update(), HALVO_REF_OK);
  ASSERT_EQ(client_->resume(), HALVO_REF_OK);
  const Stereo mix = render(1);
  ASSERT_EQ(mix.size(), 4u * kBlock);
  expect_span(mix, 0, kBlock, &samples, 0);
  // The pause fades out from where the source was, then silence from the end of the fade on.
  expect_fade(mix, kBlock, samples, kBlock, false);
  expect_span(mix, kBlock + kFade, 2 * kBlock - kFade, nullptr, 0);
  // The resume fades in from the same place: the fade-out moved nothing.
  expect_fade(mix, 3 * kBlock, samples, kBlock, true);
  expect_span(mix, 3 * kBlock + kFade, kBlock - kFade, &samples, kBlock + kFade);
}

TEST_F(PlaybackTest, PauseResumeAndStopOfOneSource) {
  const auto samples = ramp(4000);
  const int32_t id = channel(samples, false);
  ASSERT_EQ(client_->update(), HALVO_REF_OK);
  ASSERT_EQ(client_->pauseSound(id), HALVO_REF_OK);
  EXPECT_EQ(client_->isSoundPlaying(id), 0);
  ASSERT_EQ(client_->update(), HALVO_REF_OK);
  ASSERT_EQ(client_->resumeSound(id), HALVO_REF_OK);
  EXPECT_EQ(client_->isSoundPlaying(id), 1);
  ASSERT_EQ(client_->update(), HALVO_REF_OK);
  ASSERT_EQ(client_->stopSound(id), HALVO_REF_OK);
  EXPECT_EQ(client_->isSoundPlaying(id), 0);
  ASSERT_EQ(client_->resumeSound(id), HALVO_REF_OK);  // a stopped source stays stopped
  EXPECT_EQ(client_->isSoundPlaying(id), 0);
  ASSERT_EQ(client_->update(), HALVO_REF_OK);
  ASSERT_EQ(client_->playSound(id, 0), HALVO_REF_OK);  // starts again from the beginning
  const Stereo mix = render(1);
  expect_span(mix, 0, kBlock, &samples, 0);
  expect_fade(mix, kBlock, samples, kBlock, false);  // paused: faded out, then silence
  expect_span(mix, kBlock + kFade, kBlock - kFade, nullptr, 0);
  expect_fade(mix, 2 * kBlock, samples, kBlock, true);  // resumed where it was paused
  expect_span(mix, 2 * kBlock + kFade, kBlock - kFade, &samples, kBlock + kFade);
  expect_fade(mix, 3 * kBlock, samples, 2 * kBlock, false);  // stopped: faded out
  expect_span(mix, 3 * kBlock + kFade, kBlock - kFade, nullptr, 0);
  expect_span(mix, 4 * kBlock, kBlock, &samples, 0);  // played again from the start, no fade
}

class LifecycleTest : public AssetFolderTest {
 protected:
  void TearDown() override {
    unsetenv("HALVO_OUTPUT_WAV");
    unsetenv("HALVO_OUTPUT_WAV_FORMAT");
    unsetenv("HALVO_FRAMES_PER_SECOND");
    AssetFolderTest::TearDown();
  }
  static int32_t init_with(const char* variable, const char* value) {
    setenv(variable, value, 1);
    HalvoWorldClient* client = HalvoWorldClientBuilder::createHalvoWorldClient();
    const int32_t result = client->init(0);
    delete client;
    unsetenv(variable);
    return result;
  }
};

TEST_F(LifecycleTest, InitTakesModeZeroAndAValidConfiguration) {
  HalvoWorldClient* client = HalvoWorldClientBuilder::createHalvoWorldClient();
  EXPECT_EQ(client->update(), HALVO_REF_ERR_NOT_INITIALISED);
  EXPECT_EQ(client->init(1), 0);
  EXPECT_EQ(client->update(), HALVO_REF_ERR_NOT_INITIALISED);
  EXPECT_NE(client->init(0), 0);
  EXPECT_EQ(client->update(), HALVO_REF_OK);  // no output configured: rendered and discarded
  delete client;

  const std::pair<const char*, const char*> refused[] = {
      {"HALVO_FRAMES_PER_SECOND", "0"},
      {"HALVO_FRAMES_PER_SECOND", "sixty"},
      {"HALVO_OUTPUT_WAV_FORMAT", "mp3"},
      {"HALVO_OUTPUT_WAV", "no/such/folder/out.wav"},
  };
  for (const auto& [variable, value] : refused) {
    EXPECT_EQ(init_with(variable, value), 0) << variable << "=" << value;
  }
}

TEST_F(LifecycleTest, FramesPerSecondAndSampleFormatShapeTheWav) {
  setenv("HALVO_OUTPUT_WAV", "out16.wav", 1);
  setenv("HALVO_OUTPUT_WAV_FORMAT", "pcm16", 1);
  setenv("HALVO_FRAMES_PER_SECOND", "90", 1);
  HalvoWorldClient* client = HalvoWorldClientBuilder::createHalvoWorldClient();
  ASSERT_NE(client->init(0), 0);
  // 533 samples an update; binaural (the default), 533 = 13 x 41 has no partition to split
  // into, and the decoder's 256-sample lag is part of the delay.
  EXPECT_EQ(client->getRenderingDelay(), 533 + 256);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(client->update(), HALVO_REF_OK);
  delete client;
  SF_INFO info{};
  SNDFILE* file = sf_open("out16.wav", SFM_READ, &info);
  ASSERT_NE(file, nullptr);
  sf_close(file);
  EXPECT_EQ(info.frames, 3 * 533);
  EXPECT_EQ(info.samplerate, 48000);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
  // A RIFF/WAVE file (extensible format): written as RF64 and downgraded, as it is below 4 GiB,
  // with the chunk reserved for the 64-bit sizes left as JUNK.
  EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAVEX);
  char header[16] = {};
  FILE* raw = std::fopen("out16.wav", "rb");
  ASSERT_NE(raw, nullptr);
  ASSERT_EQ(std::fread(header, 1, sizeof header, raw), sizeof header);
  std::fclose(raw);
  EXPECT_EQ(std::string(header, 4), "RIFF");
  EXPECT_EQ(std::string(header + 8, 8), "WAVEJUNK");
}

}  // namespace
}  // namespace halvo_test
