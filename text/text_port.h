// The text port: the only way formatted text measures and draws. A DrawPort
// names what is drawn on (a holder whose first field is the device context),
// the current text style and the pen position; the operations behind it are
// a table of functions that the drawing layer installs (TextPort_Install).
// Until one is installed, and in tests, fuzzing and benchmarks, the port of
// fixed metrics answers: every character of a font of px pixels advances
// ceil(px / 2), the ascent is round(0.8 px), the descent px - ascent, and
// nothing is drawn.
//
// Rules:
// - Every Push is matched by a Pop and every BeginDrawing by an EndDrawing;
//   fonts and pens chosen inside a level belong to it.
// - Metrics and text widths are those of the font last selected on the
//   device context (SelectStyleFont), not of the port's style; symbols and
//   big brackets make their own font from the port's style.
// - Ports are copied by value; a copy shares the holder.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "engine/base/text_style.h"
#include "platform/gdi/draw_port.h"

// Installs the operations (null: the port of fixed metrics) and answers the
// previous ones.
const TextPortOps* TextPort_Install(const TextPortOps* ops);
const TextPortOps* TextPort_Ops();
const TextPortOps* TextPort_FixedOps();
// The pixel size the fixed port gives a style without a size (12 at start);
// answers the previous one.
int32_t TextPort_SetFixedDefaultPixels(int32_t px);
// Forgets the fixed port's levels and puts its default size back.
void TextPort_ResetFixedForTests();

// The calls of the markup layer, through the installed operations.
inline void TextPort_Push(DrawPort* port) {
  TextPort_Ops()->push(port);
}
inline void TextPort_Pop(DrawPort* port) {
  TextPort_Ops()->pop(port);
}
inline void TextPort_BeginDrawing(DrawPort* port) {
  TextPort_Ops()->beginDrawing(port);
}
inline void TextPort_EndDrawing(DrawPort* port) {
  TextPort_Ops()->endDrawing(port);
}
inline void TextPort_SelectStyleFont(DrawPort* port) {
  TextPort_Ops()->selectStyleFont(port);
}
void TextPort_GetFontMetrics(DrawPort* port, int32_t* ascent, int32_t* descent);
int32_t TextPort_TextWidth(DrawPort* port, const char* bytes, int32_t count);
void TextPort_FitChars(const char* bytes, int32_t count, DrawPort* port, int32_t width,
                       int32_t* fitted, int32_t* cut);
inline int32_t TextPort_SymbolWidth(DrawPort* port, int32_t code, int32_t size) {
  return TextPort_Ops()->symbolWidth(port, code, size);
}
void TextPort_MeasureBigBrackets(DrawPort* port, char left, char right, int32_t height,
                                 int32_t* leftWidth, int32_t* rightWidth, int32_t* ascent,
                                 int32_t* descent);
inline void TextPort_DrawTextRun(DrawPort* port, const char* bytes, int32_t count, int32_t ascent,
                                 int32_t descent) {
  TextPort_Ops()->drawTextRun(port, bytes, count, ascent, descent);
}
inline void TextPort_DrawSymbol(DrawPort* port, int32_t code, int32_t size) {
  TextPort_Ops()->drawSymbol(port, code, size);
}
inline void TextPort_DrawBigBrackets(DrawPort* port, char left, char right, int32_t height,
                                     int32_t distance) {
  TextPort_Ops()->drawBigBrackets(port, left, right, height, distance);
}
inline void TextPort_PushColorPen(DrawPort* port) {
  TextPort_Ops()->pushColorPen(port);
}
inline void TextPort_PopColorPen(DrawPort* port) {
  TextPort_Ops()->popColorPen(port);
}
inline void TextPort_FillRect(DrawPort* port, const ShortRect* rect) {
  TextPort_Ops()->fillRect(port, rect);
}
inline void TextPort_InvertRect(DrawPort* port, const ShortRect* rect) {
  TextPort_Ops()->invertRect(port, rect);
}
inline void TextPort_SelectPen(DrawPort* port, int32_t width, int32_t minimumWidth) {
  TextPort_Ops()->selectPen(port, width, minimumWidth);
}
inline void TextPort_MoveTo(DrawPort* port, int32_t x, int32_t y) {
  TextPort_Ops()->moveTo(port, x, y);
}
inline void TextPort_LineTo(DrawPort* port, int32_t x, int32_t y) {
  TextPort_Ops()->lineTo(port, x, y);
}
inline void TextPort_DrawDecorationArc(DrawPort* port, const ShortRect* box) {
  TextPort_Ops()->drawDecorationArc(port, box);
}

// Leans a caret with italic text (italic field 2): with h = (bottom.y -
// top.y) / 5 the bottom point moves h / 2 left and the top point stands h
// right of it; otherwise both move one pixel left.
void TextPort_SlantCaret(ShortPoint* top, ShortPoint* bottom, const TextStyle* style);

// Clamps a pixel value to 16 bits.
inline int16_t TextPort_Pixel(int32_t value) {
  return static_cast<int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}
