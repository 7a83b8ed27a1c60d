// Binaural rendering, the default mode, measured on what the engine writes: a source is heard
// from its direction (the near ear louder and earlier, front and back told apart), a turned and
// moved head hears the same as a still one for the same direction relative to it, first-order
// soundfields and the room take the same path, sound channels stay head-locked stereo, every
// block size renders, and the knobs that choose the mode and the HRTF fail init clearly.
#include <android/log.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture.h"
#include "halvo_world_client_builder.h"

namespace halvo_test {
namespace {

std::vector<float> noise(size_t frames, uint32_t seed = 12345) {
  std::vector<float> out(frames);
  for (float& sample : out) {
    seed = seed * 1664525u + 1013904223u;
    sample = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
  }
  return out;
}

double energy_db(const std::vector<float>& x, size_t begin, size_t end) {
  double sum = 1e-30;
  for (size_t i = begin; i < end; ++i) sum += double(x[i]) * x[i];
  return 10 * std::log10(sum);
}

// x through two cascaded second-order Butterworth low-passes at `hz`.
std::vector<float> lowpass(const std::vector<float>& x, double hz) {
  const double w = std::tan(M_PI * hz / 48000), q = std::sqrt(0.5);
  const double n = 1 / (1 + w / q + w * w);
  const double b0 = w * w * n, b1 = 2 * b0, a1 = 2 * (w * w - 1) * n, a2 = (1 - w / q + w * w) * n;
  std::vector<float> y(x);
  for (int pass = 0; pass < 2; ++pass) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& v : y) {
      const double out = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
      x2 = x1, x1 = v, y2 = y1, y1 = out;
      v = static_cast<float>(out);
    }
  }
  return y;
}

// The lag (samples) by which the right ear trails the left below 1.5 kHz, where the delay
// between the ears is heard: positive when the left ear hears first.
int lead_of_left(const Stereo& mix, size_t begin, size_t end) {
  const std::vector<float> left = lowpass(mix.left, 1500), right = lowpass(mix.right, 1500);
  int best_lag = 0;
  double best = -1e30;
  for (int lag = -60; lag <= 60; ++lag) {
    double sum = 0;
    for (size_t i = begin; i < end; ++i) sum += double(left[i]) * right[i + lag];
    if (sum > best) best = sum, best_lag = lag;
  }
  return best_lag;
}

// Energy of both ears between `low` and `high` Hz, by a plain DFT of a span.
double band_db(const Stereo& mix, size_t begin, size_t length, double low, double high) {
  double sum = 1e-30;
  for (const std::vector<float>* ear : {&mix.left, &mix.right}) {
    for (size_t k = static_cast<size_t>(low * length / 48000); k < high * length / 48000; ++k) {
      double re = 0, im = 0;
      for (size_t t = 0; t < length; ++t) {
        const double phase = 2 * M_PI * static_cast<double>(k * t) / static_cast<double>(length);
        re += (*ear)[begin + t] * std::cos(phase);
        im -= (*ear)[begin + t] * std::sin(phase);
      }
      sum += re * re + im * im;
    }
  }
  return 10 * std::log10(sum);
}

class BinauralTest : public EngineTest {
 protected:
  // A looping noise object at `position`, the head placed by `head` (x, y, z, qx, qy, qz, qw).
  Stereo object_at(float x, float y, float z, const float head[7] = nullptr, int updates = 6) {
    const int32_t id = playing_object(noise(48000));
    EXPECT_EQ(client_->setSoundObjectPosition(id, x, y, z), HALVO_REF_OK);
    if (head != nullptr) {
      EXPECT_EQ(client_->setHeadPosition(head[0], head[1], head[2]), HALVO_REF_OK);
      EXPECT_EQ(client_->setHeadRotation(head[3], head[4], head[5], head[6]), HALVO_REF_OK);
    }
    return render(updates);
  }
};

