// The calculator editor on screen: the tokens' markup, the wrapped layout,
// drawing, hit testing, the mouse, the caret and preview timer, the preview
// and the popup menus.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engine/base/mem.h"
#include "engine/model/current_sketch.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "measure/calc.h"
#include "measure/calc_editor_internal.h"
#include "measure/calc_typeset.h"
#include "measure/values/measure.h"
#include "platform/host.h"
#include "platform/strings.h"
#include "text/fmt.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/markup_leaf.h"
#include "text/markup_objects.h"
#include "text/text_port.h"

namespace {

constexpr int32_t kSymbolPi = 112;
constexpr int32_t kSymbolTheta = 113;
constexpr int32_t kMinLineHeight = 12;
constexpr int32_t kMargin = 2;
constexpr int32_t kPreviewCloseLimit = 10;
constexpr int32_t kItemFormConnection = 47;  // + mode: "(x) = " ...
constexpr int32_t kItemIncomplete = 31;
constexpr int32_t kItemUndefinedPreview = 32;
constexpr int32_t kItemValuePreview = 33;
constexpr int32_t kItemForms = 51;
constexpr int32_t kItemNewParameter = 56;
constexpr int32_t kItemE = 57;
// Runs in parallel with kUnitMenuTokens: entry u gives the text item and the token of one menu
// line, so a change to one table needs the same change in the other. A negative item stands for a
// separator, and its token entry is not read.
constexpr int32_t kUnitGroupItems[] = {3, 4, 5, -1, 6, 7};
constexpr CalcToken kUnitMenuTokens[] = {kCalcTokenPixels,  kCalcTokenCentimetres,
                                         kCalcTokenInches,  0,
                                         kCalcTokenRadians, kCalcTokenDegrees};
constexpr int32_t kNameMax = 30;

CalcEditorState& S() {
  return g_calcEd;
}

CalcEdValuePainter g_painter = nullptr;
CalcEdParameterFn g_parameterCreator = nullptr;

struct PopupList {
  CalcEdPopupItem* items;
  int32_t count;
  int32_t capacity;
  int32_t kind;
};
PopupList g_popup{};

// S().references points at the caller's list handle, which is read again on each call because a
// pick appends to that list and may set a handle that was empty. A missing list or a negative
// index gives null, so callers must handle a token without an object.
SketchObject* Reference(int32_t index) {
  if (!S().references || !*S().references || index < 0) return nullptr;
  return static_cast<SketchObject*>(ObjList_At(*S().references, static_cast<uint32_t>(index)));
}

MarkupNode* GroupText(int32_t group, int32_t item, MarkupNode* parent) {
  char text[kGroupStringSize];
  const int32_t n = Win_LoadGroupString(group, item, text);
  return Markup_NewText(parent, text, n > 0 ? n : 0);
}

// Results up to kMarkupReadWarning count as success. Without a parent the caller owns the returned
// tree; with one the tree is already appended, and the result serves only to tell success from
// failure.
MarkupNode* ParseGroupItem(int32_t item, MarkupNode* parent, const MarkupReadOptions* options) {
  char text[kGroupStringSize];
  if (Win_LoadGroupString(kStrFunctionNames, item, text) <= 0) return nullptr;
  MarkupNode* tree = nullptr;
  if (Markup_ParseString(&tree, text, options) > kMarkupReadWarning || !tree) return nullptr;
  if (parent) Markup_AppendChild(parent, tree);
  return tree;
}

MarkupNode* NewSymbol(int32_t code, MarkupNode* parent) {
  MarkupNode* node = Markup_NewNode(kMarkupSymbol, parent, 0);
  if (node) Markup_SetSymbol(node, code);
  return node;
}

// The markup of one token of the strip.
MarkupNode* TokenMarkup(CalcToken token) {
  const CalcToken cls = token & kCalcClassMask;
  const int32_t index = token & kCalcIndexMask;
  const int32_t mode = S().mode;
  MarkupNode* node = nullptr;
  if (token == kCalcTokenPi) {
    node = NewSymbol(kSymbolPi, nullptr);
  } else if (token == kCalcTokenVariable && mode == kCalcExprRofTheta) {
    node = NewSymbol(kSymbolTheta, nullptr);
  } else if (cls == kCalcTokenValue) {
    SketchObject* object = Reference(index);
    node = object ? Markup_BuildObjectLabel(object, nullptr, 0, 0) : nullptr;
  } else if (cls == kCalcTokenCall) {
    SketchObject* object = Reference(index);
    node = Markup_NewNode(kMarkupRow, nullptr, 0);
    // The label and the "(" go into one row, so a call token is a single cell for layout and
    // selection. If either part fails, the whole row is destroyed and the token has no markup.
    if (node && (!object || !Markup_BuildObjectLabel(object, node, 0, 0) ||
                 !Markup_NewText(node, "(", 1))) {
      Markup_Destroy(node);
      node = nullptr;
    }
  } else if (cls == kCalcTokenFunction) {
    // The name is cut to kNameMax characters and "(" takes the place of the terminator, which is
    // why the length is passed explicitly as n + 1.
    char name[kGroupStringSize];
    const int32_t n = std::min(Win_LoadGroupString(kStrFunctionNames, index, name), kNameMax);
    name[n] = '(';
    node = Markup_NewText(nullptr, name, n + 1);
  } else {
    char text[kGroupStringSize + 2];
    const bool op = cls == kCalcTokenOperator;
    // The text is written from text + 1 so that an operator can get a space in front without being
    // moved. The two extra bytes of the buffer hold the spaces on either side; other tokens are
    // passed on from text + 1 without them.
    const int32_t n = Calc_TokenText(token, mode, text + 1, kGroupStringSize, 0);
    if (n <= 0) {
      node = Markup_NewText(nullptr, "?", 1);
    } else if (op) {
      text[0] = ' ';
      text[n + 1] = ' ';
      node = Markup_NewText(nullptr, text, n + 2);
    } else {
      node = Markup_NewText(nullptr, text + 1, n);
    }
  }
  // Normalising may hand back a different root, so the returned node is the one to keep and later
  // destroy.
  return node ? Markup_Normalise(node, nullptr) : nullptr;
}

// A cell without markup counts as zero wide, so it takes no room in the layout while its token
// keeps its index.
int32_t CellWidth(int32_t i) {
  const MarkupNode* m = S().cells[i].markup;
  return m ? m->box.width : 0;
}

int32_t CaretIndex() {
  return CalcEd_MovingIndex();
}

// Where the caret stands before the token at `index`, unscrolled.
void PlaceOf(int32_t index, int32_t* line, int32_t* x, int32_t* y) {
  const CalcEditorState& s = S();
  if (index < s.count) {
    *line = s.cells[index].line;
    *x = s.cells[index].x;
  } else if (s.count > 0) {
    *line = s.cells[s.count - 1].line;
    *x = s.cells[s.count - 1].x + CellWidth(s.count - 1);
  } else {
    *line = 0;
    *x = s.strip.left + kMargin;
  }
  *y = s.strip.top + kMargin + (*line - s.firstLine) * s.lineHeight;
}

// Works in three passes: build and measure the markup to get one line height and one baseline for
// all lines, wrap the tokens from left to right, then scroll so that the moving edge of the
// selection is visible. Hit testing, drawing and the caret all read the results, so it has to run
// after any change to tokens or selection.
void Layout(DrawPort* port) {
  CalcEditorState& s = S();
  int32_t lineHeight = kMinLineHeight;
  int32_t baseline = 0;
  for (int32_t i = 0; i < s.count; ++i) {
    CalcEdCell& cell = s.cells[i];
    // Markup is cached in the cell and built only when missing. A token whose markup could not be
    // built is left out of the measuring and tried again at the next layout.
    if (!cell.markup) cell.markup = TokenMarkup(s.tokens[i]);
    if (!cell.markup) continue;
    if (cell.markup->dirty != kMarkupClean) Markup_Layout(cell.markup, port);
    lineHeight = std::max(lineHeight, cell.markup->box.ascent + cell.markup->box.descent + 2);
    baseline = std::max(baseline, cell.markup->box.ascent);
  }
  const int32_t height = s.strip.bottom - s.strip.top;
  // The 4 is the margin above and below. Capping the line at the space between them keeps one very
  // tall token from making lines higher than the strip; a strip too low for even one pixel of text
  // skips the cap.
  if (height - 4 >= 1) lineHeight = std::min(lineHeight, height - 4);
  s.lineHeight = std::max(lineHeight, 1);
  s.baseline = baseline;
  int32_t x = s.strip.left + kMargin;
  int32_t line = 0;
  for (int32_t i = 0; i < s.count; ++i) {
    const int32_t w = CellWidth(i);
    // A token moves to the next line when its right end would reach the right margin, unless it is
    // the first on its line. Without that exception a token wider than the strip would leave an
    // empty line before it. With the strip from 0 to 100 and x at 80, a width of 17 ends at 97 and
    // stays, while 18 ends at 98 and wraps.
    if (x != s.strip.left + kMargin && x + w >= s.strip.right - kMargin) {
      ++line;
      x = s.strip.left + kMargin;
    }
    s.cells[i].line = line;
    s.cells[i].x = TextPort_Pixel(x);
    s.cells[i].y = TextPort_Pixel(s.strip.top + line * s.lineHeight + kMargin);
    x += w;
  }
  s.lineCount = line + 1;
  // At least one line counts as visible, which the scrolling below relies on. A strip 40 high with
  // lines of 12 shows (40 - 4) / 12 = 3 lines.
  s.visibleLines = std::max((height - 4) / s.lineHeight, 1);
  int32_t caretLine = 0;
  int32_t cx = 0;
  int32_t cy = 0;
  PlaceOf(CaretIndex(), &caretLine, &cx, &cy);
  if (caretLine < s.firstLine) s.firstLine = caretLine;
  if (caretLine >= s.firstLine + s.visibleLines) s.firstLine = caretLine - s.visibleLines + 1;
  s.firstLine = std::clamp(s.firstLine, 0, std::max(s.lineCount - s.visibleLines, 0));
  // The first call served to find the caret's line. The scroll position may have changed since, so
  // y has to be computed again before the caret is stored.
  PlaceOf(CaretIndex(), &caretLine, &cx, &cy);
  s.caretTop = {TextPort_Pixel(cx), TextPort_Pixel(cy)};
  s.caretBottom = {TextPort_Pixel(cx), TextPort_Pixel(cy + s.lineHeight)};
  s.laidOut = 1;
}

// The caret is one pixel wide and drawn by inversion, so inverting it a second time over the same
// image would remove it.
void DrawCaret(DrawPort* port) {
  const CalcEditorState& s = S();
  const ShortRect line{s.caretTop.x, s.caretTop.y, TextPort_Pixel(s.caretTop.x + 1),
                       s.caretBottom.y};
  TextPort_InvertRect(port, &line);
}

void Draw(DrawPort* port) {
  CalcEditorState& s = S();
  TextPort_Push(port);
  for (int32_t i = 0; i < s.count; ++i) {
    const CalcEdCell& cell = s.cells[i];
    if (!cell.markup || cell.line < s.firstLine || cell.line >= s.firstLine + s.visibleLines) {
      continue;
    }
    // The top is computed from the scroll position here because cell.y holds the unscrolled
    // position.
    const int32_t top = s.strip.top + kMargin + (cell.line - s.firstLine) * s.lineHeight;
    // Each token draws through its own copy of the port, so its pen position and colours do not
    // carry over to the next token or to the caret.
    DrawPort p = *port;
    p.x = cell.x;
    p.y = TextPort_Pixel(top + s.baseline);
    // The token where the check failed and those after it are drawn in red: with an error position
    // of 2, tokens 0 and 1 stay black. A position of -1 means no error.
    const bool error = s.errorPosition >= 0 && i >= s.errorPosition;
    // Colour channels are stored + 1.
    p.style.red = static_cast<int16_t>(error ? 256 : 1);
    p.style.green = 1;
    p.style.blue = 1;
    const ShortRect rect{cell.x, TextPort_Pixel(top), TextPort_Pixel(cell.x + CellWidth(i)),
                         TextPort_Pixel(top + s.lineHeight)};
    if ((s.tokens[i] & kCalcClassMask) == kCalcTokenValue && g_painter) {
      g_painter(&p, cell.markup, &rect);
    } else {
      Markup_Draw(cell.markup, &p);
    }
    // Inverted after the token is drawn, because the painter of value tokens fills the rectangle
    // and would wipe out an earlier inversion. The selection is half open: the token at selEnd is
    // not part of it.
    if (i >= s.selStart && i < s.selEnd) TextPort_InvertRect(&p, &rect);
  }
  if (s.selStart == s.selEnd && s.caretVisible) DrawCaret(port);
  TextPort_Pop(port);
}

// Adds up the change counters of the objects the preview depends on. Only a difference from the
// sum stored when the preview was built matters, not the value itself.
uint64_t WatchSum() {
  uint64_t sum = 0;
  uint16_t n = 0;
  auto** items = S().previewParents
                     ? reinterpret_cast<SketchObject**>(ObjList_Items(S().previewParents, &n))
                     : nullptr;
  for (uint16_t i = 0; i < n; ++i) {
    if (items[i]) sum += static_cast<uint32_t>(items[i]->changeCounter);
  }
  return sum;
}

// The preview's value and unit placeholders.
struct PreviewValue {
  double value;
  int32_t precision;
  UnitTriple units;
};

// Called back by the markup parser for each placeholder in the preview text: "V" gives the
// formatted value, and any other name gives the unit suffix. A value without a unit, or with
// invalid units, still gets an empty node, so that the placeholder resolves to something.
int32_t ResolvePreview(MarkupNode** out, const char* name, size_t length, MarkupNode* parent,
                       const MarkupReadOptions* options) {
  *out = nullptr;
  const auto* v = static_cast<const PreviewValue*>(options->user);
  if (length == 1 && name[0] == 'V') {
    MarkupNode* node = Fmt_BuildValueTree(g_CurrentSketch, v->value, v->precision);
    if (!node) return kMarkupReadNoMemory;
    *out = node;
    if (parent) Markup_AppendChild(parent, node);
    return kMarkupReadOk;
  }
  if (v->units.invalid || (v->units.angle == 0 && v->units.length == 0)) {
    MarkupNode* node = Markup_NewNode(kMarkupEmpty, parent, 0);
    *out = node;
    return node ? kMarkupReadOk : kMarkupReadNoMemory;
  }
  MarkupNode* node = Markup_BuildUnitSuffix(v->units.angle, v->units.length, parent, 0);
  *out = node;
  return node ? kMarkupReadOk : kMarkupReadNoMemory;
}

bool AppendIncomplete(MarkupNode* row) {
  MarkupNode* run = Markup_NewNode(kMarkupStyle, row, 0);
  if (!run) return false;
  TextStyle style{};
  style.bold = kStyleOn;
  style.red = 200;
  style.green = 1;
  style.blue = 1;
  Markup_ApplyStyleToRun(run, &style);
  char text[kGroupStringSize];
  const int32_t n = Win_LoadGroupString(kStrFunctionNames, kItemIncomplete, text);
  return Markup_NewText(run, text, n > 0 ? n : 0) != nullptr;
}

bool AppendNameAndForm(MarkupNode* row) {
  const int32_t length = static_cast<int32_t>(std::strlen(S().name));
  if (length > 0 && !Markup_NewText(row, S().name, length)) return false;
  return ParseGroupItem(kItemFormConnection + S().mode, row, nullptr) != nullptr;
}

// Compiles the first `length` tokens, closing what is open: the result code.
int32_t CompilePrefix(int32_t length, CalcProgram* program, ObjList* parents) {
  CalcEditorState& s = S();
  auto* copy = static_cast<CalcToken*>(
      Mem_Alloc(sizeof(CalcToken) * static_cast<size_t>(length + kPreviewCloseLimit) + 1, 0));
  if (!copy) return kCalcErrOutOfMemory;
  std::memcpy(copy, s.tokens, sizeof(CalcToken) * static_cast<size_t>(length));
  CalcExpression e{s.mode, length, copy};
  const ObjList references = s.references ? *s.references : 0;
  int32_t position = 0;
  int32_t result = Calc_Compile(&e, references, nullptr, program, parents, &position);
  for (int32_t closed = 0; result == kCalcErrUnclosed && closed < kPreviewCloseLimit; ++closed) {
    copy[e.count++] = kCalcTokenClose;
    result = Calc_Compile(&e, references, nullptr, program, parents, &position);
  }
  Mem_Free(copy);
  return result;
}

// Reports nothing when memory runs out: the list and its capacity stay as they were, so callers
// must compare count with capacity again before they write. Growing can move the items, which
// makes earlier item pointers invalid.
void GrowPopup() {
  if (g_popup.count < g_popup.capacity) return;
  const int32_t capacity = g_popup.capacity + 16;
  void* items = g_popup.items;
  if (!Mem_Realloc(&items, sizeof(CalcEdPopupItem) * static_cast<size_t>(capacity), 0)) return;
  g_popup.items = static_cast<CalcEdPopupItem*>(items);
  g_popup.capacity = capacity;
}

// Takes over the markup in either case and destroys it when the item cannot be added, so callers
// can pass a builder's result straight in. Null markup counts as failure. An id is used up only
// when the item is stored.
bool AddItem(int32_t* nextId, int32_t token, MarkupNode* markup, int32_t checked = 0) {
  GrowPopup();
  if (!markup || g_popup.count >= g_popup.capacity) {
    if (markup) Markup_Destroy(markup);
    return false;
  }
  markup = Markup_Normalise(markup, nullptr);
  g_popup.items[g_popup.count++] = CalcEdPopupItem{(*nextId)++, token, markup, checked};
  return true;
}

bool AddSeparator() {
  GrowPopup();
  if (g_popup.count >= g_popup.capacity) return false;
  g_popup.items[g_popup.count++] = CalcEdPopupItem{0, 0, nullptr, 0};
  return true;
}

bool AddReferences(int32_t* nextId, bool functions) {
  uint16_t n = 0;
  auto** items = S().references && *S().references
                     ? reinterpret_cast<SketchObject**>(ObjList_Items(*S().references, &n))
                     : nullptr;
  for (uint16_t i = 0; i < n; ++i) {
    SketchObject* o = items[i];
    if (!o || Obj_ClassIsA(o->objClass, kClassFunction) != functions) continue;
    if (!functions && !Obj_ClassIsA(o->objClass, kClassValue)) continue;
    // The token carries the position in the whole reference list, not the position in the menu, so
    // objects that are skipped still count. With a value, a function and a value in the list, the
    // values menu gets indices 0 and 2.
    const int32_t token = (functions ? kCalcTokenCall : kCalcTokenValue) + i;
    if (!AddItem(nextId, token, Markup_BuildObjectLabel(o, nullptr, 0, 0))) return false;
  }
  return true;
}

const CalcEdPopupItem* FindItem(int32_t id) {
  for (int32_t i = 0; i < g_popup.count; ++i) {
    // Separators share the id 0, so a search for 0 must not find one.
    if (g_popup.items[i].id == id && id != 0) return &g_popup.items[i];
  }
  return nullptr;
}

}  // namespace

