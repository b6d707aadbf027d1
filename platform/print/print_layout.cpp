/*
 * Lays a page out in tiles and draws one tile at a time through the global print transform.
 * Print_Begin switches printing on and computes scale, margin, tile size and centring;
 * Print_DrawPage then picks a tile, moves the print origin to it, prepares the DC and draws the
 * page's objects; Print_End restores screen drawing and recomputes the page. The page's extents
 * must be current before layout, because the margin, the tile counts and the fitted scale all rest
 * on them. Areas and tiles are in sketch units, while printable sizes and resolution are in device
 * pixels.
 */
#include "platform/print/print_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/base/codes.h"
#include "engine/base/prefs.h"
#include "engine/doc/sketch.h"
#include "engine/model/current_sketch.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/sketch_internal.h"
#include "interact/mode_bits.h"
#include "platform/gdi/draw_targets.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_dib.h"
#include "platform/gdi/metrics.h"
#include "platform/render/view_buffers.h"
#include "platform/render/view_context.h"

namespace {

// The fallback of 96 also keeps the ratios below from dividing by 0.
int32_t ScreenResolution() {
  return g_Prefs.resolution > 0 ? g_Prefs.resolution : 96;
}

// Without the clamp a large value would wrap in 16 bits: 40000 would turn into -25536, whereas
// here it becomes 30000.
int16_t Clamp16(int32_t v) {
  return static_cast<int16_t>(std::clamp(v, -30000, 30000));
}

void SetTransform(int32_t printing, int32_t toDevice) {
  DrawTarget_SetPrinting(printing, toDevice);
}

// The page's traces: the trace layer's part under the window, stretched
// onto the tile where the print transform puts that part of the page.
void DrawTraces(ViewContext* context) {
  Sketch* page = g_CurrentSketch;
  if (!page || Geom_RectIsEmpty(&page->traceBounds) || !context->traceDc) return;
  GdiObject* layer = Gdi_GetCurrentObject(context->traceDc, kGdiObjBitmap);
  if (!layer) return;
  const GdiRect& client = context->clientRect;
  if (client.right <= client.left || client.bottom <= client.top) return;
  GdiPoint corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
  // The window's corners are turned into the trace DC's logical coordinates first, because the
  // print transform works on page positions and not on window pixels.
  Gdi_DPtoLP(context->traceDc, corners, 2);
  const int32_t left = Print_MapRoundX(corners[0].x);
  const int32_t top = Print_MapRoundY(corners[0].y);
  const int32_t right = Print_MapRoundX(corners[1].x);
  const int32_t bottom = Print_MapRoundY(corners[1].y);
  // The target is in print space, the source in window pixels, so the stretch carries the whole
  // scaling.
  Dib_StretchToDevice(context->currentDc, left, top, right - left, bottom - top, client.left,
                      client.top, client.right - client.left, client.bottom - client.top, layer,
                      kRopSrcCopy);
}

}  // namespace

int32_t Print_ComputeExtent(int32_t clipLargePlots) {
  Sketch* page = g_CurrentSketch;
  if (!page) return 0;
  const int32_t wasPrinting = g_Printing;
  // Extents are measured with the printing flag up. The old value is put back afterwards, not
  // cleared, so a call made during printing leaves the flag on.
  g_Printing = 1;
  Sketch_UpdateExtents(clipLargePlots);
  if (Geom_RectIsEmpty(&page->extents)) {
    // A page of axes alone still prints them.
    ShortRect lent = kShortRectEmpty;
    for (SketchObject* o = page->firstObject; o; o = o->next) {
      if (!o->exists || !Sketch_ObjectShown(o) || o->type != kTypeCoordSystem) continue;
      // Its parts: the axes it stands on and what hangs on it.
      for (ObjList list : {o->parents, o->children}) {
        uint16_t count = 0;
        ObjList_GetCount(list, &count);
        for (uint32_t i = 0; i < count; ++i) {
          auto* part = static_cast<SketchObject*>(ObjList_At(list, i));
          if (!part || !part->exists) continue;
          const ShortRect box = Sketch_ObjectExtent(part);
          Geom_RectUnion(&box, &lent);
        }
      }
    }
    page->extents = lent;
  }
  g_Printing = wasPrinting;
  return Geom_RectIsEmpty(&page->extents) ? 0 : 1;
}

int32_t Print_CompareExtents(Sketch* page, ShortRect* full, ShortRect* clipped) {
  if (!page) return 1;
  DocSketchScope scope(page);
  const ShortRect stored = page->extents;
  // Each call overwrites the page's extents, so each result is copied out before the next call.
  Print_ComputeExtent(0);
  *full = page->extents;
  Print_ComputeExtent(1);
  *clipped = page->extents;
  page->extents = stored;
  return Rect_Equal(*full, *clipped) ? 1 : 0;
}

