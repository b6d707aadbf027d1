// The views' back buffers and trace layers: making and freeing the two
// off-screen bitmaps of a view (with a fallback to the window when memory
// is short), erasing an area before it is rendered (from the trace layer
// while traces show, else the page background, with the opaque underlay of
// interiors on coloured pages), drawing traces into the trace layer and
// fading them band by band, carrying them across a resize, filling the
// strips a scroll uncovers, preparing a metafile page, and the entry of the
// paint path.
//
// Rules:
// - Drawing is always possible: every operation falls back to the window DC
//   when the view has no back buffer. The trace layer lives only with a back
//   buffer. A failure to make either schedules the low-memory warning, shown
//   at most once a minute.
// - The current page (g_CurrentSketch) is the view's page: callers bracket
//   with DocSketchScope. Areas are 16-bit sketch units (the logical units of
//   the DCs); the buffer and client rectangles are pixels.
// - A page's background is dark when its red + green + blue is at most 256;
//   white at 765, black at 0, anything else is coloured.
// - Fading: drawing a trace restarts it (40 steps on true-colour screens, one
//   per cycle of 4 bands; 32 on palette screens, each replacing 2 of 64
//   pixels by a fixed dither); when the steps run out the trace dirty
//   rectangle is emptied.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "platform/colors.h"
#include "platform/gdi/gdi.h"
#include "platform/render/view_context.h"

struct PrintLayout;
struct Sketch;
struct SketchObject;

constexpr int32_t kViewFadeBands = 4;
constexpr int32_t kViewFadeStepsTrueColor = 40;
constexpr int32_t kViewFadeStepsPalette = 32;
// The trace dirty rectangle when no trace waits to fade.
constexpr ShortRect kViewNoTraces = {32767, 32767, -32767, -32767};
// Interiors: the draw layer and the underlay's colours.
constexpr int32_t kViewInteriorLayer = 2;

// ------------------------------------------------------------- the buffers

// Makes the buffers match the client rectangle: a resize destroys and
// re-makes them, keeping the traces (clipped to the smaller size) while they
// fade; the back buffer becomes the current DC, erased whole.
void ViewBuf_EnsureBuffers(ViewContext* context);
// Frees the trace layer and, unless traceOnly, the back buffer; 1 when a
// bitmap was freed.
int32_t ViewBuf_FreeBuffers(ViewContext* context, int32_t traceOnly);
// Frees the back buffer; with both out pointers the trace layer's DC (its
// bitmap still selected) and bitmap slot go to the caller, else it is freed
// too.
void ViewBuf_DestroyBuffers(ViewContext* context, GdiDc** traceDc, GdiObject** traceSlot);

// ------------------------------------------------------------------ paints

// Erases the area (null: the whole buffer rectangle), within the clip
// rectangle (device pixels) when given, which stays selected for the paint.
void ViewBuf_EraseArea(ViewContext* context, const ShortRect* area, const GdiRect* clip);
// Erases, then starts anti-aliased drawing when the preference and the
// controller allow it.
void ViewBuf_BeginPaint(ViewContext* context, const ShortRect* area, const GdiRect* clip);
// Ends anti-aliased drawing, telling the controller how the paint went.
void ViewBuf_EndPaint(ViewContext* context, const ShortRect* area);
// Paints every shown interior meeting the area opaque (white, black when
// dark) so that the blended interiors keep their colours on a coloured page;
// through the print slots when a layout is given.
void ViewBuf_DrawInteriorUnderlay(ViewContext* context, const ShortRect* area, int32_t dark,
                                  const PrintLayout* layout);
// After the view moved by (dx, dy) sketch units: fills and repaints the
// strips that came into view.
void ViewBuf_FillScrolledStrips(Sketch* page, ViewContext* context, int32_t dx, int32_t dy);
// Hands the current page's dirty area to its host document unless it is
// empty, the page has no host or output goes to a printer or metafile.
void ViewBuf_RedrawDirty(int now);
// The host's visible-rectangle update for the page; 0 without a host.
int ViewBuf_SyncVisibleRect(Sketch* page);
// Prepares the paint area of a metafile page: the background, the underlay,
// the traces combined with what is drawn.
void ViewBuf_BeginOutputArea(ViewContext* context, Sketch* page, const PrintLayout* layout);
// Every open document's views repaint whole (the anti-aliasing preference
// changed); 0 and nothing done when anti-aliasing is wanted but cannot be had.
int32_t ViewBuf_InvalidateAllViews(int32_t antiAliasWanted);

// ------------------------------------------------------------------ traces

// Draws the object into the trace layer in its trace look and restarts the
// fading.
void ViewBuf_DrawTrace(ViewContext* context, SketchObject* object);
// Fills the trace layer with the page background and stops the fading.
void ViewBuf_ClearTraceLayer(ViewContext* context);
// Redraw-task ticks between two fading steps of the page: 2 (17 - its
// trace-fade setting) / 4, at least 1.
int32_t ViewBuf_FadeStepTicks(Sketch* page);
// One fading step; answers 1.
int32_t ViewBuf_FadeTraces(ViewContext* context);
// The current page's document fades its views' traces one step.
void Win_StepCurrentTraceFade();

// ---------------------------------------------------------------- helpers

// measure 1: keeps the trace layer's bits per pixel (0 below 16: a palette
// screen); answers the kept value.
int32_t ViewBuf_ColorDepth(ViewContext* context, int32_t measure);
// Mapping mode and extents of source onto target, and with origins the
// window and viewport origins.
void ViewBuf_CopyMapping(GdiDc* target, const GdiDc* source, int32_t withOrigins);
// The client rectangle in logical units of the current DC.
void ViewBuf_ClientSketchRect(const ViewContext* context, ShortRect* out);
ColorRef ViewBuf_PageBackground(const Sketch* page);
// The context's contrast and hot colours for the page's background and
// highlight colours.
void Win_ChooseHighlightColors(const Sketch* page, ViewContext* context);
// A context around a plain DC (a dialog's or a list row's): cleared, the
// DC its current DC, and when there is a front sketch its highlight colours
// chosen into it.
void ViewContext_InitOnDc(ViewContext* context, GdiDc* dc);
// The view window's own DC (null for a context around a plain DC).
GdiDc* ViewContext_WindowDc(const ViewContext* context);
// Forgets the warning time, the measured depth and the dither patterns
// (test isolation only).
void ViewBuf_ResetForTests();
