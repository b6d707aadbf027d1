// The trace layer: traces drawn into it, clearing it, and fading its traces
// toward the page background, through lookup tables on true-colour screens
// and fixed dithers on palette screens.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/base/rand.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_table.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/sketch_internal.h"
#include "platform/gdi/gdi_dib.h"
#include "platform/host.h"
#include "platform/render/render_state.h"
#include "platform/render/view_buffers.h"
#include "platform/render/view_buffers_internal.h"

namespace {

// 32 patterns of 2 pixels each make up the 64 pixels of an 8 x 8 cell, so one full round of
// patterns reaches each pixel once.
constexpr int32_t kPatternCount = 32;
constexpr int32_t kDiscardedDraws = 128;
constexpr int32_t kFadeSteps = 16;

// For each channel (red, green, blue): 8-bit and 5-bit values one step on.
uint8_t g_fade8[3][256];
uint8_t g_fade5[3][32];

bool g_patternsBuilt = false;
uint8_t g_patterns[kPatternCount][8];  // bit b of row r: pixel 8r + b, bit 0 the lowest

// Moves value v of a channel with size levels about a sixteenth of the way toward background byte
// c, which is first scaled to the same range. For c = 255 and size 256, 0 becomes 15; for size 32
// the target is 31 and 0 becomes 1.
int32_t FadeEntry(int32_t c, int32_t size, int32_t v) {
  const int32_t s = 256 / size;
  const int32_t t = c / s;
  if (v == t) return v;
  int32_t d = (kFadeSteps / s) * (t - v) / size;
  const int32_t minimum = size == 256 ? 4 : 1;
  // Integer division would stall close to the target, so a least step applies, cut to the distance
  // left so that it cannot overshoot: toward 255, 200 goes to 204 and 253 goes to 255.
  if (std::abs(d) < minimum) d = t > v ? std::min(minimum, t - v) : -std::min(minimum, v - t);
  return v + d;
}

void BuildFadeTables(ColorRef background) {
  for (int channel = 0; channel < 3; ++channel) {
    // A ColorRef holds red in its lowest byte, so channel 0 is red and 2 is blue, the order in
    // which FadeBand indexes the tables.
    const int32_t c = static_cast<int32_t>((background >> (8 * channel)) & 0xFF);
    for (int32_t v = 0; v < 256; ++v) g_fade8[channel][v] = uint8_t(FadeEntry(c, 256, v));
    for (int32_t v = 0; v < 32; ++v) g_fade5[channel][v] = uint8_t(FadeEntry(c, 32, v));
  }
}

// Deals the 64 pixels of the cell out at random to the 32 patterns, two to each. A cleared bit
// marks a pixel that the pattern sets to the background. No pixel falls to two patterns, so 32
// successive steps cover the whole cell.
void BuildPatterns() {
  std::memset(g_patterns, 0xFF, sizeof g_patterns);
  // The number of discarded draws decides where in the random sequence the dealing starts, and so
  // which patterns come out.
  for (int32_t i = 0; i < kDiscardedDraws; ++i) Rand_Next();
  int32_t list[kPatternCount];
  int32_t cleared[kPatternCount] = {};
  int32_t length = kPatternCount;
  for (int32_t i = 0; i < kPatternCount; ++i) list[i] = i;
  for (int32_t pixel = 0; pixel < 64; ++pixel) {
    const int32_t at = Rand_Next() % length;
    const int32_t pattern = list[at];
    g_patterns[pattern][pixel / 8] &= static_cast<uint8_t>(~(1u << (pixel % 8)));
    // A pattern with both its pixels leaves the list. The list runs empty exactly after the 64th
    // pixel, so the remainder above is not taken by zero.
    if (++cleared[pattern] == 2) {
      for (int32_t j = at; j + 1 < length; ++j) list[j] = list[j + 1];
      --length;
    }
  }
  g_patternsBuilt = true;
}

// A monochrome 8 x 8 bitmap of pattern rows (rows padded to 16 bits).
GdiObject* PatternBitmap(const uint8_t rows[8]) {
  uint8_t bits[16] = {};
  // Each row takes two bytes in the bitmap, of which the second is padding.
  for (int i = 0; i < 8; ++i) bits[2 * i] = rows[i];
  return Gdi_CreateBitmap(8, 8, 1, 1, bits);
}

// One band of the trace layer moved a step toward the background through a
// DIB section; a band that cannot be had stays as it is.
void FadeBand(GdiDc* trace, const ShortRect& band, int32_t depth) {
  const int32_t width = band.right - band.left;
  const int32_t height = band.bottom - band.top;
  if (width <= 0 || height <= 0) return;
  uint8_t* bits = nullptr;
  GdiObject* section = Gdi_CreateDIBSection(trace, width, height, depth, &bits);
  if (!section) return;
  GdiDc* memory = Gdi_CreateCompatibleDC(trace);
  if (!memory) {
    Gdi_DeleteObject(section);
    return;
  }
  // The memory context gets the same scaling, so both blits copy one to one, but not the origins,
  // so that (0, 0) stays the corner of the section.
  ViewBuf_CopyMapping(memory, trace, 0);
  GdiObject* old = Gdi_SelectObject(memory, section);
  Gdi_BitBlt(memory, 0, 0, width, height, trace, band.left, band.top, kRopSrcCopy);
  // GDI may batch its drawing; the copy must have finished before the bits are read directly.
  Gdi_Flush();
  // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, which take 16 bytes. The
  // vertical order of the rows does not matter here, since each pixel is changed on its own.
  const size_t stride = ((size_t(width) * size_t(depth) + 31) / 32) * 4;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = bits + stride * size_t(y);
    for (int32_t x = 0; x < width; ++x) {
      if (depth == 16) {
        uint8_t* p = row + 2 * size_t(x);
        // 16-bit pixels are read as 5-5-5 with blue in the low bits; the top bit is written back
        // as 0.
        const uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8);
        const uint32_t b = g_fade5[2][v & 0x1F];
        const uint32_t g = g_fade5[1][(v >> 5) & 0x1F];
        const uint32_t r = g_fade5[0][(v >> 10) & 0x1F];
        const uint32_t out = b | (g << 5) | (r << 10);
        p[0] = uint8_t(out);
        p[1] = uint8_t(out >> 8);
      } else if (depth == 24 || depth == 32) {
        uint8_t* p = row + size_t(depth / 8) * size_t(x);
        // The bytes lie in the order blue, green, red, the reverse of the tables' channels. A
        // fourth byte, at 32 bits, is left alone.
        p[0] = g_fade8[2][p[0]];
        p[1] = g_fade8[1][p[1]];
        p[2] = g_fade8[0][p[2]];
      }
    }
  }
  Gdi_BitBlt(trace, band.left, band.top, width, height, memory, 0, 0, kRopSrcCopy);
  Gdi_SelectObject(memory, old);
  Gdi_DeleteDC(memory);
  Gdi_DeleteObject(section);
}

