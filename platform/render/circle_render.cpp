// Circles and arcs: strokes of elliptic arcs with an object pen, through the
// drawing layer's ellipses and arcs, the arc stepper, or anti-aliased.
#include <initializer_list>

#include "engine/base/codes.h"
#include "engine/model/kind_records.h"
#include "platform/render/render_state.h"
#include "platform/render/renderers.h"

namespace {

// The full-circle tests below compare with this value exactly, so a whole turn has to be given as
// 0 to kTwoPi; a range that only comes near it is drawn as an arc.
constexpr double kTwoPi = 6.283185307179586;
// Arcs this short are not drawn.
constexpr double kShortestArc = 1.6;

const CircleGeometry& Circle(const SketchObject* object) {
  return Obj_KindRecord<CircleObject>(object)->circle;
}

const ArcGeometry& Arc(const SketchObject* object) {
  return Obj_KindRecord<ArcObject>(object)->arc;
}

// Passed on as the lighten argument of Render_CreateObjectPen: 0 for a parametric colour, 1 for
// every other colour type.
int32_t Lighten(const SketchObject* object) {
  return object->type != kTypeParametricColour;
}

// Pixels between the object's own line and each highlight stroke of the selected look. A thick
// line needs 3 so that the strokes stay clear of it; other weights use 2.
int32_t Offset(const SketchObject* object) {
  return object->lineWeight == kRenderThick ? 3 : 2;
}

// A straight arc's two ends.
RenderSegment StraightVisible(const ArcGeometry& g) {
  return {g.pixelStartEnd.x, g.pixelStartEnd.y, g.pixelFinishEnd.x, g.pixelFinishEnd.y};
}

// The smoothed drawing takes the unrounded ends, while StraightVisible gives GDI the whole-pixel
// ones.
RenderSegmentF StraightEnds(const ArcGeometry& g) {
  return {float(g.startEnd.x), float(g.startEnd.y), float(g.finishEnd.x), float(g.finishEnd.y)};
}

}  // namespace

// Strokes the stepper's arc on one of two paths. The smoothed path takes width, colour and dashes
// from g_RenderState and the plain path uses the pen selected in the DC, but the object pen is
// created first for both, and nothing is drawn when that fails.
void Render_StrokeEllipseArc(ViewContext* context, ArcStepper* s, ColorRef color, uint32_t state,
                             int32_t style, int32_t lighten) {
  GdiDc* dc = context->currentDc;
  GdiObject* pen = Render_CreateObjectPen(context, color, state, style, lighten);
  if (!pen) return;
  Gdi_SaveDC(dc);
  Gdi_SelectObject(dc, pen);
  // GDI's Ellipse fills its inside with the selected brush, so the hollow brush keeps what lies
  // under the circle.
  Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullBrush));
  if (Render_Smoothing(context)) {
    float x, y, w, h, start, sweep;
    Render_SmoothArcRect(s, &x, &y, &w, &h, &start, &sweep);
    SmoothGraphics* g = Render_GetSmoothGraphics(context);
    const RenderState& r = g_RenderState;
    // The sweep is a float, so 2 pi is narrowed before the comparison; the double value has no
    // exact float equal and the test would never succeed.
    if (sweep == static_cast<float>(kTwoPi)) {
      Smooth_DrawEllipse(g, x, y, w, h, r.penWidthF, r.penColor, r.penDashed);
    } else {
      Smooth_DrawArc(g, x, y, w, h, start, sweep, r.penWidthF, r.penColor, r.penDashed);
    }
  } else {
    ShortRect box;
    ShortPoint ps, pe;
    // Without a usable box and end points for GDI, the arc is walked step by step and drawn as a
    // polyline.
    if (!Render_ArcBoxAndEnds(s, &box, &ps, &pe)) {
      Render_StepperPolyline(dc, s, 0);
    } else if (s->end - s->start == kTwoPi) {
      // GDI leaves out the right and bottom edges of the box, hence the added 1: a box from 10 to
      // 20 is passed as 10 to 21 so that the outline reaches pixel 20.
      Gdi_Ellipse(dc, box.left, box.top, box.right + 1, box.bottom + 1);
    } else {
      // The same box as the full circle's, so that the arc lies on it.
      Gdi_Arc(dc, box.left, box.top, box.right + 1, box.bottom + 1, pe.x, pe.y, ps.x, ps.y);
    }
  }
  // Restoring the DC deselects the pen, which GDI requires before the pen can be deleted.
  Gdi_RestoreDC(dc, -1);
  Gdi_DeleteObject(pen);
}

