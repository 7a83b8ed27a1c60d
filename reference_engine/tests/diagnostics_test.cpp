// What the engine tells a person: results by name and meaning, log lines that name the cause of
// a refusal or of a failed init, the live output's line when no sound server answers, mistyped
// log settings, and the settings table that the README follows.
#include <android/log.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "halvo_log_level.h"
#include "halvo_reference.h"
#include "halvo_world_client_builder.h"

namespace halvo_test {
namespace {

// Every line the engine writes under its own tag while an instance is alive.
class EngineLines {
 public:
  EngineLines() {
    {
      std::lock_guard<std::mutex> lock(mutex());
      lines() = {};
    }
    // Not under the mutex: liblog calls the logger under its own lock, in the other order.
    __android_log_set_logger(capture);
  }
  ~EngineLines() { __android_log_set_logger(__android_log_stderr_logger); }
  std::vector<std::string> take() {
    std::lock_guard<std::mutex> lock(mutex());
    return lines();
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
  static void capture(const __android_logger_data* data, const char* message) {
    if (std::string(data->tag) != "Halvo:Reference") return;
    std::lock_guard<std::mutex> lock(mutex());
    lines().push_back(std::string(1, "??VDIWEF"[data->priority & 7]) + " " + message);
  }
};

#define NAMED(code) \
  { code, #code }

TEST(ResultNamesTest, EveryCodeHasItsNameAndAMeaningOfItsOwn) {
  const std::pair<int32_t, const char*> codes[] = {
      NAMED(HALVO_REF_OK),
      NAMED(HALVO_REF_ERR_UNKNOWN_FILE),
      NAMED(HALVO_REF_ERR_UNSUPPORTED_FILE),
      NAMED(HALVO_REF_ERR_REFUSED_NAME),
      NAMED(HALVO_REF_ERR_UNKNOWN_ID),
      NAMED(HALVO_REF_ERR_WRONG_KIND),
      NAMED(HALVO_REF_ERR_BAD_PARAMETER),
      NAMED(HALVO_REF_ERR_NOT_INITIALISED),
      NAMED(HALVO_REF_ERR_JNI),
      NAMED(HALVO_REF_ERR_OUTPUT),
      NAMED(HALVO_REF_ERR_OUT_OF_MEMORY),
  };
  std::vector<std::string> meanings;
  for (const auto& [code, name] : codes) {
    EXPECT_STREQ(halvo_ref_error_name(code), name);
    const std::string meaning = halvo_ref_error_meaning(code);
    EXPECT_FALSE(meaning.empty()) << name;
    for (const std::string& other : meanings) EXPECT_NE(meaning, other) << name;
    meanings.push_back(meaning);
  }
  for (const int32_t unknown : {1, -1, -100, -111, -3}) {
    EXPECT_STREQ(halvo_ref_error_name(unknown), "unknown code") << unknown;
    EXPECT_STREQ(halvo_ref_error_meaning(unknown), "not a result code of this engine");
  }
}

TEST(SettingsTest, EverySettingIsDocumentedWithItsDefault) {
  std::ifstream readme(HALVO_REF_README);
  ASSERT_TRUE(readme) << HALVO_REF_README;
  std::stringstream text;
  text << readme.rdbuf();
  ASSERT_GE(halvo_ref_setting_count(), 8);
  for (int32_t i = 0; i < halvo_ref_setting_count(); ++i) {
    const HalvoRefSetting* setting = halvo_ref_setting(i);
    ASSERT_NE(setting, nullptr);
    EXPECT_NE(text.str().find(std::string("| `") + setting->name + "` |"), std::string::npos)
        << setting->name << " has no row in the README";
    EXPECT_NE(text.str().find(setting->default_value), std::string::npos)
        << setting->name << "'s default is not in the README";
  }
  EXPECT_EQ(halvo_ref_setting(-1), nullptr);
  EXPECT_EQ(halvo_ref_setting(halvo_ref_setting_count()), nullptr);
}

// The value each setting has for the engine, as halvo-info shows it: the environment's text
// (an empty one too), or none where the variable is unset.
TEST(SettingsTest, EachValueIsTheOneTheEngineReads) {
  int32_t render = -1;
  for (int32_t i = 0; i < halvo_ref_setting_count(); ++i) {
    if (std::string(halvo_ref_setting(i)->name) == "HALVO_RENDER") render = i;
  }
  ASSERT_GE(render, 0);
  unsetenv("HALVO_RENDER");
  EXPECT_EQ(halvo_ref_setting_value(render), nullptr);
  for (const char* value : {"stereo", ""}) {
    setenv("HALVO_RENDER", value, 1);
    ASSERT_NE(halvo_ref_setting_value(render), nullptr) << value;
    EXPECT_STREQ(halvo_ref_setting_value(render), value);
  }
  unsetenv("HALVO_RENDER");
  EXPECT_EQ(halvo_ref_setting_value(-1), nullptr);
  EXPECT_EQ(halvo_ref_setting_value(halvo_ref_setting_count()), nullptr);
}

// A HALVO_ variable the engine does not read (a misspelling, which would otherwise go
// unnoticed) is named in one warning, at the first init that finds it, and ignored. The capture
// library's variables, which an app preloaded with it has, are not named: they are not the
// engine's to read.
class UnknownSettingTest : public AssetFolderTest {};

constexpr const char* kCaptureVariables[] = {"HALVO_CAPTURE", "HALVO_CAPTURE_SYNC",
                                             "HALVO_CAPTURE_BUFFER_MB"};

TEST_F(UnknownSettingTest, IsNamedOnceAndIgnored) {
  setenv("HALVO_RENDERER", "stereo", 1);
  setenv("HALVO_OUTPUT_WAVE", "mix.wav", 1);
  for (const char* name : kCaptureVariables) setenv(name, "1", 1);
  std::vector<std::string> logged;
  for (int i = 0; i < 2; ++i) {
    EngineLines lines;
    HalvoWorldClient* client = HalvoWorldClientBuilder::createHalvoWorldClient();
    EXPECT_EQ(client->init(0), 1);
    delete client;
    for (const std::string& line : lines.take()) logged.push_back(line);
  }
  unsetenv("HALVO_RENDERER");
  unsetenv("HALVO_OUTPUT_WAVE");
  for (const char* name : kCaptureVariables) unsetenv(name);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].rfind("W init: HALVO_", 0), 0u) << logged[0];
  EXPECT_NE(logged[0].find("HALVO_RENDERER"), std::string::npos) << logged[0];
  EXPECT_NE(logged[0].find("HALVO_OUTPUT_WAVE"), std::string::npos) << logged[0];
  EXPECT_NE(logged[0].find("not a setting of this engine, ignored"), std::string::npos);
  EXPECT_EQ(logged[0].find("HALVO_CAPTURE"), std::string::npos) << logged[0];
  EXPECT_FALSE(std::filesystem::exists("mix.wav"));
}

class RefusalLogTest : public EngineTest {};

TEST_F(RefusalLogTest, ARefusedFileNamesTheCodeAndItsCause) {
  write_wav("stereo.wav", HALVO_REF_SAMPLE_RATE, {constant(100, 0.1f), constant(100, 0.1f)});
  write_wav("four.wav", HALVO_REF_SAMPLE_RATE,
            {constant(100, 0.1f), constant(100, 0.1f), constant(100, 0.1f), constant(100, 0.1f)});
  struct Case {
    std::function<int32_t()> call;
    int32_t code;
    std::string line;
  };
  const std::string root = std::filesystem::current_path().string();
  const Case cases[] = {
      {[&] { return client_->preloadSoundfile("chime.wav"); }, HALVO_REF_ERR_UNKNOWN_FILE,
       "E preloadSoundfile chime.wav: -101 HALVO_REF_ERR_UNKNOWN_FILE (no such file under " + root +
           ")"},
      {[&] { return client_->preloadSoundfile("../chime.wav"); }, HALVO_REF_ERR_REFUSED_NAME,
       "E preloadSoundfile ../chime.wav: -103 HALVO_REF_ERR_REFUSED_NAME (an empty or absolute "
       "name, or one with a \"..\" component, is never opened)"},
      {[&] { return client_->createSoundfield("stereo.wav"); }, HALVO_REF_ERR_UNSUPPORTED_FILE,
       "E createSoundfield stereo.wav: -102 HALVO_REF_ERR_UNSUPPORTED_FILE (soundfield needs a "
       "4-channel file, got 2)"},
      {[&] { return client_->createSoundObject("four.wav"); }, HALVO_REF_ERR_UNSUPPORTED_FILE,
       "E createSoundObject four.wav: -102 HALVO_REF_ERR_UNSUPPORTED_FILE (sound object needs a "
       "mono or stereo file, got 4)"},
      {[&] { return client_->unloadSoundfile("never.wav"); }, HALVO_REF_ERR_UNKNOWN_FILE,
       "E unloadSoundfile never.wav: -101 HALVO_REF_ERR_UNKNOWN_FILE (no file of that name is "
       "loaded)"},
  };
  for (const Case& c : cases) {
    EngineLines lines;
    EXPECT_EQ(c.call(), c.code) << c.line;
    EXPECT_EQ(lines.take(), std::vector<std::string>{c.line});
  }
}

TEST_F(RefusalLogTest, AnUnknownIdIsLoggedOnceNotEveryFrame) {
  EngineLines lines;
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(client_->setSoundVolume(7, 1.0f), HALVO_REF_ERR_UNKNOWN_ID);
  }
  EXPECT_EQ(lines.take(), std::vector<std::string>{
                              "E setSoundVolume 7: -104 HALVO_REF_ERR_UNKNOWN_ID (no source has "
                              "this id; this client has 0 sources; later refusals of ids are not "
                              "logged)"});
}

class InitLogTest : public AssetFolderTest {
 protected:
  void TearDown() override {
    for (const char* variable : {"HALVO_OUTPUT_WAV", "HALVO_OUTPUT_WAV_FORMAT",
                                 "HALVO_FRAMES_PER_SECOND", "HALVO_OUTPUT_PULSE", "PULSE_SERVER"}) {
      unsetenv(variable);
    }
    AssetFolderTest::TearDown();
  }
};

TEST_F(InitLogTest, AFailedInitNamesTheVariableAndValueAtFault) {
  const struct {
    const char* variable;
    const char* value;
    const char* line;
  } cases[] = {
      {"HALVO_OUTPUT_WAV_FORMAT", "mp3",
       "E init: HALVO_OUTPUT_WAV_FORMAT=mp3: expected float or pcm16"},
      {"HALVO_FRAMES_PER_SECOND", "0",
       "E init: HALVO_FRAMES_PER_SECOND=0: expected an integer from 1 to 1000"},
      {"HALVO_SIMD", "avx512", "E init: HALVO_SIMD=avx512: expected auto or off"},
      {"HALVO_OUTPUT_WAV", "no/such/folder/out.wav",
       "E init: HALVO_OUTPUT_WAV=no/such/folder/out.wav: cannot create the file: No such file or "
       "directory"},
  };
  for (const auto& c : cases) {
    setenv(c.variable, c.value, 1);
    EngineLines lines;
    HalvoWorldClient* client = HalvoWorldClientBuilder::createHalvoWorldClient();
    EXPECT_EQ(client->init(0), 0) << c.variable;
    delete client;
    EXPECT_EQ(lines.take(), std::vector<std::string>{c.line});
    unsetenv(c.variable);
  }
}

// A desktop user who asked to listen still gets the scene rendered and recorded when no sound
// server is running, and a line saying why nothing is heard.
TEST_F(InitLogTest, LiveOutputWithoutAServerRendersOnAndSaysSo) {
  setenv("PULSE_SERVER", ("unix:" + folder_ + "/no-server").c_str(), 1);
  setenv("HALVO_OUTPUT_PULSE", "1", 1);
  setenv("HALVO_OUTPUT_WAV", "out.wav", 1);
  EngineLines lines;
  HalvoWorldClient* client = HalvoWorldClientBuilder::createHalvoWorldClient();
  ASSERT_NE(client->init(0), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(client->update(), HALVO_REF_OK);
  delete client;
  const std::vector<std::string> logged = lines.take();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].rfind("E init: HALVO_OUTPUT_PULSE=1: no sound server reachable (", 0), 0u)
      << logged[0];
  EXPECT_NE(logged[0].find("; rendering on without live output"), std::string::npos);
  const Channels mix = read_wav("out.wav");
  ASSERT_EQ(mix.size(), 2u);
  EXPECT_EQ(mix[0].size(), 3u * kBlock);
}

