// Pictures: the image on the page background, dimmed or faded through a
// dither mask, with its frame and handles.
#include "platform/render/picture_render.h"

#include "engine/kinds/picture.h"
#include "engine/kinds/picture_data.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi_dib.h"
#include "platform/render/render_state.h"
#include "platform/render/renderers.h"

namespace {

constexpr int32_t kFrameWidth = 5;
constexpr int32_t kHotFrameWidth = 7;
constexpr int32_t kDimmedPictureLevel = 10;
// D | (S & ~P): on dark pages the image is ORed in where the mask is clear.
constexpr uint32_t kRopDSPnao = 0x00AE0B86;

GdiRect BoundsOf(const SketchObject* picture) {
  const ShortRect& b = picture->bounds;
  return {b.left, b.top, b.right, b.bottom};
}

void FillSolid(GdiDc* dc, const GdiRect* rect, ColorRef color) {
  GdiObject* brush = Gdi_CreateSolidBrush(color);
  if (!brush) return;
  Gdi_FillRect(dc, rect, brush);
  Gdi_DeleteObject(brush);
}

void FrameSolid(GdiDc* dc, const GdiRect* rect, ColorRef color) {
  GdiObject* brush = Gdi_CreateSolidBrush(color);
  if (!brush) return;
  Gdi_FrameRect(dc, rect, brush);
  Gdi_DeleteObject(brush);
}

// A packed bitmap stretched onto the rectangle; 0 when nothing was drawn.
int32_t StretchDib(GdiDc* dc, const GdiRect* rect, const PictureBlock* dib) {
  DibInfo info;
  if (Dib_Validate(PictureBlock_Bytes(dib), dib->size, &info) != kDibOk) return 0;
  return Gdi_StretchDIBits(dc, rect->left, rect->top, rect->right - rect->left,
                           rect->bottom - rect->top, 0, 0, info.width, info.height,
                           PictureBlock_Bytes(dib), dib->size, kRopSrcCopy) != 0;
}

// The image into the rectangle: the metafile (or, when it cannot be played,
// its preview) or the bitmap. 0 when nothing could be drawn.
int32_t DrawImage(GdiDc* dc, const GdiRect* rect, const PictureBlock* metafile,
                  const PictureBlock* dib) {
  if (metafile) {
    if (Emf_Play(dc, PictureBlock_Bytes(metafile), metafile->size, rect)) return 1;
    return metafile->preview ? StretchDib(dc, rect, metafile->preview) : 0;
  }
  return dib ? StretchDib(dc, rect, dib) : 0;
}

// A picture without an image: a crossed box in the hot colour.
void DrawPlaceholder(ViewContext* context, GdiDc* dc, const GdiRect* rect) {
  FillSolid(dc, rect, Render_PageBackground());
  FrameSolid(dc, rect, context->hotColor);
  GdiObject* pen = Gdi_CreatePen(kPsSolid, 1, context->hotColor);
  if (!pen) return;
  GdiObject* old = Gdi_SelectObject(dc, pen);
  const GdiPoint down[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  const GdiPoint up[2] = {{rect->right, rect->top}, {rect->left, rect->bottom}};
  Gdi_Polyline(dc, down, 2);
  Gdi_Polyline(dc, up, 2);
  Gdi_SelectObject(dc, old);
  Gdi_DeleteObject(pen);
}

}  // namespace

void Render_DitherMaskRows(int32_t level, uint8_t rows[8]) {
  for (int i = 0; i < 8; ++i) rows[i] = 0;
  // 12 generates the multiplicative group mod 67: x visits 1 .. 66 once each.
  int32_t x = 1, k = 0;
  do {
    const int32_t cell = x - 1;
    if (cell < 64 && k < level) rows[cell / 8] |= static_cast<uint8_t>(1u << (cell % 8));
    x = 12 * x % 67;
    k = (k + 1) % 20;
  } while (x != 1);
}

GdiObject* Render_DitherMask(int32_t level) {
  uint8_t rows[8];
  Render_DitherMaskRows(level, rows);
  // Monochrome rows are padded to 16 bits.
  uint8_t bits[16] = {};
  for (int i = 0; i < 8; ++i) bits[2 * i] = rows[i];
  return Gdi_CreateBitmap(8, 8, 1, 1, bits);
}

void Render_DimmedBlt(GdiDc* dc, int32_t x, int32_t y, int32_t width, int32_t height, GdiDc* source,
                      int32_t xSource, int32_t ySource, int32_t level) {
  // The image stands on the page background and combines with what lies
  // under it: ANDed on light pages (on white a plain copy), ORed on dark ones
  // (ANDing would leave a dark page dark).
  const bool dark = Render_IsDark(Render_PageBackground()) != 0;
  if (level <= 0) {
    Gdi_BitBlt(dc, x, y, width, height, source, xSource, ySource, dark ? kRopSrcPaint : kRopSrcAnd);
    return;
  }
  if (level >= kRenderFadeMax) return;
  GdiObject* mask = Render_DitherMask(level);
  if (!mask) return;
  GdiObject* brush = Gdi_CreatePatternBrush(mask);
  Gdi_DeleteObject(mask);
  if (!brush) return;
  // Set cells take the background colour (white) and keep the destination;
  // clear ones take the text colour (black) and combine the image in.
  Gdi_SaveDC(dc);
  Gdi_SetTextColor(dc, Win_Rgb(0, 0, 0));
  Gdi_SetBkColor(dc, Win_Rgb(255, 255, 255));
  Gdi_SelectObject(dc, brush);
  Gdi_BitBlt(dc, x, y, width, height, source, xSource, ySource, dark ? kRopDSPnao : kRopDPSoa);
  Gdi_RestoreDC(dc, -1);
  Gdi_DeleteObject(brush);
}

int32_t Render_PlayPicture(ViewContext* context, SketchObject* picture, GdiDc* dc,
                           const GdiRect* rect, GdiDc* fallback, const GdiRect* fallbackRect) {
  const PictureObject* p = Picture_Of(picture);
  const PictureBlock* metafile = Picture_Metafile(p);
  const PictureBlock* dib = Picture_Dib(p);
  if (!metafile && !dib) {
    DrawPlaceholder(context, dc, rect);
    return 1;
  }
  if (DrawImage(dc, rect, metafile, dib)) return 1;
  GdiDc* target = fallback ? fallback : dc;
  const GdiRect* where = fallback ? fallbackRect : rect;
  const int32_t drawn = fallback ? DrawImage(fallback, fallbackRect, metafile, dib) : 0;
  // A metafile that cannot be shown yet keeps its place visible.
  if (!drawn && metafile) FrameSolid(target, where, context->hotColor);
  return fallback ? 0 : 1;
}

void Render_PictureImage(ViewContext* context, SketchObject* picture) {
  GdiDc* dc = context->currentDc;
  const GdiRect bounds = BoundsOf(picture);
  const int32_t w = bounds.right - bounds.left;
  const int32_t h = bounds.bottom - bounds.top;
  GdiDc* window = context->windowDc ? context->windowDc : dc;
  GdiDc* memory = Gdi_CreateCompatibleDC(window);
  GdiObject* bitmap = memory ? Gdi_CreateCompatibleBitmap(window, w, h) : nullptr;
  if (!bitmap) {
    Gdi_DeleteDC(memory);
    Render_PlayPicture(context, picture, dc, &bounds, nullptr, nullptr);
    return;
  }
  Gdi_SetStretchBltMode(memory, kStretchColorOnColor);
  GdiObject* old = Gdi_SelectObject(memory, bitmap);
  const GdiRect all = {0, 0, w, h};
  FillSolid(memory, &all, Render_PageBackground());
  if (Render_PlayPicture(context, picture, memory, &all, dc, &bounds)) {
    if (Render_PrinterOutput()) {
      Gdi_SelectObject(memory, old);
      old = nullptr;
      Dib_StretchToDevice(dc, bounds.left, bounds.top, w, h, 0, 0, w, h, bitmap, kRopSrcCopy);
    } else {
      const uint32_t state = picture->colourState;
      const int32_t level = (state & kRenderFading)   ? Render_GetFadeLevel()
                            : (state & kRenderDimmed) ? kDimmedPictureLevel
                                                      : 0;
      Render_DimmedBlt(dc, bounds.left, bounds.top, w, h, memory, 0, 0, level);
    }
  }
  if (old) Gdi_SelectObject(memory, old);
  Gdi_DeleteDC(memory);
  Gdi_DeleteObject(bitmap);
}

void Render_PictureFrame(ViewContext* context, SketchObject* picture, int32_t always) {
  const bool hot = (picture->colourState & kRenderHot) != 0;
  if (!always && !hot) return;
  GdiDc* dc = context->currentDc;
  GdiObject* pen = hot ? Gdi_CreatePen(kPsInsideFrame, kHotFrameWidth, context->hotColor)
                       : Gdi_CreatePen(kPsInsideFrame, kFrameWidth, Render_PageHighlight());
  if (!pen) return;
  GdiObject* oldPen = Gdi_SelectObject(dc, pen);
  GdiObject* oldBrush = Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullBrush));
  const ShortRect& b = picture->bounds;
  Gdi_Rectangle(dc, b.left, b.top, b.right, b.bottom);
  Gdi_SelectObject(dc, oldPen);
  Gdi_SelectObject(dc, oldBrush);
  Gdi_DeleteObject(pen);
}

void Render_PictureHandles(ViewContext* context, SketchObject* picture) {
  ShortRect handles[2];
  int32_t count = 0;
  if (Picture_TopLeftHandle(picture, &handles[count])) ++count;
  if (Picture_BottomRightHandle(picture, &handles[count])) ++count;
  if (count == 0) return;
  GdiObject* brush = Gdi_CreateSolidBrush(Render_PageBackground());
  if (!brush) return;
  for (int32_t i = 0; i < count; ++i) {
    const GdiRect r = {handles[i].left, handles[i].top, handles[i].right, handles[i].bottom};
    Gdi_FillRect(context->currentDc, &r, brush);
  }
  Gdi_DeleteObject(brush);
}

void Render_DrawPicture(ViewContext* context, SketchObject* object) {
  if (!context || !context->currentDc) return;
  RenderFpuGuard guard;
  Render_PictureImage(context, object);
  Render_PictureFrame(context, object, 0);
}

void Render_DrawPictureSelected(ViewContext* context, SketchObject* object) {
  if (!context || !context->currentDc) return;
  RenderFpuGuard guard;
  Render_PictureImage(context, object);
  Render_PictureFrame(context, object, 1);
  Render_PictureHandles(context, object);
}
