// Renders the scene with the host reference engine (through libhalvo_client), with OpenAL Soft
// and, for the binaural scenes without the room, with libspatialaudio, alternating them
// (A B C A B C ...) so that all see the same machine state, and prints each run's wall/audio
// time and, per scene, the median real-time factor (audio time / wall time) of each renderer
// and the ratios ours / OpenAL and ours / libspatialaudio (above 1: ours is faster).
//
//   scene_benchmark [--scene_seconds=60] [--scene_reps=5] [Google Benchmark flags]
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <benchmark/benchmark.h>

#include <android/log.h>

#include "halvo_scene.h"
#include "openal_scene.h"
#include "scene_layout.h"
#include "spatialaudio_scene.h"

namespace scene_bench {
namespace {

struct Settings {
  double seconds = 60.0;
  int reps = 5;
};

enum class Renderer { kOurs, kOpenAl, kSpatialAudio };

struct Measurement {
  std::string scene;
  Renderer renderer;
  double rtf;
};
std::vector<Measurement> measurements;
int failed_runs = 0;  // a skipped run still lets Google Benchmark exit 0; main does not
std::vector<float> clip;

template <class Scene>
std::unique_ptr<Scene> make_scene(const SceneConfig& config);
template <>
std::unique_ptr<HalvoScene> make_scene(const SceneConfig& config) {
  return std::make_unique<HalvoScene>(config);
}
template <>
std::unique_ptr<OpenAlScene> make_scene(const SceneConfig& config) {
  return std::make_unique<OpenAlScene>(config, clip);
}
template <>
std::unique_ptr<SpatialAudioScene> make_scene(const SceneConfig& config) {
  return std::make_unique<SpatialAudioScene>(config, clip);
}

template <class Scene>
constexpr Renderer renderer_of() {
  if (std::is_same<Scene, HalvoScene>::value) return Renderer::kOurs;
  return std::is_same<Scene, OpenAlScene>::value ? Renderer::kOpenAl : Renderer::kSpatialAudio;
}

// One iteration renders the whole stretch of audio; set-up and tear-down are not timed.
template <class Scene>
void render_scene(benchmark::State& state, SceneConfig config, double seconds) {
  const std::unique_ptr<Scene> scene = make_scene<Scene>(config);
  if (!scene->ok()) {
    state.SkipWithError(scene->error().c_str());
    ++failed_runs;
    return;
  }
  const int updates = static_cast<int>(seconds * kUpdatesPerSecond);
  double elapsed = 0.0;
  bool rendered = true;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int u = 0; u < updates && rendered; ++u) rendered = scene->render_update();
    elapsed += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!rendered) {
      state.SkipWithError("update failed");
      ++failed_runs;
      break;
    }
  }
  if (!rendered) return;
  const double audio = static_cast<double>(updates) / kUpdatesPerSecond;
  const double rtf = elapsed / (audio * static_cast<double>(state.iterations()));
  state.counters["rtf"] = rtf;
  state.counters["x_realtime"] = 1.0 / rtf;
  state.counters["frames"] = static_cast<double>(updates) * kFramesPerUpdate;
  measurements.push_back({config.label(), renderer_of<Scene>(), rtf});
}

