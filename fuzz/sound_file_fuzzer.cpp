// Feeds arbitrary bytes to the reference engine's decoder: each input is written to a file in
// the fuzzer's asset folder (under a name whose extension the first byte picks, since some
// formats are known by it) and preloaded on a fresh reference world client, which plays it for
// one update if it decoded.
// Nothing may crash, leak or pass the decoded-size cap, and the only results are success and
// the documented refusals.
#include <android/log.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "halvo_reference.h"
#include "halvo_world_client.h"
#include "halvo_world_client_builder.h"

namespace {

void discard(const struct __android_logger_data* /*data*/, const char* /*message*/) {}

constexpr const char* kNames[] = {"input.wav", "input.flac", "input.ogg", "input.aiff",
                                  "input.au",  "input.caf",  "input.raw", "input"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  __android_log_set_minimum_priority(ANDROID_LOG_VERBOSE);
  __android_log_set_logger(discard);
  char folder[] = "/tmp/vexa-sound-fuzz-XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) {
    std::fprintf(stderr, "fuzz: cannot set up the asset folder\n");
    std::abort();
  }
  // The cap the limits in tools/checks/fuzz.sh are set from (the engine's default is larger,
  // which only makes each input slower, not different).
  setenv("HALVO_MAX_SOUND_MB", "64", 1);
  unsetenv("HALVO_OUTPUT_WAV");
  // One world client kept for the whole run, as an app keeps its context: the decoder of the
  // default HRTF is then designed once, not at every input's init (a decoder is freed with the
  // last world client that renders with it).
  static HalvoWorldClient* const kept = HalvoWorldClientBuilder::createHalvoWorldClient();
  if (kept == nullptr || kept->init(0) == 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
  FILE* file = std::fopen(name, "wb");
  if (file == nullptr) std::abort();
  const bool written = std::fwrite(data + 1, 1, size - 1, file) == size - 1;
  if (std::fclose(file) != 0 || !written) std::abort();

  HalvoWorldClient* client = HalvoWorldClientBuilder::createHalvoWorldClient();
  if (client == nullptr || client->init(0) == 0) std::abort();
  const int32_t result = client->preloadSoundfile(name);
  if (result != HALVO_REF_OK && result != HALVO_REF_ERR_UNSUPPORTED_FILE &&
      result != HALVO_REF_ERR_OUT_OF_MEMORY) {
    std::fprintf(stderr, "fuzz: preloadSoundfile returned %d\n", static_cast<int>(result));
    std::abort();
  }
  if (result == HALVO_REF_OK) {
    // A decoded file plays: a source of the kind its channels allow, for one update.
    int32_t id = client->createSoundChannel(name);
    if (id < 0) id = client->createSoundfield(name);
    if (id >= 0 && client->playSound(id, 1) == HALVO_REF_OK && client->update() != HALVO_REF_OK) {
      std::abort();
    }
    if (client->unloadSoundfile(name) != HALVO_REF_OK) std::abort();
  }
  delete client;
  std::remove(name);
  return 0;
}
