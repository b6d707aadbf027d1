// The views' back buffers: making and freeing them, erasing, the underlay of
// interiors, paints, scrolled strips, metafile pages and the paint entry.
#include "platform/render/view_buffers.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/idle.h"
#include "engine/base/prefs.h"
#include "engine/base/print_transform.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/sketch_internal.h"
#include "platform/gdi/draw_targets.h"
#include "platform/host.h"
#include "platform/render/render_state.h"
#include "platform/render/view_buffers_internal.h"
#include "platform/resource.h"
#include "platform/smooth/smooth.h"

namespace {

// Only white reaches 3 x 255, and only black has the sum 0, so the sum alone identifies both.
constexpr int32_t kWhiteSum = 765;
constexpr uint32_t kWarningIntervalMs = 60000;
constexpr uint32_t kWarningTextId = 216;
constexpr uint32_t kWarningCaptionId = 217;
constexpr int32_t kWarningBuffer = 120;
// Freeing other views' memory is tried this often for one allocation; a
// host that keeps reporting memory freed cannot hold the view up for ever.
constexpr int32_t kFreeAttempts = 4;

// Bits per pixel of the screen, shared by the views; 0 stands for a palette screen or for a depth
// not yet measured.
int32_t g_depth = 0;
// The low-memory warning: when it was last scheduled (none yet: any time).
bool g_warned = false;
uint64_t g_warnedAt = 0;
// Static because the idle list refers to the task after the scheduling function has returned.
IdleTask g_warningTask{};

int32_t Sum(ColorRef c) {
  return static_cast<int32_t>(Win_Red(c) + Win_Green(c) + Win_Blue(c));
}

// White and black pages need no underlay: ANDing a colour with white, or ORing it with black,
// gives the colour itself. On other backgrounds interiors would come out mixed with the page.
bool Coloured(ColorRef background) {
  const int32_t sum = Sum(background);
  return sum != 0 && sum != kWhiteSum;
}

bool SameRect(const GdiRect& a, const GdiRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Runs as an idle task and so does not open an alert in the middle of setting up a view's buffers.
int32_t ShowWarning(IdleTask*, int32_t) {
  char caption[kWarningBuffer];
  char text[kWarningBuffer];
  Res_LoadString(kWarningCaptionId, caption, kWarningBuffer);
  Res_LoadString(kWarningTextId, text, kWarningBuffer);
  Host_ShowAlert(caption, text, 0, 0, 0, 1);
  return 0;
}

void ScheduleLowMemoryWarning() {
  const uint64_t now = Host_GetTickCount();
  // The flag is needed besides the time: with g_warnedAt still 0, a shortage in the first minute
  // of the tick count would look like a repeat and be dropped.
  if (g_warned && now - g_warnedAt <= kWarningIntervalMs) return;
  if (Idle_IsListed(&g_warningTask) && g_warningTask.active) return;
  Idle_AddTask(&g_warningTask, ShowWarning, kIdleRedraw);
  g_warned = true;
  g_warnedAt = now;
}

// Carries one request through the walk over the open documents: the view to spare, what to free,
// and whether any view freed something.
struct FreeRequest {
  ViewContext* keep;
  int32_t mode;
  int32_t freed;
};

void FreeInDocument(DocContainer*, Sketch* sketch, void* data) {
  auto* request = static_cast<FreeRequest*>(data);
  // Only sets the flag, so a later document with nothing to free does not undo an earlier success.
  if (Host_FreeViewBuffers(sketch, request->mode, request->keep)) request->freed = 1;
}

// Memory held by other views: their trace layers first, then their buffers.
bool FreeOtherViews(ViewContext* context) {
  FreeRequest request = {context, 1, 0};
  Host_ForEachOpenDocument(FreeInDocument, &request);
  // Buffers are asked for only if no trace layer could be freed, since the other views need them
  // for each paint.
  if (request.freed) return true;
  request.mode = 2;
  Host_ForEachOpenDocument(FreeInDocument, &request);
  return request.freed != 0;
}

// Selects the slot back into the DC, deletes the buffer's bitmap and the DC.
void FreeLayer(GdiDc** dc, GdiObject** slot) {
  if (!*dc) return;
  // The slot holds the bitmap the context was created with, not the buffer. Selecting it back
  // returns the buffer's bitmap, which GDI can delete only once it is out of the context.
  if (*slot) Gdi_DeleteObject(Gdi_SelectObject(*dc, *slot));
  Gdi_DeleteDC(*dc);
  *dc = nullptr;
  *slot = nullptr;
}

// Has to run before the device contexts are deleted, because the smoothing graphics draw on them.
void EndSmoothing(ViewContext* context) {
  Smooth_EndGraphics(context->smooth);
  Smooth_EndGraphics(context->smoothTrace);
  context->smooth = nullptr;
  context->smoothTrace = nullptr;
}

}  // namespace

// ---------------------------------------------------------------- shared

void ViewBuf_PatFill(GdiDc* dc, const GdiRect& rect, ColorRef color) {
  if (!dc) return;
  GdiObject* brush = Gdi_CreateSolidBrush(color);
  if (!brush) return;
  // The old brush is selected back before the new one is deleted, as GDI keeps a brush that is in
  // use.
  GdiObject* old = Gdi_SelectObject(dc, brush);
  Gdi_PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, kRopPatCopy);
  Gdi_SelectObject(dc, old);
  Gdi_DeleteObject(brush);
}

