// The drawing port of formatted text on the drawing layer: what a DrawPort
// is (a holder whose first field is the device context, the text style and
// the pen), the table of operations the text layer's port dispatches
// through, and their implementation on device contexts (Port_Ops) - nested
// drawing levels that delete the fonts and pens made inside them, a cached
// font and pen so that runs of one style make no new objects, a stack of
// colour pens for filled strokes, metrics that still work while a metafile
// is drawn (measured on a desktop DC), fitting characters to a width, the
// caret line and the caret's DC while a caption is edited, three glyphs
// drawn with lines, bracket arcs and the big brackets of the symbol font,
// ports around plain DCs, and the caption editor's two mouse helpers.
//
// Rules:
// - One thread; the state is global. Every Port_PushState is matched by a
//   Port_PopState; at level 0 the object stack is empty.
// - A font or pen that cannot be made leaves the previous one selected.
// - Port_ReleaseCaches frees the stacks and the cached pen at program end.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "engine/base/text_style.h"
#include "platform/colors.h"

struct GdiDc;
struct GdiObject;
struct TextEditor;
struct ViewContext;

struct DrawPort {
  void* holder;  // a view context, or any record whose first field is the device context
  TextStyle style;
  int16_t x;  // pen: the left end of the baseline of what is drawn next
  int16_t y;  // y grows downward
};

// Glyph codes drawn with lines rather than taken from the symbol font.
enum : int32_t {
  kSymbolCircledDot = 256,
  kSymbolParallel = 257,
  kSymbolTriangle = 258,
};

struct TextPortOps {
  // Levels.
  void (*push)(DrawPort* port);
  void (*pop)(DrawPort* port);
  void (*beginDrawing)(DrawPort* port);
  void (*endDrawing)(DrawPort* port);
  void (*selectStyleFont)(DrawPort* port);
  // Measuring.
  void (*getFontMetrics)(DrawPort* port, int32_t* ascent, int32_t* descent, int32_t* leading);
  void (*textWidth)(DrawPort* port, const char* bytes, int32_t count, int32_t* width);
  // Characters left of `width`: those that fit wholly, plus the next when
  // more than half of it fits (*cut 0), else *cut 1.
  void (*fitChars)(const char* bytes, int32_t count, DrawPort* port, int32_t width, int32_t* fitted,
                   int32_t* cut);
  int32_t (*symbolWidth)(DrawPort* port, int32_t code, int32_t size);
  void (*measureBigBrackets)(DrawPort* port, char left, char right, int32_t height,
                             int32_t* leftWidth, int32_t* rightWidth, int32_t* ascent,
                             int32_t* descent);
  // Drawing.
  void (*drawTextRun)(DrawPort* port, const char* bytes, int32_t count, int32_t ascent,
                      int32_t descent);
  void (*drawSymbol)(DrawPort* port, int32_t code, int32_t size);
  void (*drawBigBrackets)(DrawPort* port, char left, char right, int32_t height, int32_t distance);
  void (*pushColorPen)(DrawPort* port);
  void (*popColorPen)(DrawPort* port);
  void (*fillRect)(DrawPort* port, const ShortRect* rect);
  void (*invertRect)(DrawPort* port, const ShortRect* rect);
  void (*selectPen)(DrawPort* port, int32_t width, int32_t minimumWidth);
  void (*moveTo)(DrawPort* port, int32_t x, int32_t y);
  void (*lineTo)(DrawPort* port, int32_t x, int32_t y);
  void (*drawDecorationArc)(DrawPort* port, const ShortRect* box);
};

// ------------------------------------------------------- levels and styles

void Port_PushState(GdiDc* dc);
void Port_PopState(GdiDc* dc);
void Port_Push(DrawPort* port);
void Port_Pop(DrawPort* port);
// At level 0 remembers the DC's pen, then pushes; popping back to level 0
// puts that pen back and deletes the one selected.
void Port_BeginDrawing(DrawPort* port);
void Port_EndDrawing(DrawPort* port);
// The text colour of the style and its font, made once per style (colour
// aside) and level.
void Port_SelectStyleFont(DrawPort* port);
// The style's colour, moved toward the page while Port_SetFading is on.
ColorRef Port_StyleColor(const TextStyle* style);
// The renderers' faded look (on while an object is drawn faded).
void Port_SetFading(int32_t fading);
// A solid pen of max(width, minimum) in the style's colour, cached; answers
// the pen selected before, or null.
GdiObject* Port_SelectPen(DrawPort* port, int32_t width, int32_t minimumWidth);
void Port_PushColorPen(DrawPort* port);
void Port_PopColorPen(DrawPort* port);
void Port_ReleaseCaches();

