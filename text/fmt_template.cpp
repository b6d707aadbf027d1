// Message templates: expansion from typed arguments and through a
// callback, and the bounded append.
#include <cstring>

#include "engine/base/ui_symbols.h"
#include "platform/strings.h"
#include "text/desc.h"
#include "text/fmt.h"
#include "text/labels.h"

namespace {

constexpr int32_t kItemCaseSeparator = 48;  // string group 3
constexpr char kMissingArgument[] = "<?>";
// Counts the NUL, so a replacement has at most 255 characters.
constexpr int32_t kReplacementSize = 256;

// 0 means not loaded yet; the first call of Fmt_CaseSeparator fills it and later calls reuse it.
char g_caseSeparator = 0;

bool IsCapital(char c) {
  return c >= 'A' && c <= 'Z';
}

bool IsCaseLetter(char c) {
  return c >= 'a' && c <= 'z';
}

// The replacement of one argument (at most 255 characters), terminated.
void Replacement(const TemplateArg& arg, int32_t caseIndex, char* out) {
  // Starts out empty, so a null text or object gives an empty replacement and not the mark for a
  // missing argument.
  out[0] = 0;
  switch (arg.kind) {
    case kArgText:
    case kArgTextToo:
      if (arg.value.text) {
        // The bounded length keeps the scan from running on through a long text of which only 255
        // characters can be used.
        const size_t length = strnlen(arg.value.text, kReplacementSize - 1);
        std::memcpy(out, arg.value.text, length);
        out[length] = 0;
      }
      break;
    case kArgGroupItem:
      Win_LoadGroupStringN(arg.value.number, static_cast<uint16_t>(arg.extra), out,
                           kReplacementSize);
      break;
    case kArgTypeName:
      Desc_GetTypeName(arg.value.number, arg.extra, caseIndex, out, kReplacementSize);
      break;
    case kArgTypeAndLabel:
      if (arg.value.object)
        Label_FormatTypeAndLabel(arg.value.object, caseIndex, arg.extra, out, kReplacementSize, 1);
      break;
    case kArgLabel:
      if (arg.value.object) {
        int32_t length = 0;
        const char* label = Label_GetText(arg.value.object, arg.extra, &length);
        // The label is copied by the length it reports, cut to the buffer, and gets its NUL here.
        if (length > kReplacementSize - 1) length = kReplacementSize - 1;
        std::memcpy(out, label, static_cast<size_t>(length));
        out[length] = 0;
      }
      break;
    default:
      // An unknown kind shows the same mark as a letter without an argument.
      std::memcpy(out, kMissingArgument, sizeof kMissingArgument);
      break;
  }
}

const UiSymbols* Symbols() {
  return Engine_GetUiSymbols();
}

}  // namespace

char Fmt_CaseSeparator() {
  if (g_caseSeparator == 0) {
    char item[kGroupStringSize];
    // Falls back to '|' when the item can't be loaded or is empty, and keeps that fallback too.
    g_caseSeparator =
        Win_LoadGroupString(kStrInterfaceWords, kItemCaseSeparator, item) > 0 ? item[0] : '|';
  }
  return g_caseSeparator;
}

void Fmt_ResetForTests() {
  g_caseSeparator = 0;
}

void Fmt_ExpandTemplate(const char* templateText, char* destination, const TemplateArg* args,
                        int32_t count, int32_t capacity) {
  if (capacity <= 0) return;
  const char separator = Fmt_CaseSeparator();
  int32_t written = 0;
  const char* at = templateText;
  // Writes up to n bytes, never past the last byte before the NUL.
  auto put = [&](const char* bytes, int32_t n) {
    const int32_t room = capacity - 1 - written;
    const int32_t take = n < room ? n : room;
    if (take > 0) {
      std::memcpy(destination + written, bytes, static_cast<size_t>(take));
      written += take;
    }
    // Tells the loop whether the whole run went in; after a cut literal the expansion stops.
    return take == n;
  };
  for (;;) {
    const char* caret = std::strchr(at, '^');
    // A caret at the very end has no letter and is copied as plain text.
    if (!caret || caret[1] == 0) {
      put(at, static_cast<int32_t>(std::strlen(at)));
      break;
    }
    if (!put(at, static_cast<int32_t>(caret - at))) break;
    const char letter = caret[1];
    at = caret + 2;
    int32_t caseIndex = 0;
    // Both characters are needed: a separator without a small letter behind it stays in the text
    // as a literal.
    if (at[0] == separator && IsCaseLetter(at[1])) {
      caseIndex = at[1] - 'a';
      at += 2;
    }
    char replacement[kReplacementSize];
    if (!IsCapital(letter) || letter - 'A' >= count) {
      std::memcpy(replacement, kMissingArgument, sizeof kMissingArgument);
    } else {
      Replacement(args[letter - 'A'], caseIndex, replacement);
    }
    const int32_t length = static_cast<int32_t>(std::strlen(replacement));
    // Counts the raw template, with later placeholders at their written length. For "^A-^B" with
    // capacity 10 and A = "abcd", 4 + 3 < 9 lets A in; then 4 characters of room remain, so a B of
    // three goes in and one of four is left out altogether.
    const int32_t rest = static_cast<int32_t>(std::strlen(at));
    const int32_t room = capacity - 1 - written;
    if (length + rest < room) put(replacement, length);
  }
  destination[written] = 0;
}

