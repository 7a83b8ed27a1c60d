/*
 * Predicts a room's acoustics from formulas, without rendering anything. Absorption rows parsed
 * from a readme table go into physics(), which derives per-band absorption and decay times; its
 * result then feeds both the late reflected energy and the list of early image sources. Both
 * express energy relative to the direct sound at 1 m, so they can be compared.
 */
#include "room_theory.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace room_test {
namespace {

// Splits a table row at its bars and trims spaces. Blanks after the closing bar would form one
// more cell, so an empty last cell is dropped; a row whose final column is blank therefore comes
// out one cell short.
std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string cell;
  std::getline(in, cell, '|');  // before the first bar
  while (std::getline(in, cell, '|')) {
    const size_t first = cell.find_first_not_of(' ');
    const size_t last = cell.find_last_not_of(' ');
    out.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
  }
  if (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

}  // namespace

// The header must match character for character. A file that can't be opened yields no lines and
// so ends in the same error as a missing header.
std::vector<MaterialRow> readme_materials(const std::string& readme_path, std::string* error) {
  std::ifstream file(readme_path);
  std::string line;
  const std::string header = "| code | material | 125 | 250 | 500 | 1k | 2k | 4k | 8k |";
  bool found = false;
  while (std::getline(file, line)) {
    if (line == header) {
      found = true;
      break;
    }
  }
  std::vector<MaterialRow> rows;
  if (!found) {
    *error = "no line " + header + " in " + readme_path;
    return rows;
  }
  std::getline(file, line);  // | --- | ...
  while (std::getline(file, line) && !line.empty() && line[0] == '|') {
    const std::vector<std::string> c = cells(line);
    if (c.size() != 2 + kBands) {
      *error = "malformed row: " + line;
      return {};
    }
    MaterialRow row;
    // Stored for the caller; physics() finds a material by its position in the table, not by this
    // code.
    row.code = std::atoi(c[0].c_str());
    row.name = c[1];
    for (int b = 0; b < kBands; ++b)
      row.absorption[static_cast<size_t>(b)] = std::atof(c[2 + b].c_str());
    rows.push_back(row);
  }
  return rows;
}

double air_db_per_metre(double f) {
  // ISO 9613-1 (1993), 5.1 to 5.3 and annex B: T = 293.15 K, h_r = 50 %, p_a = p_r.
  const double T = 293.15, T0 = 293.15, T01 = 273.16;
  const double psat_over_pr = std::pow(10.0, -6.8346 * std::pow(T01 / T, 1.261) + 4.6151);
  const double h = 50.0 * psat_over_pr;
  const double frO = 24.0 + 4.04e4 * h * (0.02 + h) / (0.391 + h);
  const double frN = std::pow(T / T0, -0.5) *
                     (9.0 + 280.0 * h * std::exp(-4.170 * (std::pow(T / T0, -1.0 / 3.0) - 1.0)));
  const double oxygen = 0.01275 * std::exp(-2239.1 / T) / (frO + f * f / frO);
  const double nitrogen = 0.1068 * std::exp(-3352.0 / T) / (frN + f * f / frN);
  // 8.686 is 20 / ln 10, from nepers to dB. With T equal to T0 the temperature ratios are all 1.
  return 8.686 * f * f *
         (1.84e-11 * std::sqrt(T / T0) + std::pow(T / T0, -2.5) * (oxygen + nitrogen));
}

// The room's material codes index the table directly, so its rows must run in code order from 0. y
// is the height: 5 x 3 x 4 m gives walls of 54, a floor of 20 and a surface of 94 square metres.
RoomPhysics physics(const Room& room, const std::vector<MaterialRow>& materials) {
  RoomPhysics p;
  const double x = room.size[0], y = room.size[1], z = room.size[2];
  p.volume = x * y * z;
  const double walls = 2 * (x + z) * y, plane = x * z;
  p.surface = walls + 2 * plane;
  for (int b = 0; b < kBands; ++b) {
    const size_t i = static_cast<size_t>(b);
    p.wall[i] = materials[static_cast<size_t>(room.walls)].absorption[i];
    p.ceiling[i] = materials[static_cast<size_t>(room.ceiling)].absorption[i];
    p.floor[i] = materials[static_cast<size_t>(room.floor)].absorption[i];
    const double a = (walls * p.wall[i] + plane * p.ceiling[i] + plane * p.floor[i]) / p.surface;
    p.mean_absorption[i] = a;
    // Dividing by 4.343 turns dB per metre into the energy exponent per metre that Eyring's
    // formula takes.
    const double m = air_db_per_metre(kCentres[i]) / (10.0 * std::log10(M_E));
    p.eyring[i] = 0.161 * p.volume / (-p.surface * std::log(1.0 - a) + 4.0 * m * p.volume);
  }
  return p;
}

// Barron's revised theory, r in metres. It is scaled to the direct sound at 10 m, hence the
// division by 100. For 1 s, 100 cubic metres and 5 m: 312 * 0.819 / 100 = 2.55.
double reflected_energy(const RoomPhysics& room, int band, double r) {
  const double t = room.eyring[static_cast<size_t>(band)];
  return 31200.0 * t / room.volume * std::exp(-0.04 * r / t) / 100.0;
}

std::vector<Arrival> image_arrivals(const Room& room, const RoomPhysics& p, const Point& source,
                                    const Point& listener) {
  std::vector<Arrival> out;
  const double s[3] = {source.x, source.y, source.z};
  const double l[3] = {listener.x, listener.y, listener.z};
  const double direct = std::sqrt((s[0] - l[0]) * (s[0] - l[0]) + (s[1] - l[1]) * (s[1] - l[1]) +
                                  (s[2] - l[2]) * (s[2] - l[2]));
  for (int nx = -2; nx <= 2; ++nx) {
    for (int ny = -2; ny <= 2; ++ny) {
      for (int nz = -2; nz <= 2; ++nz) {
        const int n[3] = {nx, ny, nz};
        const int order = std::abs(nx) + std::abs(ny) + std::abs(nz);
        // Leaves out the direct sound and keeps 6 first-order and 18 second-order images, in loop
        // order rather than by delay.
        if (order < 1 || order > 2) continue;
        // Along an axis of length L centred on 0, the image after reflecting in the face at
        // +L/2 is L - s, in the face at -L/2 -L - s, and in both s +- 2L.
        double image[3];
        Bands reflection;
        reflection.fill(1.0);
        for (int a = 0; a < 3; ++a) {
          const double L = room.size[a];
          // With L = 5 and s = 1, n = 1, -1, 2, -2 put the image at 4, -6, 11 and -9.
          image[a] = n[a] == 0 ? s[a] : std::abs(n[a]) == 1 ? n[a] * L - s[a] : s[a] + n[a] * L;
          for (int b = 0; b < kBands; ++b) {
            const size_t i = static_cast<size_t>(b);
            const double wall = p.wall[i], top = p.ceiling[i], bottom = p.floor[i];
            // x and z meet only walls, so the count of reflections is enough. On y the sign picks
            // ceiling or floor, and two reflections meet each once.
            if (a != 1) {
              reflection[i] *= std::pow(1.0 - wall, std::abs(n[a]));
            } else if (n[a] == 1) {
              reflection[i] *= 1.0 - top;
            } else if (n[a] == -1) {
              reflection[i] *= 1.0 - bottom;
            } else if (n[a] != 0) {
              reflection[i] *= (1.0 - top) * (1.0 - bottom);
            }
          }
        }
        const double d = std::sqrt((image[0] - l[0]) * (image[0] - l[0]) +
                                   (image[1] - l[1]) * (image[1] - l[1]) +
                                   (image[2] - l[2]) * (image[2] - l[2]));
        Arrival arrival;
        arrival.delay = (d - direct) / kSoundSpeed;
        arrival.order = order;
        arrival.image = Point{image[0], image[1], image[2]};
        const Bands share = white_band_shares();
        for (int b = 0; b < kBands; ++b) {
          const size_t i = static_cast<size_t>(b);
          const double air = std::pow(10.0, -air_db_per_metre(kCentres[i]) * d / 10.0);
          arrival.band_energy[i] = reflection[i] * air / (d * d);
          arrival.energy += share[i] * arrival.band_energy[i];
        }
        out.push_back(arrival);
      }
    }
  }
  return out;
}

// Splits 0 to 24000 Hz at each centre times sqrt 2. The first band reaches down to 0 and the last
// up to 24000, so the shares add up to 1.
Bands white_band_shares() {
  Bands share{};
  double low = 0;
  for (int b = 0; b < kBands; ++b) {
    const double high =
        b + 1 < kBands ? kCentres[static_cast<size_t>(b)] * std::sqrt(2.0) : 24000.0;
    share[static_cast<size_t>(b)] = (high - low) / 24000.0;
    low = high;
  }
  return share;
}

}  // namespace room_test
