/*
 * Draws text-like objects in a plain and a selected look around one shared body.
 * Render_DrawTextLike and Render_DrawTextLikeSelected each prepare the device context and then
 * call Render_TextObjectBody, which draws the clipped caption and the frame of a hot object. The
 * body hands the fade to the text code through g_RenderState and the drawing port, and resets both
 * before it returns.
 */
#include "platform/render/text_render.h"

#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "platform/gdi/draw_port.h"
#include "platform/render/render_state.h"
#include "text/text_objects.h"

namespace {

constexpr int32_t kHotFrameWidth = 3;
constexpr int32_t kHotFrameOutside = 2;
constexpr int32_t kWidthHandle = 5;

}  // namespace

void Render_DrawTextLike(ViewContext* context, SketchObject* object) {
  RenderFpuGuard guard;
  GdiDc* dc = context->currentDc;
  if (!dc) return;
  const int32_t saved = Gdi_SaveDC(dc);
  Gdi_SetBkMode(dc, kBkTransparent);
  Render_TextObjectBody(context, object);
  Gdi_RestoreDC(dc, saved);
}

void Render_TextObjectBody(ViewContext* context, SketchObject* object) {
  RenderFpuGuard guard;
  GdiDc* dc = context->currentDc;
  if (!dc) return;
  // Read before a dimmed object replaces the level, so that the end of the body can give the
  // caller's level back to whatever is drawn next.
  const int32_t level = Render_GetFadeLevel();
  const bool dimmed = (object->colourState & kRenderDimmed) != 0;
  const bool fading = (object->colourState & kRenderFading) != 0;
  if (dimmed) Render_SetFadeLevel(kRenderDimmedLevel);
  if (dimmed || fading) g_RenderState.fadingObject = object;
  // The text's colours pass through the drawing port, which fades them.
  Port_SetFading(dimmed || fading ? 1 : 0);
  const TextPart* text = TextBox_Part(object);
  if (text && text->caption) {
    // The text stays inside its box: a box laid out for another device
    // (a print) or not yet laid out again never spills over its neighbours.
    const int32_t clip = Gdi_SaveDC(dc);
    const ShortRect& b = object->bounds;
    Gdi_IntersectClipRect(dc, b.left, b.top, b.right, b.bottom);
    Markup_DrawTextObject(context, object);
    Gdi_RestoreDC(dc, clip);
  }
  // Fading ends before the hot frame is drawn, so the frame does not take part in the caption's
  // fade.
  Port_SetFading(0);
  if (object->colourState & kRenderHot) {
    const int32_t saved = Gdi_SaveDC(dc);
    GdiObject* pen = Gdi_CreatePen(kPsSolid, kHotFrameWidth, context->hotColor);
    if (pen) {
      Gdi_SelectObject(dc, pen);
      Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullBrush));
      const ShortRect& b = object->bounds;
      // For a box whose left edge is 100 the line runs at 98 and the 3-wide pen covers 97 to 99,
      // which leaves the box itself untouched.
      Gdi_Rectangle(dc, b.left - kHotFrameOutside, b.top - kHotFrameOutside,
                    b.right + kHotFrameOutside, b.bottom + kHotFrameOutside);
    }
    // Restoring comes first because it deselects the pen; GDI does not delete a pen that is still
    // selected.
    Gdi_RestoreDC(dc, saved);
    Gdi_DeleteObject(pen);
  }
  g_RenderState.fadingObject = nullptr;
  Render_SetFadeLevel(level);
}

ColorRef Render_SelectionFillColor() {
  const ColorRef h = Render_PageHighlight();
  const ColorRef b = Render_PageBackground();
  // A highlight of (255, 0, 255) on a white page gives (255, 127, 255).
  const uint32_t red = (Win_Red(h) + Win_Red(b)) / 2;
  const uint32_t green = (Win_Green(h) + Win_Green(b)) / 2;
  const uint32_t blue = (Win_Blue(h) + Win_Blue(b)) / 2;
  return Win_Rgb(red, green, blue);
}

void Render_DrawTextLikeSelected(ViewContext* context, SketchObject* object) {
  GdiDc* dc = context->currentDc;
  if (!dc) return;
  GdiObject* brush = Gdi_CreateSolidBrush(Render_SelectionFillColor());
  GdiObject* contrast = Gdi_CreatePen(kPsSolid, 0, context->contrastColor);
  GdiObject* background = Gdi_CreatePen(kPsSolid, 0, Render_PageBackground());
  GdiObject* handle = nullptr;
  const int32_t saved = Gdi_SaveDC(dc);
  const ShortRect& b = object->bounds;
  Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullBrush));
  if (contrast) Gdi_SelectObject(dc, contrast);
  Gdi_SetTextColor(dc, Render_ObjectColor(object));
  Gdi_SetBkMode(dc, kBkTransparent);
  // The null brush is still selected here, so this draws an outline alone; the fill that follows
  // is one pixel smaller on each side and leaves it visible.
  Gdi_Rectangle(dc, b.left - 1, b.top - 1, b.right + 1, b.bottom + 1);
  if (background) Gdi_SelectObject(dc, background);
  if (brush) Gdi_SelectObject(dc, brush);
  Gdi_Rectangle(dc, b.left, b.top, b.right, b.bottom);
  if (Caption_HasWidthHandle(object)) {
    handle = Gdi_CreateSolidBrush(context->contrastColor);
    if (handle) Gdi_SelectObject(dc, handle);
    if (contrast) Gdi_SelectObject(dc, contrast);
    // With b.right at 200 the square spans 196 to 201, the end excluded: 5 pixels, the last of
    // them on the contrast frame.
    Gdi_Rectangle(dc, b.right - kWidthHandle + 1, b.bottom - kWidthHandle + 1, b.right + 1,
                  b.bottom + 1);
  }
  Render_TextObjectBody(context, object);
  Gdi_RestoreDC(dc, saved);
  Gdi_DeleteObject(handle);
  Gdi_DeleteObject(brush);
  Gdi_DeleteObject(contrast);
  Gdi_DeleteObject(background);
}
