// Print layout: how a page is laid out on sheets and drawn onto them. The
// scale follows from the device's resolution against the screen's and the
// user's percentage (or the largest scale that fits one sheet); a page
// larger than a sheet is cut into tiles with a margin, run across first and
// then down. Each tile is drawn by the same renderers as the screen, through
// the print transform (engine/base/print_transform.h), which this module
// alone sets; Print_End returns the program to screen drawing.
//
// One print, preview or export at a time (the transform is global).
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "engine/base/print_transform.h"

struct Sketch;
struct SketchObject;
struct ViewContext;

// Recomputes the current page's content extent as printing sees it; 1 when
// it is not empty. An empty page borrows the parts of its coordinate systems.
int32_t Print_ComputeExtent(int32_t clipLargePlots);
// Both extents of the page (with large plots in full and clipped); the
// page's stored extent is put back. 1 when they are equal.
int32_t Print_CompareExtents(Sketch* page, ShortRect* full, ShortRect* clipped);
// The content extent grown by the layout's margin on every side.
void Print_PageArea(const Sketch* page, const PrintLayout* layout, ShortRect* area);
// Tiles across and down the page area; 0 for a tile size of 0 or less.
void Print_PagesAcrossDown(const Sketch* page, const PrintLayout* layout, int16_t* across,
                           int16_t* down);
// across x down, or 0 when either is 0 or less.
int32_t Print_PageCount(const Sketch* page, const PrintLayout* layout);
// Starts printing (toDevice: 1 printer and preview, 0 metafile) and lays out.
void Print_Begin(Sketch* page, int32_t toDevice, PrintLayout* layout);
// The scale, margin, tiles and centring offsets for the page (null: scale 1).
void Print_SetupLayout(const Sketch* page, PrintLayout* layout);
// The scale and tiles for printing a script (null: back to the screen).
void Print_SetupScriptLayout(PrintLayout* layout);
// Draws the layout's page number (one tile) into the context's current DC.
void Print_DrawPage(Sketch* page, ViewContext* context, PrintLayout* layout);
// Clip, background, interior underlay and traces of the tile on the DC.
void Win_BeginPrintPage(ViewContext* context, const PrintLayout* layout);
void Win_EndPrintPage(ViewContext* context);
// Back to screen drawing; every object of the page is laid out again.
void Print_End(Sketch* page);
// The print slot of kinds drawn from their bounds: the bounds mapped into
// print space for the draw slot, then put back.
void Print_DrawObjectScaled(ViewContext* context, SketchObject* object);
