// The status line: prompts of string groups and the hint a long operation
// shows.
#pragma once

#include <cstdint>

// Status hints (Status_Init, Status_Free, Status_SetHint, Status_ClearHint).
using StatusTextCallback = char* (*)(uint32_t key);  // a Mem_Alloc block or null
void EngineStub_StatusInit();
void EngineStub_StatusFree();
void EngineStub_StatusSetHint(StatusTextCallback text, uint32_t key, int32_t now);
void EngineStub_StatusClearHint(int32_t now);
// The installed provider, or null.
StatusTextCallback EngineStub_StatusHintCallback(uint32_t* key);
// A prompt of a string group, and clearing the hint.
void Status_ShowPrompt(int32_t group, int32_t item);
void Status_ClearHint();
