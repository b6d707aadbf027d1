/*
 * Measures and paints single rows of the script view. Both functions fetch the row's display tree
 * anew, lay it out through a port set up by InitPort and destroy it before returning, so no layout
 * is kept between calls. Painting fills the background first, then draws the separator line or the
 * markup, and puts the tint or frame on top.
 */
#include "dialogs/script_rows.h"

#include "dialogs/markup_display.h"
#include "interact/script_view.h"
#include "platform/gdi/gdi.h"
#include "text/markup.h"
#include "text/text_port.h"

namespace {

constexpr int32_t kTextLeft = 10;
constexpr int32_t kBaselineAbove = 6;  // from the row's bottom
constexpr ColorRef kTint = 0xFFCC99;   // red 0x99, green 0xCC, blue 0xFF
constexpr ColorRef kFrame = 0x8080FF;  // red 0xFF, green 0x80, blue 0x80
constexpr int32_t kFrameWidth = 3;

struct DcHolder {
  GdiDc* dc;  // first field: what the port draws on
};

// The port keeps a pointer to the holder, so the caller's holder must live as long as the port is
// in use. Bold is set after the DC's style has been read, so that the reading cannot overwrite it.
void InitPort(DrawPort* port, DcHolder* holder, GdiDc* dc, int32_t bold) {
  *holder = DcHolder{dc};
  *port = DrawPort{};
  port->holder = holder;
  MarkupDisplay_StyleOfDc(dc, &port->style);
  if (bold) port->style.bold = 2;
}

}  // namespace

void ScriptRows_Measure(GdiDc* dc, int32_t row, int32_t* width, int32_t* height) {
  int32_t separator = 0;
  int32_t highlight = 0;
  MarkupNode* tree = Script_GetRowDisplay(row, &separator, &highlight);
  *width = 0;
  *height = separator != kScriptTextRow ? kScriptSeparatorHeight : 1;
  // Without a tree or a DC the height set above stands: 4 for a separator, 1 for a text row.
  if (!tree || !dc) {
    Markup_Destroy(tree);
    return;
  }
  DcHolder holder;
  DrawPort port;
  InitPort(&port, &holder, dc, 0);
  Markup_Layout(tree, &port);
  const int32_t h = tree->box.ascent + tree->box.descent;
  *height = h > kScriptMinRowHeight ? h : kScriptMinRowHeight;
  *width = tree->box.width + kTextLeft;
  Markup_Destroy(tree);
}

void ScriptRows_Draw(GdiDc* dc, int32_t row, const GdiRect* item, ColorRef window, int32_t bold) {
  if (!dc) return;
  int32_t separator = 0;
  int32_t highlight = 0;
  MarkupNode* tree = Script_GetRowDisplay(row, &separator, &highlight);
  const int32_t saved = Gdi_SaveDC(dc);
  if (GdiObject* fill = Gdi_CreateSolidBrush(window)) {
    Gdi_FillRect(dc, item, fill);
    Gdi_DeleteObject(fill);
  }
  Gdi_SetBkMode(dc, kBkTransparent);
  if (separator != kScriptTextRow) {
    GdiObject* pen = Gdi_CreatePen(separator == kScriptDotted ? kPsDot : kPsSolid, 1, 0);
    GdiObject* old = pen ? Gdi_SelectObject(dc, pen) : nullptr;
    Gdi_MoveToEx(dc, item->left, item->top + 2, nullptr);
    Gdi_LineTo(dc, item->right, item->top + 2);
    // The old pen goes back first, since a GDI object must not be deleted while it is selected.
    if (pen) {
      Gdi_SelectObject(dc, old);
      Gdi_DeleteObject(pen);
    }
  } else if (tree) {
    DcHolder holder;
    DrawPort port;
    InitPort(&port, &holder, dc, bold);
    Markup_Layout(tree, &port);
    port.x = TextPort_Pixel(item->left + kTextLeft);
    port.y = TextPort_Pixel(item->bottom - kBaselineAbove);
    Markup_Draw(tree, &port);
    if (highlight == kScriptTinted) {
      if (GdiObject* tint = Gdi_CreateSolidBrush(kTint)) {
        GdiObject* old = Gdi_SelectObject(dc, tint);
        // The raster operation ANDs the brush with the pixels already drawn: white turns into the
        // tint, black text stays black.
        Gdi_PatBlt(dc, item->left, item->top, item->right - item->left, item->bottom - item->top,
                   kRopDPa);
        Gdi_SelectObject(dc, old);
        Gdi_DeleteObject(tint);
      }
    } else if (highlight == kScriptFramed) {
      if (GdiObject* pen = Gdi_CreatePen(kPsSolid, kFrameWidth, kFrame)) {
        GdiObject* old = Gdi_SelectObject(dc, pen);
        // The frame is open on the right. The pen is 3 wide and centred on its path, so in a row
        // from 0 to 22 the horizontal lines cover pixels 0 to 2 and 19 to 21, inside the row.
        Gdi_MoveToEx(dc, item->right, item->top + 1, nullptr);
        Gdi_LineTo(dc, item->left + 1, item->top + 1);
        Gdi_LineTo(dc, item->left + 1, item->bottom - 2);
        Gdi_LineTo(dc, item->right, item->bottom - 2);
        Gdi_SelectObject(dc, old);
        Gdi_DeleteObject(pen);
      }
    }
  }
  Markup_Destroy(tree);
  Gdi_RestoreDC(dc, saved);
}
