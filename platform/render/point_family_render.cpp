// Families of points: dots, joined curves, the highlights of both and the
// end marks of plots.
#include "platform/render/point_family_render.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/kinds/locus.h"
#include "engine/model/kind_records.h"
#include "engine/model/path_class.h"
#include "platform/gdi/metrics.h"
#include "platform/render/render_state.h"
#include "platform/render/renderers.h"
#include "platform/smooth/smooth.h"

namespace {

// Byte offsets of the member fields read here.
constexpr size_t kLocusStateAt = 16;
constexpr size_t kLocusColourAt = 24;
// Both layouts start with x and y as floats at bytes 0 and 4 and differ after that, so a sample
// read with the wrong image flag yields a meaningless state and colour.
constexpr size_t kImageExistsAt = 8;
constexpr size_t kImageColourAt = 12;

constexpr double kPi = 3.141592653589793;

// A locus member's states as drawn: a gap, the first of a new piece.
constexpr int32_t kMemberGap = 0;
constexpr int32_t kMemberNewPiece = 1;

// Dots highlighted along a locus at most, and at least.
constexpr int32_t kHighlightDots = 10;
constexpr int32_t kHighlightDotsMin = 2;

// One sample decoded by Read, so the callbacks need not care which layout it came from. The colour
// stays 0 unless memberColors is on.
struct Member {
  float x;
  float y;
  int32_t state;  // an iteration image's existing member reads as a new piece
  ColorRef colour;
};

// Copies the fields out with memcpy because the sample is a plain byte pointer with no promise of
// alignment for a float or an int32_t.
Member Read(const uint8_t* sample, int32_t image) {
  Member m{};
  std::memcpy(&m.x, sample, sizeof m.x);
  std::memcpy(&m.y, sample + 4, sizeof m.y);
  std::memcpy(&m.state, sample + (image ? kImageExistsAt : kLocusStateAt), sizeof m.state);
  if (image && m.state) m.state = kMemberNewPiece;
  // Only families drawn in their members' colours have them.
  if (g_RenderState.memberColors) {
    std::memcpy(&m.colour, sample + (image ? kImageColourAt : kLocusColourAt), sizeof m.colour);
    m.colour &= 0xFFFFFF;
  }
  return m;
}

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2. The spacing of rounded points
// therefore does not change where a curve crosses zero.
int32_t Round(float v) {
  return static_cast<int32_t>(std::floor(v + 0.5));
}

// The member's colour, faded while a fading object is set.
ColorRef MemberColour(ColorRef colour) {
  if (g_RenderState.fadingObject) Render_FadeColor(&colour);
  return colour;
}

int32_t IsLocus(const SketchObject* object) {
  return object->kind == kKindLocus;
}

// Does not test the kind itself, so callers ask IsLocus first.
const LocusObject* LocusOf(const SketchObject* object) {
  return Obj_KindRecord<LocusObject>(object);
}

// ---------------------------------------------------------------- members

// One dot with the DC's brush and pen.
int32_t PointMember(void* data, const uint8_t* sample, int32_t) {
  auto* run = static_cast<CurveRun*>(data);
  const Member m = Read(sample, run->image);
  if (m.state == kMemberGap) return 1;
  const int32_t x = static_cast<int16_t>(Round(m.x));
  const int32_t y = static_cast<int16_t>(Round(m.y));
  const int32_t d = run->dotSize;
  GdiDc* dc = run->context->currentDc;
  GdiObject* brush = nullptr;
  if (g_RenderState.memberColors) {
    brush = Gdi_CreateSolidBrush(MemberColour(m.colour));
    if (!brush) return 1;
    // The DC is saved around the member's own brush so that the brush is out of the DC again
    // before it is deleted, and the family's brush is back for the next member.
    Gdi_SaveDC(dc);
    Gdi_SelectObject(dc, brush);
  }
  const int32_t left = x - d / 2;
  const int32_t top = y - d / 2;
  // With the null pen GDI fills one pixel less in each direction, and the right and bottom edges
  // are exclusive, hence the + 1. For d = 5 and x = 100 the call spans 98 to 104 and fills columns
  // 98 to 102, centred on 100. A hot family has a real pen, whose border adds one more column and
  // row.
  Gdi_Rectangle(dc, left, top, left + d + 1, top + d + 1);
  if (brush) {
    Gdi_RestoreDC(dc, -1);
    Gdi_DeleteObject(brush);
  }
  return 1;
}

int32_t SmoothPointMember(void* data, const uint8_t* sample, int32_t) {
  auto* run = static_cast<CurveRun*>(data);
  const Member m = Read(sample, run->image);
  if (m.state == kMemberGap) return 1;
  const int32_t d = run->dotSize;
  const ColorRef colour = g_RenderState.memberColors ? MemberColour(m.colour) : run->colour;
  // Centred on the member, as the square without smoothing is on its pixel.
  Smooth_FillRect(Render_GetSmoothGraphics(run->context), m.x - d / 2.0, m.y - d / 2.0, d, d,
                  colour);
  return 1;
}

// The outcode of a pixel against the rectangle grown by the margin.
int32_t Outcode(int32_t x, int32_t y, const GdiRect& r) {
  int32_t m = 0;
  if (x < r.left - kCurveOutsideMargin) m |= 1;
  if (x > r.right + kCurveOutsideMargin) m |= 2;
  if (y < r.top - kCurveOutsideMargin) m |= 4;
  if (y > r.bottom + kCurveOutsideMargin) m |= 8;
  return m;
}

// The run restarted with the member alone.
void RestartAt(CurveRun* run, const Member& m) {
  if (run->smooth) {
    run->floats[0] = {m.x, m.y};
  } else {
    run->points[0] = {Round(m.x), Round(m.y)};
  }
  run->count = 1;
}

// Collects members into the run and draws it in stretches, skipping segments that cannot reach the
// painted area. The last stretch is still in the run when the iteration ends, so
// Render_PointFamily has to flush it.
int32_t CurveMember(void* data, const uint8_t* sample, int32_t) {
  auto* run = static_cast<CurveRun*>(data);
  const Member m = Read(sample, run->image);
  if (m.state == kMemberGap) {
    // A lone point before a gap is never drawn.
    if (run->count > 1) Render_FlushCurveRun(run);
    run->count = 0;
    return 1;
  }
  const GdiRect& r = run->dashed ? run->context->lineClip : run->context->paintArea;
  const int32_t code = Outcode(Round(m.x), Round(m.y), r);
  const int32_t previous = g_RenderState.previousOutcode;
  // A new piece is not appended yet: the old run must be flushed first, or a line would join the
  // two pieces.
  if (m.state != kMemberNewPiece) Render_AppendCurvePoint(run, sample, m.colour);
  // The run is drawn when the curve has just left the area, when the run is full, or when a new
  // piece starts. Flushing empties it, so the member is appended again as the first point of the
  // next stretch; without that a gap would show at the joint. Flushing at kCurveRunPoints also
  // keeps the run within the arrays of Render_OutlineCurveRun.
  if ((code != 0 && (code & previous) == 0 && run->count > 1) || run->count == kCurveRunPoints ||
      m.state == kMemberNewPiece) {
    if (run->count > 0) Render_FlushCurveRun(run);
    Render_AppendCurvePoint(run, sample, m.colour);
  } else if (code & previous) {
    // This member and the one before lie beyond the same side.
    RestartAt(run, m);
  }
  // Kept so the next member can be tested against this one. When the curve comes back in, the run
  // still holds the last outside point, so the entering segment is drawn up to the edge.
  g_RenderState.previousOutcode = code;
  return 1;
}

// The highlight square of every step-th member of a family drawn as dots.
struct DotHighlight {
  ViewContext* context;
  double counter;
  // With step 0, as for iteration images, every member that is not a gap gets a square.
  double step;
  int32_t image;
  int32_t smooth;
};

int32_t PointMemberSelected(void* data, const uint8_t* sample, int32_t) {
  auto* h = static_cast<DotHighlight*>(data);
  const Member m = Read(sample, h->image);
  // Gaps are counted too, but step is taken off only when a square is drawn, so a square that
  // falls due on a gap moves to the next existing member.
  h->counter += 1;
  if (h->counter <= h->step || m.state == kMemberGap) return 1;
  h->counter -= h->step;
  if (h->smooth) {
    Smooth_FillRect(Render_GetSmoothGraphics(h->context), m.x - 4.5, m.y - 4.5, 9, 9,
                    g_RenderState.penColor);
  } else {
    const int32_t x = Round(m.x), y = Round(m.y);
    // Uses whatever pen and brush the DC holds; Render_DrawPointFamilySelected selects none for
    // families drawn as dots, so the choice is its caller's.
    Gdi_Rectangle(h->context->currentDc, x - 1, y - 1, x + 2, y + 2);
  }
  return 1;
}

// ---------------------------------------------------------------- end marks

void SmoothArrowhead(ViewContext* context, float x, float y, double theta, int32_t thick,
                     ColorRef colour) {
  double a = Win_Metric(kMetricArrowhead);
  const double ux = std::cos(theta), uy = std::sin(theta);
  const double nx = std::sin(theta), ny = -std::cos(theta);
  double tx = x, ty = y;
  // A thick head is half as large again and is pushed forward by half its length, which puts the
  // notch on the curve's end. With a = 10 and theta = 0, a becomes 15, the tip lies at x + 7.5,
  // the notch at x and the rear corners at x - 7.5.
  if (thick) {
    a *= 1.5;
    tx += a / 2 * ux;
    ty += a / 2 * uy;
  }
  const GdiPointF shape[4] = {
      {float(tx), float(ty)},
      {float(tx - a * ux + a / 2 * nx), float(ty - a * uy + a / 2 * ny)},
      {float(tx - a / 2 * ux), float(ty - a / 2 * uy)},  // the notch
      {float(tx - a * ux - a / 2 * nx), float(ty - a * uy - a / 2 * ny)},
  };
  Smooth_FillPolygon(Render_GetSmoothGraphics(context), shape, 4, colour);
}

}  // namespace

