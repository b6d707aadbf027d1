// The contract between the drawing layer and its backends. Callers of the
// layer use gdi.h only; a backend (raster, recording, later the metafile
// writers) includes this header to read the DC's state and the objects, and
// fills a GdiBackend table with one function per drawing call.
//
// Rules:
// - The layer keeps every piece of state (gdi.h): a backend never changes
//   it. It hears of state changes through `note`, in call order, after they
//   took effect, and reads the state it needs when it draws.
// - Drawing functions receive the call's own arguments in logical units;
//   the helpers below map them. The layer has already checked counts and
//   lengths; a backend may assume text lengths >= 0 and counts >= 2 (lines and
//   polygons).
// - Pixels: a bitmap's pixels are 32-bit words 0xFFRRGGBB, top row first, one
//   word per pixel whatever the declared depth; a monochrome bitmap holds
//   only black (bit 0) and white (bit 1). A backend that draws pixels draws
//   on GdiBackend_Target(dc) and calls GdiBitmap_BeginDraw / EndDraw around.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_font_engine.h"
#include "platform/gdi/gdi_smooth.h"

// A DIB section's bits in their declared layout, kept in step with the
// bitmap's pixels (Gdi_DibSectionBits, gdi_dib.h).
struct GdiDibBits {
  uint8_t* bits;
  size_t size;
  int32_t bitCount;  // 16 (5-5-5), 24 or 32
  int32_t stride;    // bytes per row
  int32_t bottomUp;
  int32_t pixelsChanged;  // drawn into since the bits were last refreshed
  int32_t bitsOut;        // handed out since the pixels were last reloaded
};

// What a font object keeps of its last realisation.
struct GdiRealizedFont {
  const GdiFontEngine* engine;  // null: not realised
  void* handle;
  int32_t deviceHeight;
  int32_t deviceWidth;
  GdiTextMetric metrics;  // device pixels
};

// Kinds of 8 x 8 brush patterns.
enum GdiPatternKind : int32_t {
  kGdiPatternNone = 0,
  kGdiPatternHatch = 1,  // bits: 1 the brush colour, 0 the background (opaque mode only)
  kGdiPatternMono = 2,   // bits: 0 the text colour, 1 the background colour
  kGdiPatternColor = 3,  // colors
  kGdiPatternKindCount = 4,
};

struct GdiObject {
  int32_t kind;   // GdiObjectKind
  int32_t stock;  // 1 for stock objects
  int32_t uses;   // states (current or saved, of any DC) that hold it selected
  uint32_t serial;
  GdiLogPen pen;
  GdiLogBrush brush;
  int32_t patternKind;
  uint8_t patternBits[8];  // row by row, leftmost pixel in bit 7
  uint32_t patternColors[64];
  GdiLogFont font;
  GdiRealizedFont realized;
  // Bitmaps.
  int32_t width;
  int32_t height;
  int32_t bitsPixel;
  uint32_t* pixels;  // width x height words
  void* pixelBlock;  // the allocation holding them (large ones start later)
  GdiDibBits* dib;   // DIB sections only
  GdiDc* ownerDc;    // the memory DC it is selected into, or null
  // Regions: disjoint rectangles in device pixels.
  std::vector<GdiRect> rects;
};

struct GdiDcState {
  GdiObject* pen;
  GdiObject* brush;
  GdiObject* font;
  GdiObject* bitmap;  // memory DCs
  ColorRef textColor;
  ColorRef bkColor;
  int32_t bkMode;
  int32_t rop2;
  int32_t polyFillMode;
  int32_t stretchMode;
  int32_t textAlign;
  int32_t mapMode;
  GdiPoint brushOrg;
  GdiPoint currentPos;
  GdiPoint windowOrg;
  GdiPoint viewportOrg;
  GdiSize windowExt;
  GdiSize viewportExt;
  int32_t hasClip;
  std::vector<GdiRect> clip;  // device pixels, disjoint; only with hasClip
};

struct GdiBackend;

