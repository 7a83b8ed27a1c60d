#include "engine_fixture.h"

#include <android/log.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <string>

#include "halvo_world_client_builder.h"
#include "native_asset_loader.h"

namespace halvo_test {

std::vector<float> constant(size_t frames, float value) {
  return std::vector<float>(frames, value);
}

std::vector<float> sine(size_t frames, double hz, int rate, float amplitude) {
  std::vector<float> out(frames);
  for (size_t i = 0; i < frames; ++i) {
    out[i] =
        amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
  }
  return out;
}

void write_wav(const std::string& path, int rate, const Channels& channels) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = static_cast<int>(channels.size());
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  const size_t frames = channels[0].size();
  std::vector<float> interleaved(frames * channels.size());
  for (size_t i = 0; i < frames; ++i) {
    for (size_t c = 0; c < channels.size(); ++c)
      interleaved[i * channels.size() + c] = channels[c][i];
  }
  sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames));
  sf_close(file);
}

Channels read_wav(const std::string& path, int* rate) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  std::vector<float> interleaved(static_cast<size_t>(info.frames * info.channels));
  sf_readf_float(file, interleaved.data(), info.frames);
  sf_close(file);
  Channels out(static_cast<size_t>(info.channels),
               std::vector<float>(static_cast<size_t>(info.frames)));
  for (size_t i = 0; i < static_cast<size_t>(info.frames); ++i) {
    for (size_t c = 0; c < out.size(); ++c) out[c][i] = interleaved[i * out.size() + c];
  }
  if (rate != nullptr) *rate = info.samplerate;
  return out;
}

float max_step(const std::vector<float>& x, size_t begin, size_t end) {
  float step = 0;
  for (size_t i = begin + 1; i < end; ++i) step = std::max(step, std::fabs(x[i] - x[i - 1]));
  return step;
}

float peak(const std::vector<float>& x, size_t begin, size_t end) {
  float value = 0;
  for (size_t i = begin; i < end; ++i) value = std::max(value, std::fabs(x[i]));
  return value;
}

namespace {

std::mutex log_mutex;
std::vector<std::string>& captured_lines() {
  static std::vector<std::string> lines;
  return lines;
}

void capture(const struct __android_logger_data* data, const char* message) {
  if (data->tag != nullptr && std::strcmp(data->tag, "Halvo:Reference") == 0) {
    // liblog's caller is C: nothing may be thrown through it, not even while a test refuses
    // allocations (the line then reaches stderr only).
    try {
      std::lock_guard<std::mutex> lock(log_mutex);
      captured_lines().emplace_back(message != nullptr ? message : "");
    } catch (const std::bad_alloc&) {
    }
  }
  __android_log_stderr_logger(data, message);
}

}  // namespace

// The engine installs a logger of its own once it opens a log file, so every test installs the
// capture again: tests that share a process (shards under qemu or a sanitizer) see their lines.
namespace {
void install_engine_log_capture() { __android_log_set_logger(capture); }
}  // namespace

std::vector<std::string> take_engine_log() {
  static const bool installed = [] {
    install_engine_log_capture();
    return true;
  }();
  (void)installed;
  std::lock_guard<std::mutex> lock(log_mutex);
  std::vector<std::string> lines;
  lines.swap(captured_lines());
  return lines;
}

void AssetFolderTest::SetUp() {
  char pattern[] = "/tmp/halvo_reference_test_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  folder_ = pattern;
  previous_directory_ = std::filesystem::current_path().string();
  std::filesystem::current_path(folder_);
  ASSERT_EQ(NativeAssetLoader::InitFromJava(nullptr, nullptr), HALVO_REF_OK);
}

void AssetFolderTest::TearDown() {
  std::filesystem::current_path(previous_directory_);
  std::filesystem::remove_all(folder_);
}

namespace {

// One world client on the engine's default settings for the whole run, as an app keeps its
// context: the decoder of the default HRTF is then designed once per process rather than at
// every test's first init (a world client's decoder is freed with the last client that uses
// it, and under valgrind, where the suites run in one process, a design takes seconds). It
// records and plays nothing.
class DefaultDecoderKept : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* output = std::getenv("HALVO_OUTPUT_WAV");
    const std::string saved = output != nullptr ? output : "";
    unsetenv("HALVO_OUTPUT_WAV");
    client_ = HalvoWorldClientBuilder::createHalvoWorldClient();
    if (client_ != nullptr) client_->init(0);
    if (output != nullptr) setenv("HALVO_OUTPUT_WAV", saved.c_str(), 1);
  }
  void TearDown() override {
    delete client_;
    client_ = nullptr;
  }

 private:
  HalvoWorldClient* client_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const kept_decoder =
    ::testing::AddGlobalTestEnvironment(new DefaultDecoderKept);

}  // namespace

void EngineTest::SetUp() {
  AssetFolderTest::SetUp();
  install_engine_log_capture();
  setenv("HALVO_OUTPUT_WAV", "out.wav", 1);
  unsetenv("HALVO_OUTPUT_WAV_FORMAT");
  unsetenv("HALVO_FRAMES_PER_SECOND");
  unsetenv("HALVO_HRTF");
  if (render_mode() != nullptr) {
    setenv("HALVO_RENDER", render_mode(), 1);
  } else {
    unsetenv("HALVO_RENDER");
  }
  restart();
}

void EngineTest::restart() {
  delete client_;
  client_ = HalvoWorldClientBuilder::createHalvoWorldClient();
  ASSERT_NE(client_, nullptr);
  ASSERT_NE(client_->init(0), 0);
}

void EngineTest::TearDown() {
  delete client_;
  client_ = nullptr;
  unsetenv("HALVO_OUTPUT_WAV");
  unsetenv("HALVO_RENDER");
  AssetFolderTest::TearDown();
}

Stereo EngineTest::render(int updates) {
  for (int i = 0; i < updates; ++i) EXPECT_EQ(client_->update(), HALVO_REF_OK);
  delete client_;
  client_ = nullptr;
  Channels mix = read_wav("out.wav");
  if (mix.size() != 2) return {};
  return Stereo{mix[0], mix[1]};
}

int32_t EngineTest::playing_object(const std::vector<float>& mono, bool looping) {
  static int serial = 0;
  const std::string name = "object" + std::to_string(serial++) + ".wav";
  write_wav(name, HALVO_REF_SAMPLE_RATE, {mono});
  const int32_t id = client_->createSoundObject(name.c_str());
  EXPECT_GE(id, 0);
  EXPECT_EQ(client_->playSound(id, looping ? 1 : 0), HALVO_REF_OK);
  return id;
}

}  // namespace halvo_test
