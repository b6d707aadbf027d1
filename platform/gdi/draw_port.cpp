// The drawing port of formatted text on device contexts.
#include "platform/gdi/draw_port.h"

#include <cstring>
#include <initializer_list>

#include "engine/base/mem.h"
#include "engine/base/sparse_array.h"
#include "platform/colors.h"
#include "platform/gdi/draw_targets.h"
#include "platform/gdi/font_table.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/platform_hooks.h"
#include "platform/host.h"

namespace {

// An object the port made, with the level it was made at.
struct PortObject {
  // Entry 0 holds the DC's own font, or a stock one, and is not deleted; the later entries belong
  // to the port.
  GdiObject* object;
  int32_t level;
  TextStyle style;  // of a font, so that an outer font can serve again
};

// One entry of the colour pen stack, holding what Port_PopColorPen needs to undo its push.
struct ColorPen {
  GdiDc* dc;
  GdiObject* pen;
  int32_t saved;  // SaveDC number, -1 while a metafile is drawn
  ColorRef previous;
};

struct CachedPen {
  GdiObject* pen;
  ColorRef color;
  int32_t width;
  GdiDc* dc;
};

// One stack of made objects serves the nested levels, and the caches point into it without owning
// anything. An object lives until the level it was made at is popped.
struct PortState {
  SparseArray* objects;  // entry 0: the DC's font at the outermost level
  int32_t count;         // entries in use
  int32_t level;
  GdiObject* cachedFont;
  TextStyle cachedStyle;  // font field 0: nothing cached
  CachedPen cachedPen;
  // The pen found before the outermost level opened, put back by Port_EndDrawing.
  GdiObject* outermostPen;
  SparseArray* colorPens;
  int32_t colorPenCount;
  ColorRef currentColor;
  GdiDc* caretDc;
  int32_t editing;
  PortDcHolder desktop;  // a desktop DC taken by Port_GetDrawDC
  int32_t fading;
};

// Shared by every port, so pushes and pops must balance across ports and not just within one.
PortState g_port{};

constexpr int32_t kCoordLimit = 30000;
constexpr int32_t kShadeStep = 25;
constexpr int32_t kStackExtents = 256;
constexpr double kDecorationCut = 0.1464461;
constexpr double kParenCut = 0.066987298;

// Null when the port is null or its holder has no DC; the drawing functions then do nothing.
GdiDc* DcOf(const DrawPort* port) {
  return port ? DrawTarget_HolderDc(port->holder) : nullptr;
}

PortObject* Entry(int32_t i) {
  return static_cast<PortObject*>(SparseArray_At(g_port.objects, i));
}

// Pushes a made object at the current level; false when the stack cannot
// grow (the object is then the caller's to delete).
bool Keep(GdiObject* object, const TextStyle* style = nullptr) {
  if (!g_port.objects) return false;
  PortObject* e = Entry(g_port.count);
  if (!e) return false;
  *e = PortObject{object, g_port.level, style ? *style : TextStyle{}};
  ++g_port.count;
  return true;
}

// Colour is left out because it belongs to the DC's text colour and not to the font, so a change
// of colour needs no new font.
bool SameStyleButColour(const TextStyle& a, const TextStyle& b) {
  return a.font == b.font && a.pointSize == b.pointSize && a.bold == b.bold &&
         a.italic == b.italic && a.underline == b.underline && a.decoration == b.decoration &&
         a.width == b.width && a.scriptLevel == b.scriptLevel;
}

// A DC to measure on while a metafile (which cannot measure) is drawn.
GdiDc* MeasuringDc(GdiDc* dc, bool* desktop) {
  *desktop = false;
  // When *desktop comes back true, the caller has to select its own font, as the desktop DC does
  // not carry the port's, and must release the DC afterwards.
  if (!DrawTarget_IsWmf() && dc) return dc;
  *desktop = true;
  return Gdi_GetDesktopDC();
}

int32_t Clamp(int32_t v) {
  return v < -kCoordLimit ? -kCoordLimit : v > kCoordLimit ? kCoordLimit : v;
}

// The big-bracket font of the port's style at a height.
GdiObject* BigBracketFont(const TextStyle* style, int32_t height) {
  GdiLogFont lf{};
  if (style) Font_StyleToLogFont(style, &lf);
  lf.height = -height;
  lf.charSet = kSymbolCharset;
  lf.pitchAndFamily = kVariablePitch;
  std::strncpy(lf.faceName, Font_SymbolFace(), kLfFaceSize - 1);
  lf.faceName[kLfFaceSize - 1] = 0;
  return Gdi_CreateFontIndirect(&lf);
}

// A ninth of the point size, at least 1: size 20 gives 2, and size 8 gives 1.
void GlyphPenWidth(const DrawPort* port, int32_t* w) {
  *w = Markup_StylePointSize(&port->style) / 9;
  if (*w < 1) *w = 1;
}

}  // namespace

