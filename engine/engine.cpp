/*
 * Starts and shuts down the engine through one ordered table of steps. g_heldSteps records how far
 * the start got, so a failed start and a normal exit share the same reverse release. An exit
 * request is only recorded here; Engine_Shutdown reads it to decide whether preferences are saved,
 * then clears it. The interface symbols loaded by one of the steps live in a single static buffer
 * that g_symbols points into.
 */
#include "engine/engine.h"

#include <cstring>

#include "docio/stream.h"
#include "engine/alert.h"
#include "engine/engine_stubs.h"
#include "engine/mem.h"
#include "engine/object_record.h"
#include "platform/colors.h"
#include "platform/host.h"
#include "platform/strings.h"

namespace {

bool g_started = false;
int32_t g_heldSteps = 0;  // steps 1..g_heldSteps are taken
// Number of the step that is made to fail; 0 matches none, since steps count from 1.
int32_t g_failStep = 0;
EngineStepObserver g_observer = nullptr;

bool g_exitPending = false;
int32_t g_exitSavePreferences = 0;
int32_t g_exitSecond = 0;

int32_t g_textScriptCode = 3;

// Backing store for the strings in g_symbols, packed one after another with their terminators.
char g_symbolBuffer[kUiSymbolBufferSize] = {};
UiSymbols g_symbols = {"", "", 0, "", 0};

// ---- start steps: each takes what it needs (1) or fails having taken
// nothing (0); the release undoes a taken step.

int32_t TakeMemoryReserve() {
  return Mem_Init();
}

// The record layer converts type and class codes through the engine's
// tables, so its hooks go in with the stream slots.
int32_t TakeStreamSlots() {
  Obj_InstallRecordHooks();
  return Stream_InitSlots();
}

int32_t TakeTextScriptCode() {
  g_textScriptCode = Host_GetTextScriptCode();
  return 1;
}

void ForgetTextScriptCode() {
  g_textScriptCode = 3;
}

void ForgetUiSymbols() {
  std::memset(g_symbolBuffer, 0, sizeof g_symbolBuffer);
  g_symbols = {"", "", 0, "", 0};
}

// The symbols may be partly loaded when the check fails, so they are forgotten here: a step that
// answers 0 is not released by ReleaseHeldSteps.
int32_t TakeUiSymbols() {
  if (Engine_LoadUiSymbols()) return 1;
  ForgetUiSymbols();
  return 0;
}

// Without memory for a palette the menus keep their colours; that does not
// stop the start.
int32_t TakeColorPalette() {
  Win_SetColorPalette(Win_NewDefaultPalette());
  return 1;
}

void ReleaseColorPalette() {
  Win_SetColorPalette(nullptr);
}

// A step that cannot fail.
template <void (*Do)()>
int32_t Always() {
  Do();
  return 1;
}

void ReleaseToolFolder() {
  EngineStub_StopToolFolderScan();
  EngineStub_ToolMenuFreeFolderList();
}

// One row of the start table. take answers nonzero when the step is held; release runs only for
// held steps.
struct EngineStep {
  const char* name;
  int32_t (*take)();
  void (*release)();  // null: nothing to undo
};

// The start order. Exit and a failed start release in reverse order.
constexpr EngineStep kSteps[] = {
    {"memory reserve", TakeMemoryReserve, Mem_FreeReserve},
    {"stream slots", TakeStreamSlots, Stream_FreeSlots},
    {"text script code", TakeTextScriptCode, ForgetTextScriptCode},
    {"ui symbols", TakeUiSymbols, ForgetUiSymbols},
    {"colour palette", TakeColorPalette, ReleaseColorPalette},
    {"preferences", EngineStub_PrefsLoad, EngineStub_PrefsFree},
    {"start counter", EngineStub_PrefsCountStart, nullptr},
    {"drawing metrics", EngineStub_SetDrawingMetrics, nullptr},
    {"status hints", Always<Status_Init>, Status_Free},
    {"exit request", Always<Engine_ClearExitRequest>, nullptr},
    {"print layout", Always<EngineStub_PrintResetLayout>, nullptr},
    {"type-name forms", EngineStub_DescInitTypeNameForms, EngineStub_DescFreeTypeNameForms},
    {"tool-folder scan", Always<EngineStub_StartToolFolderScan>, ReleaseToolFolder},
};
constexpr int32_t kStepCount = static_cast<int32_t>(sizeof kSteps / sizeof kSteps[0]);

// Releases from the last taken step down to the first. The count drops only after the observer has
// been told, so it sees the number the step was taken with; its last argument is 1 for a release
// and 0 for a take.
void ReleaseHeldSteps() {
  while (g_heldSteps > 0) {
    const EngineStep& step = kSteps[g_heldSteps - 1];
    if (step.release) step.release();
    if (g_observer) g_observer(g_heldSteps, step.name, 1);
    --g_heldSteps;
  }
}

// Loads item into the symbol slot at cursor; answers its length.
int32_t LoadSymbol(int32_t item, char* cursor, int32_t room) {
  return Win_LoadGroupStringN(kStrInterfaceWords, item, cursor, room);
}

}  // namespace