// One palette-screen step: the pixels of the current dither pattern's 0
// bits take the background colour.
void FadeDithered(ViewContext* context, const ShortRect& area, ColorRef background) {
  if (!g_patternsBuilt) BuildPatterns();
  GdiDc* trace = context->traceDc;
  // fadeIndex must lie in 0 to 31 here; ViewBuf_FadeTraces puts it in range before the call.
  GdiObject* mask = PatternBitmap(g_patterns[context->fadeIndex]);
  GdiObject* p = mask ? Gdi_CreatePatternBrush(mask) : nullptr;
  GdiDc* memory = Gdi_CreateCompatibleDC(trace);
  GdiObject* cell = Gdi_CreateCompatibleBitmap(trace, 8, 8);
  GdiObject* q = nullptr;
  if (p && memory && cell) {
    const int32_t w = area.right - area.left, h = area.bottom - area.top;
    Gdi_SaveDC(trace);
    // For a monochrome pattern brush GDI paints 0 bits in the text colour and 1 bits in the
    // background colour. Black and white therefore turn the pattern into a mask for the AND that
    // follows.
    Gdi_SetTextColor(trace, Win_Rgb(0, 0, 0));
    Gdi_SetBkColor(trace, Win_Rgb(255, 255, 255));
    // The pattern's 0 pixels go black, the others stay.
    Gdi_SelectObject(trace, p);
    Gdi_PatBlt(trace, area.left, area.top, w, h, kRopDPa);
    // A cell of the background where the pattern is 0 and black elsewhere,
    // ORed in.
    GdiObject* oldCell = Gdi_SelectObject(memory, cell);
    ViewBuf_PatFill(memory, {0, 0, 8, 8}, background);
    Gdi_SetTextColor(memory, Win_Rgb(0, 0, 0));
    Gdi_SetBkColor(memory, Win_Rgb(255, 255, 255));
    GdiObject* oldBrush = Gdi_SelectObject(memory, p);
    // Keeps the cell's colour where the brush is black and clears it where the brush is white, the
    // opposite of the mask used on the trace layer.
    Gdi_PatBlt(memory, 0, 0, 8, 8, kRopDPna);
    Gdi_SelectObject(memory, oldBrush);
    // The cell has to leave the memory context before a brush is made from it.
    Gdi_SelectObject(memory, oldCell);
    q = Gdi_CreatePatternBrush(cell);
    if (q) {
      Gdi_SelectObject(trace, q);
      // The masked pixels are black by now, so the OR gives them exactly the background colour,
      // while the black parts of the brush leave the others unchanged.
      Gdi_PatBlt(trace, area.left, area.top, w, h, kRopDPo);
    }
    Gdi_RestoreDC(trace, -1);
  }
  Gdi_DeleteObject(q);
  Gdi_DeleteDC(memory);
  Gdi_DeleteObject(cell);
  Gdi_DeleteObject(p);
  Gdi_DeleteObject(mask);
  // The step moves on even when a brush or bitmap could not be made.
  context->fadeIndex = (context->fadeIndex + 1) % kPatternCount;
}

}  // namespace

// The next palette step deals new patterns, from wherever the random sequence then stands.
void ViewBuf_ForgetDitherPatterns() {
  g_patternsBuilt = false;
}