// The client rectangle is kept in device pixels; this converts its corners with the mapping of dc.
// Without a dc the pixels are returned as they are.
GdiRect ViewBuf_ClientLogical(const ViewContext* context, const GdiDc* dc) {
  GdiPoint corners[2] = {{context->clientRect.left, context->clientRect.top},
                         {context->clientRect.right, context->clientRect.bottom}};
  if (dc) Gdi_DPtoLP(dc, corners, 2);
  return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

ShortRect ViewBuf_Short(const GdiRect& r) {
  // Values beyond 16 bits stick at the limit, so 40000 becomes 32767 and does not wrap round to a
  // negative coordinate.
  auto s = [](int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); };
  return {s(r.left), s(r.top), s(r.right), s(r.bottom)};
}

GdiRect ViewBuf_Wide(const ShortRect& r) {
  return {r.left, r.top, r.right, r.bottom};
}

int32_t ViewBuf_KeptDepth() {
  return g_depth;
}

void ViewContext_Init(ViewContext* context) {
  *context = ViewContext{};
  // Matches a light page; ViewBuf_EraseArea chooses again for the actual background.
  context->interiorRop = kR2MaskPen;
  context->traceDirty = kViewNoTraces;
  context->fadeBandArea = kViewNoTraces;
}

// ------------------------------------------------------------- the buffers

void ViewBuf_DestroyBuffers(ViewContext* context, GdiDc** traceDc, GdiObject** traceSlot) {
  EndSmoothing(context);
  FreeLayer(&context->backDc, &context->backBitmapSlot);
  if (traceDc && traceSlot) {
    *traceDc = context->traceDc;
    *traceSlot = context->traceBitmapSlot;
    context->traceDc = nullptr;
    context->traceBitmapSlot = nullptr;
  } else {
    FreeLayer(&context->traceDc, &context->traceBitmapSlot);
  }
  context->currentDc = context->windowDc;
}

// Frees the trace layer and, unless traceOnly is set, the back buffer too. Returns 1 if a bitmap
// was given up, which tells a view short of memory that another try is worthwhile.
int32_t ViewBuf_FreeBuffers(ViewContext* context, int32_t traceOnly) {
  int32_t freed = 0;
  if (context->traceDc) {
    Smooth_EndGraphics(context->smoothTrace);
    context->smoothTrace = nullptr;
    freed = context->traceBitmapSlot ? 1 : 0;
    // The current context must not go on pointing at the layer about to be deleted.
    if (context->currentDc == context->traceDc) context->currentDc = context->backDc;
    FreeLayer(&context->traceDc, &context->traceBitmapSlot);
    context->fadeSteps = 0;
    context->traceDirty = kViewNoTraces;
  }
  if (!traceOnly && context->backDc) {
    freed |= context->backBitmapSlot ? 1 : 0;
    ViewBuf_DestroyBuffers(context, nullptr, nullptr);
  }
  return freed;
}

