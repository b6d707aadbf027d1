// Pixel operations of the drawing layer that need no toolkit: the sixteen
// binary and the 256 ternary raster operations on 32-bit pixels, brushes
// resolved into 8 x 8 cells for a DC, and the block operations (pattern
// fills, bit-block and stretched transfers) on bitmaps' pixels. Backends that
// hold pixels use these for FillRect, PatBlt, BitBlt and StretchBlt; the
// raster backend leaves everything else to the toolkit.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_backend.h"

// D' = rop2(P, D) on the colour bits; the top byte stays 0xFF.
uint32_t GdiPix_Rop2(int32_t rop2, uint32_t pen, uint32_t dest);
// D' = f(P, S, D) for the truth-table byte f (Gdi_Rop3Index).
uint32_t GdiPix_Rop3(uint32_t index, uint32_t pattern, uint32_t source, uint32_t dest);
// Whether a ternary operation reads the pattern, the source, the destination.
int32_t GdiPix_Rop3UsesPattern(uint32_t index);
int32_t GdiPix_Rop3UsesSource(uint32_t index);
int32_t GdiPix_Rop3UsesDest(uint32_t index);

// 8 x 8 hatch bits of a hatch style (row by row, leftmost pixel in bit 7).
const uint8_t* GdiPix_HatchBits(int32_t hatch);

// A brush as it paints on a DC now: one pixel per cell of its 8 x 8 pattern
// (all cells alike for solid brushes), and which cells leave the
// destination alone (hollow brushes; the gaps of hatches in transparent
// mode). Cell (cx, cy) paints device pixel (x, y) when cx = (x - orgX) & 7,
// cy = (y - orgY) & 7.
struct GdiBrushCells {
  int32_t hollow;  // paints nothing
  int32_t solid;   // every cell the same pixel, none skipped
  int32_t anySkipped;
  uint32_t pixels[64];
  uint8_t skipped[64];
  GdiPoint origin;
};
void GdiPix_ResolveBrush(const GdiDc* dc, const GdiObject* brush, GdiBrushCells* out);

// Fills the device rectangle with the brush through a ternary operation
// that does not read a source, within the DC's clip.
void GdiPix_PatBlt(GdiDc* dc, const GdiRect* deviceRect, const GdiObject* brush, uint32_t rop);
// The whole transfer of Gdi_BitBlt / Gdi_StretchBlt between DCs that hold
// pixels, in logical units of each DC (the rectangles as right = x + width).
// Does nothing when either side has no pixels.
void GdiPix_StretchBlt(GdiDc* dc, const GdiRect* rect, GdiDc* source, const GdiRect* sourceRect,
                       uint32_t rop);
// The same from a packed DIB (already validated) as the source.
void GdiPix_StretchDib(GdiDc* dc, const GdiRect* rect, const GdiRect* sourceRect,
                       const uint8_t* dib, size_t size, uint32_t rop);
