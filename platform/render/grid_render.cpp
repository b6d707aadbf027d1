// Coordinate-system grids, square and polar.
#include "platform/render/grid_render.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/prefs.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/sketch_record.h"
#include "platform/gdi/metrics.h"
#include "platform/render/arc_stepper.h"
#include "platform/render/render_state.h"
#include "platform/render/renderers.h"

namespace {

// Lines whose computed ends pass this are not drawn.
constexpr double kLineLimit = 30000;
// More circles than this cannot come from a usable spacing.
constexpr int32_t kMaxCircles = 40000;
// Printers that draw styled lines (LC_STYLED) get dotted grids.
constexpr int32_t kLineCapsStyled = 0x20;
// The dotted pen gets the darker of the two greys and the solid pen the lighter one.
constexpr ColorRef kPrintStyledGrey = 0x606060;
constexpr ColorRef kPrintSolidGrey = 0x909090;

// cos, sin, tan of 0 to 90 degrees in steps of 15.
constexpr double kAngles[7][3] = {
    {1, 0, 0},
    {0.96592582628906831, 0.25881904510252074, 0.2679491924311227},
    {0.86602540378443865, 0.5, 0.57735026918962573},
    {0.70710678118654757, 0.70710678118654757, 1},
    {0.5, 0.86602540378443865, 1.7320508075688772},
    {0.25881904510252074, 0.96592582628906831, 3.7320508075688772},
    {0, 1, 0},  // the tangent of 90 degrees is never read
};

// The tangent of a multiple of 15 degrees within +-45.
double Tan15(int32_t steps) {
  // The table holds only positive angles, so the sign is put back afterwards: -2 steps reads row 2
  // and gives -0.577, the tangent of -30 degrees. The argument must stay off 6 and -6, whose row
  // holds no real tangent.
  const double t = kAngles[std::abs(steps)][2];
  return steps < 0 ? -t : t;
}

int16_t Pixel(double v) {
  return Geom_ToPixel(v);
}

// The smoothed dot keeps its fractional centre and is filled with g_RenderState.penColor. The
// plain dot rounds the centre first and uses the brush and pen selected in the DC.
void Dot(ViewContext* context, double x, double y, int32_t r, bool smooth) {
  if (smooth) {
    Smooth_FillEllipse(Render_GetSmoothGraphics(context), x - r, y - r, 2.0 * r, 2.0 * r,
                       g_RenderState.penColor);
    return;
  }
  const int32_t px = Pixel(x);
  const int32_t py = Pixel(y);
  Gdi_Ellipse(context->currentDc, px - r, py - r, px + r, py + r);
}

void Segment(ViewContext* context, double x1, double y1, double x2, double y2, bool smooth) {
  // The test is written as "not all within the limit" so that a NaN end, which fails every
  // comparison, is rejected as well. A line beyond the limit is dropped whole instead of being
  // cut, and the ends that pass fit the 16-bit result of Pixel.
  if (!(std::fabs(x1) <= kLineLimit && std::fabs(y1) <= kLineLimit && std::fabs(x2) <= kLineLimit &&
        std::fabs(y2) <= kLineLimit)) {
    return;
  }
  const RenderSegment s = {Pixel(x1), Pixel(y1), Pixel(x2), Pixel(y2)};
  if (smooth) {
    Smooth_DrawLine(Render_GetSmoothGraphics(context), s.x1, s.y1, s.x2, s.y2,
                    g_RenderState.penWidthF, g_RenderState.penColor, 0);
  } else {
    Render_DrawClippedSegment(context, s);
  }
}

// The current sketch's grid colour, or the preference when no sketch is current. The high byte is
// masked off so that the result can be compared with a plain RGB value.
ColorRef PageGridColor() {
  return g_CurrentSketch ? g_CurrentSketch->prefs.colors[kRenderGridColorClass] & 0xFFFFFF
                         : g_Prefs.display.colors[kRenderGridColorClass] & 0xFFFFFF;
}

}  // namespace

