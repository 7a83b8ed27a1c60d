#include "host_logging.h"

#include <android/log.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "engine_log.h"
#include "log_level_text.h"
#include "output/writable_file.h"
#include "settings/settings.h"

namespace halvo_ref {
namespace {

// A line as liblog carries it is at most about 4 KB; with the stamp, this holds it.
constexpr size_t kMaxLineBytes = 4096 + 128;

std::mutex file_mutex;
int log_descriptor = -1;  // kept open for the rest of the process once opened
char log_path[4096] = "";
// The file that could not be opened: its line is written once, not again at every init.
char failed_path[4096] = "";
bool line_cut = false;    // the last line went in only in part: the next starts on a new line
bool not_taking = false;  // the file takes no lines now, and stderr has said so

// A terminal or /dev/null is taken as well as a file.
constexpr WritableKind kLogFileKind = WritableKind::kRegularFileOrCharacter;

std::string log_file_refusal(const std::string& cause) {
  return "cannot open the file (" + cause + "); logging to stderr only";
}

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

// A line on stderr only, in host liblog's format (the file logger cannot say its own failure
// through itself).
void say_on_stderr(const char* format, ...) HALVO_REF_PRINTF(1, 2);
void say_on_stderr(const char* format, ...) {
  char message[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);
  __android_logger_data data{
      sizeof(__android_logger_data), -1, ANDROID_LOG_ERROR, kEngineLogTag, nullptr, 0};
  __android_log_stderr_logger(&data, message);
}

// Writes `line` with one write(2): lines of several threads never interleave. A file that takes
// only a part (a disk that fills up) is asked once for the rest, which brings the reason; a line
// still cut short stays cut, and the next one starts on a line of its own.
void write_whole_line(const char* line, size_t length) {
  size_t done = 0;
  int error = 0;
  while (done < length) {
    const ssize_t written = write(log_descriptor, line + done, length - done);
    if (written > 0) {
      done += static_cast<size_t>(written);
    } else if (written == 0 || errno != EINTR) {
      error = written == 0 ? ENOSPC : errno;
      break;
    }
  }
  if (done == length) {
    line_cut = false;
    not_taking = false;
    return;
  }
  if (done > 0) line_cut = true;
  if (!not_taking) {
    not_taking = true;
    say_on_stderr(
        "HALVO_LOG_FILE=%s: the file stopped taking lines (%s); they are lost until it takes "
        "them again (said once)",
        log_path, std::strerror(error));
  }
}

// One line as `logcat -v threadtime` prints it: "12-31 08:30:01.123  4242  4243 D tag: text",
// into line[1 ..] (line[0] is the new line that ends a line cut short before, written with this
// one when there is one). Returns the line's length from line[1], its new line included; 0 if
// it could not be formatted.
size_t format_file_line(const __android_logger_data* data, const char* message,
                        char (&line)[kMaxLineBytes]) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%m-%d %H:%M:%S", &local);
  const size_t length = std::strlen(message);
  const char* end_of_line = length > 0 && message[length - 1] == '\n' ? "" : "\n";
  line[0] = '\n';
  const int formatted = std::snprintf(
      line + 1, sizeof line - 1, "%s.%03ld %5d %5ld %c %s: %s%s", stamp, now.tv_nsec / 1000000L,
      static_cast<int>(getpid()), static_cast<long>(syscall(SYS_gettid)),
      priority_letter(data->priority), data->tag != nullptr ? data->tag : "", message, end_of_line);
  if (formatted < 0) return 0;
  const size_t size = std::min(static_cast<size_t>(formatted), sizeof line - 2);
  line[size] = '\n';  // a line too long for the buffer still ends as a line
  return size;
}

void write_file_line(const __android_logger_data* data, const char* message) {
  char line[kMaxLineBytes];
  const size_t size = format_file_line(data, message, line);
  if (size == 0) return;
  std::lock_guard<std::mutex> lock(file_mutex);
  if (line_cut) {
    write_whole_line(line, size + 1);
  } else {
    write_whole_line(line + 1, size);
  }
}

void stderr_and_file_logger(const __android_logger_data* data, const char* message) {
  __android_log_stderr_logger(data, message);
  write_file_line(data, message);
}

// The lines said before the file is opened (vexa_audio_create's first trace comes before the
// init that opens it): kept, stamped when they were said, in a fixed buffer, and written first
// once the file is open. What does not fit is counted and said in the file.
char kept_lines[16384];
size_t kept_bytes = 0;
unsigned kept_lost = 0;
bool keeping = false;

void stderr_and_kept_logger(const __android_logger_data* data, const char* message) {
  __android_log_stderr_logger(data, message);
  char line[kMaxLineBytes];
  const size_t size = format_file_line(data, message, line);
  if (size == 0) return;
  std::lock_guard<std::mutex> lock(file_mutex);
  if (log_descriptor >= 0) {  // opened meanwhile, by another thread's init
    write_whole_line(line + 1, size);
  } else if (!keeping) {
    return;  // the file was refused: stderr has it
  } else if (kept_bytes + size <= sizeof kept_lines) {
    std::memcpy(kept_lines + kept_bytes, line + 1, size);
    kept_bytes += size;
  } else {
    ++kept_lost;
  }
}

// Writes what was kept into the newly opened file (under file_mutex).
void write_kept_lines() {
  if (kept_bytes > 0) write_whole_line(kept_lines, kept_bytes);
  if (kept_lost > 0) {
    char note[128];
    const int size = std::snprintf(note, sizeof note,
                                   "(%u more lines said before the file was opened are on stderr "
                                   "only)\n",
                                   kept_lost);
    if (size > 0) write_whole_line(note, static_cast<size_t>(size));
  }
  keeping = false;
  kept_bytes = 0;
  kept_lost = 0;
}

// At load: the level the program was started with. No file is opened here: a path that never
// answers would hold the process before main().
__attribute__((constructor)) void configure_at_load() {
  const Settings settings = read_settings();
  uint32_t level = 0;
  if (!parse_log_level(settings[SettingId::kLogLevel], &level)) level = 0;
  configure_host_logging(level);
  const char* path = settings[SettingId::kLogFile];
  if (path != nullptr && *path != '\0') {
    keeping = true;
    __android_log_set_logger(stderr_and_kept_logger);
  }
}

}  // namespace

