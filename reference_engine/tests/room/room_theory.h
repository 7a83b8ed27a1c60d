// The physics a room is judged against, written here from the literature and the engine's
// README table (never from the engine's code): absorption per octave band, air absorption
// (ISO 9613-1), Eyring's decay, the revised diffuse-field theory (Barron and Lee) and the image
// sources of a shoebox.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace room_test {

constexpr int kBands = 7;
constexpr std::array<double, kBands> kCentres = {125, 250, 500, 1000, 2000, 4000, 8000};
constexpr double kSoundSpeed = 343.0;
using Bands = std::array<double, kBands>;

struct MaterialRow {
  int code;
  std::string name;
  Bands absorption;
};

// The rows of the engine README's material table (`| code | material | 125 | ... | 8k |`);
// empty, with *error set, if the table is missing or malformed.
std::vector<MaterialRow> readme_materials(const std::string& readme_path, std::string* error);

struct Point {
  double x = 0, y = 0, z = 0;
};

struct Room {
  const char* name = "";
  double size[3] = {};  // x y z, y up
  int walls = 0, ceiling = 0, floor = 0;
};

// Air attenuation in dB per metre at 20 degrees C, 50 % RH (ISO 9613-1).
double air_db_per_metre(double hz);

struct RoomPhysics {
  double volume = 0, surface = 0;
  Bands mean_absorption{}, eyring{};
  Bands wall{}, ceiling{}, floor{};  // absorption of each surface
};
RoomPhysics physics(const Room& room, const std::vector<MaterialRow>& materials);

// The revised theory's reflected energy at distance r relative to the direct energy at 1 m:
// 31200 T / V exp(-0.04 r / T) / 100.
double reflected_energy(const RoomPhysics& room, int band, double r);

struct Arrival {
  double delay = 0;   // seconds after the direct sound
  double energy = 0;  // relative to the direct sound at 1 m, per band
  Bands band_energy{};
  Point image;
  int order = 0;
};
// The first- and second-order images of `source` heard at `listener` (inverse-square law,
// absorption per reflection, air over the path).
std::vector<Arrival> image_arrivals(const Room& room, const RoomPhysics& physics,
                                    const Point& source, const Point& listener);

// The share of a white click's energy in each band (the bands split at their edges, the lowest
// from 0 Hz, the highest up to 24 kHz).
Bands white_band_shares();

}  // namespace room_test