// A mistyped log setting is said, once, and the program goes on: the library ignores
// updateTeskLogLevel()'s result, so the line is all the person sees.
class LogSettingTest : public AssetFolderTest {
 protected:
  void TearDown() override {
    unsetenv("HALVO_LOG_LEVEL");
    unsetenv("HALVO_LOG_FILE");
    updateTeskLogLevel();
    AssetFolderTest::TearDown();
  }
};

TEST_F(LogSettingTest, ALevelThatIsNotANumberIsRefusedAndTheLevelStays) {
  setenv("HALVO_LOG_LEVEL", "1", 1);
  ASSERT_EQ(updateTeskLogLevel(), HALVO_REF_OK);
  for (const char* text : {"abc", "-1", "2x", "4294967296"}) {
    setenv("HALVO_LOG_LEVEL", text, 1);
    EngineLines lines;
    EXPECT_EQ(updateTeskLogLevel(), HALVO_REF_ERR_BAD_PARAMETER) << text;
    EXPECT_EQ(gHalvoLogLevel, 1u) << text;
    EXPECT_EQ(lines.take(), std::vector<std::string>{std::string("E HALVO_LOG_LEVEL=") + text +
                                                     ": expected an unsigned decimal; the level "
                                                     "stays 1"});
  }
  setenv("HALVO_LOG_LEVEL", "99", 1);
  EXPECT_EQ(updateTeskLogLevel(), HALVO_REF_OK);
  EXPECT_EQ(gHalvoLogLevel, 99u);
}

