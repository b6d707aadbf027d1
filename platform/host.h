// The host services: every function through which engine code reaches a
// window, a dialog, the clock, the keyboard or the clipboard. The engine never
// calls the desktop in any other way. The desktop defines these functions
// (for now a console stand-in in shell/); engine tests link the scripted fake
// in tests/support/ instead.
//
// All run on the one interface thread and none throws. Results that are 1 or
// 0 are int32_t. Texts passed in or out are 1253 bytes, NUL-terminated.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/colors.h"

// Engine records the host only passes on or hands back (defined elsewhere).
struct Sketch;
struct DocContainer;
struct ViewContext;
struct UiItem;
struct ResourceModule;
struct ShortRect;

// Desktop objects the engine holds only as handles.
struct HostDoc;             // the host document of a container or sketch
struct HostWindow;          // a window of the desktop
struct HostProgressWindow;  // the progress window of a long operation
struct HostScriptViewBar;   // the custom-tool script view bar

struct HostPoint {
  int32_t x;
  int32_t y;
};

// ---------------------------------------------------------------- clock, input

// Milliseconds of a monotonic clock; never goes back, never wraps.
uint64_t Host_GetTickCount();
// Blocks the interface thread for about the milliseconds without handling
// input or painting: short animations pace their frames with it.
void Host_Sleep(uint32_t milliseconds);

// Idle work is waiting (an idle task was added): the shell runs its idle pump
// soon, whether or not input arrives, so that what a command changed shows
// in menus, buttons and the status line without a further key or move.
void Host_RequestIdleTime();

// Interrupt bits of Host_PollInterrupt.
enum : int32_t {
  kHostInterruptKey = 1,
  kHostInterruptClick = 2,
  kHostInterruptEsc = 4,
};
// 1 when the user interrupted (one pending click, key press or Esc allowed by
// the bits was taken out of the input queue), else 0.
int32_t Host_PollInterrupt(int32_t bits);
// Sums the arrow keys held or pressed since the last query into dx, dy (each
// -1..1), drops waiting key input; 1 when any arrow counted.
int32_t Host_ReadArrowKeys(int32_t ignored, int16_t* dx, int16_t* dy);
int32_t Host_IsShiftDown();
void Host_Beep();

enum : int32_t {
  kHostCursorArrow = 0,
  kHostCursorWait = 1,
};
void Host_SetCursorShape(int32_t cursor);
// The cursor position in the logical (sketch) coordinates of the target view,
// or of the calculator's expression display while the calculator is active.
void Host_GetCursorLogicalPoint(HostPoint* out);
// 1 while the primary mouse button (the one the system's button swap makes
// primary) is down and no release of it waits to be handled, else 0. The
// caption editor's mouse-tracking loops run while it is 1.
int32_t Host_IsPrimaryButtonDown();

// ------------------------------------------------------ application, resources

// The module that strings and data blocks are loaded from.
const ResourceModule* Host_GetResourceModule();
// The main frame's window, or null (start-up, shut-down).
HostWindow* Host_GetMainWindow();
// The system's window background colour.
ColorRef Host_GetWindowColor();
// Text-encoding code of stored text: resource data 280 (exactly 2 bytes, a
// 16-bit value below 8), else 3. Needs no desktop (platform/resource.cpp).
int32_t Host_GetTextScriptCode();
// 1 for a finite value, 0 for infinities and NaNs. Needs no desktop.
int32_t Host_IsFinite(double value);
// Sends a framework command (New, Open, Save, Print, ...) to the main frame.
void Host_SendFrameCommand(uint32_t commandId);

// --------------------------------------------------------- alerts, questions

// Shows the program's alert box: OK when okButton is set, else Cancel in its
// place; a Help button for a help topic (string group 21 item, 0 none). Idle
// work keeps running while it is up unless allowIdle is 0. The code is not
// used by the host.
void Host_ShowAlert(const char* caption, const char* text, int32_t code, int32_t helpTopic,
                    int32_t allowIdle, int32_t okButton);

