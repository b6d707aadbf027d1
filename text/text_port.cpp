// The text port's dispatch and the port of fixed metrics.
#include "text/text_port.h"

#include "text/markup.h"

namespace {

// The fixed port keeps, per drawing level, the pixel size of the font
// selected on the device context (one context: the port ignores holders).
constexpr int32_t kFixedLevels = 64;
// The upper bound of ClampPixels, whose range of 1 to 4000 keeps the arithmetic in AscentOf and
// Advance far from overflow.
constexpr int32_t kFixedMaxPixels = 4000;

// State shared by the whole port. A slot in pixels holds a size only once a push or a font
// selection has written it, so the metric functions use defaultPixels at level 0 instead of
// reading slot 0.
struct FixedState {
  int32_t defaultPixels = 12;
  int32_t level = 0;
  int32_t pixels[kFixedLevels] = {};
};

FixedState g_fixed;

// The lower bound matters as much as the upper: a size of at least 1 gives an advance of at least
// 1, and FixedFitChars divides by it.
int32_t ClampPixels(int32_t px) {
  return px < 1 ? 1 : px > kFixedMaxPixels ? kFixedMaxPixels : px;
}

int32_t StylePixels(const TextStyle* style) {
  const int32_t size = Markup_StylePointSize(style);
  return ClampPixels(size > 0 ? size : g_fixed.defaultPixels);
}

// Returns a reference, so callers both read and set the size of the current level. Levels from 63
// up share the last slot, which keeps deep nesting inside the array.
int32_t& CurrentPixels() {
  const int32_t level = g_fixed.level < 0               ? 0
                        : g_fixed.level >= kFixedLevels ? kFixedLevels - 1
                                                        : g_fixed.level;
  return g_fixed.pixels[level];
}

int32_t Advance(int32_t px) {
  return (px + 1) / 2;
}

// Adding 5 before dividing by 10 rounds to nearest: 12 pixels give 101 / 10 = 10, leaving a
// descent of 2.
int32_t AscentOf(int32_t px) {
  return (8 * px + 5) / 10;
}

// The size is read before the level rises because CurrentPixels indexes by level; the new level
// thus starts with the font of the one around it.
void FixedPush(DrawPort*) {
  const int32_t px = g_fixed.level == 0 ? ClampPixels(g_fixed.defaultPixels) : CurrentPixels();
  ++g_fixed.level;
  CurrentPixels() = px;
}

// The slot left behind keeps its old value, which the next push overwrites. Surplus pops stop at
// level 0.
void FixedPop(DrawPort*) {
  if (g_fixed.level > 0) --g_fixed.level;
}

void FixedSelectStyleFont(DrawPort* port) {
  CurrentPixels() = StylePixels(&port->style);
}

void FixedGetFontMetrics(DrawPort*, int32_t* ascent, int32_t* descent, int32_t* leading) {
  const int32_t px = g_fixed.level == 0 ? ClampPixels(g_fixed.defaultPixels) : CurrentPixels();
  *ascent = AscentOf(px);
  *descent = px - *ascent;
  if (leading) *leading = 0;
}

int32_t CurrentAdvance() {
  return Advance(g_fixed.level == 0 ? ClampPixels(g_fixed.defaultPixels) : CurrentPixels());
}

void FixedTextWidth(DrawPort*, const char*, int32_t count, int32_t* width) {
  *width = count > 0 ? count * CurrentAdvance() : 0;
}

// A character counts as fitting when more than half of its advance lies inside the width. With an
// advance of 6 and ten characters, width 40 gives n = 6 and rest 4, so 7 fit and cut is 0; width
// 39 leaves rest 3, so 6 fit and cut is 1. A width of 0 or less fits none, with cut 1.
void FixedFitChars(const char*, int32_t count, DrawPort*, int32_t width, int32_t* fitted,
                   int32_t* cut) {
  const int32_t advance = CurrentAdvance();
  int32_t n = width <= 0 ? 0 : width / advance;
  if (n >= count) {
    *fitted = count;
    *cut = 0;
    return;
  }
  const int32_t rest = width - n * advance;
  if (advance / 2 < rest) {
    *fitted = n + 1;
    *cut = 0;
  } else {
    *fitted = n;
    *cut = 1;
  }
}

// The parallel sign takes seven eighths of the size, so 16 gives 14. Other codes ignore size and
// use the advance of the port's style, not of the selected font.
int32_t FixedSymbolWidth(DrawPort* port, int32_t code, int32_t size) {
  if (code == kSymbolCircledDot || code == kSymbolTriangle) return size;
  if (code == kSymbolParallel) return 7 * size / 8;
  return Advance(StylePixels(&port->style));
}

void FixedMeasureBigBrackets(DrawPort*, char, char, int32_t height, int32_t* leftWidth,
                             int32_t* rightWidth, int32_t* ascent, int32_t* descent) {
  const int32_t px = ClampPixels(height);
  *leftWidth = *rightWidth = Advance(px);
  *ascent = AscentOf(px);
  *descent = px - *ascent;
}

// The TextPort_ wrappers call through the table without a null check, so operations that draw
// nothing still need a function here.
void FixedDrawTextRun(DrawPort*, const char*, int32_t, int32_t, int32_t) {}
void FixedDrawSymbol(DrawPort*, int32_t, int32_t) {}
void FixedDrawBigBrackets(DrawPort*, char, char, int32_t, int32_t) {}
void FixedNoArgs(DrawPort*) {}
void FixedRect(DrawPort*, const ShortRect*) {}
void FixedSelectPen(DrawPort*, int32_t, int32_t) {}
void FixedPoint(DrawPort*, int32_t, int32_t) {}

// Push and beginDrawing share one function, so both kinds of nesting count in the same level and
// each must be closed by its partner.
const TextPortOps kFixedOps = {
    .push = FixedPush,
    .pop = FixedPop,
    .beginDrawing = FixedPush,
    .endDrawing = FixedPop,
    .selectStyleFont = FixedSelectStyleFont,
    .getFontMetrics = FixedGetFontMetrics,
    .textWidth = FixedTextWidth,
    .fitChars = FixedFitChars,
    .symbolWidth = FixedSymbolWidth,
    .measureBigBrackets = FixedMeasureBigBrackets,
    .drawTextRun = FixedDrawTextRun,
    .drawSymbol = FixedDrawSymbol,
    .drawBigBrackets = FixedDrawBigBrackets,
    .pushColorPen = FixedNoArgs,
    .popColorPen = FixedNoArgs,
    .fillRect = FixedRect,
    .invertRect = FixedRect,
    .selectPen = FixedSelectPen,
    .moveTo = FixedPoint,
    .lineTo = FixedPoint,
    .drawDecorationArc = FixedRect,
};

const TextPortOps* g_ops = &kFixedOps;

}  // namespace

