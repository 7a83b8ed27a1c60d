// A session under the capture in a child process, whose exit closes the capture (the parent
// reads the file back), for the tests that link the capture library ahead of the client.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace capture_test {

// Runs body in a child process with the capture writing to path; the child's exit status (128
// if it did not exit, as when a signal killed it).
template <typename Body>
int in_child(const std::string& path, const char* buffer_mb, Body body) {
  const pid_t child = fork();
  if (child == 0) {
    setenv("HALVO_CAPTURE", path.c_str(), 1);
    setenv("HALVO_CAPTURE_BUFFER_MB", buffer_mb, 1);
    setenv("HALVO_RENDER", "stereo", 1);
    unsetenv("HALVO_OUTPUT_WAV");
    std::exit(body() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

inline std::string scratch(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/" + name + "-" + std::to_string(getpid()) +
         ".hcap";
}

}  // namespace capture_test
