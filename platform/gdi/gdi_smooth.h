// Anti-aliased drawing on a device context: the few shapes the renderers
// draw smoothed, in logical coordinates of the DC (doubles), with float pen
// widths in device pixels, clipped to the DC's clip region. Raster
// operations do not apply. Dashed pens use dashes of 6 and gaps of 4 pen
// widths. Each call answers 1 when it drew, 0 when the DC's backend cannot
// draw smoothed. Between two calls the DC takes ordinary calls as usual.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"

struct GdiPointF {
  float x;
  float y;
};

int32_t GdiSmooth_DrawLine(GdiDc* dc, double x1, double y1, double x2, double y2, float width,
                           ColorRef color, int32_t dashed);
int32_t GdiSmooth_DrawLines(GdiDc* dc, const GdiPointF* points, int32_t count, float width,
                            ColorRef color, int32_t dashed);
// The ellipse in the box (x, y, w, h).
int32_t GdiSmooth_DrawEllipse(GdiDc* dc, double x, double y, double w, double h, float width,
                              ColorRef color, int32_t dashed);
// Angles in radians, measured clockwise on screen (y down) from 3 o'clock.
int32_t GdiSmooth_DrawArc(GdiDc* dc, double x, double y, double w, double h, float start,
                          float sweep, float width, ColorRef color, int32_t dashed);
int32_t GdiSmooth_FillEllipse(GdiDc* dc, double x, double y, double w, double h, ColorRef color);
// The ellipse in the box filled with `fill`, then outlined (width, color):
// the pixels of FillEllipse followed by DrawEllipse on the same box, in one
// call where the backend can.
int32_t GdiSmooth_DrawDisc(GdiDc* dc, double x, double y, double w, double h, ColorRef fill,
                           float width, ColorRef color);
int32_t GdiSmooth_FillRect(GdiDc* dc, double x, double y, double w, double h, ColorRef color);
// Even-odd fill.
int32_t GdiSmooth_FillPolygon(GdiDc* dc, const GdiPointF* points, int32_t count, ColorRef color);