struct GdiDc {
  const GdiBackend* backend;
  void* backendData;
  int32_t kind;  // GdiDcKind
  char name[32];
  GdiDeviceCaps caps;
  const GdiFontEngine* fontEngine;
  GdiObject* surface;  // screen and printer DCs: the bitmap they draw on, or null
  GdiDcState state;
  // Saved states: the first `depth` are live. Slots past it are kept, so a
  // save after a restore copies into vectors that already have room.
  std::vector<GdiDcState> saved;
  int32_t depth;
  uint32_t clipSerial;  // changes whenever the clip region does
};

// Calls that change state or only measure, as the backends hear of them.
enum GdiCallKind : int32_t {
  kGdiCallSaveDC = 0,
  kGdiCallRestoreDC,  // args[0] the level asked for
  kGdiCallSelectObject,
  kGdiCallSetTextColor,
  kGdiCallSetBkColor,
  kGdiCallSetBkMode,
  kGdiCallSetROP2,
  kGdiCallSetPolyFillMode,
  kGdiCallSetStretchBltMode,
  kGdiCallSetTextAlign,
  kGdiCallSetBrushOrg,
  kGdiCallSetMapMode,
  kGdiCallSetWindowOrg,
  kGdiCallSetViewportOrg,
  kGdiCallSetWindowExt,
  kGdiCallSetViewportExt,
  kGdiCallSelectClipRgn,      // object: the region or null
  kGdiCallIntersectClipRect,  // args: the rectangle
  kGdiCallMoveTo,             // args[0..1]
  kGdiCallGetTextExtent,      // text, length
  kGdiCallGetTextExtentEx,    // text, length, args[0] the maximum extent
  kGdiCallGetTextMetrics,
  kGdiCallMeasureText,  // Gdi_DrawText with kDtCalcRect: text, args[0] flags
  kGdiCallKindCount,
};

struct GdiCall {
  int32_t kind;
  int32_t args[4];
  GdiObject* object;
  const char* text;
  int32_t length;
};

// The layout of text as the layer computed it, in device pixels.
struct GdiTextRun {
  int32_t x;         // left edge of the first character
  int32_t baseline;  // y of the baseline
  const char* text;
  int32_t length;
  const int32_t* advances;  // length entries
  GdiRect cell;             // the run's cell: filled with the background when opaque
  int32_t underline;        // index of the character a prefix underlines, -1 none
};

struct GdiTextLayout {
  std::vector<GdiTextRun> runs;
  std::vector<int32_t> advances;  // storage the runs point into
  int32_t clipped;                // draw only inside clip (device pixels)
  GdiRect clip;
  int32_t opaque;  // fill each run's cell with the background colour first
  ColorRef color;  // text colour
  ColorRef bkColor;
  const GdiRealizedFont* font;
  int32_t underlined;  // the font itself is underlined
};

enum GdiArcShape : int32_t {
  kGdiArc = 0,
  kGdiPie = 1,
  kGdiChord = 2,
  kGdiArcShapeCount = 3,
};