// Paths that are not a file to append to are refused at init, at once (a FIFO with no reader
// would hold it forever), with what they are, once however many contexts start.
TEST_F(LogSettingTest, ALogFileThatCannotBeOpenedIsSaidOnceWithItsCause) {
  const std::string fifo = folder_ + "/reader.fifo", lonely = folder_ + "/lonely.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(lonely.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // a FIFO someone reads
  ASSERT_GE(reader, 0);
  const struct {
    std::string path;
    const char* cause;
  } cases[] = {
      {folder_, "a folder, not a regular file"},
      {folder_ + "/no/such/folder/run.log", "No such file or directory"},
      {lonely, "a FIFO, not a regular file"},
      {fifo, "a FIFO, not a regular file"},
  };
  for (const auto& c : cases) {
    setenv("HALVO_LOG_FILE", c.path.c_str(), 1);
    EngineLines lines;
    for (int i = 0; i < 3; ++i) {
      HalvoWorldClient* client = HalvoWorldClientBuilder::createHalvoWorldClient();
      EXPECT_NE(client->init(0), 0) << c.path;
      delete client;
    }
    EXPECT_EQ(lines.take(),
              std::vector<std::string>{"E HALVO_LOG_FILE=" + c.path + ": cannot open the file (" +
                                       c.cause + "); logging to stderr only"});
  }
  close(reader);
}

