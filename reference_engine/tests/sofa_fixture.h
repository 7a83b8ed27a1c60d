// Small SOFA files for the HRTF reader's tests, made from the system's KEMAR set: read with
// libmysofa, changed in memory (shortened, padded, relabelled, a ring of directions kept, a
// receiver added, another convention), and written as netCDF-4, the container SOFA files are.
// Uncompressed: libmysofa 1.3 misreads the deflated chunks netCDF writes, so a fixture's file
// is as large as its samples.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace halvo_test {

struct SofaFixture {
  std::string conventions = "SimpleFreeFieldHRIR";
  std::string data_type = "FIR";
  double sampling_rate = 0;
  int receivers = 2;  // R
  int length = 0;     // N: taps, or frequency bins for a transfer-function set
  // Per measurement: azimuth and elevation in degrees, distance in metres (SOFA spherical).
  std::vector<double> positions;  // M x 3
  std::vector<double> ir;         // M x R x N
  std::vector<double> delays;     // 1 x R, or M x R (samples)
  int measurements() const { return static_cast<int>(positions.size() / 3); }
  double& tap(int m, int r, int n) {
    return ir[(static_cast<size_t>(m) * receivers + r) * length + n];
  }
};

// The KEMAR set libmysofa ships, as its file holds it (44.1 kHz, 512 taps, 710 directions).
SofaFixture kemar_fixture(const std::string& sofa_path);
// The first `length` taps of every response, or the responses padded with zeros to it.
void set_length(SofaFixture* set, int length);
// Keeps the measurements `keep` is true for (azimuth, elevation in degrees).
void keep_directions(SofaFixture* set, const std::function<bool(double, double)>& keep);
// Writes the set to `path` as a SOFA file (netCDF-4); false if netCDF cannot.
bool write_sofa(const std::string& path, const SofaFixture& set);

}  // namespace halvo_test
