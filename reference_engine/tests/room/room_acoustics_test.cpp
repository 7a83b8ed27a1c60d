// The room measured against the physics, through the shipped client beside the reference
// engine: impulses rendered in six rooms at several distances and positions, compared with
// Eyring's decay plus air absorption, the revised diffuse-field theory and an image-source
// model of the same box, all computed here from the README's material table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "binaural_cues.h"
#include "engine_fixture.h"
#include "head_diffuse_field.h"
#include "room_measures.h"
#include "room_scene.h"
#include "room_theory.h"
#include "vexa_audio.h"

namespace room_test {
namespace {

constexpr int kRate = 48000;
// The engine's material codes (README table).
enum : int {
  kTransparent = 0,
  kTiles = 1,
  kBrickBare = 2,
  kBlockCoarse = 4,
  kCurtain = 6,
  kGrass = 10,
  kLinoleum = 11,
  kParquet = 14,
  kPlasterRough = 15,
  kPlasterSmooth = 16,
  kPlywood = 17,
  kSheetrock = 19,
  kWoodCeiling = 21
};

const Room kSmallHard{"small and hard", {3, 2.5, 4}, kBrickBare, kSheetrock, kParquet};
const Room kMixed{"mixed", {6, 3, 5}, kPlasterSmooth, kTiles, kParquet};
const Room kHall{"large hall", {30, 12, 20}, kBlockCoarse, kWoodCeiling, kParquet};
const Room kAbsorbent{"very absorbent", {5, 3, 4}, kCurtain, kTiles, kGrass};
const Room kCorridor{"long corridor", {30, 3, 2.5}, kPlywood, kTiles, kLinoleum};
const Room kOpen{"all transparent", {6, 3, 5}, kTransparent, kTransparent, kTransparent};

// The two channels' energy as one signal (its square is left^2 + right^2), for a decay of both.
std::vector<double> both_ears(const std::vector<double>& left, const std::vector<double>& right) {
  std::vector<double> out(left.size());
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = std::sqrt(left[i] * left[i] + right[i] * right[i]);
  return out;
}

// How near a band's measured late decay must come to Eyring's: 10 %, 15 % at 125 Hz.
double decay_tolerance(int b) { return b == 0 ? 0.15 : 0.10; }

Take in(const Room& room) {
  Take t;
  t.room = room;
  return t;
}

double sum_energy(const Mix& m, double from, double to) {
  return energy(m.left, from, to, kRate) + energy(m.right, from, to, kRate);
}

double distance(const Point& a, const Point& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                   (a.z - b.z) * (a.z - b.z));
}

class RoomAcousticsTest : public halvo_test::AssetFolderTest {
 protected:
  void SetUp() override {
    AssetFolderTest::SetUp();
    std::vector<float> click(800, 0.0f);
    click[0] = 1.0f;
    halvo_test::write_wav("click.wav", kRate, {click});
    // A 500 Hz tone faded in over 0.1 s: an abrupt onset would itself be heard, rightly,
    // reverberating at high frequencies.
    std::vector<float> tone = halvo_test::sine(3 * kRate, 500, kRate, 0.5f);
    for (int i = 0; i < kRate / 10; ++i) {
      tone[static_cast<size_t>(i)] *=
          static_cast<float>(0.5 - 0.5 * std::cos(M_PI * i / (kRate / 10)));
    }
    halvo_test::write_wav("tone.wav", kRate, {tone});
    std::string error;
    materials_ = readme_materials(HALVO_REF_README, &error);
    ASSERT_EQ(materials_.size(), 23u) << error;
  }
  Mix take(const Take& t) {
    std::string error;
    Mix m = render(t, &error);
    EXPECT_TRUE(error.empty()) << error;
    return m;
  }
  // The room's own contribution: the take with the room on less the take with it off.
  Mix reflected(Take t, Mix* dry = nullptr) {
    const Mix wet = take(t);
    t.room_on = false;
    const Mix off = take(t);
    if (dry != nullptr) *dry = off;
    return difference(wet, off);
  }
  std::vector<MaterialRow> materials_;
};

TEST_F(RoomAcousticsTest, LateDecayPerBandIsEyringsPlusAir) {
  for (const Room& room : {kSmallHard, kMixed, kHall, kAbsorbent, kCorridor}) {
    const RoomPhysics p = physics(room, materials_);
    double longest = 0;
    for (double t : p.eyring) longest = std::max(longest, t);
    Take t = in(room);
    t.source = Point{0.4, 0.2, -1.0};
    t.listener = Point{-0.3, -0.1, 0.6};
    // The late decay: the room's response once the first two orders of reflection have
    // arrived (three mean free paths on, or after the last image).
    double last = 3 * 4 * p.volume / p.surface / kSoundSpeed;
    for (const Arrival& a : image_arrivals(room, p, t.source, t.listener))
      last = std::max(last, a.delay + 0.005);
    t.seconds = std::min(2.5, last + 0.75 * longest + 0.15);
    const Mix m = reflected(t);
    const size_t start = static_cast<size_t>(last * kRate);
    const auto late = [&](const std::vector<double>& x, int b) {
      const std::vector<double> band = octave_band(x, kCentres[b]);
      return std::vector<double>(band.begin() + static_cast<long>(start), band.end());
    };
    for (int b = 0; b < kBands; ++b) {
      const double expected = p.eyring[static_cast<size_t>(b)];
      const double measured =
          schroeder_decay_seconds(both_ears(late(m.left, b), late(m.right, b)), kRate);
      const double tolerance = decay_tolerance(b) * expected;
      std::printf("%-16s %5.0f Hz: Eyring+air %.3f s, measured %.3f s (%+.1f %%)\n", room.name,
                  kCentres[b], expected, measured, 100 * (measured / expected - 1));
      EXPECT_NEAR(measured, expected, tolerance) << room.name << ", " << kCentres[b] << " Hz";
    }
  }
}

TEST_F(RoomAcousticsTest, TheTransparentRoomAddsNothing) {
  Take t = in(kOpen);
  t.source = Point{1, 0, -2};
  Mix dry;
  const Mix added = reflected(t, &dry);
  const double ratio = sum_energy(added, 0, t.seconds) / sum_energy(dry, 0, t.seconds);
  std::printf("transparent room: added energy %.1f dB\n", db(ratio + 1e-30));
  EXPECT_LT(db(ratio + 1e-30), -60.0);
}

TEST_F(RoomAcousticsTest, DirectToReverberantRatioFollowsTheRevisedTheory) {
  struct Case {
    Room room;
    double distance;
  };
  for (const Case& c : {Case{kMixed, 1}, Case{kMixed, 2}, Case{kMixed, 4}, Case{kHall, 2},
                        Case{kHall, 6}, Case{kHall, 12}, Case{kCorridor, 3}, Case{kCorridor, 12}}) {
    const RoomPhysics p = physics(c.room, materials_);
    Take t = in(c.room);
    t.listener = Point{c.room.size[0] > 20 ? -c.distance / 2 : -0.2, 0.1,
                       c.room.size[0] > 20 ? 0.3 : c.distance / 2};
    t.source =
        c.room.size[0] > 20 ? Point{c.distance / 2, -0.2, 0.3} : Point{0.3, -0.2, -c.distance / 2};
    const double r = distance(t.source, t.listener);
    t.seconds = std::min(2.0, 0.75 * std::max(p.eyring[2], p.eyring[3]) + 0.2);
    Mix dry;
    const Mix added = reflected(t, &dry);
    for (int b : {2, 3}) {
      const double direct =
          band_energy(dry.left, kCentres[b]) + band_energy(dry.right, kCentres[b]);
      const double room_energy =
          band_energy(added.left, kCentres[b]) + band_energy(added.right, kCentres[b]);
      const double measured = db(direct / room_energy);
      const double theory = db((1 / (r * r)) / reflected_energy(p, b, r));
      std::printf("%-14s r %5.2f m %5.0f Hz: D/R theory %+.1f dB, measured %+.1f dB (%+.1f)\n",
                  c.room.name, r, kCentres[b], theory, measured, measured - theory);
      EXPECT_NEAR(measured, theory, 2.0)
          << c.room.name << " at " << r << " m, " << kCentres[b] << " Hz";
    }
  }
}

// Arrivals of the image model, grouped where they fall within a millisecond of each other.
struct Group {
  double start, end, energy;
  int images;
};
std::vector<Group> groups(std::vector<Arrival> arrivals) {
  std::sort(arrivals.begin(), arrivals.end(),
            [](const Arrival& a, const Arrival& b) { return a.delay < b.delay; });
  std::vector<Group> out;
  for (const Arrival& a : arrivals) {
    if (!out.empty() && a.delay - out.back().end < 0.001) {
      out.back().end = a.delay;
      out.back().energy += a.energy;
      ++out.back().images;
    } else {
      out.push_back(Group{a.delay, a.delay, a.energy, 1});
    }
  }
  return out;
}

TEST_F(RoomAcousticsTest, ReflectionsArriveAsTheImageModelPredicts) {
  struct Case {
    Room room;
    Point source, listener;
  };
  const Case cases[] = {
      {kSmallHard, {0.5, 0.3, -1.2}, {-0.4, -0.2, 0.9}},
      {kMixed, {1.0, 0.2, -1.5}, {-0.5, -0.3, 1.0}},
      {kMixed, {2.4, 0.9, -2.0}, {-2.5, -1.0, 1.9}},
      {kMixed, {2.6, 0, -1.0}, {2.6, 0, 0.5}},
      {kHall, {3.0, -3.0, -4.0}, {-5.0, -4.5, 6.0}},
      {kCorridor, {8.0, 0.2, 0.3}, {-4.0, -0.4, -0.5}},
  };
  int present = 0, total = 0;
  for (const Case& c : cases) {
    const RoomPhysics p = physics(c.room, materials_);
    Take t = in(c.room);
    t.source = c.source;
    t.listener = c.listener;
    t.seconds = 0.3;
    const Mix added = reflected(t);
    const std::vector<Arrival> arrivals = image_arrivals(c.room, p, c.source, c.listener);
    // The first energy the room adds: the first sample within 40 dB of the loudest.
    double loudest = 0;
    for (size_t i = 0; i < added.left.size(); ++i)
      loudest = std::max(loudest, added.left[i] * added.left[i] + added.right[i] * added.right[i]);
    size_t first = 0;
    while (first < added.left.size() &&
           added.left[first] * added.left[first] + added.right[first] * added.right[first] <
               loudest * 1e-4)
      ++first;
    double earliest = 1e9;
    for (const Arrival& a : arrivals) earliest = std::min(earliest, a.delay);
    std::printf("%-14s first added energy at %.2f ms, first reflection %.2f ms\n", c.room.name,
                1e3 * first / kRate, 1e3 * earliest);
    EXPECT_NEAR(double(first) / kRate, earliest, 0.0005) << c.room.name;
    for (const Group& g : groups(arrivals)) {
      if (g.start > 0.25) continue;
      const double measured = sum_energy(added, g.start - 0.0003, g.end + 0.0007);
      const double error = db(measured / g.energy);
      const bool ok = std::fabs(error) <= 3.0;
      present += ok ? g.images : 0;
      total += g.images;
      std::printf("  %6.2f ms (%d image%s): predicted %6.1f dB, measured %6.1f dB %s\n",
                  1e3 * g.start, g.images, g.images > 1 ? "s" : "", db(g.energy), db(measured),
                  ok ? "" : "  <-- off");
    }
  }
  std::printf("arrivals present within 3 dB: %d of %d\n", present, total);
  EXPECT_GE(present, 0.9 * total);
}

}  // namespace
}  // namespace room_test

