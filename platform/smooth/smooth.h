// Anti-aliased drawing: the thin backend the renderers call for the shapes
// they draw smoothed, the graphics record of one paint, and the adaptive
// controller that decides, at the middle anti-aliasing setting, whether the
// next paint of a view is drawn smoothed.
//
// Rules:
// - The backend is the drawing layer's anti-aliased drawing (gdi_smooth.h).
//   A SmoothGraphics lends its DC back between calls: every call draws and
//   is done, so ordinary drawing on the same DC can follow at once.
// - Every call answers 1 when it drew and 0 without drawing when the backend
//   has not been started, the graphics is null or the DC cannot draw
//   smoothed. Colours are opaque; widths are device pixels; dashed pens use
//   dashes of 6 and gaps of 4 pen widths. Coordinates are those of the
//   ordinary calls on the DC, pixel centres on whole coordinates (the layer
//   below gets them moved by half a device pixel).
// - The controller lives for the run: states 0 smooth, 1 smooth on probation
//   (the start), 2 plain, 3 plain on trial. A smoothed paint may take 100 ms,
//   a plain one 50 ms; only paints of more than a quarter of the window
//   count as evidence that smoothing is affordable.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "platform/colors.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_smooth.h"

// -------------------------------------------------------------- the backend

// Starts anti-aliased drawing (at the platform start); answers whether it is
// available. Stop undoes it.
int32_t Smooth_Start();
void Smooth_Stop();
int32_t Smooth_Available();

// The smoothing amount, kept within 0..1 (1 at start); answers the previous.
float Smooth_SetAmount(float amount);
enum SmoothMode : int32_t {
  kSmoothModeNone = 3,
  kSmoothModeAntiAlias = 4,
};
// Anti-aliased when the amount is at least the threshold.
int32_t Smooth_Mode(float threshold);

// The anti-aliased drawing of one paint on one DC.
struct SmoothGraphics {
  GdiDc* lentDc;       // the DC the calls draw on, lent back between them
  int32_t lastStatus;  // 0, or 1 after a call that could not draw
};

// A new graphics on the DC (engine memory), or null (no DC, not started, out
// of memory). End frees it.
SmoothGraphics* Smooth_BeginGraphics(GdiDc* dc);
void Smooth_EndGraphics(SmoothGraphics* graphics);

int32_t Smooth_DrawLine(SmoothGraphics* graphics, double x1, double y1, double x2, double y2,
                        float width, ColorRef color, int32_t dashed);
int32_t Smooth_DrawLines(SmoothGraphics* graphics, const GdiPointF* points, int32_t count,
                         float width, ColorRef color, int32_t dashed);
// The ellipse in the box (x, y, w, h).
int32_t Smooth_DrawEllipse(SmoothGraphics* graphics, double x, double y, double w, double h,
                           float width, ColorRef color, int32_t dashed);
// Angles in radians, clockwise on screen from 3 o'clock.
int32_t Smooth_DrawArc(SmoothGraphics* graphics, double x, double y, double w, double h,
                       float start, float sweep, float width, ColorRef color, int32_t dashed);
int32_t Smooth_FillEllipse(SmoothGraphics* graphics, double x, double y, double w, double h,
                           ColorRef color);
// Filled with `fill`, then outlined: FillEllipse and DrawEllipse in one.
int32_t Smooth_DrawDisc(SmoothGraphics* graphics, double x, double y, double w, double h,
                        ColorRef fill, float width, ColorRef color);
int32_t Smooth_FillRect(SmoothGraphics* graphics, double x, double y, double w, double h,
                        ColorRef color);
// Alternate (even-odd) fill.
int32_t Smooth_FillPolygon(SmoothGraphics* graphics, const GdiPointF* points, int32_t count,
                           ColorRef color);

// ------------------------------------------------------------ the controller

// Back to smoothing on probation (the anti-aliasing preference changed).
void Redraw_ResetSmoothingState();
// Before a paint at the middle setting: *smooth is 1 when this paint is to be
// smoothed; starts the paint's deadline.
void Redraw_BeginSmoothedPaint(int32_t* smooth);
// After it, with the area painted: learns from the time it took.
void Redraw_EndSmoothedPaint(const ShortRect* area);

// What the controller holds, for tests and diagnostics.
struct SmoothControllerState {
  int32_t state;
  uint64_t deadline;
  uint32_t recoveryLength;
  int32_t countdown;
  int32_t trialScore;
};
SmoothControllerState Redraw_SmoothingState();
// Everything as at the start of the run (test isolation only).
void Smooth_ResetForTests();
