/*
 * Draws two kinds of rectangle over a page in the context's contrast colour: a hollow dashed one
 * that blends with what is below, and a dotted one that covers its inside with the page
 * background. Both take the gap or fill colour from the current sketch's page, do nothing without
 * a DC or rectangle, and leave the DC's settings as they were.
 */
#include "platform/render/overlay_frames.h"

#include <initializer_list>

#include "engine/model/current_sketch.h"
#include "platform/gdi/gdi.h"
#include "platform/render/view_buffers.h"
#include "platform/render/view_context.h"

namespace {

constexpr ColorRef kWhite = 0xFFFFFF;
constexpr int32_t kHandleSize = 5;

}  // namespace

void ViewBuf_DrawMarquee(const ShortRect* rect, int32_t, ViewContext* context) {
  GdiDc* dc = context ? context->currentDc : nullptr;
  if (!dc || !rect) return;
  GdiObject* pen = Gdi_CreatePen(kPsDash, 0, context->contrastColor);
  if (!pen) return;
  GdiObject* oldPen = Gdi_SelectObject(dc, pen);
  GdiObject* oldBrush = Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullBrush));
  const ColorRef oldBack = Gdi_SetBkColor(dc, ViewBuf_PageBackground(g_CurrentSketch));
  // White is merged by OR and other contrast colours by AND. The gaps between the dashes carry the
  // page background, and a colour combined with itself by either operation is unchanged, so the
  // gaps vanish on bare page.
  const int32_t oldRop =
      Gdi_SetROP2(dc, context->contrastColor == kWhite ? kR2MergePen : kR2MaskPen);
  Gdi_Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
  Gdi_SetROP2(dc, oldRop);
  Gdi_SetBkColor(dc, oldBack);
  Gdi_SelectObject(dc, oldBrush);
  Gdi_SelectObject(dc, oldPen);
  Gdi_DeleteObject(pen);
}

void ViewBuf_DrawDottedFrame(const ShortRect* rect, int32_t, ViewContext* context,
                             int32_t withHandle) {
  GdiDc* dc = context ? context->currentDc : nullptr;
  if (!dc || !rect) return;
  const int32_t saved = Gdi_SaveDC(dc);
  Gdi_SetROP2(dc, kR2CopyPen);
  GdiObject* dotted = Gdi_CreatePen(kPsDot, 0, context->contrastColor);
  GdiObject* fill = Gdi_CreateSolidBrush(ViewBuf_PageBackground(g_CurrentSketch));
  if (dotted && fill) {
    Gdi_SelectObject(dc, dotted);
    Gdi_SelectObject(dc, fill);
    Gdi_Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
  }
  GdiObject* solid = nullptr;
  GdiObject* handleBrush = nullptr;
  if (withHandle) {
    solid = Gdi_CreatePen(kPsSolid, 0, context->contrastColor);
    handleBrush = Gdi_CreateSolidBrush(context->contrastColor);
    if (solid && handleBrush) {
      Gdi_SelectObject(dc, solid);
      Gdi_SelectObject(dc, handleBrush);
      // The handle is a filled square inside the bottom right corner. For a right edge of 100 and
      // a bottom of 60 it runs from 95, 55 to 100, 60.
      Gdi_Rectangle(dc, rect->right - kHandleSize, rect->bottom - kHandleSize, rect->right,
                    rect->bottom);
    }
  }
  // Puts the previous pen and brushes back first, since GDI objects must not be deleted while
  // selected.
  Gdi_RestoreDC(dc, saved);
  for (GdiObject* o : {dotted, fill, solid, handleBrush}) {
    if (o) Gdi_DeleteObject(o);
  }
}
