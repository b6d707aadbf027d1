// Segments, rays and lines, the segment clippers other renderers share, the
// highlight twins of selected straight objects and the arrowheads of rays
// and lines in print.
#include <cmath>
#include <initializer_list>
#include <utility>

#include "engine/base/codes.h"
#include "engine/base/prefs.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "platform/gdi/metrics.h"
#include "platform/render/render_state.h"
#include "platform/render/renderers.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Pixels added around the clip rectangle, so that the cut ends of a GDI line fall outside the
// visible area.
constexpr int32_t kClipMargin = 2;

const StraightGeometry& Geometry(const SketchObject* object) {
  // Axes begin with the same geometry.
  return Obj_KindRecord<StraightObject>(object)->geometry;
}

RenderSegment Visible(const StraightGeometry& g) {
  return {g.visibleEnds[0].x, g.visibleEnds[0].y, g.visibleEnds[1].x, g.visibleEnds[1].y};
}

RenderSegmentF Floats(RenderSegment s) {
  return {float(s.x1), float(s.y1), float(s.x2), float(s.y2)};
}

// Held in doubles so that the clipped coordinates keep their fractions. Clip may exchange the two
// ends, so their order means nothing afterwards.
struct Ends {
  double x1, y1, x2, y2;
};

// Clips the segment to the rectangle as the renderers do: x first, then y,
// moving the other coordinate along the segment. false when nothing is left.
bool Clip(Ends* e, GdiRect r) {
  // Top and bottom may come in either order, but left must not exceed right. The swap touches only
  // the local copy.
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  const double dx = e->x2 - e->x1;
  const double dy = e->y2 - e->y1;
  // A vertical has no slope to move along, so it is kept or dropped as a whole; this also avoids
  // dividing by zero.
  if (dx == 0) {
    if (e->x1 < r.left || e->x1 > r.right) return false;
  } else {
    if (e->x1 > e->x2) {
      std::swap(e->x1, e->x2);
      std::swap(e->y1, e->y2);
    }
    if (e->x1 > r.right || e->x2 < r.left) return false;
    if (e->x1 < r.left) {
      // From (0,0) to (10,20) with left at 5, y1 moves by 5 * 20 / 10 to 10 and the segment starts
      // at (5,10). y1 must be moved before x1 is overwritten. dx and dy predate the swap, but both
      // would change sign, so their ratio holds.
      e->y1 += (r.left - e->x1) * dy / dx;
      e->x1 = r.left;
    }
    if (e->x2 > r.right) {
      e->y2 -= (e->x2 - r.right) * dy / dx;
      e->x2 = r.right;
    }
  }
  if (dy == 0) {
    if (e->y1 < r.top || e->y1 > r.bottom) return false;
  } else {
    if (e->y1 > e->y2) {
      std::swap(e->x1, e->x2);
      std::swap(e->y1, e->y2);
    }
    // Tests the y values already moved by the x pass, which drops a segment that only passes by a
    // corner of the rectangle.
    if (e->y1 > r.bottom || e->y2 < r.top) return false;
    if (e->y1 < r.top) {
      e->x1 += (r.top - e->y1) * dx / dy;
      e->y1 = r.top;
    }
    if (e->y2 > r.bottom) {
      e->x2 -= (e->y2 - r.bottom) * dx / dy;
      e->y2 = r.bottom;
    }
  }
  return true;
}

// Saturates instead of wrapping: 40000 becomes 32767, so a far coordinate stays on its own side.
int16_t Short(int32_t v) {
  return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

// The arrowheads of a ray or line in print, where it leaves the page area,
// with the DC's pen.
void DrawArrowheads(ViewContext* context, const SketchObject* object) {
  const bool ray = Obj_ClassIsA(object->objClass, kClassRay) != 0;
  const bool line = Obj_ClassIsA(object->objClass, kClassLine) != 0;
  if (!ray && !line) return;
  const LineGeometry& g = Geometry(object).line;
  double theta;
  if (g.dx != 0) {
    theta = std::atan(g.slope);
    // atan covers only the right half of the circle, so a line running left is turned by half a
    // turn: slope 1 with negative dx gives 5/4 pi. Verticals are handled apart, by the sign of dy.
    if (g.dx < 0) theta += kPi;
  } else {
    theta = g.dy >= 0 ? kPi / 2 : -kPi / 2;
  }
  const GdiRect& c = context->lineClip;
  const ShortRect area = {Short(c.left), Short(c.top), Short(c.right), Short(c.bottom)};
  const GeomPoint p1 = {g.x1, g.y1};
  const GeomPoint p2 = {g.x2, g.y2};
  ShortPoint tip;
  // A head is drawn only where an exit point is found. A line is then followed the other way from
  // p2 through p1, with its second head turned by pi.
  if (Geom_RayExitPoint(&p1, &p2, g.slope, &area, &tip)) Render_DrawArrowhead(context, tip, theta);
  if (line && Geom_RayExitPoint(&p2, &p1, g.slope, &area, &tip)) {
    Render_DrawArrowhead(context, tip, theta + kPi);
  }
}

}  // namespace

