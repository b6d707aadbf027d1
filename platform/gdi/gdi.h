// The drawing layer: device contexts and drawing objects. Every renderer,
// the drawing port, the view buffers, printing and the export draw through
// these calls and never through a toolkit directly, so that one algorithm
// runs unchanged on a screen back buffer, a memory bitmap, a printer tile or
// a recording. The calls follow the classic Windows drawing interface: code
// written against it translates call by call.
//
// What the layer owns and its rules:
// - A device context (GdiDc) holds the drawing state (objects selected, text
//   and background colours, background mode, raster operation, fill and
//   stretch modes, brush origin, current position, text alignment, mapping,
//   clip region) and a stack of saved states. The state is the layer's; a
//   backend (the raster backend over the toolkit, the recording backend for
//   tests, later the metafile writers) only turns calls into output.
// - Drawing objects (pens, brushes, fonts, bitmaps, regions) are created,
//   selected and deleted as GDI does: selecting answers the object that was
//   selected before; an object that is selected into a DC or held by a saved
//   state cannot be deleted (Gdi_DeleteObject answers 0); stock objects are
//   never deleted. The layer counts live objects and DCs so that tests check
//   that every drawing call released what it made.
// - Coordinates are logical units mapped to device pixels by the mapping
//   mode, extents and origins. Rectangles given to shapes use GDI's box
//   rules: right and bottom are exclusive, a line leaves out its last pixel,
//   arcs run counter-clockwise on screen from the first radial point to the
//   second, and a shape drawn without a pen is one pixel smaller on the right
//   and bottom.
// - Text is 1253 bytes (the symbol encoding for fonts of the symbol
//   character set). Text ignores the raster operation.
// - Objects are allocated from the engine's allocator (without its reserve),
//   so a failing allocation makes the creating call answer null.
//
// One thread; nothing here throws.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi_types.h"

struct GdiDc;
struct GdiObject;

// Kinds of drawing objects (Gdi_ObjectKind).
enum GdiObjectKind : int32_t {
  kGdiObjNone = 0,
  kGdiObjPen = 1,
  kGdiObjBrush = 2,
  kGdiObjFont = 3,
  kGdiObjBitmap = 4,
  kGdiObjRegion = 5,
  kGdiObjKindCount = 6,
};

// Kinds of device contexts.
enum GdiDcKind : int32_t {
  kGdiDcScreen = 0,   // a window or the desktop
  kGdiDcMemory = 1,   // draws on the bitmap selected into it
  kGdiDcPrinter = 2,  // a printer page (drawn in tiles)
  kGdiDcMetafile = 3,
  kGdiDcKindCount = 4,
};

// ------------------------------------------------------------ device contexts

// A memory DC compatible with dc (or with the screen for null): same backend,
// font engine and capabilities; a 1 x 1 monochrome bitmap is selected until
// another is. Null when memory ran out.
GdiDc* Gdi_CreateCompatibleDC(GdiDc* dc);
// Deletes a DC made by any backend; the objects selected into it stay alive
// (they are no longer selected). 1, or 0 for null.
int32_t Gdi_DeleteDC(GdiDc* dc);
int32_t Gdi_DcKind(const GdiDc* dc);
// The name a backend gave the DC (recording tests tell DCs apart by it).
const char* Gdi_DcName(const GdiDc* dc);

int32_t Gdi_GetDeviceCaps(const GdiDc* dc, int32_t index);

// Pushes a copy of the state; answers the new depth (1, 2, ...) or 0.
int32_t Gdi_SaveDC(GdiDc* dc);
// level > 0: back to the state saved at that depth; level < 0: that many
// states back. 1, or 0 when no such state exists (nothing changes).
int32_t Gdi_RestoreDC(GdiDc* dc, int32_t level);
// The number of saved states.
int32_t Gdi_SaveDepth(const GdiDc* dc);

// --------------------------------------------------------------- objects

GdiObject* Gdi_CreatePen(int32_t style, int32_t width, ColorRef color);
GdiObject* Gdi_CreatePenIndirect(const GdiLogPen* pen);
GdiObject* Gdi_CreateSolidBrush(ColorRef color);
GdiObject* Gdi_CreateHatchBrush(int32_t hatch, ColorRef color);
// The top-left 8 x 8 pixels of the bitmap (copied). A monochrome pattern
// takes the DC's text colour for 0 bits and its background colour for 1
// bits when it is used.
GdiObject* Gdi_CreatePatternBrush(GdiObject* bitmap);
GdiObject* Gdi_CreateBrushIndirect(const GdiLogBrush* brush);
GdiObject* Gdi_CreateFontIndirect(const GdiLogFont* font);
// A bitmap of planes x bitsPerPixel bits per pixel: 1 (monochrome) or a
// colour depth (16, 24, 32). bits (may be null: all 0) are rows of
// bitsPerPixel x width bits, each row padded to 16 bits, top row first,
// leftmost pixel in the most significant bit for monochrome rows.
GdiObject* Gdi_CreateBitmap(int32_t width, int32_t height, int32_t planes, int32_t bitsPerPixel,
                            const void* bits);
