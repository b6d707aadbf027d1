// Basic geometry shared by every object kind, the renderers and the tools:
// the engine's constants, points and straight lines in sketch coordinates
// (doubles, one unit = one screen pixel), 16-bit pixel rectangles and points,
// pixel rounding and the pixel hit tests. Nothing here allocates or keeps
// state.
#pragma once

#include <cmath>
#include <cstdint>

// The engine's angle constants. These decimal values, not the nearest doubles
// to pi, are what stored angles and worked results were computed with.
constexpr double kGeomPi = 3.1415926535898;
constexpr double kGeomTwoPi = 6.2831853071796;
constexpr double kGeomHalfPi = 1.5707963267949;
constexpr double kGeomDegreesPerRadian = 57.295779513082195;
constexpr double kGeomRadiansPerDegree = 0.017453292519943334;

// Pixel values saturate here.
constexpr int16_t kGeomPixelLimit = 30000;

// A point in sketch coordinates.
struct GeomPoint {
  double x;
  double y;
};

// A pixel position.
struct ShortPoint {
  int16_t x;
  int16_t y;
};

// Screen bounds, dirty areas and hit boxes. Right and bottom are exclusive
// for bounds and inclusive for Geom_PointInRect. Any rectangle without
// left < right and top < bottom is empty.
struct ShortRect {
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
};

// The one value rectangles are set to when emptied; a union with it changes
// nothing.
constexpr ShortRect kShortRectEmpty = {32767, 32767, -32768, -32768};

// The two defining points of a straight object, their differences and
// slope = dy / dx (infinite for a vertical line: test dx == 0 before using
// the slope). Parameter t places (x1 + t dx, y1 + t dy).
struct LineGeometry {
  double x1;
  double y1;
  double x2;
  double y2;
  double dx;
  double dy;
  double slope;
};

// Shape classes of straight objects: which parameters of the line belong to
// the object.
constexpr int32_t kGeomShapeLine = 12;     // every t
constexpr int32_t kGeomShapeRay = 13;      // t >= 0
constexpr int32_t kGeomShapeSegment = 14;  // 0 <= t <= 1

// Fills the record from its two points. A vertical line gets an infinite
// slope with the sign of dy; coinciding points get slope 0.
void Geom_SetLine(LineGeometry* line, const GeomPoint* p1, const GeomPoint* p2);

// A sketch coordinate as a pixel: 30000 at or above 30000, -30000 at or below
// -30000, else floor(v + 0.5). Not-a-number gives 0. Inline: every computed
// point and line asks for several.
inline int16_t Geom_ToPixel(double v) {
  if (v >= kGeomPixelLimit) return kGeomPixelLimit;
  if (v <= -kGeomPixelLimit) return -kGeomPixelLimit;
  if (std::isnan(v)) return 0;  // converting NaN to an integer is undefined
  // Within the limits the sum fits an int32_t, so floor is the truncation,
  // one less for a negative sum with a fraction.
  const double sum = v + 0.5;
  int32_t whole = static_cast<int32_t>(sum);
  if (whole > sum) --whole;
  return static_cast<int16_t>(whole);
}

// Rectangles. Each changes only the rectangle named as the target. The
// emptiness test and the union are inline: recomputing a sketch asks for
// them for every object.
ShortRect* Geom_RectSetEmpty(ShortRect* rect);
inline int Geom_RectIsEmpty(const ShortRect* rect) {
  return !(rect->left < rect->right && rect->top < rect->bottom);
}
// Grows target to include source, edge by edge; the empty value as source
// leaves target unchanged.
inline void Geom_RectUnion(const ShortRect* source, ShortRect* target) {
  if (source->left < target->left) target->left = source->left;
  if (source->top < target->top) target->top = source->top;
  if (source->right > target->right) target->right = source->right;
  if (source->bottom > target->bottom) target->bottom = source->bottom;
}
// Target becomes the intersection; 0 (and target set empty) when that is
// empty, else 1.
int Geom_RectIntersect(const ShortRect* a, ShortRect* target);
// 1 when the interiors overlap; rectangles sharing only an edge do not.
int Geom_RectsOverlap(const ShortRect* a, const ShortRect* b);
int Geom_RectContains(const ShortRect* inner, const ShortRect* outer);
// All four edges included.
int Geom_PointInRect(const ShortPoint* point, const ShortRect* rect);
// Moves left and right inward by dx, top and bottom by dy (negative values
// grow it); edges saturate at the 16-bit range.
void Geom_RectInset(ShortRect* rect, int32_t dx, int32_t dy);
// Both coordinates exactly equal.
int Geom_PointsEqual(const GeomPoint* p, const GeomPoint* q);

// Pixel tests.
// 1 when segment ab meets segment cd, end points included; parallel segments
// (collinear ones too) give 0.
int Geom_PixelSegmentsCross(ShortPoint a, ShortPoint b, ShortPoint c, ShortPoint d);
// 1 when p or q lies in rect or segment pq crosses one of its edges.
int Geom_SegmentTouchesRect(const ShortRect* rect, ShortPoint p, ShortPoint q);
// 1 when the point is less than 4 pixels from the infinite line through the
// record's two points.
int Geom_PixelNearLine(const ShortPoint* point, const LineGeometry* line);
// Writes the pixel where the ray from p0 through p1 leaves rect (right and
// bottom taken as the far edges) and answers whether that point lies in rect
// (tested before rounding, except the own coordinate of a horizontal or
// vertical ray, which is rounded first). slope is the line's dy / dx. Answers 0 and writes nothing
// when p0 equals p1.
int Geom_RayExitPoint(const GeomPoint* p0, const GeomPoint* p1, double slope, const ShortRect* rect,
                      ShortPoint* out);
