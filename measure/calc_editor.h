// The calculator's editor: the strip of tokens the calculator edits, with
// its mode (expression type), the references it may name and the name it
// shows, from CalcEd_Begin to CalcEd_End. It owns the selection and the
// caret, the strip laid out in wrapped lines, the edits that keys, typed
// characters, mouse presses and popup-menu choices make, the enable states
// of the keypad and the preview shown under the strip. The calculator
// window is a thin shell that calls these operations and repaints.
//
// Rules:
// - One session at a time; its state is module state. The session owns a
//   copy of the strip; the caller's record is written only by CalcEd_End
//   with a record (the user accepted).
// - Value and call tokens name positions in the reference list the session
//   was given; a pick appends to that list (the caller's handle).
// - The keypad states come from compiling: the whole strip checked, and the
//   prefix before the caret checked with one probe token per group; never
//   from rules of their own.
// - Every edit leaves the preview stale; the window rebuilds it when
//   CalcEd_GetParseStatus or CalcEd_TimerTick asks. The editor never opens
//   a window itself.
// - The operations that take a port lay the strip out on it (null: the last
//   layout stays) and draw only through CalcEd_LayoutAndDraw.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "engine/base/objlist.h"
#include "engine/model/calc_format.h"

struct DrawPort;
struct MarkupNode;
struct SketchObject;

// Runs one step of the program's event and idle work while the user drags
// in the strip.
using CalcEdDragFn = void (*)();

// The keypad groups: each state is 1 while the group may be used at the
// caret.
enum : int32_t {
  kCalcKeyDigits = 0,
  kCalcKeyPoint = 1,
  kCalcKeyOperators = 2,
  kCalcKeyMinus = 3,
  kCalcKeyClose = 4,
  kCalcKeyOperand = 5,  // pi, e, "(", functions, values, the variable
  kCalcKeyUnits = 6,
  kCalcKeyBackspace = 7,
  kCalcKeyAccept = 8,
  kCalcKeypadGroupCount = 9,
};

// The keys of CalcEd_HandleKey.
enum : int32_t {
  kCalcEdKeyLeft = 2,
  kCalcEdKeyRight = 3,
  kCalcEdKeyUp = 4,
  kCalcEdKeyDown = 5,
  kCalcEdKeyBackspace = 6,
  kCalcEdKeyDelete = 7,
  kCalcEdKeySelectAll = 9,
  kCalcEdKeyHome = 10,
  kCalcEdKeyEnd = 11,
};

// The popup menus.
enum : int32_t {
  kCalcPopupValues = 0,
  kCalcPopupFunctions = 1,
  kCalcPopupUnits = 2,
  kCalcPopupForm = 3,
  kCalcPopupCount = 4,
};

// Popup items that are no token: a new parameter (Values), a function form
// (form menu, + the form).
constexpr int32_t kCalcEdNewParameter = 0x8000;
constexpr int32_t kCalcEdFormItem = 0x8000;

// The timings and distance of the strip's own clicks.
constexpr uint64_t kCalcEdDoubleClickMs = 500;
constexpr int32_t kCalcEdDoubleClickSlop = 4;
constexpr uint64_t kCalcEdReleaseWaitMs = 250;
constexpr uint64_t kCalcEdBlinkMs = 500;
constexpr uint64_t kCalcEdWatchMs = 500;

// ------------------------------------------------------------ the session

// Starts a session on a copy of the expression: caret at the end, parse
// status and keypad evaluated, preview stale. 1, or 0 when out of memory
// (or a session is open).
int32_t CalcEd_Begin(const CalcExpression* expression, ObjList* references, const char* name,
                     CalcEdDragFn drag);
// Ends the session; with a record the record receives the mode and the
// strip (its tokens from Mem_Alloc, the old ones freed), with ")" appended
// while the strip reports an unclosed parenthesis (emptied when that cannot
// grow). The markup and the preview's parents are freed either way.
void CalcEd_End(CalcExpression* accepted);
// The drag callback of the window that shows the session (null: none).
void CalcEd_SetDragCallback(CalcEdDragFn drag);
// 1 while a session is open.
int32_t CalcEd_IsOpen();
int32_t CalcEd_GetMode();
// The function form chosen in the calculator (functions only); the preview
// becomes stale and the variable shows the new form.
void CalcEd_SetMode(int32_t mode);
const char* CalcEd_GetName();
ObjList* CalcEd_References();
// Replaces the strip (caret at its end); 1, or 0 when out of memory or no
// session is open.
int32_t CalcEd_SetStrip(const CalcToken* tokens, int32_t count);
// The strip being edited.
const CalcToken* CalcEd_Tokens(int32_t* count);

// ------------------------------------------------------------ editing

