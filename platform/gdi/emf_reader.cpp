// The check of enhanced metafiles from outside, and playing their records
// through the drawing layer.
#include <uemf.h>
#include <uemf_safe.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "docio/codec.h"
#include "platform/cp1253.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi_backend.h"
#include "platform/gdi/gdi_charset.h"
#include "platform/gdi/gdi_dib.h"

namespace {

// Read low byte first, the number is the bytes 20 45 4D 46, a space and the letters E, M, F, found
// at byte 40 of the header.
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
// The header fields read here end with the millimetre size at bytes 80 to 87, so 88 bytes must be
// there before any of them is touched.
constexpr size_t kEmfHeaderMin = 88;
// A record starts with its type and its size, four bytes each, and the size counts these eight
// bytes too.
constexpr size_t kEmfRecordMin = 8;
// The high bit of an object index marks a stock object; the other bits are then the stock number
// and not a slot of the picture's table.
constexpr uint32_t kStockFlag = 0x80000000u;

// Nothing is bounds-checked here. Callers read a fixed offset only once the record is known to be
// long enough, through kMinimumSizes or a size test of their own.
uint32_t U32(const uint8_t* r, size_t at) {
  return Codec_GetU32(r + at);
}
// Signed fields are coordinates, sizes and modes: held to 27 bits (what
// the classic interface allows for coordinates), so that sums of two never
// overflow.
constexpr int32_t kCoordLimit = 1 << 27;
int32_t I32(const uint8_t* r, size_t at) {
  return std::clamp(Codec_GetI32(r + at), -kCoordLimit, kCoordLimit);
}

// The object index a record names and whether it may be a stock object.
struct IndexField {
  uint32_t type;
  // In bytes from the start of the record.
  uint32_t offset;
  // False for records that fill or empty a slot, so that a stock object can be neither overwritten
  // nor deleted through them.
  bool stock;
};
// Record types missing here have no object index checked, so a newly played type that names an
// object needs its row. Emf_CheckBytes tests the record's length against the offset, since some of
// these types have no row in kMinimumSizes.
constexpr IndexField kIndexFields[] = {
    {U_EMR_CREATEPEN, 8, false},
    {U_EMR_CREATEBRUSHINDIRECT, 8, false},
    {U_EMR_EXTCREATEFONTINDIRECTW, 8, false},
    {U_EMR_CREATEMONOBRUSH, 8, false},
    {U_EMR_CREATEDIBPATTERNBRUSHPT, 8, false},
    {U_EMR_EXTCREATEPEN, 8, false},
    {U_EMR_CREATEPALETTE, 8, false},
    {U_EMR_CREATECOLORSPACE, 8, false},
    {U_EMR_CREATECOLORSPACEW, 8, false},
    {U_EMR_SELECTOBJECT, 8, true},
    {U_EMR_DELETEOBJECT, 8, false},
    {U_EMR_SELECTPALETTE, 8, true},
    {U_EMR_FILLRGN, 24, true},
    {U_EMR_FRAMERGN, 24, true},
};

// The smallest size of the records the player and the converter read.
struct MinimumSize {
  uint32_t type;
  // In bytes, with the record's type and size fields counted.
  uint32_t size;
};
// The sizes cover the fixed fields, which FieldsInside and PlayRecord read without further tests.
// A polyline needs 28: 8 for type and size, 16 for the bounds, 4 for the point count. Reading a
// field further on in a record means raising its row first.
constexpr MinimumSize kMinimumSizes[] = {
    {U_EMR_HEADER, 88},
    {U_EMR_POLYLINE, 28},
    {U_EMR_POLYGON, 28},
    {U_EMR_POLYLINETO, 28},
    {U_EMR_POLYLINE16, 28},
    {U_EMR_POLYGON16, 28},
    {U_EMR_POLYLINETO16, 28},
    {U_EMR_POLYPOLYLINE, 32},
    {U_EMR_POLYPOLYGON, 32},
    {U_EMR_POLYPOLYLINE16, 32},
    {U_EMR_POLYPOLYGON16, 32},
    {U_EMR_SETBKMODE, 12},
    {U_EMR_SETMAPMODE, 12},
    {U_EMR_SETWINDOWEXTEX, 16},
    {U_EMR_SETWINDOWORGEX, 16},
    {U_EMR_SETVIEWPORTEXTEX, 16},
    {U_EMR_SETVIEWPORTORGEX, 16},
    {U_EMR_SETPOLYFILLMODE, 12},
    {U_EMR_SETROP2, 12},
    {U_EMR_SETSTRETCHBLTMODE, 12},
    {U_EMR_SETTEXTALIGN, 12},
    {U_EMR_SETTEXTCOLOR, 12},
    {U_EMR_SETBKCOLOR, 12},
    {U_EMR_MOVETOEX, 16},
    {U_EMR_LINETO, 16},
    {U_EMR_INTERSECTCLIPRECT, 24},
    {U_EMR_RESTOREDC, 12},
    {U_EMR_SELECTOBJECT, 12},
    {U_EMR_DELETEOBJECT, 12},
    {U_EMR_CREATEPEN, 28},
    {U_EMR_CREATEBRUSHINDIRECT, 24},
    {U_EMR_ELLIPSE, 24},
    {U_EMR_RECTANGLE, 24},
    {U_EMR_ROUNDRECT, 32},
    {U_EMR_ARC, 40},
    {U_EMR_CHORD, 40},
    {U_EMR_PIE, 40},
    {U_EMR_COMMENT, 12},
    {U_EMR_EXTSELECTCLIPRGN, 16},
    {U_EMR_BITBLT, 100},
    {U_EMR_STRETCHBLT, 108},
    {U_EMR_STRETCHDIBITS, 80},
    {U_EMR_EXTCREATEFONTINDIRECTW, 104},
    {U_EMR_EXTTEXTOUTA, 76},
    {U_EMR_EXTTEXTOUTW, 76},
    {U_EMR_CREATEMONOBRUSH, 32},
    {U_EMR_CREATEDIBPATTERNBRUSHPT, 32},
};

// A part of n items of a size at an offset lies inside the record.
bool Inside(uint64_t offset, uint64_t count, uint64_t item, uint32_t size) {
  // Subtracting after the first test avoids an offset sum that could wrap, and a 32-bit count
  // times an item of at most 16 bytes fits in 64 bits. With offset 28 and size 108, ten points of
  // 8 bytes just fit (80 <= 80) and eleven do not. A count of zero passes even when the offset
  // equals the size.
  return offset <= size && count * item <= size - offset;
}

// The counts and offsets of a record (its minimum size already checked)
// stay inside it.
bool FieldsInside(const uint8_t* r, uint32_t type, uint32_t size) {
  switch (type) {
    case U_EMR_POLYLINE:
    case U_EMR_POLYGON:
    case U_EMR_POLYLINETO:
      return Inside(28, U32(r, 24), 8, size);
    case U_EMR_POLYLINE16:
    case U_EMR_POLYGON16:
    case U_EMR_POLYLINETO16:
      return Inside(28, U32(r, 24), 4, size);
    case U_EMR_POLYPOLYLINE:
    case U_EMR_POLYPOLYGON:
    case U_EMR_POLYPOLYLINE16:
    case U_EMR_POLYPOLYGON16: {
      const uint64_t polys = U32(r, 24), total = U32(r, 28);
      const bool small = type == U_EMR_POLYPOLYLINE16 || type == U_EMR_POLYPOLYGON16;
      // The points follow the array of per-polygon counts. Two polygons with 5 small points put
      // the points at 40 and need a record of 60 bytes.
      if (!Inside(32, polys, 4, size) || !Inside(32 + 4 * polys, total, small ? 4 : 8, size)) {
        return false;
      }
      uint64_t sum = 0;
      for (uint64_t i = 0; i < polys; ++i) sum += U32(r, size_t(32 + 4 * i));
      // The counts may add up to less than the total, which leaves points over, but not to more,
      // since the player walks through one shared array of that many points.
      return sum <= total;
    }
    case U_EMR_COMMENT:
      return Inside(12, U32(r, 8), 1, size);
    case U_EMR_EXTSELECTCLIPRGN: {
      const uint32_t cb = U32(r, 8);
      if (!Inside(16, cb, 1, size)) return false;
      // An empty region is valid: with the copy mode it means going back to the starting clip, and
      // EmfWriter's SyncClip writes exactly such a 16-byte record.
      if (cb == 0) return true;
      // Region data starts at 16 with a 32-byte header whose rectangle count is at 24, so the
      // rectangles start at 48. The limit is the end of the region data, 16 + cb, and not the end
      // of the record.
      return cb >= 32 && Inside(48, U32(r, 24), 16, 16 + cb);
    }
    case U_EMR_EXTTEXTOUTA:
    case U_EMR_EXTTEXTOUTW: {
      const uint64_t n = U32(r, 44);
      const bool noRect = U32(r, 52) & U_ETO_NO_RECT;
      // Without a rectangle the 16 bytes from 56 to 71 are left out, so the offset of the advances
      // moves from 72 down to 56.
      const uint32_t offDx = U32(r, noRect ? 56 : 72);
      // Wide text takes two bytes a character, the other kind one. An advance offset of 0 means
      // there is no such array.
      return Inside(U32(r, 48), n, type == U_EMR_EXTTEXTOUTW ? 2 : 1, size) &&
             (offDx == 0 || Inside(offDx, n, 4, size));
    }
    case U_EMR_STRETCHDIBITS:
      // Two pairs of offset and length: first the bitmap info, then the bits. PackedDib copies
      // both without testing them again.
      return Inside(U32(r, 48), U32(r, 52), 1, size) && Inside(U32(r, 56), U32(r, 60), 1, size);
    case U_EMR_BITBLT:
    case U_EMR_STRETCHBLT:
      return Inside(U32(r, 84), U32(r, 88), 1, size) && Inside(U32(r, 92), U32(r, 96), 1, size);
    case U_EMR_CREATEMONOBRUSH:
    case U_EMR_CREATEDIBPATTERNBRUSHPT:
      return Inside(U32(r, 16), U32(r, 20), 1, size) && Inside(U32(r, 24), U32(r, 28), 1, size);
    default:
      return true;
  }
}

// Slot 0 is reserved for the metafile itself, so a header that states 4 handles allows the indexes
// 1 to 3. For stock objects the comparison includes the flag bit, as U_STOCK_LAST does.
bool IndexOk(uint32_t index, bool stock, uint32_t handles) {
  if (index & kStockFlag) return stock && index <= U_STOCK_LAST;
  return index > 0 && index < handles;
}

// ------------------------------------------------------------------ playing

struct Player {
  // Borrowed from the caller; Emf_Play restores its state at the end.
  GdiDc* dc;
  // Owned by the player. The length is the header's handle count and stays fixed while records are
  // played.
  std::vector<GdiObject*> objects;  // by index; null: none
  GdiObject* baseClip;              // the clip the picture started with, device pixels
  // RESTOREDC may not go down to this depth, because that would undo the save Emf_Play made for
  // the caller.
  int32_t baseDepth;                // saved states below the picture's own
  uint8_t charSet = kDefaultCharset;
  // Where the frame (reference pixels) lands on the DC (device pixels).
  GdiRect frame{};
  GdiPoint deviceOrg{};
  // Negative in a direction where the destination is mirrored, but not zero, as Emf_Play returns
  // before that.
  GdiSize deviceExt{};
  // The picture's own mapping from its logical units to reference pixels,
  // as its mapping records set it.
  int32_t mapMode = kMmText;
  GdiPoint windowOrg{0, 0}, viewportOrg{0, 0};
  // Extents of 1 keep the mapping at one unit per reference pixel until the picture sets its own;
  // zero is refused where they are set.
  GdiSize windowExt{1, 1}, viewportExt{1, 1};
};

// The DC's mapping for the picture's: its logical units through its own
// window and viewport to reference pixels, and the frame onto the DC.
void Remap(Player* p) {
  // Device pixels per reference pixel. A frame 960 wide on 480 device pixels gives 0.5. The frame
  // must not be empty here, or this would divide by zero.
  const double sx = double(p->deviceExt.cx) / (p->frame.right - p->frame.left);
  const double sy = double(p->deviceExt.cy) / (p->frame.bottom - p->frame.top);
  auto whole = [](double v) {
    return int32_t(std::clamp(std::round(v), double(-kCoordLimit), double(kCoordLimit)));
  };
  // An extent that rounds to zero would collapse the mapping, so it becomes 1 with its sign kept:
  // 0.2 gives 1 and -0.2 gives -1, which preserves mirroring.
  auto nonzero = [](int32_t v, double sign) { return v != 0 ? v : (sign < 0 ? -1 : 1); };
  GdiDc* dc = p->dc;
  // In this mode the picture's units are reference pixels already, so the frame itself serves as
  // the window and the destination as the viewport.
  if (p->mapMode == kMmText) {
    Gdi_SetWindowOrgEx(dc, p->frame.left, p->frame.top, nullptr);
    Gdi_SetWindowExtEx(dc, p->frame.right - p->frame.left, p->frame.bottom - p->frame.top, nullptr);
    Gdi_SetViewportOrgEx(dc, p->deviceOrg.x, p->deviceOrg.y, nullptr);
    Gdi_SetViewportExtEx(dc, p->deviceExt.cx, p->deviceExt.cy, nullptr);
    return;
  }
  // The window stays in the picture's own units and only the viewport is scaled onto the
  // destination. With a scale of 0.5, a viewport extent of 200 becomes 100, and an origin 40 right
  // of the frame's left edge lands 20 pixels right of deviceOrg.x.
  const double ex = p->viewportExt.cx * sx, ey = p->viewportExt.cy * sy;
  Gdi_SetWindowOrgEx(dc, p->windowOrg.x, p->windowOrg.y, nullptr);
  Gdi_SetWindowExtEx(dc, p->windowExt.cx, p->windowExt.cy, nullptr);
  Gdi_SetViewportOrgEx(dc, whole(p->deviceOrg.x + (p->viewportOrg.x - p->frame.left) * sx),
                       whole(p->deviceOrg.y + (p->viewportOrg.y - p->frame.top) * sy), nullptr);
  Gdi_SetViewportExtEx(dc, nonzero(whole(ex), ex), nonzero(whole(ey), ey), nullptr);
}

void Forget(Player* p, uint32_t index) {
  // An index outside the table or an empty slot is quietly ignored.
  if (index >= p->objects.size() || !p->objects[index]) return;
  GdiObject* o = p->objects[index];
  // An object the picture still has selected gives way to the default.
  if (Gdi_GetCurrentObject(p->dc, Gdi_ObjectKind(o)) == o) {
    // The picture creates pens, brushes and fonts and nothing else, so whatever is neither pen nor
    // brush is a font.
    const int32_t stock = Gdi_ObjectKind(o) == kGdiObjPen     ? kStockBlackPen
                          : Gdi_ObjectKind(o) == kGdiObjBrush ? kStockWhiteBrush
                                                              : kStockSystemFont;
    Gdi_SelectObject(p->dc, Gdi_GetStockObject(stock));
  }
  // The slot is emptied only if the deletion went through. An object that a saved state still
  // holds stays in its slot, so that Emf_Play can delete it after restoring the DC.
  if (Gdi_DeleteObject(o)) p->objects[index] = nullptr;
}

// Takes over the object on every path: it ends up in the slot or is deleted here. The former
// object of the slot is dropped first, also when the creation of the new one failed and gave null.
void Keep(Player* p, uint32_t index, GdiObject* object) {
  if (index >= p->objects.size()) {
    Gdi_DeleteObject(object);
    return;
  }
  Forget(p, index);
  if (p->objects[index]) {
    // Still held by a saved state: leave it, the new one takes no slot.
    Gdi_DeleteObject(object);
    return;
  }
  p->objects[index] = object;
}

GdiPoint Point(const uint8_t* r, size_t at) {
  return {I32(r, at), I32(r, at + 4)};
}

std::vector<GdiPoint> Points(const uint8_t* r, size_t at, uint32_t count, bool small) {
  // The count comes from the file, but the record check has shown that this many points fit in the
  // record, which bounds the allocation.
  std::vector<GdiPoint> out(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (small) {
      // The cast brings back the sign, so 0xFFFF becomes -1. Sixteen bits are well inside
      // kCoordLimit and need no clamping.
      out[i] = {int16_t(Codec_GetU16(r + at + 4 * i)), int16_t(Codec_GetU16(r + at + 4 * i + 2))};
    } else {
      out[i] = Point(r, at + 8 * size_t(i));
    }
  }
  return out;
}

// A packed DIB of a record's bitmap info and bits (both checked inside the
// record by the record check).
std::vector<uint8_t> PackedDib(const uint8_t* r, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
                               uint32_t cbBits) {
  std::vector<uint8_t> dib;
  // No bitmap info means no image; Image and PatternBrush take the empty result as nothing to do.
  if (cbBmi == 0) return dib;
  dib.insert(dib.end(), r + offBmi, r + offBmi + cbBmi);
  // In the record there may be a gap between the info and the bits. A packed DIB has none, so the
  // two pieces are joined here.
  dib.insert(dib.end(), r + offBits, r + offBits + cbBits);
  return dib;
}

// An empty or invalid DIB draws nothing and playback goes on. The validation has to come first
// because its height is needed to turn the rows around.
void Image(Player* p, GdiRect dest, GdiRect source, const std::vector<uint8_t>& dib, uint32_t rop) {
  DibInfo info{};
  if (dib.empty() || Dib_Validate(dib.data(), dib.size(), &info) != kDibOk) return;
  // The record counts source rows from the bottom of the picture.
  const int32_t h = source.bottom - source.top;
  // For a bottom-up DIB 100 rows high, a source that starts at row 10 from the bottom and is 20
  // high starts at 100 - 10 - 20 = 70 from the top.
  const int32_t top = info.topDown ? source.top : info.height - source.top - h;
  Gdi_StretchDIBits(p->dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top,
                    source.left, top, source.right - source.left, h, dib.data(), dib.size(), rop);
}

// The bitmap is just a step on the way and is released whether or not the brush could be made; the
// caller gets the brush, or null.
GdiObject* PatternBrush(const std::vector<uint8_t>& dib) {
  GdiObject* bitmap = dib.empty() ? nullptr : Dib_ToBitmap(dib.data(), dib.size());
  if (!bitmap) return nullptr;
  GdiObject* brush = Gdi_CreatePatternBrush(bitmap);
  Gdi_DeleteObject(bitmap);
  return brush;
}

// The font description starts at byte 12 of the record and its face name, in UTF-16, at 40.
GdiObject* Font(const uint8_t* r) {
  GdiLogFont f{};
  f.height = I32(r, 12);
  f.width = I32(r, 16);
  f.escapement = I32(r, 20);
  f.orientation = I32(r, 24);
  f.weight = I32(r, 28);
  f.italic = r[32];
  f.underline = r[33];
  f.strikeOut = r[34];
  f.charSet = r[35];
  f.outPrecision = r[36];
  f.clipPrecision = r[37];
  f.quality = r[38];
  f.pitchAndFamily = r[39];
  // One place less than the array holds is filled, so the zero from the initialisation still ends
  // the longest name.
  for (int i = 0; i < kLfFaceSize - 1; ++i) {
    const uint16_t c = Codec_GetU16(r + 40 + 2 * i);
    if (!c) break;
    // Set before the conversion, so that a character the code page lacks becomes a question mark.
    uint8_t byte = '?';
    Cp1253_FromUnicode(c, &byte);
    f.faceName[i] = char(byte);
  }
  return Gdi_CreateFontIndirect(&f);
}

// The byte a character has in the font's encoding ('?' without one).
char ByteOf(uint32_t c, uint8_t charSet) {
  if (charSet == kSymbolCharset) {
    // There is no reverse table, so the codes are tried in turn and the first that maps to the
    // character wins. Control codes below 0x20 are left out.
    for (int b = 0x20; b < 0x100; ++b) {
      if (Gdi_SymbolToUnicode(uint8_t(b)) == c) return char(b);
    }
    // Symbol fonts of other programs put their characters at U+F0xx.
    if (c >= 0xF020 && c <= 0xF0FF) return char(c & 0xFF);
    return '?';
  }
  uint8_t byte = '?';
  Cp1253_FromUnicode(c, &byte);
  return char(byte);
}

// The current font decides how characters become bytes, so the record that selects it must have
// been played before. The count and the string offset are used as the record check left them.
void Text(Player* p, const uint8_t* r, bool wide) {
  const GdiPoint at = Point(r, 36);
  const uint32_t count = U32(r, 44);
  const uint32_t offString = U32(r, 48);
  const uint32_t options = U32(r, 52);
  GdiObject* font = Gdi_GetCurrentObject(p->dc, kGdiObjFont);
  GdiLogFont lf{};
  const uint8_t charSet = Gdi_GetLogFont(font, &lf) ? lf.charSet : kDefaultCharset;
  std::string text(count, ' ');
  for (uint32_t i = 0; i < count; ++i) {
    // Wide text is converted for the font's character set; the other kind consists of bytes
    // already and passes unchanged.
    text[i] = wide ? ByteOf(Codec_GetU16(r + offString + 2 * i), charSet) : char(r[offString + i]);
  }
  // The rectangle is present unless the option says otherwise, and neither filling nor clipping
  // may use the box without it.
  const bool rect = !(options & U_ETO_NO_RECT);
  const GdiRect box = {I32(r, 56), I32(r, 60), I32(r, 64), I32(r, 68)};
  // The clip set below is for this text alone. Intersecting can only narrow a clip, so saving and
  // restoring the state is the way to widen it again.
  Gdi_SaveDC(p->dc);
  // The background has to be filled before the text is drawn, or it would cover the letters.
  if (rect && (options & U_ETO_OPAQUE)) {
    GdiObject* back = Gdi_CreateSolidBrush(Gdi_GetBkColor(p->dc));
    if (back) Gdi_FillRect(p->dc, &box, back);
    Gdi_DeleteObject(back);
  }
  if (rect && (options & U_ETO_CLIPPED)) {
    Gdi_IntersectClipRect(p->dc, box.left, box.top, box.right, box.bottom);
  }
  Gdi_TextOut(p->dc, at.x, at.y, text.data(), int32_t(count));
  Gdi_RestoreDC(p->dc, -1);
}

void Clip(Player* p, const uint8_t* r) {
  const uint32_t mode = U32(r, 12);
  // The count at byte 24 belongs to the region header and is read only when that header is there.
  const uint32_t count = U32(r, 8) >= 32 ? U32(r, 24) : 0;
  // A copy replaces the clip, but it starts again from the clip at the beginning of playback, so a
  // record cannot open up room outside the destination.
  if (mode == U_RGN_COPY) Gdi_SelectClipRgn(p->dc, p->baseClip);
  if (count == 0) return;
  // The region's bounding rectangle, in the picture's units.
  GdiRect b = {I32(r, 48), I32(r, 52), I32(r, 56), I32(r, 60)};
  // The rectangles (0,0,10,10) and (20,0,30,10) give the box (0,0,30,10).
  for (uint32_t i = 1; i < count; ++i) {
    const size_t at = 48 + 16 * size_t(i);
    b.left = std::min(b.left, I32(r, at));
    b.top = std::min(b.top, I32(r, at + 4));
    b.right = std::max(b.right, I32(r, at + 8));
    b.bottom = std::max(b.bottom, I32(r, at + 12));
  }
  Gdi_IntersectClipRect(p->dc, b.left, b.top, b.right, b.bottom);
}

// Runs one record against the DC and the player's state. It trusts offsets and counts, so it may
// only see records that Emf_CheckBytes has accepted.
void PlayRecord(Player* p, const uint8_t* r) {
  GdiDc* dc = p->dc;
  const uint32_t type = U32(r, 0);
  // Records of a rectangle hold it at 8; the record check saw them whole.
  const GdiRect box = U32(r, 4) >= 24 ? GdiRect{I32(r, 8), I32(r, 12), I32(r, 16), I32(r, 20)}
                                      : GdiRect{0, 0, 0, 0};
  switch (type) {
    case U_EMR_MOVETOEX:
      Gdi_MoveToEx(dc, I32(r, 8), I32(r, 12), nullptr);
      break;
    case U_EMR_LINETO:
      Gdi_LineTo(dc, I32(r, 8), I32(r, 12));
      break;
    case U_EMR_POLYLINE:
    case U_EMR_POLYLINE16:
    case U_EMR_POLYGON:
    case U_EMR_POLYGON16:
    case U_EMR_POLYLINETO:
    case U_EMR_POLYLINETO16: {
      const bool small =
          type == U_EMR_POLYLINE16 || type == U_EMR_POLYGON16 || type == U_EMR_POLYLINETO16;
      std::vector<GdiPoint> pts = Points(r, 28, U32(r, 24), small);
      if (pts.empty()) break;
      if (type == U_EMR_POLYGON || type == U_EMR_POLYGON16) {
        Gdi_Polygon(dc, pts.data(), int32_t(pts.size()));
      } else if (type == U_EMR_POLYLINETO || type == U_EMR_POLYLINETO16) {
        // Each line starts at the current position and moves it, so the first one joins the shape
        // to what was drawn before and the next record carries on from the last point.
        for (const GdiPoint& q : pts) Gdi_LineTo(dc, q.x, q.y);
      } else {
        Gdi_Polyline(dc, pts.data(), int32_t(pts.size()));
      }
      break;
    }
    case U_EMR_POLYPOLYLINE:
    case U_EMR_POLYPOLYLINE16:
    case U_EMR_POLYPOLYGON:
    case U_EMR_POLYPOLYGON16: {
      const bool small = type == U_EMR_POLYPOLYLINE16 || type == U_EMR_POLYPOLYGON16;
      const uint32_t polys = U32(r, 24);
      const uint32_t total = U32(r, 28);
      std::vector<GdiPoint> pts = Points(r, 32 + 4 * size_t(polys), total, small);
      size_t at = 0;
      for (uint32_t i = 0; i < polys; ++i) {
        const uint32_t n = U32(r, 32 + 4 * size_t(i));
        // The record check already ensures that the counts fit; this keeps the pointer inside the
        // array on its own terms.
        if (n > total - at) break;
        if (type == U_EMR_POLYPOLYGON || type == U_EMR_POLYPOLYGON16) {
          Gdi_Polygon(dc, pts.data() + at, int32_t(n));
        } else {
          Gdi_Polyline(dc, pts.data() + at, int32_t(n));
        }
        at += n;
      }
      break;
    }
    case U_EMR_RECTANGLE:
    case U_EMR_ROUNDRECT:
      // Rounded rectangles are drawn with square corners, and their corner size is not read.
      Gdi_Rectangle(dc, box.left, box.top, box.right, box.bottom);
      break;
    case U_EMR_ELLIPSE:
      Gdi_Ellipse(dc, box.left, box.top, box.right, box.bottom);
      break;
    case U_EMR_ARC:
    case U_EMR_CHORD:
    case U_EMR_PIE: {
      const GdiPoint s = Point(r, 24), e = Point(r, 32);
      auto draw = type == U_EMR_ARC ? Gdi_Arc : type == U_EMR_PIE ? Gdi_Pie : Gdi_Chord;
      draw(dc, box.left, box.top, box.right, box.bottom, s.x, s.y, e.x, e.y);
      break;
    }
    case U_EMR_CREATEPEN:
      Keep(p, U32(r, 8), Gdi_CreatePen(I32(r, 12), I32(r, 16), U32(r, 24) & 0xFFFFFF));
      break;
    case U_EMR_CREATEBRUSHINDIRECT: {
      const uint32_t style = U32(r, 12);
      // Styles other than hatched and null are played as solid.
      GdiLogBrush b = {style == U_BS_HATCHED ? kBsHatched
                       : style == U_BS_NULL  ? kBsNull
                                             : kBsSolid,
                       U32(r, 16) & 0xFFFFFF, I32(r, 20)};
      // A hatch number outside the known range is replaced by the cross.
      if (b.hatch < 0 || b.hatch >= kHsStyleCount) b.hatch = kHsCross;
      Keep(p, U32(r, 8), Gdi_CreateBrushIndirect(&b));
      break;
    }
    case U_EMR_CREATEMONOBRUSH:
    case U_EMR_CREATEDIBPATTERNBRUSHPT:
      Keep(p, U32(r, 8),
           PatternBrush(PackedDib(r, U32(r, 16), U32(r, 20), U32(r, 24), U32(r, 28))));
      break;
    case U_EMR_EXTCREATEFONTINDIRECTW:
      if (U32(r, 4) >= 104) Keep(p, U32(r, 8), Font(r));
      break;
    case U_EMR_SELECTOBJECT: {
      const uint32_t index = U32(r, 8);
      // The index is either a stock number under the flag or a slot. An empty slot, as after a
      // failed creation, leaves the present selection in place.
      GdiObject* o = (index & kStockFlag)        ? Gdi_GetStockObject(int32_t(index & ~kStockFlag))
                     : index < p->objects.size() ? p->objects[index]
                                                 : nullptr;
      if (o) Gdi_SelectObject(dc, o);
      break;
    }
    case U_EMR_DELETEOBJECT:
      Forget(p, U32(r, 8));
      break;
    case U_EMR_SETTEXTCOLOR:
      Gdi_SetTextColor(dc, U32(r, 8) & 0xFFFFFF);
      break;
    case U_EMR_SETBKCOLOR:
      Gdi_SetBkColor(dc, U32(r, 8) & 0xFFFFFF);
      break;
    case U_EMR_SETBKMODE:
      Gdi_SetBkMode(dc, I32(r, 8));
      break;
    case U_EMR_SETROP2:
      Gdi_SetROP2(dc, I32(r, 8));
      break;
    case U_EMR_SETPOLYFILLMODE:
      Gdi_SetPolyFillMode(dc, I32(r, 8));
      break;
    case U_EMR_SETTEXTALIGN:
      Gdi_SetTextAlign(dc, I32(r, 8));
      break;
    case U_EMR_SETSTRETCHBLTMODE:
      Gdi_SetStretchBltMode(dc, I32(r, 8));
      break;
    case U_EMR_SAVEDC:
      Gdi_SaveDC(dc);
      break;
    case U_EMR_RESTOREDC: {
      // Never below the state the picture started from.
      const int32_t back = I32(r, 8);
      const int32_t depth = Gdi_SaveDepth(dc);
      // A negative value counts back from the top: at depth 4, -1 means state 4 and -2 means state
      // 3. Targets at or below baseDepth or above the present depth are ignored.
      const int32_t target = back < 0 ? depth + back + 1 : back;
      if (back != 0 && target > p->baseDepth && target <= depth) Gdi_RestoreDC(dc, target);
      break;
    }
    case U_EMR_INTERSECTCLIPRECT:
      Gdi_IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
      break;
    case U_EMR_EXTSELECTCLIPRGN:
      Clip(p, r);
      break;
    case U_EMR_EXTTEXTOUTW:
    case U_EMR_EXTTEXTOUTA:
      Text(p, r, type == U_EMR_EXTTEXTOUTW);
      break;
    case U_EMR_STRETCHDIBITS: {
      // The record stores a corner and a size. Both are held to 27 bits, so their sum stays within
      // 2^28.
      const GdiRect dest = {I32(r, 24), I32(r, 28), I32(r, 24) + I32(r, 72),
                            I32(r, 28) + I32(r, 76)};
      const GdiRect source = {I32(r, 32), I32(r, 36), I32(r, 32) + I32(r, 40),
                              I32(r, 36) + I32(r, 44)};
      Image(p, dest, source, PackedDib(r, U32(r, 48), U32(r, 52), U32(r, 56), U32(r, 60)),
            U32(r, 68));
      break;
    }
    case U_EMR_BITBLT:
    case U_EMR_STRETCHBLT: {
      const GdiRect dest = {I32(r, 24), I32(r, 28), I32(r, 24) + I32(r, 32),
                            I32(r, 28) + I32(r, 36)};
      const uint32_t rop = U32(r, 40);
      const uint32_t cbBmi = U32(r, 88);
      // Without a bitmap the operation needs just the destination and the brush.
      if (cbBmi == 0) {
        Gdi_PatBlt(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, rop);
        break;
      }
      // A plain BITBLT record has no source size, so the destination's size is used and the image
      // keeps its scale in logical units.
      const bool stretch = type == U_EMR_STRETCHBLT && U32(r, 4) >= 108;
      const int32_t cx = stretch ? I32(r, 100) : dest.right - dest.left;
      const int32_t cy = stretch ? I32(r, 104) : dest.bottom - dest.top;
      const GdiRect source = {I32(r, 44), I32(r, 48), I32(r, 44) + cx, I32(r, 48) + cy};
      Image(p, dest, source, PackedDib(r, U32(r, 84), cbBmi, U32(r, 92), U32(r, 96)), rop);
      break;
    }
    case U_EMR_SETMAPMODE:
      // Isotropic mapping is treated as anisotropic, with the extents taken as recorded; other
      // modes count as text mode.
      p->mapMode =
          I32(r, 8) == kMmAnisotropic || I32(r, 8) == kMmIsotropic ? kMmAnisotropic : kMmText;
      Remap(p);
      break;
    case U_EMR_SETWINDOWORGEX:
      p->windowOrg = Point(r, 8);
      Remap(p);
      break;
    case U_EMR_SETVIEWPORTORGEX:
      p->viewportOrg = Point(r, 8);
      Remap(p);
      break;
    case U_EMR_SETWINDOWEXTEX:
    case U_EMR_SETVIEWPORTEXTEX: {
      const GdiSize ext = {I32(r, 8), I32(r, 12)};
      if (ext.cx == 0 || ext.cy == 0) break;  // refused, as the classic interface does
      (type == U_EMR_SETWINDOWEXTEX ? p->windowExt : p->viewportExt) = ext;
      Remap(p);
      break;
    }
    default:
      // Paths, palettes, comments and the rest: not drawn.
      break;
  }
}

}  // namespace

