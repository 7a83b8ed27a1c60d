#include "room/image_sources.h"

#include <cmath>
#include <cstdlib>

namespace halvo_ref {
namespace {

// The image coordinate of s after n reflections along an axis of half size h: n = +1 mirrors
// in the face at +h (2h - s), -1 in the one at -h (-2h - s), +-2 in both (s +- 4h).
double mirrored(double s, double h, int n) {
  switch (n) {
    case 1:
      return 2 * h - s;
    case -1:
      return -2 * h - s;
    case 2:
      return s + 4 * h;
    case -2:
      return s - 4 * h;
    default:
      return s;
  }
}

ReflectionClass classify(int nx, int ny, int nz) {
  const int walls = std::abs(nx) + std::abs(nz);
  if (ny == 0) return walls == 1 ? kWall : kWallWall;
  if (std::abs(ny) == 2) return kCeilingFloor;
  if (walls == 0) return ny > 0 ? kCeiling : kFloor;
  return ny > 0 ? kWallCeiling : kWallFloor;
}

}  // namespace

void image_sources(const RoomModel& room, const Vec3& source, const Vec3& listener,
                   ImageSource images[kImageCount]) {
  int count = 0;
  for (int nx = -2; nx <= 2; ++nx) {
    for (int ny = -2; ny <= 2; ++ny) {
      for (int nz = -2; nz <= 2; ++nz) {
        const int order = std::abs(nx) + std::abs(ny) + std::abs(nz);
        if (order < 1 || order > 2) continue;
        const double dx = mirrored(source.x, room.half_size[0], nx) - listener.x;
        const double dy = mirrored(source.y, room.half_size[1], ny) - listener.y;
        const double dz = mirrored(source.z, room.half_size[2], nz) - listener.z;
        ImageSource& image = images[count++];
        image.path = std::sqrt(dx * dx + dy * dy + dz * dz);
        image.reflection = classify(nx, ny, nz);
        image.direction = Vec3{};
        if (image.path > 0 && std::isfinite(image.path)) {
          image.direction =
              Vec3{static_cast<float>(dx / image.path), static_cast<float>(dy / image.path),
                   static_cast<float>(dz / image.path)};
        }
      }
    }
  }
}

}  // namespace halvo_ref
