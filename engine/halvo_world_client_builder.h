// The engine's factory of world clients.
#pragma once

#include "halvo_world_client.h"

class HalvoWorldClientBuilder {
 public:
  // A new world client owned by the caller, or null.
  static HalvoWorldClient* createHalvoWorldClient();
};
