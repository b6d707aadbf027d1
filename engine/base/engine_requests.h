// What the commands ask of the engine as a whole: the pending exit request
// and the low-memory guard. They live in the base, below the engine's start
// (engine/start/engine.h), because the commands that make them sit below it.
#pragma once

#include <cstdint>

// The Quit command requests (1, 1); the shell's idle hook takes the request
// and closes the application. Taking leaves the request pending (exit reads
// its first flag); clearing drops it.
void Engine_RequestExit(int32_t savePreferences, int32_t second);
int32_t Engine_TakeExitRequest(int32_t* savePreferences, int32_t* second);
void Engine_ClearExitRequest();

// Nonzero when memory is low, after showing alert 100; commands and drags
// call it before they start.
int32_t Engine_LowMemoryAlert();
