// The context handle callers hold is the engine's world client itself, not a wrapper.
#pragma once

#include "halvo_world_client.h"
#include "vexa_audio.h"

namespace vexa::frame {

inline HalvoWorldClient* world(vexa_audio_context_* context) {
  return reinterpret_cast<HalvoWorldClient*>(context);
}

inline vexa_audio_context_* as_context(HalvoWorldClient* client) {
  return reinterpret_cast<vexa_audio_context_*>(client);
}

}  // namespace vexa::frame