// ------------------------------------------------------- levels and styles

void Port_PushState(GdiDc* dc) {
  if (!g_port.objects) {
    g_port.objects = SparseArray_Create(sizeof(PortObject), 32, 16, kMemNoReserve);
    if (!g_port.objects) return;
  }
  if (!dc) return;
  // Saved before anything is selected, so that the matching pop brings back the DC's original
  // objects.
  Gdi_SaveDC(dc);
  // Opening the outermost level starts the stack afresh and forgets the cached font.
  if (g_port.level <= 0) {
    g_port.level = 0;
    GdiObject* font = DrawTarget_IsWmf() ? Gdi_GetStockObject(kStockDefaultGuiFont)
                                         : Gdi_GetCurrentObject(dc, kGdiObjFont);
    g_port.count = 0;
    if (PortObject* e = Entry(0)) {
      *e = PortObject{font, 0, TextStyle{}};
      g_port.count = 1;
    }
    g_port.cachedFont = nullptr;
    g_port.cachedStyle = TextStyle{};
  }
  // Objects kept from here on carry the new level, one above whatever surrounds it.
  ++g_port.level;
}

// Undoes one level: the DC is restored, the objects made at that level are deleted, and the cached
// font falls back to the nearest outer one. With entries DC font (level 0), font A (1), pen (2)
// and font B (2), popping level 2 deletes B and the pen, caches A and leaves two entries.
void Port_PopState(GdiDc* dc) {
  if (!g_port.objects || g_port.level <= 0 || !dc) return;
  // Restoring comes first, because GDI does not delete a pen or font that is still selected.
  Gdi_RestoreDC(dc, -1);
  int32_t k = -1;
  for (int32_t i = g_port.count - 1; i >= 0; --i) {
    if (Entry(i)->level < g_port.level) {
      k = i;
      break;
    }
  }
  for (int32_t i = g_port.count - 1; i > k; --i) {
    GdiObject* object = Entry(i)->object;
    Gdi_DeleteObject(object);
    // The caches must not outlive the object, since a later call would compare against a dead
    // handle or return it.
    if (object == g_port.cachedPen.pen) g_port.cachedPen = CachedPen{};
    if (object == g_port.cachedFont) {
      g_port.cachedFont = nullptr;
      g_port.cachedStyle = TextStyle{};
      // Entry 0 is left out of the search, as it has no style to compare with.
      for (int32_t j = k; j >= 1; --j) {
        if (Gdi_ObjectKind(Entry(j)->object) == kGdiObjFont) {
          g_port.cachedFont = Entry(j)->object;
          g_port.cachedStyle = Entry(j)->style;
          break;
        }
      }
    }
  }
  --g_port.level;
  g_port.count = g_port.level == 0 ? 0 : k + 1;
}

void Port_Push(DrawPort* port) {
  Port_PushState(DcOf(port));
}

void Port_Pop(DrawPort* port) {
  Port_PopState(DcOf(port));
}

void Port_BeginDrawing(DrawPort* port) {
  GdiDc* dc = DcOf(port);
  // Read before the push and only at the outermost level, so nested drawing does not overwrite it.
  if (dc && g_port.level <= 0) g_port.outermostPen = Gdi_GetCurrentObject(dc, kGdiObjPen);
  Port_PushState(dc);
}

void Port_EndDrawing(DrawPort* port) {
  GdiDc* dc = DcOf(port);
  Port_PopState(dc);
  // Only the call that closes the outermost level goes on to check the pen.
  if (!dc || g_port.level != 0 || !g_port.outermostPen) return;
  GdiObject* current = Gdi_GetCurrentObject(dc, kGdiObjPen);
  if (current != g_port.outermostPen) {
    // The original pen is selected first, so that the one being deleted is no longer in use by the
    // DC.
    Gdi_SelectObject(dc, g_port.outermostPen);
    Gdi_DeleteObject(current);
    if (current == g_port.cachedPen.pen) g_port.cachedPen = CachedPen{};
  }
  g_port.outermostPen = nullptr;
}

// A style without its own colour comes back as kNoStyleColor, which is used like any other value.
// While fading is on, the hook then adjusts the result.
ColorRef Port_StyleColor(const TextStyle* style) {
  ColorRef color = Win_StyleChannelsToColor(style->red, style->green, style->blue);
  if (g_port.fading) g_PlatformHooks.fadeColor(&color);
  return color;
}

void Port_SetFading(int32_t fading) {
  g_port.fading = fading;
}

