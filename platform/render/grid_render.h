// The grids of coordinate systems (kind 8, layer 4): in square and
// rectangular form lines at the grid spacing with dots at their crossings,
// in polar form circles at the spacing, radial lines every 15 degrees and
// dots every 15 degrees on the circles. The object's line-weight field says
// what is drawn: 0 dots only, 1 lines only, 2 both. The grid covers the
// context's paint area; radial lines run across its line clip rectangle.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "platform/gdi/gdi.h"
#include "platform/render/view_context.h"

struct SketchObject;

// The draw slot, and the selected look: the grid over a 3-pixel highlight,
// its dots filled with the highlight colour and ringed in its own.
void Render_DrawGrid(ViewContext* context, SketchObject* object);
void Render_DrawGridSelected(ViewContext* context, SketchObject* object);
// The grid with the DC's pen and the given dot brush.
void Render_GridArea(ViewContext* context, SketchObject* object, GdiObject* brush);
// The two forms over `grid`, the paint area in grid units (y upwards);
// units: the pixels of one grid step along x and y.
void Render_RectangularGrid(ViewContext* context, ShortRect grid, GdiObject* brush, double ox,
                            double oy, const double* units, int32_t lines, int32_t dots);
void Render_PolarGrid(ViewContext* context, ShortRect grid, GdiObject* brush, double ox, double oy,
                      const double* units, int32_t lines, int32_t dots);
// The mirror images of the dot at (ox + dx, oy - dy): two on an axis, else four.
void Render_PolarDots(ViewContext* context, double dx, double dy, double ox, double oy,
                      int32_t radius);
