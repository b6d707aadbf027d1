// Intersections of straight objects, circles and arcs, as the intersection
// points and the construction tools compute them. The tolerances and the
// choice between the two points of a pair are part of what users see.
#pragma once

#include <cstdint>

#include "engine/base/codes.h"
#include "engine/base/geom.h"
#include "engine/base/geom_shapes.h"

// What the intersections read of a sketch object: its kind, the shape class
// of its object class (read for straights and axes), and its kind geometry,
// which begins with a LineGeometry for straights and axes, is a
// CircleGeometry for circles and circle interiors and an ArcGeometry for arcs.
struct IsectObject {
  int32_t kind;
  int32_t shapeClass;
  const void* geometry;
};

// Whether the object can be intersected as a straight object: straights and
// axes (their own line and shape class), and arcs whose points are collinear
// (the segment between their ends, shape kGeomShapeSegment, isArc 1). Any
// null output is skipped; isArc, when given, is always written.
int Isect_StraightGeometry(const IsectObject* object, LineGeometry* line, int32_t* shape,
                           int32_t* isArc);

// 1 and the point when the lines meet within their shapes (bounds exact);
// 0 when they miss or are parallel. out may be null.
int Isect_LineLine(const LineGeometry* a, int32_t shapeA, const LineGeometry* b, int32_t shapeB,
                   GeomPoint* out);

// The line against a circle, circle interior or arc. Of the two points of the
// pair, selector 1 takes the one met first going from the line's first point
// to its second, any other selector the other one; an arc of orientation -1
// swaps the choice. A line within 0.0002 of tangency meets the circle once.
// The chosen point must lie on the segment or ray (within 0.00005 pixels
// along the line) and on the arc; the other point is never taken instead.
// out is written only on success and may be null.
int Isect_LineCircle(const LineGeometry* line, int32_t shape, const IsectObject* round,
                     int32_t selector, GeomPoint* out);

// Two circles, circle interiors or arcs: the point left of the way from the
// first centre to the second (on the screen) for selector 1, the other one
// for any other selector. No tolerance; concentric circles never meet. out
// is written only on success and may be null.
int Isect_CircleCircle(const IsectObject* round1, const IsectObject* round2, int32_t selector,
                       GeomPoint* out);

// 1 when the point's direction from the arc's centre lies within the arc's
// pseudo-angle range; no tolerance.
int Isect_OnArc(const GeomPoint* point, const ArcGeometry* arc);