void Port_SelectStyleFont(DrawPort* port) {
  GdiDc* dc = DcOf(port);
  if (!dc) return;
  // Set on each call, even when the font is reused, since the comparison below ignores colour.
  Gdi_SetTextColor(dc, Port_StyleColor(&port->style));
  // Checking the DC's current font matters: after a restore, or on another DC, the cached font may
  // not be the selected one although the styles match.
  if (g_port.count > 1 && g_port.cachedFont && g_port.cachedStyle.font != 0 &&
      Gdi_GetCurrentObject(dc, kGdiObjFont) == g_port.cachedFont &&
      SameStyleButColour(port->style, g_port.cachedStyle)) {
    return;
  }
  GdiObject* font = Font_CreateForStyle(&port->style, nullptr);
  if (!font) return;
  // The font goes onto the stack before it is selected, so a selected font has an owner that will
  // delete it. If the stack cannot grow, the old font stays selected.
  if (!Keep(font, &port->style)) {
    Gdi_DeleteObject(font);
    return;
  }
  Gdi_SelectObject(dc, font);
  g_port.cachedFont = font;
  g_port.cachedStyle = port->style;
}

// Selects a solid pen in the style's colour, no thinner than minimumWidth. Returns the pen
// selected before, or the cached pen itself when it is still in place and fits, or null on
// failure. The port keeps ownership of the new pen, so callers must not delete it.
GdiObject* Port_SelectPen(DrawPort* port, int32_t width, int32_t minimumWidth) {
  GdiDc* dc = DcOf(port);
  if (!dc) return nullptr;
  const int32_t w = width > minimumWidth ? width : minimumWidth;
  const ColorRef color = Port_StyleColor(&port->style);
  const CachedPen& c = g_port.cachedPen;
  if (c.pen && Gdi_GetCurrentObject(dc, kGdiObjPen) == c.pen && c.color == color && c.width == w &&
      c.dc == dc) {
    return c.pen;
  }
  GdiObject* pen = Gdi_CreatePen(kPsSolid, w, color);
  if (!pen) return nullptr;
  if (!Keep(pen)) {
    Gdi_DeleteObject(pen);
    return nullptr;
  }
  GdiObject* before = Gdi_SelectObject(dc, pen);
  g_port.cachedPen = CachedPen{pen, color, w, dc};
  return before;
}

// Opens a nested state with a one-pixel pen in the style's colour and an empty brush, so that
// shapes are outlined and not filled. The colour is also remembered for Port_FillRect.
void Port_PushColorPen(DrawPort* port) {
  GdiDc* dc = DcOf(port);
  if (!dc) return;
  if (!g_port.colorPens) {
    g_port.colorPens = SparseArray_Create(sizeof(ColorPen), 8, 8, kMemNoReserve);
    if (!g_port.colorPens) return;
  }
  auto* e = static_cast<ColorPen*>(SparseArray_At(g_port.colorPens, g_port.colorPenCount));
  if (!e) return;
  const ColorRef color = Port_StyleColor(&port->style);
  // If no pen can be made, the entry is pushed all the same, so the matching pop still restores
  // the DC and the previous colour.
  GdiObject* pen = Gdi_CreatePen(kPsSolid, 1, color);
  const int32_t saved = Gdi_SaveDC(dc);
  // A metafile's saved states are relative: the innermost is restored.
  *e = ColorPen{dc, pen, DrawTarget_IsWmf() ? -1 : saved, g_port.currentColor};
  ++g_port.colorPenCount;
  g_port.currentColor = color;
  if (pen) Gdi_SelectObject(dc, pen);
  Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullBrush));
}

void Port_PopColorPen(DrawPort*) {
  if (g_port.colorPenCount <= 0) return;
  auto* e = static_cast<ColorPen*>(SparseArray_At(g_port.colorPens, g_port.colorPenCount - 1));
  --g_port.colorPenCount;
  if (!e) return;
  // The restore deselects the pen, after which it can be deleted.
  Gdi_RestoreDC(e->dc, e->saved);
  if (e->pen) Gdi_DeleteObject(e->pen);
  g_port.currentColor = e->previous;
}

// Call this with no level open: apart from the cached pen, it frees the stack's storage without
// deleting the objects listed there.
void Port_ReleaseCaches() {
  SparseArray_Free(g_port.objects);
  SparseArray_Free(g_port.colorPens);
  if (g_port.cachedPen.pen) Gdi_DeleteObject(g_port.cachedPen.pen);
  g_port.objects = nullptr;
  g_port.colorPens = nullptr;
  g_port.count = 0;
  g_port.colorPenCount = 0;
  g_port.cachedPen = CachedPen{};
  g_port.cachedFont = nullptr;
}

