// halvo_ref_check_settings(): what a world client's init(0) would judge of the environment now,
// judged by init's own checks (engine_config_from(), make_source_stage(), the outputs' and the
// log file's own tests), one verdict per subject.
#include <algorithm>
#include <string>

#include "halvo_reference.h"
#include "init_checks.h"
#include "logging/host_logging.h"
#include "logging/log_level_text.h"
#include "no_exceptions.h"
#include "output/pulse_output.h"
#include "output/pulse_probe.h"
#include "output/wav_output.h"
#include "settings/engine_config.h"
#include "settings/settings.h"

namespace halvo_ref {
namespace {

// Ties the probe's limit in milliseconds to the live output's in microseconds, so that changing
// only one of them stops the build. The constant is widened to the 64-bit pa_usec_t before the
// multiplication; a limit of 3 ms, for example, would compare as 3000.
static_assert(PulseOutput::kConnectDeadlineUs == pa_usec_t{HALVO_REF_PROBE_DEADLINE_MS} * 1000,
              "the server is given as long as the live output gives it to connect");

// Hands each verdict to the caller as it is reached and keeps only the number of failures, from
// which check_settings() draws its result.
class Verdicts {
 public:
  Verdicts(HalvoRefVerdictCallback callback, void* user) : callback_(callback), user_(user) {}

  // Failures are counted before the null check, so a caller without a callback still gets the
  // right result. The verdict's text pointers borrow from the arguments, so a callback that wants
  // to keep the text must copy it.
  void say(const std::string& subject, int32_t level, const std::string& reason) {
    if (level == HALVO_REF_VERDICT_FAILS) ++fails_;
    if (callback_ == nullptr) return;
    const HalvoRefVerdict verdict{subject.c_str(), level, reason.c_str()};
    callback_(&verdict, user_);
  }
  int fails() const { return fails_; }

