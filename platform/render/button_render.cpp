/*
 * A button is painted as a colour strip on the left, a bevelled face with the label beside it and,
 * when marked, a frame around the outside. Render_ButtonFace does all the painting and takes the
 * look from the run count and the colourState bits. The two functions before it only set up state
 * for the duration of that call: one the fade level and fading object in the shared render state,
 * the other the emphasis bit on the object itself.
 */
#include "platform/render/button_render.h"

#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "platform/gdi/draw_targets.h"
#include "platform/gdi/font_table.h"
#include "platform/gdi/metrics.h"
#include "platform/render/render_state.h"
#include "text/labels.h"

namespace {

constexpr ColorRef kFaceRaised = 0xC0C0C0;
constexpr ColorRef kFacePressed = 0x808080;
constexpr ColorRef kBevelLight = 0xFFFFFF;
constexpr ColorRef kBevelShadow = 0x000000;
constexpr int32_t kHotFrameWidth = 3;
constexpr int32_t kEmphasisFrameWidth = 2;
constexpr int32_t kFrameOutside = 2;

ColorRef StyleColor(const TextStyle& style) {
  const ColorRef c = Win_StyleChannelsToColor(style.red, style.green, style.blue);
  return c == kNoStyleColor ? 0 : c;
}

}  // namespace

void Render_DrawButton(ViewContext* context, SketchObject* button) {
  RenderFpuGuard guard;
  GdiDc* dc = context->currentDc;
  if (!dc) return;
  const int32_t oldMode = Gdi_SetBkMode(dc, kBkTransparent);
  // Kept so that the dimmed level set for this button does not carry over to the objects drawn
  // after it.
  const int32_t level = Render_GetFadeLevel();
  // A fading button keeps the running level and is not the fading object.
  if (button->colourState & kRenderDimmed) {
    g_RenderState.fadingObject = button;
    Render_SetFadeLevel(kRenderDimmedLevel);
  }
  Render_ButtonFace(context, button);
  Gdi_SetBkMode(dc, oldMode);
  Render_SetFadeLevel(level);
  g_RenderState.fadingObject = nullptr;
}

void Render_DrawButtonSelected(ViewContext* context, SketchObject* button) {
  // Lent to the object for this one call; the mask below leaves the other state bits as they were.
  // A button that is also hot still gets the hot frame, which is tested first.
  button->colourState |= kRenderEmphasised;
  Render_ButtonFace(context, button);
  button->colourState &= static_cast<uint8_t>(~kRenderEmphasised);
}