void Port_ResetForTests() {
  // Whatever is left of unbalanced levels.
  for (int32_t i = g_port.count - 1; i >= 1; --i) Gdi_DeleteObject(Entry(i)->object);
  // The loop above has already deleted this pen if it was on the stack; clearing the cache keeps
  // Port_ReleaseCaches from deleting it a second time.
  g_port.cachedPen = CachedPen{};
  Port_ReleaseCaches();
  if (g_port.desktop.dc) Gdi_ReleaseDesktopDC(g_port.desktop.dc);
  g_port = PortState{};
}

int32_t Port_LiveObjectCount() {
  // Entry 0 is not counted, since the port did not make it. Balanced drawing ends at 0.
  return g_port.count > 1 ? g_port.count - 1 : 0;
}

// --------------------------------------------------------------- measuring

void Port_GetFontMetrics(DrawPort* port, int32_t* ascent, int32_t* descent, int32_t* leading) {
  *ascent = *descent = *leading = 0;
  GdiDc* dc = DcOf(port);
  bool desktop;
  GdiDc* on = MeasuringDc(dc, &desktop);
  if (!on) return;
  GdiObject* old = nullptr;
  // The port's own DC already has its font selected; the desktop DC needs the cached one to give
  // matching figures.
  if (desktop && g_port.cachedFont) old = Gdi_SelectObject(on, g_port.cachedFont);
  GdiTextMetric tm{};
  if (Gdi_GetTextMetrics(on, &tm)) {
    *ascent = tm.ascent;
    *descent = tm.descent;
    *leading = tm.internalLeading;
  }
  if (old) Gdi_SelectObject(on, old);
  if (desktop) Gdi_ReleaseDesktopDC(on);
}

// Measures on the port's DC when possible. For a metafile, a missing DC or a failed call it turns
// to the desktop DC, using the cached font or, without one, a temporary font made from the style.
void Port_TextWidth(DrawPort* port, const char* text, int32_t length, int32_t* width) {
  *width = 0;
  GdiDc* dc = DcOf(port);
  GdiSize size{};
  if (dc && !DrawTarget_IsWmf() && Gdi_GetTextExtentPoint32(dc, text, length, &size)) {
    *width = size.cx;
    return;
  }
  GdiDc* desktop = Gdi_GetDesktopDC();
  if (!desktop) return;
  GdiObject* made = g_port.cachedFont ? nullptr : Font_CreateForStyle(&port->style, nullptr);
  GdiObject* font = g_port.cachedFont ? g_port.cachedFont : made;
  GdiObject* old = font ? Gdi_SelectObject(desktop, font) : nullptr;
  if (Gdi_GetTextExtentPoint32(desktop, text, length, &size)) *width = size.cx;
  if (old) Gdi_SelectObject(desktop, old);
  if (made) Gdi_DeleteObject(made);
  Gdi_ReleaseDesktopDC(desktop);
}

// Finds how many characters fit into width, counting one more when over half of it fits. *cut
// becomes 1 when the text is broken before a character that does not fit that way; it keeps the
// caller's value when there is no DC or no text.
void Port_FitChars(const char* text, int32_t length, DrawPort* port, int32_t width, int32_t* count,
                   int32_t* cut) {
  GdiDc* dc = DcOf(port);
  if (!dc || length <= 0) {
    *count = 0;
    return;
  }
  int32_t stackExtents[kStackExtents];
  int32_t* extents = stackExtents;
  // Short runs use the stack buffer; from 256 characters on, the extents come from the heap and
  // are freed at the end.
  if (length >= kStackExtents) {
    extents = static_cast<int32_t*>(Mem_Alloc(sizeof(int32_t) * static_cast<size_t>(length), 0));
    // Without a buffer nothing is known to fit.
    if (!extents) {
      *count = 0;
      *cut = 1;
      return;
    }
  }
  int32_t n = 0;
  GdiSize size{};
  if (!Gdi_GetTextExtentExPoint(dc, text, length, width, &n, extents, &size)) {
    *count = 0;
  } else if (n >= length) {
    *count = length;
    *cut = 0;
  } else {
    GdiSize one{};
    if (!Gdi_GetTextExtentPoint32(dc, text + n, 1, &one)) {
      *count = n;
    } else {
      // extents[n - 1] is the width of the first n characters together. With width 100, 94 used
      // and a next character 10 wide, 6 are left and 5 < 6, so it is counted. With 95 used, 5 < 5
      // fails and the text is cut.
      const int32_t left = width - (n > 0 ? extents[n - 1] : 0);
      if (one.cx / 2 < left) {
        ++n;
        *cut = 0;
      } else {
        *cut = 1;
      }
      *count = n;
    }
  }
  if (extents != stackExtents) Mem_Free(extents);
}

