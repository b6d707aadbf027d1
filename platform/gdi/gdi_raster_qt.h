// The raster backend: device contexts that draw with QPainter on a bitmap's
// pixels (screen back buffers, window surfaces, memory bitmaps, print
// tiles). QPainter does the rasterising; the layer's own pixel code does
// only what QPainter cannot be made to do the GDI way (the ternary raster
// operations, pattern fills, hatches in transparent mode and raster
// operations whose pen and brush pixels must not overlap). One QPainter per
// DC stays open on the target between calls.
#pragma once

#include <QImage>

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_font_engine.h"

class QPainter;

struct GdiRasterOptions {
  const char* name;
  int32_t kind;  // kGdiDcScreen or kGdiDcPrinter
  int32_t dpiX;
  int32_t dpiY;
  int32_t lineCaps;
  int32_t rasterCaps;
  const GdiFontEngine* fontEngine;  // null: the desktop's fonts (gdi_qt_font_qt.h)
};

// A screen at 96 pixels per inch with styled lines and every blit.
GdiRasterOptions GdiRaster_DefaultOptions(const char* name);

// A DC drawing on `surface` (a 32-bit bitmap the caller keeps alive and
// deletes after the DC; null: a DC that measures but draws nothing). Its
// size is the surface's. Null when memory ran out.
GdiDc* GdiRaster_CreateDc(GdiObject* surface, const GdiRasterOptions* options);
// Points the DC at another surface (a resized window); the state stays.
void GdiRaster_SetSurface(GdiDc* dc, GdiObject* surface);
// 1 for DCs of the raster backend.
int32_t GdiRaster_IsRaster(const GdiDc* dc);
// Tests: 0 draws every shape the general way (arcs as the painter's ellipse
// through a sector clip, anti-aliased lines whole), 1 (the default) lets
// one-pixel solid arcs be stepped and anti-aliased level lines be split;
// answers how many shapes took such a shortcut since the last call.
int32_t GdiRaster_TestShortcuts(int32_t on);

// A view of a bitmap's pixels as an RGB32 image, sharing them (valid while
// the bitmap lives and keeps its size); a null image for other objects.
QImage GdiRaster_Image(GdiObject* bitmap);
// Draws the bitmap smoothly scaled into `target` through a copy of its
// pixels: a recording painter (a print preview's pages) keeps the image it
// is given, and would read the bitmap after it is freed.
void GdiRaster_PaintCopy(QPainter* painter, const QRect& target, GdiObject* bitmap);

// The DC's painter on its target for drawing of one's own (antialiased
// drawing, a widget copying the surface): open, clip set, state reset to
// plain source-over drawing. Null without a target. The painter stays the
// DC's; use it only until the next call on the DC.
QPainter* GdiRaster_Painter(GdiDc* dc);

// Makes the desktop's DC (Gdi_GetDesktopDC) a raster DC at the primary
// screen's resolution over the desktop's fonts.
void GdiRaster_UseDesktopScreen();