void CalcEd_Relayout(DrawPort* port) {
  if (port && S().open) Layout(port);
}

void CalcEd_SetValuePainter(CalcEdValuePainter painter) {
  g_painter = painter;
}

void CalcEd_LayoutAndDraw(DrawPort* port, const ShortRect* strip) {
  if (!S().open || !port) return;
  // The rectangle is kept, so that layouts started by keys, the mouse or the timer use it without
  // being given it again.
  if (strip) S().strip = *strip;
  Layout(port);
  Draw(port);
}

int32_t CalcEd_HitTest(ShortPoint point) {
  const CalcEditorState& s = S();
  const int32_t v = s.firstLine * s.lineHeight + point.y - s.strip.top - kMargin;
  if (v < 0) return 0;
  const int32_t line = v / std::max(s.lineHeight, 1);
  for (int32_t i = 0; i < s.count; ++i) {
    const CalcEdCell& cell = s.cells[i];
    const int32_t right = cell.x + CellWidth(i);
    // Stops at the first token that ends to the right of the point or lies on a later line. A
    // point past the end of a wrapped line therefore gives the first token of the next line, and
    // one past the last token gives the count.
    if (cell.line > line || (cell.line == line && right > point.x)) {
      // The answer is a caret position between tokens, so the right half of a token counts as the
      // place after it.
      if (cell.line == line && point.x >= cell.x + CellWidth(i) / 2) return i + 1;
      return i;
    }
  }
  return s.count;
}