// A bitmap in the format of the DC: its device's colour depth, or, for a
// memory DC, the format of the bitmap selected into it (monochrome for a new
// memory DC). Contents undefined (black). Null for sizes <= 0.
GdiObject* Gdi_CreateCompatibleBitmap(GdiDc* dc, int32_t width, int32_t height);
GdiObject* Gdi_CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
// kStock* index; null for an index without an object.
GdiObject* Gdi_GetStockObject(int32_t index);

// Selects a pen, brush, font or bitmap (memory DCs only) and answers the one
// it replaces; a region is copied into the clip region (answers the region
// itself, or null). Null when the object cannot be selected.
GdiObject* Gdi_SelectObject(GdiDc* dc, GdiObject* object);
// 1 when deleted; 0 for null, a stock object, or an object in use.
int32_t Gdi_DeleteObject(GdiObject* object);
int32_t Gdi_ObjectKind(const GdiObject* object);
// The object of a kind selected now.
GdiObject* Gdi_GetCurrentObject(const GdiDc* dc, int32_t kind);

// Descriptions of objects; each answers 1, or 0 for another kind.
int32_t Gdi_GetLogPen(const GdiObject* pen, GdiLogPen* out);
int32_t Gdi_GetLogBrush(const GdiObject* brush, GdiLogBrush* out);
int32_t Gdi_GetLogFont(const GdiObject* font, GdiLogFont* out);
int32_t Gdi_GetBitmapInfo(const GdiObject* bitmap, GdiBitmapInfo* out);

// Live objects and DCs, stock objects not counted.
int32_t Gdi_LiveObjectCount();
int32_t Gdi_LiveDcCount();

// ------------------------------------------------------------- state

ColorRef Gdi_SetTextColor(GdiDc* dc, ColorRef color);  // answers the previous one
ColorRef Gdi_GetTextColor(const GdiDc* dc);
ColorRef Gdi_SetBkColor(GdiDc* dc, ColorRef color);
ColorRef Gdi_GetBkColor(const GdiDc* dc);
int32_t Gdi_SetBkMode(GdiDc* dc, int32_t mode);
int32_t Gdi_GetBkMode(const GdiDc* dc);
int32_t Gdi_SetROP2(GdiDc* dc, int32_t rop2);  // answers the previous one, 0 for a bad code
int32_t Gdi_GetROP2(const GdiDc* dc);
int32_t Gdi_SetPolyFillMode(GdiDc* dc, int32_t mode);
int32_t Gdi_SetStretchBltMode(GdiDc* dc, int32_t mode);
int32_t Gdi_SetTextAlign(GdiDc* dc, int32_t align);
int32_t Gdi_GetTextAlign(const GdiDc* dc);
// The origin of hatch and pattern brushes in device pixels, taken modulo 8
// (0..7, also for negative values); the previous origin in *previous.
int32_t Gdi_SetBrushOrgEx(GdiDc* dc, int32_t x, int32_t y, GdiPoint* previous);

// --------------------------------------------------------------- mapping

int32_t Gdi_SetMapMode(GdiDc* dc, int32_t mode);
int32_t Gdi_GetMapMode(const GdiDc* dc);
// Each answers 1; the previous value in *previous when given. Extents of 0
// are refused (0). In text mode the extents are kept but not used.
int32_t Gdi_SetWindowOrgEx(GdiDc* dc, int32_t x, int32_t y, GdiPoint* previous);
int32_t Gdi_SetViewportOrgEx(GdiDc* dc, int32_t x, int32_t y, GdiPoint* previous);
int32_t Gdi_SetWindowExtEx(GdiDc* dc, int32_t cx, int32_t cy, GdiSize* previous);
int32_t Gdi_SetViewportExtEx(GdiDc* dc, int32_t cx, int32_t cy, GdiSize* previous);
GdiPoint Gdi_GetWindowOrg(const GdiDc* dc);
GdiPoint Gdi_GetViewportOrg(const GdiDc* dc);
GdiSize Gdi_GetWindowExt(const GdiDc* dc);
GdiSize Gdi_GetViewportExt(const GdiDc* dc);
// Logical to device and back, rounded to the nearest pixel.
void Gdi_LPtoDP(const GdiDc* dc, GdiPoint* points, int32_t count);
void Gdi_DPtoLP(const GdiDc* dc, GdiPoint* points, int32_t count);

// ------------------------------------------------------------ clipping

