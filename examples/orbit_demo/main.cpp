// Orbit demo: a looping sound object circles the listener once while the head turns a little,
// over a quiet ambisonic bed and a one-shot chime; the room comes on for the second half and
// the engine is paused once at mid-orbit. Everything goes through libhalvo_client. The mix is
// written to a WAV, checked (right louder while the object is on the right, and the reverse),
// summarised and drawn.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "asset_folder.h"
#include "engine_environment.h"
#include "halvo_reference.h"
#include "level_plot.h"
#include "options.h"
#include "orbit_script.h"
#include "output_file.h"
#include "result_text.h"
#include "scene_run.h"
#include "stereo_levels.h"

namespace {

using namespace orbit_demo;

// The level difference that counts as clearly on one side.
constexpr double kMinMarginDb = 3.0;
// The interaural delay that counts as on one side, for binaural rendering: a head's is about
// 0.38 ms at 45 degrees off the median plane, around where each quarter is measured; a pan's is
// 0, which the bed and the room blur to within about 0.06 ms. The figures are printed.
constexpr double kMinDelayMs = 0.1;

constexpr const char* kDefaultWavName = "orbit_demo.wav";

// Prints the thresholds, then one row per quarter with what was measured and each verdict;
// true if every quarter leans to its side by the margin, and with binaural rendering also
// arrives first at the ear on that side. A pan has no interaural delay, so stereo rendering
// shows no delay column.
bool report_quarters(const StereoRecording& recording, const SceneResult& scene, bool binaural) {
  bool all_clear = true;
  if (binaural) {
    std::printf(
        "orbit_demo: a quarter holds when the object's side is %.1f dB or more louder and its ear "
        "hears "
        "it %.2f ms or more first\n",
        kMinMarginDb, kMinDelayMs);
    std::printf(
        "  quarter  object          left dB  right dB  right-left  ITD ms  side   "
        "%.0f dB louder  %.2f ms first  holds\n",
        kMinMarginDb, kMinDelayMs);
  } else {
    std::printf("orbit_demo: a quarter holds when the object's side is %.1f dB or more louder\n",
                kMinMarginDb);
    std::printf(
        "  quarter  object          left dB  right dB  right-left  side   %.0f dB louder  "
        "holds\n",
        kMinMarginDb);
  }
  for (int q = 0; q < 4; ++q) {
    const StereoLevel level =
        recording.level(scene.quarter_begin_frame[q], scene.quarter_begin_frame[q + 1]);
    const double margin = level.right_db - level.left_db;
    const bool right = quarter_side(q) == Side::kRight;
    const bool leans = right ? margin >= kMinMarginDb : margin <= -kMinMarginDb;
    std::printf("  %d        %-14s  %7.1f  %8.1f  %+10.1f  ", q + 1, quarter_name(q), level.left_db,
                level.right_db, margin);
    if (!binaural) {
      std::printf("%-5s  %-11s  %s\n", right ? "right" : "left", leans ? "yes" : "no",
                  leans ? "yes" : "NO");
      all_clear = all_clear && leans;
      continue;
    }
    // The interaural delay over the middle half of the quarter's orbit, positive when the right
    // ear hears the object first: binaural rendering delays the far ear. Not over the pause
    // (which ends the second quarter), nor while the head-locked stereo chime plays, whose
    // channels differ on their own; a quarter left with less than 100 ms shows none.
    const long begin = std::max(scene.quarter_begin_frame[q], scene.chime_end_frame);
    long end = scene.quarter_begin_frame[q + 1];
    if (scene.pause_begin_frame >= scene.quarter_begin_frame[q]) {
      end = std::min(end, scene.pause_begin_frame);
    }
    const long quarter_span = end - begin;
    const bool measured = quarter_span >= recording.sample_rate() / 10;
    const double itd_ms = measured
                              ? 1000.0 * recording.interaural_delay(begin + quarter_span / 4,
                                                                    end - quarter_span / 4, 0.001)
                              : 0.0;
    const bool leads = right ? itd_ms >= kMinDelayMs : itd_ms <= -kMinDelayMs;
    const bool clear = leans && (!measured || leads);
    all_clear = all_clear && clear;
    char itd_text[16] = "     -";
    if (measured) std::snprintf(itd_text, sizeof itd_text, "%+6.2f", itd_ms);
    std::printf("%s  %-5s  %-11s  %-13s  %s\n", itd_text, right ? "right" : "left",
                leans ? "yes" : "no",
                !measured ? "-"
                : leads   ? "yes"
                          : "no",
                clear ? "yes" : "NO");
  }
  return all_clear;
}

// Where the picture goes: beside the WAV, named after it (orbit_levels.png for the default).
std::string picture_path(const std::filesystem::path& wav) {
  if (wav.filename() == kDefaultWavName) return (wav.parent_path() / "orbit_levels.png").string();
  std::filesystem::path png = wav;
  png.replace_extension();
  return png.string() + "_levels.png";
}

// A picture from an earlier run would no longer show this one.
void remove_stale_picture(const std::string& png_path) {
  std::error_code failure;
  if (std::filesystem::remove(png_path, failure)) {
    std::printf("orbit_demo: removed the old picture %s\n", png_path.c_str());
  }
  std::filesystem::path data = png_path;
  std::filesystem::remove(data.replace_extension(".dat"), failure);
}

// A picture that cannot be drawn is a warning of its own: the WAV and its checks stand.
void draw(const StereoRecording& recording, const SceneResult& scene, bool room,
          const std::string& png_path) {
  const double rate = recording.sample_rate();
  PlotMarks marks{scene.pause_begin_frame / rate, scene.pause_end_frame / rate, room, {}, {}};
  for (int q = 0; q < 5; ++q) marks.quarter_s[q] = scene.quarter_begin_frame[q] / rate;
  for (int q = 0; q < 4; ++q) marks.quarter_names[q] = quarter_name(q);
  std::string error;
  if (!plot_levels(recording, kSampleRate / 20, marks, png_path, &error)) {
    std::printf("orbit_demo: warning: no picture of the levels: %s\n", error.c_str());
    return;
  }
  std::printf("orbit_demo: picture of the levels in %s\n", png_path.c_str());
}

void print_in_force(const EngineSettings& engine) {
  std::printf("orbit_demo: engine variables in force:\n");
  for (const EngineVariable& variable : engine.in_force) {
    std::printf("  %s=%s  (%s)\n", variable.name.c_str(), variable.value.c_str(),
                variable.origin.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Line by line even into a pipe or a file, so that the report keeps its place among the
  // engine's log lines on stderr.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int exit_code = 0;
  const std::optional<Options> options = parse_options(argc, argv, VEXA_DEMO_ASSET_DIR, &exit_code);
  if (!options) return exit_code;

  std::error_code failure;
  const std::string default_wav =
      options->out_wav.empty()
          ? (std::filesystem::absolute(options->out_dir, failure) / kDefaultWavName).string()
          : options->out_wav;
  EngineSettings engine;
  std::string error;
  if (!resolve_engine_settings(*options, default_wav, &engine, &error)) {
    std::fprintf(stderr, "orbit_demo: %s\n", error.c_str());
    return 2;
  }
  const std::filesystem::path wav = engine.output_wav;
  std::filesystem::create_directories(wav.parent_path(), failure);
  if (failure) {
    std::fprintf(stderr, "orbit_demo: cannot create %s: %s\n", wav.parent_path().c_str(),
                 failure.message().c_str());
    return 1;
  }
  const std::string wav_path = wav.string();
  if (!check_output_file(wav_path, &error)) {
    std::fprintf(stderr, "orbit_demo: %s\n", error.c_str());
    return 1;
  }
  const std::string png_path = picture_path(wav);
  if (!options->plot) remove_stale_picture(png_path);

  AssetFolder assets;
  const bool chosen =
      choose_asset_folder(options->asset_dir, options->assets_given, options->object_file,
                          options->object_given, &assets, &error);
  const StagedAssets staged(assets);
  if (!chosen || !apply_engine_settings(engine, assets.root, &error)) {
    std::fprintf(stderr, "orbit_demo: %s\n", error.c_str());
    return 1;
  }

  OrbitScript script;
  script.orbit_updates = static_cast<int>(std::lround(options->seconds * kUpdatesPerSecond));
  script.radius = options->radius;
  SceneSettings settings;
  settings.object_file = assets.object_name;
  settings.asset_root = assets.root;
  settings.room = options->room;
  settings.real_time = engine.live;
  settings.show_refusals = options->show_refusals;
  // Elapsed and total once a second, where someone watches: a terminal, not a log.
  settings.show_progress = engine.live && isatty(STDOUT_FILENO);
  std::printf("orbit_demo: %s, %s rendering, radius %.2f m, one turn in %.1f s, room %s%s\n",
              settings.object_file.c_str(), render_name(engine.render), script.radius,
              options->seconds, settings.room ? "on for the second half" : "off",
              engine.live ? ", playing live" : "");
  print_in_force(engine);
  if (settings.show_refusals) {
    std::printf(
        "orbit_demo: expected: the engine refuses two names that leave the asset folder, and "
        "logs each refusal at error priority\n");
  }

  const SceneResult scene = run_scene(script, settings);
  for (const RefusedName& refused : scene.refused) {
    std::printf("orbit_demo: preload \"%s\" (not a plain name under the asset folder): %s\n",
                refused.name.c_str(), describe_result(refused.result).c_str());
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
  std::printf("orbit_demo: rendering delay %d samples (%.1f ms)\n", scene.rendering_delay,
              1000.0 * scene.rendering_delay / recording->sample_rate());
  bool ok = true;
  if (recording->frames() != scene.expected_frames || recording->sample_rate() != kSampleRate) {
    std::fprintf(stderr, "orbit_demo: expected %ld frames at %d Hz\n", scene.expected_frames,
                 kSampleRate);
    ok = false;
  }
  ok = report_quarters(*recording, scene, engine.render == Render::kBinaural) && ok;
  if (options->plot) draw(*recording, scene, settings.room, png_path);

  if (ok) {
    std::printf("orbit_demo: all checks passed; the mix is in %s\n", wav_path.c_str());
    return 0;
  }
  if (options->check) {
    std::printf("orbit_demo: CHECKS FAILED; the mix is in %s\n", wav_path.c_str());
    return 1;
  }
  // A changed scene may well not lean the way the default one does: that is for --check.
  std::printf(
      "orbit_demo: not every check held for this scene (see above; --check makes that "
      "an error); the mix is in %s\n",
      wav_path.c_str());
  return 0;
}