void configure_host_logging(uint32_t level) {
  const int minimum = __android_log_get_minimum_priority();
  if (level >= kTraceLogLevel && (minimum == ANDROID_LOG_DEFAULT || minimum > ANDROID_LOG_DEBUG)) {
    __android_log_set_minimum_priority(ANDROID_LOG_DEBUG);
  }
}

void open_host_log_file(const char* path) {
  if (path == nullptr || *path == '\0') return;
  std::string cause;
  {
    std::lock_guard<std::mutex> lock(file_mutex);
    if (log_descriptor >= 0 || std::strcmp(failed_path, path) == 0) return;
    log_descriptor = open_writable_file(path, O_WRONLY | O_CREAT | O_APPEND, kLogFileKind, &cause);
    if (log_descriptor >= 0) {
      std::snprintf(log_path, sizeof log_path, "%s", path);
      write_kept_lines();
    } else {
      std::snprintf(failed_path, sizeof failed_path, "%s", path);
      keeping = false;
      kept_bytes = 0;
      kept_lost = 0;
    }
  }
  if (!cause.empty()) {
    log_error("HALVO_LOG_FILE=%s: %s", path, log_file_refusal(cause).c_str());
    return;
  }
  __android_log_set_logger(stderr_and_file_logger);
}

bool can_open_host_log_file(const char* path, std::string* reason) {
  if (path == nullptr || *path == '\0') return true;
  std::string cause;
  if (can_open_writable_file(path, kLogFileKind, &cause)) return true;
  *reason = log_file_refusal(cause);
  return false;
}

}  // namespace halvo_ref