int32_t Port_SymbolWidth(DrawPort* port, int32_t code, int32_t size) {
  GdiObject* font = Font_CreateSymbolFont(&port->style, nullptr);
  if (!font) return 0;
  int32_t width = 0;
  // These shapes are drawn with lines in Port_DrawSymbol, so their widths follow from size and not
  // from a font. A parallel sign of size 16 is 14 wide.
  if (code == kSymbolCircledDot || code == kSymbolTriangle) {
    width = size;
  } else if (code == kSymbolParallel) {
    width = 7 * size / 8;
  } else {
    // Codes outside 1..254 are measured as a question mark, just as Port_DrawSymbol draws them.
    const char c = code >= 1 && code <= 254 ? static_cast<char>(code) : '?';
    bool desktop;
    GdiDc* dc = MeasuringDc(DcOf(port), &desktop);
    if (dc) {
      GdiObject* old = Gdi_SelectObject(dc, font);
      int32_t fit = 0;
      GdiSize extent{};
      // The limit of 0 affects only the count of fitting characters; extent still receives the
      // full width.
      if (Gdi_GetTextExtentExPoint(dc, &c, 1, 0, &fit, nullptr, &extent)) width = extent.cx;
      Gdi_SelectObject(dc, old);
      if (desktop) Gdi_ReleaseDesktopDC(dc);
    }
  }
  Gdi_DeleteObject(font);
  return width;
}

void Port_MeasureBigBrackets(DrawPort* port, char first, char second, int32_t height,
                             int32_t* firstWidth, int32_t* secondWidth, int32_t* ascent,
                             int32_t* descent) {
  *firstWidth = *secondWidth = *ascent = *descent = 0;
  GdiObject* font = BigBracketFont(nullptr, height);
  if (!font) return;
  bool desktop;
  GdiDc* dc = MeasuringDc(DcOf(port), &desktop);
  if (dc) {
    // Save and restore take the font out of the DC again, so that it can be deleted below.
    Gdi_SaveDC(dc);
    Gdi_SelectObject(dc, font);
    GdiTextMetric tm{};
    if (Gdi_GetTextMetrics(dc, &tm)) {
      *ascent = tm.ascent - tm.internalLeading;
      *descent = tm.descent;
    }
    GdiSize size{};
    if (Gdi_GetTextExtentPoint32(dc, &first, 1, &size)) *firstWidth = size.cx;
    if (Gdi_GetTextExtentPoint32(dc, &second, 1, &size)) *secondWidth = size.cx;
    Gdi_RestoreDC(dc, -1);
    if (desktop) Gdi_ReleaseDesktopDC(dc);
  }
  Gdi_DeleteObject(font);
}

// ----------------------------------------------------------------- drawing

void Port_DrawTextRun(DrawPort* port, const char* text, int32_t length, int32_t ascent,
                      int32_t descent) {
  GdiDc* dc = DcOf(port);
  if (!dc) return;
  const int32_t x = port->x;
  // The port's y is the baseline, while GDI places text by its top edge.
  const int32_t y = port->y - ascent;
  if (DrawTarget_IsWmf()) {
    Gdi_TextOut(dc, x, y, text, length);
    return;
  }
  GdiRect r{x, y, kCoordLimit, kCoordLimit};
  // The first call only measures. The rectangle is then widened by the ascent and deepened by the
  // descent, because DrawText clips to it and slanted glyphs can overhang: at x = 10 with a width
  // of 40 and an ascent of 12, right goes from 50 to 62. kDtNoPrefix keeps an ampersand as a plain
  // character.
  Gdi_DrawText(dc, text, length, &r, kDtCalcRect | kDtNoPrefix | kDtSingleLine);
  r.right += ascent;
  r.bottom += descent;
  Gdi_DrawText(dc, text, length, &r, kDtNoPrefix | kDtSingleLine);
}

