// Character sets of fonts: which Unicode character a byte of text shows in a
// font of a character set. The engine keeps all text in code page 1253; a
// font of the symbol character set shows the symbol encoding instead (0x61
// alpha, 0xD6 the radical sign, 0xE5 the summation sign, ...). Every other
// character set shows 1253, the program's own code page.
#pragma once

#include <cstdint>

// The character of a symbol-encoding byte; U+FFFD for bytes without one.
uint32_t Gdi_SymbolToUnicode(uint8_t byte);
// The character a byte shows in a font of the character set.
uint32_t Gdi_CharToUnicode(uint8_t byte, uint8_t charSet);
