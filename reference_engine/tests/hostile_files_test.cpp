// Files with lying headers, absurd rates and hostile samples are refused (or decoded to their
// real end), never fatal: no buffer is sized from a header, the decoded size is capped, and
// every refusal says which file and why.
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine_fixture.h"

namespace halvo_test {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A mono file of `frames` frames of a 440 Hz tone in the given libsndfile format.
Bytes encoded(int format, int rate, size_t frames) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = format;
  const std::string path = "encoded.tmp";
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
  if (file == nullptr) return {};
  const std::vector<float> tone = sine(frames, 440, rate);
  sf_writef_float(file, tone.data(), static_cast<sf_count_t>(frames));
  sf_close(file);
  Bytes bytes = read_bytes(path);
  std::remove(path.c_str());
  return bytes;
}

void put_le32(Bytes* bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// FLAC's STREAMINFO: the 64 bits after the frame sizes hold the rate (20), channels - 1 (3),
// bits - 1 (5) and the total sample count (36); set the count.
Bytes flac_claiming(uint64_t frames) {
  Bytes bytes = encoded(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 4800);
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = bits << 8 | bytes[18 + i];
  bits = (bits & ~((uint64_t{1} << 36) - 1)) | (frames & ((uint64_t{1} << 36) - 1));
  for (int i = 7; i >= 0; --i, bits >>= 8) bytes[18 + i] = static_cast<unsigned char>(bits);
  return bytes;
}

uint32_t ogg_crc(const unsigned char* data, size_t size) {
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    crc ^= static_cast<uint32_t>(data[i]) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? crc << 1 ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

// An Ogg Vorbis file whose last page's granule position (its length in frames) is `frames`,
// with the page's checksum made right again so that the lie gets through.
Bytes ogg_claiming(uint64_t frames) {
  Bytes bytes = encoded(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 4800);
  size_t last = 0;
  for (size_t at = 0; at + 27 <= bytes.size(); ++at) {
    if (bytes[at] == 'O' && bytes[at + 1] == 'g' && bytes[at + 2] == 'g' && bytes[at + 3] == 'S')
      last = at;
  }
  const size_t segments = bytes[last + 26];
  size_t length = 27 + segments;
  for (size_t s = 0; s < segments; ++s) length += bytes[last + 27 + s];
  for (int i = 0; i < 8; ++i) bytes[last + 6 + i] = static_cast<unsigned char>(frames >> (8 * i));
  put_le32(&bytes, last + 22, 0);
  put_le32(&bytes, last + 22, ogg_crc(&bytes[last], length));
  return bytes;
}

// A 16-bit WAV whose header claims `rate` (the fmt chunk's rate field sits at byte 24).
Bytes wav_at(int rate) {
  Bytes bytes = encoded(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 4800);
  put_le32(&bytes, 24, static_cast<uint32_t>(rate));
  return bytes;
}

class HostileFileTest : public EngineTest {
 protected:
  void TearDown() override {
    unsetenv("HALVO_MAX_SOUND_MB");
    EngineTest::TearDown();
  }
  // The result of preloading `bytes` as `name`, and the log lines it wrote.
  int32_t preload(const std::string& name, const Bytes& bytes, std::vector<std::string>* log) {
    write_bytes(name, bytes);
    take_engine_log();
    const int32_t result = client_->preloadSoundfile(name.c_str());
    *log = take_engine_log();
    return result;
  }
};

TEST_F(HostileFileTest, AbsurdRatesAndLyingLengthsAreRefusedOrDecodedToTheRealEnd) {
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t result;
    const char* cause;  // in the one log line of a refusal
  };
  const Case cases[] = {
      {"rate1.wav", wav_at(1), HALVO_REF_ERR_UNSUPPORTED_FILE,
       "sample rate 1 Hz outside 8000..384000"},
      {"rate7999.wav", wav_at(7999), HALVO_REF_ERR_UNSUPPORTED_FILE, "sample rate 7999 Hz"},
      {"rate384001.wav", wav_at(384001), HALVO_REF_ERR_UNSUPPORTED_FILE, "sample rate 384001 Hz"},
      {"rate8000.wav", wav_at(8000), HALVO_REF_OK, nullptr},
      {"rate384000.wav", wav_at(384000), HALVO_REF_OK, nullptr},
      // Lengths claimed in the header that the data does not have: decoded to its real end.
      {"long.flac", flac_claiming((uint64_t{1} << 36) - 1), HALVO_REF_OK, nullptr},
      {"long.ogg", ogg_claiming(uint64_t{1} << 40), HALVO_REF_OK, nullptr},
      {"wrapping.ogg", ogg_claiming(uint64_t{1} << 62), HALVO_REF_OK, nullptr},
      {"garbage.wav", Bytes(64, 0x5a), HALVO_REF_ERR_UNSUPPORTED_FILE, "garbage.wav: "},
      {"empty.wav", Bytes{}, HALVO_REF_ERR_UNSUPPORTED_FILE, "empty.wav: "},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    EXPECT_EQ(preload(c.name, c.bytes, &log), c.result) << c.name;
    if (c.cause != nullptr) {
      ASSERT_EQ(log.size(), 1u) << c.name;
      EXPECT_NE(log[0].find(c.name), std::string::npos) << log[0];
      EXPECT_NE(log[0].find(c.cause), std::string::npos) << log[0];
    }
  }
  // The lying files play for their real 0.1 s (4800 frames), not for the length they claim.
  for (const char* name : {"long.flac", "long.ogg", "wrapping.ogg"}) {
    restart();
    const int32_t id = client_->createSoundChannel(name);
    ASSERT_GE(id, 0) << name;
    ASSERT_EQ(client_->playSound(id, 0), 0);
    const Stereo mix = render(12);  // 0.2 s
    EXPECT_GT(peak(mix.left, 1000, 4000), 0.3f) << name;
    // (A Vorbis stream may decode up to one 2048-sample block past the length its last page
    // would have trimmed.)
    EXPECT_EQ(peak(mix.left, 4800 + 2048 + 100, mix.size()), 0.0f) << name;
  }
}

TEST_F(HostileFileTest, DecodedSizeIsCappedAtTheEngineRateAndAtTheFilesOwn) {
  setenv("HALVO_MAX_SOUND_MB", "1", 1);
  restart();
  write_wav("small.wav", 48000, {constant(200000, 0.1f)});    // 0.8 MB decoded
  write_wav("large.wav", 48000, {constant(300000, 0.1f)});    // 1.2 MB
  write_wav("upsampled.wav", 8000, {constant(50000, 0.1f)});  // 0.2 MB read, 1.2 MB at 48 kHz
  write_wav("fast.wav", 384000, {constant(300000, 0.1f)});    // 1.2 MB read, 0.15 MB kept
  EXPECT_EQ(client_->preloadSoundfile("small.wav"), HALVO_REF_OK);
  for (const char* name : {"large.wav", "upsampled.wav", "fast.wav"}) {
    take_engine_log();
    EXPECT_EQ(client_->preloadSoundfile(name), HALVO_REF_ERR_UNSUPPORTED_FILE) << name;
    const std::vector<std::string> log = take_engine_log();
    ASSERT_EQ(log.size(), 1u) << name;
    EXPECT_NE(log[0].find("HALVO_MAX_SOUND_MB"), std::string::npos) << log[0];
  }
}

TEST_F(HostileFileTest, NonFiniteAndHugeSamplesRenderFinite) {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> samples = sine(4800, 440, 48000);
  const float hostile[] = {std::nanf(""), inf, -inf, 1e30f, -3e38f};
  for (size_t i = 0; i < std::size(hostile); ++i) samples[100 + 500 * i] = hostile[i];
  write_wav("hostile.wav", 48000, {samples});
  const int32_t id = client_->createSoundChannel("hostile.wav");
  ASSERT_GE(id, 0);
  ASSERT_EQ(client_->playSound(id, 1), 0);
  ASSERT_EQ(client_->setSoundVolume(id, 1000), 0);
  ASSERT_EQ(client_->enableRoom(1), 0);
  const Stereo mix = render(30);
  for (size_t i = 0; i < mix.size(); ++i) {
    ASSERT_TRUE(std::isfinite(mix.left[i]) && std::isfinite(mix.right[i])) << "sample " << i;
  }
  // Huge samples are clipped at 60 dB above full scale (then times the volume).
  EXPECT_LE(peak(mix.left, 0, 4800), 1.5e6f);
}

}  // namespace
}  // namespace halvo_test
