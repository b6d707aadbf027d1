// The texts the engine's start loads for every module that prints them: the
// symbol strings of string group 3 and the text-encoding code of stored
// text; and the check that the string resources belong to this build.
#pragma once

#include <cstdint>

// Text-encoding code of the program's stored text, read at start (3 before).
int32_t Engine_TextScriptCode();
// Reads it from the host; forgetting sets it back to 3.
void Engine_LoadTextScriptCode();
void Engine_ForgetTextScriptCode();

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
// Back to the empty texts.
void Engine_ForgetUiSymbols();
// Moves cursor past the text it points at and its NUL, and room down by as
// much (never past the end of the room).
void Engine_NextSymbolSlot(char** cursor, int32_t* room);
// 1 when string group 23 item 4 is this build's tag.
int32_t Fmt_CheckResourceTag();
constexpr const char* kResourceBuildTag = "Win_0598_";
