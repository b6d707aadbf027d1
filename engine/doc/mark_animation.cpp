/*
 * Plays a short animation over the objects given for a slot: rings, dashes, a sweeping ray or
 * nested rectangles that build up over half the frames and recede over the rest.
 * ViewBuf_AnimateMark keeps the state on its stack, hooks it into the page's drawing and steps the
 * frame number. For each frame the shapes are worked out first, then their area is marked dirty
 * and repainted, which calls MarkAnim_DrawFrame through the hook. An empty area is the common sign
 * for nothing to show. The call blocks until the last frame is wiped.
 */
#include "engine/doc/mark_animation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/geom_angle.h"
#include "engine/kinds/point.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/model/path_class.h"
#include "platform/gdi/gdi.h"
#include "platform/host.h"
#include "platform/render/view_buffers.h"
#include "platform/render/view_context.h"
#include "platform/services.h"

namespace {

constexpr int32_t kRingStep = 4;
constexpr int32_t kDashPenWidth = 4;
constexpr int32_t kDashLength = 8;
constexpr double kMinRadiusSquared = 625;    // 25 pixels
constexpr double kMaxRadiusSquared = 50625;  // 225 pixels
constexpr double kAngleReach = 128;          // the reference ray of slot 8

bool IsValueSlot(int32_t slot) {
  return slot == 9 || slot == 10 || slot == 18 || slot == 19;
}

bool IsRingSlot(int32_t slot) {
  return slot == 0 || slot == 1 || IsValueSlot(slot);
}

bool IsDashSlot(int32_t slot) {
  return slot == 4 || slot == 13 || slot == 17;
}

// The object count each animated slot needs.
int32_t NeededObjects(int32_t slot) {
  switch (slot) {
    case 4:
    case 13:
      return 2;
    case 8:
    case 17:
      return 3;
    default:
      return 1;
  }
}

// A pixel value from a double: truncated, saturated at the pixel limit.
int16_t Trunc16(double v) {
  // NaN is the one value that differs from itself. It must be caught here, as it would pass both
  // limit tests and its conversion to an integer is undefined.
  if (!(v == v)) return 0;
  if (v >= kGeomPixelLimit) return kGeomPixelLimit;
  if (v <= -kGeomPixelLimit) return -kGeomPixelLimit;
  return static_cast<int16_t>(std::trunc(v));
}

int16_t Clamp16(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767));
}

// Null for a missing object as well as for one of another kind, so callers need a single test.
const PointObject* AsPoint(const SketchObject* object) {
  return object && object->kind == kKindPoint ? reinterpret_cast<const PointObject*>(object)
                                              : nullptr;
}

// Four numbers serve two readings: DrawRings takes them as left, top, right, bottom, and DrawTrail
// as the two ends of a line.
void SetPair(int16_t* shape, ShortPoint a, ShortPoint b) {
  shape[0] = a.x;
  shape[1] = a.y;
  shape[2] = b.x;
  shape[3] = b.y;
}

ShortPoint Rounded(const PointObject* p) {
  return {Geom_ToPixel(p->x), Geom_ToPixel(p->y)};
}

ShortRect Grown(ShortRect r, int32_t by) {
  Geom_RectInset(&r, -by, -by);
  return r;
}

ShortRect BoundsOf(SketchObject* const* objects, int32_t count) {
  ShortRect r = kShortRectEmpty;
  for (int32_t i = 0; i < count; ++i) Geom_RectUnion(&objects[i]->bounds, &r);
  return r;
}

