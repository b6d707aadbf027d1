#include "platform/render/table_render.h"

#include "engine/model/object.h"
#include "measure/table.h"
#include "platform/gdi/draw_port.h"
#include "platform/render/render_state.h"

namespace {

constexpr int32_t kCoordinateLimit = 30000;

}  // namespace

void Render_DrawTable(ViewContext* context, SketchObject* table) {
  RenderFpuGuard guard;
  if (!context->currentDc) return;
  const int32_t level = Render_GetFadeLevel();
  const bool dimmed = (table->colourState & kRenderDimmed) != 0;
  const bool fading = (table->colourState & kRenderFading) != 0;
  if (dimmed) Render_SetFadeLevel(kRenderDimmedLevel);
  if (dimmed || fading) g_RenderState.fadingObject = table;
  Port_SetFading(dimmed || fading ? 1 : 0);
  const uint32_t colour = table->colour;
  const bool hot = (table->colourState & kRenderHot) != 0;
  if (hot) table->colour = context->hotColor;
  Table_Draw(context, table, kCoordinateLimit);
  if (hot) table->colour = colour;
  Port_SetFading(0);
  g_RenderState.fadingObject = nullptr;
  Render_SetFadeLevel(level);
}

void Render_DrawTableSelected(ViewContext* context, SketchObject* table) {
  GdiDc* dc = context->currentDc;
  if (!dc) return;
  Render_DrawTable(context, table);
  const int32_t saved = Gdi_SaveDC(dc);
  GdiObject* pen = Gdi_CreatePen(kPsSolid, 1, Render_PageHighlight());
  Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullBrush));
  if (pen) Gdi_SelectObject(dc, pen);
  const ShortRect& b = table->bounds;
  Gdi_Rectangle(dc, b.left - 2, b.top - 2, b.right + 3, b.bottom + 3);
  Gdi_Rectangle(dc, b.left + 2, b.top + 2, b.right - 2, b.bottom - 2);
  Gdi_RestoreDC(dc, saved);
  Gdi_DeleteObject(pen);
}