void Print_PageArea(const Sketch* page, const PrintLayout* layout, ShortRect* area) {
  const ShortRect& e = page->extents;
  const int32_t m = layout->margin;
  *area = {Clamp16(e.left - m), Clamp16(e.top - m), Clamp16(e.right + m), Clamp16(e.bottom + m)};
}

void Print_PagesAcrossDown(const Sketch* page, const PrintLayout* layout, int16_t* across,
                           int16_t* down) {
  ShortRect area;
  Print_PageArea(page, layout, &area);
  // The counts round up: an area 1000 wide on tiles of 400 gives 999 / 400 + 1 = 3, and one 800
  // wide gives exactly 2.
  const int32_t aw = area.right - area.left;
  const int32_t ah = area.bottom - area.top;
  // A tile of no size covers nothing: no pages rather than a division by 0.
  *across = layout->tileWidth > 0 ? Clamp16((aw - 1) / layout->tileWidth + 1) : 0;
  *down = layout->tileHeight > 0 ? Clamp16((ah - 1) / layout->tileHeight + 1) : 0;
}

int32_t Print_PageCount(const Sketch* page, const PrintLayout* layout) {
  int16_t across = 0;
  int16_t down = 0;
  Print_PagesAcrossDown(page, layout, &across, &down);
  if (across <= 0 || down <= 0) return 0;
  return int32_t(across) * down;
}

// The transform and text flag are switched on first; the layout then sets the scale. The origin
// follows per tile in Print_DrawPage.
void Print_Begin(Sketch* page, int32_t toDevice, PrintLayout* layout) {
  SetTransform(1, toDevice);
  g_PrintScalesText = 1;
  Print_SetupLayout(page, layout);
}

void Print_SetupLayout(const Sketch* page, PrintLayout* layout) {
  if (!page || !layout) {
    g_PrintScale = 1.0;
    return;
  }
  // Device pixels per screen pixel at 100 %: a 600-dpi device against a 96-dpi screen gives 6.25.
  const double ratio = double(layout->resolution) / ScreenResolution();
  // A quarter inch in device pixels, 150 at 600 dpi; it is converted to sketch units once the
  // scale is known.
  const int32_t m = layout->noMargin ? 0 : layout->resolution / 4;
  if (layout->fitToPage) {
    const int32_t w = page->extents.right - page->extents.left;
    const int32_t h = page->extents.bottom - page->extents.top;
    // A direction without extent sets no limit; with neither, 100 %.
    double fit = 0;
    bool limited = false;
    if (w > 0) {
      // With 4800 printable pixels, a margin of 150, a ratio of 6.25 and content 600 wide, this is
      // 4500 * 100 / 3750 = 120 %.
      fit = (layout->printableWidth - 2 * m) * 100.0 / (w * ratio);
      limited = true;
    }
    if (h > 0) {
      const double byHeight = (layout->printableHeight - 2 * m) * 100.0 / (h * ratio);
      fit = limited ? std::min(fit, byHeight) : byHeight;
      limited = true;
    }
    layout->scalePercent = limited ? fit : 100.0;
  }
  g_PrintScale = ratio * layout->scalePercent * 0.01;
  Win_ScaleDrawingMetrics(layout->resolution, g_PrintScale);
  const double scale = g_PrintScale;
  // The margin rounds down and the tile up, so that a page fitted to one sheet does not spill onto
  // a second. At scale 7.5, a margin of 150 becomes 20 and 4800 printable pixels become 640, which
  // just holds 600 + 2 * 20.
  layout->margin = Print_Round(std::floor(m / scale));
  layout->tileWidth = Print_Round(std::ceil(layout->printableWidth / scale));
  layout->tileHeight = Print_Round(std::ceil(layout->printableHeight / scale));
  ShortRect area;
  Print_PageArea(page, layout, &area);
  int16_t across = 0;
  int16_t down = 0;
  Print_PagesAcrossDown(page, layout, &across, &down);
  // Half of the unused tile space goes before the content: two tiles of 640 around an area of 1000
  // leave 280, so the offset is 140.
  layout->offsetX = Clamp16((across * layout->tileWidth - (area.right - area.left)) / 2);
  layout->offsetY = Clamp16((down * layout->tileHeight - (area.bottom - area.top)) / 2);
}

void Print_SetupScriptLayout(PrintLayout* layout) {
  if (!layout) {
    g_PrintScale = 1.0;
    SetTransform(0, 0);
    Win_SetDrawingMetrics();
    return;
  }
  // A device coarser than the screen (a 72-dpi PDF) still prints at 1:1.
  const int32_t ratio = std::max(1, layout->resolution / ScreenResolution());
  g_PrintScale = ratio * layout->scalePercent * 0.01;
  Win_ScaleDrawingMetrics(layout->resolution, g_PrintScale);
  // A percentage of 0 would divide by 0 here; the tiles get no size instead.
  if (g_PrintScale > 0) {
    layout->tileWidth = Print_Round(std::ceil(layout->printableWidth / g_PrintScale));
    layout->tileHeight = Print_Round(std::ceil(layout->printableHeight / g_PrintScale));
  } else {
    layout->tileWidth = 0;
    layout->tileHeight = 0;
  }
  SetTransform(1, 1);
}

