// The renderers' shared state and rules.
#include "platform/render/render_state.h"

#include <fenv.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/codes.h"
#include "engine/base/prefs.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "platform/gdi/draw_targets.h"
#include "platform/gdi/metrics.h"

namespace {

// The float width starts at 1 although the integer width is 0, the same pairing
// Render_SetPenWidth(0) produces.
constexpr RenderState kInitialState = {
    .penColor = 0,
    .penDashed = 0,
    .penWidth = 0,
    .penWidthF = 1.0f,
    .memberPenStyle = 0,
    .memberColors = 0,
    .fadeLevel = 0,
    .fadingObject = nullptr,
    .previousOutcode = 0,
    .highlightPen = nullptr,
    .highlightBrush = nullptr,
    .highlightLayer = 0,
};

constexpr ColorRef kWhite = Win_Rgb(255, 255, 255);
constexpr ColorRef kBlack = Win_Rgb(0, 0, 0);

// The highlight pens of the layers (index: layer): width 0 means none.
struct LayerPen {
  int32_t width;
  int32_t brush;     // a stock brush, or -1 to leave the brush as it is
  float floatWidth;  // 0: leave the float width as it is
};
// Indexed directly by layer number, so the row order is fixed. Rows 10 and 11 have float width 0,
// which leaves penWidthF at whatever value an earlier call stored.
constexpr LayerPen kLayerPens[12] = {
    {0, -1, 0},                  // 0 not drawn
    {0, -1, 0},                  // 1 pictures: none
    {1, -1, 0},                  // 2 interiors
    {3, kStockNullBrush, 3.0f},  // 3
    {0, -1, 0},                  // 4 coordinate systems: none
    {7, kStockNullBrush, 7.0f},  // 5 axes
    {7, kStockNullBrush, 7.0f},  // 6 paths
    {0, -1, 0},                  // 7 tables: none
    {0, -1, 0},                  // 8 texts: none
    {3, kStockNullBrush, 3.0f},  // 9 buttons
    {7, kStockWhiteBrush, 0},    // 10 point families
    {7, kStockWhiteBrush, 0},    // 11 points
};

// Byte i of the colour, counted from the lowest.
uint32_t Channel(ColorRef c, int i) {
  return (c >> (8 * i)) & 0xFF;
}

}  // namespace

RenderState g_RenderState = kInitialState;

void Render_ResetState() {
  g_RenderState = kInitialState;
}

// ------------------------------------------------------------------ colours

ColorRef Render_PageBackground() {
  return g_CurrentSketch ? g_CurrentSketch->prefs.colors[kRenderBackgroundColorClass] & 0xFFFFFF
                         : kWhite;
}

ColorRef Render_PageHighlight() {
  return g_CurrentSketch ? g_CurrentSketch->prefs.colors[kRenderHighlightColorClass] & 0xFFFFFF
                         : Win_Rgb(255, 0, 255);
}

// The channels weigh equally: (85, 85, 86) sums to 256 and counts as dark, (86, 86, 86) sums to
// 258 and does not.
int32_t Render_IsDark(ColorRef background) {
  return Win_Red(background) + Win_Green(background) + Win_Blue(background) <= 256 ? 1 : 0;
}

void Render_FadeColorAt(ColorRef* color, int32_t level) {
  if (level == 0) return;
  const ColorRef b = Render_PageBackground();
  // The clamp keeps both weights in the mix below non-negative, which the unsigned arithmetic
  // needs.
  const uint32_t l = static_cast<uint32_t>(std::clamp(level, 0, kRenderFadeMax));
  ColorRef out = 0;
  for (int i = 0; i < 3; ++i) {
    // The division truncates and its 20 must stay equal to kRenderFadeMax. At level 15 a channel
    // of 0 over a background of 255 becomes 15 * 255 / 20 = 191; at level 20 it equals the
    // background.
    const uint32_t v = (l * Channel(b, i) + (kRenderFadeMax - l) * Channel(*color, i)) / 20;
    out |= v << (8 * i);
  }
  *color = out;
}

