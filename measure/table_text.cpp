// Tables of values as plain text: a cell read as a number and the whole
// table exported as text.
#include <charconv>
#include <cstring>
#include <string>

#include "engine/base/mem.h"
#include "engine/model/kind_records.h"
#include "measure/table.h"
#include "platform/services.h"
#include "platform/strings.h"
#include "text/fmt.h"
#include "text/markup.h"
#include "text/markup_format.h"

namespace {

// The characters a number in a cell can be made of.
constexpr const char* kNumberCharacters = "01234567890.-^,*+e";
constexpr int32_t kStrMisc = 3;
constexpr int32_t kStrEllipsis = 30;

// A number in the exponent form the program writes ("1.50e+007", with the
// decimal separator of the program): read as that number, where the typed
// number reading takes "e" for Euler's number. 1 with *value, else 0.
int32_t ReadExponentForm(const char* text, size_t length, double* value) {
  const char separator = Win_DecimalSeparator();
  // Each input character adds at most one byte here and nothing checks the bound, so length must
  // not exceed kTableLongCellText; Table_CellNumber sees to that before calling.
  char plain[kTableLongCellText];
  size_t n = 0;
  bool digits = false, exponent = false, exponentDigits = false;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      (exponent ? exponentDigits : digits) = true;
    } else if (c == 'e' && digits && !exponent) {
      // An "e" counts once and only after a mantissa digit, so "e+3" and "2e3e4" are refused here
      // and left to the typed reading.
      exponent = true;
    } else if ((c == '+' || c == '-') && (i == 0 || (exponent && text[i - 1] == 'e'))) {
    } else if (c == separator && !exponent) {
      // std::from_chars takes only "." whatever the locale; with a decimal comma "1,50e+007" is
      // copied as "1.50e+007".
      plain[n++] = '.';
      continue;
    } else {
      return 0;
    }
    plain[n++] = c;
  }
  // A plain "12.5" or an unfinished "2e" is not this form; answering 0 hands it to
  // Fmt_ParseTypedNumber.
  if (!exponent || !exponentDigits) return 0;
  // std::from_chars accepts a leading "-" but not a leading "+".
  const char* start = plain[0] == '+' ? plain + 1 : plain;
  const auto result = std::from_chars(start, plain + n, *value);
  // The whole text must be used up: with "." as separator, "1.5.2e3" stops after 1.5 and is
  // refused. "1e999" is out of range, which also answers 0 and leaves *value untouched.
  return result.ec == std::errc() && result.ptr == plain + n ? 1 : 0;
}

}  // namespace

char* Table_PlainText(MarkupNode* markup, size_t* length) {
  *length = 0;
  if (!markup) return nullptr;
  MarkupWriteOptions options{};
  options.flags = kMarkupWritePlain | kMarkupWriteShownAlternative;
  return Markup_SerialiseToHeap(markup, &options, length);
}

size_t Table_NumericPrefix(const char* text, size_t length) {
  // The test of text[n] is needed because strchr also finds its string's terminator, so a zero
  // byte would count as a number character. "3.5 cm" gives 3, "x=4" gives 0.
  size_t n = 0;
  while (n < length && text[n] && std::strchr(kNumberCharacters, text[n])) ++n;
  return n;
}

int32_t Table_CellNumber(SketchObject* table, int32_t row, int32_t column, double* value) {
  TableCell* cell = Table_Cell(table, row, column);
  if (!cell || !cell->markup) return 0;
  size_t length = 0;
  char* text = Table_PlainText(cell->markup, &length);
  if (!text) return 0;
  int32_t read = 0;
  if (length < static_cast<size_t>(kTableLongCellText)) {
    const size_t prefix = Table_NumericPrefix(text, length);
    if (prefix > 0) {
      // Fmt_ParseTypedNumber gets no length, so the text itself is cut: "3.5 cm" becomes "3.5".
      text[prefix] = '\0';
      // The exponent form goes first; *value is meaningful only when one of the two readings
      // succeeds.
      read = ReadExponentForm(text, prefix, value) || Fmt_ParseTypedNumber(text, value);
    }
  }
  Mem_Free(text);
  return read;
}

char* Table_ToText(SketchObject* table, int32_t withHeaders, int32_t wholeTexts,
                   const char* separator, const char* lineEnd, size_t* length) {
  *length = 0;
  const TableObject* t = Table_Of(table);
  if (!t || !t->cells) return nullptr;
  char ellipsis[kGroupStringSize] = {};
  const int32_t ellipsisLength = Win_LoadGroupString(kStrMisc, kStrEllipsis, ellipsis);
  std::string out;
  // Row 0 and column 0 are never exported; row 1 holds the headers and the data starts at row 2.
  for (int32_t r = withHeaders ? 1 : 2; r < t->rowsInUse; ++r) {
    for (int32_t c = 1; c < t->columns; ++c) {
      if (c > 1) out += separator;
      MarkupNode* m = Table_Cell(table, r, c)->markup;
      // The separator is already written, so an empty cell still keeps its place and later columns
      // stay aligned.
      if (!m) continue;
      size_t n = 0;
      char* text = Table_PlainText(m, &n);
      // One cell that cannot be written abandons the whole export, with *length still 0.
      if (!text) return nullptr;
      if (n >= static_cast<size_t>(kTableLongCellText)) {
        // The clamp keeps a negative load result from turning into a huge size_t; the cell is then
        // left empty.
        out.append(ellipsis, static_cast<size_t>(ellipsisLength > 0 ? ellipsisLength : 0));
      } else {
        // Headers are labels: they stay whole.
        if (!wholeTexts && r >= 2) n = Table_NumericPrefix(text, n);
        // Without wholeTexts a data cell "12.5 cm" is exported as "12.5", and one that does not
        // start with a number character as an empty field.
        out.append(text, n);
      }
      Mem_Free(text);
    }
    out += lineEnd;
  }
  // One byte more than *length reports, for the terminator. The caller owns the block.
  auto* result = static_cast<char*>(Mem_Alloc(out.size() + 1, 0));
  if (!result) return nullptr;
  std::memcpy(result, out.data(), out.size());
  result[out.size()] = '\0';
  *length = out.size();
  return result;
}