// ---------------------------------------------------------------- runs

void Render_AppendCurvePoint(CurveRun* run, const uint8_t* member, ColorRef colour) {
  // Adds the member to the run. In families with member colours it also draws the segment at once,
  // because one polyline has one pen and each segment may need another colour.
  const Member m = Read(member, run->image);
  if (run->smooth) {
    run->floats[run->count++] = {m.x, m.y};
  } else {
    const GdiPoint p = {Round(m.x), Round(m.y)};
    // Members that round to the same pixel are stored once, so the GDI run has no zero-length
    // segments from which Render_OutlineCurveRun would have to take a direction.
    const bool same = run->count > 0 && run->points[run->count - 1].x == p.x &&
                      run->points[run->count - 1].y == p.y;
    run->points[run->count] = p;
    if (!same) ++run->count;
  }
  if (!g_RenderState.memberColors || run->count < 2) return;
  // Each segment in the colour of its end member.
  colour = MemberColour(colour & 0xFFFFFF);
  GdiDc* dc = run->context->currentDc;
  if (run->smooth) {
    Smooth_DrawLines(Render_GetSmoothGraphics(run->context), run->floats, run->count, run->width,
                     colour, run->dashed);
  } else if (GdiObject* pen =
                 Gdi_CreatePen(g_RenderState.memberPenStyle, g_RenderState.penWidth, colour)) {
    Gdi_SaveDC(dc);
    Gdi_SelectObject(dc, pen);
    Render_PolylineRun(dc, run->points, run->count);
    Gdi_RestoreDC(dc, -1);
    Gdi_DeleteObject(pen);
  }
  // The end of this segment starts the next one. With member colours the run thus holds a single
  // point afterwards, and a later flush finds nothing left to draw.
  RestartAt(run, m);
}

