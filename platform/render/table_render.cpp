/*
 * Draws a table in its normal and its selected look. Both go through Table_Draw, with the table's
 * own colour field and the shared fade state changed for the call and put back afterwards. The
 * selected look then adds two highlight frames around the table's bounds.
 */
#include "platform/render/table_render.h"

#include "engine/model/object.h"
#include "measure/table.h"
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
  // The table draws its texts, grid and frame in its colour: faded here
  // once for all of them (the port does not fade them again).
  const uint32_t colour = table->colour;
  const bool hot = (table->colourState & kRenderHot) != 0;
  // fadingObject and the fade level must be set before this. The field has to be restored below,
  // or the next draw would start from an already changed colour.
  table->colour = hot ? context->hotColor : Render_ObjectColor(table);
  Table_Draw(context, table, kCoordinateLimit);
  table->colour = colour;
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
  // Rectangle leaves out its right and bottom edges, so + 3 puts the outer frame 2 pixels beyond
  // the bounds, as on the left.
  Gdi_Rectangle(dc, b.left - 2, b.top - 2, b.right + 3, b.bottom + 3);
  Gdi_Rectangle(dc, b.left + 2, b.top + 2, b.right - 2, b.bottom - 2);
  Gdi_RestoreDC(dc, saved);
  Gdi_DeleteObject(pen);
}
