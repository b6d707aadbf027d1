// Small platform services the engine calls in many places: deadlines on the
// millisecond clock, the Motion Controller's range text, framework commands,
// and one-line services.
#pragma once

#include <cstdint>

// A point of the 64-bit monotonic millisecond clock; 0 is due at once.
using Deadline = uint64_t;

// now + milliseconds, or 0 for 0 milliseconds; stored and answered.
Deadline Win_SetDeadline(Deadline* deadline, uint32_t milliseconds);
// 1 when the clock has reached the deadline (always for 0), else 0.
int32_t Win_DeadlinePassed(Deadline deadline);

// The decimal separator of numbers the program shows ('.' until the platform
// start sets the locale's).
char Win_DecimalSeparator();
void Win_SetDecimalSeparator(char separator);

// Writes the range text of a pair of values and answers it (one buffer,
// rewritten by every call): "low...high" with as many decimals as each value
// needs, low alone when the two are closer than 0.0001, the empty text for
// (0, 0).
const char* Win_FormatRange(double low, double high);
const char* Win_RangeText();

// The message box a question's button bits (kHostButton*) ask for: OK/Cancel
// when OK and Cancel are set, OK when OK is set without Cancel; otherwise
// Yes/No/Cancel for Yes, No and Cancel, Yes/No for Yes and No; anything else
// OK alone.
enum : int32_t {
  kQuestionBoxOk = 0,
  kQuestionBoxOkCancel = 1,
  kQuestionBoxYesNo = 2,
  kQuestionBoxYesNoCancel = 3,
};
int32_t Win_QuestionBoxKind(int32_t buttons);

// The style new texts of a layout class start from (slot 0..4, the
// preferences' default text styles): every field explicit (plain, no
// decoration, normal width, black), font 1, 12 points and 10 for slot 4
// (tables), script level 0.
struct TextStyle;
void Win_DefaultRunStyle(int32_t slot, TextStyle* style);

void Win_NoOp();
// 1 for a quiet or signalling NaN, else 0 (infinities give 0).
int32_t Win_IsNaN(const double* value);
// Copies count doubles (overlap allowed); answers count * 8.
uint32_t Win_CopyDoubles(double* destination, const double* source, uint16_t count);
void Win_Beep();
int32_t Win_IsShiftDown();
// No tablet-PC pen service on this desktop: always 0.
int32_t Win_IsTabletPC();
// Round to nearest, all floating-point exceptions masked.
void Win_ResetFpuControlWord();
void Win_RefreshMotionControl(int32_t index);

// Menu commands that go straight to the framework's main frame.
void Win_CmdFileNew();
void Win_CmdFileOpen();
// The forms of Win_CmdFileSave.
enum : int32_t {
  kFileSave = 0,
  kFileSaveAs = 1,
  kFileExportWebPage = 2,
};
void Win_CmdFileSave(int32_t form);
void Win_CmdPrint();
void Win_CmdPrintPreview();
void Win_CmdPrintSetup();
// Win_CmdRedrawViews, which needs the current page, is in
// engine/model/current_sketch.h.

// Framework command identifiers sent by the commands above.
enum : uint32_t {
  kFrameCmdNew = 57600,
  kFrameCmdOpen = 57601,
  kFrameCmdSave = 57603,
  kFrameCmdSaveAs = 57604,
  kFrameCmdPrintSetup = 57606,
  kFrameCmdPrint = 57607,
  kFrameCmdPrintPreview = 57609,
  kFrameCmdExportWebPage = 33902,
};