int32_t CalcEd_TokenPlace(int32_t index, int32_t* line, int16_t* x, int16_t* y) {
  // An index equal to the count is allowed and gives the end of the strip.
  if (!S().open || index < 0 || index > S().count) return 0;
  int32_t l = 0;
  int32_t px = 0;
  int32_t py = 0;
  PlaceOf(index, &l, &px, &py);
  *line = l;
  *x = TextPort_Pixel(px);
  *y = TextPort_Pixel(py);
  return 1;
}

int32_t CalcEd_FirstVisibleLine() {
  return S().firstLine;
}

int32_t CalcEd_CaretLine(ShortPoint* top, ShortPoint* bottom) {
  *top = S().caretTop;
  *bottom = S().caretBottom;
  return S().selStart == S().selEnd ? 1 : 0;
}

void CalcEd_TrackMouse(ShortPoint point, int32_t shift, DrawPort* port) {
  CalcEditorState& s = S();
  if (!s.open) return;
  // Hit testing reads the stored cells, so they must match the current tokens before the point is
  // looked up.
  CalcEd_Relayout(port);
  s.typedLength = 0;
  s.goalValid = 0;
  const uint64_t now = Host_GetTickCount();
  // A second press counts only while the deadline set at the last quick release runs, within the
  // slop on both axes, and with no selection. A release at 1000 ms accepts presses up to 1500 ms.
  const bool second = s.clickDeadline != 0 && now <= s.clickDeadline &&
                      std::abs(point.x - s.lastClick.x) <= kCalcEdDoubleClickSlop &&
                      std::abs(point.y - s.lastClick.y) <= kCalcEdDoubleClickSlop &&
                      s.selStart == s.selEnd;
  // Cleared for every press, so a third press places the caret instead of counting as another
  // double click.
  s.clickDeadline = 0;
  if (second) {
    CalcEd_SelectNumberAt();
  } else {
    // The anchor is the edge that does not move. It has to be read before CalcEd_SetSelection
    // below replaces both edges.
    const int32_t anchor = s.anchorEnd ? s.selStart : s.selEnd;
    const int32_t hit = CalcEd_HitTest(point);
    CalcEd_SetSelection(shift ? anchor : hit, hit);
    s.movedOnly = 1;
    CalcEd_Relayout(port);
    // A quick release arms the double click; a held button drags.
    const uint64_t wait = Host_GetTickCount() + kCalcEdReleaseWaitMs;
    bool dragging = false;
    // Time alone separates a click from a drag: releasing within kCalcEdReleaseWaitMs is a click,
    // however far the pointer moved. The callback keeps the program's other work running
    // meanwhile.
    while (Host_IsPrimaryButtonDown()) {
      if (Host_GetTickCount() >= wait) {
        dragging = true;
        break;
      }
      if (s.drag) s.drag();
    }
    if (!dragging) {
      s.clickDeadline = Host_GetTickCount() + kCalcEdDoubleClickMs;
      s.lastClick = point;
    } else {
      const int32_t fixed = shift ? anchor : hit;
      while (Host_IsPrimaryButtonDown()) {
        HostPoint p{};
        Host_GetCursorLogicalPoint(&p);
        CalcEd_SetSelection(fixed,
                            CalcEd_HitTest(ShortPoint{TextPort_Pixel(p.x), TextPort_Pixel(p.y)}));
        // Laying out inside the loop scrolls to the moving edge, so the next hit test works with
        // the new first line and the selection can extend beyond the visible lines.
        CalcEd_Relayout(port);
        if (s.drag) s.drag();
      }
    }
  }
  // The keypad states depend on the tokens before the caret, so they are computed once the
  // selection has its final place.
  CalcEd_UpdateKeypad();
  CalcEd_Relayout(port);
}

