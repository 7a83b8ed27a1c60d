// Feeds the library a sequence of API calls with arbitrary arguments, decoded from the input:
// every export, sound ids both issued by the engine and arbitrary, NaN, infinite and
// arbitrary float bit patterns, random log levels, file names that exist and any string, and
// null only where the library checks for it. One fresh context per input, destroyed at its end.
#include <android/log.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fuzz_assets.h"
#include "halvo_log_level.h"
#include "vexa_audio.h"

namespace {

void discard(const struct __android_logger_data* /*data*/, const char* /*message*/) {}

constexpr int kMaxCallsPerInput = 64;

class Session {
 public:
  explicit Session(FuzzedDataProvider& in) : in_(in) {}

  float real() {
    switch (in_.ConsumeIntegralInRange(0, 7)) {
      case 0:
        return std::numeric_limits<float>::quiet_NaN();
      case 1:
        return std::numeric_limits<float>::infinity();
      case 2:
        return -std::numeric_limits<float>::infinity();
      case 3:
        return -0.0f;
      case 4: {  // any bit pattern: signalling NaNs, NaN payloads, denormals
        const uint32_t bits = in_.ConsumeIntegral<uint32_t>();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
      case 5:
        return in_.ConsumeFloatingPoint<float>();
      default:
        return in_.ConsumeFloatingPointInRange(-2.0f, 2.0f);
    }
  }

  int32_t id() {
    if (!ids_.empty() && in_.ConsumeBool()) {
      return ids_[in_.ConsumeIntegralInRange<size_t>(0, ids_.size() - 1)];
    }
    return in_.ConsumeIntegral<int32_t>();
  }

  // Null, an existing file, or any string (kept alive in names_ until the input ends).
  const char* filename(bool may_be_null) {
    switch (in_.ConsumeIntegralInRange(0, 3)) {
      case 0:
        if (may_be_null) return nullptr;
        [[fallthrough]];
      case 1:
        return fuzz::kAssetNames[in_.ConsumeIntegralInRange(0, 2)];
      default:
        names_.push_back(in_.ConsumeRandomLengthString(48));
        return names_.back().c_str();
    }
  }

  // The context, or null where the export checks it.
  vexa_audio_context_* context() {
    return in_.ConsumeIntegralInRange(0, 15) == 0 ? nullptr : context_;
  }

  template <typename Record>
  Record* record(Record* valid) {
    return in_.ConsumeIntegralInRange(0, 7) == 0 ? nullptr : valid;
  }

  void issued(int32_t result) {
    if (result >= 0 && ids_.size() < 32) ids_.push_back(result);
  }

  void run() {
    context_ = vexa_audio_create(nullptr, nullptr, in_.ConsumeIntegral<int32_t>(), 0);
    if (context_ == nullptr) std::abort();  // the reference engine always starts
    for (int call = 0; call < kMaxCallsPerInput && in_.remaining_bytes() > 0; ++call) one_call();
    if (context_ != nullptr && vexa_audio_destroy(&context_) != VEXA_OK) std::abort();
    __atomic_store_n(&gHalvoLogLevel, 0u, __ATOMIC_RELAXED);
  }

 private:
  void one_call() {
    vexa_audio_vec3f vec{real(), real(), real()};
    vexa_audio_quatf quat{real(), real(), real(), real()};
    float volume = 0.0f;
    int32_t delay = 0;
    switch (in_.ConsumeIntegralInRange(0, 37)) {
      case 0: {  // a second context, with any rendering mode
        vexa_audio_context_* other = vexa_audio_create(
            nullptr, nullptr, in_.ConsumeIntegral<int32_t>(), in_.ConsumeIntegralInRange(-1, 1));
        if (other != nullptr) vexa_audio_destroy(&other);
        break;
      }
      case 1: {  // destroy: a null address, a null handle, or the live context
        const int how = in_.ConsumeIntegralInRange(0, 2);
        vexa_audio_context_* none = nullptr;
        if (how == 0) vexa_audio_destroy(nullptr);
        if (how == 1) vexa_audio_destroy(&none);
        if (how == 2) {
          vexa_audio_destroy(&context_);
          context_ = vexa_audio_create(nullptr, nullptr, 0, 0);
          ids_.clear();
          if (context_ == nullptr) std::abort();
        }
        break;
      }
      case 2: {
        vexa_audio_version version;
        vexa_audio_get_version(record(&version));
        break;
      }
      case 3:
        if (std::strcmp(vexa_audio_get_version_string(), "1.0") != 0) std::abort();
        break;
      case 4:
        vexa_audio_update(context());
        break;
      case 5:
        vexa_audio_pause(context());
        break;
      case 6:
        vexa_audio_resume(context());
        break;
      case 7:
        vexa_audio_get_rendering_delay(context(), record(&delay));
        break;
      case 8:
        vexa_audio_preload_soundfile(context(), filename(true));
        break;
      case 9:
        vexa_audio_unload_soundfile(context(), filename(true));
        break;
      case 10:
        issued(vexa_audio_create_sound_object(context(), filename(true)));
        break;
      case 11:
        issued(vexa_audio_create_soundfield(context(), filename(true)));
        break;
      case 12:
        issued(vexa_audio_create_sound_channel(context(), filename(true)));
        break;
      case 13:
        vexa_audio_play_sound(context(), id(), in_.ConsumeIntegral<int32_t>());
        break;
      case 14:
        vexa_audio_pause_sound(context(), id());
        break;
      case 15:
        vexa_audio_resume_sound(context(), id());
        break;
      case 16:
        vexa_audio_stop_sound(context(), id());
        break;
      case 17:
        vexa_audio_set_sound_volume(context(), id(), real());
        break;
      case 18:
        vexa_audio_get_sound_volume(context(), id(), record(&volume));
        break;
      case 19:
        vexa_audio_is_sound_playing(context(), id());
        break;
      case 20:
        vexa_audio_set_sound_object_position(context(), id(), real(), real(), real());
        break;
      case 21:
        vexa_audio_set_sound_object_position_in_vec3f(context(), id(), record(&vec));
        break;
      case 22:
        vexa_audio_get_sound_object_position_in_vec3f(context(), id(), record(&vec));
        break;
      case 23:
        vexa_audio_set_sound_object_distance_rolloff_model(
            context(), id(), in_.ConsumeIntegral<int32_t>(), real(), real());
        break;
      case 24:
        vexa_audio_set_soundfield_rotation(context(), id(), record(&quat));
        break;
      case 25:
        vexa_audio_get_soundfield_rotation(context(), id(), record(&quat));
        break;
      case 26:
        vexa_audio_set_head_position(context(), real(), real(), real());
        break;
      case 27:
        vexa_audio_set_head_position_in_vec3f(context(), record(&vec));
        break;
      case 28:
        vexa_audio_get_head_position_in_vec3f(context(), record(&vec));
        break;
      case 29:
        vexa_audio_set_head_rotation(context(), real(), real(), real(), real());
        break;
      case 30:
        vexa_audio_set_head_rotation_in_quatf(context(), record(&quat));
        break;
      case 31:
        vexa_audio_get_head_rotation_in_quatf(context(), record(&quat));
        break;
      case 32: {
        vexa_audio_mat4f matrix;
        for (auto& row : matrix.m) {
          for (float& cell : row) cell = real();
        }
        if (vexa_audio_set_head_pose(context(), matrix) != VEXA_ERR_NOT_SUPPORTED) std::abort();
        break;
      }
      case 33:
        vexa_audio_enable_room(context(), in_.ConsumeIntegral<int32_t>());
        break;
      case 34:
        vexa_audio_set_room_properties(
            context(), real(), real(), real(), in_.ConsumeIntegral<int32_t>(),
            in_.ConsumeIntegral<int32_t>(), in_.ConsumeIntegral<int32_t>());
        break;
      case 35:
        vexa_audio_set_room_reverb_adjustments(context(), real(), real(), real());
        break;
      default: {  // the engine's level, as the engine may change it: closed, open, extreme
        const uint32_t levels[] = {0u, 1u, 2u, 3u, 0xFFFFFFFFu, in_.ConsumeIntegral<uint32_t>()};
        __atomic_store_n(&gHalvoLogLevel, levels[in_.ConsumeIntegralInRange(0, 5)],
                         __ATOMIC_RELAXED);
        break;
      }
    }
  }

  FuzzedDataProvider& in_;
  vexa_audio_context_* context_ = nullptr;
  std::vector<int32_t> ids_;
  std::vector<std::string> names_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  __android_log_set_minimum_priority(ANDROID_LOG_VERBOSE);
  __android_log_set_logger(discard);  // lines are still formatted, then dropped
  const std::string root = fuzz::write_assets();
  // The reference engine resolves file names under the current directory.
  if (root.empty() || chdir(root.c_str()) != 0) {
    std::fprintf(stderr, "fuzz: cannot set up the asset folder\n");
    std::abort();
  }
  // One context kept for the whole run, as an app keeps its context: the engine's decoder of
  // the default HRTF is then designed once, not at every input's first context (a decoder is
  // freed with the last context that renders with it).
  static vexa_audio_context_* const kept = vexa_audio_create(nullptr, nullptr, 0, 0);
  if (kept == nullptr) {
    std::fprintf(stderr, "fuzz: cannot create the kept context\n");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  Session(in).run();
  return 0;
}
