// Numbers as the program writes and reads them: the C formats it has
// always used, printed by our own code; plain texts with fractions of pi;
// typed numbers.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/mem.h"
#include "engine/base/ui_symbols.h"
#include "engine/model/calc_format.h"
#include "platform/services.h"
#include "platform/strings.h"
#include "text/fmt.h"
#include "text/text_hooks.h"

namespace {

// Stands in for a negative precision, so {'g', -1} prints up to six significant digits.
constexpr int32_t kDefaultPrecision = 6;
constexpr int32_t kExponentDigits = 3;
// 12/pi: a value times this is its count of twelfths of pi, so pi/2 gives 6.
constexpr double kTwelveOverPi = 3.8197186342054796;
// Multiples of pi/12 are recognised only while their count fits an int.
constexpr double kPiMultipleLimit = 2147483647.0;

constexpr int32_t kItemOperators = 29;  // group 14: "+-*/^-"
// The order of the characters in both items matters, since Fmt_ParseTypedNumber makes token codes
// from the positions it finds in them.
constexpr int32_t kItemDigits = 26;     // group 14: "0123456789.()pe"

// The text of a non-finite number.
const char* NonFinite(double value) {
  if (std::isnan(value)) return "nan";
  return value < 0 ? "-inf" : "inf";
}

// to_chars into out (at least 400 bytes); answers the length.
int32_t ToChars(char* out, double value, std::chars_format format, int32_t precision) {
  // The largest double has 309 digits before the point, so with a sign and nine decimals a fixed
  // text takes 320 characters.
  const std::to_chars_result result = std::to_chars(out, out + 400, value, format, precision);
  *result.ptr = 0;
  return static_cast<int32_t>(result.ptr - out);
}

// Rewrites the exponent of a scientific text to a sign and at least three
// digits, as the program's numbers have always shown ("1.50e+007").
void WidenExponent(char* text) {
  char* e = std::strchr(text, 'e');
  if (!e) return;
  const char sign = e[1] == '-' ? '-' : '+';
  const char* digits = e + 1;
  if (*digits == '+' || *digits == '-') ++digits;
  while (*digits == '0' && digits[1] != 0) ++digits;
  // Leading zeros are skipped but the last digit stays, so "e+00" leaves "0" and becomes "e+000",
  // while "e+07" leaves "7" and gets two zeros.
  const size_t count = std::strlen(digits);
  char exponent[16];
  size_t at = 0;
  exponent[at++] = 'e';
  exponent[at++] = sign;
  for (size_t pad = count; pad < kExponentDigits; ++pad) exponent[at++] = '0';
  std::memcpy(exponent + at, digits, count + 1);
  // The text can grow by a character here ("e+07" to "e+007"), so the caller's buffer needs that
  // room.
  std::strcpy(e, exponent);
}

// Drops trailing zeros of the fraction (and a point left alone) in the
// part of text before any exponent.
void DropTrailingZeros(char* text) {
  // The exponent is set aside first, so that its own zeros survive: "2.000e+010" becomes "2e+010".
  char* e = std::strchr(text, 'e');
  char exponent[16] = "";
  if (e) {
    std::strcpy(exponent, e);
    *e = 0;
  }
  // Without a point the zeros belong to the whole number, and "100" must stay as it is.
  if (std::strchr(text, '.')) {
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == '0') text[--length] = 0;
    if (length > 0 && text[length - 1] == '.') text[--length] = 0;
  }
  std::strcat(text, exponent);
}

// Reads the signed exponent of a scientific text: "1.00e-05" gives -5, and a text without an
// exponent gives 0.
int32_t ExponentOf(const char* scientific) {
  const char* e = std::strchr(scientific, 'e');
  return e ? std::atoi(e + 1) : 0;
}

// The number without sign handling beyond what to_chars writes.
void Print(char* out, double value, FmtSpec spec) {
  const int32_t precision = spec.precision < 0 ? kDefaultPrecision : spec.precision;
  switch (spec.conversion) {
    case 'e':
      ToChars(out, value, std::chars_format::scientific, precision);
      // The alternate form wants a point even without decimals. The move includes the NUL and
      // opens a gap before the 'e': "2e+06" becomes "2.e+06", then "2.e+007" style padding follows
      // in WidenExponent.
      if (spec.alternate && precision == 0) {
        char* e = std::strchr(out, 'e');
        std::memmove(e + 1, e, std::strlen(e) + 1);
        *e = '.';
      }
      WidenExponent(out);
      return;
    case 'g': {
      const int32_t significant = precision == 0 ? 1 : precision;
      // Printed in scientific form first because the choice below needs the exponent after
      // rounding: 999999.7 with six digits rounds to 1.00000e+06, so its exponent is 6 and not 5.
      ToChars(out, value, std::chars_format::scientific, significant - 1);
      const int32_t exponent = ExponentOf(out);
      if (significant > exponent && exponent >= -4) {
        // The decimals are what the digits before the point leave over: 1234.5 with six digits has
        // exponent 3, so two decimals give "1234.50", and the trimming below makes it "1234.5".
        ToChars(out, value, std::chars_format::fixed, significant - 1 - exponent);
        if (spec.alternate && !std::strchr(out, '.')) std::strcat(out, ".");
      } else {
        if (spec.alternate && significant == 1) {
          char* e = std::strchr(out, 'e');
          std::memmove(e + 1, e, std::strlen(e) + 1);
          *e = '.';
        }
        WidenExponent(out);
      }
      if (!spec.alternate) DropTrailingZeros(out);
      return;
    }
    default:
      ToChars(out, value, std::chars_format::fixed, precision);
      if (spec.alternate && precision == 0) std::strcat(out, ".");
      return;
  }
}

}  // namespace