// Button bits of the questions.
enum : int32_t {
  kHostButtonOk = 1,
  kHostButtonCancel = 2,
  kHostButtonYes = 4,
  kHostButtonNo = 8,
};
// A message box of the buttons Win_QuestionBoxKind chooses from the bits;
// 1 for OK or Yes, else 0.
int32_t Host_AskQuestion(const char* caption, const char* text, int32_t buttons, int32_t code,
                         int32_t allowIdle);
// As Host_AskQuestion with the caption loaded from a string group. Needs no
// desktop of its own (platform/services.cpp).
int32_t Host_AskWithGroupCaption(int32_t group, int32_t index, const char* text, int32_t buttons,
                                 int32_t allowIdle);

// -------------------------------------------------------------------- dialogs

// Called after the dialog saved its controls into the record; nonzero asks it
// to reload the controls from the record.
using HostApplyCallback = int32_t (*)(void* record);
// Dialog kinds of Host_RunDialog.
enum : int32_t {
  kDialogTranslate = 0,
  kDialogRotate = 1,
  kDialogDilate = 2,
};
// Runs the modal dialog of a dialog kind (0..17) over the record; 1 when it
// closed with OK, else 0 (Cancel, a kind without a dialog: 3, 8, above 17).
int32_t Host_RunDialog(int32_t kind, void* record, HostApplyCallback apply, int32_t helpTopic,
                       int32_t flags);
// Runs the calculator dialog titled with string group 17 item titleIndex.
int32_t Host_RunCalculatorDialog(int32_t helpTopic, int32_t titleIndex);
// Runs the New Tool dialog on the name in buffer; the edited name comes back
// in buffer (cut to capacity - 1 bytes), unchanged on Cancel. 1 on OK.
int32_t Host_AskToolName(char* buffer, size_t capacity);

// -------------------------------------------------- views, drawing contexts

// Nothing for a null document.
void Host_InvalidateDocViews(HostDoc* doc, int32_t dirtyAreaOnly, int32_t flush);
// 0 for a null document; else repaints the pending region and answers the
// document's result.
int32_t Host_RedrawPendingRegion(HostDoc* doc, int32_t updateNow);
// Repaints the current sketch's views with their traces erased.
void Host_InvalidateCurrentViews();
// Makes (x, y) the current sketch's visible origin and scrolls its active view.
void Host_ScrollSketchTo(int16_t x, int16_t y);
void Host_FitViewsToPage(DocContainer* container);
// 1 done, 0 view not ready.
int32_t Host_UpdateVisibleRect(HostDoc* doc);
void Host_StepTraceFade(HostDoc* doc);
// The view context of the active view of the sketch's host document, or null.
ViewContext* Host_GetViewContext(Sketch* sketch);
// Host_GetViewContext of the current sketch through out; 1 when not null.
int32_t Host_GetCurrentViewContext(ViewContext** out);
// Nonzero when memory was freed (mode 1: trace layers of all views; else the
// buffers of every view drawing elsewhere than keep).
int32_t Host_FreeViewBuffers(Sketch* sketch, int32_t mode, ViewContext* keep);
HostWindow* Host_GetSketchViewWindow(Sketch* sketch);
// Arms one update of the current sketch's view extents 500 ms from now.
void Host_ScheduleViewExtents();

// ----------------------------------------------------------- palettes, bars

void Host_SyncToolboxTool();
int32_t Host_IsToolboxVisible();
void Host_ShowToolbox(int32_t hide);
void Host_ShowMotionController(int32_t hide);
int32_t Host_IsMotionControllerVisible();
void Host_RefreshMotionControl(int32_t index);  // 0..7
int32_t Host_HasMotionControllerCommand();
// Show or hide; answer the visibility before the call.
int32_t Host_ShowSymbolPalette(int32_t show);
int32_t Host_ShowTextPalette(int32_t show);
int32_t Host_IsTextPaletteVisible();
int32_t Host_SyncTextPaletteItem(UiItem* item, int32_t label, int32_t labelType,
                                 int32_t previousType, int32_t enabled, int32_t relabel);

