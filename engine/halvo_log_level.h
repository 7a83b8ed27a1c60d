// The engine's log level, which also gates this library's debug traces.
#pragma once

#include <cstdint>

// Owned and written by the engine, possibly from another thread, at any time.
extern uint32_t gHalvoLogLevel;

// Re-reads the engine's configured level into gHalvoLogLevel. The result is the engine's own.
int32_t updateTeskLogLevel();