// Slot 1: two points of the mirror, a third and two thirds along its
// visible part.
bool MirrorShapes(MarkAnimation* a) {
  Sketch* page = g_CurrentSketch;
  SketchObject* mirror = a->objects[0];
  const PathClass* path = Point_PathClassOf(mirror);
  if (!ViewBuf_SyncVisibleRect(page) || !path || !path->range || !path->pointAt) return false;
  double interval[2] = {0, 0};
  path->range(mirror, &page->visibleRect, interval);
  const double t0 = interval[0];
  const double t1 = interval[1];
  if (!std::isfinite(t0) || !std::isfinite(t1)) return false;
  ShortPoint at[2];
  for (int32_t i = 0; i < 2; ++i) {
    // Splits the range in thirds: for t0 = 0 and t1 = 3 the two points are at t = 1 and t = 2.
    const double t = t0 + (i + 1) * (t1 - t0) / 3;
    double point[2] = {0, 0};
    int32_t ok = 0;
    path->pointAt(mirror, &t, point, &ok);
    if (!ok) return false;
    at[i] = {Geom_ToPixel(point[0]), Geom_ToPixel(point[1])};
    // A line that misses the visible part gets the path's default range,
    // whose points are out of sight: nothing to show.
    if (!Geom_PointInRect(&at[i], &page->visibleRect)) return false;
  }
  // Both corners are the same point, so ring i becomes a square centred on it, 8 * i pixels wide.
  SetPair(a->shapeA, at[0], at[0]);
  SetPair(a->shapeB, at[1], at[1]);
  ShortRect both = {std::min(at[0].x, at[1].x), std::min(at[0].y, at[1].y),
                    std::max(at[0].x, at[1].x), std::max(at[0].y, at[1].y)};
  // The outermost ring is number half, so this margin covers the largest frame.
  a->area = Grown(both, kRingStep * a->half);
  return true;
}

bool VectorShapes(MarkAnimation* a) {
  const PointObject* head = AsPoint(a->objects[0]);  // slot 3
  const PointObject* tail = AsPoint(a->objects[1]);  // slot 4
  if (!head || !tail) return false;
  const ShortPoint p3 = Rounded(head);
  const ShortPoint p4 = Rounded(tail);
  // The gap between the points is cut into 2n - 1 steps, and one step is the length of a dash.
  // With the points 10 * steps apart in x, dx is 10. The division is whole, so points closer than
  // steps pixels give 0.
  const int32_t steps = 2 * a->frameCount - 1;
  const int16_t dx = Clamp16((p3.x - p4.x) / steps);
  const int16_t dy = Clamp16((p3.y - p4.y) / steps);
  // Both pairs are one step long and point the same way, from the tail's side to the head's
  // reversed by dx, so the dashes DrawTrail interpolates between them keep that length while they
  // travel from tail to head.
  SetPair(a->shapeA, p4, {Clamp16(p4.x - dx), Clamp16(p4.y - dy)});
  SetPair(a->shapeB, {Clamp16(p3.x + dx), Clamp16(p3.y + dy)}, p3);
  a->area = Grown(BoundsOf(a->objects, 2), kRingStep);
  return true;
}

bool SegmentRatioShapes(MarkAnimation* a) {
  for (int32_t i = 0; i < 2; ++i) {
    if (a->objects[i]->kind != kKindStraight) return false;
    const StraightGeometry& g = reinterpret_cast<StraightObject*>(a->objects[i])->geometry;
    SetPair(i == 0 ? a->shapeA : a->shapeB, g.visibleEnds[0], g.visibleEnds[1]);
  }
  a->area = Grown(BoundsOf(a->objects, 2), kRingStep);
  return true;
}

// Both lines end at the third point, so the interpolated lines fan around it from the second point
// to the first.
bool PointRatioShapes(MarkAnimation* a) {
  const PointObject* p15 = AsPoint(a->objects[0]);
  const PointObject* p16 = AsPoint(a->objects[1]);
  const PointObject* p17 = AsPoint(a->objects[2]);
  if (!p15 || !p16 || !p17) return false;
  SetPair(a->shapeA, Rounded(p16), Rounded(p17));
  SetPair(a->shapeB, Rounded(p15), Rounded(p17));
  a->area = Grown(BoundsOf(a->objects, 3), kRingStep);
  return true;
}

bool CoordSysShapes(MarkAnimation* a) {
  if (a->objects[0]->kind != kKindCoordSys) return false;
  const auto* cs = reinterpret_cast<const CoordSysObject*>(a->objects[0]);
  const int32_t x = Geom_ToPixel(cs->originX);
  const int32_t y = Geom_ToPixel(cs->originY);
  const int32_t ux = Geom_ToPixel(cs->unitX);
  const int32_t uy = Geom_ToPixel(cs->unitY);
  // The rectangle reaches one unit to each side of the origin; DrawNested takes its size from this
  // area alone.
  a->area = {Clamp16(x - ux), Clamp16(y - uy), Clamp16(x + ux), Clamp16(y + uy)};
  return true;
}

