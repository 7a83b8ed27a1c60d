// The recording is never lost silently: a write the file does not take is reported by update(),
// a second context cannot truncate a live recording, a killed program leaves a readable file
// missing at most the last second, and the header is refreshed as it goes.
#include <fcntl.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "engine_fixture.h"
#include "halvo_world_client_builder.h"

namespace halvo_test {
namespace {

class RecordingTest : public EngineTest {
 protected:
  // Runs `child` in a forked process and returns its exit status, or minus the signal that
  // killed it.
  static int in_child(const std::function<int()>& child) {
    const pid_t pid = fork();
    if (pid == 0) _exit(child());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
  // The size the file's header gives its data chunk, read as a strict reader does (no guess
  // from the file's length); -1 if there is no data chunk.
  static int64_t header_data_bytes(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return -1;
    unsigned char chunk[8];
    int64_t size = -1;
    std::fseek(file, 12, SEEK_SET);  // past "RIFF", its size and "WAVE"
    while (std::fread(chunk, 1, 8, file) == 8) {
      const uint32_t length = chunk[4] | chunk[5] << 8 | chunk[6] << 16 | uint32_t{chunk[7]} << 24;
      if (std::memcmp(chunk, "data", 4) == 0) {
        size = length;
        break;
      }
      std::fseek(file, static_cast<long>(length + (length & 1)), SEEK_CUR);
    }
    std::fclose(file);
    return size;
  }
  static sf_count_t frames_in(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return -1;
    sf_close(file);
    return info.frames;
  }
};

// With the file size limited to 64 KiB (as a full disk would), update() reports the output
// error from the first short write on, and keeps reporting it.
TEST_F(RecordingTest, AFullDiskMakesUpdateReportTheOutputError) {
  delete client_;
  client_ = nullptr;
  const int status = in_child([] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64 * 1024, 64 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    HalvoWorldClient* client = HalvoWorldClientBuilder::createHalvoWorldClient();
    if (client->init(0) == 0) return 11;
    int first_failure = -1;
    for (int i = 0; i < 40; ++i) {
      const int32_t result = client->update();
      if (result == HALVO_REF_ERR_OUTPUT && first_failure < 0) first_failure = i;
      if (first_failure >= 0 && result != HALVO_REF_ERR_OUTPUT) return 12;  // it must stay
      if (first_failure < 0 && result != HALVO_REF_OK) return 13;
    }
    delete client;
    // 6400 bytes per update after a header of a few hundred: the eleventh update is the first
    // that does not fit in 64 KiB.
    return first_failure == 10 ? 0 : 14;
  });
  EXPECT_EQ(status, 0);
}

// What is not a regular file is refused at init, at once (a FIFO with no reader would hold it
// forever), naming what it is; a file that cannot take even the header says why (libsndfile's
// own text is "No Error.").
TEST_F(RecordingTest, AnOutputThatIsNotAFileToWriteIsRefusedWithItsCause) {
  ASSERT_EQ(mkfifo("lonely.fifo", 0600), 0);
  ASSERT_EQ(mkfifo("read.fifo", 0600), 0);
  const int reader = open("read.fifo", O_RDONLY | O_NONBLOCK);  // a FIFO someone reads
  ASSERT_GE(reader, 0);
  const std::string hint = " (leave HALVO_OUTPUT_WAV unset to discard the mix)";
  const struct {
    std::string path;
    std::string cause;
  } cases[] = {
      {"lonely.fifo", "a FIFO, not a regular file" + hint},
      {"read.fifo", "a FIFO, not a regular file" + hint},
      {"/dev/null", "a character device, not a regular file" + hint},
      {"/dev/full", "a character device, not a regular file" + hint},
      {folder_, "a folder, not a regular file" + hint},
      {"no/such/folder/out.wav", "cannot create the file: No such file or directory"},
  };
  take_engine_log();
  for (const auto& c : cases) {
    setenv("HALVO_OUTPUT_WAV", c.path.c_str(), 1);
    HalvoWorldClient* client = HalvoWorldClientBuilder::createHalvoWorldClient();
    EXPECT_EQ(client->init(0), 0) << c.path;
    delete client;
    EXPECT_EQ(take_engine_log(),
              std::vector<std::string>{"init: HALVO_OUTPUT_WAV=" + c.path + ": " + c.cause});
  }
  close(reader);
  // A file size limit of 0 (as a full disk): the header does not go in.
  setenv("HALVO_OUTPUT_WAV", "limited.wav", 1);
  EXPECT_EQ(in_child([] {
              std::signal(SIGXFSZ, SIG_IGN);
              const rlimit limit{0, RLIM_INFINITY};
              if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
              HalvoWorldClient* client = HalvoWorldClientBuilder::createHalvoWorldClient();
              const int32_t initialised = client->init(0);
              delete client;
              const std::vector<std::string> log = take_engine_log();
              return initialised == 0 && log ==
                                             std::vector<std::string>{
                                                 "init: HALVO_OUTPUT_WAV=limited.wav: "
                                                 "cannot write the file: File too large"}
                         ? 0
                         : 11;
            }),
            0);
}

TEST_F(RecordingTest, ASecondContextIsRefusedALiveRecording) {
  for (int i = 0; i < 30; ++i) ASSERT_EQ(client_->update(), 0);
  take_engine_log();
  HalvoWorldClient* second = HalvoWorldClientBuilder::createHalvoWorldClient();
  EXPECT_EQ(second->init(0), 0);
  delete second;
  const std::vector<std::string> log = take_engine_log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("out.wav"), std::string::npos) << log[0];
  // Nor can another process take it.
  EXPECT_EQ(in_child([] {
              HalvoWorldClient* other = HalvoWorldClientBuilder::createHalvoWorldClient();
              const int32_t initialised = other->init(0);
              delete other;
              return initialised == 0 ? 0 : 1;
            }),
            0);
  // The first recording is intact and goes on.
  const Stereo mix = render(30);
  EXPECT_EQ(mix.size(), 60u * kBlock);
  // Once it is finished, the file can be recorded again.
  restart();
  EXPECT_EQ(render(1).size(), size_t{kBlock});
}

// A program killed while it records leaves a readable file whose header counts every whole
// second rendered.
TEST_F(RecordingTest, AKilledProgramLeavesAReadableFile) {
  delete client_;
  client_ = nullptr;
  ASSERT_EQ(in_child([] {
              HalvoWorldClient* client = HalvoWorldClientBuilder::createHalvoWorldClient();
              if (client->init(0) == 0) return 1;
              for (int i = 0; i < 150; ++i) client->update();  // 2.5 s
              raise(SIGKILL);                                  // no destructor runs
              return 2;
            }),
            -SIGKILL);
  const int64_t frames = header_data_bytes("out.wav") / 8;  // float stereo
  EXPECT_GE(frames, 2 * 48000);
  EXPECT_LE(frames, 150 * kBlock);
  EXPECT_EQ(frames_in("out.wav"), frames);  // and libsndfile reads what the header says
}

}  // namespace
}  // namespace halvo_test
