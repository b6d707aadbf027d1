// Text at the desktop boundary. The engine keeps text as single-byte
// Windows Greek (1253) strings; Qt wants Unicode. These are the only
// conversions between the two, so every window title, drawn text, path and
// clipboard text goes through the program's own table.
#pragma once

#include <QString>

#include <string>
#include <string_view>

// 1253 bytes (up to the first NUL) to Unicode.
QString Cp1253_ToQString(std::string_view text);
inline QString Cp1253_ToQString(const char* text) {
  return Cp1253_ToQString(std::string_view(text ? text : ""));
}
// Unicode to 1253 bytes; characters without a 1253 byte become '?' and are
// counted in *replaced when it is given.
std::string Cp1253_FromQString(const QString& text, size_t* replaced = nullptr);
