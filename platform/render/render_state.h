// What every renderer shares: the renderers' one module state (the pen made
// last, the member pens of families, the fade level and fading object, the
// highlight pen of the layer being highlighted), the colours an object's
// colour state selects, the object pens, the fill colours and raster
// operations of interiors, the selection hatch, the highlight pens of the
// layers, print mode and when drawing is anti-aliased.
//
// Rules:
// - A renderer draws into the context's current DC and never changes the
//   sketch. One that selects objects brackets its work with Gdi_SaveDC and
//   Gdi_RestoreDC(-1) and deletes what it made; when a pen cannot be made it
//   draws nothing.
// - A renderer that changes the fade level or the fading object restores
//   them before it returns.
// - Coordinates derived from doubles go through the pixel conversion
//   (Geom_ToPixel: 30000 at or above 30000, -30000 at or below, else
//   floor(v + 0.5)).
// - Colours fade toward the current page's background, white without one.
#pragma once

#include <cstdint>

#include "platform/colors.h"
#include "platform/gdi/gdi.h"
#include "platform/render/view_context.h"

struct SketchObject;

// Bits of an object's colour state as the renderers read them.
enum : uint8_t {
  kRenderHot = 0x01,         // a candidate under the pointer
  kRenderPressed = 0x02,     // action buttons only
  kRenderDimmed = 0x04,      // colours faded at level 15
  kRenderFading = 0x08,      // colours faded at the current level
  kRenderEmphasised = 0x40,  // points large with a highlight outline
  kRenderTraceLook = 0x80,   // the only bit while drawn into the trace layer
};

// Line styles of objects (their line weight).
enum : int32_t {
  kRenderDotted = 0,
  kRenderThin = 1,
  kRenderThick = 2,
};

// Fade levels: twentieths of the way to the page background.
constexpr int32_t kRenderFadeMax = 20;
constexpr int32_t kRenderDimmedLevel = 15;
constexpr int32_t kRenderTraceFillLevel = 10;

// Colour classes of the page colours the renderers read.
constexpr int32_t kRenderHighlightColorClass = 6;
constexpr int32_t kRenderBackgroundColorClass = 7;
constexpr int32_t kRenderGridColorClass = 8;

struct RenderState {
  ColorRef penColor;           // of the object pen made last; anti-aliased calls draw in it
  int32_t penDashed;           // that pen is dotted: anti-aliased lines are dashed
  int32_t penWidth;            // device pixels
  float penWidthF;             // the width the anti-aliased calls get (1 at start)
  int32_t memberPenStyle;      // pens of family members: 0 solid, 2 dotted
  int32_t memberColors;        // a family is drawn in its members' colours
  int32_t fadeLevel;           // 0..20
  SketchObject* fadingObject;  // faded by Render_ObjectColor while set
  int32_t previousOutcode;     // of the previous curve member
  GdiObject* highlightPen;     // made by Render_SetLayerHighlightPen
  GdiObject* highlightBrush;
  int32_t highlightLayer;  // the layer whose highlight pen is selected, 0 none
};

extern RenderState g_RenderState;
// The state as at the start of the run (test isolation only).
void Render_ResetState();

// ------------------------------------------------------------------ colours

// The page colours of the current sketch (white background, magenta
// highlight without one).
ColorRef Render_PageBackground();
ColorRef Render_PageHighlight();
// 1 when a background's red + green + blue is at most 256.
int32_t Render_IsDark(ColorRef background);

// Each byte c becomes (L b + (20 - L) c) / 20 for the fade level L and the
// page background b; nothing at level 0.
void Render_FadeColor(ColorRef* color);
// The same at a given level, the module's level untouched.
void Render_FadeColorAt(ColorRef* color, int32_t level);
// The dimmed look (level 15) toward the current page's background: what
// text drawn for a dimmed owner takes.
void Render_FadeDimmed(ColorRef* color);
// The object's colour, faded at the current level when it is fading (its
// state or the fading object).
ColorRef Render_ObjectColor(const SketchObject* object);
// The pen colour of a colour state: faded (bit 3), dimmed (bit 2), the hot
// colour (bit 0), permanent traces halfway to the page's extreme (bit 7 with
// lighten on a page whose traces do not fade).
ColorRef Render_PenColor(const ViewContext* context, ColorRef color, uint32_t state,
                         int32_t lighten);
// A new pen for an object (the caller deletes it), or null; the state
// remembers its colour, dash and width.
GdiObject* Render_CreateObjectPen(const ViewContext* context, ColorRef color, uint32_t state,
                                  int32_t style, int32_t lighten);
// The state of that pen without making it, for smoothed drawing, which takes
// its colour, dash and width from the state alone.
void Render_SetObjectPenState(const ViewContext* context, ColorRef color, uint32_t state,
                              int32_t style, int32_t lighten);
// The fill colour and raster operation of an interior: faded or dimmed;
// trace look draws opaque, faded at level 10 on a page whose traces stay
// (parametric-colour images excepted).
void Render_FillColor(ColorRef* color, int32_t parametricImage, uint32_t state, int32_t* rop);
// A diagonal-cross hatch that stays visible over the colour and the page
// highlight; sets the DC's raster operation to go with it. *brush is null
// when it cannot be made.
void Render_SelectionHatch(GdiDc* dc, ColorRef color, GdiObject** brush);

// ----------------------------------------------------------- layer highlights

// begin 1: saves the context's DC and selects the layer's highlight pen and
// brush; begin 0: restores the DC and deletes them. Without a context only
// the state follows.
void Render_SetLayerHighlightPen(ViewContext* context, int32_t layer, int begin);

// ------------------------------------------------------------- pen values

int32_t Render_GetPenWidth();
// Also sets the float width (1 for 0).
void Render_SetPenWidth(int32_t width);
int32_t Render_GetMemberPenStyle();
// Also sets pen dashed to style != 0.
void Render_SetMemberPenStyle(int32_t style);
int32_t Render_GetMemberColors();
void Render_SetMemberColors(int32_t flag);
// Member colours when the family carries them and the object is not hot.
void Render_InitMemberColors(const SketchObject* object);
int32_t Render_GetFadeLevel();
void Render_SetFadeLevel(int32_t level);

// --------------------------------------------------------- modes and targets

// Print mode: printing, previewing or drawing into a metafile.
int32_t Render_PrintMode();
// Printing or previewing (not a metafile).
int32_t Render_PrinterOutput();
// The print scale (1 on screen).
double Render_PrintScale();
// Masks the floating-point exceptions (printer drivers may unmask them).
void Render_MaskFpuExceptions();
// In print mode, masks on construction and again on destruction.
struct RenderFpuGuard {
  RenderFpuGuard();
  ~RenderFpuGuard();
  RenderFpuGuard(const RenderFpuGuard&) = delete;
  RenderFpuGuard& operator=(const RenderFpuGuard&) = delete;
};

// The anti-aliased drawing for the context's current DC: the back buffer's,
// or on the trace layer the trace graphics (made on first use).
SmoothGraphics* Render_GetSmoothGraphics(ViewContext* context);
// 1 when drawing is anti-aliased now: the context has a smoothing graphics,
// the anti-aliasing preference is above 0 and print mode is off.
int32_t Render_Smoothing(const ViewContext* context);