// ----------------------------------------------------------------- status bar

void Host_SetStatusText(const char* text);  // null shows the empty text
void Host_ShowStatusHint(const char* text);
// now: rebuild the status hint at once; else in idle time.
void Host_RefreshStatusHint(int32_t now);

// ------------------------------------------------------------------ documents

using HostDocVisitor = void (*)(DocContainer* container, Sketch* currentSketch, void* data);
void Host_ForEachOpenDocument(HostDocVisitor visit, void* data);
// The open document's title as menus show it, in `size` bytes (at most
// size - 1 characters); "" for a container of no open document.
void Host_GetDocumentTitle(DocContainer* container, char* buffer, int32_t size);
// 0 when an open document has this title or path (case ignored), else 1.
int32_t Host_IsDocNameFree(const char* name);
int32_t Host_IsDocPathWritable();
// Reads which formats the clipboard holds and hands them to the engine
// (EditCmd_SetClipboardState); called after the program wrote the clipboard.
void Host_RefreshClipboardState();

// ------------------------------------------------------------------ clipboard

// The formats the program exchanges with the system clipboard. The desktop
// carries the private ones under MIME types of the program's own, the text
// as UTF-8 (the bytes here are 1253) and pictures as images and enhanced
// metafiles; a picture comes back as an enhanced metafile when the
// clipboard has one, else as a packed DIB, which the engine validates before
// any use.
enum HostClipFormat : int32_t {
  kHostClipScript = 0,   // a copied construction (the script block)
  kHostClipText = 1,     // plain text, 1253 bytes, NUL-terminated
  kHostClipMarkup = 2,   // formatted text: markup bytes, NUL-terminated
  kHostClipPicture = 3,  // a picture: an enhanced metafile or a packed DIB
  kHostClipFormatCount = 4,
};
struct HostClipItem {
  int32_t format;  // HostClipFormat
  const void* bytes;
  uint32_t size;
};
// Replaces the clipboard's content with the items; with a picture rectangle
// (sketch pixels of the current sketch) the desktop also offers the page's
// drawing of that rectangle as a picture. 0, or kErrNotPossible when the
// clipboard cannot be written (nothing is then written).
int32_t Host_WriteClipboard(const HostClipItem* items, int32_t count, const ShortRect* pictureRect);
// A copy of one format's bytes (Mem_Alloc, the caller's) with its size:
// 0; kErrNotPossible when the format is not there or cannot be read;
// kErrOutOfMemory.
int32_t Host_ReadClipboard(int32_t format, void** bytes, uint32_t* size);
// 1 for each format the clipboard holds, else 0.
void Host_GetClipboardFormats(int32_t flags[kHostClipFormatCount]);

// The colour chooser over the menu colours, from *colour: 1 with the chosen
// colour stored, 0 when cancelled.
int32_t Host_ChooseColor(ColorRef* colour);

// The shell's document class, as the engine calls it on page switches.
void CScribbleDoc_ClearTraceLayers(HostDoc* doc);
void CScribbleDoc_ShowPage(DocContainer* container, int32_t oldPage, int32_t newPage);
// The document's page tabs and window titles follow its pages' order and names.
void CScribbleDoc_RebuildPageTabs(DocContainer* container);
// The shell's answer to the engine's page-switch hook: no objection.
int32_t ShellDoc_ReturnZero();

// ----------------------------------------------------------------------- links

// Opens a link (help pages, documents, web addresses) through the desktop;
// 0 when opened, else an ErrorCode (403, 406, 408, 100).
int32_t Host_OpenLink(const char* link);

// ------------------------------------------------------------ progress window

// Stores the new window, or null when it cannot be made.
void Host_BeginProgress(HostProgressWindow** window, const char* message, int32_t range,
                        int32_t cancellable);
// Sets the bar and lets waiting input be handled (the Cancel button).
void Host_SetProgress(HostProgressWindow* window, int32_t position);
void Host_EndProgress(HostProgressWindow* window);

// ------------------------------------------------------------ script view bar

