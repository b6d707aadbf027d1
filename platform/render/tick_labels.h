// The numbers beside the ticks of axes: a value's text in plain or
// power-of-ten form (mantissa, "·10" and a raised exponent), measured and
// drawn in the drawing layer's number fonts. The axis renderer lays the
// ticks out and hands each label its step index and the tick it belongs to.
#pragma once

#include <cstdint>

struct SketchObject;
struct ViewContext;

constexpr int32_t kTickTextSize = 20;

// The label texts of a value (kTickTextSize bytes each, terminated): below
// 9.9e-7 or above 9999999 in size a mantissa with "·10" and an exponent,
// else the plain number and an empty exponent; trailing zeros dropped.
void Render_FormatTickValue(char* mantissa, char* exponent, double value);
// The mantissa's width and height and the exponent's width (0 without).
void Render_MeasureTickLabel(ViewContext* context, const char* mantissa, const char* exponent,
                             int32_t* width, int32_t* height, int32_t* exponentWidth);
// The label of step `step` left of the tick at (tickX, tickY) of a vertical
// axis, and below the tick ending at (tickX, tickBottom) of a horizontal
// one; absolute: the value without its sign (polar systems).
void Render_DrawVerticalTickLabel(ViewContext* context, SketchObject* axis, int32_t step,
                                  int32_t tickX, int32_t tickY, int32_t absolute);
void Render_DrawHorizontalTickLabel(ViewContext* context, SketchObject* axis, int32_t step,
                                    int32_t tickX, int32_t tickBottom, int32_t absolute);