void Port_DrawSymbol(DrawPort* port, int32_t code, int32_t s) {
  GdiDc* dc = DcOf(port);
  if (!dc) return;
  const int32_t x = port->x;
  const int32_t y = port->y;
  // Codes in this range are built from lines and ellipses that scale with s; the others are glyphs
  // of the symbol font.
  if (code >= kSymbolCircledDot && code <= kSymbolTriangle) {
    int32_t w;
    GlyphPenWidth(port, &w);
    const ColorRef color = Port_StyleColor(&port->style);
    GdiObject* pen = Gdi_CreatePen(kPsSolid, w, color);
    if (!pen) return;
    Gdi_SaveDC(dc);
    Gdi_SelectObject(dc, pen);
    Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullBrush));
    if (code == kSymbolCircledDot) {
      const int32_t left = x + w;
      int32_t right = x + s - w, top = y + 2 * w - s;
      const int32_t bottom = y;
      // An even s would give a box with no middle pixel. At x = y = 0, s = 16 and w = 1, the box
      // shrinks from 14 to 13 pixels a side and its centre falls exactly on (7, -7).
      if (s % 2 == 0) {
        --right;
        ++top;
      }
      Gdi_Ellipse(dc, left, top, right, bottom);
      const int32_t cx = (right - w + left) / 2;
      const int32_t cy = (top - w + y) / 2;
      if (w > 1) {
        GdiObject* brush = Gdi_CreateSolidBrush(color);
        if (brush) {
          GdiObject* old = Gdi_SelectObject(dc, brush);
          Gdi_Ellipse(dc, cx, cy, cx + w + 1, cy + w + 1);
          Gdi_SelectObject(dc, old);
          Gdi_DeleteObject(brush);
        }
      } else {
        Gdi_MoveToEx(dc, cx, cy, nullptr);
        // LineTo leaves out its end point, so this sets a single pixel.
        Gdi_LineTo(dc, cx + 1, cy);
      }
    } else if (code == kSymbolParallel) {
      // The strokes are inset equally on both sides of a sign 7 * s / 8 wide. At x = 0, s = 32 and
      // w = 1, they stand at 8 and 20 within 28.
      const int32_t d = 7 * s / 32;
      const int32_t yb = y - (w + 1) / 2;
      for (int32_t sx : {x + w + d, x + 7 * s / 8 - w - d}) {
        Gdi_MoveToEx(dc, sx, yb, nullptr);
        Gdi_LineTo(dc, sx, yb + 3 * w - s);
      }
    } else {
      const int32_t yb = y - (w + 1) / 2;
      const int32_t xl = x + 2 * w;
      int32_t xr = x + s - 2 * w;
      // An even sum puts the apex exactly midway: at x = 0, s = 15 and w = 1, the corners 2 and 13
      // become 2 and 12, with the apex at 7.
      if ((xl + xr) % 2 != 0) --xr;
      // The first corner is repeated because Polyline does not close the figure.
      const GdiPoint points[4] = {{xl, yb}, {xr, yb}, {(xl + xr) / 2, yb + 3 * w - s}, {xl, yb}};
      Gdi_Polyline(dc, points, 4);
    }
    Gdi_RestoreDC(dc, -1);
    Gdi_DeleteObject(pen);
    return;
  }
  GdiObject* font = Font_CreateSymbolFont(&port->style, nullptr);
  if (!font) return;
  const char c = code >= 1 && code <= 254 ? static_cast<char>(code) : '?';
  Gdi_SaveDC(dc);
  Gdi_SetBkMode(dc, kBkTransparent);
  Gdi_SelectObject(dc, font);
  GdiTextMetric tm{};
  bool desktop;
  GdiDc* measuring = MeasuringDc(dc, &desktop);
  if (measuring) {
    // The port's DC already has the font selected; the desktop DC needs it for the metrics to
    // match.
    GdiObject* old = desktop ? Gdi_SelectObject(measuring, font) : nullptr;
    Gdi_GetTextMetrics(measuring, &tm);
    if (old) Gdi_SelectObject(measuring, old);
    if (desktop) Gdi_ReleaseDesktopDC(measuring);
  }
  Gdi_TextOut(dc, x, y - tm.ascent, &c, 1);
  Gdi_RestoreDC(dc, -1);
  Gdi_DeleteObject(font);
}

void Port_DrawBigBrackets(DrawPort* port, char first, char second, int32_t height,
                          int32_t distance) {
  GdiDc* dc = DcOf(port);
  if (!dc) return;
  GdiObject* font = BigBracketFont(&port->style, height);
  if (!font) return;
  Gdi_SetBkMode(dc, kBkTransparent);
  Gdi_SaveDC(dc);
  Gdi_SelectObject(dc, font);
  GdiTextMetric tm{};
  bool desktop;
  GdiDc* measuring = MeasuringDc(dc, &desktop);
  if (measuring) {
    GdiObject* old = desktop ? Gdi_SelectObject(measuring, font) : nullptr;
    Gdi_GetTextMetrics(measuring, &tm);
    if (old) Gdi_SelectObject(measuring, old);
    if (desktop) Gdi_ReleaseDesktopDC(measuring);
  }
  // The top lies one ascent above the baseline, so both brackets stand on port->y; the box is as
  // wide as the height and leaves twice the descent below.
  GdiRect r{port->x, port->y - tm.ascent, port->x + height, port->y + 2 * tm.descent};
  for (char c : {first, second}) {
    if (DrawTarget_IsWmf()) {
      Gdi_TextOut(dc, r.left, r.top, &c, 1);
    } else {
      Gdi_DrawText(dc, &c, 1, &r, 0);
    }
    // The same box is moved along for the second bracket, which starts distance to the right of
    // the first.
    r.left += distance;
    r.right += distance;
  }
  Gdi_RestoreDC(dc, -1);
  Gdi_DeleteObject(font);
}

