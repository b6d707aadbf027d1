// The engine's start and exit. The pending exit request and the low-memory
// guard are engine/base/engine_requests.h; the texts the start loads for
// other modules are engine/base/ui_symbols.h.
#pragma once

#include <cstdint>

#include "engine/base/engine_requests.h"
#include "engine/base/ui_symbols.h"

// Starts the engine (the main frame calls it while it is created): 1 on
// success; 0 when a step failed, after every earlier step was undone. A
// second call while started answers 1 and does nothing.
int32_t Engine_Start();
// Stops the engine (the main frame is going away): writes the preferences
// file when an exit request asked for it, then releases everything the start
// took, in reverse order. Does nothing when not started.
void Engine_Shutdown();
int32_t Engine_IsStarted();

// Test hooks. Makes start step `step` (1-based, 0 none) fail as if it could
// not take what it needs.
void Engine_TestFailStep(int32_t step);
// Called after each start step is taken (released 0) and each one released
// (released 1), with the step number and its name.
using EngineStepObserver = void (*)(int32_t step, const char* name, int32_t released);
void Engine_TestObserveSteps(EngineStepObserver observer);
int32_t Engine_StepCount();
// Releases the start step of that name (as the observer names it) and takes
// it again, as the start took it, so that a fuzzer or a test that starts the
// engine once can vary what a step reads (the preferences file, say): 1 when
// taken; 0 when the engine is not started, there is no such step or it
// failed (it is then released; shut the engine down).
int32_t Engine_TestRetakeStep(const char* name);