 private:
  HalvoRefVerdictCallback callback_;
  void* user_;
  int fails_ = 0;
};

std::string assignment(const char* name, const char* value) {
  return std::string(name) + "=" + value;
}

// The variables whose use init judges beyond reading them: their verdicts come later.
bool judged_later(SettingId id) {
  // These get no OK from the loop in check_settings(). A setting added here needs a judge_
  // function that reports it, or its accepted value would get no verdict.
  return id == SettingId::kHrtf || id == SettingId::kOutputPulse || id == SettingId::kOutputWav ||
         id == SettingId::kLogFile || id == SettingId::kLogLevel;
}

// One setting's reading, with every other setting unset: the refusal init would log for it.
bool read_alone(const Settings& settings, int index, std::string* error) {
  // engine_config_from() fills a single error string, so reading the variables one at a time lets
  // two bad ones each get their own refusal.
  Settings alone;
  alone.value[index] = settings.value[index];
  EngineConfig ignored;
  return engine_config_from(alone, &ignored, error);
}

// Problems with logging are warnings, so they never change the overall result. This needs no
// EngineConfig, and so runs before the point where check_settings() may return early.
void judge_log_settings(const Settings& settings, Verdicts* out) {
  if (const char* level_text = settings[SettingId::kLogLevel]) {
    uint32_t level = 0;
    const std::string subject = "HALVO_LOG_LEVEL";
    if (parse_log_level(level_text, &level)) {
      out->say(subject, HALVO_REF_VERDICT_OK, assignment("HALVO_LOG_LEVEL", level_text));
    } else {
      out->say(subject, HALVO_REF_VERDICT_WARNING,
               assignment("HALVO_LOG_LEVEL", level_text) + ": " + kLogLevelExpected);
    }
  }
  if (const char* path = settings[SettingId::kLogFile]) {
    std::string reason;
    const std::string line = assignment("HALVO_LOG_FILE", path);
    if (can_open_host_log_file(path, &reason)) {
      out->say("HALVO_LOG_FILE", HALVO_REF_VERDICT_OK, line);
    } else {
      out->say("HALVO_LOG_FILE", HALVO_REF_VERDICT_WARNING, line + ": " + reason);
    }
  }
}

// In stereo an unset HALVO_HRTF gets no verdict. In the other case one is given whether or not the
// variable is set, because what is tested is config.hrtf_path.
void judge_stage(const Settings& settings, const EngineConfig& config, Verdicts* out) {
  const char* hrtf = settings[SettingId::kHrtf];
  if (config.render_mode == RenderMode::kStereo) {
    if (hrtf != nullptr) {
      out->say("HALVO_HRTF", HALVO_REF_VERDICT_OK,
               assignment("HALVO_HRTF", hrtf) + ": not read (stereo rendering)");
    }
    return;
  }
  // The stage is built only to learn whether it can be, and is destroyed on return.
  std::unique_ptr<SourceStage> stage;
  std::string reason;
  if (make_source_stage(config, &stage, &reason)) {
    out->say("HALVO_HRTF", HALVO_REF_VERDICT_OK,
             "HRTF file " + config.hrtf_path + ": read and designed as init does");
  } else {
    out->say("HALVO_HRTF", HALVO_REF_VERDICT_FAILS, reason);
  }
}

// An empty path means no WAV output was asked for. Unlike trouble with live output, a file that
// cannot be opened counts as a failure.
void judge_wav(const EngineConfig& config, Verdicts* out) {
  if (config.output_path.empty()) return;
  std::string error;
  const std::string line = assignment("HALVO_OUTPUT_WAV", config.output_path.c_str());
  if (WavOutput::can_open(config.output_path, &error)) {
    out->say("HALVO_OUTPUT_WAV", HALVO_REF_VERDICT_OK, line);
  } else {
    out->say("HALVO_OUTPUT_WAV", HALVO_REF_VERDICT_FAILS, line + ": " + error);
  }
}

// Sinks "a" and "b" with "b" as the default give "a, b (default)"; an empty list gives "none".
std::string joined(const PulseServer& server) {
  std::string names;
  for (const std::string& sink : server.sinks) {
    if (!names.empty()) names += ", ";
    names += sink;
    if (sink == server.default_sink) names += " (default)";
  }
  return names.empty() ? "none" : names;
}

// Live output never fails init: without a server the scene renders on, and says so.
void judge_live(const Settings& settings, const EngineConfig& config, Verdicts* out) {
  const char* setting = settings[SettingId::kOutputPulse];
  if (setting == nullptr) return;
  const std::string line = assignment("HALVO_OUTPUT_PULSE", setting);
  // A set variable can still leave live output off; the probe, which may wait as long as its
  // deadline, is then skipped.
  if (!config.live_output) {
    out->say("HALVO_OUTPUT_PULSE", HALVO_REF_VERDICT_OK, line + ": no live output");
    return;
  }
  PulseServer server;
  std::string error;
  if (!probe_pulse_server(pa_usec_t{HALVO_REF_PROBE_DEADLINE_MS} * 1000, &server, &error)) {
    out->say("HALVO_OUTPUT_PULSE", HALVO_REF_VERDICT_WARNING,
             line + ": " + error + "; rendering on without live output");
    return;
  }
  // The server's default name may be empty or absent from its list, so it is looked up just as a
  // configured sink is. An empty name makes the warning read "has no sink by default".
  const std::string& sink = config.live_sink.empty() ? server.default_sink : config.live_sink;
  const bool found =
      std::find(server.sinks.begin(), server.sinks.end(), sink) != server.sinks.end();
  const std::string sinks = "; its sinks: " + joined(server);
  if (!found) {
    out->say("HALVO_OUTPUT_PULSE", HALVO_REF_VERDICT_WARNING,
             line + ": " + server.name + " answers, but has no sink " +
                 (sink.empty() ? "by default" : sink) + sinks +
                 "; rendering on without live output");
    return;
  }
  out->say("HALVO_OUTPUT_PULSE", HALVO_REF_VERDICT_OK,
           line + ": " + server.name + " answers; plays on " + sink + sinks);
}

// Returns 1 when no verdict was a failure, otherwise 0; warnings do not lower the result.
int32_t check_settings(HalvoRefVerdictCallback callback, void* user) {
  Verdicts out(callback, user);
  const Settings settings = read_settings();
  // Each setting read alone, as init reads them: a verdict per variable. The ones refused are
  // left out of `usable`, so that the later checks judge the rest with their defaults.
  Settings usable = settings;
  for (int i = 0; i < kSettingCount; ++i) {
    const char* value = settings.value[i];
    if (value == nullptr) continue;
    const char* name = halvo_ref_setting(i)->name;
    std::string error;
    if (!read_alone(settings, i, &error)) {
      out.say(name, HALVO_REF_VERDICT_FAILS, error);
      usable.value[i] = nullptr;
    } else if (!judged_later(static_cast<SettingId>(i))) {
      out.say(name, HALVO_REF_VERDICT_OK, assignment(name, value));
    }
  }
  for (int i = 0; i < settings.unknown_count; ++i) {
    const std::string entry = settings.unknown[i];
    // The subject is what precedes the first '=': "HALVO_X=1=2" gives "HALVO_X". An entry without
    // '=' is used whole, since substr() accepts npos as a length.
    const std::string name = entry.substr(0, entry.find('='));
    out.say(name, HALVO_REF_VERDICT_WARNING, name + ": " + kUnknownSettingNote);
  }
  judge_log_settings(settings, &out);
  EngineConfig config;
  std::string error;
  // Judges the variables together. One refused alone would fail here too and be reported twice,
  // hence the test for no earlier failures.
  if (!engine_config_from(settings, &config, &error) && out.fails() == 0) {
    out.say("settings", HALVO_REF_VERDICT_FAILS, error);  // a refusal of no one setting alone
  }
  // Fills config again from the accepted variables, so the stage and outputs are still judged
  // after another variable was refused. If none was refused alone, `usable` equals `settings`, and
  // a refusal of the combination has already been reported above.
  if (!engine_config_from(usable, &config, &error)) return 0;
  judge_stage(settings, config, &out);
  judge_wav(config, &out);
  judge_live(settings, config, &out);
  return out.fails() == 0 ? 1 : 0;
}

}  // namespace
}  // namespace halvo_ref

int32_t halvo_ref_check_settings(HalvoRefVerdictCallback callback, void* user) {
  return halvo_ref::without_exceptions("halvo_ref_check_settings", 0,
                                       [&] { return halvo_ref::check_settings(callback, user); });
}
