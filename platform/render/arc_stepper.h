// The arc stepper: an elliptic arc as a polyline, where the drawing layer's
// arcs are not used (a half axis of 1000 pixels or more, or a box reaching
// the 16-bit coordinate range), and the boxes and radial points with which
// arcs are drawn otherwise.
//
// Angles are radians measured with y pointing down, so increasing angles run
// clockwise on screen; an arc runs from its start angle to its end angle by
// increasing angle. A stepping visits step count + 1 points (4 to 1024 steps,
// about one per 8 pixels of arc) from the start angle to the end angle.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "platform/gdi/gdi.h"

struct ArcStepper {
  double cx;
  double cy;
  double firstX;  // the point at the start angle
  double firstY;
  double x;  // the point produced last
  double y;
  double start;
  double end;
  double sweep;  // start - end, made negative: toward increasing angles
  double stepCos;
  double stepSin;
  double rx;
  double ry;
  double negSin;  // -sin and cos of the current point's angle
  double cos;
  int32_t stepCount;
  int32_t stepsDone;
};

// The largest number of points one stepping gives.
constexpr int32_t kArcMaxSteps = 1024;
// Half axes from which the stepper is used.
constexpr double kArcStepperRadius = 1000;

// Fills the stepper for an ellipse: centre, radii and angles.
ArcStepper Arc_Stepper(double cx, double cy, double rx, double ry, double start, double end);
// Prepares the stepping; the current point is the first point.
void Arc_BeginSteps(ArcStepper* s);
// Advances the current point by one step.
void Arc_NextStep(ArcStepper* s);
// 1 when every point was produced.
int32_t Arc_StepsDone(const ArcStepper* s);

// The stepper's points (pixel conversion) as one Polygon (filled) or
// Polyline, with the DC's pen and brush.
void Render_StepperPolyline(GdiDc* dc, ArcStepper* s, int32_t filled);
// Ellipse of the box (right and bottom inclusive here), or the stepper when
// a half axis reaches 1000.
void Render_EllipseInRect(GdiDc* dc, const ShortRect* box, int32_t filled);
// 1 when the drawing layer may draw the arc from the box and the radial
// points at the end and start angles; 0 when a radius reaches 1000, the box
// reaches the coordinate range, or a partial arc's two ends fall on one pixel
// (the layer would draw the whole ellipse).
int32_t Render_ArcBoxAndEnds(const ArcStepper* s, ShortRect* box, ShortPoint* start,
                             ShortPoint* end);
// The rectangle and angles (radians; a full turn starts at 0) of the arc for
// the anti-aliased drawing.
void Render_SmoothArcRect(const ArcStepper* s, float* x, float* y, float* w, float* h, float* start,
                          float* sweep);