// Brings the buffers in line with the client area: drops those of another size, makes what is
// absent, carries fading traces over and erases the result. Without a back buffer the view draws
// straight on its window; without a trace layer it merely shows no traces.
void ViewBuf_EnsureBuffers(ViewContext* context) {
  GdiDc* window = context->windowDc;
  if (!window) return;
  // Saved now because clearing a new trace layer resets both the dirty area and the step count.
  const ShortRect savedDirty = context->traceDirty;
  const bool fading = context->fadeSteps > 0;
  const GdiRect client = context->clientRect;
  // A copy, since bufferRect is overwritten once the new bitmap exists.
  const GdiRect oldBuffer = context->bufferRect;
  GdiDc* oldTrace = nullptr;
  GdiObject* oldTraceSlot = nullptr;
  if (context->backDc && !SameRect(client, context->bufferRect)) {
    if (fading) {
      // While traces are still fading, the old layer is kept aside to be copied into the new one.
      ViewBuf_DestroyBuffers(context, &oldTrace, &oldTraceSlot);
    } else {
      ViewBuf_DestroyBuffers(context, nullptr, nullptr);
    }
  }
  const int32_t width = client.right - client.left;
  const int32_t height = client.bottom - client.top;
  // A window without a client area (minimised) draws on itself, and that is
  // no shortage of memory.
  const bool sized = width > 0 && height > 0;
  bool shortOfMemory = false;
  for (int32_t attempt = 0; sized && !context->backDc; ++attempt) {
    context->backDc = Gdi_CreateCompatibleDC(window);
    // Up to five tries with at most four rounds of freeing between them; it ends sooner if the
    // other views have nothing left to give.
    if (!context->backDc && (attempt == kFreeAttempts || !FreeOtherViews(context))) {
      shortOfMemory = true;
      break;
    }
  }
  if (context->backDc) {
    ViewBuf_CopyMapping(context->backDc, window, 1);
    // A bitmap still in place has the right size, because a change of size has removed it above.
    if (!context->backBitmapSlot) {
      GdiObject* bitmap = nullptr;
      for (int32_t attempt = 0; !(bitmap = Gdi_CreateCompatibleBitmap(window, width, height));
           ++attempt) {
        if (attempt == kFreeAttempts || !FreeOtherViews(context)) break;
      }
      if (bitmap) {
        // Selecting returns the context's original bitmap, which is kept for FreeLayer.
        context->backBitmapSlot = Gdi_SelectObject(context->backDc, bitmap);
        context->bufferRect = client;
      } else {
        // A memory context without a bitmap of the right size cannot serve as a buffer, so it goes
        // too and the view falls back to the window.
        Gdi_DeleteDC(context->backDc);
        context->backDc = nullptr;
        shortOfMemory = true;
      }
    }
  }
  if (context->backDc) {
    if (!context->traceDc) {
      context->traceDc = Gdi_CreateCompatibleDC(window);
      if (!context->traceDc) shortOfMemory = true;
    }
    if (context->traceDc) {
      ViewBuf_CopyMapping(context->traceDc, window, 1);
      if (!context->traceBitmapSlot) {
        // Tried once, without freeing other views' memory, since the view can work without this
        // layer.
        GdiObject* bitmap = Gdi_CreateCompatibleBitmap(window, width, height);
        if (bitmap) {
          context->traceBitmapSlot = Gdi_SelectObject(context->traceDc, bitmap);
          // A new bitmap has no defined content, so it is filled with the page background before
          // use. The mapping copied above is needed for that.
          ViewBuf_ClearTraceLayer(context);
        } else {
          Gdi_DeleteDC(context->traceDc);
          context->traceDc = nullptr;
          shortOfMemory = true;
        }
      }
    }
  }
  if (shortOfMemory) ScheduleLowMemoryWarning();
  // Measured on the trace context, so it has to follow its creation and come before the step count
  // is chosen below.
  ViewBuf_ColorDepth(context, 1);
  if (oldTrace) {
    if (context->traceDc) {
      // The traces stay where they were, cut to the smaller of the two sizes.
      GdiPoint corner = {oldBuffer.left, oldBuffer.top};
      Gdi_DPtoLP(context->backDc, &corner, 1);
      // From 800 x 600 to 1000 x 500, an area of 800 x 500 is copied; the rest keeps the
      // background.
      Gdi_BitBlt(context->traceDc, corner.x, corner.y, std::min(oldBuffer.right, client.right),
                 std::min(oldBuffer.bottom, client.bottom), oldTrace, corner.x, corner.y,
                 kRopSrcCopy);
      context->traceDirty = savedDirty;
      context->fadeSteps = g_depth ? kViewFadeStepsTrueColor : kViewFadeStepsPalette;
    }
    // The old layer belongs to this function since it was handed over, so it is freed whether or
    // not it could be copied.
    FreeLayer(&oldTrace, &oldTraceSlot);
  }
  if (context->backDc) {
    context->currentDc = context->backDc;
    ViewBuf_EraseArea(context, nullptr, nullptr);
  } else {
    context->currentDc = window;
  }
}

