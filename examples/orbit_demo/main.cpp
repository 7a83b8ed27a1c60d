// Orbit demo: a looping sound object circles the listener once while the head turns a little,
// over a quiet ambisonic bed and a one-shot chime; the room comes on for the second half and
// the engine is paused once at mid-orbit. Everything goes through libhalvo_client. The mix is
// written to a WAV, checked (right louder while the object is on the right, and the reverse),
// summarised and drawn.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine_environment.h"
#include "halvo_reference.h"
#include "level_plot.h"
#include "options.h"
#include "orbit_script.h"
#include "scene_run.h"
#include "stereo_levels.h"

namespace {

using namespace orbit_demo;

// The level difference that counts as clearly on one side.
constexpr double kMinMarginDb = 3.0;

// Prints one row per quarter; true if every quarter leans to its side by the margin.
bool report_quarters(const StereoRecording& recording, const SceneResult& scene) {
  bool all_clear = true;
  std::printf("  quarter  object          left dB  right dB  right-left  expected\n");
  for (int q = 0; q < 4; ++q) {
    const StereoLevel level =
        recording.level(scene.quarter_begin_frame[q], scene.quarter_begin_frame[q + 1]);
    const double margin = level.right_db - level.left_db;
    const bool right = quarter_side(q) == Side::kRight;
    const bool clear = right ? margin >= kMinMarginDb : margin <= -kMinMarginDb;
    all_clear = all_clear && clear;
    std::printf("  %d        %-14s  %7.1f  %8.1f  %+10.1f  %s louder: %s\n", q + 1, quarter_name(q),
                level.left_db, level.right_db, margin, right ? "right" : "left",
                clear ? "ok" : "NO");
  }
  return all_clear;
}

}  // namespace

int main(int argc, char** argv) {
  int exit_code = 0;
  const std::optional<Options> options = parse_options(argc, argv, VEXA_DEMO_ASSET_DIR, &exit_code);
  if (!options) return exit_code;

  std::error_code failure;
  const std::filesystem::path out_dir = std::filesystem::absolute(options->out_dir, failure);
  std::filesystem::create_directories(out_dir, failure);
  if (failure) {
    std::fprintf(stderr, "orbit_demo: cannot create %s: %s\n", options->out_dir.c_str(),
                 failure.message().c_str());
    return 1;
  }
  const std::string wav_path = (out_dir / "orbit_demo.wav").string();
  const std::string png_path = (out_dir / "orbit_levels.png").string();

  std::string error;
  if (!prepare_engine({options->asset_dir, wav_path, options->verbose}, &error)) {
    std::fprintf(stderr, "orbit_demo: %s\n", error.c_str());
    return 1;
  }

  const OrbitScript script;
  const SceneResult scene = run_scene(script);
  for (const RefusedName& refused : scene.refused) {
    std::printf(
        "orbit_demo: preload of \"%s\" (not a plain name under the asset folder): "
        "%s (%d)\n",
        refused.name.c_str(),
        refused.result == HALVO_REF_ERR_REFUSED_NAME ? "refused by name" : "NOT refused",
        refused.result);
  }
  if (!scene.error.empty()) {
    std::fprintf(stderr, "orbit_demo: %s\n", scene.error.c_str());
    return 1;
  }

  const std::optional<StereoRecording> recording = StereoRecording::load(wav_path, &error);
  if (!recording) {
    std::fprintf(stderr, "orbit_demo: %s\n", error.c_str());
    return 1;
  }
  const double seconds = static_cast<double>(recording->frames()) / recording->sample_rate();
  std::printf("orbit_demo: %d updates rendered %ld frames (%.2f s at %d Hz) into %s\n",
              scene.updates, recording->frames(), seconds, recording->sample_rate(),
              wav_path.c_str());
  std::printf("orbit_demo: rendering delay %d\n", scene.rendering_delay);
  bool ok = true;
  if (recording->frames() != scene.expected_frames || recording->sample_rate() != kSampleRate) {
    std::fprintf(stderr, "orbit_demo: expected %ld frames at %d Hz\n", scene.expected_frames,
                 kSampleRate);
    ok = false;
  }
  ok = report_quarters(*recording, scene) && ok;

  if (options->plot) {
    const double rate = recording->sample_rate();
    PlotMarks marks{scene.pause_begin_frame / rate, scene.pause_end_frame / rate, {}, {}};
    for (int q = 0; q < 5; ++q) marks.quarter_s[q] = scene.quarter_begin_frame[q] / rate;
    for (int q = 0; q < 4; ++q) marks.quarter_names[q] = quarter_name(q);
    if (plot_levels(*recording, kSampleRate / 20, marks, png_path, &error)) {
      std::printf("orbit_demo: picture of the levels in %s\n", png_path.c_str());
    } else {
      std::fprintf(stderr, "orbit_demo: %s\n", error.c_str());
      ok = false;
    }
  }
  std::printf("orbit_demo: %s\n", ok ? "all checks passed" : "CHECKS FAILED");
  return ok ? 0 : 1;
}