// Mirrors one first-quadrant dot into the others; dy is subtracted for the upper half because
// pixel y grows downwards. With dx = 30 and dy = 0 the mirror images coincide in pairs, so only
// the dots at ox + 30 and ox - 30 are drawn and none is painted twice.
void Render_PolarDots(ViewContext* context, double dx, double dy, double ox, double oy,
                      int32_t radius) {
  const bool smooth = Render_Smoothing(context) != 0;
  const bool onAxis = dx == 0 || dy == 0;
  Dot(context, ox + dx, oy - dy, radius, smooth);
  if (!onAxis) Dot(context, ox - dx, oy - dy, radius, smooth);
  Dot(context, ox - dx, oy + dy, radius, smooth);
  if (!onAxis) Dot(context, ox + dx, oy + dy, radius, smooth);
}

void Render_RectangularGrid(ViewContext* context, ShortRect grid, GdiObject* brush, double ox,
                            double oy, const double* units, int32_t lines, int32_t dots) {
  GdiDc* dc = context->currentDc;
  const GdiRect& area = context->paintArea;
  const int32_t d = Win_Metric(kMetricGridDot);
  Gdi_SaveDC(dc);
  Gdi_SelectObject(dc, brush);
  if (lines) {
    for (int32_t i = grid.left; i <= grid.right; ++i) {
      const int32_t x = Pixel(ox + i * units[0]);
      // The range in grid units is only approximate at its edges, so each line's final pixel
      // position is tested against the area again.
      if (x < area.left || x > area.right) continue;
      const GdiPoint line[2] = {{x, area.top}, {x, area.bottom}};
      Gdi_Polyline(dc, line, 2);
    }
  }
  // Rows count upwards in grid units, so grid.top is the larger number and the loop runs down to
  // grid.bottom. With oy = 100 and a step of 20, row 5 lies at y = 0 and row -5 at y = 200.
  for (int32_t j = grid.top; j >= grid.bottom; --j) {
    const int32_t y = Pixel(oy - j * units[1]);
    if (y < area.top || y > area.bottom) continue;
    if (lines) {
      const GdiPoint line[2] = {{area.left, y}, {area.right, y}};
      Gdi_Polyline(dc, line, 2);
    }
    // The column lines and this row's line are already drawn, so the dots come to lie over their
    // crossings.
    if (!dots) continue;
    for (int32_t i = grid.left; i <= grid.right; ++i) {
      const int32_t x = Pixel(ox + i * units[0]);
      // The box is exactly d wide for odd sizes too: d = 5 gives x - 2 to x + 3.
      Gdi_Ellipse(dc, x - d / 2, y - d / 2, x - d / 2 + d, y - d / 2 + d);
    }
  }
  Gdi_RestoreDC(dc, -1);
}

