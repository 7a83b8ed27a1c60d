// Roll-off, constant-power panning in the head frame, soundfield rotation and decoding,
// head-locked channels, and gains that glide instead of stepping.
#include <cmath>
#include <functional>

#include "engine_fixture.h"

namespace halvo_test {
namespace {

// Checks the stereo render path by playing known signals through an engine client and reading the
// gains back from the mix. The placement tests share steady(), which writes a looping file of
// constant samples, lets a callback place the source and the head, and returns the last output
// sample of each side. Tables of cases then compare those two numbers with roll-off, panning and
// soundfield results worked out by hand, with restart() before each case. The final test plays a
// sine instead and inspects the whole mix block by block, because it is about the change between
// gains.
constexpr float kCentre = 0.70710678f;  // cos(pi/4): each side of a centred source

struct Gains {
  float left, right;
};

// The stereo panner's laws (HALVO_RENDER=stereo).
class SpatialTest : public EngineTest {
 protected:
  const char* render_mode() const override { return "stereo"; }
  // The steady output of one playing source (looping DC 1.0 file), after `setup` placed it.
  Gains steady(const std::string& kind, const Channels& file,
               const std::function<void(HalvoWorldClient*, int32_t)>& setup) {
    // The test signals are constant, so a settled output sample is the gain itself times the input
    // level, with no phase to allow for.
    write_wav("steady.wav", 48000, file);
    int32_t id = -1;
    if (kind == "object") id = client_->createSoundObject("steady.wav");
    if (kind == "field") id = client_->createSoundfield("steady.wav");
    if (kind == "channel") id = client_->createSoundChannel("steady.wav");
    // An unknown kind creates nothing and leaves id at -1, which fails here.
    EXPECT_GE(id, 0);
    setup(client_, id);
    EXPECT_EQ(client_->playSound(id, 1), HALVO_REF_OK);
    // The second update leaves the gains settled whatever ramp the first one held. Two blocks
    // outlast the 1000-sample files used here, so without looping the last sample would be
    // silence.
    const Stereo mix = render(2);
    return Gains{mix.left.back(), mix.right.back()};
  }
};

TEST_F(SpatialTest, DistanceRolloffModels) {
  struct Case {
    int32_t model;  // -1: leave the default (logarithmic, 1 to 500)
    // The gain is the expected roll-off times volume, before the centre pan is applied.
    float min, max, distance, volume, gain;
  };
  // Logarithmic gain is min / distance, with the distance held between min and max: 2 / 8 = 0.25,
  // and 400 is held at 100, giving 0.01. Linear gain is (max - distance) / (max - min), so (5 - 3)
  // / 4 = 0.5, and 0 past max. The last row multiplies the default roll-off at 2, 0.5, by the
  // volume 0.5.
  const Case cases[] = {
      {HALVO_REF_ROLLOFF_LOGARITHMIC, 1, 100, 0.5f, 1, 1.0f},
      {HALVO_REF_ROLLOFF_LOGARITHMIC, 1, 100, 2, 1, 0.5f},
      {HALVO_REF_ROLLOFF_LOGARITHMIC, 2, 100, 8, 1, 0.25f},
      {HALVO_REF_ROLLOFF_LOGARITHMIC, 1, 100, 400, 1, 0.01f},  // held beyond max
      {HALVO_REF_ROLLOFF_LINEAR, 1, 5, 0.5f, 1, 1.0f},
      {HALVO_REF_ROLLOFF_LINEAR, 1, 5, 3, 1, 0.5f},
      {HALVO_REF_ROLLOFF_LINEAR, 1, 5, 6, 1, 0.0f},
      {HALVO_REF_ROLLOFF_NONE, 1, 5, 50, 1, 1.0f},
      {-1, 0, 0, 4, 1, 0.25f},
      {-1, 0, 0, 2, 0.5f, 0.25f},
  };
  for (const Case& c : cases) {
    restart();
    const Gains g =
        steady("object", {constant(1000, 1.0f)}, [&](HalvoWorldClient* client, int32_t id) {
          if (c.model >= 0) {
            // A failed ASSERT returns from this lambda only, so steady() still goes on to play and
            // measure.
            ASSERT_EQ(client->setSoundObjectDistanceRolloffModel(id, c.model, c.min, c.max), 0);
          }
          // Straight ahead is -z, where the pan is centred and both sides carry the same share of
          // the gain.
          ASSERT_EQ(client->setSoundObjectPosition(id, 0, 0, -c.distance), 0);
          ASSERT_EQ(client->setSoundVolume(id, c.volume), 0);
        });
    EXPECT_NEAR(g.left, c.gain * kCentre, 1e-5) << "model " << c.model << " at " << c.distance;
    EXPECT_NEAR(g.right, c.gain * kCentre, 1e-5) << "model " << c.model << " at " << c.distance;
  }
}

// The source is taken relative to the head position and turned by the inverse of the head
// rotation; the resulting x alone decides the pan. Each source is one unit from the head, where
// the default roll-off gives full gain.
TEST_F(SpatialTest, ObjectsArePannedByTheirDirectionInTheHeadFrame) {
  // Sine and cosine of 45 degrees, the half angle in a quaternion for a quarter turn.
  const float s = std::sqrt(0.5f);
  struct Case {
    const char* what;
    float x, y, z;         // source
    float hx, hy, hz;      // head position
    float qx, qy, qz, qw;  // head rotation
    Gains expected;
  };
  // The pan angle is (1 + x) * 45 degrees, with left its cosine and right its sine. At 30 degrees
  // right x is 0.5, so the angle is 67.5 degrees and the gains are 0.3827 and 0.9239. Front,
  // behind and above share x = 0 and sound alike.
  const Case cases[] = {
      {"right", 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, {0, 1}},
      {"left", -1, 0, 0, 0, 0, 0, 0, 0, 0, 1, {1, 0}},
      {"front", 0, 0, -1, 0, 0, 0, 0, 0, 0, 1, {kCentre, kCentre}},
      {"behind", 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, {kCentre, kCentre}},
      {"above", 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, {kCentre, kCentre}},
      {"30 degrees right",
       0.5f,
       0,
       -std::sqrt(0.75f),
       0,
       0,
       0,
       0,
       0,
       0,
       1,
       {0.38268343f, 0.92387953f}},
      {"front, head turned left", 0, 0, -1, 0, 0, 0, 0, s, 0, s, {0, 1}},
      {"front, head turned right", 0, 0, -1, 0, 0, 0, 0, -s, 0, s, {1, 0}},
      {"right, head rolled onto right ear", 1, 0, 0, 0, 0, 0, 0, 0, -s, s, {kCentre, kCentre}},
      {"head moved past the source", 4, 0, 0, 5, 0, 0, 0, 0, 0, 1, {1, 0}},
  };
  for (const Case& c : cases) {
    restart();
    const Gains g =
        steady("object", {constant(1000, 1.0f)}, [&](HalvoWorldClient* client, int32_t id) {
          ASSERT_EQ(client->setSoundObjectPosition(id, c.x, c.y, c.z), 0);
          ASSERT_EQ(client->setHeadPosition(c.hx, c.hy, c.hz), 0);
          ASSERT_EQ(client->setHeadRotation(c.qx, c.qy, c.qz, c.qw), 0);
        });
    EXPECT_NEAR(g.left, c.expected.left, 1e-5) << c.what;
    EXPECT_NEAR(g.right, c.expected.right, 1e-5) << c.what;
  }
}

TEST_F(SpatialTest, SoundfieldsTurnWithTheirRotationAndAgainstTheHead) {
  // A plane wave from the left in AmbiX (W, Y, Z, X) = (1, 1, 0, 0).
  const Channels from_left = {constant(1000, 1), constant(1000, 1), constant(1000, 0),
                              constant(1000, 0)};
  const float s = std::sqrt(0.5f);
  struct Case {
    const char* what;
    // The scalar part comes first here but last in the head rotation below, as the two client
    // calls take them.
    float field[4];  // w, x, y, z
    float head[4];   // x, y, z, w
    Gains expected;
  };
  // The expected gains fit left = (W + Y) / 2 and right = (W - Y) / 2. As recorded Y is 1, giving
  // 1 and 0; a half turn makes Y -1 and swaps the sides; a quarter turn makes Y 0, leaving 0.5 on
  // each. Equal turns of field and head cancel.
  const Case cases[] = {
      {"as recorded", {1, 0, 0, 0}, {0, 0, 0, 1}, {1, 0}},
      {"field turned half round", {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 1}},
      {"field turned left a quarter", {s, 0, s, 0}, {0, 0, 0, 1}, {0.5f, 0.5f}},
      {"head turned half round", {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 1}},
      {"head turned left a quarter", {1, 0, 0, 0}, {0, s, 0, s}, {0.5f, 0.5f}},
      {"field and head turned alike", {s, 0, s, 0}, {0, s, 0, s}, {1, 0}},
  };
  for (const Case& c : cases) {
    restart();
    const Gains g = steady("field", from_left, [&](HalvoWorldClient* client, int32_t id) {
      ASSERT_EQ(client->setSoundfieldRotation(id, c.field), 0);
      ASSERT_EQ(client->setHeadRotation(c.head[0], c.head[1], c.head[2], c.head[3]), 0);
    });
    EXPECT_NEAR(g.left, c.expected.left, 1e-5) << c.what;
    EXPECT_NEAR(g.right, c.expected.right, 1e-5) << c.what;
  }
}

TEST_F(SpatialTest, ChannelsAreHeadLockedAndStereoObjectsAreSummed) {
  const Channels stereo = {constant(1000, 0.3f), constant(1000, -0.2f)};
  const Gains channel = steady("channel", stereo, [](HalvoWorldClient* client, int32_t id) {
    ASSERT_EQ(client->setSoundVolume(id, 0.5f), 0);
    // Neither this half turn nor the move below may alter a head-locked channel: the sides stay
    // unswapped at 0.3 * 0.5 and -0.2 * 0.5.
    ASSERT_EQ(client->setHeadRotation(0, 1, 0, 0), 0);
    ASSERT_EQ(client->setHeadPosition(9, 9, 9), 0);
  });
  EXPECT_NEAR(channel.left, 0.15f, 1e-6);
  EXPECT_NEAR(channel.right, -0.1f, 1e-6);
  // The object is judged against a head at the origin facing ahead, so the pose set above must not
  // survive.
  restart();
  const Gains object = steady("object", stereo, [](HalvoWorldClient* client, int32_t id) {
    ASSERT_EQ(client->setSoundObjectPosition(id, 1, 0, 0), 0);
  });
  EXPECT_NEAR(object.left, 0.0f, 1e-6);
  // The two file channels fold to half their sum, (0.3 - 0.2) / 2 = 0.05, all on the right.
  EXPECT_NEAR(object.right, 0.05f, 1e-6);
}

// A low sine jumps from hard left to hard right, then its volume drops to zero: neither change
// may add a step larger than the gain's ramp over one update.
TEST_F(SpatialTest, MovesAndVolumeChangesGlideAcrossOneUpdate) {
  const auto tone = sine(48000, 50, 48000, 0.5f);
  const int32_t id = playing_object(tone);
  // Set before the first update, so block 0 is hard left from its first sample, with no glide from
  // the centre.
  ASSERT_EQ(client_->setSoundObjectPosition(id, -1, 0, 0), 0);
  ASSERT_EQ(client_->update(), 0);
  ASSERT_EQ(client_->setSoundObjectPosition(id, 1, 0, 0), 0);
  ASSERT_EQ(client_->update(), 0);
  ASSERT_EQ(client_->update(), 0);
  ASSERT_EQ(client_->setSoundVolume(id, 0), 0);
  const Stereo mix = render(2);
  // The three updates above are in the mix too: left, glide to the right, right, fade to zero,
  // silence.
  ASSERT_EQ(mix.size(), 5u * kBlock);

  const float own_step = max_step(tone, 0, tone.size());
  const float ramp_step = 0.5f / kBlock;  // full gain change of a 0.5 amplitude over one update
  // A product of gain and tone steps by at most the tone's own step plus the gain's step times the
  // amplitude; the last term absorbs rounding.
  EXPECT_LE(max_step(mix.left, 0, mix.size()), own_step + ramp_step + 1e-6f);
  EXPECT_LE(max_step(mix.right, 0, mix.size()), own_step + ramp_step + 1e-6f);
  // The changes did happen, each within its update.
  EXPECT_NEAR(peak(mix.left, 0, kBlock), 0.5f, 1e-3);
  EXPECT_EQ(peak(mix.right, 0, kBlock), 0.0f);
  EXPECT_LT(peak(mix.left, 2 * kBlock, 3 * kBlock), 1e-6f);
  EXPECT_GT(peak(mix.right, 2 * kBlock, 3 * kBlock), 0.3f);
  EXPECT_EQ(peak(mix.right, 4 * kBlock, 5 * kBlock), 0.0f);
}

}  // namespace
}  // namespace halvo_test