// Draws the object into the trace layer by pointing currentDc at it and running the kind's
// ordinary draw function. The object's state and colour, the current context and the raster mode
// are put back afterwards.
void ViewBuf_DrawTrace(ViewContext* context, SketchObject* object) {
  if (!context || !context->traceDc) return;
  const ShortRect client = ViewBuf_Short(ViewBuf_ClientLogical(context, context->currentDc));
  // Clipped to the client area, so that the area to be faded does not grow beyond the view.
  ShortRect bounds = object->bounds;
  Geom_RectIntersect(&client, &bounds);
  GdiDc* saved = context->currentDc;
  context->currentDc = context->traceDc;
  const int32_t rop = Gdi_SetROP2(context->traceDc, kR2CopyPen);
  const uint8_t state = object->colourState;
  const uint32_t colour = object->colour;
  object->colourState = kRenderTraceLook;
  if (KindDrawFn draw = Sketch_Kind(object).draw) draw(context, object);
  object->colour = colour;
  object->colourState = state;
  if (!Geom_RectIsEmpty(&bounds)) Geom_RectUnion(&bounds, &context->traceDirty);
  context->currentDc = saved;
  if (rop) Gdi_SetROP2(context->traceDc, rop);
  // A new trace restarts the count for the whole layer, so older traces are stepped on along with
  // it.
  context->fadeSteps = ViewBuf_KeptDepth() ? kViewFadeStepsTrueColor : kViewFadeStepsPalette;
}

void ViewBuf_ClearTraceLayer(ViewContext* context) {
  if (!context->traceDc) return;
  // Uses the trace context's own mapping, so the mapping has to be copied to it before the layer
  // is cleared.
  const GdiRect client = ViewBuf_ClientLogical(context, context->traceDc);
  ViewBuf_PatFill(context->traceDc, client, Render_PageBackground());
  context->fadeSteps = 0;
  context->fadeIndex = 0;
  const ShortRect dirty = ViewBuf_Short(client);
  Sketch_AddDirtyRect(&dirty);
  // With no trace area, ViewBuf_FadeTraces returns at once until something is drawn again.
  context->traceDirty = kViewNoTraces;
}

int32_t ViewBuf_FadeStepTicks(Sketch* page) {
  // A higher traceFading gives a shorter wait: 1 yields 32 ticks and 16 yields 2, before the
  // division by the number of bands. The result is held at 1 or more.
  const int32_t ticks = 2 * (17 - page->prefs.traceFading) / kViewFadeBands;
  return std::max(ticks, 1);
}

// Does one step of the fade. On true-colour screens a step treats one horizontal band, and
// fadeSteps counts rounds of bands; on palette screens a step treats the whole area with one
// pattern, and fadeSteps counts single steps.
int32_t ViewBuf_FadeTraces(ViewContext* context) {
  if (!context->traceDc || context->traceDirty.right <= context->traceDirty.left) return 1;
  ShortRect area = context->traceDirty;
  Geom_RectInset(&area, -1, -1);
  Sketch_AddDirtyRect(&area);
  const ColorRef background = Render_PageBackground();
  const int32_t depth = ViewBuf_KeptDepth();
  if (depth >= 16) {
    // Rebuilt at each step, so a changed page background takes effect at once.
    BuildFadeTables(background);
    // The same index numbers bands here and dither patterns in the other branch, so a change of
    // colour depth can leave it out of range.
    if (context->fadeIndex >= kViewFadeBands || context->fadeIndex < 0) context->fadeIndex = 0;
    if (context->fadeIndex == 0) {
      // The area is fixed at the start of a round. Traces added meanwhile would otherwise shift
      // the bands, and some rows would be faded twice and others missed.
      context->fadeBandArea = area;
      --context->fadeSteps;
    }
    const ShortRect all = context->fadeBandArea;
    const int32_t height = (all.bottom - all.top) / kViewFadeBands;
    const int32_t i = context->fadeIndex;
    if (height == 0) {
      // A low area fades whole once a cycle.
      if (i == 0) FadeBand(context->traceDc, all, depth);
    } else {
      ShortRect band = all;
      band.top = static_cast<int16_t>(all.top + i * height);
      // The last band keeps the bottom of the area and so takes the rows left over by the
      // division.
      if (i < kViewFadeBands - 1) band.bottom = static_cast<int16_t>(band.top + height);
      FadeBand(context->traceDc, band, depth);
    }
    context->fadeIndex = (i + 1) % kViewFadeBands;
  } else {
    --context->fadeSteps;
    if (context->fadeIndex < 0 || context->fadeIndex >= kPatternCount) context->fadeIndex = 0;
    FadeDithered(context, area, background);
  }
  if (context->fadeSteps <= 0) {
    context->fadeSteps = 0;
    context->traceDirty = kViewNoTraces;
  }
  return 1;
}

void Win_StepCurrentTraceFade() {
  if (g_CurrentSketch && g_CurrentSketch->hostDocument) {
    Host_StepTraceFade(g_CurrentSketch->hostDocument);
  }
}
