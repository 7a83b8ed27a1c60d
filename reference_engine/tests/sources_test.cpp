// Files, source creation, ids and the engine's results for every kind of bad call.
#include <unistd.h>

#include <cmath>
#include <limits>

#include <filesystem>
#include <fstream>

#include "engine_fixture.h"

namespace halvo_test {
namespace {

// Gives each test its own set of small files: usable ones with 1, 2 and 4 channels, and ones to be
// turned away because they have three channels, no samples or no sound data. The names are
// relative, so the files land in the current directory.
class SourcesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    write_wav("mono.wav", 48000, {constant(100, 0.5f)});
    write_wav("stereo.wav", 48000, {constant(100, 0.5f), constant(100, -0.5f)});
    write_wav("ambix.wav", 48000, Channels(4, constant(100, 0.25f)));
    write_wav("three.wav", 48000, Channels(3, constant(100, 0.25f)));
    std::ofstream("garbage.wav") << "not a sound file at all";
    write_wav("empty.wav", 48000, {std::vector<float>{}});
    std::filesystem::create_directory("sub");
    write_wav("sub/nested.wav", 48000, {constant(100, 0.5f)});
  }
};

TEST_F(SourcesTest, EachKindAcceptsItsChannelCountsAndRefusesOthers) {
  using Create = int32_t (HalvoWorldClient::*)(const char*);
  // The creators share one signature, so a member pointer lets a single loop drive all three
  // kinds.
  struct Case {
    const char* kind;
    Create create;
    const char* file;
    bool accepted;
  };
  const Case cases[] = {
      {"object", &HalvoWorldClient::createSoundObject, "mono.wav", true},
      {"object", &HalvoWorldClient::createSoundObject, "stereo.wav", true},
      {"object", &HalvoWorldClient::createSoundObject, "ambix.wav", false},
      {"channel", &HalvoWorldClient::createSoundChannel, "mono.wav", true},
      {"channel", &HalvoWorldClient::createSoundChannel, "stereo.wav", true},
      {"channel", &HalvoWorldClient::createSoundChannel, "ambix.wav", false},
      {"soundfield", &HalvoWorldClient::createSoundfield, "ambix.wav", true},
      {"soundfield", &HalvoWorldClient::createSoundfield, "mono.wav", false},
      {"soundfield", &HalvoWorldClient::createSoundfield, "stereo.wav", false},
  };
  // Counts accepted files only, which also checks that a refusal uses up no id: the two objects
  // get 0 and 1, the two channels 2 and 3, and the soundfield 4, although refusals lie between
  // them.
  int32_t next_id = 0;
  for (const Case& c : cases) {
    // The parentheses are needed because a call binds more tightly than ->*.
    const int32_t result = (client_->*c.create)(c.file);
    if (c.accepted) {
      EXPECT_EQ(result, next_id++) << c.kind << " " << c.file;
    } else {
      EXPECT_EQ(result, HALVO_REF_ERR_UNSUPPORTED_FILE) << c.kind << " " << c.file;
    }
  }
}

TEST_F(SourcesTest, FilesThatCannotBeUsedGiveTheirErrors) {
  // A name with no file behind it and a file with unusable contents have different errors.
  // Preloading has no source kind to check against, so three channels are refused here because no
  // kind takes them.
  const std::pair<const char*, int32_t> cases[] = {
      {"missing.wav", HALVO_REF_ERR_UNKNOWN_FILE},
      {"sub", HALVO_REF_ERR_UNKNOWN_FILE},  // a folder is not a file
      {"garbage.wav", HALVO_REF_ERR_UNSUPPORTED_FILE},
      {"three.wav", HALVO_REF_ERR_UNSUPPORTED_FILE},
      {"empty.wav", HALVO_REF_ERR_UNSUPPORTED_FILE},
      {"", HALVO_REF_ERR_REFUSED_NAME},
      {"sub/nested.wav", HALVO_REF_OK},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(client_->preloadSoundfile(name), expected) << name;
  }
  // Creating a source reports the same error as preloading for a missing file, and a null name is
  // a bad parameter rather than a refused name.
  EXPECT_EQ(client_->createSoundObject("missing.wav"), HALVO_REF_ERR_UNKNOWN_FILE);
  EXPECT_EQ(client_->preloadSoundfile(nullptr), HALVO_REF_ERR_BAD_PARAMETER);
  EXPECT_EQ(client_->createSoundObject(nullptr), HALVO_REF_ERR_BAD_PARAMETER);
}

