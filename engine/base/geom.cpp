/*
 * Builds line records and answers rectangle, crossing and ray tests, with segment crossings in
 * exact integers and the line and ray tests in doubles. No state is shared, and larger tests are
 * built from smaller ones: touching a rectangle is a point test followed by crossings with its
 * four edges. Edges count as inside for points but not for overlaps, so the two kinds of test can
 * differ on a boundary.
 */
#include "engine/base/geom.h"

#include <algorithm>
#include <cmath>

void Geom_SetLine(LineGeometry* line, const GeomPoint* p1, const GeomPoint* p2) {
  line->x1 = p1->x;
  line->y1 = p1->y;
  line->x2 = p2->x;
  line->y2 = p2->y;
  line->dx = p2->x - p1->x;
  line->dy = p2->y - p1->y;
  if (line->dx != 0) {
    line->slope = line->dy / line->dx;
  } else if (line->dy != 0) {
    line->slope = line->dy > 0 ? HUGE_VAL : -HUGE_VAL;
  } else {
    line->slope = 0;
  }
}

ShortRect* Geom_RectSetEmpty(ShortRect* rect) {
  *rect = kShortRectEmpty;
  return rect;
}

int Geom_RectIntersect(const ShortRect* a, ShortRect* target) {
  // Ranges 0 to 10 and 10 to 20 give left 10 and right 10, which is empty, so a shared edge
  // answers 0.
  target->left = std::max(target->left, a->left);
  target->top = std::max(target->top, a->top);
  target->right = std::min(target->right, a->right);
  target->bottom = std::min(target->bottom, a->bottom);
  if (Geom_RectIsEmpty(target)) {
    Geom_RectSetEmpty(target);
    return 0;
  }
  return 1;
}

int Geom_RectsOverlap(const ShortRect* a, const ShortRect* b) {
  return std::max(a->left, b->left) < std::min(a->right, b->right) &&
         std::max(a->top, b->top) < std::min(a->bottom, b->bottom);
}

int Geom_RectContains(const ShortRect* inner, const ShortRect* outer) {
  // The empty value passes as inner for every outer, since its left and top are the largest 16-bit
  // values and its right and bottom the smallest.
  return inner->left >= outer->left && inner->top >= outer->top && inner->right <= outer->right &&
         inner->bottom <= outer->bottom;
}

int Geom_PointInRect(const ShortPoint* point, const ShortRect* rect) {
  return rect->left <= point->x && point->x <= rect->right && rect->top <= point->y &&
         point->y <= rect->bottom;
}

namespace {

int16_t Saturate16(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

// Cross product of two pixel differences. The differences reach 65535 and
// their products exceed 32 bits, so all of it is done in 64 bits.
int64_t Cross(int64_t ux, int64_t uy, int64_t vx, int64_t vy) {
  return ux * vy - uy * vx;
}

}  // namespace

void Geom_RectInset(ShortRect* rect, int32_t dx, int32_t dy) {
  // An inset of more than half the width crosses the edges: 0 and 10 with dx 6 become 6 and 4.
  // That is empty, but not the value a union ignores.
  rect->left = Saturate16(rect->left + dx);
  rect->right = Saturate16(rect->right - dx);
  rect->top = Saturate16(rect->top + dy);
  rect->bottom = Saturate16(rect->bottom - dy);
}

int Geom_PointsEqual(const GeomPoint* p, const GeomPoint* q) {
  return p->x == q->x && p->y == q->y;
}

int Geom_PixelSegmentsCross(ShortPoint a, ShortPoint b, ShortPoint c, ShortPoint d) {
  const int64_t rx = int64_t{b.x} - a.x, ry = int64_t{b.y} - a.y;
  const int64_t qx = int64_t{d.x} - c.x, qy = int64_t{d.y} - c.y;
  const int64_t wx = int64_t{a.x} - c.x, wy = int64_t{a.y} - c.y;
  const int64_t den = Cross(rx, ry, qx, qy);
  const int64_t s = Cross(qx, qy, wx, wy);  // along ab, in units of den
  const int64_t u = Cross(rx, ry, wx, wy);  // along cd, in units of den
  // Comparing with den avoids a division; a negative den reverses the bounds. For (0,0)-(10,0) and
  // (5,-5)-(5,5), den is 100 and s and u are both 50, so they meet halfway.
  if (den > 0) return 0 <= s && s <= den && 0 <= u && u <= den;
  if (den < 0) return den <= s && s <= 0 && den <= u && u <= 0;
  return 0;
}

int Geom_SegmentTouchesRect(const ShortRect* rect, ShortPoint p, ShortPoint q) {
  // A segment wholly inside crosses no edge, so the end points are tested first.
  if (Geom_PointInRect(&p, rect) || Geom_PointInRect(&q, rect)) return 1;
  const ShortPoint topLeft = {rect->left, rect->top};
  const ShortPoint topRight = {rect->right, rect->top};
  const ShortPoint bottomLeft = {rect->left, rect->bottom};
  const ShortPoint bottomRight = {rect->right, rect->bottom};
  return Geom_PixelSegmentsCross(p, q, topLeft, topRight) ||
         Geom_PixelSegmentsCross(p, q, topLeft, bottomLeft) ||
         Geom_PixelSegmentsCross(p, q, topRight, bottomRight) ||
         Geom_PixelSegmentsCross(p, q, bottomLeft, bottomRight);
}

int Geom_PixelNearLine(const ShortPoint* point, const LineGeometry* line) {
  const double ex = line->x2 - line->x1;
  const double ey = line->y2 - line->y1;
  const double c = (point->y - line->y1) * ex - (point->x - line->x1) * ey;
  // c over the line's length is the distance, so squaring both sides saves the root. Coinciding
  // line points give 0 < 0, hence no hit.
  return c * c < 16 * (ex * ex + ey * ey);
}

int Geom_RayExitPoint(const GeomPoint* p0, const GeomPoint* p1, double slope, const ShortRect* rect,
                      ShortPoint* out) {
  const bool forwardX = p0->x <= p1->x;
  const bool forwardY = p0->y <= p1->y;
  double x, y;
  // An axis-parallel ray keeps its own coordinate as a pixel, and the inside
  // test sees that pixel, so a ray within half a pixel of an edge lies on it.
  if (p0->x == p1->x) {
    if (p0->y == p1->y) return 0;
    x = Geom_ToPixel(p0->x);
    y = forwardY ? rect->bottom : rect->top;
  } else if (p0->y == p1->y) {
    y = Geom_ToPixel(p0->y);
    x = forwardX ? rect->right : rect->left;
  } else {
    // The vertical edge ahead is tried first, then the horizontal one if y falls outside. In a
    // rectangle from (0,0) to (100,50), a ray from (10,10) with slope 1 reaches y 100 at x 100, so
    // it leaves at (50,50).
    const double b = p0->y - slope * p0->x;
    x = forwardX ? rect->right : rect->left;
    y = slope * x + b;
    if (y < rect->top || y > rect->bottom) {
      y = forwardY ? rect->bottom : rect->top;
      x = (y - b) / slope;
    }
  }
  out->x = Geom_ToPixel(x);
  out->y = Geom_ToPixel(y);
  // Only the exit point is tested, not where p0 lies, and out has been written even when the
  // answer is 0.
  return rect->left <= x && x <= rect->right && rect->top <= y && y <= rect->bottom;
}