TEST_F(BinauralTest, TheNearEarHearsFirstAndLouder) {
  struct Case {
    const char* what;
    float x;
    int lead_sign;  // +1: the left ear leads
  };
  const Case cases[] = {{"left", -2, +1}, {"right", 2, -1}};
  for (const Case& c : cases) {
    restart();
    const Stereo mix = object_at(c.x, 0, 0);
    const size_t begin = kBlock, end = 5 * kBlock;
    const double ild = energy_db(mix.left, begin, end) - energy_db(mix.right, begin, end);
    EXPECT_GT(ild * c.lead_sign, 6.0) << c.what;
    // About 0.65 ms for a source at the side: 31 samples at 48 kHz.
    EXPECT_GE(lead_of_left(mix, begin, end) * c.lead_sign, 24) << c.what;
    EXPECT_LE(lead_of_left(mix, begin, end) * c.lead_sign, 40) << c.what;
  }
}

TEST_F(BinauralTest, ExtremePositionsRenderFinite) {
  // Source and head each at the edge of the float range: their distance is not a float.
  const float head[7] = {-3e38f, 0, 0, 0, 0, 0, 1};
  const Stereo mix = object_at(3e38f, 3e38f, -3e38f, head, 2);
  ASSERT_EQ(mix.size(), 2u * kBlock);
  for (size_t i = 0; i < mix.size(); ++i) {
    ASSERT_TRUE(std::isfinite(mix.left[i]) && std::isfinite(mix.right[i])) << i;
  }
}

TEST_F(BinauralTest, FrontAndBackSoundDifferent) {
  const Stereo front = object_at(0, 0, -2);
  restart();
  const Stereo back = object_at(0, 0, 2);
  const size_t begin = 2 * kBlock, length = 2400;
  for (const Stereo* mix : {&front, &back}) {  // centred: no interaural difference
    EXPECT_NEAR(energy_db(mix->left, begin, begin + length),
                energy_db(mix->right, begin, begin + length), 0.5);
    EXPECT_EQ(lead_of_left(*mix, begin, begin + length), 0);
  }
  // The pinnae shade the highs from behind.
  EXPECT_GT(band_db(front, begin, length, 2000, 8000) - band_db(back, begin, length, 2000, 8000),
            1.0);
}

TEST_F(BinauralTest, ATurnedAndMovedHeadHearsTheSameAsAStillOne) {
  const Stereo still = object_at(0, 0, -2);  // ahead of a head at the origin
  restart();
  // A head at (5, 1, -3) turned a quarter to the left (about +Y): ahead of it is world -X.
  const float s = std::sqrt(0.5f);
  const float head[7] = {5, 1, -3, 0, s, 0, s};
  const Stereo turned = object_at(5 - 2, 1, -3, head);
  ASSERT_EQ(still.size(), turned.size());
  float worst = 0;
  for (size_t i = 0; i < still.size(); ++i) {
    worst = std::max(worst, std::fabs(still.left[i] - turned.left[i]));
    worst = std::max(worst, std::fabs(still.right[i] - turned.right[i]));
  }
  EXPECT_LT(worst, 1e-4f);
}

TEST_F(BinauralTest, AFirstOrderPlaneWaveFromTheLeftIsHeardOnTheLeft) {
  // SN3D plane wave from the left: W = Y = s, Z = X = 0.
  const std::vector<float> s = noise(48000);
  write_wav("left.wav", 48000, {s, s, constant(48000, 0), constant(48000, 0)});
  const int32_t id = client_->createSoundfield("left.wav");
  ASSERT_GE(id, 0);
  ASSERT_EQ(client_->playSound(id, 1), HALVO_REF_OK);
  const Stereo mix = render(6);
  const size_t begin = kBlock, end = 5 * kBlock;
  EXPECT_GT(energy_db(mix.left, begin, end) - energy_db(mix.right, begin, end), 6.0);
  // First order holds less of the head's delay than a sound object's third order: about
  // 0.2 ms of the 0.65 ms.
  EXPECT_GE(lead_of_left(mix, begin, end), 6);
}

TEST_F(BinauralTest, ChannelsStayHeadLockedStereo) {
  const std::vector<float> tone = sine(4 * kBlock, 440, 48000);
  write_wav("pair.wav", 48000, {tone, constant(4 * kBlock, 0)});
  const int32_t id = client_->createSoundChannel("pair.wav");
  ASSERT_EQ(client_->playSound(id, 0), HALVO_REF_OK);
  const float s = std::sqrt(0.5f);
  ASSERT_EQ(client_->setHeadRotation(0, s, 0, s), HALVO_REF_OK);
  const Stereo mix = render(4);
  for (size_t i = 0; i < tone.size(); ++i) {
    ASSERT_EQ(mix.left[i], tone[i]) << i;
    ASSERT_EQ(mix.right[i], 0.0f) << i;
  }
}