// Accepts or refuses the metafile as a whole by walking its records once from start to end.
// Playback relies on this walk, so a record type that starts to be played needs its sizes, offsets
// and indexes covered here. The info is filled on success only.
int32_t Emf_CheckBytes(const uint8_t* bytes, size_t size, EmfHeaderInfo* info) {
  if (!bytes || size < kEmfHeaderMin || size > UINT32_MAX) return 0;
  if (Codec_GetU32(bytes) != U_EMR_HEADER) return 0;
  if (Codec_GetU32(bytes + 40) != kEmfSignature) return 0;
  // The stated length must match exactly, so bytes missing at the end or left over there are both
  // refused.
  if (Codec_GetU32(bytes + 48) != size) return 0;
  const uint32_t headerSize = Codec_GetU32(bytes + 4);
  if (headerSize < kEmfHeaderMin || headerSize % 4 != 0 || headerSize > size) return 0;
  const uint32_t handles = Codec_GetU16(bytes + 56);
  size_t at = 0;
  uint32_t records = 0;
  uint32_t last = 0;
  while (at < size) {
    if (size - at < kEmfRecordMin) return 0;
    const uint8_t* r = bytes + at;
    const uint32_t recordSize = Codec_GetU32(r + 4);
    // A size of at least 8 also ensures that the walk moves forward; with a size of 0 it would
    // stay on the same record.
    if (recordSize < kEmfRecordMin || recordSize % 4 != 0 || recordSize > size - at) return 0;
    last = Codec_GetU32(r);
    if (at > 0 && last == U_EMR_HEADER) return 0;
    // Together with the test after the loop, this makes the end record the last one and lets it
    // occur once.
    if (last == U_EMR_EOF && at + recordSize != size) return 0;
    // Counts and offsets inside the record: the library's check of every
    // record type, and ours of the fields this program reads.
    for (const MinimumSize& m : kMinimumSizes) {
      if (m.type == last && recordSize < m.size) return 0;
    }
    // Comes after the minimum sizes, because it reads counts and offsets at fixed places without
    // testing the length.
    if (!FieldsInside(r, last, recordSize)) return 0;
    // The library check is asked only about types in its known range. Others have passed the
    // general size checks and are skipped by the player.
    if (last >= U_EMR_MIN && last <= U_EMR_MAX &&
        !U_emf_record_safe(reinterpret_cast<const char*>(r))) {
      return 0;
    }
    for (const IndexField& f : kIndexFields) {
      if (f.type != last) continue;
      if (recordSize < f.offset + 4 || !IndexOk(Codec_GetU32(r + f.offset), f.stock, handles)) {
        return 0;
      }
    }
    at += recordSize;
    ++records;
  }
  if (last != U_EMR_EOF) return 0;
  if (info) {
    // Held like every coordinate, so that a frame's width never overflows.
    info->frameLeft = I32(bytes, 24);
    info->frameTop = I32(bytes, 28);
    info->frameRight = I32(bytes, 32);
    info->frameBottom = I32(bytes, 36);
    info->records = records;
  }
  return 1;
}

