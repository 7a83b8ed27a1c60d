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

// The first- and second-order reflection counts (nx, ny, nz), in a fixed order.
struct ImageOrders {
  int n[kImageCount][3] = {};
  ReflectionClass reflection[kImageCount] = {};
  ImageOrders() {
    int count = 0;
    for (int nx = -2; nx <= 2; ++nx) {
      for (int ny = -2; ny <= 2; ++ny) {
        for (int nz = -2; nz <= 2; ++nz) {
          const int order = std::abs(nx) + std::abs(ny) + std::abs(nz);
          if (order < 1 || order > 2) continue;
          n[count][0] = nx;
          n[count][1] = ny;
          n[count][2] = nz;
          reflection[count++] = classify(nx, ny, nz);
        }
      }
    }
  }
};

}  // namespace

void image_sources(const RoomModel& room, const Vec3& source, const Vec3& listener,
                   ImageSource images[kImageCount]) {
  static const ImageOrders kOrders;
  for (int i = 0; i < kImageCount; ++i) {
    const int* n = kOrders.n[i];
    const double dx = mirrored(source.x, room.half_size[0], n[0]) - listener.x;
    const double dy = mirrored(source.y, room.half_size[1], n[1]) - listener.y;
    const double dz = mirrored(source.z, room.half_size[2], n[2]) - listener.z;
    ImageSource& image = images[i];
    image.path = std::sqrt(dx * dx + dy * dy + dz * dz);
    image.reflection = kOrders.reflection[i];
    image.direction = Vec3{};
    if (image.path > 0 && std::isfinite(image.path)) {
      const double inverse = 1 / image.path;
      image.direction = Vec3{static_cast<float>(dx * inverse), static_cast<float>(dy * inverse),
                             static_cast<float>(dz * inverse)};
    }
  }
}

}  // namespace halvo_ref
