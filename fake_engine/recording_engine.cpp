/*
 * Implements the engine's entry points so that they log themselves and answer from a script
 * instead of playing sound. Each world client method packs its arguments and goes through
 * record(), which appends to the shared timeline and looks up the result by operation name;
 * getters then call fill() to store scripted out-values. All state sits in the one Recorder and in
 * gHalvoLogLevel, so a test resets and scripts the recorder before it makes calls.
 */
#include "recording_engine.h"

#include <cstring>

#include "halvo_log_level.h"
#include "halvo_world_client.h"
#include "halvo_world_client_builder.h"
#include "native_asset_loader.h"

uint32_t gHalvoLogLevel = 0;

namespace fake_engine {

// Copies the bytes rather than converting the number: 1.5f gives 0x3FC00000, and a NaN payload or
// the sign of -0.0 survives.
FloatBits bits_of(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return FloatBits{bits};
}

Recorder& recorder() {
  // Built on first use and then kept, so references to it stay valid across reset(), which assigns
  // into the same object.
  static Recorder instance;
  return instance;
}

// Also zeroes destructor_calls and forgets last_client without deleting it. gHalvoLogLevel lies
// outside the Recorder and keeps its value.
void reset() { recorder() = Recorder{}; }

namespace {

// Records the call, applies any scripted level change, and gives the scripted result.
int32_t record(const char* op, std::vector<Arg> args) {
  Recorder& r = recorder();
  r.timeline.emplace_back(Call{op, std::move(args)});
  const auto level = r.script.level_during.find(op);
  // The new level is in place before the operation returns, so a caller that reads it again
  // afterwards sees the change. Nothing here puts the old level back.
  if (level != r.script.level_during.end()) gHalvoLogLevel = level->second;
  const auto result = r.script.results.find(op);
  return result != r.script.results.end() ? result->second : 0;
}

// Pairs scripted values with out pointers in order and stops storing when the values run out. With
// {1, 2} scripted for getHeadPosition, x becomes 1, y becomes 2 and z is untouched; surplus values
// are ignored. A pointer that has a value waiting must not be null.
void fill(const char* op, std::initializer_list<float*> outs) {
  const auto values = recorder().script.outputs.find(op);
  if (values == recorder().script.outputs.end()) return;
  size_t i = 0;
  for (float* out : outs) {
    if (i < values->second.size()) *out = values->second[i++];
  }
}

// Keeps the address alone, so a recorded file name compares by pointer and not by its text.
Arg ptr(const void* p) { return Arg{p}; }
Arg f(float v) { return Arg{bits_of(v)}; }

class RecordingWorldClient final : public HalvoWorldClient {
 public:
  ~RecordingWorldClient() override {
    // Counted apart from the timeline, so a test can check deletions without searching the events.
    recorder().destructor_calls++;
    record("~HalvoWorldClient", {});
  }