// ------------------------------------------------------------------ paints

void ViewBuf_EraseArea(ViewContext* context, const ShortRect* area, const GdiRect* clip) {
  const ShortRect a = area ? *area : ViewBuf_Short(context->bufferRect);
  const GdiRect r = ViewBuf_Wide(a);
  GdiDc* dc = context->backDc ? context->backDc : context->windowDc;
  if (!dc) return;
  GdiObject* region = nullptr;
  if (clip) {
    region = Gdi_CreateRectRgn(clip->left, clip->top, clip->right, clip->bottom);
    // The clip stays on the context after the return, so it also limits what is painted next. With
    // no clip given, the one already set remains.
    if (region) Gdi_SelectClipRgn(dc, region);
  }
  const ColorRef background = Render_PageBackground();
  context->currentDc = dc;
  if (context->backDc) {
    const bool traces = g_CurrentSketch && !Geom_RectIsEmpty(&g_CurrentSketch->traceBounds);
    if (traces && context->fadeSteps > 0 && context->traceDc) {
      // The traces are the background of what is drawn.
      Gdi_BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, context->traceDc, r.left,
                 r.top, kRopSrcCopy);
    } else {
      ViewBuf_PatFill(dc, r, background);
    }
    const int32_t dark = Render_IsDark(background);
    if (Coloured(background)) ViewBuf_DrawInteriorUnderlay(context, &a, dark, nullptr);
    // Set after the underlay, which leaves plain copying behind. Interiors are then ANDed onto
    // white, or ORed onto black on a dark page, and so show their own colour.
    context->interiorRop = dark ? kR2MergePen : kR2MaskPen;
  } else {
    ViewBuf_PatFill(dc, r, background);
  }
  // GDI copies a region when it is selected for clipping, so deleting it here leaves the clip in
  // force.
  Gdi_DeleteObject(region);
}

// Paints the shown interiors that touch the area in solid white, or in black on a dark page. It
// changes interiorRop to plain copying and leaves it so; the caller must then set the mode for the
// real drawing.
void ViewBuf_DrawInteriorUnderlay(ViewContext* context, const ShortRect* area, int32_t dark,
                                  const PrintLayout* layout) {
  Sketch* sketch = g_CurrentSketch;
  if (!context->backDc || !sketch) return;
  SketchObject* head = sketch->layerHeads[kViewInteriorLayer];
  if (!head) return;
  GdiDc* dc = context->currentDc;
  const ColorRef color = dark ? Win_Rgb(0, 0, 0) : Win_Rgb(255, 255, 255);
  GdiObject* brush = Gdi_CreateSolidBrush(color);
  GdiObject* pen = Gdi_CreatePen(kPsSolid, 0, color);
  if (!brush || !pen) {
    Gdi_DeleteObject(brush);
    Gdi_DeleteObject(pen);
    return;
  }
  GdiObject* oldBrush = Gdi_SelectObject(dc, brush);
  GdiObject* oldPen = Gdi_SelectObject(dc, pen);
  context->interiorRop = kR2CopyPen;
  // For output to a metafile only the selected objects are taken.
  const bool metafile = DrawTarget_Printing() && !DrawTarget_ToDevice();
  SketchObject* object = head;
  do {
    // Walks the layer backwards through a ring that ends on returning to the head; a null or
    // unlinked neighbour ends it too. The neighbour is read before the draw call.
    SketchObject* before = object->layerPrev;
    if (Sketch_ObjectShown(object) && Geom_RectsOverlap(&object->bounds, area) &&
        !(metafile && !Sketch_ObjectSelected(object))) {
      const ObjectKind& kind = Sketch_Kind(object);
      // A print layout selects the kind's print drawing, otherwise the screen drawing is used.
      KindDrawFn draw = layout ? kind.drawForPrint : kind.draw;
      if (draw) draw(context, object);
    }
    object = before;
  } while (object && object != kObjUnlinked && object != head);
  Gdi_SelectObject(dc, oldBrush);
  Gdi_SelectObject(dc, oldPen);
  Gdi_DeleteObject(brush);
  Gdi_DeleteObject(pen);
}

