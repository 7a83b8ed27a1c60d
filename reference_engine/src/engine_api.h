// The engine interface with default visibility. The engine is built with hidden visibility, so
// every file that defines or uses the interface includes it through here: the entry points, the
// world client's destructor, vtable and typeinfo are then exported, and nothing else is.
#pragma once

#pragma GCC visibility push(default)
#include "halvo_log_level.h"
#include "halvo_world_client.h"
#include "halvo_world_client_builder.h"
#include "native_asset_loader.h"
#pragma GCC visibility pop

#include "halvo_reference.h"
