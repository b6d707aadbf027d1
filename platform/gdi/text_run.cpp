/*
 * Measures one run of text or draws it, each time with a font made for the call and deleted before
 * the call ends. Measuring picks a DC and selects the old object back; drawing works on the
 * holder's DC between a save and a restore, so both leave the DC's selection as they found it.
 */
#include "platform/gdi/text_run.h"

#include <cstdlib>

#include "engine/pending/renderers.h"
#include "platform/colors.h"
#include "platform/gdi/draw_targets.h"
#include "platform/gdi/font_table.h"
#include "platform/gdi/gdi.h"
#include "platform/host.h"

namespace {

// The DC to measure on, and whether it is a desktop DC taken here.
GdiDc* MeasuringDc(bool* desktop) {
  *desktop = false;
  if (GdiDc* printer = DrawTarget_TextMeasuringDc()) return printer;
  if (!DrawTarget_IsWmf()) {
    ViewContext* context = nullptr;
    if (Host_GetCurrentViewContext(&context) && context) {
      if (GdiDc* dc = DrawTarget_HolderDc(context)) return dc;
    }
  }
  *desktop = true;
  return Gdi_GetDesktopDC();
}

}  // namespace

void Win_MeasureTextRun(const char* text, int32_t length, const TextStyle* style, int16_t* width,
                        int16_t* height) {
  *width = 0;
  *height = 0;
  bool desktop;
  GdiDc* dc = MeasuringDc(&desktop);
  if (!dc) return;
  if (GdiObject* font = Font_CreateForStyle(style, nullptr)) {
    // The old object goes back before the font is deleted, since GDI must not lose a font that a
    // DC still has selected.
    GdiObject* old = Gdi_SelectObject(dc, font);
    GdiRect r{0, 0, 0, 0};
    Gdi_DrawText(dc, text, length, &r, kDtCalcRect | kDtNoPrefix);
    *width = static_cast<int16_t>(r.right);
    *height = static_cast<int16_t>(std::abs(r.bottom));
    Gdi_SelectObject(dc, old);
    Gdi_DeleteObject(font);
  }
  // A printer's or view's DC belongs to its owner and is not released here.
  if (desktop) Gdi_ReleaseDesktopDC(dc);
}

void Win_DrawTextRun(const void* holder, const char* text, int32_t length, const TextStyle* style,
                     int16_t x, int16_t y, uint8_t ownerColourState) {
  GdiDc* dc = DrawTarget_HolderDc(holder);
  if (!dc) return;
  GdiLogFont lf;
  GdiObject* font = Font_CreateForStyle(style, &lf);
  if (!font) return;
  Gdi_SaveDC(dc);
  Gdi_SelectObject(dc, font);
  ColorRef color = Win_StyleChannelsToColor(style->red, style->green, style->blue);
  if (ownerColourState & kTextRunOwnerDimmed) PlatformStandIn_FadeDimmed(&color);
  Gdi_SetTextColor(dc, color);
  Gdi_SetBkMode(dc, kBkTransparent);
  if (DrawTarget_IsWmf()) {
    Gdi_TextOut(dc, x, y, text, length);
  } else {
    GdiRect measured{0, 0, 0, 0};
    Gdi_DrawText(dc, text, length, &measured, kDtCalcRect | kDtNoPrefix | kDtSingleLine);
    // With a font height of -16, a run measured 40 x 18 at (10, 20) gets the box (10, 20) to (54,
    // 38): 16 / 4 = 4 extra pixels on the right.
    GdiRect box{x, y, x + measured.right + std::abs(lf.height) / 4, y + measured.bottom};
    Gdi_DrawText(dc, text, length, &box, kDtNoPrefix | kDtSingleLine);
  }
  // This also deselects the font, so it has to come before the delete.
  Gdi_RestoreDC(dc, -1);
  Gdi_DeleteObject(font);
}
