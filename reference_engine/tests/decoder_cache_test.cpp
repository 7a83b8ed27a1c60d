// The decoder of an HRTF file lives as long as a world client renders with it: a long-lived
// process that rewrites its HRTF file over and over keeps no design of the old versions. The
// heap is read through glibc's mallinfo2(), so this suite is an executable of its own, kept out
// of valgrind and the sanitizers (whose allocators glibc does not see).
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine_fixture.h"
#include "halvo_world_client_builder.h"

namespace halvo_test {
namespace {

// Bytes the process has allocated and not freed.
long long heap_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long long>(info.uordblks + info.hblkhd);
}

class DecoderCacheTest : public AssetFolderTest {
 protected:
  void TearDown() override {
    unsetenv("HALVO_HRTF");
    AssetFolderTest::TearDown();
  }
};

TEST_F(DecoderCacheTest, ContextsOnFiftyRewrittenHrtfFilesLeaveTheHeapFlat) {
  std::string kemar;
  {
    std::ifstream file(HALVO_REF_DEFAULT_HRTF_PATH, std::ios::binary);
    kemar.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(kemar.size(), 100000u);
  setenv("HALVO_HRTF", "hrtf.sofa", 1);
  constexpr int kRewrites = 50;
  // The file's size is below that of one design (137 kB); the old, never-evicted cache kept
  // one design per rewrite, 6.7 MB over this run.
  constexpr long long kTolerance = 64 * 1024;
  long long baseline = 0, highest = 0;
  for (int i = 0; i < kRewrites; ++i) {
    // Rewritten in place (the same path and inode), with a modification time of its own so
    // that the engine sees each version as a new file whatever the clock's resolution.
    std::ofstream(std::string("hrtf.sofa"), std::ios::binary | std::ios::trunc) << kemar;
    const struct timespec times[2] = {{1700000000 + i, 0}, {1700000000 + i, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, "hrtf.sofa", times, 0), 0);
    HalvoWorldClient* client = HalvoWorldClientBuilder::createHalvoWorldClient();
    ASSERT_EQ(client->init(0), 1) << "rewrite " << i;
    EXPECT_EQ(client->update(), HALVO_REF_OK);
    delete client;
    const long long used = heap_in_use();
    // The first context makes what the process keeps whatever the file: FFTW's plans, the
    // rotator, the libraries' own state.
    if (i == 0) baseline = used;
    highest = std::max(highest, used);
  }
  std::printf(
      "heap in use after each deleted context: %.1f kB after the first, at most %.1f kB "
      "over %d rewrites\n",
      static_cast<double>(baseline) / 1024, static_cast<double>(highest) / 1024, kRewrites);
  EXPECT_LT(highest - baseline, kTolerance);
}

}  // namespace
}  // namespace halvo_test
