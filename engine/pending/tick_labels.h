// The numbers beside the ticks of axes, drawn once number formatting and
// its fonts reach the renderers. The axis renderer lays the ticks out and
// hands each label its step index and the tick it belongs to.
#pragma once

#include <cstdint>

struct SketchObject;
struct ViewContext;

// The label of step `step` left of the tick at (tickX, tickY) of a vertical
// axis, and below the tick ending at (tickX, tickBottom) of a horizontal
// one; absolute: the value without its sign (polar systems).
void Render_DrawVerticalTickLabel(ViewContext* context, SketchObject* axis, int32_t step,
                                  int32_t tickX, int32_t tickY, int32_t absolute);
void Render_DrawHorizontalTickLabel(ViewContext* context, SketchObject* axis, int32_t step,
                                    int32_t tickX, int32_t tickBottom, int32_t absolute);
