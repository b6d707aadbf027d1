// The layout of an axis's ticks and labels: where the axis lies, which step
// positions fall in the painted range, and which of them carry a tick and a
// label. The slots are in renderers.h.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/render/view_context.h"

struct SketchObject;

struct AxisTickLayout {
  int16_t axisPosition;  // pixel x of a vertical axis, pixel y of a horizontal one
  int16_t originAlong;   // the origin's pixel coordinate along the axis
  int16_t rangeStart;    // the painted extent along the axis, widened on screen
  int16_t rangeEnd;
  int16_t tickFrom;  // a tick's ends across the axis
  int16_t tickTo;
  int32_t firstIndex;    // step index of the first position, counted from the origin
  int32_t count;         // step positions in the range (one more is visited); -1 none
  int32_t tickCounter;   // steps until the next tick
  int32_t labelCounter;  // steps until the next label
  int32_t absolute;      // labels show absolute values
};

// The layout of the axis over the range start..end along it (pixels). A
// step that is not positive, or so small that the range would hold more
// than a million positions, leaves no positions.
void Render_AxisTickLayout(AxisTickLayout* layout, const SketchObject* axis, int32_t start,
                           int32_t end);
// Line, ticks (with the tick pen) and labels, across the context's line clip
// rectangle and along its paint area.
void Render_DrawVerticalAxis(ViewContext* context, SketchObject* axis, GdiObject* tickPen);
void Render_DrawHorizontalAxis(ViewContext* context, SketchObject* axis, GdiObject* tickPen);