void Print_DrawPage(Sketch* page, ViewContext* context, PrintLayout* layout) {
  if (!page) return;
  Motion_CancelModesExcept(0);
  ShortRect area;
  Print_PageArea(page, layout, &area);
  if (area.left >= area.right) return;
  int16_t across = 0;
  int16_t down = 0;
  Print_PagesAcrossDown(page, layout, &across, &down);
  if (across <= 0 || down <= 0) return;
  // Tiles lie side by side, across first, then down, as the count has them.
  const int32_t index = std::max(0, layout->pageNumber - 1);
  const int32_t left = area.left - layout->offsetX + (index % across) * layout->tileWidth;
  const int32_t top = area.top - layout->offsetY + (index / across) * layout->tileHeight;
  const ShortRect tile = {Clamp16(left), Clamp16(top), Clamp16(left + layout->tileWidth),
                          Clamp16(top + layout->tileHeight)};
  // The origin is the negated corner of the tile. It must stand before Win_BeginPrintPage, which
  // already maps the traces through it.
  g_PrintOriginX = Clamp16(-left);
  g_PrintOriginY = Clamp16(-top);
  DocSketchScope scope(page);
  Win_BeginPrintPage(context, layout);
  const int32_t wasPrinting = g_Printing;
  g_Printing = 1;
  Sketch_Print(context, &tile, g_PrintScale);
  g_Printing = wasPrinting;
  Win_EndPrintPage(context);
}

void Win_BeginPrintPage(ViewContext* context, const PrintLayout* layout) {
  GdiDc* dc = context->currentDc;
  // Text is measured on this DC until Win_EndPrintPage clears it, so the two calls must be paired.
  DrawTarget_SetTextMeasuringDc(dc);
  const GdiRect device = {0, 0, Print_Round(layout->tileWidth * g_PrintScale),
                          Print_Round(layout->tileHeight * g_PrintScale)};
  context->lineClip = device;
  context->paintArea = device;
  Gdi_IntersectClipRect(dc, device.left, device.top, device.right, device.bottom);
  const ColorRef c = ViewBuf_PageBackground(g_CurrentSketch);
  // The sum of the three colour channels, 0 to 765. A grey of 80 gives 240 and counts as dark; a
  // grey of 90 gives 270 and does not.
  const int32_t t = int32_t(c & 0xFF) + int32_t((c >> 8) & 0xFF) + int32_t((c >> 16) & 0xFF);
  const int32_t dark = t <= 256 ? 1 : 0;
  if (c != 0xFFFFFF) {
    GdiObject* brush = Gdi_CreateSolidBrush(c);
    Gdi_FillRect(dc, &device, brush);
    Gdi_DeleteObject(brush);
  }
  // Pure white (765) and pure black (0) get no interior underlay.
  if (t != 765 && t != 0) {
    const ShortRect paint = {Clamp16(device.left), Clamp16(device.top), Clamp16(device.right),
                             Clamp16(device.bottom)};
    ViewBuf_DrawInteriorUnderlay(context, &paint, dark, layout);
  }
  // On a dark page interiors are combined by OR, which can only lighten; on a light one by AND,
  // which can only darken.
  context->interiorRop = dark ? kR2MergePen : kR2MaskPen;
  // The traces are copied opaquely, so they come after the background and underlay but before the
  // objects.
  DrawTraces(context);
}

void Win_EndPrintPage(ViewContext*) {
  DrawTarget_SetTextMeasuringDc(nullptr);
}

void Print_End(Sketch* page) {
  if (!page) {
    Print_ResetTransform();
    Win_SetDrawingMetrics();
    return;
  }
  DocSketchScope scope(page);
  // The transform and metrics return to the screen's before the afterPrint slots and the
  // recompute, which would otherwise work with print sizes.
  Print_ResetTransform();
  DrawTarget_SetPrinting(0, 0);
  Win_SetDrawingMetrics();
  for (SketchObject* o = page->firstObject; o; o = o->next) {
    if (KindObjectFn after = Sketch_Kind(o).afterPrint) after(o);
  }
  Sketch_RecomputeAll(0);
}

void Print_DrawObjectScaled(ViewContext* context, SketchObject* object) {
  // Only the bounds are mapped, so this suits kinds whose draw slot takes its geometry from them
  // alone.
  const ShortRect saved = object->bounds;
  object->bounds = {Print_MapRoundX(saved.left), Print_MapRoundY(saved.top),
                    Print_MapRoundX(saved.right), Print_MapRoundY(saved.bottom)};
  if (KindDrawFn draw = Sketch_Kind(object).draw) draw(context, object);
  object->bounds = saved;
}
