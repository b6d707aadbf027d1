/*
 * Converts text between the Greek code page and Unicode, and compares it without regard to case.
 * Conversion runs through single code points: UTF-8 is decoded to a code point and looked up as a
 * byte, and the way back reads the table and encodes the result. Case mapping takes the same
 * route, from byte to code point to mapped code point and back. There is no mutable shared state.
 */
#include "platform/cp1253.h"

namespace {

// Code points of bytes 0x80..0xFF.
constexpr uint16_t kHighHalf[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x0088, 0x2030, 0x008A, 0x2039, 0x008C, 0x008D, 0x008E, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x009A, 0x203A, 0x009C, 0x009D, 0x009E, 0x009F,  // 0x98
    0x00A0, 0x0385, 0x0386, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // 0xA0
    0x00A8, 0x00A9, 0xF8F9, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x2015,  // 0xA8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F,  // 0xB8
    0x0390, 0x0391, 0x0392, 0x0393, 0x0394, 0x0395, 0x0396, 0x0397,  // 0xC0
    0x0398, 0x0399, 0x039A, 0x039B, 0x039C, 0x039D, 0x039E, 0x039F,  // 0xC8
    0x03A0, 0x03A1, 0xF8FA, 0x03A3, 0x03A4, 0x03A5, 0x03A6, 0x03A7,  // 0xD0
    0x03A8, 0x03A9, 0x03AA, 0x03AB, 0x03AC, 0x03AD, 0x03AE, 0x03AF,  // 0xD8
    0x03B0, 0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7,  // 0xE0
    0x03B8, 0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BE, 0x03BF,  // 0xE8
    0x03C0, 0x03C1, 0x03C2, 0x03C3, 0x03C4, 0x03C5, 0x03C6, 0x03C7,  // 0xF0
    0x03C8, 0x03C9, 0x03CA, 0x03CB, 0x03CC, 0x03CD, 0x03CE, 0xF8FB,  // 0xF8
};

// Decodes one UTF-8 sequence at text[*pos]; answers the code point, or
// 0xFFFFFFFF for a malformed sequence (one byte is then consumed).
uint32_t DecodeUtf8(const unsigned char* text, size_t length, size_t* pos) {
  const unsigned char lead = text[*pos];
  if (lead < 0x80) {
    ++*pos;
    return lead;
  }
  size_t extra;
  uint32_t cp;
  uint32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, minimum = 0x10000;
  } else {
    ++*pos;
    return 0xFFFFFFFF;
  }
  // The lead byte and its extra bytes must all lie within the text. A three-byte sequence cut
  // after two bytes is malformed, and as one byte is consumed at a time, it gives two replacement
  // characters.
  if (length - *pos <= extra) {
    ++*pos;
    return 0xFFFFFFFF;
  }
  for (size_t i = 1; i <= extra; ++i) {
    const unsigned char c = text[*pos + i];
    if ((c & 0xC0) != 0x80) {
      ++*pos;
      return 0xFFFFFFFF;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  // Rejects code points written in more bytes than they need, values beyond the Unicode range and
  // surrogates.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++*pos;
    return 0xFFFFFFFF;
  }
  *pos += extra + 1;
  return cp;
}

// Three bytes are enough here: the highest code point the table yields is U+F8FB.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

uint32_t UpperCodePoint(uint32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 0x20;
  // Must come before the range below, which would turn final sigma into U+03A2, a code point that
  // is no letter.
  if (cp == 0x03C2) return 0x03A3;  // final sigma
  if (cp >= 0x03B1 && cp <= 0x03CB) return cp - 0x20;
  // The accented vowels do not lie 0x20 from their capitals, so they are mapped one by one.
  switch (cp) {
    case 0x03AC:
      return 0x0386;
    case 0x03AD:
      return 0x0388;
    case 0x03AE:
      return 0x0389;
    case 0x03AF:
      return 0x038A;
    case 0x03CC:
      return 0x038C;
    case 0x03CD:
      return 0x038E;
    case 0x03CE:
      return 0x038F;
    default:
      return cp;
  }
}

// Capital sigma becomes the ordinary small sigma, so upper-casing a final sigma and lowering it
// again does not restore it.
uint32_t LowerCodePoint(uint32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 0x20;
  if (cp >= 0x0391 && cp <= 0x03AB && cp != 0x03A2) return cp + 0x20;
  switch (cp) {
    case 0x0386:
      return 0x03AC;
    case 0x0388:
      return 0x03AD;
    case 0x0389:
      return 0x03AE;
    case 0x038A:
      return 0x03AF;
    case 0x038C:
      return 0x03CC;
    case 0x038E:
      return 0x03CD;
    case 0x038F:
      return 0x03CE;
    default:
      return cp;
  }
}

// A byte stays as it is when the mapped code point has no place in the code page. Final sigma,
// 0xF2, goes through U+03C2 and U+03A3 to 0xD3.
uint8_t MapByte(uint8_t byte, uint32_t (*map)(uint32_t)) {
  uint8_t out;
  return Cp1253_FromUnicode(map(Cp1253_ToUnicode(byte)), &out) ? out : byte;
}

}  // namespace

