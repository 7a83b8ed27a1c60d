// The engine's cost per update: N looping mono sources on a circle of radius 3 around the
// listener, one 800-sample update per iteration, rendered binaurally (the default) and in
// stereo, with the room model off and on. The "realtime" counter is how many times faster than
// real time one core renders the scene.
// reverb_tail/S times the updates from S to S + 10 seconds after a one-second sound in the
// default room (decay doubled): the cost must not grow as the tail fades out.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "halvo_reference.h"
#include "halvo_world_client.h"
#include "halvo_world_client_builder.h"
#include "native_asset_loader.h"

namespace {

const std::string& tone_file() {
  static const std::string path = [] {
    const auto folder = std::filesystem::temp_directory_path() / "halvo_reference_benchmark";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "tone.wav").string();
    SF_INFO info{};
    info.samplerate = HALVO_REF_SAMPLE_RATE;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    std::vector<float> samples(HALVO_REF_SAMPLE_RATE);
    for (size_t i = 0; i < samples.size(); ++i) {
      samples[i] = 0.2f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / 48000.0f);
    }
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    sf_writef_float(out, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(out);
    std::filesystem::current_path(folder);
    NativeAssetLoader::InitFromJava(nullptr, nullptr);
    return std::string("tone.wav");
  }();
  return path;
}

void scene(benchmark::State& state, bool room, const char* mode) {
  const int sources = static_cast<int>(state.range(0));
  const std::string& name = tone_file();
  setenv("HALVO_RENDER", mode, 1);
  HalvoWorldClient* client = HalvoWorldClientBuilder::createHalvoWorldClient();
  if (client->init(0) == 0) {
    state.SkipWithError("init failed");
    delete client;
    return;
  }
  for (int i = 0; i < sources; ++i) {
    const int32_t id = client->createSoundObject(name.c_str());
    const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(sources);
    client->setSoundObjectPosition(id, 3.0f * std::cos(angle), 0.0f, 3.0f * std::sin(angle));
    client->playSound(id, 1);
  }
  client->enableRoom(room ? 1 : 0);
  for (auto _ : state) benchmark::DoNotOptimize(client->update());
  const double audio_seconds =
      static_cast<double>(client->getRenderingDelay()) / HALVO_REF_SAMPLE_RATE;
  delete client;
  state.counters["realtime"] =
      benchmark::Counter(audio_seconds, benchmark::Counter::kIsIterationInvariantRate);
}

void reverb_tail(benchmark::State& state) {
  const std::string& name = tone_file();
  HalvoWorldClient* client = HalvoWorldClientBuilder::createHalvoWorldClient();
  client->init(0);
  const int32_t id = client->createSoundObject(name.c_str());
  client->playSound(id, 0);
  client->setRoomReverbAdjustments(1, 2, 1);
  client->enableRoom(1);
  const int updates_per_second = HALVO_REF_SAMPLE_RATE / client->getRenderingDelay();
  for (int64_t i = 0; i < state.range(0) * updates_per_second; ++i) client->update();
  // A fixed count of iterations: ten seconds of the tail from that point on.
  for (auto _ : state) benchmark::DoNotOptimize(client->update());
  delete client;
}

void binaural_scene(benchmark::State& state) { scene(state, false, "binaural"); }
void binaural_room_scene(benchmark::State& state) { scene(state, true, "binaural"); }
void stereo_scene(benchmark::State& state) { scene(state, false, "stereo"); }
void stereo_room_scene(benchmark::State& state) { scene(state, true, "stereo"); }

}  // namespace

BENCHMARK(binaural_scene)->Arg(1)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(binaural_room_scene)->Arg(64)->Arg(256);
BENCHMARK(stereo_scene)->Arg(1)->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK(stereo_room_scene)->Arg(64)->Arg(256);
BENCHMARK(reverb_tail)->Arg(1)->Arg(30)->Iterations(600);
BENCHMARK_MAIN();
