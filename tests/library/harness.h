// Test harness: the shipped libhalvo_client.so, loaded beside the recording fake libhalvo.so,
// logging through the real liblog into the fake's timeline.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "halvo_log_level.h"
#include "recording_engine.h"
#include "vexa_audio.h"

// Expected lines are formatted from format strings held in tables.
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

namespace harness {

constexpr char kTag[] = "Halvo:VEXA_Audio";
constexpr int kDebug = 3;
constexpr int kInfo = 4;
constexpr int kError = 6;

// printf-style formatting with the C library's own printf, as liblog formats lines.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

fake_engine::LogLine line(int priority, std::string text);

// A float argument as the fake records it, bit for bit: f(0.5f).
inline fake_engine::Arg f(float v) { return fake_engine::Arg{fake_engine::bits_of(v)}; }
fake_engine::Call call(std::string op, std::vector<fake_engine::Arg> args = {});

std::vector<fake_engine::Event>& timeline();
std::vector<fake_engine::LogLine> lines();
std::vector<fake_engine::Call> calls();

// Readable dump of a timeline for failure messages.
std::string describe(const std::vector<fake_engine::Event>& events);

// Each test starts with an empty timeline, a fresh script, the gate closed and a world client
// made directly by the fake (its creation is not on the timeline).
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  vexa_audio_context_* context() const { return context_; }
  void set_level(uint32_t level) { gHalvoLogLevel = level; }
  fake_engine::Script& script() { return fake_engine::recorder().script; }

 private:
  vexa_audio_context_* context_ = nullptr;
};

}  // namespace harness

// The whole timeline since the test (or the last clear) began, in order.
#define EXPECT_TIMELINE_IS(expected)                                       \
  do {                                                                     \
    const std::vector<fake_engine::Event>& expected_timeline = (expected); \
    EXPECT_EQ(::harness::timeline(), expected_timeline)                    \
        << "actual:\n"                                                     \
        << ::harness::describe(::harness::timeline()) << "expected:\n"     \
        << ::harness::describe(expected_timeline);                         \
  } while (0)
#define EXPECT_TIMELINE(...) EXPECT_TIMELINE_IS((std::vector<fake_engine::Event>{__VA_ARGS__}))
