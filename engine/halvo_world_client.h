// The engine's world client, as libhalvo declares it.
//
// The library reaches the engine only through this class's virtual operations, so the
// declaration order below is the binary contract: each operation's vtable slot is fixed by
// its position. Never reorder, insert or remove a virtual; the two reserved operations are
// engine operations this library never calls and exist only to keep later slots in place.
#pragma once

#include <cstdint>

// Engine version, returned by value: two signed 32-bit integers, major then minor.
struct HalvoVersion {
  int32_t major;
  int32_t minor;
};

class HalvoWorldClient {
 public:
  // Slots 0 and 1: complete and deleting destructors. `delete client` destroys and frees
  // the object inside the engine.
  virtual ~HalvoWorldClient();

  // Non-zero means initialised. The library passes mode 0 only.
  virtual int32_t init(int32_t mode) = 0;

  // Each returns the new source's sound identifier.
  virtual int32_t createSoundObject(const char* filename) = 0;
  virtual int32_t createSoundfield(const char* filename) = 0;
  virtual int32_t createSoundChannel(const char* filename) = 0;

  virtual HalvoVersion getVersion() = 0;

  virtual void reservedOperation7() = 0;
  virtual int32_t enableRoom(int32_t enable) = 0;
  virtual void reservedOperation9() = 0;

  virtual int32_t isSoundPlaying(int32_t id) = 0;
  virtual int32_t pause() = 0;
  virtual int32_t pauseSound(int32_t id) = 0;
  virtual int32_t playSound(int32_t id, int32_t looping) = 0;
  virtual int32_t preloadSoundfile(const char* filename) = 0;
  virtual int32_t resume() = 0;
  virtual int32_t resumeSound(int32_t id) = 0;

  virtual int32_t setRoomReverbAdjustments(float gain, float time_adjust,
                                           float brightness_adjust) = 0;
  virtual int32_t setSoundObjectDistanceRolloffModel(int32_t id, int32_t model, float min_distance,
                                                     float max_distance) = 0;

  virtual int32_t setSoundObjectPosition(int32_t id, float x, float y, float z) = 0;
  virtual int32_t getSoundObjectPosition(int32_t id, float* x, float* y, float* z) = 0;

  virtual int32_t setSoundVolume(int32_t id, float volume) = 0;
  virtual int32_t getSoundVolume(int32_t id, float* volume) = 0;

  // The rotation block is four floats, scalar first: w, x, y, z.
  virtual int32_t setSoundfieldRotation(int32_t id, const float* wxyz) = 0;
  virtual int32_t getSoundfieldRotation(int32_t id, float* wxyz) = 0;

  virtual int32_t setHeadPosition(float x, float y, float z) = 0;
  virtual int32_t getHeadPosition(float* x, float* y, float* z) = 0;
  // Head rotation travels vector part first: x, y, z, w.
  virtual int32_t setHeadRotation(float x, float y, float z, float w) = 0;
  virtual int32_t getHeadRotation(float* x, float* y, float* z, float* w) = 0;

  virtual int32_t stopSound(int32_t id) = 0;
  virtual int32_t unloadSoundfile(const char* filename) = 0;
  virtual int32_t getRenderingDelay() = 0;
  virtual int32_t setRoomProperties(float size_x, float size_y, float size_z, int32_t wall_material,
                                    int32_t ceiling_material, int32_t floor_material) = 0;
  virtual int32_t update() = 0;
};
