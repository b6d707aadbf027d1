// The Windows Greek code page (1253), in which the engine keeps all text, and
// its conversion to and from Unicode. Conversion happens only where text
// leaves or enters the engine: resources, drawing, window titles, paths and
// the clipboard's plain text.
//
// Every byte maps to a code point, so bytes survive a round trip: the bytes
// the code page leaves undefined map as Windows maps them (to the C1 control
// of the same value, or to the private-use points U+F8F9..U+F8FB).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

uint32_t Cp1253_ToUnicode(uint8_t byte);
// 1 and *byte set when the code point has a byte, else 0.
bool Cp1253_FromUnicode(uint32_t codePoint, uint8_t* byte);

// Converts UTF-8 to 1253 bytes into out (capacity bytes, NUL included) and
// answers the number of bytes written before the NUL. Code points without a
// byte, and malformed UTF-8, become '?'; *replaced (when given) counts them.
// Nothing is written when capacity is 0.
size_t Cp1253_FromUtf8(const char* utf8, size_t length, char* out, size_t capacity,
                       size_t* replaced);
std::string Cp1253_FromUtf8String(std::string_view utf8, size_t* replaced = nullptr);
// 1253 bytes to UTF-8.
std::string Cp1253_ToUtf8String(std::string_view text);

// Case mapping of Greek and Latin letters (accented Greek capitals included;
// final sigma has the capital sigma); other bytes are unchanged.
uint8_t Cp1253_ToUpper(uint8_t byte);
uint8_t Cp1253_ToLower(uint8_t byte);
// <0, 0, >0 as a byte-wise comparison of the upper-cased texts.
int Cp1253_CompareNoCase(const char* a, const char* b);