bool ComputeShapes(MarkAnimation* a) {
  const int32_t slot = a->slot;
  if (slot == 0 || IsValueSlot(slot)) {
    const ShortRect& b = a->objects[0]->bounds;
    a->shapeA[0] = b.left;
    a->shapeA[1] = b.top;
    a->shapeA[2] = b.right;
    a->shapeA[3] = b.bottom;
    a->area = Grown(b, kRingStep * a->half);
    return true;
  }
  switch (slot) {
    case 1:
      return MirrorShapes(a);
    case 4:
      return VectorShapes(a);
    case 8:
      // The angles come from InitSweep, which runs once at the start and is not repeated for each
      // frame.
      if (!a->angleValid) return false;
      a->area = Grown(a->objects[1]->bounds, a->radius - kRingStep);
      return true;
    case 13:
      return SegmentRatioShapes(a);
    case 17:
      return PointRatioShapes(a);
    case 20:
      return CoordSysShapes(a);
    default:
      return false;
  }
}

// Slot 8: the ray's length from the far points' distances to the vertex,
// and its angles from the reference direction to each.
void InitSweep(MarkAnimation* a) {
  const PointObject* p = AsPoint(a->objects[0]);
  const PointObject* v = AsPoint(a->objects[1]);
  const PointObject* q = AsPoint(a->objects[2]);
  if (!p || !v || !q) return;
  // The differences are cut to whole pixels before squaring, so the length limits are tested on
  // pixel distances.
  auto squared = [v](const PointObject* w) {
    const double dx = std::trunc(w->x - v->x);
    const double dy = std::trunc(w->y - v->y);
    return dx * dx + dy * dy;
  };
  double d2 = squared(q);
  // The third object's distance is used if it lies within 25 to 225 pixels, otherwise the first
  // one's, forced into that range. An offset of 30 and 40 gives 2500 and a radius of 50; with the
  // third 10 pixels away and the first 300, the radius is 225.
  if (!(d2 >= kMinRadiusSquared && d2 <= kMaxRadiusSquared)) {
    d2 = squared(p);
    if (!(d2 >= kMinRadiusSquared)) d2 = kMinRadiusSquared;  // NaN too
    if (d2 > kMaxRadiusSquared) d2 = kMaxRadiusSquared;
  }
  a->radius = static_cast<int32_t>(std::sqrt(d2));
  const GeomPoint vertex = {v->x, v->y};
  const GeomPoint reference = {v->x + kAngleReach, v->y};
  const GeomPoint toQ = {q->x, q->y};
  const GeomPoint toP = {p->x, p->y};
  // The sweep starts at the third object and ends at the first. If either angle cannot be found,
  // angleValid stays 0 and ComputeShapes reports nothing to show.
  const int start = Geom_AngleOfThreePoints(&reference, &vertex, &toQ, &a->startAngle, nullptr,
                                            nullptr, nullptr, nullptr);
  const int end = Geom_AngleOfThreePoints(&reference, &vertex, &toP, &a->endAngle, nullptr, nullptr,
                                          nullptr, nullptr);
  a->angleValid = start && end ? 1 : 0;
}

void DrawRings(GdiDc* dc, const MarkAnimation* a, int32_t rings) {
  // Inverting the pixels keeps the rings visible on any background but black-and-white neutral
  // grey tones, and the null brush leaves the inside of each shape untouched.
  const int32_t oldRop = Gdi_SetROP2(dc, kR2Not);
  GdiObject* oldBrush = Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullBrush));
  const int16_t* shapes[2] = {a->shapeA, a->shapeB};
  // Slot 1 is the one ring slot with a second shape.
  const int32_t count = a->slot == 1 ? 2 : 1;
  for (int32_t s = 0; s < count; ++s) {
    const int16_t* r = shapes[s];
    for (int32_t i = 1; i <= rings; ++i) {
      // Ring i lies 4 * i pixels outside the shape: with three rings the margins are 4, 8 and 12.
      const int32_t g = kRingStep * i;
      if (a->slot == 0) {
        Gdi_Ellipse(dc, r[0] - g, r[1] - g, r[2] + g, r[3] + g);
      } else {
        Gdi_Rectangle(dc, r[0] - g, r[1] - g, r[2] + g, r[3] + g);
      }
    }
  }
  if (oldBrush) Gdi_SelectObject(dc, oldBrush);
  Gdi_SetROP2(dc, oldRop);
}

