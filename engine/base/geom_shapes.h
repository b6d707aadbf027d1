// Kind geometry of circles and arcs, as far as the geometry utilities read
// it. Both begin with centre x, centre y and radius, so code that needs only
// a centre and a radius can read either.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

// Circles and circle interiors.
struct CircleGeometry {
  double cx;
  double cy;
  double radius;
  ShortPoint pixelCentre;  // the centre in pixel rounding
  int16_t pixelRadius;     // the radius in pixel rounding
};

// Orientation of an arc whose three points are collinear: a straight piece
// whose two end points are kept in the first four doubles.
constexpr int32_t kArcOrientationStraight = 0;

// Arcs and arc interiors. The arc is the set of circle points whose angle
// grows from the start angle through the sweep to the end angle (clockwise on
// the screen from the start end to the finish end).
struct ArcGeometry {
  double cx;          // straight arc: x of the first end
  double cy;          // straight arc: y of the first end
  double radius;      // straight arc: x of the second end
  double startAngle;  // straight arc: y of the second end
  double endAngle;
  int32_t orientation;  // 1 or -1, or kArcOrientationStraight
  GeomPoint startEnd;   // the circle point at the start angle
  GeomPoint finishEnd;  // the circle point at the end angle
  ShortPoint pixelCentre;
  int16_t pixelRadius;
  ShortPoint pixelStartEnd;
  ShortPoint pixelFinishEnd;
  double startPseudoAngle;   // Geom_PseudoAngle of the start end about the centre
  double finishPseudoAngle;  // that of the finish end, raised by 8 below the start one
  int32_t boundaryStamp;     // change counter of the last boundary-length update
  double sweep;              // end angle - start angle, in [0, 2 pi)
  double arcLength;          // sweep * radius
  double straightLength;
  double perimeter;
  double firstBreak;
  double secondBreak;
};
