// Renders the benchmark scene with the reference engine only, for instruction counting under
// callgrind (see callgrind_per_frame.sh).
//
//   scene_render SOURCES SECONDS [room] [binaural] [moving]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <android/log.h>

#include "halvo_scene.h"
#include "scene_layout.h"

int main(int argc, char** argv) {
  using namespace scene_bench;
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s SOURCES SECONDS [room] [binaural] [moving]\n", argv[0]);
    return 2;
  }
  SceneConfig config;
  config.sources = std::atoi(argv[1]);
  const double seconds = std::atof(argv[2]);
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "room") == 0) {
      config.room = true;
    } else if (std::strcmp(argv[i], "binaural") == 0) {
      config.binaural = true;
    } else if (std::strcmp(argv[i], "moving") == 0) {
      config.moving = true;
    } else {
      std::fprintf(stderr, "%s: unknown option %s\n", argv[0], argv[i]);
      return 2;
    }
  }
  if (config.sources <= 0 || seconds <= 0.0) {
    std::fprintf(stderr, "%s: SOURCES and SECONDS must be positive\n", argv[0]);
    return 2;
  }
  unsetenv("HALVO_OUTPUT_WAV");
  // The client's info lines from every context set-up would break up the table.
  __android_log_set_minimum_priority(ANDROID_LOG_WARN);
  std::filesystem::current_path(VEXA_BENCH_ASSET_DIR);

  HalvoScene scene(config);
  if (!scene.ok()) {
    std::fprintf(stderr, "%s: %s\n", argv[0], scene.error().c_str());
    return 1;
  }
  const int updates = static_cast<int>(seconds * kUpdatesPerSecond);
  for (int u = 0; u < updates; ++u) {
    if (!scene.render_update()) {
      std::fprintf(stderr, "%s: update %d failed\n", argv[0], u);
      return 1;
    }
  }
  std::printf("rendered %d frames with %d sources\n", updates * kFramesPerUpdate, config.sources);
  return 0;
}
