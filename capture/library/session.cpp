// The capture's life in the process: at load, the real client is found and, with HALVO_CAPTURE
// set, the buffer allocated, the file opened and the writer started; at unload everything left
// is written. Also the slow path of a call: a thread's first record and a full buffer.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "capture_log.h"
#include "forward.h"
#include "recorder.h"
#include "writer.h"

namespace halvo_capture {

Recorder g_recorder;
__thread uint32_t t_thread __attribute__((tls_model("initial-exec"))) = 0;

namespace {

[[gnu::tls_model("initial-exec")]] thread_local uint32_t t_number = 0;
[[gnu::tls_model("initial-exec")]] thread_local uint32_t t_kernel_tid = 0;
Writer* g_writer = nullptr;

constexpr uint32_t kDefaultBufferMb = 4;
constexpr char kClientSoname[] = "libhalvo_client.so";

bool in_this_library(void* address) {
  Dl_info mine{}, theirs{};
  return dladdr(reinterpret_cast<void*>(&in_this_library), &mine) != 0 &&
         dladdr(address, &theirs) != 0 && mine.dli_fbase == theirs.dli_fbase;
}

void* g_found[kExportCount];

// Every export of the client in handle, or false if one is missing.
bool resolve_from(void* handle) {
  for (int id = 0; id < kExportCount; ++id) {
    g_found[id] = dlsym(handle, kExports[id].symbol);
    if (g_found[id] == nullptr || in_this_library(g_found[id])) return false;
  }
  return true;
}

// Calls made on other threads meanwhile wait in resolve_client(); from here on they go straight
// through. real[0] is stored last: seeing it set means all are.
void publish_client() {
  for (int id = kExportCount - 1; id >= 0; --id) {
    __atomic_store_n(&g_recorder.real[id], g_found[id],
                     id == 0 ? __ATOMIC_RELEASE : __ATOMIC_RELAXED);
  }
}

// The client beside this library (as in an APK's lib/<abi>/ folder).
void* open_client_beside_this_library() {
  Dl_info mine{};
  if (dladdr(reinterpret_cast<void*>(&in_this_library), &mine) == 0 || mine.dli_fname == nullptr)
    return nullptr;
  std::string path = mine.dli_fname;
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return nullptr;
  path.resize(slash + 1);
  path += kClientSoname;
  return dlopen(path.c_str(), RTLD_NOW);
}

bool try_resolve() {
  if (resolve_from(RTLD_NEXT)) return true;
  void* client = dlopen(kClientSoname, RTLD_NOW);
  if (client != nullptr && resolve_from(client)) return true;
  client = open_client_beside_this_library();
  return client != nullptr && resolve_from(client);
}

uint32_t env_number(const char* name, uint32_t fallback, uint32_t low, uint32_t high) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  errno = 0;
  const unsigned long value = std::strtoul(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < low || value > high) {
    log_line(ANDROID_LOG_WARN, "%s=%s: expected %u..%u; using %u", name, text, low, high, fallback);
    return fallback;
  }
  return static_cast<uint32_t>(value);
}

// HALVO_CAPTURE with each "%p" replaced by the process id.
std::string capture_path(const char* text) {
  std::string path;
  for (const char* p = text; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == 'p') {
      path += std::to_string(getpid());
      ++p;
    } else {
      path += *p;
    }
  }
  return path;
}

void start_capture() {
  const char* text = std::getenv("HALVO_CAPTURE");
  if (text == nullptr || *text == '\0') {
    log_line(ANDROID_LOG_INFO, "HALVO_CAPTURE is not set: calls are forwarded, not recorded");
    return;
  }
  const std::string named = capture_path(text);
  const char* path = named.c_str();
  const char* sync_text = std::getenv("HALVO_CAPTURE_SYNC");
  const bool sync = sync_text != nullptr && std::strcmp(sync_text, "1") == 0;
  const uint32_t megabytes = env_number("HALVO_CAPTURE_BUFFER_MB", kDefaultBufferMb, 1, 1024);
  uint32_t words = 1;
  while (words < megabytes * (1u << 18)) words <<= 1;

  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    log_line(ANDROID_LOG_ERROR, "capture %s: %s: calls are forwarded, not recorded", path,
             std::strerror(errno));
    return;
  }
  if (!g_recorder.ring.allocate(words)) {
    log_line(ANDROID_LOG_ERROR, "capture %s: no memory for a %u MiB buffer: not recording", path,
             megabytes);
    close(fd);
    return;
  }
  TickClock clock;
  clock.start();
  FileHeader header;
  header.start_monotonic_ns = clock.first_ns();
  header.start_realtime_ns = static_cast<int64_t>(clock_ns(CLOCK_REALTIME));
  header.pid = static_cast<uint32_t>(getpid());
  header.flags = sync ? kHeaderFlagSync : 0;
  header.client_major = 1;
  header.client_minor = 0;
  header.ring_bytes = g_recorder.ring.capacity_bytes();
  g_writer = new Writer(&g_recorder.ring, fd, path, sync, clock);
  if (!g_writer->write_header(header)) return;  // the writer has said why
  g_writer->start();
  log_line(ANDROID_LOG_INFO, "recording every call to %s%s", path,
           sync ? " (written after every frame)" : "");
  g_recorder.recording.store(true, std::memory_order_release);
  g_recorder.fast.store(true, std::memory_order_release);
}

