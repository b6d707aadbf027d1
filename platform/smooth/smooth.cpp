/*
 * Draws anti-aliased shapes on a lent DC and decides, paint by paint, whether smoothing is
 * affordable. A drawing call asks Target for the DC, moves its coordinates by half a device pixel
 * and passes the layer's answer through Result. The controller is apart from that path:
 * Redraw_BeginSmoothedPaint picks the style and sets a deadline, and Redraw_EndSmoothedPaint moves
 * the state machine by whether that deadline passed, so the two belong around each paint as a
 * pair. Availability, amount and controller state are globals, not kept per graphics.
 */
#include "platform/smooth/smooth.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/base/mem.h"
#include "engine/model/current_sketch.h"
#include "platform/services.h"

namespace {

// Target reads this at each call, so Smooth_Stop also silences graphics begun earlier: their calls
// then answer 0.
int32_t g_available = 0;
float g_amount = 1.0f;

// The controller.
enum : int32_t {
  kStateSmooth = 0,
  kStateProbation = 1,
  kStatePlain = 2,
  kStateTrial = 3,
};
constexpr uint32_t kSmoothPaintMs = 100;
constexpr uint32_t kPlainPaintMs = 50;
constexpr uint32_t kRecoveryStep = 10;
// A floor for shrinking only: recoveryLength grows from 0 in steps of 10, so shorter lengths do
// occur and are left as they are.
constexpr uint32_t kShortestRecovery = 60;
constexpr int32_t kTrialStart = 15;
constexpr int32_t kTrialWon = 30;
constexpr int32_t kTrialLoss = 2;

SmoothControllerState g_controller = {kStateProbation, 0, 0, 0, 0};

// The graphics' DC when it can be drawn on now.
GdiDc* Target(SmoothGraphics* graphics) {
  if (!g_available || !graphics) return nullptr;
  return graphics->lentDc;
}

// Anti-aliased drawing puts pixel centres on whole coordinates, as the
// ordinary drawing addresses pixels: a line at y = 10 lights row 10 alone.
// The drawing layer puts them half a pixel further, so everything moves by
// half a device pixel, in logical units here.
struct HalfPixel {
  double x;
  double y;
};
HalfPixel HalfPixelOf(const GdiDc* dc) {
  HalfPixel h = {0.5, 0.5};
  if (Gdi_GetMapMode(dc) == kMmText) return h;
  const GdiSize window = Gdi_GetWindowExt(dc);
  const GdiSize viewport = Gdi_GetViewportExt(dc);
  // With a window extent of 1000 over a viewport extent of 500, a pixel is 2 units wide and the
  // shift is 1.0. An extent of negative sign gives a negative shift, which keeps the move in the
  // same device direction. A zero viewport extent leaves 0.5 and avoids the division.
  if (viewport.cx != 0) h.x = 0.5 * window.cx / viewport.cx;
  if (viewport.cy != 0) h.y = 0.5 * window.cy / viewport.cy;
  return h;
}

std::vector<GdiPointF> Shifted(const GdiDc* dc, const GdiPointF* points, int32_t count) {
  const HalfPixel h = HalfPixelOf(dc);
  // Works on a copy, so the caller's points stay unshifted; a count of zero or less gives an empty
  // vector.
  std::vector<GdiPointF> out(points, points + (count > 0 ? count : 0));
  for (GdiPointF& p : out) {
    p.x = static_cast<float>(p.x + h.x);
    p.y = static_cast<float>(p.y + h.y);
  }
  return out;
}

int32_t Result(SmoothGraphics* graphics, int32_t drawn) {
  // The status is sticky: a later success does not clear it, only a new graphics starts at 0. A
  // call that Target refuses never gets here and leaves it alone.
  if (!drawn) graphics->lastStatus = 1;
  return drawn ? 1 : 0;
}

int64_t Area(const ShortRect& r) {
  const int64_t w = int64_t{r.right} - r.left;
  const int64_t h = int64_t{r.bottom} - r.top;
  // An empty or inverted rectangle counts as 0, so two negative sides cannot multiply to a
  // positive area.
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

// ------------------------------------------------------------- the backend

int32_t Smooth_Start() {
  // The anti-aliased drawing is the drawing layer's own: there is no library
  // to probe, so starting always makes it available.
  g_available = 1;
  return g_available;
}

void Smooth_Stop() {
  g_available = 0;
}

int32_t Smooth_Available() {
  return g_available;
}

float Smooth_SetAmount(float amount) {
  const float previous = g_amount;
  g_amount = std::clamp(amount, 0.0f, 1.0f);
  return previous;
}

int32_t Smooth_Mode(float threshold) {
  return g_amount >= threshold ? kSmoothModeAntiAlias : kSmoothModeNone;
}

SmoothGraphics* Smooth_BeginGraphics(GdiDc* dc) {
  if (!dc || !g_available) return nullptr;
  auto* graphics = static_cast<SmoothGraphics*>(Mem_Alloc(sizeof(SmoothGraphics), kMemNoReserve));
  if (!graphics) return nullptr;
  // The record only borrows the DC: Smooth_EndGraphics frees the record and leaves the DC to its
  // owner.
  graphics->lentDc = dc;
  graphics->lastStatus = 0;
  return graphics;
}

void Smooth_EndGraphics(SmoothGraphics* graphics) {
  Mem_Free(graphics);
}

int32_t Smooth_DrawLine(SmoothGraphics* graphics, double x1, double y1, double x2, double y2,
                        float width, ColorRef color, int32_t dashed) {
  GdiDc* dc = Target(graphics);
  if (!dc) return 0;
  const HalfPixel h = HalfPixelOf(dc);
  return Result(graphics, GdiSmooth_DrawLine(dc, x1 + h.x, y1 + h.y, x2 + h.x, y2 + h.y, width,
                                             color, dashed));
}

int32_t Smooth_DrawLines(SmoothGraphics* graphics, const GdiPointF* points, int32_t count,
                         float width, ColorRef color, int32_t dashed) {
  GdiDc* dc = Target(graphics);
  if (!dc) return 0;
  const std::vector<GdiPointF> shifted = Shifted(dc, points, count);
  return Result(graphics, GdiSmooth_DrawLines(dc, shifted.data(), count, width, color, dashed));
}

int32_t Smooth_DrawEllipse(SmoothGraphics* graphics, double x, double y, double w, double h,
                           float width, ColorRef color, int32_t dashed) {
  GdiDc* dc = Target(graphics);
  if (!dc) return 0;
  // The shift moves the box's corner only; width and height are distances and stay as given.
  const HalfPixel half = HalfPixelOf(dc);
  return Result(graphics,
                GdiSmooth_DrawEllipse(dc, x + half.x, y + half.y, w, h, width, color, dashed));
}

int32_t Smooth_DrawArc(SmoothGraphics* graphics, double x, double y, double w, double h,
                       float start, float sweep, float width, ColorRef color, int32_t dashed) {
  GdiDc* dc = Target(graphics);
  if (!dc) return 0;
  const HalfPixel half = HalfPixelOf(dc);
  return Result(graphics, GdiSmooth_DrawArc(dc, x + half.x, y + half.y, w, h, start, sweep, width,
                                            color, dashed));
}

int32_t Smooth_FillEllipse(SmoothGraphics* graphics, double x, double y, double w, double h,
                           ColorRef color) {
  GdiDc* dc = Target(graphics);
  if (!dc) return 0;
  const HalfPixel half = HalfPixelOf(dc);
  return Result(graphics, GdiSmooth_FillEllipse(dc, x + half.x, y + half.y, w, h, color));
}

int32_t Smooth_DrawDisc(SmoothGraphics* graphics, double x, double y, double w, double h,
                        ColorRef fill, float width, ColorRef color) {
  GdiDc* dc = Target(graphics);
  if (!dc) return 0;
  const HalfPixel half = HalfPixelOf(dc);
  return Result(graphics, GdiSmooth_DrawDisc(dc, x + half.x, y + half.y, w, h, fill, width, color));
}

int32_t Smooth_FillRect(SmoothGraphics* graphics, double x, double y, double w, double h,
                        ColorRef color) {
  GdiDc* dc = Target(graphics);
  if (!dc) return 0;
  const HalfPixel half = HalfPixelOf(dc);
  return Result(graphics, GdiSmooth_FillRect(dc, x + half.x, y + half.y, w, h, color));
}

int32_t Smooth_FillPolygon(SmoothGraphics* graphics, const GdiPointF* points, int32_t count,
                           ColorRef color) {
  GdiDc* dc = Target(graphics);
  if (!dc) return 0;
  const std::vector<GdiPointF> shifted = Shifted(dc, points, count);
  return Result(graphics, GdiSmooth_FillPolygon(dc, shifted.data(), count, color));
}

// ----------------------------------------------------------- the controller

void Redraw_ResetSmoothingState() {
  // recoveryLength survives the reset, so the next failed probation adds to the old wait instead
  // of starting again from 10.
  g_controller.state = kStateProbation;
}

void Redraw_BeginSmoothedPaint(int32_t* smooth) {
  const bool smoothed = g_controller.state == kStateSmooth || g_controller.state == kStateProbation;
  *smooth = smoothed ? 1 : 0;
  // The limit follows the style just chosen, so plain and trial paints are both measured against
  // 50 ms. The deadline stays in the controller for Redraw_EndSmoothedPaint to check.
  Win_SetDeadline(&g_controller.deadline, smoothed ? kSmoothPaintMs : kPlainPaintMs);
}

void Redraw_EndSmoothedPaint(const ShortRect* area) {
  SmoothControllerState& c = g_controller;
  // Checked first, so that the work below is not counted in the paint's time.
  const bool overran = Win_DeadlinePassed(c.deadline) != 0;
  int64_t window = 0;
  if (g_CurrentSketch) window = Area(g_CurrentSketch->visibleRect);
  // An overrun counts whatever the area, but a paint in time counts only when large. For a window
  // of 800 by 600 the area must exceed 120000. Without a sketch the window is 0 and any area that
  // is not empty is large.
  const bool large = !overran && area && 4 * Area(*area) > window;
  switch (c.state) {
    case kStateSmooth:
      if (overran) {
        c.state = kStateProbation;
      } else if (large && c.recoveryLength > kShortestRecovery) {
        --c.recoveryLength;
      }
      break;
    case kStateProbation:
      if (overran) {
        c.state = kStatePlain;
        // Each failed probation lengthens the plain period: 10 large paints in time after the
        // first failure, 20 after the second.
        c.recoveryLength += kRecoveryStep;
        c.countdown = static_cast<int32_t>(c.recoveryLength);
      } else if (large) {
        c.state = kStateSmooth;
      }
      break;
    case kStatePlain:
      if (overran) {
        // An overrun while plain starts the wait again at its full length.
        c.countdown = static_cast<int32_t>(c.recoveryLength);
      } else if (large && --c.countdown <= 0) {
        c.state = kStateTrial;
        c.trialScore = kTrialStart;
      }
      break;
    case kStateTrial:
      if (overran) {
        // From 15, eight overruns in a row bring the score to -1 and end the trial. The wait that
        // follows keeps its length, as only a failed probation extends it.
        c.trialScore -= kTrialLoss;
        if (c.trialScore <= 0) {
          c.state = kStatePlain;
          c.countdown = static_cast<int32_t>(c.recoveryLength);
        }
      } else if (large) {
        // The old score is compared before the increment, so from 15 it takes sixteen large paints
        // in time without an overrun: the sixteenth finds 30. Trial paints are still plain;
        // smoothing returns with probation.
        if (c.trialScore++ >= kTrialWon) c.state = kStateProbation;
      }
      break;
    default:
      c.state = kStateProbation;
      break;
  }
}

SmoothControllerState Redraw_SmoothingState() {
  return g_controller;
}

void Smooth_ResetForTests() {
  g_available = 0;
  g_amount = 1.0f;
  g_controller = {kStateProbation, 0, 0, 0, 0};
}
