// The geometry of the program's dialogs, without windows: dialog units to
// pixels, where a dialog opens (centred on the main window, kept inside the
// desktop, or where the user left it) and the arithmetic of the alert box
// and the progress window. Rectangles are pixels, right and bottom
// exclusive.
#pragma once

#include <cstdint>

struct DlgPoint {
  int32_t x;
  int32_t y;
};
struct DlgSize {
  int32_t cx;
  int32_t cy;
};
struct DlgRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  friend bool operator==(const DlgRect&, const DlgRect&) = default;
};

// ------------------------------------------------------------ dialog units

// a * b / c rounded to the nearest (halves away from zero); -1 when c is 0.
int32_t Dlg_MulDiv(int32_t a, int32_t b, int32_t c);
// The base units of a font: its average character width, taken as
// (width of "A".."Z" "a".."z" + 26) / 52, and its height.
DlgSize Dlg_BaseUnits(int32_t alphabetWidth, int32_t fontHeight);
// x and cx scale by a quarter of the width, y and cy by an eighth of the
// height.
DlgRect Dlg_MapDialogRect(DlgRect dialogUnits, DlgSize baseUnits);

// ------------------------------------------------------------- positions

// x = main.left + (main width - width) / 2, y = main.top + (main height -
// height) / 3, each truncated toward zero.
DlgPoint Dlg_CentreOnMainWindow(DlgRect mainWindow, DlgSize dialog);
// The top left that keeps a window of that size at (x, y) inside the
// desktop; when it is larger than the desktop its left and top edges win.
DlgPoint Dlg_MoveInsideDesktop(DlgPoint at, DlgSize window, DlgRect desktop);

// One remembered position per dialog class, for the run only.
struct DlgSavedPosition {
  int32_t valid;
  int32_t x;
  int32_t y;
};
// store: the point into the pair (valid from then on), answers 1; else the
// pair into the point, answers whether it was valid.
int32_t Dlg_ExchangeSavedPosition(int32_t store, DlgPoint* point, DlgSavedPosition* pair);

// ------------------------------------------------------------- alert box

// Button flags of the alert box, and its results.
enum : int32_t {
  kAlertOk = 1,
  kAlertCancel = 2,
  kAlertYes = 4,
  kAlertNo = 8,
};

// The alert box's window size and controls (client coordinates) as the
// template places them; Alert_FitText moves them to fit the message.
struct AlertLayout {
  DlgSize window;
  DlgRect text;
  DlgRect ok, cancel, yes, no, help;
  int32_t shown;  // kAlert* bits of the buttons shown, kAlertHelpShown for Help
};
constexpr int32_t kAlertHelpShown = 16;

// measured: the rectangle the message needs, word-wrapped in the text's
// rectangle. The box only grows: a message that needs more height or width
// grows the window and the text by the difference, each direction on its
// own (never narrower nor lower than designed); OK and Yes follow the whole
// change, No and Cancel half the width change, Help only the height. Then
// which buttons show: those of the flags (none: OK), Cancel in OK's place
// when it shows without OK and without Yes (Yes stands there), Help for a
// help topic. No two buttons shown lie on each other: with OK and Yes both,
// OK moves to a free place left of Yes (the box grows by one place when
// there is none).
void Alert_FitText(AlertLayout* layout, DlgRect measured, int32_t buttons, int32_t helpTopic);

// -------------------------------------------------------- progress window

struct ProgressLayout {
  DlgSize client;
  DlgRect bar;
  DlgRect cancel;
  int32_t barShown;
  int32_t cancelShown;
};
// The pixels a window without Cancel loses at the bottom.
constexpr int32_t kProgressNoCancelShrink = 36;
// range 0 or less: no bar (Cancel centred in the client area when it
// shows); not cancellable: no Cancel and a client area 36 pixels shorter.
void Progress_Arrange(ProgressLayout* layout, int32_t range, int32_t cancellable);