// The toolbox leaves its custom-tool entry (the current tool was released).
void Toolbox_DropCustomToolEntry();
HostScriptViewBar* Host_GetScriptViewBar();
int32_t Host_IsScriptViewVisible();
void Host_ShowScriptView(int32_t show);
void Host_SetScriptViewTitle(const char* text);
void Host_SetScriptViewContent(int32_t stepCount, const char* comment);
// A copy (Mem_Alloc, the caller frees) of the comment text, or null.
char* Host_GetScriptComment();
void Host_RefreshScriptStatus();
void Host_UpdateScriptSteps(int32_t stepCount, int32_t stepToShow);

// ---------------------------------------------------- command executors

void Host_CmdCloseWindow();
void Host_CmdArcInterior();

// ---------------------------------------------------------------- menu items

// A menu of the desktop that holds engine menu items (by position).
struct HostMenu;

// State bits of Host_SetMenuItem.
enum : int32_t {
  kHostMenuGrayed = 1,
  kHostMenuChecked = 2,
};
// Sets the text (when not null) and the state bits of the menu item at the
// position.
void Host_SetMenuItem(HostMenu* menu, int32_t position, const char* text, int32_t state);
// The enabled state of the Text Style command, for the font menu.
void Host_SetTextStyleMenuState(int32_t enabled);

// ------------------------------------------------------------ menu building

// Item kinds of the menu-building functions.
enum : int32_t {
  kHostMenuSeparator = 0,
  kHostMenuCommand = 1,
  kHostMenuPopup = 2,
  kHostMenuColorItem = 3,  // an owner-drawn swatch; its command id names the colour
};
// The program's menu bar that descriptions are built into (the base menu
// bar is loaded on first use); null without a desktop.
HostMenu* Host_GetProgramMenu();
int32_t Host_GetMenuItemCount(HostMenu* menu);
// The kind of the item at the position (-1 when there is none); its text
// (at most size - 1 bytes) and, for a popup item, its menu.
int32_t Host_GetMenuItem(HostMenu* menu, int32_t position, char* text, int32_t size,
                         HostMenu** popup);
HostMenu* Host_CreatePopupMenu();
// Inserts an item before the position (-1: at the end); a popup item takes
// the popup. 1 when inserted.
int32_t Host_InsertMenuItem(HostMenu* menu, int32_t position, int32_t kind, uint32_t commandId,
                            HostMenu* popup, const char* text);
// Removes the item; a popup item's menu survives (Host_DestroyMenu).
void Host_RemoveMenuItem(HostMenu* menu, int32_t position);
void Host_DestroyMenu(HostMenu* menu);

// Accelerator flags (as the frame's table keeps them).
enum : uint8_t {
  kHostAccelVirtKey = 0x01,
  kHostAccelShift = 0x04,
  kHostAccelControl = 0x08,
  kHostAccelAlt = 0x10,
};
struct HostAccel {
  uint8_t flags;
  uint16_t key;  // a virtual key with kHostAccelVirtKey, else a character
  uint16_t command;
};
// The frame's accelerators become its own table with these entries merged
// over it (an entry of the same key and flags takes the entry's place).
void Host_SetMenuAccelerators(const HostAccel* entries, int32_t count);
void Host_DrawMenuBar();

// ------------------------------------------------------------------- popups

// The pointer's position on the screen.
void Host_GetCursorScreenPoint(HostPoint* out);
// The height of the menu font's text and the screen's work area (left, top,
// right, bottom) around the point, in pixels.
void Host_GetMenuMetrics(HostPoint at, int32_t* textHeight, int32_t workArea[4]);
// Flags of Host_TrackPopupMenu.
enum : int32_t {
  kHostTrackRightButton = 0x02,  // the right button chooses too
  kHostTrackRightAlign = 0x08,   // the point is the top-right corner
};
// Opens the popup with its top-left corner (kHostTrackRightAlign: top-right)
// at the screen point and tracks it; the chosen item's command id, 0 when
// nothing was chosen.
uint32_t Host_TrackPopupMenu(HostMenu* menu, HostPoint at, int32_t flags);