void Render_ButtonFace(ViewContext* context, SketchObject* button) {
  RenderFpuGuard guard;
  GdiDc* dc = context->currentDc;
  if (!dc || button->kind != kKindButton) return;
  const ButtonObject* k = Obj_KindRecord<ButtonObject>(button);
  const ShortRect& b = button->bounds;
  const int32_t saved = Gdi_SaveDC(dc);
  GdiObject* font = Font_CreateForStyle(&button->textStyle, nullptr);
  if (font) Gdi_SelectObject(dc, font);

  // A positive run count shows the button pressed, and the pressed bit reverses that: holding down
  // a button with runCount 1 draws it raised.
  bool pressed = k->runCount > 0;
  if (button->colourState & kRenderPressed) pressed = !pressed;
  const bool faded = (button->colourState & (kRenderDimmed | kRenderFading)) != 0;
  ColorRef face = pressed ? kFacePressed : kFaceRaised;
  const ColorRef box = Render_ObjectColor(button);
  ColorRef outline = context->contrastColor;
  ColorRef light = kBevelLight;
  ColorRef shadow = kBevelShadow;
  GdiObject* lightPen = nullptr;
  GdiObject* shadowPen = nullptr;
  if (faded) {
    Render_FadeColor(&face);
    Render_FadeColor(&shadow);
    Render_FadeColor(&light);
    Render_FadeColor(&outline);
    shadowPen = Gdi_CreatePen(kPsSolid, 0, shadow);
    lightPen = Gdi_CreatePen(kPsSolid, 0, light);
  }
  // Separate variables from the created pens, so that the cleanup at the end deals with created
  // pens and not with stock ones. The stock pens serve when the button is not faded or a pen could
  // not be made.
  GdiObject* light0 = lightPen ? lightPen : Gdi_GetStockObject(kStockWhitePen);
  GdiObject* shadow0 = shadowPen ? shadowPen : Gdi_GetStockObject(kStockBlackPen);

  GdiObject* faceBrush = Gdi_CreateSolidBrush(face);
  GdiObject* outlinePen = Gdi_CreatePen(kPsSolid, 1, outline);
  // Shared edge of strip and face: with left at 10 and a metric of 12, the strip spans 10 to 24
  // and the face begins at 24.
  const int32_t x0 = b.left + Win_Metric(kMetricButtonColorBox) + 2;
  if (faceBrush) Gdi_SelectObject(dc, faceBrush);
  if (outlinePen) Gdi_SelectObject(dc, outlinePen);
  Gdi_Rectangle(dc, x0, b.top, b.right, b.bottom);
  GdiObject* boxBrush = Gdi_CreateSolidBrush(box);
  if (boxBrush) Gdi_SelectObject(dc, boxBrush);
  Gdi_Rectangle(dc, b.left, b.top, x0, b.bottom);

  // The upper line follows the left and top sides, the lower one the bottom and right sides. For
  // x0 24, top 20, right 100 and bottom 40 the upper line runs (24,38), (24,21), (98,21). Swapping
  // the two pens is what makes the face look sunken.
  const GdiPoint upper[3] = {{x0, b.bottom - 2}, {x0, b.top + 1}, {b.right - 2, b.top + 1}};
  const GdiPoint lower[3] = {{x0, b.bottom - 2}, {b.right - 2, b.bottom - 2}, {b.right - 2, b.top}};
  Gdi_SelectObject(dc, pressed ? shadow0 : light0);
  Gdi_Polyline(dc, upper, 3);
  Gdi_SelectObject(dc, pressed ? light0 : shadow0);
  Gdi_Polyline(dc, lower, 3);

  Gdi_SetBkMode(dc, kBkTransparent);
  GdiRect label{b.left + Win_Metric(kMetricButtonColorBox) + Win_Metric(kMetricButtonLabelX) + 1,
                b.top + Win_Metric(kMetricButtonTop) + Win_Metric(kMetricButtonLabelY) - 1, b.right,
                b.bottom};
  // Moves the label one pixel right and down along with the sunken face.
  if (pressed) {
    ++label.left;
    ++label.top;
  }
  ColorRef textColor = StyleColor(button->textStyle);
  if (faded) Render_FadeColor(&textColor);
  Gdi_SetTextColor(dc, textColor);
  int32_t length = 0;
  const char* text = Label_GetText(button, 0, &length);
  // Metafile output places the text by its corner alone; otherwise the same corner belongs to a
  // rectangle that ends at the button's right and bottom edges.
  if (DrawTarget_IsWmf()) {
    Gdi_TextOut(dc, label.left, label.top, text, length);
  } else {
    Gdi_DrawText(dc, text, length, &label, kDtNoPrefix | kDtSingleLine);
  }

  GdiObject* framePen = nullptr;
  if (button->colourState & kRenderHot) {
    framePen = Gdi_CreatePen(kPsSolid, kHotFrameWidth, context->hotColor);
    if (framePen) {
      // The strip's brush is still selected here, and Rectangle would fill the whole button with
      // it.
      Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullBrush));
      Gdi_SelectObject(dc, framePen);
      Gdi_Rectangle(dc, b.left - kFrameOutside, b.top - kFrameOutside, b.right + kFrameOutside,
                    b.bottom + kFrameOutside);
    }
  } else if (button->colourState & kRenderEmphasised) {
    framePen = Gdi_CreatePen(kPsSolid, kEmphasisFrameWidth, Render_PageHighlight());
    if (framePen) {
      Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullBrush));
      Gdi_SelectObject(dc, framePen);
      Gdi_Rectangle(dc, b.left - kFrameOutside, b.top - kFrameOutside, b.right + kFrameOutside + 1,
                    b.bottom + kFrameOutside + 1);
    }
  }
  // Goes back to the level saved at the top, which deselects the font, brushes and pens before
  // they are deleted.
  Gdi_RestoreDC(dc, saved);
  Gdi_DeleteObject(framePen);
  Gdi_DeleteObject(boxBrush);
  Gdi_DeleteObject(faceBrush);
  Gdi_DeleteObject(outlinePen);
  Gdi_DeleteObject(lightPen);
  Gdi_DeleteObject(shadowPen);
  Gdi_DeleteObject(font);
}