// Works out which circles can touch the area, draws them with their dots from the centre outwards,
// then adds the radial lines. Circles become ellipses when the two spacings differ, since each
// axis is scaled by its own unit.
void Render_PolarGrid(ViewContext* context, ShortRect grid, GdiObject* brush, double ox, double oy,
                      const double* units, int32_t lines, int32_t dots) {
  GdiDc* dc = context->currentDc;
  const bool smooth = Render_Smoothing(context) != 0;
  const int32_t maxX = std::max(std::abs(grid.left), std::abs(grid.right));
  const int32_t maxY = std::max(std::abs(grid.top), std::abs(grid.bottom));
  // The last circle must pass the farthest corner. For a grid from -3 to 4 across and -2 to 3 up,
  // that corner is 5 units away and outer becomes 6. The sum is formed in double because two
  // squares of 32768 would overflow 32 bits.
  const int32_t outer =
      static_cast<int32_t>(std::floor(std::sqrt(double(maxX) * maxX + double(maxY) * maxY))) + 1;
  // Leaving here skips the dots and the radial lines as well as the circles.
  if (outer > kMaxCircles) return;
  // The first circle that can reach the area.
  int32_t inner = 1;
  // A product of zero or less means that the range touches or spans the origin on this axis. Two
  // 16-bit factors cannot overflow the 32-bit product.
  const bool xHasZero = grid.left * grid.right <= 0;
  const bool yHasZero = grid.top * grid.bottom <= 0;
  // With the origin outside the area, circles smaller than the nearest point's distance cannot
  // show. If one axis spans zero, that distance lies along the other axis; otherwise it is the
  // nearest corner's. For x from 3 to 8 and y from 4 to 9 it is 5, so circles 1 to 4 are left out.
  if (!(xHasZero && yHasZero)) {
    const int32_t minX = std::min(std::abs(grid.left), std::abs(grid.right));
    const int32_t minY = std::min(std::abs(grid.top), std::abs(grid.bottom));
    if (xHasZero) {
      inner = minY;
    } else if (yHasZero) {
      inner = minX;
    } else {
      inner =
          static_cast<int32_t>(std::floor(std::sqrt(double(minX) * minX + double(minY) * minY)));
    }
  }
  const int32_t r = Win_Metric(kMetricGridDot) / 2;
  for (int32_t i = 1; i <= outer; ++i) {
    const double left = ox - i * units[0];
    const double top = oy - i * units[1];
    const double right = ox + i * units[0];
    const double bottom = oy + i * units[1];
    // Only the circle lines start at inner; the dots below are drawn for every circle from 1.
    if (lines && i >= inner) {
      const ShortRect box = {Pixel(left), Pixel(top), Pixel(right), Pixel(bottom)};
      if (smooth) {
        Smooth_DrawEllipse(Render_GetSmoothGraphics(context), box.left, box.top,
                           box.right - box.left, box.bottom - box.top, g_RenderState.penWidthF,
                           g_RenderState.penColor, 0);
      } else {
        Gdi_SaveDC(dc);
        // The DC may hold a filling brush, which would cover the smaller circles already drawn.
        Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullBrush));
        Render_EllipseInRect(dc, &box, 0);
        Gdi_RestoreDC(dc, -1);
      }
    }
    if (dots) {
      Gdi_SaveDC(dc);
      Gdi_SelectObject(dc, brush);
      // The seven rows span one quadrant and Render_PolarDots mirrors them: two dots for each of
      // the axis rows and four for the five between make 24 on a circle. On circle 2 with units of
      // 20, the 30 degree row gives dx = 34.6 and dy = 20.
      for (const auto& a : kAngles) {
        Render_PolarDots(context, i * units[0] * a[0], i * units[1] * a[1], ox, oy, r);
      }
      Gdi_RestoreDC(dc, -1);
    }
  }
  if (!lines) return;
  const GdiRect& clip = context->lineClip;
  // Converts a slope in grid units to one in pixels. With units 20 and 40 the ratio is 2, so a 30
  // degree line rises 1.155 pixels for each pixel across.
  const double ratio = units[1] / units[0];
  // Twelve lines cover the half turn in steps of 15 degrees. The five flatter ones are computed
  // from the left to the right clip edge and the seven steeper ones from top to bottom, so the
  // vertical line needs no infinite slope. The minus sign turns upward angles into falling pixel
  // y.
  for (int32_t a = -2; a <= 2; ++a) {  // -30 to 30 degrees from the horizontal
    const double k = -Tan15(a) * ratio;
    const double x1 = clip.left;
    const double x2 = clip.right;
    Segment(context, x1, oy + k * (x1 - ox), x2, oy + k * (x2 - ox), smooth);
  }
  for (int32_t b = 3; b >= -3; --b) {  // 45 to -45 degrees from the vertical
    const double k = -Tan15(b) / ratio;
    // These lines start a little above the clip rectangle and end a little below it, so their ends
    // lie outside.
    const double y1 = clip.top - 1.0;
    const double y2 = clip.bottom + 2.0;
    Segment(context, ox + k * (y1 - oy), y1, ox + k * (y2 - oy), y2, smooth);
  }
}

void Render_GridArea(ViewContext* context, SketchObject* object, GdiObject* brush) {
  RenderFpuGuard guard;
  const auto* cs = Obj_KindRecord<CoordSysObject>(object);
  const double units[2] = {cs->spacingX, cs->spacingY};
  // A spacing of zero, below zero, infinite or NaN would spoil the divisions below, so the grid is
  // then not drawn; NaN fails the comparison with 0.
  if (!(units[0] > 0 && units[1] > 0 && std::isfinite(units[0]) && std::isfinite(units[1]))) {
    return;
  }
  const GdiRect& area = context->paintArea;
  // The paint area in grid units, with y negated to point upwards. An origin at 100, a spacing of
  // 20 and an area from 0 to 200 give left -5, right 5, top 5 and bottom -5.
  const ShortRect grid = {Pixel((area.left - cs->originX) / units[0]),
                          static_cast<int16_t>(-Pixel((area.top - cs->originY) / units[1])),
                          Pixel((area.right - cs->originX) / units[0]),
                          static_cast<int16_t>(-Pixel((area.bottom - cs->originY) / units[1]))};
  const int32_t lines = object->lineWeight != 0;
  const int32_t dots = object->lineWeight != 1;
  if (cs->gridForm != 0) {
    Render_RectangularGrid(context, grid, brush, cs->originX, cs->originY, units, lines, dots);
  } else {
    Render_PolarGrid(context, grid, brush, cs->originX, cs->originY, units, lines, dots);
  }
}