// Fills with the colour set by Port_PushColorPen, so it belongs between a colour pen push and its
// pop. The outline comes from the pen selected in the DC, which that push sets to the same colour.
void Port_FillRect(DrawPort* port, const ShortRect* rect) {
  GdiDc* dc = DcOf(port);
  if (!dc) return;
  GdiObject* brush = Gdi_CreateSolidBrush(g_port.currentColor);
  if (!brush) return;
  Gdi_SaveDC(dc);
  Gdi_SelectObject(dc, brush);
  Gdi_Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom);
  Gdi_RestoreDC(dc, -1);
  Gdi_DeleteObject(brush);
}

void Port_EraseRect(DrawPort* port, const ShortRect* rect) {
  GdiDc* dc = DcOf(port);
  if (!dc) return;
  GdiObject* brush = Gdi_CreateSolidBrush(Host_GetWindowColor());
  if (!brush) return;
  const GdiRect r{rect->left, rect->top, rect->right, rect->bottom};
  // FillRect takes the brush as an argument and draws no outline, so nothing is selected and the
  // DC needs no saving.
  Gdi_FillRect(dc, &r, brush);
  Gdi_DeleteObject(brush);
}

void Port_InvertRect(DrawPort* port, const ShortRect* rect) {
  GdiDc* dc = DcOf(port);
  if (!dc) return;
  // Inverting the same rectangle a second time brings back the original pixels.
  Gdi_PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
             kRopDstInvert);
}

void Port_MoveTo(DrawPort* port, int32_t x, int32_t y) {
  if (GdiDc* dc = DcOf(port)) Gdi_MoveToEx(dc, x, y, nullptr);
}

void Port_LineTo(DrawPort* port, int32_t x, int32_t y) {
  if (GdiDc* dc = DcOf(port)) Gdi_LineTo(dc, x, y);
}

void Port_DrawDecorationArc(DrawPort* port, const ShortRect* box) {
  GdiDc* dc = DcOf(port);
  if (!dc) return;
  // A box 100 wide gives c = 14. The end points lie 14 in from the sides and 14 below the top, and
  // as GDI arcs run counterclockwise by default, this draws the top of the ellipse. On a square
  // box that is the top quarter.
  const auto c = static_cast<int32_t>((box->right - box->left) * kDecorationCut);
  Gdi_Arc(dc, box->left, box->top, box->right, box->bottom, box->right - c, box->top + c,
          box->left + c, box->top + c);
}

void Port_DrawParenArc(DrawPort* port, const ShortRect* box, int32_t left) {
  GdiDc* dc = DcOf(port);
  if (!dc) return;
  const int32_t span = box->right - box->left;
  const auto c = static_cast<int32_t>(span * kParenCut);
  const int32_t q = span / 4;
  // The arc runs counterclockwise, so the left side goes from top to bottom and the right side
  // from bottom to top; swapping the end points would draw the rest of the ellipse instead. A box
  // 100 wide gives c = 6 and q = 25.
  if (left) {
    Gdi_Arc(dc, box->left, box->top, box->right, box->bottom, box->left + c, box->top + q,
            box->left + c, box->bottom - q);
  } else {
    Gdi_Arc(dc, box->left, box->top, box->right, box->bottom, box->right - c, box->bottom - q,
            box->right - c, box->top + q);
  }
}

// ------------------------------------------------------ caret and holders

void Port_BeginCaretDC(GdiDc* windowDc) {
  g_port.caretDc = windowDc;
  g_port.editing = windowDc != nullptr;
}

void Port_EndCaretDC() {
  g_port.caretDc = nullptr;
  g_port.editing = 0;
}

int32_t Port_IsEditingCaption() {
  return g_port.editing;
}

void Port_SwitchCaretDC(TextEditor* editor, GdiDc* windowDc) {
  if (!g_port.editing) return;
  // The caret is hidden before the DC changes, so that anything the hook draws through
  // Port_DrawCaretLine still reaches the old DC.
  if (editor) g_PlatformHooks.hideEditorCaret(editor);
  g_port.caretDc = windowDc;
}