[[gnu::destructor]] void at_unload() {
  if (g_writer == nullptr) return;
  g_recorder.fast.store(false, std::memory_order_release);
  g_recorder.recording.store(false, std::memory_order_release);
  g_writer->stop(g_recorder.dropping.load(std::memory_order_acquire),
                 g_recorder.dropped_calls.exchange(0), g_recorder.dropped_updates.exchange(0));
  // The buffer and the writer stay: a call still running on another thread may touch them.
}

}  // namespace

// The first call of the process: the client is loaded by now (on Android it may be loaded
// after this library). A process that never calls, such as a helper the app starts with the
// same environment, opens no capture file.
void resolve_client() {
  static std::mutex lock;
  const std::lock_guard<std::mutex> hold(lock);
  if (__atomic_load_n(&g_recorder.real[0], __ATOMIC_ACQUIRE) != nullptr) return;
  if (!try_resolve()) {
    log_line(ANDROID_LOG_FATAL, "cannot find %s's exports (preloaded without the client?)",
             kClientSoname);
    std::abort();
  }
  start_capture();
  publish_client();
}

uint32_t first_call_of_thread(uint32_t* kernel_tid) {
  if (t_number == 0) {
    t_number = g_recorder.threads.fetch_add(1, std::memory_order_relaxed) + 1;
    t_kernel_tid = static_cast<uint32_t>(syscall(SYS_gettid));
  }
  *kernel_tid = t_kernel_tid;
  return t_number;
}

uint32_t* begin_record_slow(int id, uint64_t time, uint32_t* words, uint32_t* flags,
                            uint32_t** fields) {
  if (!g_recorder.recording.load(std::memory_order_relaxed)) return nullptr;
  uint32_t kernel_tid = 0;
  const uint32_t thread = first_call_of_thread(&kernel_tid);
  const bool new_thread = t_thread == 0;
  const bool dropping = g_recorder.dropping.load(std::memory_order_relaxed);
  if (dropping && id != kUpdateId) {
    g_recorder.dropped_calls.fetch_add(1, std::memory_order_relaxed);
    return nullptr;
  }
  const uint32_t total = *words + (new_thread ? 1 : 0) + (dropping ? 2 : 0);
  uint32_t* record = g_recorder.ring.reserve(total);
  if (record == nullptr) {
    g_recorder.dropping.store(true, std::memory_order_relaxed);
    g_recorder.fast.store(false, std::memory_order_relaxed);
    g_recorder.dropped_calls.fetch_add(1, std::memory_order_relaxed);
    if (id == kUpdateId) g_recorder.dropped_updates.fetch_add(1, std::memory_order_relaxed);
    return nullptr;
  }
  record[1] = thread;
  record[2] = static_cast<uint32_t>(time);
  record[3] = static_cast<uint32_t>(time >> 32);
  uint32_t* at = record + kRawFixedWords;
  *flags = 0;
  if (new_thread) {
    *at++ = kernel_tid;
    *flags |= kRawNewThread;
    t_thread = thread;
  }
  if (dropping) {
    *at++ = static_cast<uint32_t>(g_recorder.dropped_calls.exchange(0, std::memory_order_relaxed));
    *at++ =
        static_cast<uint32_t>(g_recorder.dropped_updates.exchange(0, std::memory_order_relaxed));
    *flags |= kRawResync;
    g_recorder.dropping.store(false, std::memory_order_relaxed);
    g_recorder.fast.store(g_recorder.recording.load(std::memory_order_relaxed),
                          std::memory_order_relaxed);
  }
  *words = total;
  *fields = at;
  return record;
}

}  // namespace halvo_capture