// Builds the whole text locally and then copies what fits, so the answer is the full length even
// when the buffer is null or too small.
int32_t Fmt_PrintNumber(char* buffer, int32_t capacity, double value, FmtSpec spec) {
  char text[512];
  text[0] = 0;
  if (!std::isfinite(value)) {
    std::snprintf(text, sizeof text, "%s%s", spec.plus && value > 0 ? "+" : "", NonFinite(value));
  } else {
    char* at = text;
    // Tests the sign bit rather than value >= 0, because negative zero is printed with its own
    // minus and must not get a plus as well.
    if (spec.plus && !std::signbit(value)) *at++ = '+';
    Print(at, value, spec);
  }
  const int32_t length = static_cast<int32_t>(std::strlen(text));
  if (buffer && capacity > 0) {
    const int32_t n = length < capacity - 1 ? length : capacity - 1;
    std::memcpy(buffer, text, static_cast<size_t>(n));
    buffer[n] = 0;
  }
  return length;
}

FmtSpec Fmt_PrecisionFormat(int32_t precision) {
  if (precision < 0) return {'g', -1, 0, 0};
  if (precision == 0) return {'f', 0, 0, 0};
  // Precisions above 9 are treated as 9.
  return {'f', precision > 9 ? 9 : precision, 1, 0};
}

void Fmt_FormatNumberPi(char* buffer, int32_t capacity, double value, int32_t piSymbol) {
  if (capacity <= 0) return;
  // Fmt_AppendBounded writes behind the first NUL, so the buffer has to start as an empty string.
  buffer[0] = 0;
  if (!std::isfinite(value)) {
    Fmt_AppendBounded(buffer, capacity, NonFinite(value), 0);
    return;
  }
  if (value != 0) {
    const double t = value * kTwelveOverPi;
    if (std::fabs(t) < kPiMultipleLimit) {
      const double k = std::floor(t + 0.5);
      // The tolerance is a thousandth of a twelfth of pi, about 0.00026 in the value: 0.7854 gives
      // t = 3.000007 and is shown as a quarter of pi. With k = 0 a small value falls through to
      // decimals.
      if (k != 0 && std::fabs(t - k) < 0.001) {
        int32_t numerator = static_cast<int32_t>(std::fabs(k));
        int32_t denominator = 12;
        // Reduces k/12 to lowest terms, beginning with the common twos: 8/12 becomes 4/6 and then
        // 2/3.
        while (numerator % 2 == 0 && denominator % 2 == 0) {
          numerator /= 2;
          denominator /= 2;
        }
        // Whole multiples end here: 24/12 has become 6/3 above and now becomes 2/1.
        if (numerator % denominator == 0) {
          numerator /= denominator;
          denominator = 1;
        }
        // The numerator can't be 0, since k = 0 was ruled out. This turns 3/12 into 1/4.
        if (denominator % numerator == 0) {
          denominator /= numerator;
          numerator = 1;
        }
        // Catches what the steps above leave, such as 9/12, which becomes 3/4 at i = 3.
        for (int32_t i = 2; i < denominator; ++i) {
          if (numerator % i == 0 && denominator % i == 0) {
            numerator /= i;
            denominator /= i;
          }
        }
        if (k < 0) Fmt_AppendBounded(buffer, capacity, "-", 0);
        char digits[16];
        // A numerator of 1 is not written, nor is a denominator of 1 further down: pi/2 has no
        // leading 1, and 2 pi has no "/1".
        if (numerator > 1) {
          std::snprintf(digits, sizeof digits, "%d", static_cast<int>(numerator));
          Fmt_AppendBounded(buffer, capacity, digits, 0);
        }
        const UiSymbols* symbols = Engine_GetUiSymbols();
        if (symbols->piLength != 0 && piSymbol) {
          Fmt_AppendBounded(buffer, capacity, symbols->pi, symbols->piLength);
        } else {
          Fmt_AppendBounded(buffer, capacity, "Pi", 0);
        }
        if (denominator > 1) {
          std::snprintf(digits, sizeof digits, "/%d", static_cast<int>(denominator));
          Fmt_AppendBounded(buffer, capacity, digits, 0);
        }
        return;
      }
    }
  }
  const double magnitude = std::fabs(value);
  // Smaller values get more decimals, so that 0.0004 is printed with five and does not shrink to
  // zero.
  int32_t decimals = 3;
  if (magnitude < 0.01) decimals = 4;
  if (magnitude < 0.001) decimals = 5;
  FmtSpec spec = {'f', decimals, 1, 0};
  // Estimates the printed length: for 1234.5 it is 3 + 2 + 3 = 8, the length of "1234.500", which
  // needs a capacity of at least 9 with the NUL. The added 0.1 keeps the logarithm finite for 0.
  if (static_cast<int32_t>(std::log10(magnitude + 0.1)) + 2 + decimals >= capacity)
    spec.conversion = 'g';
  char text[512];
  Fmt_PrintNumber(text, sizeof text, value, spec);
  // Trailing zeros go, one decimal staying, only from a text without an
  // exponent: a text in e form stays as printed ("2.00e+006"), since the
  // strip would eat the exponent's own zeros.
  const bool exponent = std::strchr(text, 'e') != nullptr;
  // The locale's separator goes in before the trimming, which looks for that character to know
  // where to stop.
  if (char* point = std::strchr(text, '.')) {
    *point = Win_DecimalSeparator();
    const char separator = *point;
    if (!exponent) {
      // "1.500" becomes "1.5" and "12.000" becomes "12.0", as the zero right behind the separator
      // stays.
      size_t last = std::strlen(text) - 1;
      while (last > 2 && text[last] == '0' && text[last - 1] != separator) text[last--] = 0;
      // The g form may end in a bare separator: 123 with three digits is printed as "123.", and
      // the separator is dropped.
      if (text[last] == separator) text[last] = 0;
    }
  }
  Fmt_AppendBounded(buffer, capacity, text, 0);
}

