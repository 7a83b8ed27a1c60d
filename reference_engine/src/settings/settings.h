// The engine's settings: the environment variables of the one table in settings.cpp (which
// halvo_ref_setting() publishes and the README follows), read in one place, read_settings(),
// into one value that the code each one sets receives. Reading is cheap and allocates
// nothing: init reads them anew at every call, the log settings are read when libhalvo.so is
// loaded and by updateTeskLogLevel().
#pragma once

namespace halvo_ref {

// The table's rows, in its order.
enum class SettingId {
  kOutputWav,
  kOutputWavFormat,
  kOutputPulse,
  kFramesPerSecond,
  kMaxSoundMb,
  kLogLevel,
  kLogFile,
  kRender,
  kHrtf,
  kSimd,
  kCount
};
constexpr int kSettingCount = static_cast<int>(SettingId::kCount);

struct Settings {
  // Each setting's text in the environment (an empty text is a value); null where unset.
  // The texts are the environment's own, valid while it is not changed.
  const char* value[kSettingCount] = {};
  // The HALVO_* variables of the environment that are no setting of this engine (a misspelled
  // HALVO_RENDERER, say) nor the capture library's: their "NAME=value" entries, the first
  // kMaxUnknown of them.
  static constexpr int kMaxUnknown = 8;
  const char* unknown[kMaxUnknown] = {};
  int unknown_count = 0;

  const char* operator[](SettingId id) const { return value[static_cast<int>(id)]; }
};

Settings read_settings();

// What the engine does with a HALVO_* variable it does not know, as its lines say it.
constexpr const char* kUnknownSettingNote = "not a setting of this engine, ignored";

// Logs one warning naming the HALVO_* variables the engine does not know, the first time a
// world client's init finds any in the process (they are ignored).
void warn_about_unknown_settings(const Settings& settings);

}  // namespace halvo_ref
