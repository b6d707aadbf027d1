// The interface's registry of items and its update groups.
#pragma once

#include <cstdint>

// Registry of UI items (Ui_FreeRegistry).
void EngineStub_UiFreeRegistry();

// Defined by the host until the module exists: the fake host of the tests
// scripts and records them.
// Marks a UI update group (1..15) dirty so that its commands are evaluated
// again in idle time.
void Ui_InvalidateGroup(int32_t group);
