// Test scaffolding: a temporary asset folder made the current directory, test sounds written
// into it with libsndfile, and a world client whose mix goes to out.wav there so each test can
// read back exactly what the engine rendered.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "halvo_reference.h"
#include "halvo_world_client.h"

namespace halvo_test {

using Channels = std::vector<std::vector<float>>;  // planar

struct Stereo {
  std::vector<float> left, right;
  size_t size() const { return left.size(); }
};

constexpr int kBlock = 800;  // samples per update at the default 60 updates per second

std::vector<float> constant(size_t frames, float value);
std::vector<float> sine(size_t frames, double hz, int rate, float amplitude = 0.5f);
void write_wav(const std::string& path, int rate, const Channels& channels);
// The file's samples (planar) and its rate in *rate.
Channels read_wav(const std::string& path, int* rate = nullptr);
// The largest |x[i+1] - x[i]| over [begin, end).
float max_step(const std::vector<float>& x, size_t begin, size_t end);
float peak(const std::vector<float>& x, size_t begin, size_t end);

// The engine's log lines (tag Halvo:Reference) since the last call, captured through liblog
// (the first call installs the capture; lines still go to stderr).
std::vector<std::string> take_engine_log();

// A temporary folder that is the current directory and the asset root during the test.
class AssetFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string folder_;

 private:
  std::string previous_directory_;
};

// A world client initialised in the asset folder, rendering to out.wav, in the engine's
// default render mode unless the suite names one.
class EngineTest : public AssetFolderTest {
 protected:
  // The HALVO_RENDER value the suite runs with (null: unset, the default binaural mode).
  virtual const char* render_mode() const { return nullptr; }
  void SetUp() override;
  void TearDown() override;

  // Replaces the client with a fresh, initialised one.
  void restart();
  // Runs `updates` updates, then deletes the client (finalising the WAV) and reads the mix.
  Stereo render(int updates);
  // A playing sound object made from a freshly written 48 kHz mono file.
  int32_t playing_object(const std::vector<float>& mono, bool looping = true);

  HalvoWorldClient* client_ = nullptr;
};

}  // namespace halvo_test
