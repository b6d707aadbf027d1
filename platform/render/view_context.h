// The drawing context of a sketch view: where the renderers draw (the view's
// back buffer, its trace layer, its window, or a printer or metafile DC), the
// two off-screen buffers with the fading state of the traces, and what the
// renderers read of the view (scroll origin, line clip, paint area, interior
// raster operation, contrast and hot colours, the anti-aliased drawing of the
// paint). One per view, owned by the view; zeroed at construction except the
// interior raster operation (ViewContext_Init).
//
// The current DC is the first field: the drawing layer finds the DC of any
// holder there (DrawTarget_HolderDc), so a plain record whose first field is
// a DC can stand in for a context around a DC of its own.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "platform/colors.h"
#include "platform/gdi/gdi.h"
#include "platform/smooth/smooth.h"

struct HostWindow;

struct ViewContext {
  GdiDc* currentDc;            // the back buffer, else the window; the trace layer while a
                               // trace is drawn; a printer or metafile DC while printing
  GdiDc* windowDc;             // the view window's own DC; its mapping makes logical
                               // units sketch units
  GdiDc* backDc;               // memory DC of the back buffer, or null
  GdiDc* traceDc;              // memory DC of the trace layer, or null (only with a back buffer)
  GdiObject* backBitmapSlot;   // what the back-buffer DC held before its own bitmap
  GdiObject* traceBitmapSlot;  // the same for the trace layer
  ShortPoint scrollOrigin;     // pixels
  GdiRect lineClip;            // logical units: where long lines are clipped
  GdiRect bufferRect;          // the client rectangle the buffers were made for
  ShortRect traceDirty;        // sketch units: traces not yet faded, or empty
  ShortRect fadeBandArea;      // the trace dirty rectangle at the start of a band cycle
  GdiRect paintArea;           // logical units of the current DC: the area being painted
  HostWindow* window;
  int32_t fadeSteps;            // fading steps still to do, 0 when not fading
  int32_t fadeIndex;            // true colour: band 0..3; palette screens: dither pattern 0..31
  int32_t interiorRop;          // kR2MaskPen on light pages, kR2MergePen on dark ones,
                                // kR2CopyPen while the underlay is drawn
  ColorRef contrastColor;       // black, or white on dark pages
  ColorRef hotColor;            // candidates under the pointer
  SmoothGraphics* smooth;       // anti-aliased drawing on the back buffer in a smoothed paint
  SmoothGraphics* smoothTrace;  // the same on the trace layer, made on first use
  // The window's client rectangle in pixels, which the view keeps current
  // (it stands for asking the window).
  GdiRect clientRect;
};

// Zeroes the context; the interior raster operation starts as kR2MaskPen.
void ViewContext_Init(ViewContext* context);