// Draws what the run holds and empties it. A caller that continues the same piece must append the
// joining point again. Runs of fewer than two points draw nothing on any path.
void Render_FlushCurveRun(CurveRun* run) {
  if (!run->smooth) {
    if (run->highlight) {
      Render_OutlineCurveRun(run);
    } else {
      Render_PolylineRun(run->context->currentDc, run->points, run->count);
    }
  } else if (run->count >= 2) {
    SmoothGraphics* g = Render_GetSmoothGraphics(run->context);
    if (run->highlight) {
      // A band in the highlight colour, its middle cleared; the curve is
      // drawn over it afterwards.
      Smooth_DrawLines(g, run->floats, run->count, run->width + 4, Render_PageHighlight(), 0);
      // The second pass is 2 narrower than the first, leaving a rim of 1 on each side: at width 1,
      // a band of 5 is cleared to 3.
      Smooth_DrawLines(g, run->floats, run->count, run->width + 2, Render_PageBackground(), 0);
    } else {
      Smooth_DrawLines(g, run->floats, run->count, run->width, run->colour, run->dashed);
    }
  }
  run->count = 0;
}

// Most runs spread in both directions and go to GDI as they are, as soon as the loop has seen
// that. A run along one row or column is replaced by a single straight line over its extent.
void Render_PolylineRun(GdiDc* dc, const GdiPoint* points, int32_t count) {
  if (count < 2) return;
  int32_t minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
  for (int32_t i = 1; i < count; ++i) {
    const GdiPoint& p = points[i];
    if (p.x < minX) minX = p.x;
    if (p.x > maxX) maxX = p.x;
    if (p.y < minY) minY = p.y;
    if (p.y > maxY) maxY = p.y;
    if (minX < maxX && minY < maxY) {
      Gdi_Polyline(dc, points, count);
      return;
    }
  }
  // Along one column or one row: the pixels the polyline covers, which
  // leaves out its last point when that is the farthest in its direction.
  const GdiPoint& last = points[count - 1];
  // The comparisons are strict, so a last point that ties with an earlier one is not beyond all
  // and its pixel stays covered.
  bool lastBeyondAll[4] = {true, true, true, true};  // left, right, above, below
  for (int32_t i = 0; i < count - 1; ++i) {
    if (!(last.x < points[i].x)) lastBeyondAll[0] = false;
    if (!(last.x > points[i].x)) lastBeyondAll[1] = false;
    if (!(last.y < points[i].y)) lastBeyondAll[2] = false;
    if (!(last.y > points[i].y)) lastBeyondAll[3] = false;
  }
  if (minX == maxX) {
    // LineTo leaves out its end pixel. Points at y = 2, 9, 4 draw from 2 to 10 and cover 2 to 9; y
    // = 2, 9 covers 2 to 8, as the last point is the lowest; y = 9, 2 starts at 3 and covers 3 to
    // 9. If all points coincide, one pixel is drawn.
    Gdi_MoveToEx(dc, minX, minY + (lastBeyondAll[2] ? 1 : 0), nullptr);
    Gdi_LineTo(dc, minX, maxY + (lastBeyondAll[3] ? 0 : 1));
  } else {
    Gdi_MoveToEx(dc, minX + (lastBeyondAll[0] ? 1 : 0), minY, nullptr);
    Gdi_LineTo(dc, maxX + (lastBeyondAll[1] ? 0 : 1), minY);
  }
}

