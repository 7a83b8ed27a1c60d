// A recording stand-in for libhalvo.so, for the library's own tests.
//
// Every engine entry point appends a Call to one timeline, which the tests' log capture
// shares, so a test can check the order of engine calls and log lines. Each operation's
// result, its out-values and a change of gHalvoLogLevel during it can be scripted.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace fake_engine {

// A float argument, kept as its bit pattern so NaN payloads and -0.0 compare exactly.
struct FloatBits {
  uint32_t bits;
  bool operator==(const FloatBits& other) const { return bits == other.bits; }
};
FloatBits bits_of(float value);

using Arg = std::variant<int32_t, FloatBits, const void*>;

struct Call {
  std::string op;
  std::vector<Arg> args;
  bool operator==(const Call& other) const { return op == other.op && args == other.args; }
};

struct LogLine {
  int priority;
  std::string tag;
  std::string text;
  bool operator==(const LogLine& other) const {
    return priority == other.priority && tag == other.tag && text == other.text;
  }
};

using Event = std::variant<Call, LogLine>;

struct Script {
  // Result of each operation by name; 0 when not set. "init" defaults to 1 (initialised).
  std::map<std::string, int32_t> results;
  // Values the getters store, in the engine's argument order (soundfield block: w, x, y, z).
  // A getter with no entry here stores nothing.
  std::map<std::string, std::vector<float>> outputs;
  // gHalvoLogLevel is set to this value while the named operation runs.
  std::map<std::string, uint32_t> level_during;
  bool factory_returns_null = false;
  int32_t version_major = 0;
  int32_t version_minor = 0;
};

struct Recorder {
  std::vector<Event> timeline;
  Script script;
  int destructor_calls = 0;
  void* last_client = nullptr;
};

// How GoogleTest shows the records in a failure: a call as setSoundVolume(3, 1.5), a float by
// its shortest exact decimal (a NaN with its bits), a pointer as its address or null, a log line
// as log(3, Halvo:VEXA_Audio, "text").
void PrintTo(const FloatBits& value, std::ostream* out);
void PrintTo(const Call& call, std::ostream* out);
void PrintTo(const LogLine& line, std::ostream* out);

// The one recorder of this process. reset() clears the timeline and the script.
Recorder& recorder();
void reset();

// A world client made directly, without the factory (no timeline entry for its creation).
void* new_client();

}  // namespace fake_engine
