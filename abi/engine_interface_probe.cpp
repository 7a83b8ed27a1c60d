// Reaches every declaration of the engine interface from one exported function, so that
// abidiff compares them. libhalvo_client.so reaches the engine from no export, and abidiff
// only lists such types, it never compares them: without this probe a reordering of the
// world client's virtual operations would pass the ABI check.
#include "halvo_log_level.h"
#include "halvo_world_client.h"
#include "halvo_world_client_builder.h"
#include "native_asset_loader.h"

extern "C" __attribute__((visibility("default"))) void halvo_engine_interface_probe(
    HalvoWorldClient* client, HalvoVersion* version, decltype(&gHalvoLogLevel) log_level,
    decltype(&updateTeskLogLevel) update_log_level,
    decltype(&HalvoWorldClientBuilder::createHalvoWorldClient) create_client,
    decltype(&NativeAssetLoader::InitFromJava) init_from_java) {
  static_cast<void>(client);
  static_cast<void>(version);
  static_cast<void>(log_level);
  static_cast<void>(update_log_level);
  static_cast<void>(create_client);
  static_cast<void>(init_from_java);
}
