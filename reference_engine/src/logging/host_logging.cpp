#include "host_logging.h"

#include <android/log.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "engine_log.h"
#include "log_level_text.h"
#include "settings/settings.h"

namespace halvo_ref {
namespace {

std::mutex file_mutex;
FILE* log_file = nullptr;  // kept open for the rest of the process once opened
// The file that could not be opened: its line is written once, not again at every
// updateTeskLogLevel(). A plain array, so that it is ready before the constructor below runs.
char failed_path[4096] = "";

char priority_letter(int priority) {
  switch (priority) {
    case ANDROID_LOG_VERBOSE:
      return 'V';
    case ANDROID_LOG_DEBUG:
      return 'D';
    case ANDROID_LOG_INFO:
      return 'I';
    case ANDROID_LOG_WARN:
      return 'W';
    case ANDROID_LOG_ERROR:
      return 'E';
    case ANDROID_LOG_FATAL:
      return 'F';
    default:
      return '?';
  }
}

// One line as `logcat -v threadtime` prints it: "12-31 08:30:01.123  4242  4243 D tag: text".
void write_file_line(const __android_logger_data* data, const char* message) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%m-%d %H:%M:%S", &local);
  const size_t length = std::strlen(message);
  const char* end_of_line = length > 0 && message[length - 1] == '\n' ? "" : "\n";
  std::fprintf(log_file, "%s.%03ld %5d %5ld %c %s: %s%s", stamp, now.tv_nsec / 1000000L,
               static_cast<int>(getpid()), static_cast<long>(syscall(SYS_gettid)),
               priority_letter(data->priority), data->tag != nullptr ? data->tag : "", message,
               end_of_line);
  std::fflush(log_file);
}

void stderr_and_file_logger(const __android_logger_data* data, const char* message) {
  __android_log_stderr_logger(data, message);
  write_file_line(data, message);
}

void install_file_logger(const char* path) {
  if (path == nullptr || *path == '\0') return;
  std::lock_guard<std::mutex> lock(file_mutex);
  if (log_file != nullptr || std::strcmp(failed_path, path) == 0) return;
  log_file = std::fopen(path, "ae");
  if (log_file == nullptr) {
    std::snprintf(failed_path, sizeof failed_path, "%s", path);
    log_error("HALVO_LOG_FILE=%s: cannot open the file (%s); logging to stderr only", path,
              std::strerror(errno));
    return;
  }
  __android_log_set_logger(stderr_and_file_logger);
}

// At load: the environment the program was started with.
__attribute__((constructor)) void configure_at_load() {
  const Settings settings = read_settings();
  uint32_t level = 0;
  if (!parse_log_level(settings[SettingId::kLogLevel], &level)) level = 0;
  configure_host_logging(level, settings[SettingId::kLogFile]);
}

}  // namespace

void configure_host_logging(uint32_t level, const char* log_file_path) {
  const int minimum = __android_log_get_minimum_priority();
  if (level >= kTraceLogLevel && (minimum == ANDROID_LOG_DEFAULT || minimum > ANDROID_LOG_DEBUG)) {
    __android_log_set_minimum_priority(ANDROID_LOG_DEBUG);
  }
  install_file_logger(log_file_path);
}

}  // namespace halvo_ref
