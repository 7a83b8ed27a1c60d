// Creating and destroying a context: the engine's world client, handed to the caller as is.

#include "frame/call.h"
#include "frame/log.h"
#include "frame/world.h"
#include "halvo_log_level.h"
#include "halvo_world_client_builder.h"
#include "native_asset_loader.h"
#include "vexa_audio.h"

using vexa::frame::as_context;
using vexa::frame::world;

// ---- vexa_audio_create --------------------------------------------------------------------

// The engine's init result: zero means it failed.
static bool initialised(HalvoWorldClient* client) { return client->init(0) != 0; }

// Null on any failure; the reason goes to the log at error priority.
static HalvoWorldClient* new_world_client(JNIEnv* env, jobject java_object) {
  NativeAssetLoader::InitFromJava(env, java_object);

  HalvoWorldClient* client = HalvoWorldClientBuilder::createHalvoWorldClient();
  if (client == nullptr) {
    vexa::frame::error("%s: Failed to create 3d audio engine", "vexa_audio_create");
    return nullptr;
  }
  if (!initialised(client)) {
    vexa::frame::error("%s: Failed to init 3d audio engine", "vexa_audio_create");
    delete client;
    return nullptr;
  }

  const HalvoVersion version = client->getVersion();
  vexa::frame::info("HalvoWorld version.major = [%d],version.minor = [%d] \n", version.major,
                    version.minor);
  updateTeskLogLevel();
  return client;
}

extern "C" vexa_audio_context_* vexa_audio_create(JNIEnv* env, jobject java_object,
                                                  int32_t /*reserved*/,
                                                  vexa_audio_rendering_mode rendering_mode) {
  vexa::frame::info("%s: Enter with rendering mode %d", "vexa_audio_create", rendering_mode);
  if (rendering_mode != 0) {
    vexa::frame::error("%s: Rendering mode %d unsupported, VEXA supports only %d",
                       "vexa_audio_create", rendering_mode, 0);
    return nullptr;
  }

  vexa_audio_context_* const context = as_context(new_world_client(env, java_object));
  // On success the gate reads the level the engine has just refreshed.
  VEXA_TRACE("%s: Exit with client %p", "vexa_audio_create", static_cast<void*>(context));
  return context;
}

// ---- vexa_audio_destroy -------------------------------------------------------------------

// The entry trace prints the address of the caller's variable, not the context it holds.
static void destroy_entry(vexa_audio_context_** context) {
  vexa::frame::trace("%s: Enter with context %p", "vexa_audio_destroy",
                     static_cast<void*>(context));
}

[[gnu::always_inline]] static inline int32_t destroy_body(vexa_audio_context_** context) {
  if (context == nullptr || *context == nullptr) {
    vexa::frame::error("%s: Invalid arguments passed", "vexa_audio_destroy");
    return VEXA_ERR_INVALID_ARGS;
  }
  delete world(*context);
  *context = nullptr;  // Only once the engine has deleted it.
  return VEXA_EXIT(VEXA_OK, "%s: Exit", "vexa_audio_destroy");
}

extern "C" int32_t vexa_audio_destroy(vexa_audio_context_** context) {
  return vexa::frame::call<destroy_entry, destroy_body>(context);
}
