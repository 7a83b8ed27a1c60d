// Reading an HRTF set and designing its decoder costs memory in proportion to the file, not to
// what its numbers claim: a delay of 40,000 samples in one measurement, or 4,096 taps at
// 8 kHz (half a second at 48 kHz), must not make init hold gigabytes. This executable
// interposes the C allocator (which operator new and FFTW's allocator go through) to follow
// the bytes in use and their peak.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "binaural/decoder_design.h"
#include "binaural/hrtf_set.h"
#include "sofa_fixture.h"

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* p, size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);
extern "C" void __libc_free(void* p);

namespace {
std::atomic<long> in_use{0};
std::atomic<long> peak{0};
void* taken(void* p) {
  if (p == nullptr) return p;
  const long now = in_use.fetch_add(static_cast<long>(malloc_usable_size(p))) +
                   static_cast<long>(malloc_usable_size(p));
  long seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return p;
}
void given_back(void* p) {
  if (p != nullptr) in_use.fetch_sub(static_cast<long>(malloc_usable_size(p)));
}
}  // namespace

extern "C" {
void* malloc(size_t size) { return taken(__libc_malloc(size)); }
void* calloc(size_t n, size_t size) { return taken(__libc_calloc(n, size)); }
void* realloc(void* p, size_t size) {
  given_back(p);
  return taken(__libc_realloc(p, size));
}
void free(void* p) {
  given_back(p);
  __libc_free(p);
}
void* memalign(size_t alignment, size_t size) { return taken(__libc_memalign(alignment, size)); }
void* aligned_alloc(size_t alignment, size_t size) {
  return taken(__libc_memalign(alignment, size));
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  *out = taken(__libc_memalign(alignment, size));
  return *out ? 0 : 12;
}
}

namespace halvo_ref {
namespace {

using halvo_test::SofaFixture;

// The bytes in use at most while `path` is read and its decoder designed, above those in use
// before; the error, if the set is refused.
long peak_of_design(const std::string& path, std::string* error) {
  const long before = in_use.load();
  peak = before;
  {
    HrtfSet set;
    DecoderFilters filters;
    if (load_hrtf_set(path, &set, error)) design_decoder_filters(set, &filters, error);
  }
  return peak.load() - before;
}

long file_size(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? static_cast<long>(status.st_size) : 0;
}

TEST(HrtfMemory, TheCounterSeesTheDesign) {
  std::string error;
  EXPECT_GT(peak_of_design(HALVO_REF_DEFAULT_HRTF_PATH, &error), 10L << 20) << error;
  EXPECT_EQ(error, "");
}

// Each fixture: 158 of KEMAR's directions (1.3 MB), then changed as a user's file may be.
TEST(HrtfMemory, ACraftedSetCostsASmallMultipleOfItsFile) {
  SofaFixture base = halvo_test::kemar_fixture(HALVO_REF_DEFAULT_HRTF_PATH);
  halvo_test::keep_directions(
      &base, [](double azimuth, double) { return std::fmod(azimuth, 20.0) == 0.0; });
  base.delays.assign(static_cast<size_t>(base.measurements()) * 2, 0.0);
  struct Case {
    const char* what;
    std::function<void(SofaFixture*)> change;
    const char* refusal;  // a part of the reason, or null: accepted
  };
  const Case cases[] = {
      {"the set as it is", [](SofaFixture*) {}, nullptr},
      {"one measurement delayed by 40,000 samples", [](SofaFixture* s) { s->delays[34] = 40000; },
       "delay"},
      {"every measurement delayed by 40,000 samples",
       [](SofaFixture* s) {
         for (double& d : s->delays) d += 40000;
       },
       nullptr},
      {"4,096 taps at 8 kHz",
       [](SofaFixture* s) {
         s->sampling_rate = 8000;
         halvo_test::set_length(s, 4096);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SofaFixture set = base;
    c.change(&set);
    const std::string path =
        ::testing::TempDir() + "halvo_" + std::to_string(getpid()) + "_crafted.sofa";
    ASSERT_TRUE(halvo_test::write_sofa(path, set));
    std::string error;
    const long bytes = peak_of_design(path, &error);
    const long file = file_size(path);
    std::printf("%s: file %.2f MB, peak %.2f MB (%.1f times)%s%s\n", c.what, file / 1e6,
                bytes / 1e6, double(bytes) / file,
                error.empty() ? "" : ", refused: ", error.c_str());
    if (c.refusal == nullptr) {
      EXPECT_EQ(error, "") << c.what;
    } else {
      EXPECT_NE(error.find(c.refusal), std::string::npos) << c.what << ": " << error;
    }
    EXPECT_LT(bytes, 8 * file) << c.what;
  }
}

}  // namespace
}  // namespace halvo_ref