// The refused names point at real, valid files, so a success would mean the file was opened.
TEST_F(SourcesTest, NamesOutsideTheAssetRootAreRefusedUnopened) {
  const std::string absolute = folder_ + "/mono.wav";
  // Steps out of the folder and straight back in: for a folder /tmp/abc this is ../abc/mono.wav,
  // which leads to the same file as the plain name.
  const std::string outside =
      "../" + std::filesystem::path(folder_).filename().string() + "/mono.wav";
  // The name sub/../mono.wav never leaves the folder and is refused all the same, so the rule
  // concerns the ".." component itself and not where the path ends up.
  for (const std::string& name : {absolute, outside, std::string("sub/../mono.wav"),
                                  std::string(".."), std::string("sub/..")}) {
    EXPECT_EQ(client_->preloadSoundfile(name.c_str()), HALVO_REF_ERR_REFUSED_NAME) << name;
    EXPECT_EQ(client_->createSoundObject(name.c_str()), HALVO_REF_ERR_REFUSED_NAME) << name;
  }
  // Dots that are not a whole ".." component are ordinary names.
  write_wav("..mono.wav", 48000, {constant(10, 0.5f)});
  EXPECT_EQ(client_->preloadSoundfile("..mono.wav"), HALVO_REF_OK);
  EXPECT_EQ(client_->preloadSoundfile("./mono.wav"), HALVO_REF_OK);
}

TEST_F(SourcesTest, PreloadedFileIsDecodedOnceAndUnloadDropsIt) {
  ASSERT_EQ(client_->preloadSoundfile("mono.wav"), HALVO_REF_OK);
  // Has to follow the preload. With the file gone, a later success can only come from samples
  // already in memory.
  std::filesystem::remove("mono.wav");
  // Served from the cache: the file on disk is gone.
  const int32_t first = client_->createSoundObject("mono.wav");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(client_->createSoundChannel("mono.wav"), 1);
  EXPECT_EQ(client_->unloadSoundfile("mono.wav"), HALVO_REF_OK);
  // The second unload finds nothing to drop, and the create after it has to go back to the disk,
  // where the file no longer exists. Both therefore give the unknown file error.
  EXPECT_EQ(client_->unloadSoundfile("mono.wav"), HALVO_REF_ERR_UNKNOWN_FILE);
  EXPECT_EQ(client_->createSoundObject("mono.wav"), HALVO_REF_ERR_UNKNOWN_FILE);
  // Sources made before the unload keep their samples and still play.
  ASSERT_EQ(client_->playSound(first, 1), HALVO_REF_OK);
  const Stereo mix = render(1);
  // The file holds a constant 0.5, so 0.1 asks only for clearly audible output and leaves the
  // exact gain open.
  EXPECT_GT(peak(mix.left, 0, mix.size()), 0.1f);
}

TEST_F(SourcesTest, IdsCountUpAcrossKindsAndAreNeverReused) {
  EXPECT_EQ(client_->createSoundObject("mono.wav"), 0);
  EXPECT_EQ(client_->createSoundfield("ambix.wav"), 1);
  // A failed create in the middle must leave no gap: the channel that follows gets 2.
  EXPECT_EQ(client_->createSoundfield("mono.wav"), HALVO_REF_ERR_UNSUPPORTED_FILE);
  EXPECT_EQ(client_->createSoundChannel("stereo.wav"), 2);
  // Succeeds without a preload, so creating the object has put its file in the cache. The file is
  // still on disk, which lets the next create load it again and receive the new id 3 instead of
  // the old 0.
  ASSERT_EQ(client_->unloadSoundfile("mono.wav"), HALVO_REF_OK);
  EXPECT_EQ(client_->createSoundObject("mono.wav"), 3);
}