uint32_t Cp1253_ToUnicode(uint8_t byte) {
  return byte < 0x80 ? byte : kHighHalf[byte - 0x80];
}

bool Cp1253_FromUnicode(uint32_t codePoint, uint8_t* byte) {
  if (codePoint < 0x80) {
    *byte = static_cast<uint8_t>(codePoint);
    return 1;
  }
  // The Greek letters run in step with the code page from U+0391 on.
  if (codePoint >= 0x0391 && codePoint <= 0x03CE && codePoint != 0x03A2) {
    *byte = static_cast<uint8_t>(codePoint - 0x0391 + 0xC1);
    return 1;
  }
  // The rest, such as punctuation and accented capitals, follows no simple rule and is searched
  // for. U+03A2 is not in the table and therefore fails here.
  for (int i = 0; i < 128; ++i) {
    if (kHighHalf[i] == codePoint) {
      *byte = static_cast<uint8_t>(0x80 + i);
      return 1;
    }
  }
  return 0;
}

size_t Cp1253_FromUtf8(const char* utf8, size_t length, char* out, size_t capacity,
                       size_t* replaced) {
  if (replaced) *replaced = 0;
  if (capacity == 0) return 0;
  const auto* text = reinterpret_cast<const unsigned char*>(utf8);
  size_t pos = 0;
  size_t written = 0;
  // One place is held back for the NUL, so a full buffer cuts the text short but still ends it
  // properly.
  while (pos < length && written + 1 < capacity) {
    const uint32_t cp = DecodeUtf8(text, length, &pos);
    uint8_t byte;
    if (cp == 0xFFFFFFFF || !Cp1253_FromUnicode(cp, &byte)) {
      byte = '?';
      if (replaced) ++*replaced;
    }
    out[written++] = static_cast<char>(byte);
  }
  out[written] = '\0';
  return written;
}

std::string Cp1253_FromUtf8String(std::string_view utf8, size_t* replaced) {
  // A code page byte never takes more than one UTF-8 sequence.
  std::string out(utf8.size() + 1, '\0');
  const size_t n = Cp1253_FromUtf8(utf8.data(), utf8.size(), out.data(), out.size(), replaced);
  out.resize(n);
  return out;
}

std::string Cp1253_ToUtf8String(std::string_view text) {
  std::string out;
  // A Greek letter takes two bytes in UTF-8; signs such as the euro take three, in which case the
  // string grows beyond this estimate.
  out.reserve(text.size() * 2);
  for (const char c : text) AppendUtf8(out, Cp1253_ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

uint8_t Cp1253_ToUpper(uint8_t byte) {
  return MapByte(byte, UpperCodePoint);
}
uint8_t Cp1253_ToLower(uint8_t byte) {
  return MapByte(byte, LowerCodePoint);
}

// Both texts must be non-null and NUL-terminated. The casts keep bytes from 0x80 up positive, so
// Greek sorts after ASCII. A shorter text that matches so far ends in 0 and sorts first: "ab"
// against "ABC" gives 0 - 67.
int Cp1253_CompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int ca = Cp1253_ToUpper(static_cast<uint8_t>(*a));
    const int cb = Cp1253_ToUpper(static_cast<uint8_t>(*b));
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;
  }
}
