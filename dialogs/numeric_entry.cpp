/*
 * Filters, evaluates and formats the text of a numeric entry, with no state beyond the pi letter.
 * Evaluation rewrites what the user typed into the parser's spelling, while formatting goes the
 * other way, from a value to text. The decimal separator is asked for on each call, so a changed
 * setting takes effect at once.
 */
#include "dialogs/numeric_entry.h"

#include "engine/base/ui_symbols.h"
#include "platform/resource.h"
#include "platform/services.h"
#include "text/fmt.h"

char NumEntry_PiLetter() {
  // A function-local static: the string is loaded on the first call and kept for the rest of the
  // run.
  static const char letter = []() {
    char text[8];
    return Res_LoadString(kStrPiLetter, text, sizeof text) == 1 ? text[0] : 'p';
  }();
  return letter;
}

std::string NumEntry_DefaultAllowed() {
  std::string allowed(1, Win_DecimalSeparator());
  allowed += "01234567890.+-*/^()p";
  allowed += NumEntry_PiLetter();
  return allowed;
}

int32_t NumEntry_Filter(const std::string& allowed, std::string* text) {
  std::string kept;
  for (const char c : *text) {
    if (allowed.find(c) != std::string::npos) kept += c;
  }
  const int32_t removed = static_cast<int32_t>(text->size() - kept.size());
  *text = kept;
  return removed;
}

int32_t NumEntry_Evaluate(int32_t symbolMode, const std::string& text, double* value) {
  // The parser knows pi as "pi" or as the engine's pi symbol; the entry
  // also takes a lone "p".
  const UiSymbols* symbols = Engine_GetUiSymbols();
  const std::string pi = symbols && symbols->piLength > 0
                             ? std::string(symbols->pi, static_cast<size_t>(symbols->piLength))
                             : std::string("pi");
  // A number written before pi multiplies it ("2p/3" is two thirds of pi,
  // and so is the "2π/3" the entry shows).
  const char separator = Win_DecimalSeparator();
  const char letter = NumEntry_PiLetter();
  std::string typed;
  bool afterOperand = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A "p" followed by "i" is copied as it stands, for the parser to read as pi.
    const bool lonePi = ((c == 'p' || c == 'P') &&
                         (i + 1 >= text.size() || (text[i + 1] != 'i' && text[i + 1] != 'I'))) ||
                        (c == letter && letter != 'p');
    if (symbolMode && c == kNumEntryWedge) {
      typed += '^';
    } else if (lonePi) {
      // "2p/3" becomes "2*", the pi name and "/3"; in "p/3" nothing precedes pi, so no "*" is
      // added.
      if (afterOperand) typed += '*';
      typed += pi;
    } else {
      typed += c;
    }
    afterOperand = (c >= '0' && c <= '9') || c == separator || c == ')' || lonePi;
  }
  double v = 0;
  // On failure `value` is left untouched.
  if (!Fmt_ParseTypedNumber(typed.c_str(), &v)) return 0;
  *value = v;
  return 1;
}

std::string NumEntry_FormatValue(double value, const std::string& allowed) {
  char text[256];
  Fmt_FormatNumberPi(text, sizeof text, value, 1);
  std::string shown = text;
  const char separator = Win_DecimalSeparator();
  if (allowed.find(separator) == std::string::npos) {
    const size_t at = shown.find(separator);
    if (at != std::string::npos) shown.resize(at);
    // Without a separator in the set, 2.7 shows "2", and -0.4 is cut to "-0" and shown as "0".
    if (shown.empty() || shown == "-" || shown == "-0") shown = "0";
  }
  return shown;
}

int32_t NumEntry_IsExpression(const std::string& text) {
  const char separator = Win_DecimalSeparator();
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c >= '0' && c <= '9') || c == separator || c == 'p') continue;
    // A minus counts as a sign only at the start: "-5" is plain, "3-5" is an expression.
    if (c == '-' && i == 0) continue;
    return 1;
  }
  return 0;
}

void NumEntry_EnterSymbolMode(std::string* allowed) {
  for (char& c : *allowed) {
    if (c == '^') c = kNumEntryWedge;
  }
}

char NumEntry_TypedChar(int32_t symbolMode, char typed) {
  if (symbolMode && typed == '^') return kNumEntryWedge;
  if (typed == '.') return Win_DecimalSeparator();
  return typed;
}
