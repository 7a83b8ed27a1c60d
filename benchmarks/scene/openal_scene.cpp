/*
 * Builds the scene on an OpenAL loopback device and mixes it into memory one update at a time. The
 * constructor makes the device, context, buffer, optional reverb and sources in that order, and
 * stops with a message in error_ when a checked step fails. The destructor releases whatever was
 * made, in an order OpenAL accepts. The al calls work on the current context, so two such scenes
 * cannot be used side by side without switching it.
 */
#include "openal_scene.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>
#include <AL/efx.h>

namespace scene_bench {
namespace {
// OpenAL keeps the first error until it is read, so one check after the set-up covers all the al
// calls before it. Reading it also clears it.
bool al_fine() { return alGetError() == AL_NO_ERROR; }
}  // namespace

// The clip is needed only during construction, because alBufferData copies the samples. mix_ has
// two floats a frame: 800 frames take 1600.
OpenAlScene::OpenAlScene(const SceneConfig& config, const std::vector<float>& clip)
    : mix_(static_cast<size_t>(kFramesPerUpdate) * 2), moving_(config.moving) {
  device_ = alcLoopbackOpenDeviceSOFT(nullptr);
  if (device_ == nullptr) {
    error_ = "no OpenAL loopback device";
    return;
  }
  // Pairs of key and value, closed by 0. The context is asked for as many mono voices as the scene
  // has sources, and for an auxiliary send only when the room needs one.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               kSampleRate,
                               ALC_HRTF_SOFT,
                               config.binaural ? ALC_TRUE : ALC_FALSE,
                               ALC_MONO_SOURCES,
                               config.sources,
                               ALC_STEREO_SOURCES,
                               0,
                               ALC_MAX_AUXILIARY_SENDS,
                               config.room ? 1 : 0,
                               0};
  context_ = alcCreateContext(device_, attributes);
  if (context_ == nullptr || alcMakeContextCurrent(context_) != ALC_TRUE) {
    error_ = "cannot create the OpenAL loopback context";
    return;
  }
  // A comparison with an HRTF that silently stayed off (no data set found, say) would be false.
  ALCint hrtf = ALC_HRTF_DISABLED_SOFT;
  // Read after the context is made, since its attributes are what ask for the HRTF. The check
  // works both ways: an HRTF that is on in a plain stereo scene is refused too.
  alcGetIntegerv(device_, ALC_HRTF_STATUS_SOFT, 1, &hrtf);
  if ((hrtf == ALC_HRTF_ENABLED_SOFT) != config.binaural) {
    error_ = std::string("OpenAL Soft's HRTF is ") +
             (hrtf == ALC_HRTF_ENABLED_SOFT ? "on" : "off") + " (ALC_HRTF_STATUS_SOFT " +
             std::to_string(hrtf) + "), wanted " + (config.binaural ? "on" : "off");
    return;
  }

  alGenBuffers(1, &buffer_);
  // The size is in bytes, not samples: one second at 48 kHz is 192000. The clip is mono because
  // OpenAL by default does not place multichannel buffers in space.
  alBufferData(buffer_, AL_FORMAT_MONO_FLOAT32, clip.data(),
               static_cast<ALsizei>(clip.size() * sizeof(float)), kSampleRate);
  if (config.room) {
    // The room stand-in: one reverb on an auxiliary slot that every source sends to.
    alGenEffects(1, &effect_);
    // The type must be set before the effect is attached, because the slot takes a copy of the
    // effect as it is at that moment.
    alEffecti(effect_, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
    alGenAuxiliaryEffectSlots(1, &slot_);
    alAuxiliaryEffectSloti(slot_, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect_));
  }
  sources_.resize(static_cast<size_t>(config.sources));
  alGenSources(config.sources, sources_.data());
  for (int i = 0; i < config.sources; ++i) {
    const ALuint source = sources_[static_cast<size_t>(i)];
    const Position where = source_position(i, config.sources);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer_));
    alSourcei(source, AL_LOOPING, AL_TRUE);
    alSource3f(source, AL_POSITION, where.x, where.y, where.z);
    if (config.room) {
      alSource3i(source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot_), 0, AL_FILTER_NULL);
    }
  }
  // One call starts all the sources together, so their loops run in step.
  alSourcePlayv(config.sources, sources_.data());
  if (!al_fine()) error_ = "OpenAL set-up failed";
}

OpenAlScene::~OpenAlScene() {
  if (context_ != nullptr) {
    // Sources go first, since OpenAL refuses to delete a buffer or effect slot that is still in
    // use.
    if (!sources_.empty()) {
      alSourceStopv(static_cast<ALsizei>(sources_.size()), sources_.data());
      alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    }
    if (slot_ != 0) alDeleteAuxiliaryEffectSlots(1, &slot_);
    if (effect_ != 0) alDeleteEffects(1, &effect_);
    if (buffer_ != 0) alDeleteBuffers(1, &buffer_);
    // The context is released before it is destroyed, and the device is closed last, as it cannot
    // be closed while it still has a context.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_ != nullptr) alcCloseDevice(device_);
}

bool OpenAlScene::render_update() {
  ++updates_;
  const int n = static_cast<int>(sources_.size());
  for (int i = 0; moving_ && i < n; ++i) {
    const Position where = moving_source_position(i, n, updates_);
    alSource3f(sources_[static_cast<size_t>(i)], AL_POSITION, where.x, where.y, where.z);
  }
  const ALfloat orientation[] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
  alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
  alListenerfv(AL_ORIENTATION, orientation);
  // A loopback device mixes only when asked, so the rendering cost falls in this call. The count
  // is in frames: 800 at 48 kHz is 1/60 of a second.
  alcRenderSamplesSOFT(device_, mix_.data(), kFramesPerUpdate);
  return true;
}

}  // namespace scene_bench