// Draws two copies of the run, one on each side of it, by moving points along the axis the segment
// travels least. A point gets h2 from the segment that ends in it and h1 from the one that starts
// there, so on a straight stretch the shares add up to w, and at a corner both axes are moved.
void Render_OutlineCurveRun(CurveRun* run) {
  const int32_t n = run->count;
  if (n < 2) return;
  const GdiPoint* p = run->points;
  GdiPoint a[kCurveRunPoints];
  GdiPoint b[kCurveRunPoints];
  std::memcpy(a, p, sizeof(GdiPoint) * n);
  std::memcpy(b, p, sizeof(GdiPoint) * n);
  const int32_t w = run->highlightWidth;
  const int32_t h1 = w / 2;
  const int32_t h2 = w - h1;
  const bool closed = p[0].x == p[n - 1].x && p[0].y == p[n - 1].y;
  // Moves a point of A by v and the same point of B by -v on one axis.
  auto displace = [&](int32_t i, bool onY, int32_t v) {
    if (onY) {
      a[i].y += v;
      b[i].y -= v;
    } else {
      a[i].x += v;
      b[i].x -= v;
    }
  };
  auto move = [&](int32_t i, bool onY, int32_t v) {
    if (onY) {
      a[i].y += v;
      b[i].y += v;
    } else {
      a[i].x += v;
      b[i].x += v;
    }
  };
  for (int32_t k = 1; k < n; ++k) {
    const int32_t dx = p[k].x - p[k - 1].x;
    const int32_t dy = p[k].y - p[k - 1].y;
    // A lies left of the direction of travel, B right.
    const bool onY = std::abs(dx) > std::abs(dy);
    const int32_t s = onY ? (dx > 0 ? -1 : 1) : (dy < 0 ? -1 : 1);
    displace(k - 1, onY, s * h1);
    displace(k, onY, s * h2);
    // The first point of an open run has no segment ending in it, so it gets the missing h2 here.
    // For w = 2, the points (0,10), (10,10), (20,10) give one copy at y = 8 and the other at y =
    // 12.
    if (k == 1 && !closed) {
      displace(0, onY, s * h2);
      if (run->startOpen) {
        // Used up by the first open run, so that runs begun after a flush in mid-curve are not
        // treated as the curve's start.
        run->startOpen = 0;
        move(0, !onY, onY ? -s * w : -s * h2);
      }
    }
    if (k == n - 1) {
      if (closed) {
        // On a closed run the last point is the first one again, so the last segment's share goes
        // to point 0. It is copied back after the loop so that both outlines close.
        displace(0, onY, s * h2);
      } else {
        displace(n - 1, onY, s * (onY ? h1 : h2));
        if (run->endOpen) move(n - 1, !onY, s * h2);
      }
    }
  }
  if (closed) {
    a[n - 1] = a[0];
    b[n - 1] = b[0];
  }
  Render_PolylineRun(run->context->currentDc, a, n);
  Render_PolylineRun(run->context->currentDc, b, n);
}

