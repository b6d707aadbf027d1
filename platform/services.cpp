/*
 * Gives the engine small services: some forward straight to the host (frame commands, beep, shift
 * key, questions), others compute here (range text, deadlines, bit tests on doubles). Two pieces
 * of state outlast a call, the decimal separator and the single range-text buffer. A new separator
 * shows only in text formatted afterwards; text already in the buffer keeps the old one.
 */
#include "platform/services.h"

#include <cfenv>
#include <charconv>
#include <cstring>

#include "engine/base/text_style.h"
#include "engine/base/ui_symbols.h"
#include "platform/host.h"
#include "platform/strings.h"

namespace {

char g_decimalSeparator = '.';
char g_rangeText[128] = {};

// Decimals shown for a value of the range: 1 for 0 and from 1 up, one more
// for each tenfold step below 1, at most 4 (also for negative values).
int Decimals(double v) {
  // 0.05 is scaled to 0.5 and then 5, which gives 3 decimals. A negative value never reaches 1, so
  // it runs to the limit of 4.
  int decimals = 1;
  if (v == 0) return decimals;
  while (v < 1 && decimals < 4) {
    v *= 10;
    ++decimals;
  }
  return decimals;
}

// Fixed notation with the program's decimal separator; answers the end.
char* FormatFixed(char* out, char* end, double v, int decimals) {
  // to_chars ignores the locale and writes a point, which is why the separator is put in
  // afterwards. If the number does not fit, out comes back unchanged, so the caller continues as
  // if nothing had been written.
  const std::to_chars_result r = std::to_chars(out, end, v, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return out;
  for (char* p = out; p < r.ptr; ++p) {
    if (*p == '.') *p = g_decimalSeparator;
  }
  return r.ptr;
}

}  // namespace

Deadline Win_SetDeadline(Deadline* deadline, uint32_t milliseconds) {
  // A stored 0 means due at once, so the clock is not read for 0 milliseconds.
  const Deadline d = milliseconds == 0 ? 0 : Host_GetTickCount() + milliseconds;
  if (deadline) *deadline = d;
  return d;
}

int32_t Win_DeadlinePassed(Deadline deadline) {
  return deadline == 0 || Host_GetTickCount() >= deadline ? 1 : 0;
}

char Win_DecimalSeparator() {
  return g_decimalSeparator;
}

void Win_SetDecimalSeparator(char separator) {
  g_decimalSeparator = separator;
}

const char* Win_FormatRange(double low, double high) {
  char* out = g_rangeText;
  // Room for two numbers of the widest doubles in fixed notation would be
  // far more; values outside the buffer are cut, never overrun.
  char* const end = g_rangeText + sizeof g_rangeText - 1;
  // 0.5 and 2 give 0.50, the range separator and 2.0. When low is 0 and high less than 0.0001
  // above it, neither branch runs and the text is empty.
  if (high - low >= 0.0001) {
    out = FormatFixed(out, end, low, Decimals(low));
    const char* separator = Engine_GetUiSymbols()->rangeSeparator;
    const size_t n = std::strlen(separator);
    // The separator goes in whole or not at all; end stops one byte short of the buffer's size,
    // which keeps room for the closing NUL.
    if (static_cast<size_t>(end - out) >= n) {
      std::memcpy(out, separator, n);
      out += n;
    }
    out = FormatFixed(out, end, high, Decimals(high));
  } else if (low != 0) {
    out = FormatFixed(out, end, low, Decimals(low));
  }
  *out = '\0';
  return g_rangeText;
}

const char* Win_RangeText() {
  return g_rangeText;
}

int32_t Win_QuestionBoxKind(int32_t buttons) {
  // OK is tested first, so Yes and No bits set beside it have no effect.
  if (buttons & kHostButtonOk) {
    return (buttons & kHostButtonCancel) ? kQuestionBoxOkCancel : kQuestionBoxOk;
  }
  if ((buttons & kHostButtonYes) && (buttons & kHostButtonNo)) {
    return (buttons & kHostButtonCancel) ? kQuestionBoxYesNoCancel : kQuestionBoxYesNo;
  }
  return kQuestionBoxOk;
}

void Win_DefaultRunStyle(int32_t slot, TextStyle* style) {
  TextStyle_Fill(style, 1);
  style->font = 1;
  style->pointSize = slot == 4 ? 10 : 12;
  style->scriptLevel = 0;
}

void Win_NoOp() {}

int32_t Win_IsNaN(const double* value) {
  uint64_t bits;
  // Works on the bits, so the answer does not hang on how floating-point comparisons are compiled.
  // An infinity has the same all-ones exponent but a zero mantissa.
  std::memcpy(&bits, value, sizeof bits);
  const uint64_t exponent = (bits >> 52) & 0x7FF;
  const uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  return exponent == 0x7FF && mantissa != 0 ? 1 : 0;
}

uint32_t Win_CopyDoubles(double* destination, const double* source, uint16_t count) {
  std::memmove(destination, source, sizeof(double) * count);
  // A 16-bit count keeps the product within 32 bits: 65535 doubles make 524280 bytes.
  return static_cast<uint32_t>(count) * 8;
}

void Win_Beep() {
  Host_Beep();
}

int32_t Win_IsShiftDown() {
  return Host_IsShiftDown() ? 1 : 0;
}

int32_t Win_IsTabletPC() {
  return 0;
}

void Win_ResetFpuControlWord() {
  // Restores the whole default environment, so exception flags already raised are cleared too.
  std::fesetenv(FE_DFL_ENV);
}

void Win_RefreshMotionControl(int32_t index) {
  Host_RefreshMotionControl(index);
}

void Win_CmdFileNew() {
  Host_SendFrameCommand(kFrameCmdNew);
}

void Win_CmdFileOpen() {
  Host_SendFrameCommand(kFrameCmdOpen);
}

// A form outside the three sends no command.
void Win_CmdFileSave(int32_t form) {
  if (form == kFileSave) {
    Host_SendFrameCommand(kFrameCmdSave);
  } else if (form == kFileSaveAs) {
    Host_SendFrameCommand(kFrameCmdSaveAs);
  } else if (form == kFileExportWebPage) {
    Host_SendFrameCommand(kFrameCmdExportWebPage);
  }
}

void Win_CmdPrint() {
  Host_SendFrameCommand(kFrameCmdPrint);
}

void Win_CmdPrintPreview() {
  Host_SendFrameCommand(kFrameCmdPrintPreview);
}

void Win_CmdPrintSetup() {
  Host_SendFrameCommand(kFrameCmdPrintSetup);
}

int32_t Host_IsFinite(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // Infinities and NaNs share the all-ones exponent, so one test rules out both.
  return ((bits >> 52) & 0x7FF) != 0x7FF ? 1 : 0;
}

int32_t Host_AskWithGroupCaption(int32_t group, int32_t index, const char* text, int32_t buttons,
                                 int32_t allowIdle) {
  // The caption lives only until this call returns, so the host must not keep the pointer.
  char caption[kGroupStringSize];
  Win_LoadGroupString(group, index, caption);
  return Host_AskQuestion(caption, text, buttons, 0, allowIdle);
}

int32_t ShellDoc_ReturnZero() {
  return 0;
}