int32_t CalcEd_TimerTick(DrawPort* port) {
  CalcEditorState& s = S();
  if (!s.open) return 0;
  const uint64_t now = Host_GetTickCount();
  if (s.selStart == s.selEnd && now >= s.blinkDeadline) {
    s.caretVisible = !s.caretVisible;
    // Counted from now rather than from the old deadline, so a late tick does not lead to several
    // quick blinks in a row.
    s.blinkDeadline = now + kCalcEdBlinkMs;
  } else if (s.selStart != s.selEnd) {
    s.caretVisible = 0;
  }
  CalcEd_Relayout(port);
  // The answer stays 1 at every tick until CalcEd_BuildPreview clears the flag.
  if (s.stale) return 1;
  // A deadline of 0 means that no compiled preview is being watched.
  if (s.watchDeadline != 0 && now >= s.watchDeadline) {
    const uint64_t sum = WatchSum();
    s.watchDeadline = now + kCalcEdWatchMs;
    if (sum != s.watchSum) {
      s.watchSum = sum;
      s.stale = 1;
      return 1;
    }
  }
  return 0;
}

int32_t CalcEd_CaretVisible() {
  return S().caretVisible;
}

MarkupNode* CalcEd_BuildPreview() {
  CalcEditorState& s = S();
  if (!s.open) return nullptr;
  // Cleared before anything can fail, so a build that returns null is not asked for again at each
  // tick; the next edit makes the preview stale again.
  s.stale = 0;
  s.watchSum = 0;
  s.watchDeadline = 0;
  ObjList_Free(&s.previewParents);
  const bool function = s.mode != kCalcExprCalculation;
  MarkupNode* row = Markup_NewNode(kMarkupRow, nullptr, 0);
  if (!row) return nullptr;
  bool ok = true;
  if (s.count == 0) {
    if (!function) {
      Markup_Destroy(row);
      return nullptr;
    }
    ok = AppendNameAndForm(row);
  } else {
    CalcProgram program{};
    ObjList parents = 0;
    int32_t length = s.count;
    int32_t result = kCalcErrEmpty;
    // Drops tokens from the end until a prefix compiles. Only the codes from kCalcErrUnclosed to
    // kCalcErrMisplaced lead to another try; any other failure ends the search at once.
    for (; length >= 1; --length) {
      result = CompilePrefix(length, &program, &parents);
      if (result == kCalcErrNone || result < kCalcErrUnclosed || result > kCalcErrMisplaced) {
        break;
      }
    }
    if (result == kCalcErrNone) {
      uint16_t n = 0;
      auto** items =
          parents ? reinterpret_cast<SketchObject**>(ObjList_Items(parents, &n)) : nullptr;
      ok = Markup_TypesetExpression(s.mode, items, n, &program, function ? s.name : nullptr, row) !=
           nullptr;
      // CompilePrefix may have added closing parentheses, so a compiled program does not prove
      // that the strip is complete. The value is shown only when the last whole check found no
      // error and no token was dropped.
      if (ok && !function && s.parseStatus == kCalcErrNone && length == s.count) {
        PreviewValue v{0, 0, program.units};
        const int32_t defined = Calc_Evaluate(&program, items, n, &v.value);
        v.precision = Measure_DefaultPrecision(v.units.length, v.units.angle, 0);
        MarkupReadOptions options{};
        options.resolve = ResolvePreview;
        options.user = &v;
        ok = ParseGroupItem(defined ? kItemValuePreview : kItemUndefinedPreview, row, &options) !=
             nullptr;
      }
      // The list passes to the session, which watches its objects. Clearing the local handle keeps
      // the ObjList_Free below from releasing it.
      s.previewParents = parents;
      parents = 0;
      s.watchSum = WatchSum();
      s.watchDeadline = Host_GetTickCount() + kCalcEdWatchMs;
    } else if (function) {
      ok = AppendNameAndForm(row);
    }
    Calc_FreeProgram(&program);
    ObjList_Free(&parents);
    // If "2 + 3 *" compiles only as "2 + 3", length is 3 against a count of 4, so the marker of an
    // incomplete expression follows and no value is shown.
    const bool partial = result != kCalcErrNone || length < s.count ||
                         (s.parseStatus >= kCalcErrNoPartner && s.parseStatus <= kCalcErrMisplaced);
    if (ok && partial) ok = AppendIncomplete(row);
  }
  if (!ok) {
    Markup_Destroy(row);
    return nullptr;
  }
  return Markup_Normalise(row, nullptr);
}