TEST_F(BinauralTest, TheRoomAddsItsTailAfterTheDecodedSound) {
  const size_t burst = 480, decoded_end = burst + 400;  // the decoder rings for 256 taps
  for (const bool room : {false, true}) {
    restart();
    const int32_t id = playing_object(noise(burst), false);
    ASSERT_EQ(client_->setSoundObjectPosition(id, 0, 0, -1), HALVO_REF_OK);
    ASSERT_EQ(client_->enableRoom(room ? 1 : 0), HALVO_REF_OK);
    const Stereo mix = render(30);
    const double tail = energy_db(mix.left, decoded_end, mix.size());
    if (room) {
      EXPECT_GT(tail, -30.0);
    } else {
      EXPECT_LT(tail, -120.0);  // rounding only
    }
    EXPECT_GT(energy_db(mix.left, 0, burst), -10.0);
  }
}

TEST_F(BinauralTest, EveryBlockSizeRenders) {
  // 60 and 1000 updates a second split into whole partitions; 7 (6857 samples) does not, and
  // the convolution then lags by one partition.
  struct Case {
    const char* fps;
    int block, lag;
  };
  for (const Case& c : {Case{"60", 800, 0}, Case{"1000", 48, 0}, Case{"7", 6857, 256}}) {
    const char* fps = c.fps;
    setenv("HALVO_FRAMES_PER_SECOND", fps, 1);
    restart();
    const int block = c.block;
    // The delay an app synchronises with: the block, and the decoder's lag.
    EXPECT_EQ(client_->getRenderingDelay(), c.block + c.lag) << fps;
    const int32_t id = playing_object(noise(48000));
    ASSERT_EQ(client_->setSoundObjectPosition(id, -2, 0, 0), HALVO_REF_OK);
    const int updates = 1 + 14400 / block;
    const Stereo mix = render(updates);
    ASSERT_EQ(mix.size(), static_cast<size_t>(updates * block));
    for (size_t i = 0; i < mix.size(); ++i) {
      ASSERT_TRUE(std::isfinite(mix.left[i]) && std::isfinite(mix.right[i])) << fps;
    }
    EXPECT_GE(lead_of_left(mix, 4800, 14000), 24) << fps;
    EXPECT_GT(energy_db(mix.left, 4800, 14000) - energy_db(mix.right, 4800, 14000), 6.0) << fps;
  }
  unsetenv("HALVO_FRAMES_PER_SECOND");
}

std::vector<std::string>* captured = nullptr;
void capture(const struct __android_logger_data* data, const char* message) {
  if (captured != nullptr) captured->push_back(std::string(data->tag) + ": " + message);
}