// ----------------------------------------------------------------- clippers

void Render_DrawClippedSegment(ViewContext* context, RenderSegment segment) {
  GdiRect r = context->lineClip;
  // The swap must come before the margin is added. With top 100 and bottom 0, widening first would
  // give 98 and 2, a smaller area, instead of -2 to 102.
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  r = {r.left - kClipMargin, r.top - kClipMargin, r.right + kClipMargin, r.bottom + kClipMargin};
  Ends e = {double(segment.x1), double(segment.y1), double(segment.x2), double(segment.y2)};
  if (!Clip(&e, r)) return;
  // The casts cut fractions off towards zero. Ends that were not clipped are whole already and
  // pass unchanged.
  const GdiPoint points[2] = {{static_cast<int32_t>(e.x1), static_cast<int32_t>(e.y1)},
                              {static_cast<int32_t>(e.x2), static_cast<int32_t>(e.y2)}};
  Gdi_Polyline(context->currentDc, points, 2);
}

void Render_SmoothClippedSegment(ViewContext* context, RenderSegmentF segment) {
  Ends e = {segment.x1, segment.y1, segment.x2, segment.y2};
  // Exact verticals and horizontals on whole pixels stay sharp.
  if (e.x2 - e.x1 == 0) e.x1 = e.x2 = Geom_ToPixel(e.x1);
  if (e.y2 - e.y1 == 0) e.y1 = e.y2 = Geom_ToPixel(e.y1);
  if (!Clip(&e, context->lineClip)) return;
  // Width, colour and dashes come from g_RenderState, so a caller has to set the pen state
  // beforehand. The DC's pen has no effect here.
  Smooth_DrawLine(Render_GetSmoothGraphics(context), e.x1, e.y1, e.x2, e.y2,
                  g_RenderState.penWidthF, g_RenderState.penColor, g_RenderState.penDashed);
}

// Leaves *out alone for an unknown shape or an invalid class, so callers fill it with the visible
// ends first. Segments use both ends of the line geometry, a ray its start and the visible far
// end, lines and axes the visible ends.
void Render_StraightSegmentF(const SketchObject* object, RenderSegmentF* out) {
  const StraightGeometry& g = Geometry(object);
  const int32_t shape =
      Obj_ClassValid(object->objClass) ? ObjectClassTable[object->objClass].shapeClass : 0;
  switch (shape) {
    case kGeomShapeLine:
    case kClassAxis:
      *out = Floats(Visible(g));
      break;
    case kGeomShapeRay:
      *out = {float(g.line.x1), float(g.line.y1), float(g.visibleEnds[1].x),
              float(g.visibleEnds[1].y)};
      break;
    case kGeomShapeSegment:
      *out = {float(g.line.x1), float(g.line.y1), float(g.line.x2), float(g.line.y2)};
      break;
    default:
      break;
  }
}

void Render_DrawTwinSegments(ViewContext* context, int32_t w, RenderSegment segment) {
  GdiObject* pen = Render_CreateObjectPen(context, Render_PageHighlight(), 0, kRenderThin, 1);
  if (!pen) return;
  GdiDc* dc = context->currentDc;
  Gdi_SaveDC(dc);
  Gdi_SelectObject(dc, pen);
  const int32_t dx = segment.x2 - segment.x1;
  const int32_t dy = segment.y2 - segment.y1;
  // Flatter segments are shifted up and down, all others, including exact diagonals, left and
  // right. For dx 40, dy 10 and w 2 the copies lie at y + 2 and y - 2.
  const bool flat = std::abs(dy) < std::abs(dx);
  for (const int32_t side : {w, -w}) {
    const int32_t ox = flat ? 0 : side;
    const int32_t oy = flat ? side : 0;
    Render_DrawClippedSegment(context, {Short(segment.x1 + ox), Short(segment.y1 + oy),
                                        Short(segment.x2 + ox), Short(segment.y2 + oy)});
  }
  Gdi_RestoreDC(dc, -1);
  Gdi_DeleteObject(pen);
}