void ViewBuf_BeginPaint(ViewContext* context, const ShortRect* area, const GdiRect* clip) {
  ViewBuf_EraseArea(context, area, clip);
  if (!context->backDc || !Smooth_Available() || g_Prefs.smoothGraphics <= 0) return;
  int32_t smooth = 1;
  // At setting 1 the redraw code decides for each paint whether to smooth; higher settings smooth
  // without asking, and 0 or less has returned above.
  if (g_Prefs.smoothGraphics == 1) Redraw_BeginSmoothedPaint(&smooth);
  if (!smooth) return;
  // Graphics left from an earlier paint are ended before the pointer is replaced, or they would be
  // lost.
  Smooth_EndGraphics(context->smooth);
  context->smooth = Smooth_BeginGraphics(context->backDc);
  Smooth_SetAmount(1.0f);
}

void ViewBuf_EndPaint(ViewContext* context, const ShortRect* area) {
  // Tells the redraw code that the paint is over under setting 1, the one at which it was asked at
  // the start.
  if (g_Prefs.smoothGraphics == 1 && context->backDc && Smooth_Available()) {
    Redraw_EndSmoothedPaint(area);
  }
  EndSmoothing(context);
}

// Fills and redraws the strips uncovered by scrolling the view by (dx, dy). On a client 800 wide,
// dx = -30 uncovers 770 to 800 and dx = 30 uncovers 0 to 30.
void ViewBuf_FillScrolledStrips(Sketch* page, ViewContext* context, int32_t dx, int32_t dy) {
  if (!context->backDc || (dx == 0 && dy == 0)) return;
  // Makes the page current, because ViewBuf_RedrawDirty works on g_CurrentSketch.
  DocSketchScope scope(page);
  const bool traces = !Geom_RectIsEmpty(&page->traceBounds);
  const GdiRect client = ViewBuf_ClientLogical(context, context->windowDc);
  const int32_t width = client.right - client.left;
  const int32_t height = client.bottom - client.top;
  // The page keeps a single dirty rectangle, and a strip along each of two edges would join to the
  // whole client area. For small diagonal moves each strip is therefore redrawn before the next is
  // added.
  const bool oneAtATime =
      dx != 0 && dy != 0 && std::abs(dx) < width / 2 && std::abs(dy) < height / 2;
  const ColorRef background = ViewBuf_PageBackground(page);
  auto fill = [&](const GdiRect& strip) {
    GdiObject* brush = Gdi_CreateSolidBrush(background);
    if (!brush) return;
    Gdi_FillRect(context->backDc, &strip, brush);
    // The trace layer needs the same fill, or stale traces would come back when it is used as the
    // background.
    if (traces && context->traceDc) Gdi_FillRect(context->traceDc, &strip, brush);
    Gdi_DeleteObject(brush);
  };
  GdiRect first = client;
  if (dx != 0) {
    GdiRect strip = client;
    if (dx < 0) {
      strip.left = strip.right + dx;
    } else {
      strip.right = strip.left + dx;
    }
    fill(strip);
    const ShortRect dirty = ViewBuf_Short(strip);
    Sketch_AddDirtyRect(&dirty);
    if (oneAtATime) ViewBuf_RedrawDirty(1);
    first = strip;
  }
  if (dy != 0) {
    GdiRect strip = client;
    if (dy < 0) {
      strip.top = strip.bottom + dy;
    } else {
      strip.bottom = strip.top + dy;
    }
    fill(strip);
    GdiRect dirty = strip;
    if (oneAtATime) {
      // The corner the first strip covered is not painted twice.
      if (dx > 0) {
        // With dx = 30 the first strip was 0 to 30, so this one starts at 30; with dx = -30 it
        // ends at 770.
        dirty.left = first.right;
      } else {
        dirty.right = first.left;
      }
    }
    const ShortRect d = ViewBuf_Short(dirty);
    Sketch_AddDirtyRect(&d);
    if (oneAtATime) ViewBuf_RedrawDirty(1);
  }
  // Otherwise both strips, or the only one, are redrawn in one go.
  if (!oneAtATime) ViewBuf_RedrawDirty(1);
  if (traces && context->traceDc && g_depth == 0) context->fadeSteps = kViewFadeStepsPalette;
}