void register_interleaved(const Settings& settings) {
  const SceneConfig scenes[] = {
      {64, false, false, false}, {256, false, false, false}, {64, true, false, false},
      {1, false, true, false},   {64, false, true, false},   {256, false, true, false},
      {64, true, true, false},   {64, false, true, true},    {64, true, true, true}};
  // Every scene once per round, so that a scene and the one it is compared with (room on and
  // off, ours, OpenAL Soft's and libspatialaudio's) see the same machine state.
  for (int rep = 0; rep < settings.reps; ++rep) {
    for (const SceneConfig& scene : scenes) {
      const std::string suffix = scene.label() + "/rep:" + std::to_string(rep);
      benchmark::RegisterBenchmark(("halvo/" + suffix).c_str(), render_scene<HalvoScene>, scene,
                                   settings.seconds)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("openal/" + suffix).c_str(), render_scene<OpenAlScene>, scene,
                                   settings.seconds)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
      // libspatialaudio has neither a room nor a panned mode.
      if (!scene.binaural || scene.room) continue;
      benchmark::RegisterBenchmark(("spatialaudio/" + suffix).c_str(),
                                   render_scene<SpatialAudioScene>, scene, settings.seconds)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void print_summary() {
  // Each scene's run times, by renderer (Renderer's order).
  std::map<std::string, std::array<std::vector<double>, 3>> by_scene;
  std::vector<std::string> order;
  for (const Measurement& m : measurements) {
    if (by_scene.find(m.scene) == by_scene.end()) order.push_back(m.scene);
    by_scene[m.scene][static_cast<size_t>(m.renderer)].push_back(m.rtf);
  }
  std::printf(
      "\nreal-time factor = audio time / wall time (x real time, higher is faster); "
      "medians; libspatialaudio renders the binaural scenes without the room only\n");
  std::printf("%-31s %5s %12s %12s %12s %14s %12s\n", "scene", "runs", "ours x rt", "openal x rt",
              "ours/openal", "spatialaudio", "ours/spatial");
  for (const std::string& scene : order) {
    const auto& [ours, openal, spatial] = by_scene[scene];
    if (ours.empty() || openal.empty()) continue;
    // Speed is the inverse of the wall/audio ratio measured per run.
    const double a = 1.0 / median(ours);
    const double b = 1.0 / median(openal);
    std::printf("%-31s %5zu %12.1f %12.1f %12.2f", scene.c_str(), ours.size(), a, b, a / b);
    if (spatial.empty()) {
      std::printf(" %14s %12s\n", "-", "-");
    } else {
      const double c = 1.0 / median(spatial);
      std::printf(" %14.1f %12.2f\n", c, a / c);
    }
  }
  // What the room costs us: each room-on scene's median time against the same scene's without.
  bool header = false;
  for (const std::string& scene : order) {
    const size_t at = scene.find("room:on");
    if (at == std::string::npos) continue;
    const std::string off = scene.substr(0, at) + "room:off" + scene.substr(at + 7);
    const auto found = by_scene.find(off);
    const std::vector<double>& ours_on = by_scene[scene][0];
    if (found == by_scene.end() || found->second[0].empty() || ours_on.empty()) continue;
    if (!header) {
      std::printf("\nours, room on / room off (wall time; medians)\n%-31s %12s %12s %10s\n",
                  "scene", "off x rt", "on x rt", "on / off");
      header = true;
    }
    const double on = median(ours_on), without = median(found->second[0]);
    std::printf("%-31s %12.1f %12.1f %10.2f\n", scene.c_str(), 1.0 / without, 1.0 / on,
                on / without);
  }
}

// Takes this program's own flags out of argv so Google Benchmark sees only its own.
Settings take_settings(int* argc, char** argv) {
  Settings settings;
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp(argv[i], "--scene_seconds=", 16) == 0) {
      settings.seconds = std::atof(argv[i] + 16);
    } else if (std::strncmp(argv[i], "--scene_reps=", 13) == 0) {
      settings.reps = std::atoi(argv[i] + 13);
    } else {
      argv[kept++] = argv[i];
    }
  }
  *argc = kept;
  return settings;
}

}  // namespace
}  // namespace scene_bench

int main(int argc, char** argv) {
  using namespace scene_bench;
  const Settings settings = take_settings(&argc, argv);
  if (settings.seconds <= 0.0 || settings.reps <= 0) {
    std::fprintf(stderr, "scene_benchmark: --scene_seconds and --scene_reps must be positive\n");
    return 2;
  }
  // Without a Java side the engine looks sound files up in the current directory. Nothing is
  // written: the engine's WAV output stays off.
  unsetenv("HALVO_OUTPUT_WAV");
  // The client's info lines from every context set-up would break up the table.
  __android_log_set_minimum_priority(ANDROID_LOG_WARN);
  std::filesystem::current_path(VEXA_BENCH_ASSET_DIR);
  clip = load_mono_clip(kSourceFile);
  if (clip.empty()) {
    std::fprintf(stderr, "scene_benchmark: cannot read %s\n", kSourceFile);
    return 1;
  }

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  register_interleaved(settings);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_summary();
  if (failed_runs > 0) {
    std::fprintf(stderr, "scene_benchmark: %d runs failed\n", failed_runs);
    return 1;
  }
  return 0;
}
