// A world client that does nothing, and a factory that places clients in a fixed pool.
//
// Nothing here allocates: the client's own operator new and delete hand out and take back
// pool slots, and `delete client` through the virtual destructor reaches them, so creating
// and destroying a context stays off the heap too.

#include <cstddef>
#include <cstdint>
#include <new>

#include "halvo_log_level.h"
#include "halvo_world_client.h"
#include "halvo_world_client_builder.h"
#include "native_asset_loader.h"

uint32_t gHalvoLogLevel = 0;

// Leaves the level alone: whoever drives the null engine sets it directly.
int32_t updateTeskLogLevel() { return 0; }

int32_t NativeAssetLoader::InitFromJava(JNIEnv* /*env*/, jobject /*java_object*/) { return 0; }

HalvoWorldClient::~HalvoWorldClient() = default;

namespace {

class NullWorldClient final : public HalvoWorldClient {
 public:
  // Null when the pool is full; noexcept makes the new-expression yield that null.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* slot) noexcept;

  int32_t init(int32_t /*mode*/) override { return 1; }
  int32_t createSoundObject(const char* /*filename*/) override { return 0; }
  int32_t createSoundfield(const char* /*filename*/) override { return 0; }
  int32_t createSoundChannel(const char* /*filename*/) override { return 0; }
  HalvoVersion getVersion() override { return {1, 0}; }
  void reservedOperation7() override {}
  int32_t enableRoom(int32_t /*enable*/) override { return 0; }
  void reservedOperation9() override {}
  int32_t isSoundPlaying(int32_t /*id*/) override { return 0; }
  int32_t pause() override { return 0; }
  int32_t pauseSound(int32_t /*id*/) override { return 0; }
  int32_t playSound(int32_t /*id*/, int32_t /*looping*/) override { return 0; }
  int32_t preloadSoundfile(const char* /*filename*/) override { return 0; }
  int32_t resume() override { return 0; }
  int32_t resumeSound(int32_t /*id*/) override { return 0; }
  int32_t setRoomReverbAdjustments(float, float, float) override { return 0; }
  int32_t setSoundObjectDistanceRolloffModel(int32_t, int32_t, float, float) override { return 0; }
  int32_t setSoundObjectPosition(int32_t, float, float, float) override { return 0; }
  // Getters store zeros so that a caller's trace of the out values reads defined memory.
  int32_t getSoundObjectPosition(int32_t /*id*/, float* x, float* y, float* z) override {
    *x = *y = *z = 0.0f;
    return 0;
  }
  int32_t setSoundVolume(int32_t /*id*/, float /*volume*/) override { return 0; }
  int32_t getSoundVolume(int32_t /*id*/, float* volume) override {
    *volume = 0.0f;
    return 0;
  }
  int32_t setSoundfieldRotation(int32_t /*id*/, const float* /*wxyz*/) override { return 0; }
  int32_t getSoundfieldRotation(int32_t /*id*/, float* wxyz) override {
    wxyz[0] = wxyz[1] = wxyz[2] = wxyz[3] = 0.0f;
    return 0;
  }
  int32_t setHeadPosition(float, float, float) override { return 0; }
  int32_t getHeadPosition(float* x, float* y, float* z) override {
    *x = *y = *z = 0.0f;
    return 0;
  }
  int32_t setHeadRotation(float, float, float, float) override { return 0; }
  int32_t getHeadRotation(float* x, float* y, float* z, float* w) override {
    *x = *y = *z = *w = 0.0f;
    return 0;
  }
  int32_t stopSound(int32_t /*id*/) override { return 0; }
  int32_t unloadSoundfile(const char* /*filename*/) override { return 0; }
  int32_t getRenderingDelay() override { return 0; }
  int32_t setRoomProperties(float, float, float, int32_t, int32_t, int32_t) override { return 0; }
  int32_t update() override { return 0; }
};

// Enough for every context a benchmark or test holds at once. Single-threaded use only.
constexpr int kSlots = 16;
alignas(NullWorldClient) unsigned char pool[kSlots][sizeof(NullWorldClient)];
bool slot_used[kSlots];

void* NullWorldClient::operator new(std::size_t /*size*/) noexcept {
  for (int i = 0; i < kSlots; ++i) {
    if (!slot_used[i]) {
      slot_used[i] = true;
      return pool[i];
    }
  }
  return nullptr;
}

void NullWorldClient::operator delete(void* slot) noexcept {
  for (int i = 0; i < kSlots; ++i) {
    if (slot == pool[i]) slot_used[i] = false;
  }
}

}  // namespace

HalvoWorldClient* HalvoWorldClientBuilder::createHalvoWorldClient() {
  return new NullWorldClient();
}