void ViewBuf_RedrawDirty(int now) {
  Sketch* page = g_CurrentSketch;
  // Nothing is redrawn while printing, for an empty dirty area or for a page without a host
  // document.
  if (!page || DrawTarget_Printing() || Geom_RectIsEmpty(&page->dirtyRect) || !page->hostDocument) {
    return;
  }
  Host_RedrawPendingRegion(page->hostDocument, now);
}

int ViewBuf_SyncVisibleRect(Sketch* page) {
  return page && page->hostDocument ? Host_UpdateVisibleRect(page->hostDocument) : 0;
}

// Prepares the paint area of a printed or exported page: background, underlay of the interiors,
// then the screen's traces scaled to the output.
void ViewBuf_BeginOutputArea(ViewContext* context, Sketch* page, const PrintLayout* layout) {
  GdiDc* dc = context->currentDc;
  if (!dc || !page) return;
  const ColorRef background = ViewBuf_PageBackground(page);
  const GdiRect& paint = context->paintArea;
  // A white background is left unpainted.
  if (Sum(background) != kWhiteSum) {
    GdiObject* brush = Gdi_CreateSolidBrush(background);
    if (brush) Gdi_FillRect(dc, &paint, brush);
    Gdi_DeleteObject(brush);
  }
  const int32_t dark = Render_IsDark(background);
  if (Coloured(background)) {
    const ShortRect area = ViewBuf_Short(paint);
    ViewBuf_DrawInteriorUnderlay(context, &area, dark, layout);
    context->interiorRop = dark ? kR2MergePen : kR2MaskPen;
  }
  if (!context->traceDc || Geom_RectIsEmpty(&page->traceBounds)) return;
  // The paint area in the screen's sketch units.
  const double scale = DrawTarget_PrintScale() > 0 ? DrawTarget_PrintScale() : 1.0;
  const double ox = layout ? layout->offsetX : 0;
  const double oy = layout ? layout->offsetY : 0;
  // Undoes the print scale and then the offset: a left edge of 600 at scale 3 with an offset of 20
  // comes from 180 on the screen.
  const int32_t left = Geom_ToPixel(paint.left / scale - ox);
  const int32_t top = Geom_ToPixel(paint.top / scale - oy);
  const int32_t right = Geom_ToPixel(paint.right / scale - ox);
  const int32_t bottom = Geom_ToPixel(paint.bottom / scale - oy);
  const int32_t w = right - left, h = bottom - top;
  // A background colour ANDed or ORed with itself does not change, so the layer's empty parts
  // leave the page as it is and the traces are added to the underlay.
  const uint32_t rop = dark ? kRopSrcPaint : kRopSrcAnd;
  GdiDc* temp = Gdi_CreateCompatibleDC(context->windowDc);
  GdiObject* bitmap = temp ? Gdi_CreateCompatibleBitmap(context->windowDc, w, h) : nullptr;
  if (bitmap) {
    GdiObject* old = Gdi_SelectObject(temp, bitmap);
    // The part is first copied unscaled into a screen-compatible bitmap, and that copy is then
    // stretched and combined with the page.
    Gdi_BitBlt(temp, 0, 0, w, h, context->traceDc, left, top, kRopSrcCopy);
    Gdi_StretchBlt(dc, paint.left, paint.top, paint.right - paint.left, paint.bottom - paint.top,
                   temp, 0, 0, w, h, rop);
    Gdi_SelectObject(temp, old);
  } else {
    // Without the temporary bitmap the layer is stretched directly and replaces what the area
    // held, underlay included.
    Gdi_StretchBlt(dc, paint.left, paint.top, paint.right - paint.left, paint.bottom - paint.top,
                   context->traceDc, left, top, w, h, kRopSrcCopy);
  }
  Gdi_DeleteObject(bitmap);
  Gdi_DeleteDC(temp);
}