void Render_CircleToEllipse(ViewContext* context, double cx, double cy, double radius,
                            ColorRef color, uint32_t state, int32_t style, int32_t lighten) {
  ArcStepper s = Arc_Stepper(cx, cy, radius, radius, 0, kTwoPi);
  Render_StrokeEllipseArc(context, &s, color, state, style, lighten);
}

// The change is added to the radius while centre and angles stay, which gives a concentric arc:
// radius 40 with change -2 becomes 38. With 0 it is the arc itself, as the plain look and the arc
// interiors use it.
ArcStepper Render_ArcToStepper(const SketchObject* arc, double change) {
  const ArcGeometry& g = Arc(arc);
  const double r = g.radius + change;
  return Arc_Stepper(g.cx, g.cy, r, r, g.startAngle, g.endAngle);
}

void Render_DrawCircle(ViewContext* context, SketchObject* object) {
  if (!context || !context->currentDc) return;
  RenderFpuGuard guard;
  const CircleGeometry& c = Circle(object);
  Render_CircleToEllipse(context, c.cx, c.cy, c.radius, Render_ObjectColor(object),
                         object->colourState, object->lineWeight, Lighten(object));
}

// Draws two thin highlight circles, one inside and one outside the object's line, and not the line
// itself. For radius 50 and normal weight they have radius 48 and 52. State 0 keeps the object's
// own state flags out of the highlight pen.
void Render_DrawCircleSelected(ViewContext* context, SketchObject* object) {
  if (!context || !context->currentDc) return;
  RenderFpuGuard guard;
  const CircleGeometry& c = Circle(object);
  const int32_t w = Offset(object);
  const ColorRef highlight = Render_PageHighlight();
  Render_CircleToEllipse(context, c.cx, c.cy, c.radius - w, highlight, 0, kRenderThin, 1);
  Render_CircleToEllipse(context, c.cx, c.cy, c.radius + w, highlight, 0, kRenderThin, 1);
}

void Render_DrawArc(ViewContext* context, SketchObject* object) {
  GdiDc* dc = context ? context->currentDc : nullptr;
  if (!dc) return;
  RenderFpuGuard guard;
  const ArcGeometry& g = Arc(object);
  const uint32_t state = object->colourState;
  // The length limit holds for curved arcs only. An arc marked straight is drawn as a segment
  // between its stored ends, without a stepper.
  if (g.orientation != kArcOrientationStraight) {
    if (g.arcLength <= kShortestArc) return;
    ArcStepper s = Render_ArcToStepper(object, 0);
    Render_StrokeEllipseArc(context, &s, Render_ObjectColor(object), state, object->lineWeight,
                            Lighten(object));
    return;
  }
  GdiObject* pen = Render_CreateObjectPen(context, Render_ObjectColor(object), state,
                                          object->lineWeight, Lighten(object));
  if (!pen) return;
  if (Render_Smoothing(context)) {
    Render_SmoothClippedSegment(context, StraightEnds(g));
  } else {
    Gdi_SaveDC(dc);
    Gdi_SelectObject(dc, pen);
    Render_DrawClippedSegment(context, StraightVisible(g));
    Gdi_RestoreDC(dc, -1);
  }
  Gdi_DeleteObject(pen);
}

void Render_DrawArcSelected(ViewContext* context, SketchObject* object) {
  GdiDc* dc = context ? context->currentDc : nullptr;
  if (!dc) return;
  RenderFpuGuard guard;
  const ArcGeometry& g = Arc(object);
  const int32_t w = Offset(object);
  if (g.orientation != kArcOrientationStraight) {
    if (g.arcLength <= kShortestArc) return;
    const ColorRef highlight = Render_PageHighlight();
    // Each stroke gets a stepper of its own, because the radius differs and walking a stepper
    // changes it.
    for (const int32_t change : {w, -w}) {
      ArcStepper s = Render_ArcToStepper(object, change);
      Render_StrokeEllipseArc(context, &s, highlight, 0, kRenderThin, 1);
    }
    return;
  }
  GdiObject* pen = Render_CreateObjectPen(context, Render_ObjectColor(object), object->colourState,
                                          kRenderThin, Lighten(object));
  if (!pen) return;
  if (Render_Smoothing(context)) {
    Render_SmoothTwinSegments(context, w, StraightEnds(g));
  } else {
    Gdi_SaveDC(dc);
    Gdi_SelectObject(dc, pen);
    Render_DrawTwinSegments(context, w, StraightVisible(g));
    Gdi_RestoreDC(dc, -1);
  }
  Gdi_DeleteObject(pen);
}