// Loading the engine opens nothing: the first init does.
TEST_F(LogSettingTest, TheLogFileIsOpenedByTheFirstInitNotByTheLevel) {
  const std::string path = folder_ + "/lonely.fifo";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  setenv("HALVO_LOG_FILE", path.c_str(), 1);
  EngineLines lines;
  EXPECT_EQ(updateTeskLogLevel(), HALVO_REF_OK);
  EXPECT_EQ(lines.take(), std::vector<std::string>{});
}

// A log file that stops taking lines: said once on stderr, and no line is glued to a line cut
// short before it. Each case runs in a child, whose stderr is a file and whose log stays open.
class LogFileWriteTest : public AssetFolderTest {
 protected:
  // Runs `child` in a forked process; returns its exit status, with its stderr's lines in
  // *said. A pipe, not a file: a file size limit in the child would hold stderr too.
  static int in_child(std::vector<std::string>* said, const std::function<int()>& child) {
    int ends[2];
    if (pipe(ends) != 0) return 30;
    const pid_t pid = fork();
    if (pid == 0) {
      close(ends[0]);
      if (dup2(ends[1], 2) < 0) _exit(20);
      _exit(child());
    }
    close(ends[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(ends[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) said->push_back(line);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  }
  // An engine line on demand: the refusal of a sound that is not there.
  static void log_a_refusal(HalvoWorldClient* client) { client->preloadSoundfile("missing.wav"); }
  static std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static size_t count_containing(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(text) != std::string::npos;
    }));
  }
};