namespace room_test {
namespace {

// The energy of the image arrivals within [from, to) seconds after the direct sound.
double predicted_energy(const std::vector<Arrival>& arrivals, double from, double to) {
  double sum = 0;
  for (const Arrival& a : arrivals) {
    if (a.delay >= from && a.delay < to) sum += a.energy;
  }
  return sum;
}

TEST_F(RoomAcousticsTest, ANearSideWallIsHeardFromItsSideAtItsLevel) {
  // 0.8 m from the wall at x = +3 of the mixed room, the source 2 m ahead.
  const RoomPhysics p = physics(kMixed, materials_);
  Take t = in(kMixed);
  t.listener = Point{2.2, 0, 1.0};
  t.source = Point{2.2, 0, -1.0};
  const std::vector<Arrival> arrivals = image_arrivals(kMixed, p, t.source, t.listener);
  const Arrival* wall = nullptr;
  for (const Arrival& a : arrivals) {
    if (a.order == 1 && a.image.x > 3) wall = &a;
  }
  ASSERT_NE(wall, nullptr);
  for (const bool binaural : {false, true}) {
    t.binaural = binaural;
    t.seconds = 0.1;
    Mix dry;
    const Mix added = reflected(t, &dry);
    // The direct sound reaches the ears at the head's own delay (binaurally its impulse
    // response peaks some 0.6 ms in), the reflection as much later; its window, 2.5 ms around
    // that, holds no other arrival.
    size_t peak = 0;
    for (size_t i = 0; i < dry.left.size(); ++i) {
      if (dry.left[i] * dry.left[i] + dry.right[i] * dry.right[i] >
          dry.left[peak] * dry.left[peak] + dry.right[peak] * dry.right[peak])
        peak = i;
    }
    const double arrival = wall->delay + double(peak) / kRate;
    const double from = arrival - 0.0005, to = arrival + 0.002;
    const double left = energy(added.left, from, to, kRate),
                 right = energy(added.right, from, to, kRate);
    const double direct = sum_energy(dry, 0, 0.006);
    // Its level as the head hears a sound from there: relative to a source at the image,
    // heard without the room, whose energy the wall's absorption scales.
    Take image = t;
    image.room_on = false;
    image.source = wall->image;
    const Mix heard = take(image);
    const double at_image =
        sum_energy(heard, 0, 0.006) *
        (wall->energy * distance(wall->image, t.listener) * distance(wall->image, t.listener));
    const double level = db((left + right) / direct), predicted = db(at_image / direct);
    const double side = db(right / left), image_side = db(energy(heard.right, 0, 0.006, kRate) /
                                                          energy(heard.left, 0, 0.006, kRate));
    std::printf(
        "%s: side wall at %.2f ms, %+.1f dB on the direct sound (image source through the same "
        "renderer: %+.1f dB), right ear %+.1f dB over left (image source: %+.1f dB)\n",
        binaural ? "binaural" : "stereo", 1e3 * wall->delay, level, predicted, side, image_side);
    EXPECT_GT(side, 3.0) << (binaural ? "binaural" : "stereo");
    EXPECT_NEAR(level, predicted, 2.0) << (binaural ? "binaural" : "stereo");
  }
}

TEST_F(RoomAcousticsTest, AWallOrACornerChangesTheEarlyEnergyAsTheImageModelDoes) {
  const RoomPhysics p = physics(kMixed, materials_);
  struct Position {
    const char* name;
    Point listener, source;
  };
  const Position positions[] = {
      // Off the room's axes, so that no two images arrive together (coincident arrivals would
      // add as amplitudes, which the energies below do not model).
      {"middle", {0.37, 0.21, 0.5}, {-0.23, -0.13, -1.0}},
      {"near a wall", {2.6, 0.21, 0.5}, {2.4, -0.13, -1.0}},
      {"in a corner", {2.6, -1.1, 2.1}, {2.3, -0.9, 0.6}},
  };
  double reference_measured = 0, reference_predicted = 0;
  for (const Position& where : positions) {
    Take t = in(kMixed);
    t.listener = where.listener;
    t.source = where.source;
    t.seconds = 0.1;
    const Mix added = reflected(t);
    // Up to just before the late reverb's onset, two mean free paths after the direct sound.
    const double end = 2 * 4 * p.volume / p.surface / kSoundSpeed;
    const double measured = db(sum_energy(added, 0, end));
    const double predicted =
        db(predicted_energy(image_arrivals(kMixed, p, t.source, t.listener), -1, end - 0.001));
    if (where.name == positions[0].name) {
      reference_measured = measured;
      reference_predicted = predicted;
    }
    std::printf(
        "%-12s early energy %+.1f dB from the middle (image model %+.1f dB); %.1f / %.1f dB\n",
        where.name, measured - reference_measured, predicted - reference_predicted, measured,
        predicted);
    EXPECT_NEAR(measured - reference_measured, predicted - reference_predicted, 1.5) << where.name;
  }
}

TEST_F(RoomAcousticsTest, TheReverberantLevelIgnoresTheSourcesDirectionAndTheHeadsTurn) {
  const RoomPhysics p = physics(kMixed, materials_);
  const double from = 2 * 4 * p.volume / p.surface / kSoundSpeed + 0.06;
  double lowest = 1e9, highest = -1e9;
  const float s = std::sqrt(0.5f);
  struct Pose {
    double azimuth_deg;
    std::array<float, 4> head;
  };
  for (const Pose& pose :
       {Pose{0, {0, 0, 0, 1}}, Pose{90, {0, 0, 0, 1}}, Pose{180, {0, 0, 0, 1}},
        Pose{270, {0, 0, 0, 1}}, Pose{0, {0, s, 0, s}}, Pose{0, {0, 0.38268f, 0, 0.92388f}}}) {
    Take t = in(kMixed);
    t.binaural = true;
    t.listener = Point{0.2, 0, 0.3};
    const double a = pose.azimuth_deg * M_PI / 180;
    t.source = Point{0.2 + 2 * std::sin(a), 0, 0.3 - 2 * std::cos(a)};
    t.head = pose.head;
    t.seconds = 0.5;
    const double level = db(sum_energy(take(t), from, t.seconds));
    lowest = std::min(lowest, level);
    highest = std::max(highest, level);
    std::printf("azimuth %3.0f, head turned %4.1f deg: reverberant level %.2f dB\n",
                pose.azimuth_deg, 2 * std::acos(pose.head[3]) * 180 / M_PI, level);
  }
  EXPECT_LE(highest - lowest, 0.5);
}

// By the mixing time, the time after which a room's response is heard as a diffuse field
// (the 95 % point of Lindau, Kosanke and Weinzierl's listening tests, 2012: 0.0117 V + 50.1 ms,
// V in m^3), the echo density is a diffuse field's. A network of a few long delay lines
// returns a handful of echoes a pass: a 30 m hall's first passes would be heard as a pattern.
TEST_F(RoomAcousticsTest, TheLateFieldIsDenseByTheMixingTime) {
  for (const Room& room : {kSmallHard, kMixed, kHall, kAbsorbent, kCorridor}) {
    const RoomPhysics p = physics(room, materials_);
    const double mixing = 0.0117 * p.volume / 1000 + 0.0501;
    Take t = in(room);
    t.source = Point{0.3, 0.1, -1.3};
    t.listener = Point{-0.2, -0.1, 0.6};
    t.seconds = mixing + 0.12;
    const Mix added = reflected(t);
    // The median over the 0.1 s after it, 1 ms apart: a corridor's flutter between its end
    // walls is a true echo of the box, which the late field need not hide.
    std::vector<double> densities;
    for (int ms = 0; ms < 100; ++ms) {
      densities.push_back(echo_density(added.left, mixing + ms / 1e3, kRate));
    }
    std::nth_element(densities.begin(), densities.begin() + 50, densities.end());
    const double density = densities[50];
    std::printf("%-14s mixing time %.0f ms: echo density %.2f (median over the 0.1 s after it)\n",
                room.name, 1e3 * mixing, density);
    EXPECT_GE(density, 0.9) << room.name;
  }
}

TEST_F(RoomAcousticsTest, TheLateFieldsCoherenceIsTheHeadsDiffuseFields) {
  // The head the engine renders with by default, measured here from its dataset alone.
  std::string error;
  const Bands head = head_diffuse_coherence(VEXA_TEST_SOFA_PATH, &error);
  ASSERT_TRUE(error.empty()) << error;
  const RoomPhysics p = physics(kHall, materials_);
  Take t = in(kHall);
  t.binaural = true;
  t.source = Point{2, 0, -3};
  t.seconds = 2.3;
  const Mix m = take(t);
  // The late field from 0.25 s (after the last second-order image) to 2.25 s, each band made
  // stationary by undoing its Eyring decay, so that the whole window counts alike.
  constexpr double kFrom = 0.25, kTo = 2.25;
  const auto late = [&](const std::vector<double>& x, size_t b) {
    const std::vector<double> band = octave_band(x, kCentres[b]);
    std::vector<double> out(band.begin() + static_cast<long>(kFrom * kRate),
                            band.begin() + static_cast<long>(kTo * kRate));
    for (size_t i = 0; i < out.size(); ++i)
      out[i] *= std::exp(6.908 * (double(i) / kRate) / p.eyring[b]);
    return out;
  };
  for (size_t b = 1; b < kCentres.size(); ++b) {
    const double c = coherence(late(m.left, b), late(m.right, b), kRate);
    // Two independent signals of bandwidth B over T seconds correlate by chance with a spread
    // of 1 / sqrt(B T) (B the band's equivalent bandwidth, (sum w^2)^2 / sum w^4 of its
    // weights). A network of delay lines has B times its total delay modes in the band, which
    // no longer window adds to: T is the shorter of the window and that delay (the README's
    // 16 lines around the mean free path, 0.56 s in the hall). The bar is three spreads, and
    // 0.05 for what a third-order decoder cannot hold of the head (below 1.5 kHz, where it is
    // fitted in full, an isotropic field through it comes within 0.03 of the head's coherence).
    double power = 0, square = 0;
    for (double hz = 1; hz < 24000; hz += 1) {
      const double w2 = std::pow(octave_weight(hz, kCentres[b]), 2);
      power += w2;
      square += w2 * w2;
    }
    const double network_delay = 16 * 4 * p.volume / p.surface / kSoundSpeed;
    const double seconds = std::min(kTo - kFrom, network_delay);
    const double bar = 3 / std::sqrt(power * power / square * seconds) + 0.05;
    std::printf(
        "%5.0f Hz: late field's interaural coherence %.3f, the head's diffuse field's %.3f "
        "(bar %.3f)\n",
        kCentres[b], c, head[b], bar);
    EXPECT_NEAR(c, head[b], bar) << kCentres[b] << " Hz";
  }
}

TEST_F(RoomAcousticsTest, TheAdjustmentsDoWhatTheReadmeSays) {
  // The time adjustment scales every band's decay; the brightness b multiplies the 2, 4 and
  // 8 kHz bands' by b, b^2 and b^3 and leaves the others; the decay never goes below 0.05 s.
  const Room room = kHall;
  const RoomPhysics p = physics(room, materials_);
  struct Case {
    float time, brightness;
  };
  for (const Case& c : {Case{0.5f, 1}, Case{1, 0.8f}, Case{1, 1.25f}}) {
    Take t = in(room);
    t.source = Point{3.0, -3.0, -4.0};
    t.listener = Point{-5.0, -4.5, 6.0};
    t.time_adjust = c.time;
    t.brightness = c.brightness;
    double last = 0;
    for (const Arrival& a : image_arrivals(room, p, t.source, t.listener))
      last = std::max(last, a.delay + 0.005);
    t.seconds = last + 1.4;
    const Mix m = reflected(t);
    for (int b = 0; b < kBands; ++b) {
      const double tilt = b >= 4 ? std::pow(c.brightness, b - 3) : 1.0;
      const double expected = std::max(0.05, p.eyring[static_cast<size_t>(b)] * c.time * tilt);
      std::vector<double> band =
          both_ears(octave_band(m.left, kCentres[b]), octave_band(m.right, kCentres[b]));
      band.erase(band.begin(), band.begin() + static_cast<long>(last * kRate));
      const double measured = schroeder_decay_seconds(band, kRate);
      std::printf(
          "time %.1f brightness %.1f %5.0f Hz: expected %.3f s, measured %.3f s (%+.1f %%)\n",
          c.time, c.brightness, kCentres[b], expected, measured, 100 * (measured / expected - 1));
      EXPECT_NEAR(measured, expected, decay_tolerance(b) * expected)
          << c.time << " " << c.brightness << " " << kCentres[b];
    }
  }
  // Time adjustment 0: every band at the 0.05 s floor, so 0.1 s after the late reverb's onset
  // (two mean free paths, plus its shortest line) it has fallen by 120 dB; at the old fixed
  // structure's 0.15 s it would have fallen by 40.
  Take t = in(kMixed);
  t.source = Point{0.4, 0.2, -1.0};
  t.listener = Point{-0.3, -0.1, 0.6};
  t.time_adjust = 0;
  t.seconds = 0.3;
  const Mix m = reflected(t);
  const double onset = 2 * 4 * p.volume / p.surface / kSoundSpeed;
  const RoomPhysics mixed = physics(kMixed, materials_);
  const double start = 2.6 * 4 * mixed.volume / mixed.surface / kSoundSpeed;
  (void)onset;
  const double early = sum_energy(m, start, start + 0.01),
               later = sum_energy(m, start + 0.1, start + 0.11);
  std::printf("time 0: the late reverb falls %.0f dB in 0.1 s\n", db(early / (later + 1e-300)));
  EXPECT_GT(db(early / (later + 1e-300)), 90.0);
}

TEST_F(RoomAcousticsTest, TheGainScalesTheRoomExactly) {
  Take t = in(kMixed);
  t.source = Point{1, 0.2, -1.5};
  t.seconds = 0.3;
  const Mix unity = reflected(t);
  t.gain = 2.5f;
  const Mix louder = reflected(t);
  double worst = 0, peak = 0;
  for (size_t i = 0; i < unity.left.size(); ++i) {
    worst = std::max(worst, std::fabs(louder.left[i] - 2.5 * unity.left[i]));
    peak = std::max(peak, std::fabs(unity.left[i]));
  }
  EXPECT_LT(worst, 1e-6 * peak);
}

// A few updates a second render blocks longer than the reflections' reach: the room must sound
// the same as at 60 (the reflections of a still source, sample for sample; the late reverb too).
TEST_F(RoomAcousticsTest, LongBlocksRenderTheSameRoom) {
  Take t = in(kSmallHard);
  t.source = Point{1, 0.2, -1.2};
  t.seconds = 0.5;
  const Mix at_60 = reflected(t);
  for (const int updates : {2, 1}) {
    t.updates_per_second = updates;
    const Mix slow = reflected(t);
    ASSERT_GE(slow.left.size(), at_60.left.size());
    double worst = 0, peak = 0;
    for (size_t i = 0; i < at_60.left.size(); ++i) {
      worst = std::max({worst, std::fabs(slow.left[i] - at_60.left[i]),
                        std::fabs(slow.right[i] - at_60.right[i])});
      peak = std::max({peak, std::fabs(at_60.left[i]), std::fabs(at_60.right[i])});
    }
    if (worst == 0) {
      std::printf("%d updates a second: the room sample for sample as at 60\n", updates);
    } else {
      std::printf("%d updates a second: the room within %.1f dB of its peak at 60\n", updates,
                  db(worst * worst / (peak * peak)));
    }
    EXPECT_LT(worst, 1e-4 * peak) << updates << " updates a second";
  }
}

TEST_F(RoomAcousticsTest, AMovingSourceGlidesWithoutClicks) {
  Take t = in(kMixed);
  t.binaural = true;
  t.file = "tone.wav";
  t.seconds = 2.5;
  t.before = [](void* context, int32_t id, int update) {
    const double a = update * 6.0 * M_PI / 180;  // 6 degrees per update, 2 m away
    vexa_audio_set_sound_object_position(static_cast<vexa_audio_context_*>(context), id,
                                         float(2 * std::sin(a)), 0, float(-2 * std::cos(a)));
  };
  const Mix m = take(t);
  for (const std::vector<double>* ear : {&m.left, &m.right}) {
    // Once the fade-in's own reverberation has died down (the room's decay is 0.3 to 0.5 s
    // above 500 Hz).
    const std::vector<float> x(ear->begin() + kRate, ear->end());
    const double worst = halvo_binaural::worst_high_band_db(x, 0, x.size(), 3000, 960);
    std::printf("moving tone in the room: worst 20 ms above 3 kHz %.1f dB\n", worst);
    EXPECT_LT(worst, -60.0);
  }
}

}  // namespace
}  // namespace room_test
