// update() allocates nothing once the scene is set up. This executable interposes the C
// allocator (which operator new also goes through) and counts calls while updates run.
#include <malloc.h>

#include <atomic>
#include <cmath>
#include <cstdlib>

#include "engine_fixture.h"

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* p, size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
void count() {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" {
void* malloc(size_t size) {
  count();
  return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
  count();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
  count();
  return __libc_realloc(p, size);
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

TEST_F(AllocationTest, CounterSeesAllocations) {
  counting = true;
  auto* probe = new std::vector<int>(100);
  counting = false;
  delete probe;
  EXPECT_GE(allocations.exchange(0), 1);
}

// Every kind of source, a one-shot that ends, moving sources, the room, pauses and a stop (with
// their fades), and the WAV output (with its header refreshed each second): none of it
// allocates inside update().
TEST_F(AllocationTest, UpdateAllocatesNothing) {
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

}  // namespace
}  // namespace halvo_test