// Keeps two colours: one fills the dots, the other draws the lines and the dots' outlines. They
// differ only on a printer, where the pen turns grey and the fill does not.
void Render_DrawGrid(ViewContext* context, SketchObject* object) {
  GdiDc* dc = context ? context->currentDc : nullptr;
  if (!dc) return;
  RenderFpuGuard guard;
  ColorRef color = Render_ObjectColor(object);
  int32_t style = kPsSolid;
  ColorRef penColor = color;
  // Dimmed like every other kind's pen (the object colour alone leaves it).
  if (object->colourState & kRenderDimmed) Render_FadeDimmed(&color);
  penColor = color;
  // The hot colour replaces the dimmed one and also bypasses the printing greys.
  if (object->colourState & kRenderHot) {
    color = penColor = context->hotColor;
  } else if (Render_PrinterOutput() &&
             color == (g_Prefs.display.colors[kRenderGridColorClass] & 0xFFFFFF) &&
             color == PageGridColor()) {
    // The default grid colour prints grey so that it stays light on paper.
    const bool styled = (Gdi_GetDeviceCaps(dc, kCapLineCaps) & kLineCapsStyled) != 0;
    style = styled ? kPsDot : kPsSolid;
    penColor = styled ? kPrintStyledGrey : kPrintSolidGrey;
  }
  GdiObject* pen = Gdi_CreatePen(style, 0, penColor);
  GdiObject* brush = Gdi_CreateSolidBrush(color);
  if (pen && brush) {
    Gdi_SaveDC(dc);
    Gdi_SelectObject(dc, pen);
    // The smoothed polar drawing reads these instead of the DC's pen, so they must be set before
    // Render_GridArea.
    g_RenderState.penWidthF = 1.0f;
    g_RenderState.penColor = penColor;
    Render_GridArea(context, object, brush);
    Gdi_RestoreDC(dc, -1);
  }
  Gdi_DeleteObject(pen);
  Gdi_DeleteObject(brush);
}

// Draws the grid twice over the same area, first wide in the highlight colour and then thin in its
// own, so the highlight shows on both sides of each line.
void Render_DrawGridSelected(ViewContext* context, SketchObject* object) {
  GdiDc* dc = context ? context->currentDc : nullptr;
  if (!dc) return;
  const ColorRef highlight = Render_PageHighlight();
  const ColorRef own = Render_ObjectColor(object);
  GdiObject* wide = Gdi_CreatePen(kPsSolid, 3, highlight);
  GdiObject* thin = Gdi_CreatePen(kPsSolid, 0, own);
  GdiObject* brush = Gdi_CreateSolidBrush(highlight);
  RenderFpuGuard guard;
  if (wide && thin && brush) {
    Gdi_SaveDC(dc);
    Gdi_SelectObject(dc, wide);
    g_RenderState.penWidthF = 3.0f;
    g_RenderState.penColor = highlight;
    Render_GridArea(context, object, brush);
    Gdi_SelectObject(dc, thin);
    // Changed together with the selected pen, as smoothed lines would otherwise keep the wide
    // highlight of the first pass.
    g_RenderState.penWidthF = 1.0f;
    g_RenderState.penColor = own;
    // With the hollow brush, dots drawn by GDI gain just a ring, and the highlight fill from the
    // first pass stays visible.
    Render_GridArea(context, object, Gdi_GetStockObject(kStockNullBrush));
    Gdi_RestoreDC(dc, -1);
  }
  Gdi_DeleteObject(wide);
  Gdi_DeleteObject(thin);
  Gdi_DeleteObject(brush);
}
