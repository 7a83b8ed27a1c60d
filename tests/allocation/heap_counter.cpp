// Plain builds interpose the C allocator and the global operator new/delete in the program
// itself, so the library, liblog and the C++ runtime all call these. Sanitizer builds own the
// allocator, so there the count comes from the sanitizer's allocation hooks instead, which
// see the same calls.
#include "heap_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> counted{0};
void count() { counted.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

namespace heap_counter {
uint64_t calls() { return counted.load(std::memory_order_relaxed); }
void reset() { counted.store(0, std::memory_order_relaxed); }
}  // namespace heap_counter

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define HEAP_COUNTER_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HEAP_COUNTER_SANITIZED 1
#endif

#if defined(HEAP_COUNTER_SANITIZED)

#include <sanitizer/allocator_interface.h>

namespace {
void on_malloc(const volatile void* /*ptr*/, size_t /*size*/) { count(); }
void on_free(const volatile void* /*ptr*/) { count(); }
[[maybe_unused]] const int installed =
    __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
}  // namespace

#else

// glibc's own entry points, which the interposers forward to.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* ptr, size_t size);
extern "C" void __libc_free(void* ptr);
extern "C" void* __libc_memalign(size_t alignment, size_t size);

extern "C" void* malloc(size_t size) {
  count();
  return __libc_malloc(size);
}
extern "C" void* calloc(size_t n, size_t size) {
  count();
  return __libc_calloc(n, size);
}
extern "C" void* realloc(void* ptr, size_t size) {
  count();
  return __libc_realloc(ptr, size);
}
extern "C" void* aligned_alloc(size_t alignment, size_t size) {
  count();
  return __libc_memalign(alignment, size);
}
extern "C" int posix_memalign(void** out, size_t alignment, size_t size) {
  count();
  *out = __libc_memalign(alignment, size);
  return *out != nullptr ? 0 : ENOMEM;
}
extern "C" void free(void* ptr) {
  count();
  __libc_free(ptr);
}

void* operator new(std::size_t size) {
  count();
  if (void* p = __libc_malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  count();
  if (void* p = __libc_malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  count();
  return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  count();
  return __libc_malloc(size == 0 ? 1 : size);
}
void operator delete(void* ptr) noexcept {
  count();
  __libc_free(ptr);
}
void operator delete[](void* ptr) noexcept {
  count();
  __libc_free(ptr);
}
void operator delete(void* ptr, std::size_t) noexcept {
  count();
  __libc_free(ptr);
}
void operator delete[](void* ptr, std::size_t) noexcept {
  count();
  __libc_free(ptr);
}

#endif