void Render_FadeColor(ColorRef* color) {
  Render_FadeColorAt(color, g_RenderState.fadeLevel);
}

void Render_FadeDimmed(ColorRef* color) {
  Render_FadeColorAt(color, kRenderDimmedLevel);
}

ColorRef Render_ObjectColor(const SketchObject* object) {
  ColorRef color = object->colour & 0xFFFFFF;
  // Either the state bit or being the fading object is enough, and the fade is applied once even
  // when both hold. Dimming is not applied here.
  if ((object->colourState & kRenderFading) || object == g_RenderState.fadingObject) {
    Render_FadeColor(&color);
  }
  return color;
}

ColorRef Render_PenColor(const ViewContext* context, ColorRef color, uint32_t state,
                         int32_t lighten) {
  color &= 0xFFFFFF;
  // Fading and dimming accumulate in this order. Black on a white page at fade level 10 becomes
  // 127 per channel, then dimming takes it to (15 * 255 + 5 * 127) / 20 = 223.
  if (state & kRenderFading) Render_FadeColor(&color);
  if (state & kRenderDimmed) Render_FadeColorAt(&color, kRenderDimmedLevel);
  // Replaces the colour outright, so a hot object shows no trace of fading or dimming.
  if ((state & kRenderHot) && context) color = context->hotColor;
  if ((state & kRenderTraceLook) && lighten && g_CurrentSketch &&
      g_CurrentSketch->prefs.traceFading <= 0) {
    // Permanent traces: halfway toward the page's extreme.
    Win_BlendColor(&color, 128, 1);
  }
  return color;
}

namespace {

// The pen's style; its colour, dash and width go to the state.
int32_t ObjectPenState(const ViewContext* context, ColorRef color, uint32_t state, int32_t style,
                       int32_t lighten) {
  const ColorRef c = Render_PenColor(context, color, state, lighten);
  int32_t width = 0;
  if (Render_PrintMode() && !Render_PrinterOutput()) {
    // Metafile output only. A print scale of 1 gives width 1, a scale of 6 gives 3; the thick and
    // dotted styles below override this value.
    width = static_cast<int32_t>(Render_PrintScale() / 3 + 1);
  }
  if (style == kRenderThick) width = Render_PrintMode() ? Win_Metric(kMetricThickLine) : 3;
  int32_t penStyle = kPsSolid;
  // Hot is tested before dotted, so a hot dotted object gets a solid pen widened by 2. On screen a
  // hot thin line is 2 wide and a hot thick one 5.
  if (state & kRenderHot) {
    width += 2;
  } else if (style == kRenderDotted) {
    // GDI draws the dot style only with pens at most one pixel wide, so any metafile width is
    // dropped here.
    width = 0;
    penStyle = kPsDot;
  }
  g_RenderState.penColor = c;
  g_RenderState.penDashed = style == kRenderDotted ? 1 : 0;
  g_RenderState.penWidth = width;
  g_RenderState.penWidthF = static_cast<float>(width);
  return penStyle;
}

}  // namespace

GdiObject* Render_CreateObjectPen(const ViewContext* context, ColorRef color, uint32_t state,
                                  int32_t style, int32_t lighten) {
  // Must run as its own statement before the pen is made, because it stores the width and colour
  // that the next line reads.
  const int32_t penStyle = ObjectPenState(context, color, state, style, lighten);
  return Gdi_CreatePen(penStyle, g_RenderState.penWidth, g_RenderState.penColor);
}

void Render_SetObjectPenState(const ViewContext* context, ColorRef color, uint32_t state,
                              int32_t style, int32_t lighten) {
  ObjectPenState(context, color, state, style, lighten);
}