// Returns 0 for missing arguments, a refused metafile or a state that cannot be saved. A picture
// or destination without area is no failure: it gives 1 and draws nothing.
int32_t Emf_Play(GdiDc* dc, const uint8_t* bytes, size_t size, const GdiRect* rect) {
  EmfHeaderInfo info{};
  if (!dc || !rect || !Emf_CheckBytes(bytes, size, &info)) return 0;
  // The frame in pixels of the device the picture was recorded on.
  const int32_t devW = I32(bytes, 72), devH = I32(bytes, 76);
  const int32_t mmW = I32(bytes, 80), mmH = I32(bytes, 84);
  // The frame is in hundredths of a millimetre. A device of 1920 pixels and 508 mm gives 1920 /
  // 50800, so a frame edge at 25400 falls on pixel 960. If the device size is missing, 96 pixels
  // to the 2540 units of an inch are assumed.
  const double px = devW > 0 && mmW > 0 ? double(devW) / (mmW * 100.0) : 96 / 2540.0;
  const double py = devH > 0 && mmH > 0 ? double(devH) / (mmH * 100.0) : 96 / 2540.0;
  // Held like every coordinate: a tiny millimetre size must not carry the
  // frame past what the mapping's arithmetic can take.
  auto held = [](double v) {
    return int32_t(std::clamp(std::round(v), double(-kCoordLimit), double(kCoordLimit)));
  };
  GdiRect frame = {held(info.frameLeft * px), held(info.frameTop * py), held(info.frameRight * px),
                   held(info.frameBottom * py)};
  if (frame.right == frame.left || frame.bottom == frame.top) {
    // No frame: the bounds (inclusive) say where the picture is.
    frame = {I32(bytes, 8), I32(bytes, 12), I32(bytes, 16) + 1, I32(bytes, 20) + 1};
  }
  // Still no area after trying the bounds: stopping here keeps Remap from dividing by zero.
  if (frame.right == frame.left || frame.bottom == frame.top) return 1;
  // Converted while the caller's mapping is still in force; later the DC has the picture's
  // mapping. Corners in swapped order are kept, which mirrors the picture.
  GdiPoint corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  Gdi_LPtoDP(dc, corners, 2);
  if (corners[0].x == corners[1].x || corners[0].y == corners[1].y) return 1;

  Player p{dc, std::vector<GdiObject*>(Codec_GetU16(bytes + 56), nullptr), nullptr, 0};
  const int32_t level = Gdi_SaveDC(dc);
  if (!level) return 0;
  // The destination is in the caller's units, so this must come before the mapping changes. The
  // corners are sorted because a mirrored rectangle has them the other way round.
  Gdi_IntersectClipRect(dc, std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                        std::max(rect->left, rect->right), std::max(rect->top, rect->bottom));
  {
    // The clip as it stands now, for records that replace the clip.
    std::vector<GdiRect> rects;
    GdiBackend_ClipRects(dc, &rects);
    p.baseClip = Gdi_CreateRectRgn(0, 0, 0, 0);
    if (p.baseClip) p.baseClip->rects = rects;
  }
  // This mode lets both extents be set freely, which Remap needs for either of the picture's
  // modes.
  Gdi_SetMapMode(dc, kMmAnisotropic);
  p.frame = frame;
  p.deviceOrg = corners[0];
  p.deviceExt = {corners[1].x - corners[0].x, corners[1].y - corners[0].y};
  Remap(&p);
  // A picture expects to start from the default settings and objects, not from whatever the caller
  // had selected.
  Gdi_SetTextAlign(dc, kTaLeft | kTaTop);
  Gdi_SetBkMode(dc, kBkOpaque);
  Gdi_SetROP2(dc, kR2CopyPen);
  Gdi_SelectObject(dc, Gdi_GetStockObject(kStockBlackPen));
  Gdi_SelectObject(dc, Gdi_GetStockObject(kStockWhiteBrush));
  Gdi_SelectObject(dc, Gdi_GetStockObject(kStockSystemFont));
  // Taken after the save above, so the caller's saved state counts as below the picture's own.
  p.baseDepth = Gdi_SaveDepth(dc);
  for (size_t at = 0; at < size;) {
    // The check proved that the sizes lead exactly to the end, so the loop needs no further test.
    const uint8_t* r = bytes + at;
    PlayRecord(&p, r);
    at += Codec_GetU32(r + 4);
  }
  // Back to the state before: every object the picture made can go.
  Gdi_RestoreDC(dc, level);
  // This has to follow the restore: until then the DC or a state the picture saved may still hold
  // some of these objects.
  for (GdiObject*& o : p.objects) {
    if (o) Gdi_DeleteObject(o);
  }
  Gdi_DeleteObject(p.baseClip);
  return 1;
}