namespace {

void InvalidateDocument(DocContainer*, Sketch* sketch, void*) {
  if (!sketch) return;
  // The scope makes each document's sketch current while its area is marked, and ends with this
  // call.
  DocSketchScope scope(sketch);
  Sketch_AddDirtyRect(nullptr);
  Host_InvalidateDocViews(sketch->hostDocument, 0, 0);
}

}  // namespace

int32_t ViewBuf_InvalidateAllViews(int32_t antiAliasWanted) {
  // Turning smoothing on where it is not available changes nothing and reports 0; turning it off
  // goes through in either case.
  if (antiAliasWanted && !Smooth_Available()) return 0;
  Redraw_ResetSmoothingState();
  Host_ForEachOpenDocument(InvalidateDocument, nullptr);
  return 1;
}

// ---------------------------------------------------------------- helpers

int32_t ViewBuf_ColorDepth(ViewContext* context, int32_t measure) {
  if (measure && context && context->traceDc) {
    const int32_t bits = Gdi_GetDeviceCaps(context->traceDc, kCapBitsPixel);
    // Less than 16 bits counts as a palette screen: 8 becomes 0, while 24 stays 24.
    g_depth = bits >= 16 ? bits : 0;
  }
  return g_depth;
}

void ViewBuf_CopyMapping(GdiDc* target, const GdiDc* source, int32_t withOrigins) {
  if (!target || !source) return;
  // The mode comes first because setting it can reset the extents, and the window extent precedes
  // the viewport's, as GDI requires for isotropic mapping.
  Gdi_SetMapMode(target, Gdi_GetMapMode(source));
  const GdiSize window = Gdi_GetWindowExt(source);
  const GdiSize viewport = Gdi_GetViewportExt(source);
  Gdi_SetWindowExtEx(target, window.cx, window.cy, nullptr);
  Gdi_SetViewportExtEx(target, viewport.cx, viewport.cy, nullptr);
  // Origins are left out for a bitmap that holds just one band, whose corner must stay at (0, 0).
  if (withOrigins) {
    const GdiPoint wo = Gdi_GetWindowOrg(source);
    const GdiPoint vo = Gdi_GetViewportOrg(source);
    Gdi_SetWindowOrgEx(target, wo.x, wo.y, nullptr);
    Gdi_SetViewportOrgEx(target, vo.x, vo.y, nullptr);
  }
}

void ViewBuf_ClientSketchRect(const ViewContext* context, ShortRect* out) {
  *out = ViewBuf_Short(ViewBuf_ClientLogical(context, context->currentDc));
}

ColorRef ViewBuf_PageBackground(const Sketch* page) {
  // The mask drops the top byte, so that the colour can be compared and summed as plain red, green
  // and blue.
  return page ? page->prefs.colors[kRenderBackgroundColorClass] & 0xFFFFFF : Win_Rgb(255, 255, 255);
}

void Win_ChooseHighlightColors(const Sketch* page, ViewContext* context) {
  const ColorRef background = ViewBuf_PageBackground(page);
  // Without a page the highlight falls back to magenta on white.
  const ColorRef highlight =
      page ? page->prefs.colors[kRenderHighlightColorClass] & 0xFFFFFF : Win_Rgb(255, 0, 255);
  Win_PickHighlightColors(background, highlight, &context->contrastColor, &context->hotColor);
}

// Sets up a context that draws on a given dc. It gets no window dc, so ViewBuf_EnsureBuffers would
// make no buffers for it.
void ViewContext_InitOnDc(ViewContext* context, GdiDc* dc) {
  ViewContext_Init(context);
  context->currentDc = dc;
  if (g_ActiveSketch) Win_ChooseHighlightColors(g_ActiveSketch, context);
}

GdiDc* ViewContext_WindowDc(const ViewContext* context) {
  return context ? context->windowDc : nullptr;
}

void ViewBuf_ResetForTests() {
  g_depth = 0;
  g_warned = false;
  g_warnedAt = 0;
  // The task leaves the idle list before it is overwritten, since the list still refers to it.
  if (Idle_IsListed(&g_warningTask)) Idle_RemoveTask(&g_warningTask);
  g_warningTask = IdleTask{};
  ViewBuf_ForgetDitherPatterns();
}