// Starting twice is harmless: the second call answers 1 without running a step. After a failure
// g_heldSteps is back at 0, so a later call begins again at the first step.
int32_t Engine_Start() {
  if (g_started) return 1;
  for (int32_t i = 0; i < kStepCount; ++i) {
    const int32_t number = i + 1;
    // For the step chosen to fail, take is not called at all, so it holds nothing that would need
    // a release.
    const bool taken = number != g_failStep && kSteps[i].take() != 0;
    if (!taken) {
      Ui_FreeRegistry();
      ReleaseHeldSteps();
      return 0;
    }
    g_heldSteps = number;
    if (g_observer) g_observer(number, kSteps[i].name, 0);
  }
  g_started = true;
  return 1;
}

void Engine_Shutdown() {
  if (!g_started) return;
  // Must come before ReleaseHeldSteps, which releases the preferences step.
  if (g_exitPending && g_exitSavePreferences) EngineStub_PrefsSaveFile();
  Ui_FreeRegistry();
  ReleaseHeldSteps();
  Engine_ClearExitRequest();
  g_started = false;
}

int32_t Engine_IsStarted() {
  return g_started ? 1 : 0;
}

void Engine_RequestExit(int32_t savePreferences, int32_t second) {
  g_exitPending = true;
  g_exitSavePreferences = savePreferences;
  g_exitSecond = second;
}

// Leaves the request pending despite its name, so Engine_Shutdown can still read it;
// Engine_ClearExitRequest is what ends it. Either output pointer may be null.
int32_t Engine_TakeExitRequest(int32_t* savePreferences, int32_t* second) {
  if (!g_exitPending) return 0;
  if (savePreferences) *savePreferences = g_exitSavePreferences;
  if (second) *second = g_exitSecond;
  return 1;
}

void Engine_ClearExitRequest() {
  g_exitPending = false;
  g_exitSavePreferences = 0;
  g_exitSecond = 0;
}

int32_t Engine_LowMemoryAlert() {
  if (!Mem_IsLow()) return 0;
  Alert_Show(kErrOutOfMemory, 1);
  return 1;
}

int32_t Engine_TextScriptCode() {
  return g_textScriptCode;
}

const UiSymbols* Engine_GetUiSymbols() {
  return &g_symbols;
}

// Loads three strings into consecutive slots of g_symbolBuffer. The result is that of the resource
// tag check alone.
int32_t Engine_LoadUiSymbols() {
  char* cursor = g_symbolBuffer;
  int32_t room = kUiSymbolBufferSize;
  LoadSymbol(29, cursor, room);
  g_symbols.rangeSeparator = cursor;
  Engine_NextSymbolSlot(&cursor, &room);
  g_symbols.ellipsisLength = LoadSymbol(30, cursor, room);
  // When earlier strings have used up the buffer, the cursor stands past its end, so the symbol
  // becomes an empty literal instead.
  g_symbols.ellipsis = room > 0 ? cursor : "";
  Engine_NextSymbolSlot(&cursor, &room);
  g_symbols.piLength = LoadSymbol(31, cursor, room);
  g_symbols.pi = room > 0 ? cursor : "";
  return Fmt_CheckResourceTag();
}

// Moves past the string at the cursor and its terminator. With "abc" there and a room of 10, the
// step is 4 and the room becomes 6. Without a terminator the whole room is consumed, and later
// calls do nothing.
void Engine_NextSymbolSlot(char** cursor, int32_t* room) {
  if (*room <= 0) return;
  const void* end = std::memchr(*cursor, '\0', static_cast<size_t>(*room));
  const int32_t step =
      end ? static_cast<int32_t>(static_cast<const char*>(end) - *cursor) + 1 : *room;
  *cursor += step;
  *room -= step;
}

// Answers 1 only when the tag string in the loaded resources equals the one this program was built
// with.
int32_t Fmt_CheckResourceTag() {
  char tag[kGroupStringSize];
  Win_LoadGroupString(kStrHelpFolder, 4, tag);
  return std::strcmp(tag, kResourceBuildTag) == 0 ? 1 : 0;
}

void Engine_TestFailStep(int32_t step) {
  g_failStep = step;
}

void Engine_TestObserveSteps(EngineStepObserver observer) {
  g_observer = observer;
}

int32_t Engine_StepCount() {
  return kStepCount;
}