// Copies the region (device pixels) into the clip region; null removes the
// clip. Answers 1, or 0 for an object that is not a region.
int32_t Gdi_SelectClipRgn(GdiDc* dc, GdiObject* region);
// Intersects the clip region with a rectangle in logical units.
int32_t Gdi_IntersectClipRect(GdiDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The smallest rectangle around the clip region (or the device) in logical
// units; answers 0 when the clip region is empty.
int32_t Gdi_GetClipBox(const GdiDc* dc, GdiRect* out);

// --------------------------------------------------------- lines and shapes

int32_t Gdi_MoveToEx(GdiDc* dc, int32_t x, int32_t y, GdiPoint* previous);
int32_t Gdi_LineTo(GdiDc* dc, int32_t x, int32_t y);
GdiPoint Gdi_GetCurrentPosition(const GdiDc* dc);
int32_t Gdi_Polyline(GdiDc* dc, const GdiPoint* points, int32_t count);
int32_t Gdi_Polygon(GdiDc* dc, const GdiPoint* points, int32_t count);
int32_t Gdi_Rectangle(GdiDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
int32_t Gdi_Ellipse(GdiDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The elliptic arc in the box from the ray through (xStart, yStart)
// counter-clockwise to the ray through (xEnd, yEnd); the whole ellipse when
// the two rays coincide. Pie adds the two radii, Chord the chord; both fill.
int32_t Gdi_Arc(GdiDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
                int32_t yStart, int32_t xEnd, int32_t yEnd);
int32_t Gdi_Pie(GdiDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
                int32_t yStart, int32_t xEnd, int32_t yEnd);
int32_t Gdi_Chord(GdiDc* dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  int32_t xStart, int32_t yStart, int32_t xEnd, int32_t yEnd);
// Fills with the brush as it is (the raster operation is not used).
int32_t Gdi_FillRect(GdiDc* dc, const GdiRect* rect, GdiObject* brush);
// A frame one device pixel wide just inside the rectangle, in the brush.
int32_t Gdi_FrameRect(GdiDc* dc, const GdiRect* rect, GdiObject* brush);

// ---------------------------------------------------------- bit blocks

// The selected brush combined with the destination by a ternary operation.
int32_t Gdi_PatBlt(GdiDc* dc, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop);
// Source pixels combined with the destination (and the destination DC's
// brush). A monochrome source takes the destination's text colour for 0 and
// its background colour for 1; a colour source copied to a monochrome
// destination gives 1 where it equals the source DC's background colour.
int32_t Gdi_BitBlt(GdiDc* dc, int32_t x, int32_t y, int32_t width, int32_t height, GdiDc* source,
                   int32_t xSource, int32_t ySource, uint32_t rop);
// The same stretched nearest-neighbour; negative sizes mirror.
int32_t Gdi_StretchBlt(GdiDc* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                       GdiDc* source, int32_t xSource, int32_t ySource, int32_t widthSource,
                       int32_t heightSource, uint32_t rop);
// Makes every DIB section's bits show what was drawn into it.
void Gdi_Flush();

// ----------------------------------------------------------------- text

// One line at the current alignment reference (Gdi_SetTextAlign).
int32_t Gdi_TextOut(GdiDc* dc, int32_t x, int32_t y, const char* text, int32_t length);
// Formats text into the rectangle (kDt* flags); with kDtCalcRect only
// measures, widening or narrowing the rectangle's right edge to the widest
// line and its bottom to the lines' height. Answers the height drawn, 0 on
// failure. length < 0: up to the NUL.
int32_t Gdi_DrawText(GdiDc* dc, const char* text, int32_t length, GdiRect* rect, uint32_t flags);
int32_t Gdi_GetTextExtentPoint32(GdiDc* dc, const char* text, int32_t length, GdiSize* size);
// How many characters fit in maxExtent (in *fit) and the cumulative
// extents of every character (in dx, length entries, when given).
int32_t Gdi_GetTextExtentExPoint(GdiDc* dc, const char* text, int32_t length, int32_t maxExtent,
                                 int32_t* fit, int32_t* dx, GdiSize* size);
int32_t Gdi_GetTextMetrics(GdiDc* dc, GdiTextMetric* out);
// Copies the selected font's face (at most size - 1 bytes); answers its length.
int32_t Gdi_GetTextFace(GdiDc* dc, int32_t size, char* face);

// ------------------------------------------------------------- the screen

// The desktop's drawing context, for measuring text and for compatible
// memory DCs when no window is at hand. The desktop registers a factory at
// start; without one the layer answers a recording DC at 96 pixels per inch
// with the fixed-metric font engine (what engine tests measure with).
using GdiScreenDcFactory = GdiDc* (*)();
void Gdi_SetScreenDcFactory(GdiScreenDcFactory factory);
// A DC of the desktop (Gdi_ReleaseDesktopDC gives it back). Null when none
// could be made.
GdiDc* Gdi_GetDesktopDC();
void Gdi_ReleaseDesktopDC(GdiDc* dc);
