/*
 * Both directions walk the text one character at a time through the table lookups, so the output
 * has one character for each one converted.
 */
#include "platform/qt_text_qt.h"

#include <QList>

#include "platform/cp1253.h"

QString Cp1253_ToQString(std::string_view text) {
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  for (char c : text) {
    if (c == '\0') break;
    const uint32_t code = Cp1253_ToUnicode(static_cast<uint8_t>(c));
    out.append(QChar(static_cast<char16_t>(code)));
  }
  return out;
}

std::string Cp1253_FromQString(const QString& text, size_t* replaced) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  size_t missing = 0;
  // Code points, not UTF-16 units: a character stored as a surrogate pair gives one '?' and counts
  // once in missing.
  for (uint32_t code : text.toUcs4()) {
    uint8_t byte = 0;
    if (Cp1253_FromUnicode(code, &byte)) {
      out.push_back(static_cast<char>(byte));
    } else {
      out.push_back('?');
      ++missing;
    }
  }
  if (replaced) *replaced = missing;
  return out;
}
