// Raster operations and block transfers on bitmaps' pixels.
#include "platform/gdi/gdi_pixels.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi_dib.h"

namespace {

// Pixels are 0xFFRRGGBB. Tests for a colour mask with this first, so the top byte never decides
// whether two pixels match.
constexpr uint32_t kColorBits = 0x00FFFFFF;
constexpr uint32_t kOpaque = 0xFF000000;
constexpr uint32_t kBlackPixel = 0xFF000000;
constexpr uint32_t kWhitePixel = 0xFFFFFFFF;

// 8 x 8 hatches: 1 bits are the lines. Row 0 and column 0 carry the lines of
// the straight hatches, the diagonals run through cell (0, 0).
// clang-format off
const uint8_t kHatches[kHsStyleCount][8] = {
    {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};
// clang-format on

bool IsWhite(uint32_t p) {
  return (p & kColorBits) == kColorBits;
}

// The weights add up to 100, so the sum is compared with 128 * 100 and needs no division. Grey 128
// gives 12800 and turns white, grey 127 gives 12700 and turns black; pure green (15045) is white,
// pure red (7650) black.
uint32_t MonoOf(uint32_t p) {
  const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? kWhitePixel : kBlackPixel;
}

// The device corners of a logical rectangle, unnormalised.
void DeviceCorners(const GdiDc* dc, const GdiRect* rect, int32_t* x0, int32_t* y0, int32_t* x1,
                   int32_t* y1) {
  // Both corners are mapped as points rather than as a point and a size, so a mapping that flips
  // an axis shows up as x1 < x0 or y1 < y0. Transfer reads that order as mirroring, so it must not
  // be normalised here.
  const GdiPoint a = GdiBackend_ToDevice(dc, {rect->left, rect->top});
  const GdiPoint b = GdiBackend_ToDevice(dc, {rect->right, rect->bottom});
  *x0 = a.x;
  *y0 = a.y;
  *x1 = b.x;
  *y1 = b.y;
}

// Source pixels of a transfer.
struct Source {
  // Borrowed: the bitmap or copy behind it has to outlive the Transfer call.
  const uint32_t* pixels;
  int32_t width;
  int32_t height;
  int32_t mono;
  ColorRef bkColor;  // of the source DC
};

// The source pixel of destination pixel i, both counted from the side the
// rectangle starts on (its first corner) toward its second corner, so a
// transfer between rectangles of opposite directions mirrors.
int32_t SourceIndex(int32_t i, int32_t dw, int32_t s0, int32_t sw) {
  const int32_t adw = dw < 0 ? -dw : dw;
  const int32_t asw = sw < 0 ? -sw : sw;
  // Different sizes sample at the centre of each destination pixel, (i + 1/2) * asw / adw in whole
  // numbers. Stretching 2 to 4 reads 0, 0, 1, 1; shrinking 6 to 2 reads 1 and 4. For i below adw,
  // k stays below asw.
  const int64_t k = adw == asw ? i : (int64_t(2 * i + 1) * asw) / (2 * int64_t(adw));
  // A reversed side starts at its exclusive edge, hence the - 1: s0 = 10 with sw = -3 reads 9, 8,
  // 7.
  return sw < 0 ? s0 - 1 - static_cast<int32_t>(k) : s0 + static_cast<int32_t>(k);
}

// Takes device corners in either order and writes, for each clip rectangle, the pixels it shares
// with the destination box. A null src is accepted only for operations that do not read a source.
void Transfer(GdiDc* dc, int32_t dx0, int32_t dy0, int32_t dx1, int32_t dy1, const Source* src,
              int32_t sx0, int32_t sy0, int32_t sx1, int32_t sy1, uint32_t rop) {
  GdiObject* target = GdiBackend_Target(dc);
  if (!target || !target->pixels) return;
  const uint32_t index = Gdi_Rop3Index(rop);
  const bool usesSource = GdiPix_Rop3UsesSource(index);
  if (usesSource && (!src || !src->pixels)) return;
  const int32_t dw = dx1 - dx0, dh = dy1 - dy0;
  const int32_t sw = sx1 - sx0, sh = sy1 - sy0;
  // An empty source has to stop here: with sw == 0 SourceIndex would give s0 for every column and
  // smear one pixel over the destination.
  if (dw == 0 || dh == 0 || (usesSource && (sw == 0 || sh == 0))) return;
  GdiBrushCells cells;
  GdiPix_ResolveBrush(dc, dc->state.brush, &cells);
  const bool usesPattern = GdiPix_Rop3UsesPattern(index);
  // A hollow brush cancels only operations that read the pattern; a plain source copy (0xCC) goes
  // ahead whatever brush is selected.
  if (usesPattern && cells.hollow) return;
  const bool destMono = target->bitsPixel == 1;
  const uint32_t text = Gdi_ColorToPixel(dc->state.textColor);
  const uint32_t back = Gdi_ColorToPixel(dc->state.bkColor);
  const uint32_t sourceBack = src ? Gdi_ColorToPixel(src->bkColor) : 0;
  // The box is half-open and ordered for clipping, while dw and dh keep their signs for the
  // mirroring.
  const GdiRect box{std::min(dx0, dx1), std::min(dy0, dy1), std::max(dx0, dx1), std::max(dy0, dy1)};
  std::vector<GdiRect> clips;
  GdiBackend_ClipRects(dc, &clips);
  // Every early return comes before this call, so it is always matched by the GdiBitmap_EndDraw at
  // the end. A new exit must keep to that.
  GdiBitmap_BeginDraw(target);
  // A plain copy of the same size between colour bitmaps (a view's back
  // buffer to its window) moves whole rows.
  const bool rowCopy =
      index == 0xCC && src && !src->mono && !destMono && dw > 0 && dh > 0 && dw == sw && dh == sh;
  for (const GdiRect& c : clips) {
    const int32_t left = std::max(c.left, box.left), right = std::min(c.right, box.right);
    const int32_t top = std::max(c.top, box.top), bottom = std::min(c.bottom, box.bottom);
    if (rowCopy) {
      const int32_t shiftX = sx0 - dx0, shiftY = sy0 - dy0;
      // Keeps x + shiftX inside the source row. With sx0 = 5, dx0 = 20 and a source 100 wide,
      // shiftX is -15 and x runs at most from 15 to 114. Destination pixels with no source pixel
      // are left as they are.
      const int32_t from = std::max(left, -shiftX), to = std::min(right, src->width - shiftX);
      for (int32_t y = std::max(top, -shiftY); y < std::min(bottom, src->height - shiftY); ++y) {
        uint32_t* row = target->pixels + static_cast<size_t>(y) * target->width;
        const uint32_t* in = src->pixels + static_cast<size_t>(y + shiftY) * src->width;
        for (int32_t x = from; x < to; ++x) row[x] = in[x + shiftX] | kOpaque;
      }
      continue;
    }
    for (int32_t y = top; y < bottom; ++y) {
      int32_t sy = 0;
      if (usesSource) {
        // For a reversed destination, i counts back from the exclusive edge: dy0 = 10 and dy1 = 6
        // give i = 0 at y = 9 and i = 3 at y = 6.
        sy = SourceIndex(dh < 0 ? dy0 - 1 - y : y - dy0, dh, sy0, sh);
        if (sy < 0 || sy >= src->height) continue;
      }
      uint32_t* row = target->pixels + static_cast<size_t>(y) * target->width;
      // The mask also wraps rows above the brush origin: y = 3 with origin 5 gives -2 & 7 = 6, so
      // cells 48 to 55.
      const int32_t cy = ((y - cells.origin.y) & 7) * 8;
      for (int32_t x = left; x < right; ++x) {
        uint32_t s = 0;
        if (usesSource) {
          const int32_t sx = SourceIndex(dw < 0 ? dx0 - 1 - x : x - dx0, dw, sx0, sw);
          if (sx < 0 || sx >= src->width) continue;
          s = src->pixels[static_cast<size_t>(sy) * src->width + sx];
          // Monochrome to colour: white source pixels take the destination DC's background colour,
          // black ones its text colour.
          if (src->mono && !destMono) {
            s = IsWhite(s) ? back : text;
          } else if (destMono && !src->mono) {
            // Colour to monochrome: pixels equal to the source DC's background colour turn white,
            // all others black. The brightness rule of MonoOf is used for the pattern only.
            s = ((s ^ sourceBack) & kColorBits) == 0 ? kWhitePixel : kBlackPixel;
          }
        }
        uint32_t p = cells.pixels[cy + ((x - cells.origin.x) & 7)];
        if (destMono) p = MonoOf(p);
        uint32_t out = GdiPix_Rop3(index, p, s, row[x]);
        // Keeps a monochrome bitmap to its two pixel values, which the bitsPixel == 1 cases here
        // rely on when it is read back.
        if (destMono) out = IsWhite(out) ? kWhitePixel : kBlackPixel;
        row[x] = out;
      }
    }
  }
  GdiBitmap_EndDraw(target);
}

}  // namespace

uint32_t GdiPix_Rop2(int32_t rop2, uint32_t pen, uint32_t dest) {
  // Codes run from 1 to 16, and the code less one is a truth table with one bit for each pen and
  // destination pair. R2_COPYPEN (13) gives 12, bits 2 and 3, which together are just the pen.
  const uint32_t t = static_cast<uint32_t>(rop2 - 1);
  uint32_t r = 0;
  if (t & 1) r |= ~pen & ~dest;
  if (t & 2) r |= ~pen & dest;
  if (t & 4) r |= pen & ~dest;
  if (t & 8) r |= pen & dest;
  return (r & kColorBits) | kOpaque;
}

uint32_t GdiPix_Rop3(uint32_t index, uint32_t pattern, uint32_t source, uint32_t dest) {
  // These cases are shortcuts for frequent operations and give the same result as the loop below.
  switch (index) {
    case 0xCC:
      return source | kOpaque;
    case 0xF0:
      return pattern | kOpaque;
    case 0x88:
      return (source & dest) | kOpaque;
    case 0xEE:
      return (source | dest) | kOpaque;
    case 0x66:
      return ((source ^ dest) & kColorBits) | kOpaque;
    case 0x55:
      return (~dest & kColorBits) | kOpaque;
    case 0xA0:
      return (dest & pattern) | kOpaque;
    default:
      break;
  }
  uint32_t r = 0;
  // Bit i of index is the result where P, S and D are bits 2, 1 and 0 of i. For 0x5A the set bits
  // are 1, 3, 4 and 6; S cancels out and P ^ D remains.
  for (uint32_t i = 0; i < 8; ++i) {
    if (!(index & (1u << i))) continue;
    const uint32_t p = (i & 4) ? pattern : ~pattern;
    const uint32_t s = (i & 2) ? source : ~source;
    const uint32_t d = (i & 1) ? dest : ~dest;
    r |= p & s & d;
  }
  return (r & kColorBits) | kOpaque;
}

int32_t GdiPix_Rop3UsesPattern(uint32_t index) {
  // The high nibble holds the results for P = 1, the low one those for P = 0; if they agree, the
  // pattern has no effect. 0xCC has C in both, 0xF0 differs.
  return ((index >> 4) & 0x0F) != (index & 0x0F);
}

int32_t GdiPix_Rop3UsesSource(uint32_t index) {
  // 0x33 selects the results for S = 0, and the shift brings those for S = 1 onto them. For 0x5A
  // both sides are 0x12, so no source is needed.
  return ((index >> 2) & 0x33) != (index & 0x33);
}

int32_t GdiPix_Rop3UsesDest(uint32_t index) {
  // The even bits are the results for D = 0 and the odd ones those for D = 1. For 0xCC both sides
  // are 0x44.
  return ((index >> 1) & 0x55) != (index & 0x55);
}

const uint8_t* GdiPix_HatchBits(int32_t hatch) {
  // An unknown style falls back to horizontal lines, so the table index stays in range and the
  // result is never null.
  if (hatch < 0 || hatch >= kHsStyleCount) hatch = kHsHorizontal;
  return kHatches[hatch];
}

// The cells are a snapshot of the DC's colours, background mode and brush origin, so they must be
// resolved again after any of these change.
void GdiPix_ResolveBrush(const GdiDc* dc, const GdiObject* brush, GdiBrushCells* out) {
  *out = GdiBrushCells{};
  out->origin = dc->state.brushOrg;
  if (!brush || brush->brush.style == kBsNull) {
    out->hollow = 1;
    out->anySkipped = 1;
    for (uint8_t& s : out->skipped) s = 1;
    return;
  }
  const uint32_t text = Gdi_ColorToPixel(dc->state.textColor);
  const uint32_t back = Gdi_ColorToPixel(dc->state.bkColor);
  switch (brush->patternKind) {
    case kGdiPatternNone: {
      out->solid = 1;
      const uint32_t p = Gdi_ColorToPixel(brush->brush.color);
      for (uint32_t& c : out->pixels) c = p;
      return;
    }
    case kGdiPatternHatch: {
      const uint32_t fore = Gdi_ColorToPixel(brush->brush.color);
      const bool opaque = dc->state.bkMode == kBkOpaque;
      for (int32_t i = 0; i < 64; ++i) {
        // Cell i is row i / 8, column i % 8, with the leftmost column in bit 7: i = 10 tests 0x20
        // of row 1.
        const bool line = brush->patternBits[i / 8] & (0x80 >> (i % 8));
        out->pixels[i] = line ? fore : back;
        out->skipped[i] = !line && !opaque;
        if (out->skipped[i]) out->anySkipped = 1;
      }
      return;
    }
    case kGdiPatternMono:
      for (int32_t i = 0; i < 64; ++i) {
        // The opposite sense to a hatch: set bits take the background colour and clear bits the
        // text colour. The brush's own colour plays no part.
        out->pixels[i] = (brush->patternBits[i / 8] & (0x80 >> (i % 8))) ? back : text;
      }
      return;
    default:
      for (int32_t i = 0; i < 64; ++i) out->pixels[i] = brush->patternColors[i];
      return;
  }
}

void GdiPix_PatBlt(GdiDc* dc, const GdiRect* deviceRect, const GdiObject* brush, uint32_t rop) {
  GdiObject* target = GdiBackend_Target(dc);
  if (!target || !target->pixels) return;
  const uint32_t index = Gdi_Rop3Index(rop);
  GdiBrushCells cells;
  GdiPix_ResolveBrush(dc, brush, &cells);
  if (GdiPix_Rop3UsesPattern(index) && cells.hollow) return;
  const bool destMono = target->bitsPixel == 1;
  const GdiRect box{
      std::min(deviceRect->left, deviceRect->right), std::min(deviceRect->top, deviceRect->bottom),
      std::max(deviceRect->left, deviceRect->right), std::max(deviceRect->top, deviceRect->bottom)};
  std::vector<GdiRect> clips;
  GdiBackend_ClipRects(dc, &clips);
  GdiBitmap_BeginDraw(target);
  for (const GdiRect& c : clips) {
    const int32_t left = std::max(c.left, box.left), right = std::min(c.right, box.right);
    const int32_t top = std::max(c.top, box.top), bottom = std::min(c.bottom, box.bottom);
    for (int32_t y = top; y < bottom; ++y) {
      uint32_t* row = target->pixels + static_cast<size_t>(y) * target->width;
      const int32_t cy = ((y - cells.origin.y) & 7) * 8;
      if (cells.solid && index == 0xF0 && !destMono) {
        // Where the clip and the box do not meet, right can be less than left; the max turns that
        // into an empty range instead of a reversed one.
        std::fill(row + left, row + std::max(left, right), cells.pixels[0]);
        continue;
      }
      for (int32_t x = left; x < right; ++x) {
        uint32_t p = cells.pixels[cy + ((x - cells.origin.x) & 7)];
        if (destMono) p = MonoOf(p);
        uint32_t out = GdiPix_Rop3(index, p, 0, row[x]);
        if (destMono) out = IsWhite(out) ? kWhitePixel : kBlackPixel;
        row[x] = out;
      }
    }
  }
  GdiBitmap_EndDraw(target);
}

void GdiPix_StretchBlt(GdiDc* dc, const GdiRect* rect, GdiDc* source, const GdiRect* sourceRect,
                       uint32_t rop) {
  int32_t dx0, dy0, dx1, dy1;
  DeviceCorners(dc, rect, &dx0, &dy0, &dx1, &dy1);
  // Without a source the corners are all zero, which Transfer accepts for operations such as a
  // pattern fill; one that reads a source does nothing.
  if (!source || !sourceRect) {
    Transfer(dc, dx0, dy0, dx1, dy1, nullptr, 0, 0, 0, 0, rop);
    return;
  }
  GdiObject* bitmap = GdiBackend_Target(source);
  if (!bitmap || !bitmap->pixels) return;
  GdiBitmap_BeginDraw(bitmap);
  int32_t sx0, sy0, sx1, sy1;
  DeviceCorners(source, sourceRect, &sx0, &sy0, &sx1, &sy1);
  const Source src{bitmap->pixels, bitmap->width, bitmap->height, bitmap->bitsPixel == 1,
                   source->state.bkColor};
  if (bitmap == GdiBackend_Target(dc)) {
    // A transfer within one bitmap reads a copy, so overlapping blocks move whole.
    std::vector<uint32_t> copy(bitmap->pixels,
                               bitmap->pixels + size_t(bitmap->width) * bitmap->height);
    const Source copied{copy.data(), src.width, src.height, src.mono, src.bkColor};
    Transfer(dc, dx0, dy0, dx1, dy1, &copied, sx0, sy0, sx1, sy1, rop);
    return;
  }
  Transfer(dc, dx0, dy0, dx1, dy1, &src, sx0, sy0, sx1, sy1, rop);
}

void GdiPix_StretchDib(GdiDc* dc, const GdiRect* rect, const GdiRect* sourceRect,
                       const uint8_t* dib, size_t size, uint32_t rop) {
  GdiObject* picture = Dib_ToBitmap(dib, size);
  if (!picture) return;
  int32_t dx0, dy0, dx1, dy1;
  DeviceCorners(dc, rect, &dx0, &dy0, &dx1, &dy1);
  // Marked as colour whatever the DIB's depth, so the DC's text and background colours do not
  // recolour it. On a monochrome destination the white background colour lets only white DIB
  // pixels come out white.
  const Source src{picture->pixels, picture->width, picture->height, 0, Win_Rgb(255, 255, 255)};
  // The source corners are pixels of the DIB and go through no DC mapping, unlike the
  // destination's.
  Transfer(dc, dx0, dy0, dx1, dy1, &src, sourceRect->left, sourceRect->top, sourceRect->right,
           sourceRect->bottom, rop);
  // The bitmap is a temporary owned here, and src points into its pixels, so it can go only after
  // the transfer.
  Gdi_DeleteObject(picture);
}