// ------------------------------------------------------------ popup menus

int32_t CalcEd_BuildPopupMenu(int32_t popup, int32_t* nextId) {
  // Only one menu exists at a time: building another destroys the old items and their markup, so
  // pointers from CalcEd_PopupItemAt must not be kept across this call.
  CalcEd_FreePopupItems();
  if (!S().open) return 0;
  bool ok = true;
  const int32_t mode = S().mode;
  switch (popup) {
    case kCalcPopupValues: {
      if (mode != kCalcExprCalculation) {
        ok = AddItem(nextId, kCalcTokenVariable, TokenMarkup(kCalcTokenVariable)) && AddSeparator();
      }
      ok = ok && AddReferences(nextId, false) && AddSeparator() &&
           AddItem(nextId, kCalcEdNewParameter,
                   GroupText(kStrFunctionNames, kItemNewParameter, nullptr)) &&
           AddSeparator() && AddItem(nextId, kCalcTokenPi, NewSymbol(kSymbolPi, nullptr)) &&
           AddItem(nextId, kCalcTokenE, GroupText(kStrFunctionNames, kItemE, nullptr));
      break;
    }
    case kCalcPopupFunctions:
      ok = AddReferences(nextId, true) && AddSeparator();
      for (int32_t f = 0; f < kCalcFunctionCount && ok; ++f) {
        ok = AddItem(nextId, Calc_FunctionToken(f), GroupText(kStrFunctionNames, f, nullptr));
        if (ok && f == kCalcFnArctan) ok = AddSeparator();
      }
      break;
    case kCalcPopupUnits:
      for (size_t u = 0; u < std::size(kUnitGroupItems) && ok; ++u) {
        ok = kUnitGroupItems[u] < 0
                 ? AddSeparator()
                 : AddItem(nextId, kUnitMenuTokens[u],
                           GroupText(kStrValueWords, kUnitGroupItems[u], nullptr));
      }
      break;
    case kCalcPopupForm:
      for (int32_t form = 0; form < kCalcExprCalculation && ok; ++form) {
        ok = AddItem(nextId, kCalcEdFormItem + form,
                     GroupText(kStrFunctionNames, kItemForms + form, nullptr), form == mode);
        if (ok && form == kCalcExprXofY) ok = AddSeparator();
      }
      break;
    default:
      ok = false;
  }
  if (!ok) CalcEd_FreePopupItems();
  // Set after the items are freed, because freeing resets the whole list, including its kind.
  g_popup.kind = popup;
  return ok ? 1 : 0;
}

