// The engine's vtable order is the binary contract with libhalvo: each operation must stay in
// its slot. A pointer to a virtual member function encodes its slot; this table pins them.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "halvo_world_client.h"

namespace {

// Itanium C++ ABI: a pointer to a virtual member holds the vtable offset in bytes, plus one
// on most targets; the ARM variants (including AArch64) keep the offset plain and flag
// "virtual" in the adjustment word instead.
template <typename Member>
std::ptrdiff_t slot_of(Member member) {
  struct Representation {
    std::ptrdiff_t ptr;
    std::ptrdiff_t adj;
  } r;
  static_assert(sizeof(member) == sizeof(r), "unexpected member pointer layout");
  std::memcpy(&r, &member, sizeof r);
#if defined(__arm__) || defined(__aarch64__)
  EXPECT_EQ(r.adj & 1, 1) << "not a virtual member";
  return r.ptr / static_cast<std::ptrdiff_t>(sizeof(void*));
#else
  EXPECT_EQ(r.ptr & 1, 1) << "not a virtual member";
  return (r.ptr - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
#endif
}

TEST(EngineLayout, EveryOperationKeepsItsVtableSlot) {
  using C = HalvoWorldClient;
  // Slots 0 and 1 are the complete and deleting destructors.
  EXPECT_EQ(slot_of(&C::init), 2);
  EXPECT_EQ(slot_of(&C::createSoundObject), 3);
  EXPECT_EQ(slot_of(&C::createSoundfield), 4);
  EXPECT_EQ(slot_of(&C::createSoundChannel), 5);
  EXPECT_EQ(slot_of(&C::getVersion), 6);
  EXPECT_EQ(slot_of(&C::reservedOperation7), 7);
  EXPECT_EQ(slot_of(&C::enableRoom), 8);
  EXPECT_EQ(slot_of(&C::reservedOperation9), 9);
  EXPECT_EQ(slot_of(&C::isSoundPlaying), 10);
  EXPECT_EQ(slot_of(&C::pause), 11);
  EXPECT_EQ(slot_of(&C::pauseSound), 12);
  EXPECT_EQ(slot_of(&C::playSound), 13);
  EXPECT_EQ(slot_of(&C::preloadSoundfile), 14);
  EXPECT_EQ(slot_of(&C::resume), 15);
  EXPECT_EQ(slot_of(&C::resumeSound), 16);
  EXPECT_EQ(slot_of(&C::setRoomReverbAdjustments), 17);
  EXPECT_EQ(slot_of(&C::setSoundObjectDistanceRolloffModel), 18);
  EXPECT_EQ(slot_of(&C::setSoundObjectPosition), 19);
  EXPECT_EQ(slot_of(&C::getSoundObjectPosition), 20);
  EXPECT_EQ(slot_of(&C::setSoundVolume), 21);
  EXPECT_EQ(slot_of(&C::getSoundVolume), 22);
  EXPECT_EQ(slot_of(&C::setSoundfieldRotation), 23);
  EXPECT_EQ(slot_of(&C::getSoundfieldRotation), 24);
  EXPECT_EQ(slot_of(&C::setHeadPosition), 25);
  EXPECT_EQ(slot_of(&C::getHeadPosition), 26);
  EXPECT_EQ(slot_of(&C::setHeadRotation), 27);
  EXPECT_EQ(slot_of(&C::getHeadRotation), 28);
  EXPECT_EQ(slot_of(&C::stopSound), 29);
  EXPECT_EQ(slot_of(&C::unloadSoundfile), 30);
  EXPECT_EQ(slot_of(&C::getRenderingDelay), 31);
  EXPECT_EQ(slot_of(&C::setRoomProperties), 32);
  EXPECT_EQ(slot_of(&C::update), 33);
}

TEST(EngineLayout, VersionRecordIsTwoSigned32BitIntegers) {
  static_assert(sizeof(HalvoVersion) == 8);
  static_assert(offsetof(HalvoVersion, major) == 0 && offsetof(HalvoVersion, minor) == 4);
  static_assert(std::is_same_v<decltype(HalvoVersion::major), int32_t>);
  SUCCEED();
}

}  // namespace
