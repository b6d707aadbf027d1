// Enhanced-metafile records written again as Windows-metafile records.
#include <uemf.h>
#include <uwmf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "docio/codec.h"
#include "engine/base/mem.h"
#include "platform/cp1253.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi_charset.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/wmf.h"

namespace {

constexpr uint32_t kStockFlag = 0x80000000u;

// The state of one conversion. Both index tables are sized from the header's object count, so an
// index read from a record is compared with their size before use. Once set, failed stays set: the
// walk goes on, and the result is dropped at the end.
struct Converter {
  std::vector<char> bytes;
  uint32_t largest = 0;  // words of the largest record
  WMFHANDLES* handles = nullptr;
  std::vector<uint32_t> objects;  // enhanced index -> Windows-metafile index + 1 (0: none)
  std::vector<uint8_t> charSets;  // enhanced index -> the font's character set
  uint8_t charSet = kDefaultCharset;
  int32_t ox = 0, oy = 0;
  bool failed = false;
};

// Takes ownership of a record from libUEMF: copies its bytes and frees it. A null record marks the
// conversion failed, so a builder's result can be passed in unchecked. Sizes are noted in 16-bit
// words, so a record of 10 bytes counts as 5.
void Append(Converter* c, char* record) {
  if (!record) {
    c->failed = true;
    return;
  }
  const uint32_t size = U_wmr_size(reinterpret_cast<const U_METARECORD*>(record));
  c->bytes.insert(c->bytes.end(), record, record + size);
  c->largest = std::max(c->largest, size / 2);
  std::free(record);
}

uint32_t U32(const uint8_t* r, size_t at) {
  return Codec_GetU32(r + at);
}
int32_t I32(const uint8_t* r, size_t at) {
  return Codec_GetI32(r + at);
}
// Limits instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
int16_t S16(int32_t v) {
  return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}
// The origin is taken off before the limit, so x = 40000 with an origin of 30000 still comes out
// exactly, as 10000.
U_POINT16 P(Converter* c, int32_t x, int32_t y) {
  return point16_set(S16(x - c->ox), S16(y - c->oy));
}
U_POINT16 PAt(Converter* c, const uint8_t* r, size_t at) {
  return P(c, I32(r, at), I32(r, at + 4));
}
U_RECT16 RAt(Converter* c, const uint8_t* r, size_t at) {
  return U_RECT16_set(PAt(c, r, at), PAt(c, r, at + 8));
}
// Red is in the lowest byte: 0x00FF8040 gives red 0x40, green 0x80, blue 0xFF.
U_COLORREF ColorAt(const uint8_t* r, size_t at) {
  const uint32_t v = U32(r, at);
  return colorref3_set(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}
uint16_t Size16(int32_t v) {
  return static_cast<uint16_t>(std::clamp(v, 0, 32767));
}

// Stores the new index plus one, because 0 means no object: index 0 is kept as 1. Readers take the
// one off again. An index outside the table is ignored, and selecting or deleting it later does
// nothing either.
void Keep(Converter* c, uint32_t index, uint32_t made) {
  if (index < c->objects.size()) c->objects[index] = made + 1;
}

// The byte of a character in the font's own encoding.
char ByteOf(uint32_t ch, uint8_t charSet) {
  // Searches the symbol table backwards, byte by byte; the first byte that maps to the character
  // wins.
  if (charSet == kSymbolCharset) {
    for (int b = 0x20; b < 0x100; ++b) {
      if (Gdi_SymbolToUnicode(uint8_t(b)) == ch) return char(b);
    }
    return '?';
  }
  uint8_t byte = '?';
  Cp1253_FromUnicode(ch, &byte);
  return char(byte);
}

// Whether an image's header and its colour table lie inside their part of
// the record (offset and size at the given places), as the Windows-metafile
// record builders read them: a header of 40 bytes or more, then as many
// colours as libUEMF's own rule counts.
bool ImageHeaderFits(const uint8_t* r, size_t atOffset, size_t atSize) {
  // Both size checks come before the colour count, which is worked out from fields inside the
  // 40-byte header. The sum is done in 64 bits so that a huge count cannot wrap: 16 colours need
  // 40 + 64 = 104 bytes.
  const uint32_t size = U32(r, atSize);
  if (size < 40) return false;
  const auto* header = reinterpret_cast<const char*>(r + U32(r, atOffset));
  if (Codec_GetU32(r + U32(r, atOffset)) < 40) return false;
  const int colours = get_real_color_count(header);
  return colours >= 0 && 40 + 4 * uint64_t(colours) <= size;
}

// The count is at 24 and the points follow from 28, 8 bytes each. The count has to fit the 16-bit
// argument of the builders; an empty or longer list is left out without failing the conversion.
void Points(Converter* c, const uint8_t* r, bool polygon) {
  const uint32_t n = U32(r, 24);
  if (n == 0 || n > 0xFFFF) return;
  std::vector<U_POINT16> pts(n);
  for (uint32_t i = 0; i < n; ++i) pts[i] = PAt(c, r, 28 + 8 * size_t(i));
  Append(c, polygon ? U_WMRPOLYGON_set(uint16_t(n), pts.data())
                    : U_WMRPOLYLINE_set(uint16_t(n), pts.data()));
}

void Text(Converter* c, const uint8_t* r) {
  const uint32_t count = U32(r, 44);
  const uint32_t offString = U32(r, 48);
  const uint32_t options = U32(r, 52);
  // Without a rectangle the 16 bytes from 56 are absent, so the offset of the advances moves from
  // 72 down to 56.
  const uint32_t offDx = U32(r, (options & U_ETO_NO_RECT) ? 56 : 72);
  // The count is passed on as a signed 16-bit number, hence the upper limit.
  if (count == 0 || count > 0x7FFF) return;
  std::string text(count, ' ');
  std::vector<int16_t> dx(count, 0);
  for (uint32_t i = 0; i < count; ++i) {
    // Each 16-bit unit gives exactly one byte, so the count stays the same and every advance keeps
    // its character. The encoding is that of the font last selected, which makes the order of
    // select and text records matter.
    text[i] = ByteOf(Codec_GetU16(r + offString + 2 * i), c->charSet);
    if (offDx) dx[i] = S16(I32(r, offDx + 4 * size_t(i)));
  }
  const bool clipped = (options & U_ETO_CLIPPED) && !(options & U_ETO_NO_RECT);
  const U_RECT16 rect = clipped ? RAt(c, r, 56) : U_RECT16{0, 0, 0, 0};
  Append(c, U_WMREXTTEXTOUT_set(PAt(c, r, 36), int16_t(count), clipped ? U_ETO_CLIPPED : 0,
                                text.data(), offDx ? dx.data() : nullptr, rect));
}

// Converts one record, chosen by the type in its first four bytes; field offsets count from the
// record's start. A type without a case is left out and is no failure.
void Convert(Converter* c, const uint8_t* r) {
  switch (U32(r, 0)) {
    case U_EMR_CREATEPEN: {
      uint32_t made = 0;
      // The builder reports the new object's index through made, so Keep has to run after it. Only
      // the horizontal part of the pen's width, at 16, is used.
      Append(c, wcreatepenindirect_set(
                    &made, c->handles,
                    U_PEN_set(uint16_t(U32(r, 12)), Size16(I32(r, 16)), ColorAt(r, 24))));
      Keep(c, U32(r, 8), made);
      break;
    }
    case U_EMR_CREATEBRUSHINDIRECT: {
      uint32_t made = 0;
      Append(c, wcreatebrushindirect_set(
                    &made, c->handles,
                    U_WLOGBRUSH_set(uint16_t(U32(r, 12)), ColorAt(r, 16), uint16_t(U32(r, 20)))));
      Keep(c, U32(r, 8), made);
      break;
    }
    case U_EMR_CREATEDIBPATTERNBRUSHPT:
    case U_EMR_CREATEMONOBRUSH: {
      // A brush left out here gets no entry from Keep.
      if (!ImageHeaderFits(r, 16, 20)) break;
      uint32_t made = 0;
      const auto* bmi = reinterpret_cast<const U_BITMAPINFO*>(r + U32(r, 16));
      Append(c, wcreatedibpatternbrush_srcdib_set(&made, c->handles, U32(r, 12), bmi, U32(r, 28),
                                                  reinterpret_cast<const char*>(r + U32(r, 24))));
      Keep(c, U32(r, 8), made);
      break;
    }
    case U_EMR_EXTCREATEFONTINDIRECTW: {
      // The font's fixed fields run from 12 to 40 and the face name from there takes 32 two-byte
      // characters: 40 + 64 = 104.
      if (U32(r, 4) < 104) break;
      char face[kLfFaceSize] = {};
      for (int i = 0; i < kLfFaceSize - 1; ++i) {
        const uint16_t ch = Codec_GetU16(r + 40 + 2 * i);
        if (!ch) break;
        // The name is encoded with the default character set even for a symbol font, whose own
        // encoding is meant for its text. The loop stops one short of the array, so the name stays
        // zero-terminated.
        face[i] = ByteOf(ch, kDefaultCharset);
      }
      U_FONT* font =
          U_FONT_set(S16(I32(r, 12)), S16(I32(r, 16)), S16(I32(r, 20)), S16(I32(r, 24)),
                     S16(I32(r, 28)), r[32], r[33], r[34], r[35], r[36], r[37], r[38], r[39], face);
      if (!font) {
        c->failed = true;
        break;
      }
      uint32_t made = 0;
      Append(c, wcreatefontindirect_set(&made, c->handles, font));
      // The font description is a block of its own, apart from the record that Append has freed.
      std::free(font);
      Keep(c, U32(r, 8), made);
      // Remembered by index, because the text records that follow a select do not name their
      // character set.
      if (U32(r, 8) < c->charSets.size()) c->charSets[U32(r, 8)] = r[35];
      break;
    }
    case U_EMR_SELECTOBJECT: {
      const uint32_t index = U32(r, 8);
      // Windows metafiles have no stock objects; the picture's own stay.
      if ((index & kStockFlag) || index >= c->objects.size() || !c->objects[index]) break;
      Append(c, wselectobject_set(c->objects[index] - 1, c->handles));
      // Pens and brushes leave their entry at 0xFF, so selecting one does not change how the
      // current font's text is encoded.
      if (c->charSets[index] != 0xFF) c->charSet = c->charSets[index];
      break;
    }
    case U_EMR_DELETEOBJECT: {
      const uint32_t index = U32(r, 8);
      if (index >= c->objects.size() || !c->objects[index]) break;
      uint32_t made = c->objects[index] - 1;
      Append(c, wdeleteobject_set(&made, c->handles));
      // With the entry cleared, the index can be used again, and the closing loop of Wmf_FromEmf
      // does not delete the object a second time.
      c->objects[index] = 0;
      c->charSets[index] = 0xFF;
      break;
    }
    case U_EMR_SETTEXTCOLOR:
      Append(c, U_WMRSETTEXTCOLOR_set(ColorAt(r, 8)));
      break;
    case U_EMR_SETBKCOLOR:
      Append(c, U_WMRSETBKCOLOR_set(ColorAt(r, 8)));
      break;
    case U_EMR_SETBKMODE:
      Append(c, U_WMRSETBKMODE_set(uint16_t(U32(r, 8))));
      break;
    case U_EMR_SETROP2:
      Append(c, U_WMRSETROP2_set(uint16_t(U32(r, 8))));
      break;
    case U_EMR_SETPOLYFILLMODE:
      Append(c, U_WMRSETPOLYFILLMODE_set(uint16_t(U32(r, 8))));
      break;
    case U_EMR_SETTEXTALIGN:
      Append(c, U_WMRSETTEXTALIGN_set(uint16_t(U32(r, 8))));
      break;
    case U_EMR_MOVETOEX:
      Append(c, U_WMRMOVETO_set(PAt(c, r, 8)));
      break;
    case U_EMR_LINETO:
      Append(c, U_WMRLINETO_set(PAt(c, r, 8)));
      break;
    case U_EMR_POLYLINE:
      Points(c, r, false);
      break;
    case U_EMR_POLYGON:
      Points(c, r, true);
      break;
    case U_EMR_RECTANGLE:
      Append(c, U_WMRRECTANGLE_set(RAt(c, r, 8)));
      break;
    case U_EMR_ELLIPSE:
      Append(c, U_WMRELLIPSE_set(RAt(c, r, 8)));
      break;
    case U_EMR_ARC:
      // The record holds the box first, at 8, then the start and end points; the builder wants the
      // points first. Pie and chord are laid out alike.
      Append(c, U_WMRARC_set(PAt(c, r, 24), PAt(c, r, 32), RAt(c, r, 8)));
      break;
    case U_EMR_PIE:
      Append(c, U_WMRPIE_set(PAt(c, r, 24), PAt(c, r, 32), RAt(c, r, 8)));
      break;
    case U_EMR_CHORD:
      Append(c, U_WMRCHORD_set(PAt(c, r, 24), PAt(c, r, 32), RAt(c, r, 8)));
      break;
    case U_EMR_EXTTEXTOUTW:
      Text(c, r);
      break;
    case U_EMR_STRETCHDIBITS: {
      if (U32(r, 52) == 0 || !ImageHeaderFits(r, 48, 52)) break;
      const auto* bmi = reinterpret_cast<const U_BITMAPINFO*>(r + U32(r, 48));
      // Only the destination corner is a place in the picture and moves with the origin. The
      // destination size, source corner and source size are just limited to 16 bits.
      Append(c, U_WMRSTRETCHDIB_set(PAt(c, r, 24), point16_set(S16(I32(r, 72)), S16(I32(r, 76))),
                                    point16_set(S16(I32(r, 32)), S16(I32(r, 36))),
                                    point16_set(S16(I32(r, 40)), S16(I32(r, 44))),
                                    uint16_t(U32(r, 64)), U32(r, 68), bmi, U32(r, 60),
                                    reinterpret_cast<const char*>(r + U32(r, 56))));
      break;
    }
    case U_EMR_BITBLT:
      // A header size of 0 means there is no source image, so the transfer is a plain pattern
      // fill. One with a source image is left out.
      if (U32(r, 88) == 0) {
        Append(c, U_WMRPATBLT_set(PAt(c, r, 24), point16_set(S16(I32(r, 32)), S16(I32(r, 36))),
                                  U32(r, 40)));
      }
      break;
    default:
      break;
  }
}

}  // namespace

// Writes a provisional header and the window setup, converts the records in order, deletes
// leftover objects and adds the end record. Only then are the totals known, and they are patched
// into the header. On every failure *out stays null and *outSize 0.
ErrorCode Wmf_FromEmf(const uint8_t* emf, size_t size, int32_t originX, int32_t originY,
                      int32_t width, int32_t height, uint8_t** out, size_t* outSize) {
  *out = nullptr;
  *outSize = 0;
  EmfHeaderInfo info{};
  // Has to come first: the walk below follows the sizes stored in the records without checking
  // them itself.
  if (!Emf_CheckBytes(emf, size, &info)) return kErrNotPossible;
  Converter c;
  c.ox = originX;
  c.oy = originY;
  c.objects.assign(Codec_GetU16(emf + 56), 0);
  c.charSets.assign(c.objects.size(), 0xFF);
  // From here to the matching free there is no return, so the table is released on failure too.
  if (wmf_htable_create(128, 128, &c.handles) != 0) return kErrOutOfMemory;
  // The header is no ordinary record: its 18 bytes are taken as they are.
  if (char* header = U_WMRHEADER_set(nullptr, 0)) {
    c.bytes.insert(c.bytes.end(), header, header + 18);
    std::free(header);
  } else {
    c.failed = true;
  }
  // These three come before any drawing, so that all later coordinates are read in the window they
  // set.
  Append(&c, U_WMRSETMAPMODE_set(kMmAnisotropic));
  Append(&c, U_WMRSETWINDOWORG_set(point16_set(0, 0)));
  Append(&c, U_WMRSETWINDOWEXT_set(point16_set(S16(width), S16(height))));
  // Starts behind the header record, whose own size is at 4.
  for (size_t at = Codec_GetU32(emf + 4); at < size;) {
    const uint8_t* r = emf + at;
    Convert(&c, r);
    at += Codec_GetU32(r + 4);
  }
  // Objects still alive go before the end.
  for (uint32_t& made : c.objects) {
    if (!made) continue;
    uint32_t h = made - 1;
    Append(&c, wdeleteobject_set(&h, c.handles));
    made = 0;
  }
  Append(&c, U_WMREOF_set());
  // Read now, because the table is gone after the next line.
  const uint32_t peak = c.handles->peak;
  wmf_htable_free(&c.handles);
  if (c.failed || c.bytes.size() < 18 || c.bytes.size() / 2 > UINT32_MAX) return kErrNotPossible;
  // The header's totals: the size and the largest record in 16-bit words,
  // the most objects at once.
  auto* header = reinterpret_cast<uint8_t*>(c.bytes.data());
  Codec_PutU16(header + 0, 1);  // in memory
  Codec_PutU16(header + 2, 9);  // header words
  // The total counts the header as well: 2000 bytes are written as 1000 words.
  Codec_PutU32(header + 6, uint32_t(c.bytes.size() / 2));
  Codec_PutU16(header + 10, uint16_t(std::min<uint32_t>(peak + 1, 0xFFFF)));
  Codec_PutU32(header + 12, c.largest);
  // The vector ends with this function, so the caller gets a copy in a block of its own.
  auto* block = static_cast<uint8_t*>(Mem_Alloc(c.bytes.size(), kMemNoReserve));
  if (!block) return kErrOutOfMemory;
  std::memcpy(block, c.bytes.data(), c.bytes.size());
  *out = block;
  *outSize = c.bytes.size();
  return kErrNone;
}