class RenderModeTest : public AssetFolderTest {
 protected:
  void SetUp() override {
    AssetFolderTest::SetUp();
    captured = &lines_;
    __android_log_set_logger(capture);
  }
  void TearDown() override {
    __android_log_set_logger(__android_log_stderr_logger);
    captured = nullptr;
    unsetenv("HALVO_RENDER");
    unsetenv("HALVO_HRTF");
    AssetFolderTest::TearDown();
  }
  int32_t init() {
    lines_.clear();
    HalvoWorldClient* client = HalvoWorldClientBuilder::createHalvoWorldClient();
    const int32_t result = client->init(0);
    delete client;
    return result;
  }
  bool logged(const std::string& text) const {
    for (const std::string& line : lines_) {
      if (line.find("Halvo:Reference") == 0 && line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> lines_;
};

TEST_F(RenderModeTest, TheModeIsBinauralOrStereo) {
  EXPECT_EQ(init(), 1);  // unset: binaural, from the default HRTF
  for (const char* mode : {"binaural", "stereo"}) {
    setenv("HALVO_RENDER", mode, 1);
    EXPECT_EQ(init(), 1) << mode;
  }
  setenv("HALVO_RENDER", "surround", 1);
  EXPECT_EQ(init(), 0);
  EXPECT_TRUE(logged("HALVO_RENDER=surround")) << (lines_.empty() ? "" : lines_.back());
}

TEST_F(RenderModeTest, AnHrtfFileThatCannotBeUsedFailsInitNamingItAndWhy) {
  std::ofstream("garbage.sofa") << std::string(4096, 'x');
  std::ofstream("empty.sofa");
  std::string kemar;
  {
    std::ifstream file(HALVO_REF_DEFAULT_HRTF_PATH, std::ios::binary);
    kemar.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(kemar.size(), 100000u);
  std::ofstream("cut_in_header.sofa", std::ios::binary) << kemar.substr(0, 100);
  std::ofstream("cut_in_data.sofa", std::ios::binary) << kemar.substr(0, kemar.size() / 2);
  std::ofstream("cut_last_byte.sofa", std::ios::binary) << kemar.substr(0, kemar.size() - 1);
  ASSERT_EQ(mkdir("folder.sofa", 0700), 0);
  ASSERT_EQ(mkfifo("pipe.sofa", 0600), 0);
  // A writer that keeps opening and closing the pipe, so that an engine waiting for one reads
  // an empty file instead of waiting forever; it is released through a reader of its own.
  std::atomic<bool> done{false};
  std::thread writer([&] {
    while (!done) close(open("pipe.sofa", O_WRONLY));
  });
  struct Case {
    const char* file;
    const char* reason;
  };
  const Case cases[] = {
      {"no_such.sofa", "cannot open"},       {"empty.sofa", "not a SOFA"},
      {"garbage.sofa", "not a SOFA"},        {"cut_in_header.sofa", "unsupported SOFA format"},
      {"cut_in_data.sofa", "not a SOFA"},    {"cut_last_byte.sofa", "not a SOFA"},
      {"folder.sofa", "not a regular file"}, {"pipe.sofa", "not a regular file"},
  };
  for (const Case& c : cases) {
    setenv("HALVO_HRTF", c.file, 1);
    EXPECT_EQ(init(), 0) << c.file;
    EXPECT_TRUE(logged(std::string(c.file) + ": " + c.reason))
        << c.file << ": " << (lines_.empty() ? "(no line)" : lines_.back());
  }
  done = true;
  const int reader = open("pipe.sofa", O_RDONLY | O_NONBLOCK);
  writer.join();
  close(reader);
  // Stereo mode reads no HRTF.
  setenv("HALVO_RENDER", "stereo", 1);
  EXPECT_EQ(init(), 1);
  unsetenv("HALVO_RENDER");
  setenv("HALVO_HRTF", HALVO_REF_DEFAULT_HRTF_PATH, 1);
  EXPECT_EQ(init(), 1);
}

// Each init reads the file the name stands for then, not the one an earlier init designed:
// the same relative name in another directory, and the file rewritten or removed.
TEST_F(RenderModeTest, AnHrtfIsTheFileTheNameNamesAtEachInit) {
  std::filesystem::copy_file(HALVO_REF_DEFAULT_HRTF_PATH, "mine.sofa");
  std::filesystem::create_symlink("mine.sofa", "link.sofa");
  std::filesystem::create_directory("other");
  std::ofstream("other/mine.sofa") << std::string(4096, 'x');
  setenv("HALVO_HRTF", "mine.sofa", 1);
  EXPECT_EQ(init(), 1);
  setenv("HALVO_HRTF", "link.sofa", 1);
  EXPECT_EQ(init(), 1);
  setenv("HALVO_HRTF", "mine.sofa", 1);
  std::filesystem::current_path("other");
  EXPECT_EQ(init(), 0);
  EXPECT_TRUE(logged("mine.sofa: not a SOFA")) << (lines_.empty() ? "(no line)" : lines_.back());
  std::filesystem::current_path("..");
  std::ofstream("mine.sofa", std::ios::trunc);
  EXPECT_EQ(init(), 0);
  EXPECT_TRUE(logged("mine.sofa: not a SOFA")) << (lines_.empty() ? "(no line)" : lines_.back());
  std::filesystem::remove("mine.sofa");
  EXPECT_EQ(init(), 0);
  EXPECT_TRUE(logged("mine.sofa: cannot open")) << (lines_.empty() ? "(no line)" : lines_.back());
}

}  // namespace
}  // namespace halvo_test