// The selection as token indices, start <= end (equal: only a caret).
void CalcEd_GetSelection(int32_t* start, int32_t* end);
// Parentheses opened ("(", functions, calls) less those closed.
int32_t CalcEd_ParenBalance();
// Inserts the token at the caret in place of the selection; 1, or 0 when
// the strip could not grow (nothing changed).
int32_t CalcEd_InsertToken(CalcToken token);
int32_t CalcEd_InsertTokenAndDraw(CalcToken token, DrawPort* port);
// A key of the enumeration above (with Shift extending the selection).
void CalcEd_HandleKey(int32_t key, int32_t shift, DrawPort* port);
// A typed character (1253 byte): 1 when it produced a token. *continues is
// 0 when the character started a new typed prefix.
int32_t CalcEd_HandleChar(uint8_t character, int32_t* continues, DrawPort* port);
// Selects the number (digits and points, with a leading minus where it is
// one) around the caret.
void CalcEd_SelectNumberAt();

// The nine keypad states and whether opening tokens (and so picks in the
// sketch) may follow; answers whether anything changed since the last call.
int32_t CalcEd_GetKeypadState(int32_t states[kCalcKeypadGroupCount], int32_t* opening);
// The code of the last whole check (a kCalcErr code; 6 for an empty strip);
// answers whether the preview is stale.
int32_t CalcEd_GetParseStatus(int32_t* status);
// The index where the check failed, -1 when none.
int32_t CalcEd_ErrorPosition();

// ------------------------------------------------------------ the strip on screen

// The dialog's painter of value tokens: fills the rectangle and draws the
// token's markup over it, the pen at the left end of the baseline.
using CalcEdValuePainter = void (*)(DrawPort* port, MarkupNode* markup, const ShortRect* rect);
void CalcEd_SetValuePainter(CalcEdValuePainter painter);

// Lays the whole strip out in the rectangle (null: the last one) and, when
// the port has a device context, draws it.
void CalcEd_LayoutAndDraw(DrawPort* port, const ShortRect* strip);
// The token index a point of the strip stands for.
int32_t CalcEd_HitTest(ShortPoint point);
// Where a token was placed: its line and left end (strip coordinates).
int32_t CalcEd_TokenPlace(int32_t index, int32_t* line, int16_t* x, int16_t* y);
// The first visible line.
int32_t CalcEd_FirstVisibleLine();
// The caret's line, from its top to its bottom; 0 while a selection shows.
int32_t CalcEd_CaretLine(ShortPoint* top, ShortPoint* bottom);
// A button press in the strip: a second one close enough in time and place
// selects the number there, otherwise the caret goes there (Shift extends)
// and a held button drags a selection (Host_IsPrimaryButtonDown and
// Host_GetCursorLogicalPoint, the drag callback at every step).
void CalcEd_TrackMouse(ShortPoint point, int32_t shift, DrawPort* port);
// The 500 ms timer: blinks the caret; 1 when the preview must be rebuilt
// (stale, or a parent of the preview changed since it was built).
int32_t CalcEd_TimerTick(DrawPort* port);
// 1 while the blinking caret is shown.
int32_t CalcEd_CaretVisible();

// The preview: the typeset expression (or the longest prefix that
// compiles, with the marker of an incomplete expression), and for a
// calculation " = ", its value and unit. Null for an empty calculation or
// out of memory. The caller owns the tree.
MarkupNode* CalcEd_BuildPreview();

// ------------------------------------------------------------ popup menus

struct CalcEdPopupItem {
  int32_t id;     // the menu id, 0 for a separator
  int32_t token;  // the token the item inserts, or an item above
  MarkupNode* markup;
  int32_t checked;
};
// Builds the items of a popup menu (the ids counted on from *nextId). 1, or
// 0 out of memory (no items are kept).
int32_t CalcEd_BuildPopupMenu(int32_t popup, int32_t* nextId);
int32_t CalcEd_PopupItemCount();
const CalcEdPopupItem* CalcEd_PopupItemAt(int32_t index);
// Applies a chosen item: 1 when it did something. A new parameter runs the
// creator given (null: nothing), which answers the new parameter.
using CalcEdParameterFn = SketchObject* (*)();
void CalcEd_SetParameterCreator(CalcEdParameterFn creator);
int32_t CalcEd_ChoosePopupItem(int32_t id);
// The value or function a Values or Functions item names, or null.
SketchObject* CalcEd_PopupItemObject(int32_t id);
MarkupNode* CalcEd_PopupItemMarkup(int32_t id);
void CalcEd_FreePopupItems();

// Appends the object to the references (or finds it there) and inserts its
// value token (a call token for a function); 1 when inserted.
int32_t CalcEd_InsertReference(SketchObject* object);