// --------------------------------------------------------------- measuring

void Port_GetFontMetrics(DrawPort* port, int32_t* ascent, int32_t* descent, int32_t* leading);
void Port_TextWidth(DrawPort* port, const char* text, int32_t length, int32_t* width);
// Characters left of `width`; the one under it counts when more than half
// of it lies left (cut 0), else cut 1. Past the end: the length, cut 0.
void Port_FitChars(const char* text, int32_t length, DrawPort* port, int32_t width, int32_t* count,
                   int32_t* cut);
int32_t Port_SymbolWidth(DrawPort* port, int32_t code, int32_t size);
void Port_MeasureBigBrackets(DrawPort* port, char first, char second, int32_t height,
                             int32_t* firstWidth, int32_t* secondWidth, int32_t* ascent,
                             int32_t* descent);

// ----------------------------------------------------------------- drawing

void Port_DrawTextRun(DrawPort* port, const char* text, int32_t length, int32_t ascent,
                      int32_t descent);
void Port_DrawSymbol(DrawPort* port, int32_t code, int32_t size);
void Port_DrawBigBrackets(DrawPort* port, char first, char second, int32_t height,
                          int32_t distance);
void Port_FillRect(DrawPort* port, const ShortRect* rect);
void Port_EraseRect(DrawPort* port, const ShortRect* rect);
void Port_InvertRect(DrawPort* port, const ShortRect* rect);
void Port_MoveTo(DrawPort* port, int32_t x, int32_t y);
void Port_LineTo(DrawPort* port, int32_t x, int32_t y);
// The upper half of the box's ellipse (an arc over letters).
void Port_DrawDecorationArc(DrawPort* port, const ShortRect* box);
// A curved bracket of the box's height (left or right).
void Port_DrawParenArc(DrawPort* port, const ShortRect* box, int32_t left);

// ------------------------------------------------------ caret and holders

// The caption editor's caret DC (the view window's DC while a caption is
// edited; null ends editing).
void Port_BeginCaretDC(GdiDc* windowDc);
void Port_EndCaretDC();
int32_t Port_IsEditingCaption();
// The caret moves to another view's window DC while a caption is edited:
// the editor's caret is hidden first. Nothing outside editing (the caret DC
// lives from Port_BeginCaretDC to Port_EndCaretDC).
void Port_SwitchCaretDC(TextEditor* editor, GdiDc* windowDc);
// An inverting line; drawn twice it leaves no trace. onPortOnly (the port's
// holder is then a view context): on the port's DC, and only while the
// caret DC is that view's window DC, so that a view other than the edited
// one gets no caret; else on the caret DC.
void Port_DrawCaretLine(DrawPort* port, ShortPoint from, ShortPoint to, int32_t onPortOnly);
// A holder to measure and draw with: the given one, else a desktop DC kept
// until Port_ReleaseDrawDC. Null when there is none.
void* Port_GetDrawDC(void* holder);
void Port_ReleaseDrawDC(void* holder);
// A holder of a plain DC (what Port_GetDrawDC lends).
struct PortDcHolder {
  GdiDc* dc;
};
// A port around a plain DC in its font, holding a view context made around
// the DC (with the front sketch's highlight colours when there is one);
// emphasised: bold and 2 points larger.
void Port_InitFromDC(DrawPort* port, ViewContext* context, GdiDc* dc, int32_t emphasised);
// The window colour with each channel lowered by 25 (1 at most 25).
ColorRef Port_GetShadedWindowColor();

// ------------------------------------------ the caption editor's mouse

// 1 while the primary button is down and its release has not come.
int32_t Port_IsPrimaryButtonDown();
// The pointer in sketch coordinates, each cut to 16 bits.
void Port_GetCursorPoint(ShortPoint* out);

// The operations of this port, for TextPort_Install.
const TextPortOps* Port_Ops();
// Test isolation: levels, caches and stacks forgotten (objects deleted).
void Port_ResetForTests();
// Fonts and pens the port made that are still alive (for tests).
int32_t Port_LiveObjectCount();