void Render_SmoothTwinSegments(ViewContext* context, int32_t w, RenderSegmentF segment) {
  // The pen is made for the colour and width it leaves in the state.
  GdiObject* pen = Render_CreateObjectPen(context, Render_PageHighlight(), 0, kRenderThin, 1);
  if (!pen) return;
  const double dx = double(segment.x2) - segment.x1;
  const double dy = double(segment.y2) - segment.y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  // A segment without length has no direction to be shifted across, so it gets no twins.
  if (length > 0) {
    // The offset is perpendicular and w long: (0,0) to (30,40) with w 2 has length 50 and gives
    // (1.6, -1.2).
    const float ox = float(w * dy / length);
    const float oy = float(-w * dx / length);
    for (const float side : {1.0f, -1.0f}) {
      Render_SmoothClippedSegment(context, {segment.x1 + side * ox, segment.y1 + side * oy,
                                            segment.x2 + side * ox, segment.y2 + side * oy});
    }
  }
  Gdi_DeleteObject(pen);
}

// Two strokes run to the tip from points a behind it and a / 2 to each side. With a = 8, theta = 0
// and the tip at (100,50) they start at (92,46) and (92,54).
void Render_DrawArrowhead(ViewContext* context, ShortPoint tip, double theta) {
  const double a = Win_Metric(kMetricArrowhead);
  const double ux = std::cos(theta), uy = std::sin(theta);
  const double nx = std::sin(theta), ny = -std::cos(theta);
  const GdiPoint t = {tip.x, tip.y};
  const GdiPoint b1 = {Geom_ToPixel(tip.x - a * ux + a / 2 * nx),
                       Geom_ToPixel(tip.y - a * uy + a / 2 * ny)};
  const GdiPoint b2 = {Geom_ToPixel(tip.x - a * ux - a / 2 * nx),
                       Geom_ToPixel(tip.y - a * uy - a / 2 * ny)};
  const GdiPoint first[2] = {b1, t};
  const GdiPoint second[2] = {b2, t};
  Gdi_Polyline(context->currentDc, first, 2);
  Gdi_Polyline(context->currentDc, second, 2);
}

// -------------------------------------------------------------------- slots

void Render_DrawStraight(ViewContext* context, SketchObject* object) {
  GdiDc* dc = context ? context->currentDc : nullptr;
  if (!dc) return;
  RenderFpuGuard guard;
  const int32_t lighten = object->type != kTypeParametricColour;
  const StraightGeometry& g = Geometry(object);
  if (Render_Smoothing(context)) {
    // Smoothed lines take the pen's look from the state; the DC's pen is not
    // used, and smoothing never prints, so there are no arrowheads.
    Render_SetObjectPenState(context, object->colour, object->colourState, object->lineWeight,
                             lighten);
    // Starts with the visible ends because Render_StraightSegmentF may leave its output untouched.
    RenderSegmentF f = Floats(Visible(g));
    Render_StraightSegmentF(object, &f);
    Render_SmoothClippedSegment(context, f);
    return;
  }
  GdiObject* pen = Render_CreateObjectPen(context, object->colour, object->colourState,
                                          object->lineWeight, lighten);
  if (!pen) return;
  Gdi_SaveDC(dc);
  Gdi_SelectObject(dc, pen);
  Render_DrawClippedSegment(context, Visible(g));
  GdiObject* arrowPen = nullptr;
  if (Render_PrintMode() && g_Prefs.exportArrows) {
    // A dotted object's arrowheads are drawn solid.
    if (object->lineWeight == kRenderDotted) {
      arrowPen = Render_CreateObjectPen(context, object->colour, object->colourState, kRenderThin,
                                        lighten);
      if (arrowPen) Gdi_SelectObject(dc, arrowPen);
    }
    DrawArrowheads(context, object);
  }
  // Takes whichever pen is selected out of the DC, so that both can be deleted. arrowPen is still
  // null unless a dotted object was printed with arrowheads.
  Gdi_RestoreDC(dc, -1);
  Gdi_DeleteObject(pen);
  Gdi_DeleteObject(arrowPen);
}

// Draws only the twin lines, not the object itself. It picks the same ends as Render_DrawStraight
// in either mode, so the twins run along the line as drawn.
void Render_DrawStraightSelected(ViewContext* context, SketchObject* object) {
  if (!context || !context->currentDc) return;
  RenderFpuGuard guard;
  const int32_t w = object->lineWeight == kRenderThick ? 3 : 2;
  const StraightGeometry& g = Geometry(object);
  if (Render_Smoothing(context)) {
    RenderSegmentF f = Floats(Visible(g));
    Render_StraightSegmentF(object, &f);
    Render_SmoothTwinSegments(context, w, f);
  } else {
    Render_DrawTwinSegments(context, w, Visible(g));
  }
}

void Render_DrawAxisSelected(ViewContext* context, SketchObject* object) {
  Render_DrawStraightSelected(context, object);
}