// ---------------------------------------------------------------- end marks

void Render_PlotEndMark(ViewContext* context, const uint8_t* member, int32_t kind,
                        const double* direction, ColorRef fill, int32_t thick) {
  // Reads the locus layout, so only samples of a locus may be passed.
  const Member m = Read(member, 0);
  if (m.state == kMemberGap) return;
  const int32_t d = Win_Metric(thick ? kMetricEndMarkLarge : kMetricEndMarkSmall);
  // The curve keeps the direction from beyond its end into it; the head
  // points the other way, out of the curve, as the curve goes on.
  const double outward = *direction + kPi;
  if (Render_Smoothing(context)) {
    if (kind == kCurveEndArrow) {
      SmoothArrowhead(context, m.x, m.y, outward, thick, fill);
    } else if (kind == kCurveEndPlain) {
      Smooth_FillRect(Render_GetSmoothGraphics(context), m.x - d / 2.0, m.y - d / 2.0, d, d, fill);
    }
    return;
  }
  const int32_t x = Round(m.x), y = Round(m.y);
  if (kind == kCurveEndArrow) {
    Render_DrawArrowhead(context, {static_cast<int16_t>(x), static_cast<int16_t>(y)}, outward);
  } else if (kind == kCurveEndPlain) {
    GdiDc* dc = context->currentDc;
    GdiObject* brush = Gdi_CreateSolidBrush(fill);
    GdiObject* pen = Gdi_CreatePen(kPsSolid, 0, fill);
    if (brush && pen) {
      Gdi_SaveDC(dc);
      Gdi_SelectObject(dc, brush);
      Gdi_SelectObject(dc, pen);
      // The pen has the fill's colour and the right and bottom edges are exclusive, so the square
      // is exactly d pixels wide, border included.
      Gdi_Rectangle(dc, x - d / 2, y - d / 2, x - d / 2 + d, y - d / 2 + d);
      Gdi_RestoreDC(dc, -1);
    }
    Gdi_DeleteObject(brush);
    Gdi_DeleteObject(pen);
  }
}

// ---------------------------------------------------------------- the family

