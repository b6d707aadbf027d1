// The numeric entry control's rules, without a window: which characters
// may be typed, how its text is evaluated and shown, and when Enter only
// shows the computed value. Texts are 1253 bytes.
#pragma once

#include <cstdint>
#include <string>

// Message string of the pi letter: used when it is one character.
constexpr uint32_t kStrPiLetter = 36909;
// The symbol font's power sign, which stands for "^" in symbol mode.
constexpr char kNumEntryWedge = static_cast<char>(217);

// The pi letter of numeric entries ("p" when the string is not one
// character); loaded once.
char NumEntry_PiLetter();
// The default set: the decimal separator, the digits, ". + - * / ^ ( ) p"
// and the pi letter.
std::string NumEntry_DefaultAllowed();
// Removes every character not in the allowed set; answers how many went.
int32_t NumEntry_Filter(const std::string& allowed, std::string* text);
// Evaluates the text as a typed number or small expression; "p" not
// followed by "i" stands for pi, and in symbol mode the wedge for "^".
// Answers 1 and the value, else 0.
int32_t NumEntry_Evaluate(int32_t symbolMode, const std::string& text, double* value);
// The text a value shows: formatted with the pi letter, and cut at the
// decimal separator (not rounded; "0" when nothing is left) when the
// allowed set has no separator.
std::string NumEntry_FormatValue(double value, const std::string& allowed);
// Symbol mode: the entry's font is of the symbol character set, which
// shows the power sign as the wedge. Entering it puts the wedge in the
// allowed set in place of "^"; the typed character a key stands for ("^"
// becomes the wedge in symbol mode, "." the decimal separator).
void NumEntry_EnterSymbolMode(std::string* allowed);
char NumEntry_TypedChar(int32_t symbolMode, char typed);
// Whether the text is an expression rather than a plain number: any
// character other than digits, the decimal separator, "p" and a leading
// minus.
int32_t NumEntry_IsExpression(const std::string& text);