void Render_FillColor(ColorRef* color, int32_t parametricImage, uint32_t state, int32_t* rop) {
  // Unlike Render_PenColor, only one of the two fades applies, and fading wins over dimming.
  if (state & kRenderFading) {
    Render_FadeColor(color);
  } else if (state & kRenderDimmed) {
    Render_FadeColorAt(color, kRenderDimmedLevel);
  }
  // Without the trace look *rop keeps the caller's value. The trace fade comes on top of a fade
  // already applied above.
  if (state & kRenderTraceLook) {
    *rop = kR2CopyPen;
    const bool fading = g_CurrentSketch && g_CurrentSketch->prefs.traceFading > 0;
    if (!parametricImage && !fading) Render_FadeColorAt(color, kRenderTraceFillLevel);
  }
}

// Picks a hatch colour and raster operation by comparing the colour with the highlight channel by
// channel. The operation is left set on the DC, even when the brush cannot be made, so the caller
// has to restore it.
void Render_SelectionHatch(GdiDc* dc, ColorRef color, GdiObject** brush) {
  const ColorRef h = Render_PageHighlight();
  int32_t a = 0, mb = 0, sb = 0, d = 0, e = 0, s = 0;
  for (int i = 0; i < 3; ++i) {
    const int32_t c = static_cast<int32_t>(Channel(color, i));
    const int32_t hc = static_cast<int32_t>(Channel(h, i));
    // a is the largest channel value of bits the colour has and the highlight lacks; mb and sb are
    // the largest and the sum of the reverse. d grows as channels move away from mid-grey, and e
    // is 0 when the highlight is the exact complement of the colour.
    a = std::max(a, c & ~hc & 0xFF);
    mb = std::max(mb, hc & ~c & 0xFF);
    sb += hc & ~c & 0xFF;
    d += 255 - 2 * std::min(c, 255 - c);
    e += std::abs(255 - hc - c);
    s += c;
  }
  ColorRef hatch = kBlack;
  int32_t rop = kR2MaskPen;
  // The colour is near the highlight's complement, so inverting it yields the highlight: a black
  // pen with this operation gives NOT destination, turning green into magenta.
  if (d > 128 && e < 128) {
    rop = kR2NotXorPen;
  } else if (a > 112) {
    // Masking removes the surplus bits. Over white with a magenta highlight, a is 255 and the
    // hatch lines come out magenta.
    hatch = h;
  } else if (mb > 128 && sb >= 192) {
    // The operation ORs in the inverted pen, so the complement is needed to add the highlight's
    // own bits. Over black with a magenta highlight, mb is 255 and sb 510, and the lines come out
    // magenta.
    hatch = h ^ 0xFFFFFF;
    rop = kR2MergeNotPen;
  } else if (s <= 384) {
    // The highlight would not show, so a black hatch turns dark colours white here; brighter ones
    // keep the mask operation and get black lines.
    rop = kR2MergeNotPen;
  }
  *brush = Gdi_CreateHatchBrush(kHsDiagCross, hatch);
  Gdi_SetROP2(dc, rop);
}

// ----------------------------------------------------------- layer highlights

void Render_SetLayerHighlightPen(ViewContext* context, int32_t layer, int begin) {
  GdiDc* dc = context ? context->currentDc : nullptr;
  if (!begin) {
    // Restoring first deselects the pen, since GDI objects must not be deleted while selected in a
    // DC. The pen colour and float width set at begin stay in the state.
    if (dc) Gdi_RestoreDC(dc, -1);
    Gdi_DeleteObject(g_RenderState.highlightPen);
    Gdi_DeleteObject(g_RenderState.highlightBrush);
    g_RenderState.highlightPen = nullptr;
    g_RenderState.highlightBrush = nullptr;
    g_RenderState.highlightLayer = 0;
    return;
  }
  g_RenderState.highlightLayer = layer;
  g_RenderState.penColor = Render_PageHighlight();
  g_RenderState.penDashed = 0;
  if (layer < 0 || layer >= 12) return;
  const LayerPen& row = kLayerPens[layer];
  if (row.floatWidth > 0) g_RenderState.penWidthF = row.floatWidth;
  if (!dc) return;
  // Saved even for rows without a pen or brush, so that the end call has a level to restore.
  Gdi_SaveDC(dc);
  if (row.width > 0) {
    g_RenderState.highlightPen = Gdi_CreatePen(kPsSolid, row.width, Render_PageHighlight());
    if (g_RenderState.highlightPen) Gdi_SelectObject(dc, g_RenderState.highlightPen);
  }
  if (row.brush >= 0) Gdi_SelectObject(dc, Gdi_GetStockObject(row.brush));
}

