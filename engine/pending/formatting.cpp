/*
 * Expands message templates in one pass from left to right: plain characters are copied, and each
 * placeholder is turned into text in a local buffer, then copied whole or dropped. The text comes
 * from the argument itself, a string group or a type name, the last in the case form chosen after
 * the letter.
 */
#include "engine/pending/formatting.h"

#include <cstring>

#include "engine/pending/descriptions.h"
#include "engine/pending/stand_in.h"
#include "platform/strings.h"

namespace {

constexpr int32_t kWordsGroup = 3;
constexpr int32_t kCaseSeparatorItem = 48;
constexpr int32_t kTextSize = 256;

char CaseSeparator() {
  char text[kTextSize];
  Win_LoadGroupStringN(kWordsGroup, kCaseSeparatorItem, text, kTextSize);
  // An empty string item falls back to '|', so the separator is never NUL.
  return text[0] ? text[0] : '|';
}

// The replacement of one placeholder into out (kTextSize bytes).
void Replacement(const TemplateArg& arg, int32_t form, char* out) {
  out[0] = 0;
  switch (arg.kind) {
    case kTemplateArgText:
    case kTemplateArgText1:
      if (arg.pointer) {
        std::strncpy(out, static_cast<const char*>(arg.pointer), kTextSize - 1);
        out[kTextSize - 1] = 0;
      }
      break;
    case kTemplateArgGroupItem:
      Win_LoadGroupStringN(arg.value, arg.extra, out, kTextSize);
      break;
    case kTemplateArgTypeName:
      Desc_GetTypeName(arg.value, arg.extra, form, out, kTextSize);
      break;
    default:
      break;  // object labels come with the label module
  }
}

}  // namespace

void Fmt_ExpandTemplate(const char* templateText, char* destination, const TemplateArg* args,
                        int32_t count, int32_t capacity) {
  StandIn_Note("Fmt_ExpandTemplate", templateText, count);
  // Without capacity no byte may be written, not even the closing NUL.
  if (capacity <= 0) return;
  const char separator = CaseSeparator();
  int32_t room = capacity - 1;
  int32_t at = 0;
  const char* p = templateText;
  while (*p) {
    if (*p != '^') {
      if (room > 0) {
        destination[at++] = *p;
        --room;
      }
      ++p;
      continue;
    }
    const char letter = p[1];
    if (!letter) break;
    p += 2;
    int32_t form = 0;
    // With '|' as separator, ^A|c asks for form 2; before anything but a to z the separator stays
    // ordinary text.
    if (*p == separator && p[1] >= 'a' && p[1] <= 'z') {
      form = p[1] - 'a';
      p += 2;
    }
    char text[kTextSize];
    const int32_t index = letter - 'A';
    // Keeps args from being read at a negative index or beyond count: ^C with two arguments shows
    // the mark.
    if (letter < 'A' || letter > 'Z' || index >= count) {
      std::strcpy(text, "<?>");
    } else {
      Replacement(args[index], form, text);
    }
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    const int32_t rest = static_cast<int32_t>(std::strlen(p));
    // For the template "^A is" and the text Point, 5 + 3 bytes are compared: capacity 10 leaves
    // room 9 and it fits, capacity 9 leaves 8 and it is dropped.
    if (length + rest < room) {
      std::memcpy(destination + at, text, static_cast<size_t>(length));
      at += length;
      room -= length;
    }
  }
  destination[at] = 0;
}
