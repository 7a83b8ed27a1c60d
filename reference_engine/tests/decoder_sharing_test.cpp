// The decoder cache's lifetime rule on its own: world clients of one HRTF file version share
// one design (and one cut of its spectra per partition size); a rewritten file is another
// version; a design is gone once nothing holds it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "binaural/decoder_cache.h"

namespace halvo_ref {
namespace {

void stamp(const std::string& path, long seconds) {
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(DecoderCache, ClientsOfOneFileVersionShareOneDesignThatGoesWithTheLast) {
  // A name of this process's own: builds running side by side share the temporary folder.
  const std::string path =
      ::testing::TempDir() + "decoder_sharing_" + std::to_string(getpid()) + ".sofa";
  std::filesystem::copy_file(HALVO_REF_DEFAULT_HRTF_PATH, path,
                             std::filesystem::copy_options::overwrite_existing);
  stamp(path, 1700000000);
  const size_t before = shared_decoder_designs();
  std::string error;
  SharedDecoder a, b, other_block, rewritten;
  ASSERT_TRUE(shared_decoder_for(path, 800, &a, &error)) << error;
  ASSERT_TRUE(shared_decoder_for(path, 800, &b, &error)) << error;
  ASSERT_TRUE(shared_decoder_for(path, 256, &other_block, &error)) << error;
  EXPECT_EQ(a.filters, b.filters);
  EXPECT_EQ(a.spectra, b.spectra);
  EXPECT_EQ(a.filters, other_block.filters);  // one design, cut for two partition sizes
  EXPECT_NE(a.spectra, other_block.spectra);
  EXPECT_EQ(shared_decoder_designs(), before + 1);

  stamp(path, 1700000001);  // rewritten: another version, designed anew
  ASSERT_TRUE(shared_decoder_for(path, 800, &rewritten, &error)) << error;
  EXPECT_NE(rewritten.filters, a.filters);
  EXPECT_EQ(shared_decoder_designs(), before + 2);

  a = b = other_block = SharedDecoder{};  // the old version's last holders go
  EXPECT_EQ(shared_decoder_designs(), before + 1);
  rewritten = SharedDecoder{};
  EXPECT_EQ(shared_decoder_designs(), before);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace halvo_ref
