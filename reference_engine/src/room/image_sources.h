// The first- and second-order image sources of a source in the room's box, as a listener
// hears them: the source mirrored in the faces (once: the six first-order images; twice: the
// six across both faces of one axis and the twelve across one face of each of two axes).
// A source or listener outside the box is mirrored the same way: it hears the reflections of
// the planes as if inside, delayed by no less than the direct sound.
#pragma once

#include "room/room_model.h"
#include "scene/spatial.h"

namespace halvo_ref {

// Which surfaces an image's path meets (W wall, C ceiling, F floor): the reflection's filter.
enum ReflectionClass {
  kWall,
  kCeiling,
  kFloor,
  kWallWall,
  kWallCeiling,
  kWallFloor,
  kCeilingFloor,
  kReflectionClasses
};

constexpr int kImageCount = 24;

struct ImageSource {
  double path = 0;  // metres from the image to the listener
  Vec3 direction;   // unit vector from the listener towards the image, world axes
  ReflectionClass reflection = kWall;
};

// The images of a source at `source` heard at `listener`; directions are zero where an image is
// at the listener.
void image_sources(const RoomModel& room, const Vec3& source, const Vec3& listener,
                   ImageSource images[kImageCount]);

}  // namespace halvo_ref
