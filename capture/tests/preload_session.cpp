// The capture as an app meets it: LD_PRELOADed ahead of the shipped client (under qemu for the
// arm64 build), in front of the recording fake engine, which scripts a result and an out-value.
//   preload_session run      makes the calls, checks what it got back (exit 1 if different)
//   preload_session killed   makes the calls but the last destroy, then is killed (SIGKILL)
//   preload_session check F  reads the capture F the run left and checks what it recorded
//   preload_session check-killed F   the same for the killed run: every frame, no closing record
#include <dlfcn.h>
#include <signal.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "capture_reader.h"
#include "recording_engine.h"
#include "vexa_audio.h"

namespace {

constexpr int kFrames = 10;
constexpr int32_t kScriptedId = 7;
constexpr float kScriptedVolume = 0.75f;

int fail(const char* what) {
  std::fprintf(stderr, "preload_session: %s\n", what);
  return 1;
}

int run(bool killed) {
  Dl_info where{};
  if (dladdr(dlsym(RTLD_DEFAULT, "vexa_audio_update"), &where) == 0 ||
      std::strstr(where.dli_fname, "libhalvo_capture.so") == nullptr) {
    return fail("vexa_audio_update is not the capture's: was it preloaded?");
  }
  fake_engine::recorder().script.results["createSoundObject"] = kScriptedId;
  fake_engine::recorder().script.outputs["getSoundVolume"] = {kScriptedVolume};
  vexa_audio_context_* audio = vexa_audio_create(nullptr, nullptr, 0, 0);
  if (audio == nullptr) return fail("no context");
  if (vexa_audio_create_sound_object(audio, "birds.wav") != kScriptedId)
    return fail("the id changed");
  float volume = 0.0f;
  if (vexa_audio_get_sound_volume(audio, kScriptedId, &volume) != 0 || volume != kScriptedVolume) {
    return fail("the out-value changed");
  }
  for (int i = 0; i < kFrames; ++i) {
    vexa_audio_set_sound_object_position(audio, kScriptedId, 0.5f * static_cast<float>(i), 0, -1);
    vexa_audio_update(audio);
  }
  if (killed) {
    // HALVO_CAPTURE_SYNC=1 has the writer write each frame within a millisecond of its update.
    const timespec pause = {0, 100000000};
    nanosleep(&pause, nullptr);
    raise(SIGKILL);
  }
  if (vexa_audio_destroy(&audio) != 0 || audio != nullptr) return fail("destroy");
  return 0;
}

int check(const char* path, bool killed) {
  halvo_capture::CaptureReader reader;
  std::string error;
  if (!reader.open_file(path, &error)) return fail(error.c_str());
  int calls = 0;
  bool id_seen = false, volume_seen = false;
  for (halvo_capture::Event e; reader.next(&e);) {
    if (e.type != halvo_capture::Event::Type::kCall) continue;
    ++calls;
    const std::string name = halvo_capture::kExports[e.call.id].name;
    if (name == "vexa_audio_create_sound_object") {
      id_seen = static_cast<int32_t>(e.call.result[0].bits) == kScriptedId &&
                e.call.inputs[1].bytes == "birds.wav";
    }
    if (name == "vexa_audio_get_sound_volume") {
      uint32_t bits;
      std::memcpy(&bits, &kScriptedVolume, sizeof bits);
      volume_seen = e.call.outputs[0].bits == bits;
    }
  }
  // Killed, the run made no destroy, and nothing closed the capture.
  if (calls != (killed ? 3 : 4) + 2 * kFrames) return fail("not every call was recorded");
  if (!id_seen || !volume_seen) return fail("a result or an out-value was not recorded");
  if (reader.frames() != kFrames || reader.ended_normally() == killed || reader.damaged()) {
    return fail(reader.where_it_ends().c_str());
  }
  std::printf("preload_session: %d calls, %llu frames; %s\n", calls,
              static_cast<unsigned long long>(reader.frames()), reader.where_it_ends().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "run") == 0) return run(false);
  if (argc == 2 && std::strcmp(argv[1], "killed") == 0) return run(true);
  if (argc == 3 && std::strcmp(argv[1], "check") == 0) return check(argv[2], false);
  if (argc == 3 && std::strcmp(argv[1], "check-killed") == 0) return check(argv[2], true);
  std::fprintf(stderr,
               "usage: preload_session run | killed | check <capture> | check-killed <capture>\n");
  return 2;
}
