#include <new>

#include "engine_api.h"
#include "reference_world_client.h"

// Defined here, in the engine, so the base class's vtable and typeinfo live in libhalvo.so.
HalvoWorldClient::~HalvoWorldClient() = default;

HalvoWorldClient* HalvoWorldClientBuilder::createHalvoWorldClient() {
  return new (std::nothrow) halvo_ref::ReferenceWorldClient;
}
