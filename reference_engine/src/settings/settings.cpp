// The one table of the engine's environment variables, and the one place that reads them:
// the code they set, halvo-info and the README all follow it.
#include "settings.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine_api.h"
#include "logging/engine_log.h"

// HALVO_REF_DEFAULT_HRTF_PATH, the HRTF binaural rendering loads unless HALVO_HRTF names
// another, is found at configure time (reference_engine/CMakeLists.txt).

extern char** environ;

namespace halvo_ref {
namespace {

// In SettingId's order (checked below).
constexpr HalvoRefSetting kSettings[] = {
    {"HALVO_OUTPUT_WAV", "unset: the mix is discarded",
     "WAV file that receives the mix (relative to the current directory)"},
    {"HALVO_OUTPUT_WAV_FORMAT", "float", "float (32-bit float WAV) or pcm16 (clipped)"},
    {"HALVO_OUTPUT_PULSE", "unset: no live output",
     "play the mix live on the sound server: 1 or default for its default sink, or a sink name"},
    {"HALVO_FRAMES_PER_SECOND", "60",
     "updates per second, 1..1000; each update renders round(48000 / fps) samples"},
    {"HALVO_MAX_SOUND_MB", "256", "cap on one decoded sound file, 1..65536 MiB"},
    {"HALVO_LOG_LEVEL", "0",
     "value updateTeskLogLevel() stores in gHalvoLogLevel; 2 or more also shows debug lines"},
    {"HALVO_LOG_FILE", "unset: stderr only",
     "file that also receives every log line, in logcat's format with a timestamp (appended)"},
    {"HALVO_RENDER", "binaural", "binaural (through the HRTF) or stereo (constant-power pan)"},
    {"HALVO_HRTF", HALVO_REF_DEFAULT_HRTF_PATH, "SOFA file of the HRTF for binaural rendering"},
    {"HALVO_SIMD", "auto",
     "auto (the fastest kernels the processor runs: AVX2 and FMA where it has them) or off (the "
     "plain kernels)"},
};
static_assert(sizeof(kSettings) / sizeof(kSettings[0]) == kSettingCount,
              "one row of the table per SettingId");

constexpr bool row_is(SettingId id, const char* name) {
  const char* row = kSettings[static_cast<int>(id)].name;
  while (*row != '\0' && *row == *name) ++row, ++name;
  return *row == *name;
}
static_assert(row_is(SettingId::kOutputWav, "HALVO_OUTPUT_WAV") &&
                  row_is(SettingId::kOutputWavFormat, "HALVO_OUTPUT_WAV_FORMAT") &&
                  row_is(SettingId::kOutputPulse, "HALVO_OUTPUT_PULSE") &&
                  row_is(SettingId::kFramesPerSecond, "HALVO_FRAMES_PER_SECOND") &&
                  row_is(SettingId::kMaxSoundMb, "HALVO_MAX_SOUND_MB") &&
                  row_is(SettingId::kLogLevel, "HALVO_LOG_LEVEL") &&
                  row_is(SettingId::kLogFile, "HALVO_LOG_FILE") &&
                  row_is(SettingId::kRender, "HALVO_RENDER") &&
                  row_is(SettingId::kHrtf, "HALVO_HRTF") && row_is(SettingId::kSimd, "HALVO_SIMD"),
              "the table's rows are in SettingId's order");

// The HALVO_* variables of the capture library, libhalvo_capture.so (capture/library/
// session.cpp), which an app preloaded with it runs with: not settings of this engine (no rows
// of the table, halvo-info does not list them), and not named among the unknown ones either.
constexpr const char* kCaptureVariables[] = {"HALVO_CAPTURE", "HALVO_CAPTURE_SYNC",
                                             "HALVO_CAPTURE_BUFFER_MB"};

constexpr char kPrefix[] = "HALVO_";

// Whether the environment entry "NAME=value" names the variable name.
bool names(const char* entry, const char* name) {
  const size_t length = std::strlen(name);
  return std::strncmp(entry, name, length) == 0 && entry[length] == '=';
}

// Whether the environment entry names a row of the table or a variable of the capture's.
bool known(const char* entry) {
  for (const HalvoRefSetting& row : kSettings) {
    if (names(entry, row.name)) return true;
  }
  for (const char* name : kCaptureVariables) {
    if (names(entry, name)) return true;
  }
  return false;
}

}  // namespace

Settings read_settings() {
  Settings settings;
  for (int i = 0; i < kSettingCount; ++i) settings.value[i] = std::getenv(kSettings[i].name);
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, kPrefix, sizeof kPrefix - 1) != 0 || known(*entry)) continue;
    if (settings.unknown_count < Settings::kMaxUnknown) {
      settings.unknown[settings.unknown_count++] = *entry;
    }
  }
  return settings;
}

void warn_about_unknown_settings(const Settings& settings) {
  static std::atomic<bool> warned{false};
  if (settings.unknown_count == 0 || warned.exchange(true)) return;
  char names[512] = "";
  size_t used = 0;
  for (int i = 0; i < settings.unknown_count && used < sizeof names; ++i) {
    const char* entry = settings.unknown[i];
    const int length = static_cast<int>(std::strcspn(entry, "="));
    const int written = std::snprintf(names + used, sizeof names - used, "%s%.*s",
                                      i == 0 ? "" : ", ", length, entry);
    if (written < 0) break;
    used += static_cast<size_t>(written);
  }
  log_warning("init: %s: %s (halvo-info lists the settings)", names, kUnknownSettingNote);
}

}  // namespace halvo_ref

int32_t halvo_ref_setting_count(void) { return halvo_ref::kSettingCount; }

const HalvoRefSetting* halvo_ref_setting(int32_t index) {
  return index >= 0 && index < halvo_ref::kSettingCount ? &halvo_ref::kSettings[index] : nullptr;
}

const char* halvo_ref_setting_value(int32_t index) {
  if (index < 0 || index >= halvo_ref::kSettingCount) return nullptr;
  return halvo_ref::read_settings().value[index];
}
