// Names of untitled documents and of copies. Names are single-byte 1253
// text, so cutting at any byte never splits a character.
#include <charconv>
#include <cstring>
#include <string>

#include "engine/doc/doc.h"
#include "platform/host.h"
#include "platform/strings.h"

namespace {

constexpr int32_t kNameStringGroup = kStrInterfaceWords;
constexpr int32_t kUntitledFormatItem = 7;      // "Ανώνυμο%d"
constexpr int32_t kCopyFormatItem = 8;          // "%.*s -αντίγραφο"
constexpr int32_t kNumberedCopyFormatItem = 9;  // "%.*s -αντίγραφο %d"

std::string Doc_LoadFormat(int32_t item) {
  char buffer[256];
  Win_LoadGroupStringN(kNameStringGroup, item, buffer, sizeof buffer);
  return std::string(buffer);
}

// Expands the name formats of the string table: "%.*s" (the text cut to the
// precision), "%s", "%d" and "%%"; anything else is copied as it stands.
std::string Doc_FormatName(const std::string& format, const std::string& text, int32_t precision,
                           int32_t number) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    if (format.compare(i, 4, "%.*s") == 0) {
      const size_t keep = precision > 0 ? static_cast<size_t>(precision) : 0;
      out.append(text, 0, keep);
      i += 3;
    } else if (format.compare(i, 2, "%s") == 0) {
      out += text;
      i += 1;
    } else if (format.compare(i, 2, "%d") == 0) {
      char digits[16];
      const auto result = std::to_chars(digits, digits + sizeof digits, number);
      out.append(digits, result.ptr);
      i += 1;
    } else if (format.compare(i, 2, "%%") == 0) {
      out += '%';
      i += 1;
    } else {
      out += '%';
    }
  }
  return out;
}

// Copies a name into a buffer of `size` bytes, cut to fit.
void Doc_StoreName(const std::string& text, char* buffer, int32_t size) {
  const size_t room = static_cast<size_t>(size) - 1;
  const size_t n = text.size() < room ? text.size() : room;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

std::string Doc_FitName(std::string text, int32_t size) {
  if (text.size() > static_cast<size_t>(size) - 1) text.resize(static_cast<size_t>(size) - 1);
  return text;
}

}  // namespace

void Doc_MakeUntitledName(char* buffer, int32_t size) {
  if (!buffer || size <= 0) return;
  const std::string format = Doc_LoadFormat(kUntitledFormatItem);
  std::string name;
  for (;;) {
    ++g_UntitledCounter;
    const std::string next =
        Doc_FitName(Doc_FormatName(format, std::string(), 0, g_UntitledCounter), size);
    // A buffer too small to show the number gives the same name every time.
    const bool repeated = next == name;
    name = next;
    if (repeated || Host_IsDocNameFree(name.c_str()) || g_UntitledCounter == INT32_MAX) break;
  }
  Doc_StoreName(name, buffer, size);
}

void Doc_MakeCopyName(char* name, int32_t size) {
  if (!name || size <= 0) return;
  std::string base(name, strnlen(name, static_cast<size_t>(size)));
  std::string extension;
  if (base.size() >= 5 && base[base.size() - 4] == '.') {
    extension = base.substr(base.size() - 4);
    base.resize(base.size() - 4);
  }

  // The precision leaves room for the format's own text; the four bytes of
  // "%.*s" hold the extension, and each digit of the number one of "%d".
  const std::string copyFormat = Doc_LoadFormat(kCopyFormatItem);
  std::string candidate = Doc_FitName(
      Doc_FormatName(copyFormat, base, size - 1 - static_cast<int32_t>(copyFormat.size()), 0) +
          extension,
      size);
  if (!Host_IsDocNameFree(candidate.c_str())) {
    const std::string numbered = Doc_LoadFormat(kNumberedCopyFormatItem);
    int32_t precision = size - 1 - static_cast<int32_t>(numbered.size()) + 1;
    int64_t nextDigit = 10;
    for (int32_t number = 2;; ++number) {
      if (number == nextDigit) {
        --precision;
        nextDigit *= 10;
      }
      const std::string next =
          Doc_FitName(Doc_FormatName(numbered, base, precision, number) + extension, size);
      // A buffer too small to show the number gives the same name every time.
      const bool repeated = next == candidate;
      candidate = next;
      if (repeated || Host_IsDocNameFree(candidate.c_str()) || number == INT32_MAX) break;
    }
  }
  Doc_StoreName(candidate, name, size);
}