void Render_PointFamily(ViewContext* context, SketchObject* object, const uint8_t*,
                        FamilyIteratorFn iterate, void* iteratorData, int32_t highlight) {
  RenderFpuGuard guard;
  GdiDc* dc = context->currentDc;
  const ColorRef fill = Render_ObjectColor(object);
  const uint32_t state = object->colourState;
  const bool locus = IsLocus(object) != 0;
  const LocusObject* L = locus ? LocusOf(object) : nullptr;
  const bool open = locus && L->endKind != kPathClosed;
  const bool dots = !locus || L->drawnAsPoints;
  const bool hot = (state & kRenderHot) != 0;

  // The run starts out uninitialised and is handed to the callbacks, so each field they read has
  // to be set before iterate is called.
  CurveRun run;
  run.context = context;
  run.count = 0;
  run.smooth = Render_Smoothing(context);
  run.colour = g_RenderState.penColor;
  run.highlight = highlight;
  run.startOpen = highlight && open;
  // Stays 0 during the iteration, because only the final flush below knows that it draws the
  // curve's end.
  run.endOpen = 0;
  run.image = locus ? 0 : 1;

  Render_SetMemberPenStyle(kPsSolid);
  switch (object->lineWeight) {
    case kRenderDotted:
      run.dotSize = Win_Metric(kMetricDotDotted);
      Render_SetMemberPenStyle(kPsDot);
      break;
    case kRenderThick:
      run.dotSize = Win_Metric(kMetricDotThick);
      break;
    default:
      run.dotSize = Win_Metric(kMetricDotThin);
      break;
  }
  run.highlightWidth = object->lineWeight == kRenderThick ? 3 : 2;

  GdiObject* dotBrush = nullptr;
  GdiObject* dotPen = nullptr;
  if (dots) {
    Gdi_SaveDC(dc);
    const ColorRef colour =
        Render_PenColor(context, object->colour, state, object->type != kTypeParametricColour);
    dotBrush = Gdi_CreateSolidBrush(colour);
    if (dotBrush) Gdi_SelectObject(dc, dotBrush);
    if (hot) {
      dotPen = Gdi_CreatePen(kPsSolid, 0, context->hotColor);
      if (dotPen) Gdi_SelectObject(dc, dotPen);
    } else {
      // Without a pen the dots have no border, which PointMember's rectangle allows for.
      Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullPen));
    }
  }
  run.width = object->lineWeight == kRenderThick ? 3.0f : 1.0f;
  run.dashed = object->lineWeight == kRenderDotted && !hot ? 1 : 0;
  // The GDI curve gets its look from the pen the caller selected; the smooth one takes it from the
  // run, so the hot colour and extra width are set here. A thin curve goes from 1 to 2, a thick
  // one from 3 to 4.
  if (run.smooth && hot) {
    run.colour = context->hotColor;
    run.dashed = 0;
    run.width += 1;
    run.dotSize += 1;
  }

  FamilySampleFn member = !dots ? CurveMember : run.smooth ? SmoothPointMember : PointMember;
  // The outcode is global and would otherwise carry over from the family drawn before. 0 counts as
  // inside, so the first member is not dropped.
  g_RenderState.previousOutcode = 0;
  iterate(iteratorData, member, &run);
  // The dot callbacks leave count at 0, so this concerns joined curves only. A curve that ends in
  // a gap has been flushed already.
  if (locus && run.count > 0) {
    run.endOpen = highlight && open;
    Render_FlushCurveRun(&run);
  }
  if (dots) {
    Gdi_RestoreDC(dc, -1);
    Gdi_DeleteObject(dotBrush);
    Gdi_DeleteObject(dotPen);
  }

  // The end marks of the plotted domain; not in a trace nor a highlight.
  if (!highlight && locus && !(state & kRenderTraceLook) && L->samples && L->sampleCount > 0 &&
      !(L->startMark == kCurveEndNothing && L->endMark == kCurveEndNothing)) {
    const int32_t style = object->lineWeight == kRenderDotted ? kRenderThin : object->lineWeight;
    GdiObject* pen = Render_CreateObjectPen(context, fill, state, style, 1);
    if (pen) {
      const int32_t thick = object->lineWeight == kRenderThick;
      Gdi_SaveDC(dc);
      Gdi_SelectObject(dc, pen);
      if (L->startMark != kCurveEndNothing) {
        Render_PlotEndMark(context, L->samples, L->startMark, &L->startAngle, fill, thick);
      }
      if (L->endMark != kCurveEndNothing) {
        // Samples are stepped over by sampleSize bytes; the count was checked above, so the index
        // is at least 0.
        const uint8_t* last = L->samples + size_t(L->sampleCount - 1) * L->sampleSize;
        Render_PlotEndMark(context, last, L->endMark, &L->endAngle, fill, thick);
      }
      Gdi_RestoreDC(dc, -1);
      Gdi_DeleteObject(pen);
    }
  }
}