// One function per drawing call. Every entry must be set; `note` may be null.
struct GdiBackend {
  const char* name;
  // A memory DC of this backend compatible with dc (capabilities and font
  // engine copied by the layer); null when out of memory.
  GdiDc* (*createCompatible)(GdiDc* dc);
  void (*destroy)(GdiDc* dc);  // frees backendData (the layer frees the DC)
  void (*note)(GdiDc* dc, const GdiCall* call);
  void (*lineTo)(GdiDc* dc, GdiPoint from, GdiPoint to);
  void (*polyline)(GdiDc* dc, const GdiPoint* points, int32_t count);
  void (*polygon)(GdiDc* dc, const GdiPoint* points, int32_t count);
  void (*rectangle)(GdiDc* dc, const GdiRect* box);
  void (*ellipse)(GdiDc* dc, const GdiRect* box);
  void (*arc)(GdiDc* dc, int32_t shape, const GdiRect* box, GdiPoint start, GdiPoint end);
  void (*fillRect)(GdiDc* dc, const GdiRect* rect, GdiObject* brush);
  void (*frameRect)(GdiDc* dc, const GdiRect* rect, GdiObject* brush);
  void (*patBlt)(GdiDc* dc, const GdiRect* rect, uint32_t rop);
  // source and its rectangle are null and empty for operations without one
  void (*stretchBlt)(GdiDc* dc, const GdiRect* rect, GdiDc* source, const GdiRect* sourceRect,
                     uint32_t rop, int32_t stretched);
  void (*stretchDib)(GdiDc* dc, const GdiRect* rect, const GdiRect* sourceRect, const uint8_t* dib,
                     size_t size, uint32_t rop);
  void (*textOut)(GdiDc* dc, GdiPoint at, const char* text, int32_t length,
                  const GdiTextLayout* layout);
  void (*drawText)(GdiDc* dc, const char* text, int32_t length, const GdiRect* rect, uint32_t flags,
                   const GdiTextLayout* layout);
  // Anti-aliased drawing (gdi_smooth.h); each answers 1 when drawn.
  int32_t (*smoothLines)(GdiDc* dc, const GdiPointF* points, int32_t count, int32_t closed,
                         float width, ColorRef color, int32_t dashed);
  int32_t (*smoothEllipse)(GdiDc* dc, double x, double y, double w, double h, float width,
                           ColorRef color, int32_t dashed, int32_t fill);
  int32_t (*smoothArc)(GdiDc* dc, double x, double y, double w, double h, float start, float sweep,
                       float width, ColorRef color, int32_t dashed);
  int32_t (*smoothFill)(GdiDc* dc, const GdiPointF* points, int32_t count, ColorRef color);
  // A filled and outlined ellipse in one call; null: the layer makes the
  // fill and the outline calls above.
  int32_t (*smoothDisc)(GdiDc* dc, double x, double y, double w, double h, ColorRef fill,
                        float width, ColorRef color);
};

// ----------------------------------------------------------- for backends

// A new DC of a backend, zeroed with the default state; null when out of
// memory. The caller sets backendData, surface and anything else it needs.
GdiDc* GdiBackend_NewDc(const GdiBackend* backend, int32_t kind, const char* name,
                        const GdiDeviceCaps* caps, const GdiFontEngine* fontEngine);
// Frees a DC made by GdiBackend_NewDc that never reached its caller.
void GdiBackend_FreeDc(GdiDc* dc);

// The bitmap the DC draws on: its surface, or the bitmap selected into a
// memory DC; null without one.
GdiObject* GdiBackend_Target(const GdiDc* dc);

// Logical to device for one point, and for a box (normalised so that left
// <= right and top <= bottom, right and bottom still exclusive).
GdiPoint GdiBackend_ToDevice(const GdiDc* dc, GdiPoint p);
GdiRect GdiBackend_BoxToDevice(const GdiDc* dc, const GdiRect* box);
void GdiBackend_ToDeviceF(const GdiDc* dc, double x, double y, double* dx, double* dy);
// The scale from logical to device units along x and y (1 in text mode).
double GdiBackend_ScaleX(const GdiDc* dc);
double GdiBackend_ScaleY(const GdiDc* dc);
// The selected pen's width in device pixels; 0 or 1 is a cosmetic pen.
int32_t GdiBackend_PenDeviceWidth(const GdiDc* dc);

// The device rectangles drawing may touch: the clip region within the
// target (or within the caps' size without a target).
void GdiBackend_ClipRects(const GdiDc* dc, std::vector<GdiRect>* out);

// Pixels of colours, and colours of pixels.
constexpr uint32_t Gdi_ColorToPixel(ColorRef c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr ColorRef Gdi_PixelToColor(uint32_t p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

// A DIB section's pixels are reloaded from its bits when they may have been
// written; EndDraw marks the pixels changed. Both do nothing for other
// bitmaps and for null.
void GdiBitmap_BeginDraw(GdiObject* bitmap);
void GdiBitmap_EndDraw(GdiObject* bitmap);

// The font selected into the DC, realised on the DC's engine at its mapped
// size; null when it cannot be realised.
const GdiRealizedFont* GdiBackend_Font(GdiDc* dc);
