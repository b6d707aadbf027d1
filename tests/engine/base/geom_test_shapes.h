// Arc geometry built for tests.
#pragma once

#include <cmath>

#include "engine/base/geom_angle.h"
#include "engine/base/geom_shapes.h"

// A true arc of the circle (cx, cy, r) whose angle grows from `start` to
// `end` (radians; clockwise on the screen).
inline ArcGeometry Arc(double cx, double cy, double r, double start, double end,
                       int32_t orientation) {
  ArcGeometry arc{};
  arc.cx = cx;
  arc.cy = cy;
  arc.radius = r;
  arc.startAngle = start;
  arc.endAngle = end;
  arc.orientation = orientation;
  arc.startEnd = {cx + r * std::cos(start), cy + r * std::sin(start)};
  arc.finishEnd = {cx + r * std::cos(end), cy + r * std::sin(end)};
  const GeomPoint centre = {cx, cy};
  arc.startPseudoAngle = Geom_PseudoAngle(&centre, &arc.startEnd);
  arc.finishPseudoAngle = Geom_PseudoAngle(&centre, &arc.finishEnd);
  if (arc.finishPseudoAngle < arc.startPseudoAngle) arc.finishPseudoAngle += 8;
  return arc;
}