// Works in place, since the write position never overtakes the read position: " a  b " becomes "a
// b".
void Fmt_SqueezeBlanks(char* text) {
  char* out = text;
  for (const char* in = text; *in; ++in) {
    // The test for the start comes first, so out[-1] is never read before the buffer.
    if (*in == ' ' && (out == text || out[-1] == ' ')) continue;
    *out++ = *in;
  }
  // Runs are already down to one blank, so at most one can be left at the end.
  if (out > text && out[-1] == ' ') --out;
  *out = 0;
}

// Walks the text as alternating literal runs and placeholders. Measuring takes the same path as
// writing but only adds up lengths, ignoring both the capacity and the cut.
int32_t Fmt_ExpandWithCallback(const char* text, int32_t length, int32_t cut, int32_t capacity,
                               char* destination, FmtCallback callback, void* context) {
  const bool writing = capacity > 0 && destination;
  const char separator = Fmt_CaseSeparator();
  const UiSymbols* symbols = Symbols();
  const int32_t ellipsisLength = symbols->ellipsisLength;
  int32_t written = 0;
  bool truncated = false;
  int32_t i = 0;
  while (i < length) {
    int32_t j = i;
    while (j < length && text[j] != '^') ++j;
    const int32_t run = j - i;
    if (writing) {
      const int32_t room = capacity - written;
      const int32_t take = run < room ? run : room;
      std::memcpy(destination + written, text + i, static_cast<size_t>(take));
      written += take;
      // Set only when the run has filled the buffer, which the ellipsis at the end relies on.
      if (take < run) truncated = true;
    } else {
      written += run;
    }
    i = j;
    if (writing && (truncated || written >= capacity)) break;
    // A caret as the last character is dropped here, while Fmt_ExpandTemplate copies it.
    if (i >= length || i + 1 >= length) break;
    // Any byte is passed on as a letter, unchecked; the unsigned type keeps those above 127 from
    // turning negative.
    const uint8_t letter = static_cast<uint8_t>(text[i + 1]);
    i += 2;
    int32_t caseIndex = 0;
    if (i + 1 < length && text[i] == separator && IsCaseLetter(text[i + 1])) {
      caseIndex = text[i + 1] - 'a';
      i += 2;
    }
    // The callback is asked for the length first and, when writing, called again for the
    // characters, so both calls must agree for the same letter and case.
    const int32_t e = callback(letter, caseIndex, context, 0, nullptr);
    if (!writing) {
      written += e;
      continue;
    }
    const int32_t room = capacity - written;
    if (!cut) {
      // The raw text still to come must fit as well: with capacity 10 and four characters after
      // the placeholder, a replacement at the start may take six. A longer one gives way to the
      // ellipsis, or to nothing if that doesn't fit either, and the expansion goes on.
      const int32_t remaining = length - i;
      if (e <= room - remaining) {
        if (e > 0) callback(letter, caseIndex, context, e, destination + written);
        written += e;
      } else if (written + ellipsisLength <= capacity) {
        std::memcpy(destination + written, symbols->ellipsis, static_cast<size_t>(ellipsisLength));
        written += ellipsisLength;
      }
    } else if (e > room) {
      // Fills the buffer to its last character; the ellipsis after the loop then overwrites the
      // end of it.
      if (room > 0) callback(letter, caseIndex, context, room, destination + written);
      written += room;
      truncated = true;
    } else {
      if (e > 0) callback(letter, caseIndex, context, e, destination + written);
      written += e;
    }
    if (truncated || written >= capacity) break;
  }
  // Truncation implies a full buffer, so the ellipsis goes over the last characters and the answer
  // stays the same: with capacity 8 and an ellipsis of three, five characters of text remain. This
  // also applies to a cut literal run when cut is off.
  if (writing && truncated && capacity >= ellipsisLength && ellipsisLength > 0)
    std::memcpy(destination + capacity - ellipsisLength, symbols->ellipsis,
                static_cast<size_t>(ellipsisLength));
  return written;
}

int32_t Fmt_AppendBounded(char* buffer, int32_t capacity, const char* text, int32_t n) {
  if (capacity <= 0) return 0;
  // Looks for the NUL only in the first capacity - 1 bytes: a buffer that is full or not
  // terminated gives no match, and nothing is appended.
  const void* end =
      std::memchr(buffer, 0, static_cast<size_t>(capacity - 1 > 0 ? capacity - 1 : 0));
  if (!end) return 0;
  const int32_t position = static_cast<int32_t>(static_cast<const char*>(end) - buffer);
  // With n above 0 the text needs no NUL within those n characters; with 0 it must be terminated.
  const int32_t length = n > 0 ? static_cast<int32_t>(strnlen(text, static_cast<size_t>(n)))
                               : static_cast<int32_t>(std::strlen(text));
  // At least 1 here, because the NUL was found before the last byte. A longer text is cut and not
  // refused.
  const int32_t room = capacity - 1 - position;
  const int32_t take = length < room ? length : room;
  std::memcpy(buffer + position, text, static_cast<size_t>(take));
  buffer[position + take] = 0;
  return take;
}

// The index is written only when the character is found, so a caller must test the answer before
// using it.
int32_t Fmt_FindCharInItem(char character, int32_t group, int32_t item, int32_t* index) {
  char text[kGroupStringSize];
  const int32_t length = Win_LoadGroupString(group, item, text);
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] == character) {
      *index = i;
      return 1;
    }
  }
  return 0;
}