TEST_F(SourcesTest, OperationsCheckIdsKindsAndParameters) {
  // The three sources take ids 0, 1 and 2, which makes 3 the first unknown id in the table below.
  // A source added here would turn those rows into calls on a real source.
  const int32_t object = client_->createSoundObject("mono.wav");
  const int32_t field = client_->createSoundfield("ambix.wav");
  const int32_t channel = client_->createSoundChannel("stereo.wav");
  // Only targets for getters that are expected to fail; nothing reads them, so they need no
  // initial values.
  float x, y, z, w, wxyz[4];
  // A valid rotation, w first, so that the wrong kind of source is the only thing left to refuse.
  const float identity[4] = {1, 0, 0, 0};
  const float zero[4] = {0, 0, 0, 0};
  // Every ordered comparison with NaN is false, so a range check such as v < 0 lets it through.
  // That is why it has rows of its own beside the negative values.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* call;
    int32_t result, expected;
  };
  // The calls run while the table is being built, from top to bottom, and the loop below only
  // compares results. Each failing row has one fault, with the other arguments valid. Some rows
  // mark a limit from both sides: a minimum distance of 0 is refused for model 0 but accepted for
  // model 1, and adjustments of 0 are accepted where -1 is not. HALVO_REF_MATERIAL_COUNT itself is
  // already out of range.
  const Case cases[] = {
      {"unknown id play", client_->playSound(99, 0), HALVO_REF_ERR_UNKNOWN_ID},
      {"negative id stop", client_->stopSound(-1), HALVO_REF_ERR_UNKNOWN_ID},
      {"unknown id playing", client_->isSoundPlaying(3), HALVO_REF_ERR_UNKNOWN_ID},
      {"unknown id pause", client_->pauseSound(3), HALVO_REF_ERR_UNKNOWN_ID},
      {"unknown id resume", client_->resumeSound(3), HALVO_REF_ERR_UNKNOWN_ID},
      {"unknown id volume", client_->setSoundVolume(3, 1), HALVO_REF_ERR_UNKNOWN_ID},
      {"position of field", client_->setSoundObjectPosition(field, 1, 2, 3),
       HALVO_REF_ERR_WRONG_KIND},
      {"position of channel", client_->getSoundObjectPosition(channel, &x, &y, &z),
       HALVO_REF_ERR_WRONG_KIND},
      {"rolloff of field", client_->setSoundObjectDistanceRolloffModel(field, 0, 1, 2),
       HALVO_REF_ERR_WRONG_KIND},
      {"rotation of object", client_->setSoundfieldRotation(object, identity),
       HALVO_REF_ERR_WRONG_KIND},
      {"rotation of channel", client_->getSoundfieldRotation(channel, wxyz),
       HALVO_REF_ERR_WRONG_KIND},
      {"NaN position", client_->setSoundObjectPosition(object, nan, 0, 0),
       HALVO_REF_ERR_BAD_PARAMETER},
      {"infinite position",
       client_->setSoundObjectPosition(object, 0, std::numeric_limits<float>::infinity(), 0),
       HALVO_REF_ERR_BAD_PARAMETER},
      {"unknown model", client_->setSoundObjectDistanceRolloffModel(object, 7, 1, 2),
       HALVO_REF_ERR_BAD_PARAMETER},
      {"min above max", client_->setSoundObjectDistanceRolloffModel(object, 1, 3, 2),
       HALVO_REF_ERR_BAD_PARAMETER},
      {"negative min", client_->setSoundObjectDistanceRolloffModel(object, 1, -1, 2),
       HALVO_REF_ERR_BAD_PARAMETER},
      {"log with zero min", client_->setSoundObjectDistanceRolloffModel(object, 0, 0, 2),
       HALVO_REF_ERR_BAD_PARAMETER},
      {"NaN max", client_->setSoundObjectDistanceRolloffModel(object, 2, 0, nan),
       HALVO_REF_ERR_BAD_PARAMETER},
      {"linear from zero", client_->setSoundObjectDistanceRolloffModel(object, 1, 0, 2),
       HALVO_REF_OK},
      {"negative volume", client_->setSoundVolume(object, -0.1f), HALVO_REF_ERR_BAD_PARAMETER},
      {"NaN volume", client_->setSoundVolume(channel, nan), HALVO_REF_ERR_BAD_PARAMETER},
      {"zero rotation", client_->setSoundfieldRotation(field, zero), HALVO_REF_ERR_BAD_PARAMETER},
      {"null rotation", client_->setSoundfieldRotation(field, nullptr),
       HALVO_REF_ERR_BAD_PARAMETER},
      {"null volume out", client_->getSoundVolume(object, nullptr), HALVO_REF_ERR_BAD_PARAMETER},
      {"zero head rotation", client_->setHeadRotation(0, 0, 0, 0), HALVO_REF_ERR_BAD_PARAMETER},
      {"NaN head position", client_->setHeadPosition(0, nan, 0), HALVO_REF_ERR_BAD_PARAMETER},
      {"null head out", client_->getHeadRotation(&x, &y, nullptr, &w), HALVO_REF_ERR_BAD_PARAMETER},
      {"zero room size", client_->setRoomProperties(0, 3, 4, 1, 1, 1), HALVO_REF_ERR_BAD_PARAMETER},
      {"NaN room size", client_->setRoomProperties(3, nan, 4, 1, 1, 1),
       HALVO_REF_ERR_BAD_PARAMETER},
      {"unknown material", client_->setRoomProperties(3, 3, 4, 1, HALVO_REF_MATERIAL_COUNT, 1),
       HALVO_REF_ERR_BAD_PARAMETER},
      {"negative material", client_->setRoomProperties(3, 3, 4, -1, 1, 1),
       HALVO_REF_ERR_BAD_PARAMETER},
      {"negative reverb time", client_->setRoomReverbAdjustments(1, -1, 1),
       HALVO_REF_ERR_BAD_PARAMETER},
      {"NaN brightness", client_->setRoomReverbAdjustments(1, 1, nan), HALVO_REF_ERR_BAD_PARAMETER},
      {"good room", client_->setRoomProperties(3, 3, 4, 0, 22, 12), HALVO_REF_OK},
      {"zero adjustments", client_->setRoomReverbAdjustments(0, 0, 0), HALVO_REF_OK},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.call;
}