// Sets up the pen, member colours and fading, and lets Render_PointFamily draw. The fade level and
// fadingObject are global, so they are put back even when no pen could be made; otherwise the next
// object would be drawn faded.
void Render_DrawPointFamily(ViewContext* context, SketchObject* object, const uint8_t* data,
                            FamilyIteratorFn iterate, void* iteratorData) {
  GdiDc* dc = context ? context->currentDc : nullptr;
  if (!dc) return;
  RenderFpuGuard guard;
  const int32_t level = Render_GetFadeLevel();
  Gdi_SaveDC(dc);
  // Has to come before the fading test below, which reads memberColors.
  Render_InitMemberColors(object);
  if (object->colourState & kRenderDimmed) {
    g_RenderState.fadingObject = object;
    Render_SetFadeLevel(kRenderDimmedLevel);
  } else if ((object->colourState & kRenderFading) && g_RenderState.memberColors) {
    g_RenderState.fadingObject = object;
  }
  GdiObject* pen =
      Render_CreateObjectPen(context, object->colour, object->colourState, object->lineWeight, 1);
  if (pen) {
    Gdi_SelectObject(dc, pen);
    Render_PointFamily(context, object, data, iterate, iteratorData, 0);
  }
  Gdi_RestoreDC(dc, -1);
  Gdi_DeleteObject(pen);
  Render_SetFadeLevel(level);
  g_RenderState.fadingObject = nullptr;
}

void Render_DrawPointFamilySelected(ViewContext* context, SketchObject* object, const uint8_t* data,
                                    FamilyIteratorFn iterate, void* iteratorData) {
  GdiDc* dc = context ? context->currentDc : nullptr;
  if (!dc) return;
  RenderFpuGuard guard;
  const bool locus = IsLocus(object) != 0;
  if (locus && !LocusOf(object)->drawnAsPoints) {
    Gdi_SaveDC(dc);
    // With member colours on, each segment would be drawn as it is appended, and no run would be
    // left to outline.
    Render_SetMemberColors(0);
    GdiObject* pen = Render_CreateObjectPen(context, Render_PageHighlight(), object->colourState,
                                            kRenderThin, 1);
    if (pen) {
      Gdi_SelectObject(dc, pen);
      Render_PointFamily(context, object, data, iterate, iteratorData, 1);
    }
    Gdi_RestoreDC(dc, -1);
    Gdi_DeleteObject(pen);
    return;
  }
  // About kHighlightDots squares spread along a locus, fewer on a small
  // one; every member of an iteration image.
  DotHighlight h{context, 0, 0, locus ? 0 : 1, Render_Smoothing(context)};
  if (locus) {
    const LocusObject* L = LocusOf(object);
    const int32_t width = object->bounds.right - object->bounds.left;
    const int32_t height = object->bounds.bottom - object->bounds.top;
    // Halved while the bounds are under 4 * f both ways: 30 x 12 goes from 10 to 5 and stays
    // there, as 20 is not more than 30; 15 x 10 goes on to 2.
    int32_t f = kHighlightDots;
    while (4 * f > width && 4 * f > height && f > kHighlightDotsMin) f /= 2;
    // An open curve has one interval fewer than it has samples.
    const int32_t members = L->endKind == kPathClosed ? L->sampleCount : L->sampleCount - 1;
    h.step = double(members) / f;
  }
  // Starts beyond the step so the first member gets a square. With step 10, the first member
  // brings the counter to 11.5 and leaves 1.5; the 10th reaches 10.5 and is next, then the 20th,
  // the 30th and so on.
  h.counter = h.step + 0.5;
  iterate(iteratorData, PointMemberSelected, &h);
}