  int32_t init(int32_t mode) override {
    const auto& results = recorder().script.results;
    const int32_t scripted = record("init", {mode});
    // record() gives 0 both for a scripted 0 and for no entry, so the map is checked to tell them
    // apart: a scripted 0 is returned as 0, no entry as 1.
    return results.count("init") ? scripted : 1;
  }
  int32_t createSoundObject(const char* filename) override {
    return record("createSoundObject", {ptr(filename)});
  }
  int32_t createSoundfield(const char* filename) override {
    return record("createSoundfield", {ptr(filename)});
  }
  int32_t createSoundChannel(const char* filename) override {
    return record("createSoundChannel", {ptr(filename)});
  }
  HalvoVersion getVersion() override {
    // The result is dropped because the answer comes from the script's version fields; an entry
    // for getVersion in results has no effect.
    record("getVersion", {});
    return {recorder().script.version_major, recorder().script.version_minor};
  }
  void reservedOperation7() override { record("reservedOperation7", {}); }
  int32_t enableRoom(int32_t enable) override { return record("enableRoom", {enable}); }
  void reservedOperation9() override { record("reservedOperation9", {}); }
  int32_t isSoundPlaying(int32_t id) override { return record("isSoundPlaying", {id}); }
  int32_t pause() override { return record("pause", {}); }
  int32_t pauseSound(int32_t id) override { return record("pauseSound", {id}); }
  int32_t playSound(int32_t id, int32_t looping) override {
    return record("playSound", {id, looping});
  }
  int32_t preloadSoundfile(const char* filename) override {
    return record("preloadSoundfile", {ptr(filename)});
  }
  int32_t resume() override { return record("resume", {}); }
  int32_t resumeSound(int32_t id) override { return record("resumeSound", {id}); }
  int32_t setRoomReverbAdjustments(float gain, float time_adjust,
                                   float brightness_adjust) override {
    return record("setRoomReverbAdjustments", {f(gain), f(time_adjust), f(brightness_adjust)});
  }
  int32_t setSoundObjectDistanceRolloffModel(int32_t id, int32_t model, float min_distance,
                                             float max_distance) override {
    return record("setSoundObjectDistanceRolloffModel",
                  {id, model, f(min_distance), f(max_distance)});
  }
  int32_t setSoundObjectPosition(int32_t id, float x, float y, float z) override {
    return record("setSoundObjectPosition", {id, f(x), f(y), f(z)});
  }
  int32_t getSoundObjectPosition(int32_t id, float* x, float* y, float* z) override {
    const int32_t result = record("getSoundObjectPosition", {id, ptr(x), ptr(y), ptr(z)});
    fill("getSoundObjectPosition", {x, y, z});
    return result;
  }
  int32_t setSoundVolume(int32_t id, float volume) override {
    return record("setSoundVolume", {id, f(volume)});
  }
  int32_t getSoundVolume(int32_t id, float* volume) override {
    const int32_t result = record("getSoundVolume", {id, ptr(volume)});
    fill("getSoundVolume", {volume});
    return result;
  }
  // The block lives on the library's stack, so its contents are recorded, not its address:
  // what the engine is handed to read, and what the block held before the engine fills it.
  int32_t setSoundfieldRotation(int32_t id, const float* wxyz) override {
    return record("setSoundfieldRotation", {id, f(wxyz[0]), f(wxyz[1]), f(wxyz[2]), f(wxyz[3])});
  }
  int32_t getSoundfieldRotation(int32_t id, float* wxyz) override {
    // Must come before fill(), which overwrites the same four floats; the other way round, the
    // timeline would show the scripted values instead of the caller's.
    const int32_t result =
        record("getSoundfieldRotation", {id, f(wxyz[0]), f(wxyz[1]), f(wxyz[2]), f(wxyz[3])});
    fill("getSoundfieldRotation", {&wxyz[0], &wxyz[1], &wxyz[2], &wxyz[3]});
    return result;
  }
  int32_t setHeadPosition(float x, float y, float z) override {
    return record("setHeadPosition", {f(x), f(y), f(z)});
  }
  int32_t getHeadPosition(float* x, float* y, float* z) override {
    const int32_t result = record("getHeadPosition", {ptr(x), ptr(y), ptr(z)});
    fill("getHeadPosition", {x, y, z});
    return result;
  }
  int32_t setHeadRotation(float x, float y, float z, float w) override {
    return record("setHeadRotation", {f(x), f(y), f(z), f(w)});
  }
  int32_t getHeadRotation(float* x, float* y, float* z, float* w) override {
    const int32_t result = record("getHeadRotation", {ptr(x), ptr(y), ptr(z), ptr(w)});
    fill("getHeadRotation", {x, y, z, w});
    return result;
  }
  int32_t stopSound(int32_t id) override { return record("stopSound", {id}); }
  int32_t unloadSoundfile(const char* filename) override {
    return record("unloadSoundfile", {ptr(filename)});
  }
  int32_t getRenderingDelay() override { return record("getRenderingDelay", {}); }
  int32_t setRoomProperties(float size_x, float size_y, float size_z, int32_t wall_material,
                            int32_t ceiling_material, int32_t floor_material) override {
    return record("setRoomProperties", {f(size_x), f(size_y), f(size_z), wall_material,
                                        ceiling_material, floor_material});
  }
  int32_t update() override { return record("update", {}); }
};

}  // namespace

// The caller owns the client. last_client is not updated, unlike in the factory.
void* new_client() { return new RecordingWorldClient; }

}  // namespace fake_engine

HalvoWorldClient::~HalvoWorldClient() = default;

HalvoWorldClient* HalvoWorldClientBuilder::createHalvoWorldClient() {
  // Recorded before the null check, so a creation scripted to fail still shows on the timeline. In
  // that case last_client keeps its earlier value.
  fake_engine::record("createHalvoWorldClient", {});
  if (fake_engine::recorder().script.factory_returns_null) return nullptr;
  auto* client = new fake_engine::RecordingWorldClient;
  // A plain note of the address for tests to compare; the caller owns the client, and the pointer
  // is not cleared when it is deleted.
  fake_engine::recorder().last_client = client;
  return client;
}

int32_t NativeAssetLoader::InitFromJava(JNIEnv* env, jobject java_object) {
  // Both pointers are recorded as addresses and never followed, so null works for either.
  return fake_engine::record("InitFromJava",
                             {fake_engine::ptr(env), fake_engine::ptr(java_object)});
}

// Leaves gHalvoLogLevel alone unless the script has a level_during entry under this name.
int32_t updateTeskLogLevel() { return fake_engine::record("updateTeskLogLevel", {}); }
