/*
 * Builds the expected events, captures the real ones and manages the per-test state that the
 * library tests share. Log lines arrive through a liblog hook and engine calls through the
 * recording fake, and both land in one timeline, so a test can compare their relative order. The
 * hook is installed once per process, while each test's SetUp resets the recorder and closes the
 * gate before creating its client.
 */
#include "harness.h"

#include "halvo_world_client.h"

#include <cstdarg>
#include <cstdio>
#include <sstream>

#include <android/log.h>

namespace harness {

// Output beyond 1023 characters is cut off, so longer expected lines would not match in full.
std::string format(const char* fmt, ...) {
  char buffer[1024];
  va_list values;
  va_start(values, fmt);
  vsnprintf(buffer, sizeof buffer, fmt, values);
  va_end(values);
  return buffer;
}

fake_engine::LogLine line(int priority, std::string text) {
  return fake_engine::LogLine{priority, kTag, std::move(text)};
}

fake_engine::Call call(std::string op, std::vector<fake_engine::Arg> args) {
  return fake_engine::Call{std::move(op), std::move(args)};
}

std::vector<fake_engine::Event>& timeline() { return fake_engine::recorder().timeline; }

std::vector<fake_engine::LogLine> lines() {
  std::vector<fake_engine::LogLine> out;
  for (const auto& event : timeline()) {
    if (const auto* l = std::get_if<fake_engine::LogLine>(&event)) out.push_back(*l);
  }
  return out;
}

std::vector<fake_engine::Call> calls() {
  std::vector<fake_engine::Call> out;
  for (const auto& event : timeline()) {
    if (const auto* c = std::get_if<fake_engine::Call>(&event)) out.push_back(*c);
  }
  return out;
}

std::string describe(const std::vector<fake_engine::Event>& events) {
  std::ostringstream out;
  for (const auto& event : events) {
    if (const auto* l = std::get_if<fake_engine::LogLine>(&event)) {
      out << "  log " << l->priority << " " << l->tag << " \"" << l->text << "\"\n";
      continue;
    }
    // An event that is not a log line must be a call; std::get throws if another alternative is
    // added to Event.
    const auto& c = std::get<fake_engine::Call>(event);
    out << "  call " << c.op << "(";
    for (size_t i = 0; i < c.args.size(); ++i) {
      if (i) out << ", ";
      if (const auto* v = std::get_if<int32_t>(&c.args[i])) out << *v;
      // Floats are shown as raw bits, so 0.0 and -0.0, or two NaNs with different payloads, can be
      // told apart.
      if (const auto* f = std::get_if<fake_engine::FloatBits>(&c.args[i])) {
        out << format("float:0x%08x", f->bits);
      }
      if (const auto* p = std::get_if<const void*>(&c.args[i])) out << format("%p", *p);
    }
    out << ")\n";
  }
  return out.str();
}

namespace {

// Every line liblog writes lands on the fake's timeline, beside the engine calls.
void capture(const struct __android_logger_data* data, const char* message) {
  // Null tags and messages become empty strings, because building a std::string from null is
  // undefined.
  timeline().emplace_back(
      fake_engine::LogLine{data->priority, data->tag ? data->tag : "", message ? message : ""});
}

class CaptureEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Without this, liblog's minimum priority could drop debug lines before they reach the hook.
    __android_log_set_minimum_priority(ANDROID_LOG_VERBOSE);
    __android_log_set_logger(capture);
  }
};

// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment and deletes it.
const auto* const kCapture = ::testing::AddGlobalTestEnvironment(new CaptureEnvironment);

}  // namespace

void LibraryTest::SetUp() {
  fake_engine::reset();
  gHalvoLogLevel = 0;
  context_ = static_cast<vexa_audio_context_*>(fake_engine::new_client());
  // Cleared once the fixture's client exists, so a test counts only the deletions made in its own
  // body.
  fake_engine::recorder().destructor_calls = 0;
}

void LibraryTest::TearDown() {
  delete reinterpret_cast<HalvoWorldClient*>(context_);
  gHalvoLogLevel = 0;
}

}  // namespace harness