// Only the pointer is kept, so the table must outlive its installation. Mapping null to the fixed
// port keeps g_ops usable at all times, and handing back the previous table lets a caller restore
// it.
const TextPortOps* TextPort_Install(const TextPortOps* ops) {
  const TextPortOps* previous = g_ops;
  g_ops = ops ? ops : &kFixedOps;
  return previous;
}

const TextPortOps* TextPort_Ops() {
  return g_ops;
}

const TextPortOps* TextPort_FixedOps() {
  return &kFixedOps;
}

// The value is stored as given and clamped where it is used. Levels already open keep the size
// they copied when pushed.
int32_t TextPort_SetFixedDefaultPixels(int32_t px) {
  const int32_t previous = g_fixed.defaultPixels;
  g_fixed.defaultPixels = px;
  return previous;
}

void TextPort_ResetFixedForTests() {
  g_fixed = FixedState();
}

void TextPort_GetFontMetrics(DrawPort* port, int32_t* ascent, int32_t* descent) {
  int32_t leading = 0;
  g_ops->getFontMetrics(port, ascent, descent, &leading);
}

int32_t TextPort_TextWidth(DrawPort* port, const char* bytes, int32_t count) {
  int32_t width = 0;
  if (count > 0) g_ops->textWidth(port, bytes, count, &width);
  return width;
}

void TextPort_FitChars(const char* bytes, int32_t count, DrawPort* port, int32_t width,
                       int32_t* fitted, int32_t* cut) {
  *fitted = 0;
  g_ops->fitChars(bytes, count, port, width, fitted, cut);
}

void TextPort_MeasureBigBrackets(DrawPort* port, char left, char right, int32_t height,
                                 int32_t* leftWidth, int32_t* rightWidth, int32_t* ascent,
                                 int32_t* descent) {
  *leftWidth = *rightWidth = *ascent = *descent = 0;
  g_ops->measureBigBrackets(port, left, right, height, leftWidth, rightWidth, ascent, descent);
}

// With top y 0, bottom y 20 and x 100, h is 4: the bottom moves to 98 and the top to 102. The top
// is computed from the bottom's new x, so the two assignments must stay in this order.
void TextPort_SlantCaret(ShortPoint* top, ShortPoint* bottom, const TextStyle* style) {
  if (style->italic == kStyleOn) {
    const int32_t h = (bottom->y - top->y) / 5;
    bottom->x = static_cast<int16_t>(bottom->x - h / 2);
    top->x = static_cast<int16_t>(bottom->x + h);
  } else {
    --top->x;
    --bottom->x;
  }
}
