// The host services for a program without a desktop: alerts and questions go
// to the terminal, windows do not exist, dialogs answer Cancel. The Qt
// desktop replaces this file.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/base/codes.h"
#include "platform/cp1253.h"
#include "platform/host.h"
#include "platform/resource.h"
#include "platform/services.h"

namespace {

// Both strings come in the program's own code page and go out as UTF-8. The converted temporaries
// live until the end of the fprintf statement, so the c_str() pointers hold for the whole call.
void PrintText(const char* label, const char* caption, const char* text) {
  std::fprintf(stderr, "trivarium: %s: %s: %s\n", label, Cp1253_ToUtf8String(caption).c_str(),
               Cp1253_ToUtf8String(text).c_str());
}

}  // namespace

// Counts from the first call, which returns 0 or close to it, and not from the start of the
// machine; only differences between two results mean anything. The steady clock does not jump when
// the system time is set.
uint64_t Host_GetTickCount() {
  using Clock = std::chrono::steady_clock;
  // Set once, on the first call, and before the second Clock::now() below is read, so the
  // difference cannot be negative.
  static const Clock::time_point origin = Clock::now();
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - origin).count());
}

// Whoever runs the engine here pumps its idle work itself.
void Host_RequestIdleTime() {}

// Blocks the calling thread for the whole time; nothing is pumped meanwhile.
void Host_Sleep(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int32_t Host_PollInterrupt(int32_t) {
  return 0;
}

// Both deltas are written although the result is 0, so a caller that adds them without looking at
// the result moves by nothing. Neither pointer may be null.
int32_t Host_ReadArrowKeys(int32_t, int16_t* dx, int16_t* dy) {
  *dx = 0;
  *dy = 0;
  return 0;
}

int32_t Host_IsShiftDown() {
  return 0;
}
// The BEL character goes to stderr, and the terminal decides whether it sounds.
void Host_Beep() {
  std::fputc('\a', stderr);
}
void Host_SetCursorShape(int32_t) {}
void Host_GetCursorLogicalPoint(HostPoint* out) {
  *out = {0, 0};
}
// No mouse: tracking loops end at once.
int32_t Host_IsPrimaryButtonDown() {
  return 0;
}

// Resources do not depend on a desktop, so the request is passed on to the program's own module.
const ResourceModule* Host_GetResourceModule() {
  return Res_ProgramModule();
}
HostWindow* Host_GetMainWindow() {
  return nullptr;
}
ColorRef Host_GetWindowColor() {
  return Win_Rgb(255, 255, 255);
}
void Host_SendFrameCommand(uint32_t) {}

// Returns as soon as the text is printed, without waiting for anyone; the four numbers are
// ignored.
void Host_ShowAlert(const char* caption, const char* text, int32_t, int32_t, int32_t, int32_t) {
  PrintText("alert", caption, text);
}

// Nobody can answer: a box whose only button is OK is acknowledged, every
// other one declined.
int32_t Host_AskQuestion(const char* caption, const char* text, int32_t buttons, int32_t, int32_t) {
  // Printed before the answer is chosen, so the terminal also shows the questions that were
  // declined.
  PrintText("question", caption, text);
  return Win_QuestionBoxKind(buttons) == kQuestionBoxOk ? 1 : 0;
}

// The data pointer is not touched and the apply callback is not called, so the caller's values
// stay as they were.
int32_t Host_RunDialog(int32_t, void*, HostApplyCallback, int32_t, int32_t) {
  return 0;
}
int32_t Host_RunCalculatorDialog(int32_t, int32_t) {
  return 0;
}
// The name buffer is left unwritten; after the 0 it holds whatever the caller had put there.
int32_t Host_AskToolName(char*, size_t) {
  return 0;
}

void Host_InvalidateDocViews(HostDoc*, int32_t, int32_t) {}
int32_t Host_RedrawPendingRegion(HostDoc*, int32_t) {
  return 0;
}
void Host_InvalidateCurrentViews() {}
void Host_ScrollSketchTo(int16_t, int16_t) {}
void Host_FitViewsToPage(DocContainer*) {}
int32_t Host_UpdateVisibleRect(HostDoc*) {
  return 0;
}
void Host_StepTraceFade(HostDoc*) {}
ViewContext* Host_GetViewContext(Sketch*) {
  return nullptr;
}

// The pointer is cleared along with the 0, so a test of either one gives the same answer.
int32_t Host_GetCurrentViewContext(ViewContext** out) {
  *out = nullptr;
  return 0;
}

int32_t Host_FreeViewBuffers(Sketch*, int32_t, ViewContext*) {
  return 0;
}
HostWindow* Host_GetSketchViewWindow(Sketch*) {
  return nullptr;
}
void Host_ScheduleViewExtents() {}

void Host_SyncToolboxTool() {}
int32_t Host_IsToolboxVisible() {
  return 0;
}
void Host_ShowToolbox(int32_t) {}
// No script view without a desktop.
HostScriptViewBar* Host_GetScriptViewBar() {
  return nullptr;
}
int32_t Host_IsScriptViewVisible() {
  return 0;
}
void Host_ShowScriptView(int32_t) {}
void Host_SetScriptViewTitle(const char*) {}
void Host_SetScriptViewContent(int32_t, const char*) {}
char* Host_GetScriptComment() {
  return nullptr;
}
void Host_RefreshScriptStatus() {}
void Host_UpdateScriptSteps(int32_t, int32_t) {}
void Host_ShowMotionController(int32_t) {}
int32_t Host_IsMotionControllerVisible() {
  return 0;
}
void Host_RefreshMotionControl(int32_t) {}
int32_t Host_HasMotionControllerCommand() {
  return 0;
}
int32_t Host_ShowSymbolPalette(int32_t) {
  return 0;
}
int32_t Host_ShowTextPalette(int32_t) {
  return 0;
}
int32_t Host_IsTextPaletteVisible() {
  return 0;
}

int32_t Host_SyncTextPaletteItem(UiItem*, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return 0;
}

// No menus without a window.
void Host_SetMenuItem(HostMenu*, int32_t, const char*, int32_t) {}
void Host_SetTextStyleMenuState(int32_t) {}
void Host_GetCursorScreenPoint(HostPoint* out) {
  *out = {0, 0};
}
// The size in the workArea parameter is not enforced by the language: the caller must supply room
// for four values.
void Host_GetMenuMetrics(HostPoint, int32_t* textHeight, int32_t workArea[4]) {
  *textHeight = 0;
  for (int i = 0; i < 4; ++i) workArea[i] = 0;
}
uint32_t Host_TrackPopupMenu(HostMenu*, HostPoint, int32_t) {
  return 0;
}
HostMenu* Host_GetProgramMenu() {
  return nullptr;
}
int32_t Host_GetMenuItemCount(HostMenu*) {
  return 0;
}
// Answers -1 where the neighbouring menu calls answer 0, and writes neither the text buffer nor
// the submenu pointer.
int32_t Host_GetMenuItem(HostMenu*, int32_t, char*, int32_t, HostMenu**) {
  return -1;
}
HostMenu* Host_CreatePopupMenu() {
  return nullptr;
}
int32_t Host_InsertMenuItem(HostMenu*, int32_t, int32_t, uint32_t, HostMenu*, const char*) {
  return 0;
}
void Host_RemoveMenuItem(HostMenu*, int32_t) {}
void Host_DestroyMenu(HostMenu*) {}
void Host_SetMenuAccelerators(const HostAccel*, int32_t) {}
void Host_DrawMenuBar() {}

void Host_SetStatusText(const char*) {}
void Host_ShowStatusHint(const char*) {}
void Host_RefreshStatusHint(int32_t) {}

// The visitor is not called even once.
void Host_ForEachOpenDocument(HostDocVisitor, void*) {}
// With a size of 0 or less there is no room for the terminator, and the buffer stays untouched.
void Host_GetDocumentTitle(DocContainer*, char* buffer, int32_t size) {
  if (size > 0) buffer[0] = 0;
}
// Every name counts as free, which agrees with Host_ForEachOpenDocument visiting no document.
int32_t Host_IsDocNameFree(const char*) {
  return 1;
}
int32_t Host_IsDocPathWritable() {
  return 0;
}
void Host_RefreshClipboardState() {}

// No clipboard without a desktop: nothing is written, nothing is there.
int32_t Host_WriteClipboard(const HostClipItem*, int32_t, const ShortRect*) {
  return kErrNotPossible;
}
// Both outputs are cleared before the error, so the caller is not left with a stale pointer to
// read or free.
int32_t Host_ReadClipboard(int32_t, void** bytes, uint32_t* size) {
  *bytes = nullptr;
  *size = 0;
  return kErrNotPossible;
}
// Clears every entry; the caller's array must have kHostClipFormatCount of them.
void Host_GetClipboardFormats(int32_t flags[kHostClipFormatCount]) {
  for (int32_t i = 0; i < kHostClipFormatCount; ++i) flags[i] = 0;
}
int32_t Host_ChooseColor(ColorRef*) {
  return 0;
}

void CScribbleDoc_ClearTraceLayers(HostDoc*) {}
void CScribbleDoc_ShowPage(DocContainer*, int32_t, int32_t) {}
void CScribbleDoc_RebuildPageTabs(DocContainer*) {}

int32_t Host_OpenLink(const char*) {
  return 403;
}

// The null window can be handed on to Host_SetProgress and Host_EndProgress, which ignore it, so a
// caller needs no special case.
void Host_BeginProgress(HostProgressWindow** window, const char*, int32_t, int32_t) {
  *window = nullptr;
}
void Host_SetProgress(HostProgressWindow*, int32_t) {}
void Host_EndProgress(HostProgressWindow*) {}

void Host_CmdCloseWindow() {}
void Host_CmdArcInterior() {}
