// Points: a small disc in the object's colour with an outline in the
// contrast colour; hot and emphasised points are larger.
#include <algorithm>

#include "engine/model/kind_records.h"
#include "platform/gdi/metrics.h"
#include "platform/render/render_state.h"
#include "platform/render/renderers.h"

namespace {

constexpr int32_t kPointRadius = 2;
constexpr int32_t kLargePointRadius = 4;
constexpr int32_t kHotOutlineWidth = 3;

}  // namespace

void Render_DrawPoint(ViewContext* context, SketchObject* object) {
  GdiDc* dc = context ? context->currentDc : nullptr;
  if (!dc) return;
  RenderFpuGuard guard;
  const PointObject* point = Obj_KindRecord<PointObject>(object);
  const uint32_t state = object->colourState;
  const ColorRef fill = Render_ObjectColor(object);
  int32_t r = kPointRadius;
  int32_t width = 0;
  ColorRef outline = context->contrastColor;
  if (state & kRenderEmphasised) {
    r = kLargePointRadius;
    outline = Render_PageHighlight();
  } else if (state & kRenderHot) {
    r = kLargePointRadius;
    outline = context->hotColor;
    width = kHotOutlineWidth;
  } else if (state & (kRenderDimmed | kRenderFading)) {
    Render_FadeColor(&outline);
  }
  const bool traceLook = (state & kRenderTraceLook) != 0;
  if (Render_Smoothing(context)) {
    // Smoothed drawing takes its colours and widths as they are: no pen,
    // brush or raster operation of the DC is involved.
    SmoothGraphics* g = Render_GetSmoothGraphics(context);
    if (traceLook) {
      Smooth_FillEllipse(g, point->x - r, point->y - r, 2 * r, 2 * r, fill);
    } else {
      Smooth_DrawDisc(g, point->x - r, point->y - r, 2 * r, 2 * r, fill,
                      static_cast<float>(std::max(width, 1)), outline);
    }
    return;
  }
  GdiObject* brush = Gdi_CreateSolidBrush(fill);
  GdiObject* pen = traceLook ? nullptr : Gdi_CreatePen(kPsSolid, width, outline);
  if (!brush || (!traceLook && !pen)) {
    Gdi_DeleteObject(brush);
    Gdi_DeleteObject(pen);
    return;
  }
  Gdi_SaveDC(dc);
  Gdi_SetROP2(dc, kR2CopyPen);
  Gdi_SelectObject(dc, brush);
  Gdi_SelectObject(dc, traceLook ? Gdi_GetStockObject(kStockNullPen) : pen);
  const int32_t px = Geom_ToPixel(point->x);
  const int32_t py = Geom_ToPixel(point->y);
  if (Render_PrintMode()) {
    // The radius of the print metrics, whatever the look.
    const int32_t d = Render_PrinterOutput() ? 2 * Win_Metric(kMetricPointRadius) / 3
                                             : static_cast<int32_t>(2 * Render_PrintScale());
    Gdi_Ellipse(dc, px - d, py - d, px + d + 1, py + d + 1);
  } else {
    Gdi_Ellipse(dc, px - r, py - r, px + r + 1, py + r + 1);
  }
  Gdi_RestoreDC(dc, -1);
  Gdi_DeleteObject(pen);
  Gdi_DeleteObject(brush);
}

void Render_DrawPointSelected(ViewContext* context, SketchObject* object) {
  object->colourState |= kRenderEmphasised;
  Render_DrawPoint(context, object);
  object->colourState &= static_cast<uint8_t>(~kRenderEmphasised);
}
