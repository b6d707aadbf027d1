// The engine's start and exit, the pending exit request, the low-memory
// guard, the symbol strings other modules print and the check that the
// string resources belong to this build.
#pragma once

#include <cstdint>

// Starts the engine (the main frame calls it while it is created): 1 on
// success; 0 when a step failed, after every earlier step was undone. A
// second call while started answers 1 and does nothing.
int32_t Engine_Start();
// Stops the engine (the main frame is going away): writes the preferences
// file when an exit request asked for it, then releases everything the start
// took, in reverse order. Does nothing when not started.
void Engine_Shutdown();
int32_t Engine_IsStarted();

// The Quit command requests (1, 1); the shell's idle hook takes the request
// and closes the application. Taking leaves the request pending (exit reads
// its first flag); clearing drops it.
void Engine_RequestExit(int32_t savePreferences, int32_t second);
int32_t Engine_TakeExitRequest(int32_t* savePreferences, int32_t* second);
void Engine_ClearExitRequest();

// Nonzero when memory is low, after showing alert 100; commands and drags
// call it before they start.
int32_t Engine_LowMemoryAlert();

// Text-encoding code of the program's stored text, read at start (3 before).
int32_t Engine_TextScriptCode();

// The symbol strings of string group 3 items 29 to 31, loaded at start into
// one 40-byte buffer: the range separator, the ellipsis and the pi text
// (empty texts before the start).
struct UiSymbols {
  const char* rangeSeparator;
  const char* ellipsis;
  int32_t ellipsisLength;
  const char* pi;
  int32_t piLength;
};
const UiSymbols* Engine_GetUiSymbols();
constexpr int32_t kUiSymbolBufferSize = 40;
// 1, or 0 when the resource check fails.
int32_t Engine_LoadUiSymbols();
// Moves cursor past the text it points at and its NUL, and room down by as
// much (never past the end of the room).
void Engine_NextSymbolSlot(char** cursor, int32_t* room);
// 1 when string group 23 item 4 is this build's tag.
int32_t Fmt_CheckResourceTag();
constexpr const char* kResourceBuildTag = "Win_0598_";

// Test hooks. Makes start step `step` (1-based, 0 none) fail as if it could
// not take what it needs.
void Engine_TestFailStep(int32_t step);
// Called after each start step is taken (released 0) and each one released
// (released 1), with the step number and its name.
using EngineStepObserver = void (*)(int32_t step, const char* name, int32_t released);
void Engine_TestObserveSteps(EngineStepObserver observer);
int32_t Engine_StepCount();
