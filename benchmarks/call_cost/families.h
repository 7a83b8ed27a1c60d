// One representative call of each family of exports, made two ways on the same engine object:
// through the library, and as the bare virtual call the library forwards to (the physical
// limit of any such library). Shared by the benchmarks and the callgrind driver.
#pragma once

#include <cstdint>

#include "halvo_world_client.h"
#include "vexa_audio.h"

namespace call_cost {

struct Family {
  const char* name;
  int32_t (*library)(vexa_audio_context_* context);
  int32_t (*direct)(HalvoWorldClient* client);
};

inline vexa_audio_quatf rotation_out;
inline float wxyz_out[4];

inline constexpr Family kFamilies[] = {
    {"update", [](vexa_audio_context_* c) { return vexa_audio_update(c); },
     [](HalvoWorldClient* w) { return w->update(); }},
    {"play_sound", [](vexa_audio_context_* c) { return vexa_audio_play_sound(c, 1, 0); },
     [](HalvoWorldClient* w) { return w->playSound(1, 0); }},
    {"set_sound_volume",
     [](vexa_audio_context_* c) { return vexa_audio_set_sound_volume(c, 1, 0.5f); },
     [](HalvoWorldClient* w) { return w->setSoundVolume(1, 0.5f); }},
    {"set_sound_object_position",
     [](vexa_audio_context_* c) {
       return vexa_audio_set_sound_object_position(c, 1, 1.0f, 2.0f, 3.0f);
     },
     [](HalvoWorldClient* w) { return w->setSoundObjectPosition(1, 1.0f, 2.0f, 3.0f); }},
    {"get_soundfield_rotation",
     [](vexa_audio_context_* c) { return vexa_audio_get_soundfield_rotation(c, 1, &rotation_out); },
     [](HalvoWorldClient* w) { return w->getSoundfieldRotation(1, wxyz_out); }},
    {"set_head_rotation",
     [](vexa_audio_context_* c) { return vexa_audio_set_head_rotation(c, 0.0f, 0.0f, 0.0f, 1.0f); },
     [](HalvoWorldClient* w) { return w->setHeadRotation(0.0f, 0.0f, 0.0f, 1.0f); }},
    {"set_room_properties",
     [](vexa_audio_context_* c) {
       return vexa_audio_set_room_properties(c, 4.0f, 3.0f, 5.0f, 1, 2, 3);
     },
     [](HalvoWorldClient* w) { return w->setRoomProperties(4.0f, 3.0f, 5.0f, 1, 2, 3); }},
    {"preload_soundfile",
     [](vexa_audio_context_* c) { return vexa_audio_preload_soundfile(c, "a.wav"); },
     [](HalvoWorldClient* w) { return w->preloadSoundfile("a.wav"); }},
    // A name in a folder, longer than one of the capture's 16-byte blocks.
    {"create_sound_object",
     [](vexa_audio_context_* c) {
       return vexa_audio_create_sound_object(c, "sounds/forest_birds.wav");
     },
     [](HalvoWorldClient* w) { return w->createSoundObject("sounds/forest_birds.wav"); }},
};

inline constexpr int kFamilyCount = sizeof(kFamilies) / sizeof(kFamilies[0]);

// The context is the engine's world client itself; reading it as one is what the library does.
inline HalvoWorldClient* client_of(vexa_audio_context_* context) {
  return reinterpret_cast<HalvoWorldClient*>(context);
}

}  // namespace call_cost
