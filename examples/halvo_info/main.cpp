// halvo-info: what a program of this tree runs against. Prints the client's and the engine's
// versions, the path of every libhalvo*.so and liblog the loader actually mapped, the engine's
// environment variables with their current values and defaults, the HRTF binaural rendering
// would load, and the engine's verdict on the environment (halvo_ref_check_settings(): init's
// own checks, and the sound server when live output is asked for). Exits 1 when init would
// fail, 0 otherwise (warnings included).
#include <link.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "halvo_reference.h"
#include "halvo_world_client.h"
#include "halvo_world_client_builder.h"
#include "vexa_audio.h"

namespace {

bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The shared objects this process has loaded that belong to the audio stack.
int print_library(dl_phdr_info* info, size_t, void*) {
  if (info->dlpi_name == nullptr || *info->dlpi_name == '\0') return 0;
  const std::filesystem::path path(info->dlpi_name);
  const std::string name = path.filename().string();
  if (starts_with(name, "libhalvo") || starts_with(name, "liblog")) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    std::printf("  %-22s %s\n", name.c_str(), error ? path.c_str() : real.c_str());
  }
  return 0;
}

// The value the engine reads, or "(unset)".
const char* current(int32_t index) {
  const char* value = halvo_ref_setting_value(index);
  return value != nullptr ? value : "(unset)";
}

// The value in force: the one the engine reads, even empty, else the table's default.
std::string in_force(const char* variable) {
  for (int32_t i = 0; i < halvo_ref_setting_count(); ++i) {
    const HalvoRefSetting* setting = halvo_ref_setting(i);
    if (std::strcmp(setting->name, variable) != 0) continue;
    const char* value = halvo_ref_setting_value(i);
    return value != nullptr ? value : setting->default_value;
  }
  return "";
}

struct Verdict {
  std::string subject;
  int32_t level;
  std::string reason;
};

void keep_verdict(const HalvoRefVerdict* verdict, void* user) {
  static_cast<std::vector<Verdict>*>(user)->push_back(
      {verdict->subject, verdict->level, verdict->reason});
}

const char* level_name(int32_t level) {
  switch (level) {
    case HALVO_REF_VERDICT_OK:
      return "ok";
    case HALVO_REF_VERDICT_WARNING:
      return "WARNING";
    default:
      return "FAILS";
  }
}

const Verdict* verdict_on(const std::vector<Verdict>& verdicts, const char* subject) {
  for (const Verdict& verdict : verdicts) {
    if (verdict.subject == subject) return &verdict;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::printf(
        "usage: %s\nPrints the versions of libhalvo_client and the engine, which libraries were "
        "loaded, the engine's environment variables and the HRTF in use, and judges the "
        "environment as the engine's init would (the sound server too, within %d ms, when "
        "HALVO_OUTPUT_PULSE asks for live output).\nExit status: 0 if init would succeed "
        "(warnings included), 1 if it would fail, 2 for a wrong argument.\n",
        argv[0], HALVO_REF_PROBE_DEADLINE_MS);
    return std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
  }
  vexa_audio_version client{};
  vexa_audio_get_version(&client);
  // The engine's version straight from a world client that is never initialised, so nothing
  // is opened or written.
  HalvoWorldClient* engine = HalvoWorldClientBuilder::createHalvoWorldClient();
  const HalvoVersion engine_version = engine != nullptr ? engine->getVersion() : HalvoVersion{};
  delete engine;
  std::printf("libhalvo_client %d.%d (\"%s\"), engine %d.%d\n", client.major, client.minor,
              vexa_audio_get_version_string(), engine_version.major, engine_version.minor);

  std::printf("loaded:\n");
  dl_iterate_phdr(print_library, nullptr);

  std::printf("engine settings:\n");
  for (int32_t i = 0; i < halvo_ref_setting_count(); ++i) {
    const HalvoRefSetting* setting = halvo_ref_setting(i);
    std::printf("  %-24s = %-20s default %s\n  %-24s   %s\n", setting->name, current(i),
                setting->default_value, "", setting->meaning);
  }

  std::vector<Verdict> verdicts;
  const bool init_succeeds = halvo_ref_check_settings(keep_verdict, &verdicts) != 0;

  const std::string render = in_force("HALVO_RENDER");
  if (render == "binaural") {
    const std::string hrtf = in_force("HALVO_HRTF");
    const Verdict* verdict = verdict_on(verdicts, "HALVO_HRTF");
    std::error_code error;
    const char* state = "present";
    if (!std::filesystem::exists(hrtf, error)) {
      state = "MISSING: init fails";
    } else if (verdict != nullptr && verdict->level == HALVO_REF_VERDICT_FAILS) {
      state = "UNUSABLE: init fails";
    }
    std::printf("rendering: binaural, HRTF %s (%s)\n", hrtf.c_str(), state);
    // What the set covers, as the engine reads it at init.
    HalvoRefHrtfInfo set{};
    if (std::strcmp(state, "present") == 0 &&
        halvo_ref_read_hrtf(hrtf.c_str(), &set, nullptr, 0) == HALVO_REF_OK) {
      std::printf("  %d directions, elevations %.0f to %.0f degrees, %d taps at 48 kHz%s\n",
                  set.directions, set.lowest_elevation_deg, set.highest_elevation_deg, set.taps,
                  set.horizontal_only ? "; horizontal plane only: sources above and below it "
                                        "take the cues of their lateral angle"
                                      : "");
    }
  } else if (render == "stereo") {
    std::printf("rendering: stereo, no HRTF\n");
  } else {
    std::printf("rendering: none: HALVO_RENDER=%s is neither binaural nor stereo, so init fails\n",
                render.c_str());
  }

  std::printf("verdict (init's own checks):\n");
  int warnings = 0;
  for (const Verdict& verdict : verdicts) {
    if (verdict.level == HALVO_REF_VERDICT_WARNING) ++warnings;
    std::printf("  %-7s  %s\n", level_name(verdict.level), verdict.reason.c_str());
  }
  if (init_succeeds) {
    std::printf("init: succeeds (%d warning%s)\n", warnings, warnings == 1 ? "" : "s");
    return 0;
  }
  std::printf("init: FAILS\n");
  return 1;
}