// The dashes or rays of the frame: k = 1 .. 2f - 1 while the trail grows,
// then 2(f - h) - 1 .. n while it withdraws.
void DrawTrail(GdiDc* dc, const MarkAnimation* a) {
  const int32_t n = a->frameCount;
  const int32_t f = a->frame;
  const int32_t h = a->half;
  // For n = 6 and h = 3 the frames draw k = 1..1, 1..3, 1..5, 1..6, 3..6 and 5..6, so the trail
  // grows at its front and then loses its tail.
  const int32_t first = f <= h ? 1 : 2 * (f - h) - 1;
  const int32_t last = f <= h ? 2 * f - 1 : n;
  const int16_t* A = a->shapeA;
  const int16_t* B = a->shapeB;
  // Used by slot 8 alone, where a valid sweep has already shown that this object is a point; for
  // other slots it may be null.
  const PointObject* v = AsPoint(a->objects[1]);
  for (int32_t k = first; k <= last; ++k) {
    // Dividing by n + 1 keeps the fraction strictly between 0 and 1: for n = 6 it runs from 1/7 to
    // 6/7, so no dash falls on either end position.
    const double l = static_cast<double>(k) / (n + 1);
    if (a->slot == 8) {
      const double angle = a->startAngle + l * (a->endAngle - a->startAngle);
      const double c = std::cos(angle);
      const double s = std::sin(angle);
      int16_t x[4];
      int16_t y[4];
      // Four points 8 pixels apart, going inwards from the radius, make two dashes with a gap
      // between them. At the smallest radius, 25, they lie at 25, 17, 9 and 1, so the ray does not
      // pass the vertex.
      for (int32_t j = 0; j < 4; ++j) {
        const double d = a->radius - j * kDashLength;
        x[j] = Trunc16(v->x + d * c);
        y[j] = Trunc16(v->y + d * s);
      }
      Gdi_MoveToEx(dc, x[0], y[0], nullptr);
      Gdi_LineTo(dc, x[1], y[1]);
      Gdi_MoveToEx(dc, x[2], y[2], nullptr);
      Gdi_LineTo(dc, x[3], y[3]);
    } else {
      auto at = [&](int32_t i) {
        return A[i] + static_cast<int32_t>(std::trunc(l * (B[i] - A[i])));
      };
      Gdi_MoveToEx(dc, at(0), at(1), nullptr);
      Gdi_LineTo(dc, at(2), at(3));
    }
  }
}

void DrawNested(GdiDc* dc, const MarkAnimation* a, int32_t c) {
  const ShortRect& r = a->area;
  const int32_t m = (r.left + r.right) >> 1;
  const int32_t u = (r.top + r.bottom) >> 1;
  // The 2 pixels held back are half the pen's width, so the outline stays inside the repainted
  // area. For a width of 100 and half = 4, sx is 48 / 4 = 12 and the largest rectangle runs from 2
  // to 98.
  const int32_t sx = (m - r.left - 2) / a->half;
  const int32_t sy = (u - r.top - 2) / a->half;
  GdiObject* oldBrush = Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullBrush));
  // Only the newest rectangle and the one inside it are drawn; for c = 1 there is just one.
  for (int32_t i = c > 1 ? c - 1 : c; i <= c; ++i) {
    Gdi_Rectangle(dc, m - i * sx, u - i * sy, m + i * sx, u + i * sy);
  }
  if (oldBrush) Gdi_SelectObject(dc, oldBrush);
}

// Returns at once if the work of the frame has used up its time. The loop covers a sleep that ends
// early, and the 1 keeps it from spinning when the tick count has reached the deadline.
void WaitFor(Deadline deadline) {
  while (!Win_DeadlinePassed(deadline)) {
    const uint64_t now = Host_GetTickCount();
    Host_Sleep(static_cast<uint32_t>(deadline > now ? deadline - now : 1));
  }
}

}  // namespace

