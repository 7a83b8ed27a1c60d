// Placing a source and turning the listener's head: through the library into the reference
// engine, beside the OpenAL Soft call an application would otherwise make, on a loopback
// device (nothing is played; both sides only take the new value).
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "pair_summary.h"
#include "vexa_audio.h"

namespace {

// The defaults mean "not set up": source stays -1 if any earlier step failed, so testing it alone
// also covers a missing context.
struct HalvoScene {
  vexa_audio_context_* context = nullptr;
  int32_t source = -1;
};

// The reference engine finds sound files under the current directory.
HalvoScene& halvo() {
  // The set-up runs once, on first use, and its result is shared by both library benchmarks. A
  // failed step returns what was made so far.
  static HalvoScene scene = [] {
    HalvoScene made;
    // This changes the directory of the whole process, and must come before the sound object is
    // created by its bare file name.
    if (chdir(VEXA_CALL_COST_ASSET_DIR) != 0) return made;
    made.context = vexa_audio_create(nullptr, nullptr, 0, 0);
    if (made.context != nullptr)
      made.source = vexa_audio_create_sound_object(made.context, "chime.wav");
    return made;
  }();
  return scene;
}

// Source 0 means that none was generated, since alGenSources does not hand out 0 as a name.
struct OpenAlScene {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  ALuint source = 0;
};

OpenAlScene& openal() {
  static OpenAlScene scene = [] {
    OpenAlScene made;
    // The loopback function belongs to an extension, so it is looked up at run time. Where it is
    // missing the pointer is null, and the OpenAL benchmarks are skipped with a message.
    auto open_loopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (open_loopback == nullptr) return made;
    made.device = open_loopback(nullptr);
    // Pairs of key and value, closed by 0. A loopback device has no hardware to take a format
    // from, so the channels, sample type and rate must be given here.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 48000,
                                 0};
    made.context = made.device ? alcCreateContext(made.device, attributes) : nullptr;
    // The al calls act on the current context, so it has to be made current before the source is
    // generated.
    if (made.context == nullptr || !alcMakeContextCurrent(made.context)) return made;
    alGenSources(1, &made.source);
    return made;
  }();
  return scene;
}

void object_position_library(benchmark::State& state) {
  HalvoScene& scene = halvo();
  if (scene.source < 0) return state.SkipWithError("reference engine scene not set up");
  float x = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        vexa_audio_set_sound_object_position(scene.context, scene.source, x, 1.0f, 2.0f));
    // The same step as on the OpenAL side, so that both are handed a moving position.
    x += 0.001f;
  }
}

void object_position_openal(benchmark::State& state) {
  OpenAlScene& scene = openal();
  if (scene.source == 0) return state.SkipWithError("no OpenAL loopback device");
  float x = 0.0f;
  for (auto _ : state) {
    alSource3f(scene.source, AL_POSITION, x, 1.0f, 2.0f);
    x += 0.001f;
  }
}

void head_rotation_library(benchmark::State& state) {
  HalvoScene& scene = halvo();
  if (scene.context == nullptr) return state.SkipWithError("reference engine not set up");
  float y = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vexa_audio_set_head_rotation(scene.context, 0.0f, y, 0.0f, 1.0f));
    // Goes back to 0 once past 0.5, so the rotation keeps changing but stays a small turn about
    // the y axis.
    y = y > 0.5f ? 0.0f : y + 0.001f;
  }
}

void head_rotation_openal(benchmark::State& state) {
  OpenAlScene& scene = openal();
  if (scene.context == nullptr) return state.SkipWithError("no OpenAL loopback device");
  // The forward vector, then the up vector: facing -z with +y up. Only the forward x changes
  // below; at 0.5 the listener faces (0.5, 0, -1), about 27 degrees to the right.
  ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
  for (auto _ : state) {
    alListenerfv(AL_ORIENTATION, orientation);
    orientation[0] = orientation[0] > 0.5f ? 0.0f : orientation[0] + 0.001f;
  }
}

BENCHMARK(object_position_openal)->Name("set_sound_object_position/openal");
BENCHMARK(object_position_library)->Name("set_sound_object_position/library");
BENCHMARK(head_rotation_openal)->Name("set_head_rotation/openal");
BENCHMARK(head_rotation_library)->Name("set_head_rotation/library");

}  // namespace

// The baseline must match the "/openal" suffix of the names registered above.
int main(int argc, char** argv) { return call_cost::run_with_pair_summary(argc, argv, "openal"); }
