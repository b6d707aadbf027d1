/*
 * Keeps two sets of start-up values: the text script code, and three short symbol texts held in
 * one static buffer. Engine_LoadUiSymbols walks a cursor and the remaining room through that
 * buffer, calling Engine_NextSymbolSlot between loads, so the texts lie one after another. The
 * pointers handed out lead into the buffer, so forgetting clears both together.
 */
#include "engine/base/ui_symbols.h"

#include <cstring>

#include "platform/host.h"
#include "platform/strings.h"

namespace {

int32_t g_textScriptCode = 3;

char g_symbolBuffer[kUiSymbolBufferSize] = {};
UiSymbols g_symbols = {"", "", 0, "", 0};

// Loads item into the symbol slot at cursor; answers its length.
int32_t LoadSymbol(int32_t item, char* cursor, int32_t room) {
  return Win_LoadGroupStringN(kStrInterfaceWords, item, cursor, room);
}

}  // namespace

void Engine_LoadTextScriptCode() {
  g_textScriptCode = Host_GetTextScriptCode();
}

void Engine_ForgetTextScriptCode() {
  g_textScriptCode = 3;
}

void Engine_ForgetUiSymbols() {
  std::memset(g_symbolBuffer, 0, sizeof g_symbolBuffer);
  g_symbols = {"", "", 0, "", 0};
}

int32_t Engine_TextScriptCode() {
  return g_textScriptCode;
}

const UiSymbols* Engine_GetUiSymbols() {
  return &g_symbols;
}

int32_t Engine_LoadUiSymbols() {
  char* cursor = g_symbolBuffer;
  int32_t room = kUiSymbolBufferSize;
  LoadSymbol(29, cursor, room);
  g_symbols.rangeSeparator = cursor;
  Engine_NextSymbolSlot(&cursor, &room);
  g_symbols.ellipsisLength = LoadSymbol(30, cursor, room);
  // With no room left the cursor stands past the buffer, so an empty literal is used.
  g_symbols.ellipsis = room > 0 ? cursor : "";
  Engine_NextSymbolSlot(&cursor, &room);
  g_symbols.piLength = LoadSymbol(31, cursor, room);
  g_symbols.pi = room > 0 ? cursor : "";
  return Fmt_CheckResourceTag();
}

void Engine_NextSymbolSlot(char** cursor, int32_t* room) {
  if (*room <= 0) return;
  const void* end = std::memchr(*cursor, '\0', static_cast<size_t>(*room));
  // A text of 3 characters moves the cursor by 4, leaving 36 of 40.
  const int32_t step =
      end ? static_cast<int32_t>(static_cast<const char*>(end) - *cursor) + 1 : *room;
  *cursor += step;
  *room -= step;
}

int32_t Fmt_CheckResourceTag() {
  char tag[kGroupStringSize];
  Win_LoadGroupString(kStrHelpFolder, 4, tag);
  return std::strcmp(tag, kResourceBuildTag) == 0 ? 1 : 0;
}