int32_t CalcEd_PopupItemCount() {
  return g_popup.count;
}

const CalcEdPopupItem* CalcEd_PopupItemAt(int32_t index) {
  return index >= 0 && index < g_popup.count ? &g_popup.items[index] : nullptr;
}

void CalcEd_SetParameterCreator(CalcEdParameterFn creator) {
  g_parameterCreator = creator;
}

int32_t CalcEd_ChoosePopupItem(int32_t id) {
  const CalcEdPopupItem* item = FindItem(id);
  if (!item || !S().open) return 0;
  // The kind must be tested first: the item of form 0 has the same token value, 0x8000, as the new
  // parameter item.
  if (g_popup.kind == kCalcPopupForm) {
    const int32_t mode = item->token - kCalcEdFormItem;
    if (mode == S().mode) return 0;
    CalcEd_SetMode(mode);
    return 1;
  }
  if (item->token == kCalcEdNewParameter) {
    SketchObject* parameter = g_parameterCreator ? g_parameterCreator() : nullptr;
    return parameter ? CalcEd_InsertReference(parameter) : 0;
  }
  return CalcEd_InsertToken(static_cast<CalcToken>(item->token));
}

SketchObject* CalcEd_PopupItemObject(int32_t id) {
  const CalcEdPopupItem* item = FindItem(id);
  if (!item) return nullptr;
  const int32_t cls = item->token & kCalcClassMask;
  if (cls != kCalcTokenValue && cls != kCalcTokenCall) return nullptr;
  return Reference(item->token & kCalcIndexMask);
}

// The markup stays the property of the menu, which destroys it in CalcEd_FreePopupItems; the
// caller must not.
MarkupNode* CalcEd_PopupItemMarkup(int32_t id) {
  const CalcEdPopupItem* item = FindItem(id);
  return item ? item->markup : nullptr;
}

void CalcEd_FreePopupItems() {
  for (int32_t i = 0; i < g_popup.count; ++i) {
    if (g_popup.items[i].markup) Markup_Destroy(g_popup.items[i].markup);
  }
  Mem_Free(g_popup.items);
  // Resets the count and capacity together with the pointer, so the next GrowPopup starts from an
  // empty list.
  g_popup = PopupList{};
}