void MarkAnim_Init(MarkAnimation* a, int32_t slot, SketchObject* const* objects, int32_t count) {
  *a = {};
  a->slot = slot;
  a->frameCount = static_cast<int16_t>(IsValueSlot(slot) ? 6 : kMarkAnimFrames);
  a->half = static_cast<int16_t>(a->frameCount / 2);
  a->frame = 1;
  a->area = kShortRectEmpty;
  // Takes at most three objects. Places not filled stay null, and MarkAnim_PrepareFrame then shows
  // nothing if the slot needs them.
  for (int32_t i = 0; i < count && i < 3; ++i) a->objects[i] = objects[i];
  if (slot == 8) InitSweep(a);
}

void MarkAnim_PrepareFrame(MarkAnimation* a) {
  a->area = kShortRectEmpty;
  const int32_t needed = NeededObjects(a->slot);
  for (int32_t i = 0; i < needed; ++i) {
    // A slot not set or an object that is undefined now: nothing to show.
    if (!a->objects[i] || !a->objects[i]->exists) return;
  }
  if (!ComputeShapes(a)) a->area = kShortRectEmpty;
}

void MarkAnim_DrawFrame(DrawHook* hook, const ShortRect*, ViewContext* context) {
  // The cast from the hook to the whole animation holds only while the hook is the first member of
  // MarkAnimation.
  const auto* a = reinterpret_cast<const MarkAnimation*>(hook);
  GdiDc* dc = context ? context->currentDc : nullptr;
  if (!dc || Geom_RectIsEmpty(&a->area)) return;
  const int32_t f = a->frame;
  // Counts up and down again: for 6 frames the values are 1, 2, 3, 3, 2, 1, and frame 7 gives 0.
  const int32_t rings = f <= a->half ? f : a->frameCount - f + 1;
  // After the last frame nothing is drawn, so its repaint leaves no trace.
  if (rings <= 0) return;
  if (IsRingSlot(a->slot)) {
    DrawRings(dc, a, rings);
    return;
  }
  GdiObject* pen = Gdi_CreatePen(kPsSolid, kDashPenWidth, 0x000000);
  if (!pen) return;
  GdiObject* oldPen = Gdi_SelectObject(dc, pen);
  const int32_t oldRop = Gdi_SetROP2(dc, kR2Not);
  if (IsDashSlot(a->slot) || a->slot == 8) {
    DrawTrail(dc, a);
  } else if (a->slot == 20) {
    DrawNested(dc, a, rings);
  }
  // The old pen goes back before the deletion, because a GDI pen must not be deleted while it is
  // selected into a device context.
  Gdi_SetROP2(dc, oldRop);
  Gdi_SelectObject(dc, oldPen);
  Gdi_DeleteObject(pen);
}

void ViewBuf_AnimateMark(int32_t slot, SketchObject* const* objects, int32_t count) {
  Sketch* page = g_CurrentSketch;
  if (!page || !objects) return;
  MarkAnimation animation;
  MarkAnim_Init(&animation, slot, objects, count);
  // The hook points into this function's stack, so every way out from here on must reach the
  // removal at the end; that is why the loop uses break and not return.
  Obj_AddDrawHook(&animation.hook, MarkAnim_DrawFrame, page);
  for (int16_t frame = 1; frame <= animation.frameCount; ++frame) {
    Deadline deadline = 0;
    // The clock starts before the frame is worked out and painted, so that time counts towards the
    // frame's length.
    Win_SetDeadline(&deadline, kMarkAnimFrameMs);
    animation.frame = frame;
    MarkAnim_PrepareFrame(&animation);
    Sketch_RunIdleStep();
    // An idle task may have switched the current page; the frames belong
    // to the page they started on.
    if (g_CurrentSketch != page) break;
    Sketch_AddDirtyRect(&animation.area);
    ViewBuf_RedrawDirty(1);
    // The next repaint wipes this frame.
    Sketch_AddDirtyRect(&animation.area);
    WaitFor(deadline);
  }
  // One past the last frame draws nothing, so this repaint of the area still marked dirty wipes
  // the last frame. It is skipped if another page has become current.
  animation.frame = static_cast<int16_t>(animation.frameCount + 1);
  if (g_CurrentSketch == page) ViewBuf_RedrawDirty(1);
  Obj_RemoveDrawHook(&animation.hook);
}