int32_t Fmt_ParseTypedNumber(const char* text, double* value) {
  if (!text || !*text) return 0;
  const size_t length = std::strlen(text);
  // Each token uses up at least one character of the text, so one token per character is enough.
  auto* tokens = static_cast<CalcToken*>(Mem_Alloc(length * sizeof(CalcToken), 0));
  if (!tokens) return 0;
  char operators[kGroupStringSize];
  char digits[kGroupStringSize];
  Win_LoadGroupString(kStrFunctionNames, kItemOperators, operators);
  Win_LoadGroupString(kStrFunctionNames, kItemDigits, digits);
  const char separator = Win_DecimalSeparator();
  const UiSymbols* symbols = Engine_GetUiSymbols();
  int32_t count = 0;
  size_t i = 0;
  bool valid = true;
  while (i < length && valid) {
    const char c = text[i];
    const char* found = nullptr;
    // Has to come before the digits item, which holds a 'p' of its own and would split "pi" into
    // two characters.
    if ((c == 'P' || c == 'p') && (text[i + 1] == 'I' || text[i + 1] == 'i')) {
      tokens[count++] = kCalcTokenPi;
      i += 2;
    } else if ((found = std::strchr(operators, c)) != nullptr) {
      // The first match counts: '-' stands twice in the item, and a typed one gets position 1.
      tokens[count++] = static_cast<CalcToken>(kCalcTokenOperator + (found - operators));
      ++i;
    } else if ((found = std::strchr(digits, c)) != nullptr) {
      // The digits come first in the item, so a digit's token equals its value: '7' gives 7.
      tokens[count++] = static_cast<CalcToken>(found - digits);
      ++i;
    } else if (c == separator) {
      // A '.' is already found in the digits item, so this branch adds the locale's separator when
      // it is another character.
      tokens[count++] = kCalcTokenPoint;
      ++i;
    } else if (symbols->piLength > 0 &&
               std::strncmp(text + i, symbols->pi, static_cast<size_t>(symbols->piLength)) == 0) {
      tokens[count++] = kCalcTokenPi;
      i += static_cast<size_t>(symbols->piLength);
    } else if (c == ' ') {
      // Blanks make no token, so "1 2" gives the same tokens as "12".
      ++i;
    } else {
      valid = false;
    }
  }
  double result = 0;
  // The evaluator is called only for a fully recognised text with at least one token; a text of
  // blanks alone fails here.
  const int32_t evaluated =
      valid && count > 0 ? g_TextHooks.evaluateTypedTokens(tokens, count, &result) : 0;
  Mem_Free(tokens);
  // The caller's value is written only on success and otherwise keeps what it had.
  if (evaluated != 1 || !std::isfinite(result)) return 0;
  *value = result;
  return 1;
}