// Draws by inverting, so the same line drawn again erases it. With onPortOnly, the line goes to
// the port's DC, and only if the port's view is the one whose window DC holds the caret.
void Port_DrawCaretLine(DrawPort* port, ShortPoint from, ShortPoint to, int32_t onPortOnly) {
  GdiDc* dc = g_port.caretDc;
  if (onPortOnly) {
    const auto* view = port ? static_cast<const ViewContext*>(port->holder) : nullptr;
    dc = dc && view && g_PlatformHooks.viewWindowDc(view) == dc ? DcOf(port) : nullptr;
  }
  if (!dc) return;
  const int32_t rop = Gdi_SetROP2(dc, kR2Not);
  Gdi_SelectObject(dc, Gdi_GetStockObject(kStockBlackPen));
  Gdi_MoveToEx(dc, Clamp(from.x), Clamp(from.y), nullptr);
  Gdi_LineTo(dc, Clamp(to.x), Clamp(to.y));
  Gdi_SetROP2(dc, rop);
}

// A given holder is returned as it is. For null, one shared desktop DC is taken on first use and
// kept until Port_ReleaseDrawDC; takes are not counted, so a single release ends it for all users.
void* Port_GetDrawDC(void* holder) {
  if (holder) return holder;
  if (!g_port.desktop.dc) g_port.desktop.dc = Gdi_GetDesktopDC();
  return g_port.desktop.dc ? &g_port.desktop : nullptr;
}

void Port_ReleaseDrawDC(void* holder) {
  // Holders supplied by the caller are left alone; only the shared desktop holder is released
  // here.
  if (holder != &g_port.desktop || !g_port.desktop.dc) return;
  Gdi_ReleaseDesktopDC(g_port.desktop.dc);
  g_port.desktop.dc = nullptr;
}

void Port_InitFromDC(DrawPort* port, ViewContext* context, GdiDc* dc, int32_t emphasised) {
  *port = DrawPort{};
  g_PlatformHooks.initDcContext(context, dc);
  port->holder = context;
  char face[kLfFaceSize] = {};
  GdiTextMetric tm{};
  if (dc) {
    Gdi_GetTextFace(dc, sizeof face, face);
    Gdi_GetTextMetrics(dc, &tm);
  }
  TextStyle& s = port->style;
  s = TextStyle{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
  // The field is one above the font's index, since 0 stands for no font in the port's cache.
  s.font = static_cast<int16_t>(Font_FindByName(face) + 1);
  // The size is the character height without internal leading: a height of 16 with leading 3 gives
  // 13, or 15 when emphasised.
  s.pointSize = static_cast<int16_t>(tm.height - tm.internalLeading);
  if (emphasised) {
    s.bold = kStyleOn;
    s.pointSize = static_cast<int16_t>(s.pointSize + 2);
  }
}

int32_t Port_IsPrimaryButtonDown() {
  return Host_IsPrimaryButtonDown() ? 1 : 0;
}

void Port_GetCursorPoint(ShortPoint* out) {
  HostPoint p{};
  Host_GetCursorLogicalPoint(&p);
  out->x = static_cast<int16_t>(p.x);
  out->y = static_cast<int16_t>(p.y);
}

ColorRef Port_GetShadedWindowColor() {
  const ColorRef window = Host_GetWindowColor();
  auto shade = [](uint32_t c) {
    // Channels darken by 25 but stop at 1: 255 becomes 230, and 25 or less becomes 1. The test
    // also keeps the unsigned subtraction from wrapping.
    return c > static_cast<uint32_t>(kShadeStep) ? c - kShadeStep : 1u;
  };
  const uint32_t r = shade(window & 0xFF);
  const uint32_t g = shade((window >> 8) & 0xFF);
  const uint32_t b = shade((window >> 16) & 0xFF);
  return r | (g << 8) | (b << 16);
}

// ------------------------------------------------------------ the table

namespace {

void OpsGetFontMetrics(DrawPort* port, int32_t* ascent, int32_t* descent, int32_t* leading) {
  Port_GetFontMetrics(port, ascent, descent, leading);
}
// Drops the pen that Port_SelectPen returns, to fit the table's signature.
void OpsSelectPen(DrawPort* port, int32_t width, int32_t minimumWidth) {
  Port_SelectPen(port, width, minimumWidth);
}

// The entries are matched by position, so they must follow the member order of TextPortOps.
// Several share a signature, and the compiler would not notice if two of those were swapped.
const TextPortOps kGdiPortOps = {
    Port_Push,
    Port_Pop,
    Port_BeginDrawing,
    Port_EndDrawing,
    Port_SelectStyleFont,
    OpsGetFontMetrics,
    Port_TextWidth,
    Port_FitChars,
    Port_SymbolWidth,
    Port_MeasureBigBrackets,
    Port_DrawTextRun,
    Port_DrawSymbol,
    Port_DrawBigBrackets,
    Port_PushColorPen,
    Port_PopColorPen,
    Port_FillRect,
    Port_InvertRect,
    OpsSelectPen,
    Port_MoveTo,
    Port_LineTo,
    Port_DrawDecorationArc,
};

}  // namespace

const TextPortOps* Port_Ops() {
  return &kGdiPortOps;
}
