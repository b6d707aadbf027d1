// Axes: the line across the view, a tick every k-th step from the origin and
// a label every m-th step (none at the origin).
#include "platform/render/axis_render.h"

#include <cmath>

#include "engine/base/codes.h"
#include "engine/model/kind_records.h"
#include "platform/gdi/metrics.h"
#include "platform/render/render_state.h"
#include "platform/render/renderers.h"
#include "platform/render/tick_labels.h"

namespace {

int16_t Short(int64_t v) {
  // Values outside 16 bits stick at the nearest limit: 40000 becomes 32767, where a plain cast
  // would wrap to -25536 and put the line on the other side.
  return static_cast<int16_t>(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

// v mod n made non-negative; n of 0 or less counts as 1.
int32_t Modulo(int64_t v, int32_t n) {
  if (n <= 0) return 0;
  // The remainder takes the sign of v, so -3 % 5 is -3 and needs the 5 added to give 2. Indices
  // are negative when the origin lies before the range.
  const int64_t m = v % n;
  return static_cast<int32_t>(m < 0 ? m + n : m);
}

// Labels show absolute values when the axis belongs to a polar system and
// no rectangular one comes before it.
int32_t AbsoluteLabels(const SketchObject* axis) {
  // Stays 0 for an axis without a coordinate system among its children. One system with a nonzero
  // gridForm settles the answer as 0, even after another has set this to 1.
  int32_t absolute = 0;
  uint16_t count = 0;
  void** children = ObjList_Items(axis->children, &count);
  for (uint16_t i = 0; children && i < count; ++i) {
    const auto* child = static_cast<const SketchObject*>(children[i]);
    if (child->kind != kKindCoordSys) continue;
    if (Obj_KindRecord<CoordSysObject>(child)->gridForm != 0) return 0;
    absolute = 1;
  }
  return absolute;
}

// The ticks and labels along the axis, between the range the layout was
// made for; `along` is the paint area's far edge along the axis.
void DrawTicks(ViewContext* context, SketchObject* axis, const AxisTickLayout& layout,
               int32_t farEdge, int32_t vertical) {
  const AxisObject* a = Obj_KindRecord<AxisObject>(axis);
  GdiDc* dc = context->currentDc;
  const int32_t k = a->stepsPerTick > 0 ? a->stepsPerTick : 1;
  const int32_t m = a->stepsPerLabel > 0 ? a->stepsPerLabel : 1;
  int32_t tickCounter = layout.tickCounter;
  int32_t labelCounter = layout.labelCounter;
  // The walk goes toward growing pixels while the index falls, so positive indices lie left of the
  // origin or above it. With the origin at 100, a step of 30 and firstIndex 3, the positions are
  // 10, 40, 70 and 100 for n = 3, 2, 1 and 0.
  double at = (vertical ? a->originY : a->originX) - layout.firstIndex * a->step;
  int32_t n = layout.firstIndex;
  // Runs count + 1 times, since a range can hold one position more than the whole steps that fit
  // in it; a count of -1 skips the loop. The last position may lie past the far edge: its tick is
  // then left out, but its label is still drawn because part of it may reach into view.
  for (int32_t i = 0; i <= layout.count; ++i) {
    const int32_t p = Geom_ToPixel(at);
    if (tickCounter == 0 && p <= farEdge) {
      const GdiPoint tick[2] = {
          vertical ? GdiPoint{layout.tickFrom, p} : GdiPoint{p, layout.tickFrom},
          vertical ? GdiPoint{layout.tickTo, p} : GdiPoint{p, layout.tickTo}};
      Gdi_Polyline(dc, tick, 2);
    }
    if (n != 0 && labelCounter == 0) {
      if (vertical) {
        Render_DrawVerticalTickLabel(context, axis, n, layout.tickFrom, p, layout.absolute);
      } else {
        Render_DrawHorizontalTickLabel(context, axis, n, p, layout.tickTo, layout.absolute);
      }
    }
    // Each counter keeps equal to n modulo its interval as n falls. With k = 5 and a start at 3 it
    // runs 3, 2, 1, 0, 4, 3, and the tick comes at 0.
    tickCounter = (tickCounter ? tickCounter : k) - 1;
    labelCounter = (labelCounter ? labelCounter : m) - 1;
    at += a->step;
    --n;
  }
}

void DrawAxis(ViewContext* context, SketchObject* axis, GdiObject* tickPen, int32_t vertical) {
  RenderFpuGuard guard;
  GdiDc* dc = context->currentDc;
  const GdiRect& paint = context->paintArea;
  const GdiRect& clip = context->lineClip;
  AxisTickLayout layout;
  Render_AxisTickLayout(&layout, axis, vertical ? paint.top : paint.left,
                        vertical ? paint.bottom : paint.right);
  const GdiPoint line[2] = {
      vertical ? GdiPoint{layout.axisPosition, clip.top} : GdiPoint{clip.left, layout.axisPosition},
      vertical ? GdiPoint{layout.axisPosition, clip.bottom}
               : GdiPoint{clip.right, layout.axisPosition}};
  // Uses the pen the caller selected, so it has to come before the tick pen is selected. The save
  // and restore around the ticks give that pen and the font back.
  Gdi_Polyline(dc, line, 2);
  Gdi_SaveDC(dc);
  if (GdiObject* font = Win_NumberFont()) Gdi_SelectObject(dc, font);
  Gdi_SelectObject(dc, tickPen);
  DrawTicks(context, axis, layout, vertical ? paint.bottom : paint.right, vertical);
  Gdi_RestoreDC(dc, -1);
}

}  // namespace

void Render_AxisTickLayout(AxisTickLayout* layout, const SketchObject* axis, int32_t start,
                           int32_t end) {
  const AxisObject* a = Obj_KindRecord<AxisObject>(axis);
  const int32_t ox = Geom_ToPixel(a->originX);
  const int32_t oy = Geom_ToPixel(a->originY);
  const bool vertical = a->horizontal == 0;
  layout->axisPosition = Short(vertical ? ox : oy);
  layout->originAlong = Short(vertical ? oy : ox);
  const int32_t labelSize = Win_Metric(vertical ? kMetricLabelHeight : kMetricLabelWidth);
  // On screen, a label size of 40 widens a range of 0..500 to -20..520. DrawTicks still gets the
  // unwidened far edge, so the extra positions at that end yield labels without ticks.
  if (!Render_PrintMode()) {
    // Labels partly inside the view are drawn too.
    start -= labelSize / 2;
    end += labelSize / 2;
  }
  layout->rangeStart = Short(start);
  layout->rangeEnd = Short(end);
  const int32_t tick = Win_Metric(kMetricTickLength);
  // Computed in 64 bits and then clamped, so an axis position already at the 16-bit limit cannot
  // wrap. A tick length of 4 at position 100 gives 97 and 104.
  layout->tickFrom = Short(int64_t{layout->axisPosition} - tick + 1);
  layout->tickTo = Short(int64_t{layout->axisPosition} + tick);
  const double step = a->step;
  // Rounding down picks the first position at or after the range start. An origin at -50 with the
  // range starting at 0 and a step of 30 gives floor(-1.67) = -2, which is pixel -50 + 60 = 10.
  const double first = std::floor((double(layout->originAlong) - layout->rangeStart) / step);
  const double count = (double(layout->rangeEnd) - layout->rangeStart) / step;
  // A step too small to show or not a number leaves no ticks.
  const bool usable = step > 0 && std::isfinite(first) && std::fabs(first) < 1e9 &&
                      std::isfinite(count) && count < 1e6;
  // The limits are checked before these casts because converting an out-of-range or non-finite
  // double to an integer is undefined. The count falls back to -1, not 0, as 0 would still visit
  // one position.
  layout->firstIndex = usable ? static_cast<int32_t>(first) : 0;
  layout->count = usable ? static_cast<int32_t>(count) : -1;
  layout->tickCounter = Modulo(layout->firstIndex, a->stepsPerTick);
  layout->labelCounter = Modulo(layout->firstIndex, a->stepsPerLabel);
  layout->absolute = AbsoluteLabels(axis);
}

void Render_DrawVerticalAxis(ViewContext* context, SketchObject* axis, GdiObject* tickPen) {
  DrawAxis(context, axis, tickPen, 1);
}

void Render_DrawHorizontalAxis(ViewContext* context, SketchObject* axis, GdiObject* tickPen) {
  DrawAxis(context, axis, tickPen, 0);
}

void Render_DrawAxis(ViewContext* context, SketchObject* object) {
  GdiDc* dc = context ? context->currentDc : nullptr;
  if (!dc) return;
  RenderFpuGuard guard;
  if (context->traceDc && dc == context->traceDc) {
    // A traced axis leaves only its line.
    Render_DrawStraight(context, object);
    return;
  }
  const int32_t lighten = object->type != kTypeParametricColour;
  GdiObject* linePen = Render_CreateObjectPen(context, object->colour, object->colourState,
                                              object->lineWeight, lighten);
  // Ticks take the object's colour but neither its state nor its line weight, so a thick axis
  // keeps thin ticks.
  GdiObject* tickPen = Render_CreateObjectPen(context, object->colour, 0, kRenderThin, lighten);
  // With either pen missing nothing is drawn, and the one that was made is still released below.
  if (linePen && tickPen) {
    Gdi_SaveDC(dc);
    Gdi_SetBkMode(dc, kBkTransparent);
    Gdi_SelectObject(dc, linePen);
    const ColorRef text = Gdi_SetTextColor(dc, Render_ObjectColor(object));
    if (Obj_KindRecord<AxisObject>(object)->horizontal) {
      Render_DrawHorizontalAxis(context, object, tickPen);
    } else {
      Render_DrawVerticalAxis(context, object, tickPen);
    }
    Gdi_SetTextColor(dc, text);
    Gdi_RestoreDC(dc, -1);
  }
  // Deleted only after the restore has taken them out of the DC; a pen must not be deleted while
  // it is selected.
  Gdi_DeleteObject(linePen);
  Gdi_DeleteObject(tickPen);
}
