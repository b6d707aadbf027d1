// Character-set conversion of stored text. A document records the text
// encoding of the program that wrote it; when it is read under another,
// every stored text (labels, captions, names) is converted after loading
// through one static table of conversions between the eight encoding codes.
//
// | code | encoding                                         | line end |
// |------|--------------------------------------------------|----------|
// | 0    | unknown (source only): line ends normalised      | any      |
// | 1    | no conversion to or from it                      | -        |
// | 2    | Mac OS Roman                                     | CR       |
// | 3    | Windows Western; the code this program records   | CR LF    |
// | 4    | Mac OS Cyrillic                                  | CR       |
// | 5    | Windows Cyrillic                                 | CR LF    |
// | 6, 7 | other Mac and Windows texts: line ends only      | CR, CR LF |
//
// Rules: a pair without a conversion is not an error (the text is kept);
// conversions never read or write past the lengths given; a lone LF is
// never touched.
#pragma once

#include <cstddef>
#include <cstdint>

enum : int32_t {
  kCharsetUnknown = 0,
  kCharsetNone = 1,
  kCharsetMacRoman = 2,
  kCharsetWindowsWestern = 3,
  kCharsetMacCyrillic = 4,
  kCharsetWindowsCyrillic = 5,
  kCharsetOtherMac = 6,
  kCharsetOtherWindows = 7,
  kCharsetCount,
};

// One conversion: a map of the bytes 0x80..0xFF (an entry 0 keeps the
// byte) or none, and up to three (pattern, replacement) pairs tried in
// order at every position.
struct CharsetConversion {
  const uint8_t* map;
  const char* patterns[3];
  const char* replacements[3];
};

// Indexed [source][target]; null where no conversion exists.
extern const CharsetConversion* const CharsetTable[kCharsetCount][kCharsetCount];

// 1 when a conversion exists (both codes 0..7).
int32_t Charset_CanConvert(int32_t source, int32_t target);
// Converts length bytes of src into dst (no terminator), or only measures
// with a null dst; answers the output length. *changed is 1 when the output
// differs from the input (a matched pattern always counts). Without a
// conversion the text is copied.
size_t Charset_Convert(char* dst, int32_t target, const char* src, size_t length, int32_t source,
                       int32_t* changed);
// Converts a Mem_Alloc string in place (a new block when it changes, the
// old one freed). *newLength is the converted length, plus 1 when a
// terminator is asked for. Answers 1; 0 out of memory, the string then kept
// and *newLength its old length.
int32_t Charset_ConvertString(char** text, size_t length, int32_t terminate, size_t* newLength,
                              int32_t source, int32_t target, uint32_t allocFlags);