// ------------------------------------------------------------- pen values

int32_t Render_GetPenWidth() {
  return g_RenderState.penWidth;
}

void Render_SetPenWidth(int32_t width) {
  g_RenderState.penWidth = width;
  g_RenderState.penWidthF = width == 0 ? 1.0f : static_cast<float>(width);
}

int32_t Render_GetMemberPenStyle() {
  return g_RenderState.memberPenStyle;
}

void Render_SetMemberPenStyle(int32_t style) {
  g_RenderState.memberPenStyle = style;
  g_RenderState.penDashed = style != 0 ? 1 : 0;
}

int32_t Render_GetMemberColors() {
  return g_RenderState.memberColors;
}

void Render_SetMemberColors(int32_t flag) {
  g_RenderState.memberColors = flag;
}

// Kinds other than loci and iteration images get 0. A hot family also gets 0, so that the hot
// colour is not overridden by its members' colours.
void Render_InitMemberColors(const SketchObject* object) {
  int32_t carries = 0;
  if (object->kind == kKindLocus) {
    carries = Obj_KindRecord<LocusObject>(object)->colourSamples;
  } else if (object->kind == kKindIterImage) {
    carries = Obj_KindRecord<IterImageObject>(object)->colourSamples;
  }
  g_RenderState.memberColors = carries && !(object->colourState & kRenderHot) ? 1 : 0;
}

int32_t Render_GetFadeLevel() {
  return g_RenderState.fadeLevel;
}

void Render_SetFadeLevel(int32_t level) {
  g_RenderState.fadeLevel = std::clamp(level, 0, kRenderFadeMax);
}

// --------------------------------------------------------- modes and targets

int32_t Render_PrintMode() {
  return DrawTarget_Printing();
}

int32_t Render_PrinterOutput() {
  return DrawTarget_ToDevice();
}

double Render_PrintScale() {
  return Render_PrintMode() ? DrawTarget_PrintScale() : 1.0;
}

void Render_MaskFpuExceptions() {
  // fedisableexcept is a glibc extension that acts on the calling thread. The earlier mask is not
  // kept, so the exceptions stay masked after a RenderFpuGuard ends.
  fedisableexcept(FE_ALL_EXCEPT);
}

RenderFpuGuard::RenderFpuGuard() {
  if (Render_PrintMode()) Render_MaskFpuExceptions();
}

RenderFpuGuard::~RenderFpuGuard() {
  if (Render_PrintMode()) Render_MaskFpuExceptions();
}

SmoothGraphics* Render_GetSmoothGraphics(ViewContext* context) {
  if (!context) return nullptr;
  // The trace graphics is cached in the context and reused while the trace DC is current; a null
  // result is tried again on the next call.
  if (context->traceDc && context->currentDc == context->traceDc) {
    if (!context->smoothTrace) context->smoothTrace = Smooth_BeginGraphics(context->traceDc);
    return context->smoothTrace;
  }
  return context->smooth;
}

int32_t Render_Smoothing(const ViewContext* context) {
  // Tests the back buffer's graphics even while the trace DC is current, so traces are smoothed
  // only when the context has that one too.
  return context && context->smooth && g_Prefs.smoothGraphics > 0 && !Render_PrintMode() ? 1 : 0;
}
