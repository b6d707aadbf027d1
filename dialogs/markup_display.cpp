/*
 * Draws markup trees into a device context, either centred in a display area and reduced until
 * they fit, or as menu items with a fill and a tick. Both ways take the text style from the font
 * and colour currently set in the context, so the caller selects the font beforehand. Layout
 * results are kept in the tree itself: the display lays it out afresh on each draw, while the menu
 * functions reuse a clean tree.
 */
#include "dialogs/markup_display.h"

#include "platform/colors.h"
#include "platform/gdi/font_table.h"
#include "platform/gdi/gdi.h"
#include "text/markup.h"
#include "text/text_port.h"

namespace {

// The markup is drawn at most this many script levels smaller.
constexpr int32_t kDisplayLayouts = 5;

struct DcHolder {
  GdiDc* dc;  // first field: what the port draws on
};

// The port keeps a pointer to the holder, so the caller must keep both alive together until
// drawing is done.
void InitPort(DrawPort* port, DcHolder* holder, GdiDc* dc) {
  *holder = DcHolder{dc};
  *port = DrawPort{};
  port->holder = holder;
  MarkupDisplay_StyleOfDc(dc, &port->style);
}

// Marking everything dirty first keeps boxes measured at another script level from being reused.
void Relayout(MarkupNode* tree, const DrawPort* port) {
  Markup_MarkSubtreeDirty(tree);
  Markup_Layout(tree, port);
}

}  // namespace

void MarkupDisplay_StyleOfDc(GdiDc* dc, TextStyle* style) {
  char face[kLfFaceSize] = {};
  GdiTextMetric tm{};
  Gdi_GetTextFace(dc, sizeof face, face);
  Gdi_GetTextMetrics(dc, &tm);
  *style = TextStyle{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
  // Font numbers name records from 1; a face not found gives the default.
  style->font = static_cast<int16_t>(Font_FindByName(face) + 1);
  // The metrics start zeroed, so if no height is filled in the size becomes 12.
  style->pointSize = static_cast<int16_t>(tm.height > 0 ? tm.height : 12);
  style->scriptLevel = 0;
  const ColorRef text = Gdi_GetTextColor(dc);
  Win_ColorToStyleChannels(&text, &style->red, &style->green, &style->blue);
}

int32_t MarkupDisplay_Draw(GdiDc* dc, MarkupNode* tree, const GdiRect* item,
                           MarkupDisplayPlace* place) {
  if (!tree || !dc) return 0;
  const GdiRect area{item->left + 2, item->top + 2, item->right - 2, item->bottom - 2};
  const int32_t availW = area.right - area.left;
  const int32_t availH = area.bottom - area.top;
  DcHolder holder;
  DrawPort port;
  InitPort(&port, &holder, dc);
  // Tries script levels 0 to 4 and stops at the first that is strictly smaller than the area. If
  // none fits, the level 4 layout is drawn and clipped.
  for (int32_t i = 0; i < kDisplayLayouts; ++i) {
    port.style.scriptLevel = static_cast<int16_t>(i);
    Relayout(tree, &port);
    const int32_t h = tree->box.ascent + tree->box.descent;
    if (tree->box.width < availW && h < availH) break;
  }
  const int32_t width = tree->box.width;
  const int32_t height = tree->box.ascent + tree->box.descent;
  // Text wider than the area gets a negative offset and overflows evenly: 96 available and 120
  // needed start it 12 to the left. The y value is the baseline, hence the added ascent.
  port.x = TextPort_Pixel(area.left + (availW - width) / 2);
  port.y = TextPort_Pixel(area.top + tree->box.ascent + (availH - height) / 2);
  const int32_t saved = Gdi_SaveDC(dc);
  Gdi_IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  Gdi_SetBkMode(dc, kBkTransparent);
  Markup_Draw(tree, &port);
  Gdi_RestoreDC(dc, saved);
  if (place) *place = MarkupDisplayPlace{port.x, port.y, port.style.scriptLevel, width, height};
  return 1;
}

// The margins are stored before the null check, so an item without a tree still gets a size. A
// tree 40 wide with ascent 10 and descent 4 adds 40 to the width and makes the height 20.
void MarkupMenu_MeasureItem(GdiDc* dc, MarkupNode* tree, int32_t* width, int32_t* height) {
  *width = kMarkupMenuCheckWidth + 4;
  *height = 6;
  if (!tree || !dc) return;
  DcHolder holder;
  DrawPort port;
  InitPort(&port, &holder, dc);
  if (tree->dirty != kMarkupClean) Markup_Layout(tree, &port);
  *width += tree->box.width;
  *height += tree->box.ascent + tree->box.descent;
}

void MarkupMenu_DrawItem(GdiDc* dc, MarkupNode* tree, const GdiRect* item,
                         const MarkupMenuItemState* state) {
  if (!dc) return;
  const int32_t saved = Gdi_SaveDC(dc);
  GdiObject* fill = Gdi_CreateSolidBrush(state->fill);
  if (fill) {
    Gdi_FillRect(dc, item, fill);
  }
  Gdi_SetBkMode(dc, kBkTransparent);
  // Must come before InitPort, which reads the markup's colour back from the context.
  Gdi_SetTextColor(dc, state->text);
  if (state->checked) {
    // A tick in the text colour, in the check mark's box.
    GdiObject* pen = Gdi_CreatePen(kPsSolid, 2, state->text);
    GdiObject* old = pen ? Gdi_SelectObject(dc, pen) : nullptr;
    const int32_t x = item->left + 2;
    const int32_t y = item->top + 4;
    // For an item at 0, 0 the tick runs from 4, 9 through 7, 12 to 13, 5.
    Gdi_MoveToEx(dc, x + 2, y + 5, nullptr);
    Gdi_LineTo(dc, x + 5, y + 8);
    Gdi_LineTo(dc, x + 11, y + 1);
    if (pen) {
      // A pen must be out of the context before GDI can delete it.
      Gdi_SelectObject(dc, old);
      Gdi_DeleteObject(pen);
    }
  }
  if (tree) {
    DcHolder holder;
    DrawPort port;
    InitPort(&port, &holder, dc);
    if (tree->dirty != kMarkupClean) Markup_Layout(tree, &port);
    port.x = TextPort_Pixel(item->left + kMarkupMenuCheckWidth + 3);
    port.y = TextPort_Pixel(item->top + tree->box.ascent + 1);
    Markup_Draw(tree, &port);
  }
  Gdi_RestoreDC(dc, saved);
  if (fill) Gdi_DeleteObject(fill);
}