TEST_F(SourcesTest, ValuesReadBackAsSetAndRotationsAreNormalised) {
  const int32_t object = client_->createSoundObject("mono.wav");
  const int32_t field = client_->createSoundfield("ambix.wav");
  float x = 0, y = 0, z = 0, w = 0, volume = 0, wxyz[4] = {};
  // Read before any volume is set, so this checks the starting value of a new source.
  EXPECT_EQ(client_->getSoundVolume(field, &volume), HALVO_REF_OK);
  EXPECT_EQ(volume, 1.0f);
  ASSERT_EQ(client_->setSoundObjectPosition(object, 1.5f, -2.0f, 0.25f), HALVO_REF_OK);
  ASSERT_EQ(client_->getSoundObjectPosition(object, &x, &y, &z), HALVO_REF_OK);
  // Exact comparison works because 1.5, -2 and 0.25 have exact binary forms; a value like 0.1
  // handed in as a double would not compare equal.
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(y, -2.0f);
  EXPECT_EQ(z, 0.25f);
  ASSERT_EQ(client_->setSoundVolume(object, 0.25f), HALVO_REF_OK);
  ASSERT_EQ(client_->getSoundVolume(object, &volume), HALVO_REF_OK);
  EXPECT_EQ(volume, 0.25f);
  const float doubled[4] = {0, 0, 2, 0};  // 180 degrees about +Y, not unit length
  ASSERT_EQ(client_->setSoundfieldRotation(field, doubled), HALVO_REF_OK);
  ASSERT_EQ(client_->getSoundfieldRotation(field, wxyz), HALVO_REF_OK);
  // The quaternion {0, 0, 2, 0} has length 2, so its y part comes back as 2 / 2 = 1. Normalising
  // involves rounding, hence the tolerant comparison.
  EXPECT_FLOAT_EQ(wxyz[2], 1.0f);
  ASSERT_EQ(client_->setHeadPosition(4, 5, 6), HALVO_REF_OK);
  ASSERT_EQ(client_->getHeadPosition(&x, &y, &z), HALVO_REF_OK);
  EXPECT_EQ(x + y + z, 15.0f);
  // The head's rotation takes w last, unlike the soundfield's array, which starts with it. The 3
  // is therefore w, an unturned head of length 3, and reads back as 1.
  ASSERT_EQ(client_->setHeadRotation(0, 0, 0, 3), HALVO_REF_OK);
  ASSERT_EQ(client_->getHeadRotation(&x, &y, &z, &w), HALVO_REF_OK);
  EXPECT_FLOAT_EQ(w, 1.0f);
}

TEST_F(SourcesTest, FixedAnswersOfTheClient) {
  EXPECT_EQ(client_->getVersion().major, HALVO_REF_VERSION_MAJOR);
  EXPECT_EQ(client_->getVersion().minor, HALVO_REF_VERSION_MINOR);
  // The reported delay is one block, so a change of block size must show up here too.
  EXPECT_EQ(client_->getRenderingDelay(), kBlock);
  EXPECT_EQ(client_->init(0), 1);  // again: still initialised
  // These return nothing that is checked; the test only needs the client to go on answering
  // afterwards.
  client_->reservedOperation7();
  client_->reservedOperation9();
  EXPECT_EQ(client_->enableRoom(1), HALVO_REF_OK);
  EXPECT_EQ(client_->pause(), HALVO_REF_OK);
  EXPECT_EQ(client_->resume(), HALVO_REF_OK);
}

}  // namespace
}  // namespace halvo_test
