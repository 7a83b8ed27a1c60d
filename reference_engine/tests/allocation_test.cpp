// update() allocates nothing once the scene is set up, and an operation that cannot allocate
// returns its code instead of letting an exception out. This executable interposes the C
// allocator (which operator new also goes through), counts calls while updates run, and can
// refuse allocations.
#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine_fixture.h"
#include "halvo_world_client_builder.h"
#include "native_asset_loader.h"

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* p, size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
// Allocations of at least this many bytes fail while refusing is set.
std::atomic<bool> refusing{false};
std::atomic<size_t> refuse_from{0};
void count() {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}
// A refusal sets errno as the C allocator's own failure does.
bool refused(size_t size) {
  if (!refusing.load(std::memory_order_relaxed) || size < refuse_from.load()) return false;
  errno = ENOMEM;
  return true;
}
}  // namespace

extern "C" {
void* malloc(size_t size) {
  count();
  return refused(size) ? nullptr : __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
  count();
  return refused(n * size) ? nullptr : __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
  count();
  return refused(size) ? nullptr : __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
  count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  count();
  *out = __libc_memalign(alignment, size);
  return *out ? 0 : 12;
}
}

namespace halvo_test {
namespace {

class AllocationTest : public EngineTest {};

// In each render mode.
class UpdateAllocationTest : public EngineTest, public ::testing::WithParamInterface<const char*> {
 protected:
  const char* render_mode() const override { return GetParam(); }
};

TEST_F(AllocationTest, CounterSeesAllocations) {
  counting = true;
  auto* probe = new std::vector<int>(100);
  counting = false;
  delete probe;
  EXPECT_GE(allocations.exchange(0), 1);
}

// Every kind of source, a one-shot that ends, moving sources, a turning head, the room, pauses
// and a stop (with their fades), and the WAV output (with its header refreshed each second):
// none of it allocates inside update(), in either render mode.
TEST_P(UpdateAllocationTest, UpdateAllocatesNothing) {
  write_wav("stereo.wav", 48000, {sine(3000, 300, 48000), sine(3000, 200, 48000)});
  write_wav("ambix.wav", 44100, Channels(4, sine(5000, 100, 44100)));
  const int32_t moving = playing_object(sine(1000, 440, 48000));
  playing_object(sine(1200, 440, 48000), /*looping=*/false);
  const int32_t stereo_object = client_->createSoundObject("stereo.wav");
  const int32_t channel = client_->createSoundChannel("stereo.wav");
  const int32_t field = client_->createSoundfield("ambix.wav");
  for (const int32_t id : {stereo_object, channel, field}) ASSERT_EQ(client_->playSound(id, 1), 0);
  ASSERT_EQ(client_->enableRoom(1), 0);

  long during_updates = 0;
  for (int frame = 0; frame < 120; ++frame) {
    const float angle = 0.1f * static_cast<float>(frame);
    ASSERT_EQ(client_->setSoundObjectPosition(moving, 3 * std::cos(angle), 0, 3 * std::sin(angle)),
              0);
    ASSERT_EQ(client_->setHeadRotation(0, std::sin(angle / 2), 0, std::cos(angle / 2)), 0);
    if (frame == 30) client_->pauseSound(channel);  // the transport fades
    if (frame == 40) client_->resumeSound(channel);
    if (frame == 50) client_->stopSound(stereo_object);
    if (frame == 60) client_->pause();
    if (frame == 70) client_->resume();
    allocations = 0;
    counting = true;
    const int32_t result = client_->update();
    counting = false;
    during_updates += allocations.exchange(0);
    ASSERT_EQ(result, 0);
  }
  EXPECT_EQ(during_updates, 0);
}

INSTANTIATE_TEST_SUITE_P(RenderModes, UpdateAllocationTest, ::testing::Values("binaural", "stereo"),
                         [](const ::testing::TestParamInfo<const char*>& mode) {
                           return std::string(mode.param);
                         });

// Out of memory, the operations that allocate return their codes (and init 0): decoding a
// file is a refusal of the file, anything else the out-of-memory code.
TEST_F(AllocationTest, OperationsThatCannotAllocateReturnTheirCodes) {
  // 192 KB decoded; a name too long for the string in place, so that naming it allocates.
  write_wav("a-longer-sound-name.wav", 48000, {sine(48000, 440, 48000)});
  const auto without_memory = [](size_t from, const auto& operation) {
    refuse_from = from;
    refusing = true;
    const int32_t result = operation();
    refusing = false;
    return result;
  };
  EXPECT_EQ(
      without_memory(100000, [&] { return client_->preloadSoundfile("a-longer-sound-name.wav"); }),
      HALVO_REF_ERR_UNSUPPORTED_FILE);
  ASSERT_EQ(client_->preloadSoundfile("a-longer-sound-name.wav"), HALVO_REF_OK);
  EXPECT_EQ(
      without_memory(0, [&] { return client_->createSoundChannel("a-longer-sound-name.wav"); }),
      HALVO_REF_ERR_OUT_OF_MEMORY);
  EXPECT_EQ(without_memory(0, [&] { return client_->unloadSoundfile("a-longer-sound-name.wav"); }),
            HALVO_REF_ERR_OUT_OF_MEMORY);
  // The asset root (this test's folder, too long a path for the string in place) is kept.
  EXPECT_EQ(without_memory(0, [&] { return NativeAssetLoader::InitFromJava(nullptr, nullptr); }),
            HALVO_REF_ERR_OUT_OF_MEMORY);
  HalvoWorldClient* fresh = HalvoWorldClientBuilder::createHalvoWorldClient();
  EXPECT_EQ(without_memory(0, [&] { return fresh->init(0); }), 0);
  delete fresh;
  // And nothing is left half done: the name is still loaded and makes a source.
  EXPECT_EQ(client_->createSoundChannel("a-longer-sound-name.wav"), 0);
}

}  // namespace
}  // namespace halvo_test
