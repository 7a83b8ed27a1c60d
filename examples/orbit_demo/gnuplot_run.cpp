/*
 * Runs gnuplot on a script held in memory and waits for it to finish. The text goes to a temporary
 * file, whose path and the caller's arguments form the command line. The child's stderr is read to
 * its end before the child is waited for, and its last line becomes the error. The script file
 * stays until run_gnuplot returns, because gnuplot opens it by path.
 */
#include "gnuplot_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

extern char** environ;

namespace orbit_demo {
namespace {

// The script in a file of this run's own, removed when it goes out of scope.
class ScriptFile {
 public:
  bool write(const std::string& text, std::string* error) {
    std::error_code failure;
    path_ = (std::filesystem::temp_directory_path(failure) / "orbit_demo_plot.XXXXXX").string();
    const int fd = failure ? -1 : ::mkstemp(path_.data());
    if (fd < 0) {
      *error = "cannot write the plot script under " + path_ + ": " + std::strerror(errno);
      // Cleared so the destructor does not unlink a name that was never created.
      path_.clear();
      return false;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Saved because close may change errno before the message is built.
    const int saved = errno;
    ::close(fd);
    if (!written) *error = "cannot write the plot script " + path_ + ": " + std::strerror(saved);
    return written;
  }
  const std::string& path() const { return path_; }
  ~ScriptFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }

 private:
  std::string path_;
};

// The last line that is not blank.
std::string last_line(const std::string& text) {
  // For "a\nb \n" the last non-blank is index 2 and the newline before it index 1, so one
  // character from index 2 is returned: "b".
  size_t end = text.find_last_not_of(" \n");
  if (end == std::string::npos) return {};
  const size_t begin = text.rfind('\n', end);
  return text.substr(begin == std::string::npos ? 0 : begin + 1,
                     end - (begin == std::string::npos ? 0 : begin + 1) + 1);
}

}  // namespace

bool run_gnuplot(const std::string& script, const std::vector<std::string>& arguments,
                 std::string* error) {
  ScriptFile file;
  if (!file.write(script, error)) return false;

  std::vector<std::string> words = {"gnuplot", "-c", file.path()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // These pointers refer into words, which must not change until the spawn is done.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // gnuplot's stderr comes back through a pipe, so a failure is reported in one line.
  int messages[2];
  // Both ends close when gnuplot starts; the copy made on its stderr does not inherit the flag and
  // stays open.
  if (::pipe2(messages, O_CLOEXEC) != 0) {
    *error = std::string("cannot start gnuplot: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, messages[1], STDERR_FILENO);
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, "gnuplot", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(messages[1]);
  if (spawned != 0) {
    ::close(messages[0]);
    *error = spawned == ENOENT ? "gnuplot is not installed (Debian: gnuplot-nox)"
                               : std::string("cannot start gnuplot: ") + std::strerror(spawned);
    return false;
  }

  std::string output;
  char buffer[512];
  ssize_t got;
  // End of file comes only once every write end is closed, the parent's included. Past 16384 bytes
  // the output is still read but dropped, since a full pipe would block gnuplot and the wait below
  // would never end.
  while ((got = ::read(messages[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0 && output.size() < 16384) output.append(buffer, static_cast<size_t>(got));
  }
  ::close(messages[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  const std::string said = last_line(output);
  *error = "gnuplot failed" + (said.empty() ? std::string() : ": " + said);
  return false;
}

}  // namespace orbit_demo