TEST_F(LogFileWriteTest, AFullDeviceIsSaidOnceAndStderrKeepsEveryLine) {
  std::vector<std::string> lines;
  ASSERT_EQ(in_child(&lines,
                     [] {
                       setenv("HALVO_LOG_FILE", "/dev/full", 1);
                       HalvoWorldClient* client = HalvoWorldClientBuilder::createHalvoWorldClient();
                       if (client->init(0) == 0) return 1;
                       for (int i = 0; i < 3; ++i) log_a_refusal(client);
                       delete client;
                       return 0;
                     }),
            0);
  EXPECT_EQ(count_containing(lines,
                             "HALVO_LOG_FILE=/dev/full: the file stopped taking lines (No "
                             "space left on device)"),
            1u);
  EXPECT_EQ(count_containing(lines, "preloadSoundfile missing.wav"), 3u);
}

// The file takes 100 bytes more, then none (a full disk), then space returns: the line that was
// cut stays cut, and the next ones each start on a line of their own.
TEST_F(LogFileWriteTest, ALineCutShortIsNotGluedToTheNext) {
  const std::string log = folder_ + "/run.log";
  std::vector<std::string> said;
  ASSERT_EQ(in_child(&said,
                     [&] {
                       std::signal(SIGXFSZ, SIG_IGN);
                       setenv("HALVO_LOG_FILE", log.c_str(), 1);
                       HalvoWorldClient* client = HalvoWorldClientBuilder::createHalvoWorldClient();
                       if (client->init(0) == 0) return 1;
                       log_a_refusal(client);
                       struct stat status;
                       if (stat(log.c_str(), &status) != 0) return 2;
                       rlimit limit{static_cast<rlim_t>(status.st_size) + 100, RLIM_INFINITY};
                       if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
                       for (int i = 0; i < 3; ++i) log_a_refusal(client);
                       limit.rlim_cur = RLIM_INFINITY;
                       if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 4;
                       for (int i = 0; i < 2; ++i) log_a_refusal(client);
                       delete client;
                       return 0;
                     }),
            0);
  EXPECT_EQ(count_containing(said, ": the file stopped taking lines (File too large)"), 1u)
      << (said.empty() ? std::string("(stderr is empty)") : said.back());
  const std::vector<std::string> lines = lines_of(log);
  const std::regex stamp("[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} ");
  const std::regex whole(
      "[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3} +[0-9]+ +[0-9]+ E "
      "Halvo:Reference: preloadSoundfile missing.wav: .*\\)");
  std::vector<std::string> refusals;
  for (const std::string& line : lines) {
    if (line.find("missing.wav") != std::string::npos) refusals.push_back(line);
    // One stamp per line, at its start: nothing glued.
    const auto stamps = std::distance(std::sregex_iterator(line.begin(), line.end(), stamp),
                                      std::sregex_iterator());
    EXPECT_EQ(stamps, 1) << line;
  }
  // The first whole, the cut one (100 bytes), the two after space returned whole.
  ASSERT_EQ(refusals.size(), 4u);
  EXPECT_TRUE(std::regex_match(refusals[0], whole)) << refusals[0];
  EXPECT_EQ(refusals[1].size(), 100u) << refusals[1];
  EXPECT_TRUE(std::regex_match(refusals[2], whole)) << refusals[2];
  EXPECT_TRUE(std::regex_match(refusals[3], whole)) << refusals[3];
}

}  // namespace
}  // namespace halvo_test
