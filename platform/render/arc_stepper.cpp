/*
 * An elliptic arc becomes a row of points by turning a cosine and sine pair through a fixed angle,
 * which spares the trigonometric calls at each point. After Arc_BeginSteps the current point is
 * already valid, so a caller reads it first, then advances, until Arc_StepsDone answers 1. The
 * remaining functions choose between this polyline and the drawing layer's own arcs, and work out
 * the boxes, end points and angles those need.
 */
#include "platform/render/arc_stepper.h"

#include <cmath>
#include <vector>

#include "engine/base/geom.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kCoordinateLimit = 30000;

}  // namespace

ArcStepper Arc_Stepper(double cx, double cy, double rx, double ry, double start, double end) {
  ArcStepper s{};
  s.cx = cx;
  s.cy = cy;
  s.rx = rx;
  s.ry = ry;
  s.start = start;
  s.end = end;
  return s;
}

void Arc_BeginSteps(ArcStepper* s) {
  // Brings start minus end to 0 or below. From 0 to pi/2 it is -pi/2; from 3pi/2 to pi/2 it is pi,
  // which becomes -pi; a full turn from 0 stays -2pi.
  s->sweep = s->start - s->end;
  if (s->sweep > 0) s->sweep -= kTwoPi;
  // About one step per 8 pixels of arc; a NaN or a negative size gives the
  // fewest steps.
  const double n = std::fabs(s->sweep) * (s->rx + s->ry) * 0.125;
  // A quarter circle of radius 100 gives 1.5708 * 200 * 0.125 = 39.27, cut to 39 steps. The upper
  // limit also keeps the points within the array of Render_StepperPolyline.
  if (n >= kArcMaxSteps) {
    s->stepCount = kArcMaxSteps;
  } else if (n >= 4) {
    s->stepCount = static_cast<int32_t>(n);
  } else {
    s->stepCount = 4;
  }
  s->stepCos = std::cos(s->sweep / s->stepCount);
  s->stepSin = std::sin(s->sweep / s->stepCount);
  s->stepsDone = 0;
  s->cos = std::cos(s->start);
  s->negSin = -std::sin(s->start);
  s->firstX = s->cx + s->rx * std::cos(s->start);
  s->firstY = s->cy + s->ry * std::sin(s->start);
  s->x = s->firstX;
  s->y = s->firstY;
}

void Arc_NextStep(ArcStepper* s) {
  ++s->stepsDone;
  const double c = s->cos;
  const double n = s->negSin;
  // Angle addition on the pair (cos, -sin), with both old values kept because each line needs
  // them. A quarter-turn step from angle 0 has stepCos 0 and stepSin -1, so (1, 0) becomes (0,
  // -1): the point straight below the centre.
  s->cos = c * s->stepCos - s->stepSin * n;
  s->negSin = s->stepSin * c + s->stepCos * n;
  s->x = s->cx + s->rx * s->cos;
  s->y = s->cy - s->ry * s->negSin;
}

int32_t Arc_StepsDone(const ArcStepper* s) {
  // Greater, not equal: with 4 steps the fifth point, at the end angle, still has to be read
  // before the stepping counts as done.
  return s->stepsDone > s->stepCount ? 1 : 0;
}

void Render_StepperPolyline(GdiDc* dc, ArcStepper* s, int32_t filled) {
  Arc_BeginSteps(s);
  GdiPoint points[kArcMaxSteps + 1];
  int32_t count = 0;
  while (!Arc_StepsDone(s) && count <= kArcMaxSteps) {
    points[count++] = {Geom_ToPixel(s->x), Geom_ToPixel(s->y)};
    Arc_NextStep(s);
  }
  if (count < 2) return;
  if (filled) {
    Gdi_Polygon(dc, points, count);
  } else {
    Gdi_Polyline(dc, points, count);
  }
}

void Render_EllipseInRect(GdiDc* dc, const ShortRect* box, int32_t filled) {
  const double rx = (double(box->right) - box->left) / 2;
  const double ry = (double(box->bottom) - box->top) / 2;
  if (rx >= kArcStepperRadius || ry >= kArcStepperRadius) {
    ArcStepper s = Arc_Stepper((double(box->left) + box->right) / 2,
                               (double(box->top) + box->bottom) / 2, rx, ry, 0, kTwoPi);
    Render_StepperPolyline(dc, &s, filled);
    return;
  }
  Gdi_Ellipse(dc, box->left, box->top, box->right + 1, box->bottom + 1);
}

int32_t Render_ArcBoxAndEnds(const ArcStepper* s, ShortRect* box, ShortPoint* start,
                             ShortPoint* end) {
  if (s->rx >= kArcStepperRadius || s->ry >= kArcStepperRadius) return 0;
  if (s->cx - s->rx <= -kCoordinateLimit || s->cx + s->rx >= kCoordinateLimit) return 0;
  if (s->cy - s->ry <= -kCoordinateLimit || s->cy + s->ry >= kCoordinateLimit) return 0;
  *box = {Geom_ToPixel(s->cx - s->rx), Geom_ToPixel(s->cy - s->ry), Geom_ToPixel(s->cx + s->rx),
          Geom_ToPixel(s->cy + s->ry)};
  *end = {Geom_ToPixel(s->cx + s->rx * std::cos(s->end)),
          Geom_ToPixel(s->cy + s->ry * std::sin(s->end))};
  *start = {Geom_ToPixel(s->cx + s->rx * std::cos(s->start)),
            Geom_ToPixel(s->cy + s->ry * std::sin(s->start))};
  if (end->x != start->x || end->y != start->y) return 1;
  // A partial arc whose ends fall on one pixel would come out whole.
  return s->end - s->start == kTwoPi ? 1 : 0;
}

void Render_SmoothArcRect(const ArcStepper* s, float* x, float* y, float* w, float* h, float* start,
                          float* sweep) {
  *x = static_cast<float>(s->cx - s->rx);
  *y = static_cast<float>(s->cy - s->ry);
  *w = static_cast<float>(2 * s->rx);
  *h = static_cast<float>(2 * s->ry);
  // An exact comparison, met by the angles 0 and kTwoPi that Render_EllipseInRect uses for a whole
  // ellipse.
  if (s->end - s->start == kTwoPi) {
    *start = 0;
    *sweep = static_cast<float>(kTwoPi);
    return;
  }
  *start = static_cast<float>(s->start);
  *sweep = static_cast<float>(s->end - s->start);
  // An arc passing angle 0 has its end below its start: 3pi/2 to pi/2 gives -pi, turned into pi.
  if (*sweep < 0) *sweep += static_cast<float>(kTwoPi);
}
