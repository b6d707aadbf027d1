// The structured kinds: fences (round and square brackets, braces, bars)
// and the radical around one child, superscripts and subscripts with a base
// and a script, and fractions with a numerator over a denominator. Each
// measures and draws itself around its laid-out children.
#include "platform/gdi/metrics.h"
#include "text/markup_format.h"
#include "text/markup_leaf.h"
#include "text/markup_slots.h"

namespace {

// The pair of characters used for measuring, drawing and plain text, so that the three agree on a
// kind's brackets.
struct Brackets {
  char left;
  char right;
};

// Any kind not listed gets bars, the radical included. Its callers therefore test for the radical
// before they use the characters.
Brackets BracketsOf(int32_t kind) {
  switch (kind) {
    case kMarkupParens:
      return {'(', ')'};
    case kMarkupBrackets:
      return {'[', ']'};
    case kMarkupBraces:
      return {'{', '}'};
    default:
      return {'|', '|'};
  }
}

// Fence layout integers in the drawn mode.
enum : int32_t {
  // These index the same array as the big-bracket names below, and 0 and 1 mean different things
  // in the two sets. Check the fence's mode before reading an entry.
  kFenceHeight = 0,
  kFenceTop = 1,
  kFenceSideLeft = 2,
  kFenceSideRight = 3,
  kFenceBar = 4,
  kFenceRadicalTop = 5,
};
// In the big-bracket mode.
enum : int32_t {
  kFenceBigAscent = 0,
  kFenceBigDescent = 1,
};

int32_t Max(int32_t a, int32_t b) {
  return a > b ? a : b;
}

// A missing child counts as a box of all zeros, which lets the measuring and caret code run
// without null checks on half-filled structures.
MarkupBox BoxOf(const MarkupNode* node) {
  return node ? node->box : MarkupBox{};
}

// The comparison has to come before the assignment, or the new box would be compared with itself
// and no change would be reported.
int32_t Store(MarkupNode* node, const MarkupBox& box) {
  const int32_t changed = MarkupBox_Differs(&box, &node->box);
  node->box = box;
  return changed;
}

// The position is relative to the parent's origin, with y growing downwards, so a raised child
// gets a negative y.
void Place(MarkupNode* child, int32_t x, int32_t y) {
  if (!child) return;
  child->x = TextPort_Pixel(x);
  child->y = TextPort_Pixel(y);
}

// Takes full integers so that callers can add up coordinates before they are narrowed to the
// port's 16-bit range.
ShortRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return {TextPort_Pixel(left), TextPort_Pixel(top), TextPort_Pixel(right), TextPort_Pixel(bottom)};
}

// The terminating zero is not counted or written, which lets pieces follow one another without a
// gap.
size_t WriteText(char** cursor, const char* text) {
  size_t count = 0;
  while (text[count]) ++count;
  return Markup_WriteBytes(cursor, text, count);
}

// Kinds without a plain text slot contribute nothing and return 0, as does a missing child.
size_t PlainOf(MarkupNode* node, char** cursor, const MarkupWriteOptions* options) {
  if (!node || !MarkupKindTable[node->kind].plainText) return 0;
  return MarkupKindTable[node->kind].plainText(node, cursor, options);
}

// The script or the denominator. Null when the node has no children or just one.
MarkupNode* Second(MarkupNode* node) {
  return node->firstChild ? node->firstChild->next : nullptr;
}

}  // namespace

// Fences and the radical.

int32_t MarkupFence_Measure(MarkupNode* node, DrawPort* port) {
  // Picks one of three ways to show the fence and records it in the mode, which drawing and caret
  // placement go by later. Bars and the radical are drawn with lines; the other kinds use bracket
  // characters when the content is exactly as tall as the font, and big brackets when it is not.
  MarkupFenceData& fence = node->data.fence;
  MarkupNode* child = node->firstChild;
  const MarkupBox content = BoxOf(child);
  const int32_t a = content.ascent;
  const int32_t d = content.descent;
  const int32_t kind = node->kind;
  const Brackets brackets = BracketsOf(kind);
  MarkupBox box = {};
  // One position before the opening bracket and one after the closing bracket are added to the
  // content's own.
  box.caretCount = content.caretCount + 2;
  int32_t wl = 0;
  int32_t wr = 0;
  fence.mode = -1;
  if (kind != kMarkupBars && kind != kMarkupRadical) {
    int32_t fontAscent = 0;
    int32_t fontDescent = 0;
    TextPort_GetFontMetrics(port, &fontAscent, &fontDescent);
    // Both ascent and descent have to match. Content with the font's ascent but a deeper descent,
    // such as one with a subscript, goes to the big brackets.
    if (fontAscent == a && fontDescent == d) {
      fence.mode = kFenceCharacters;
      wl = TextPort_SymbolWidth(port, static_cast<uint8_t>(brackets.left), fontAscent);
      wr = TextPort_SymbolWidth(port, static_cast<uint8_t>(brackets.right), fontAscent);
      box.textAscent = box.ascent = fontAscent;
      box.descent = fontDescent;
    } else {
      fence.mode = kFenceBig;
      int32_t ba = 0;
      int32_t bd = 0;
      TextPort_MeasureBigBrackets(port, brackets.left, brackets.right, a + d, &wl, &wr, &ba, &bd);
      fence.layout[kFenceBigAscent] = ba;
      fence.layout[kFenceBigDescent] = bd;
      box.textAscent = box.ascent = a;
      box.descent = d;
      // Brackets taller than the content enlarge the box on both sides, with the odd unit going
      // below. Content of 30 over 10 and brackets of 25 over 20 give an extra of 5, so the box
      // becomes 32 over 13.
      const int32_t extra = ba + bd - (a + d);
      if (extra > 0) {
        box.ascent += extra / 2;
        box.textAscent += extra / 2;
        box.descent += extra - extra / 2;
      }
    }
    fence.bracketWidth = Max(wl, wr);
    Place(child, fence.bracketWidth, 0);
  } else {
    fence.mode = kFenceDrawn;
    // The spacing unit is the content height over 80, rounded to nearest and at least 1: a height
    // of 40 gives 1 and 120 gives 2.
    const int32_t t = Max(1, (a + d + 40) / 80);
    int32_t height = 2 * t + a + d;
    // The box is 2t taller than the drawn height, leaving a clear t above and below the bars.
    // Content of 30 over 10 has t = 1, a drawn height of 42 and a box of 32 over 12.
    box.textAscent = box.ascent = 2 * t + a;
    box.descent = 2 * t + d;
    // The bar thickness follows the height, rounded and never below 1 so that short bars stay
    // visible: 42 gives 1 and 100 gives 3.
    const int32_t u = Max(1, (height + 20) / 40);
    const int32_t v = Max(1, (height + 25) / 70);
    int32_t side = t;
    if (kind == kMarkupBars) {
      side = 2 * t;
      fence.bracketWidth = u;
      // Each side holds the bar with 2t of space on both sides of it. With t = 1 and u = 1 that
      // makes 5.
      wl = wr = u + 4 * t;
    } else {
      // The radical sign is half as wide as it is high. For content of 30 over 10 the height is
      // 42, so w = 21, the left side takes 23 and the right side 2, and the box is 33 over 10.
      const int32_t w = height / 2;
      fence.bracketWidth = w;
      wl = w + 2 * t;
      wr = 2 * t;
      box.textAscent = box.ascent = 2 * t + a + v;
      box.descent = d;
      height += v / 2;
    }
    fence.layout[kFenceHeight] = height;
    fence.layout[kFenceTop] = t;
    fence.layout[kFenceSideLeft] = fence.layout[kFenceSideRight] = side;
    fence.layout[kFenceBar] = u;
    fence.layout[kFenceRadicalTop] = v;
    Place(child, wl, 0);
  }
  // The content's overhang is taken into the width, so the fence's own overhang stays 0.
  box.width = content.width + content.overhang + wl + wr;
  return Store(node, box);
}

// The content is drawn first, then the brackets around it from the stored layout.
void MarkupFence_Draw(MarkupNode* node, DrawPort* port) {
  Markup_DrawChildren(node, port);
  const MarkupFenceData& fence = node->data.fence;
  const MarkupBox content = BoxOf(node->firstChild);
  const Brackets brackets = BracketsOf(node->kind);
  const int32_t x = port->x;
  const int32_t y = port->y;
  // How far the closing bracket's left edge lies from the fence's origin: past the opening
  // bracket, the content and its overhang.
  const int32_t distance = content.overhang + fence.bracketWidth + content.width;
  if (fence.mode == kFenceCharacters) {
    // In this mode the text ascent equals the font ascent that the widths were measured with, so
    // the symbols come out at the measured size.
    TextPort_DrawSymbol(port, static_cast<uint8_t>(brackets.left), node->box.textAscent);
    port->x = TextPort_Pixel(x + distance);
    TextPort_DrawSymbol(port, static_cast<uint8_t>(brackets.right), node->box.textAscent);
    port->x = static_cast<int16_t>(x);
  } else if (fence.mode == kFenceBig) {
    TextPort_PushColorPen(port);
    const int32_t ba = fence.layout[kFenceBigAscent];
    const int32_t bd = fence.layout[kFenceBigDescent];
    // Centres the brackets in the box and moves the port to their baseline. With the box of 32
    // over 13 and brackets of 25 over 20 there is no slack, so y moves to 32 - 25 = 7 above the
    // fence's baseline.
    port->y = TextPort_Pixel(y - node->box.ascent +
                             (node->box.ascent + node->box.descent - bd - ba) / 2 + ba);
    TextPort_DrawBigBrackets(port, brackets.left, brackets.right, content.ascent + content.descent,
                             distance);
    port->y = static_cast<int16_t>(y);
    TextPort_PopColorPen(port);
  } else if (fence.mode == kFenceDrawn) {
    const int32_t height = fence.layout[kFenceHeight];
    const int32_t t = fence.layout[kFenceTop];
    const int32_t side = fence.layout[kFenceSideLeft];
    // Starts t below the top of the box, which leaves the clear strip allowed for in measuring.
    const int32_t top = y + t - node->box.ascent;
    if (node->kind == kMarkupBars) {
      const int32_t u = fence.layout[kFenceBar];
      TextPort_PushColorPen(port);
      const ShortRect left = Rect(x + side, top, x + side + u, top + height);
      // Measured back from the right end of the box, so the right bar mirrors the left one at the
      // same distance from the edge.
      const int32_t rightEnd = x + node->box.width - side;
      const ShortRect right = Rect(rightEnd - u, top, rightEnd, top + height);
      TextPort_FillRect(port, &left);
      TextPort_FillRect(port, &right);
      TextPort_PopColorPen(port);
    } else {
      const int32_t w = fence.bracketWidth;
      // The second argument grows with the box height: 43 gives 1 and 100 gives 3.
      TextPort_SelectPen(port, 1, (node->box.ascent + node->box.descent) / 50 + 1);
      const int32_t x1 = x + side;
      const int32_t bottom = top + height;
      // The sign is one connected line: a short flat start a third of the way up, down to the
      // bottom at half the width, up to the top at the full width, then along over the content.
      // With w = 21 the corners lie 5, 10 and 21 to the right of the start.
      TextPort_MoveTo(port, x1, bottom - height / 3);
      TextPort_LineTo(port, x1 + w / 4, bottom - height / 3);
      TextPort_LineTo(port, x1 + w / 2, bottom);
      TextPort_LineTo(port, x1 + w, top);
      TextPort_LineTo(port, x + node->box.width - side, top);
      TextPort_SelectPen(port, 1, 1);
    }
  }
}

int32_t MarkupFence_CaretFromPoint(MarkupNode** node, DrawPort* port, ShortPoint point,
                                   int32_t* after) {
  MarkupNode* fence = *node;
  MarkupNode* child = fence->firstChild;
  *after = 0;
  // Only x is tested, so points above or below the content still go to the child. A child kind
  // without a caret slot falls through to the brackets.
  if (child && point.x >= child->x && point.x <= child->x + child->box.width &&
      MarkupKindTable[child->kind].caretFromPoint)
    return Markup_CaretIntoChild(node, child, port, point, after);
  const MarkupFenceData& data = fence->data.fence;
  const int32_t width = fence->box.width;
  // Points outside the fence are pulled to its nearest edge, so they count as hits on the outer
  // side of a bracket.
  int32_t x = point.x < 0 ? 0 : point.x > width - 1 ? width - 1 : point.x;
  int32_t count = 0;
  if (x >= width / 2) {
    count = BoxOf(child).caretCount + 1;
    // Makes x relative to the closing bracket, so that one test below serves both brackets. For
    // bars with width 50, bracket width 1 and t = 1, x = 48 becomes 1, which is past the middle.
    x += data.bracketWidth + (data.mode == kFenceDrawn ? 2 * data.layout[kFenceTop] : 0) - width;
  }
  // Beyond the middle of a bracket the caret goes behind it. With a content count of 3, the
  // opening bracket gives 0 or 1 and the closing one 4 or 5.
  if (x > data.bracketWidth / 2) {
    *after = 1;
    return count + 1;
  }
  return count;
}

int32_t MarkupFence_ChildCaretOffset(MarkupNode* node, MarkupNode*) {
  return Markup_CaretOffset(node) + 1;
}

void MarkupFence_CaretCount(MarkupNode* node) {
  node->box.caretCount = BoxOf(node->firstChild).caretCount + 2;
}

int32_t MarkupFence_CloneData(MarkupNode* copy, const MarkupNode* source) {
  copy->data.fence = source->data.fence;
  return 1;
}

MarkupNode* MarkupStruct_Normalise(MarkupNode* node, const TextStyle*) {
  // When a style is lifted out, the result is the node that now stands in this place, and
  // otherwise the node itself.
  return Markup_HoistCommonStyle(node);
}

size_t MarkupFence_PlainText(MarkupNode* node, char** cursor, const MarkupWriteOptions* options) {
  const bool radical = node->kind == kMarkupRadical;
  const Brackets brackets = BracketsOf(node->kind);
  // The two forms are "sqrt(x)" for the radical and the bracket pair, such as "[x]", for the rest.
  // Each piece moves the cursor on, so the order of the calls is the order of the text.
  size_t count =
      radical ? WriteText(cursor, "sqrt(") : Markup_WriteBytes(cursor, &brackets.left, 1);
  count += PlainOf(node->firstChild, cursor, options);
  count += radical ? WriteText(cursor, ")") : Markup_WriteBytes(cursor, &brackets.right, 1);
  return count;
}

MarkupNode* Markup_NewFenceTemplate(int32_t kind, MarkupNode** first, MarkupNode** second,
                                    MarkupNode** third) {
  MarkupNode* node = Markup_NewNode(kind, nullptr, 0);
  if (!node) return nullptr;
  MarkupNode* content = Markup_NewPlaceholderText(node);
  if (!content) {
    // The half-built node is still ours here, as no caller has seen it yet.
    Markup_Destroy(node);
    return nullptr;
  }
  Markup_MarkDirty(content);
  *first = *second = *third = content;
  return node;
}

// Superscripts and subscripts.

int32_t MarkupScript_Measure(MarkupNode* node, DrawPort*) {
  MarkupNode* base = node->firstChild;
  MarkupNode* script = Second(node);
  const MarkupBox b = BoxOf(base);
  const MarkupBox s = BoxOf(script);
  // A and D are the base's ascent and descent. The value r is how far the script's baseline sits
  // above the base's, and is negative when it sits below.
  const int32_t A = b.ascent;
  const int32_t D = b.descent;
  int32_t r = 0;
  if (node->kind == kMarkupSuper) {
    // Starts at a fifth of the base's ascent, then lifts the script until its top reaches the
    // base's top. If its bottom is still under half of A - D, r is set from the bottom instead. A
    // base of 20 over 5 and a script of 14 over 4 give 4, then 6, then 4 + 3 = 7.
    r = A / 5;
    if (r + s.ascent < A) r = A - s.ascent;
    if (r - s.descent < (A - D) / 2) r = s.descent + (A - D) / 5;
  } else {
    // Starts with the tops level, then lowers the script until its bottom reaches the base's
    // bottom. If its top is still above half of A - D, it is set to three quarters of A - D. The
    // same 20 over 5 and 14 over 4 give 6, then -1, then 11 - 14 = -3.
    r = A - s.ascent;
    if (r - s.descent > -D) r = s.descent - D;
    if (s.ascent + r > (A - D) / 2) r = 3 * (A - D) / 4 - s.ascent;
  }
  MarkupBox box = {};
  // The box covers whichever reaches further. In the examples the superscript's ascent is 14 + 7 =
  // 21 and the subscript's descent is 4 + 3 = 7.
  box.textAscent = box.ascent = Max(s.ascent + r, A);
  box.descent = Max(D, s.descent - r);
  box.width = b.width + b.overhang + s.width + s.overhang;
  box.caretCount = b.caretCount + s.caretCount + 2;
  Place(base, 0, 0);
  // The sign is turned because y grows downwards while r counts upwards.
  Place(script, b.width + b.overhang, -r);
  return Store(node, box);
}

void MarkupScript_Draw(MarkupNode* node, DrawPort* port) {
  const int16_t x = port->x;
  const int16_t y = port->y;
  MarkupNode* base = node->firstChild;
  if (base && MarkupKindTable[base->kind].draw) {
    port->x = static_cast<int16_t>(x + base->x);
    port->y = static_cast<int16_t>(y + base->y);
    MarkupKindTable[base->kind].draw(base, port);
  }
  MarkupNode* script = Second(node);
  if (script && MarkupKindTable[script->kind].draw) {
    const TextStyle saved = port->style;
    // The level is raised relative to the current one, so a script within a script goes one level
    // further. The font has to be selected again after the style changes, both here and on the way
    // back.
    ++port->style.scriptLevel;
    TextPort_SelectStyleFont(port);
    port->x = static_cast<int16_t>(x + script->x);
    port->y = static_cast<int16_t>(y + script->y);
    MarkupKindTable[script->kind].draw(script, port);
    port->style = saved;
    TextPort_SelectStyleFont(port);
  }
  port->x = x;
  port->y = y;
}

void MarkupScript_StyleToChild(MarkupNode* node, MarkupNode* child, const TextStyle*,
                               TextStyle* out) {
  TextStyle_Fill(out, 0);
  // The base gets nothing of its own. The script gets a level of 1 at whatever depth the structure
  // is nested.
  if (child != node->firstChild) out->scriptLevel = 1;
}

int32_t MarkupScript_ChildCaretOffset(MarkupNode* node, MarkupNode* child) {
  const int32_t own = Markup_CaretOffset(node);
  // The base shares its first position with the structure, as nothing is drawn before it. The
  // script starts one past the base's last position.
  if (child == node->firstChild) return own;
  return own + BoxOf(node->firstChild).caretCount + 1;
}

void MarkupScript_CaretCount(MarkupNode* node) {
  node->box.caretCount = BoxOf(node->firstChild).caretCount + BoxOf(Second(node)).caretCount + 2;
}

int32_t MarkupScript_CaretFromPoint(MarkupNode** node, DrawPort* port, ShortPoint point,
                                    int32_t* after) {
  MarkupNode* structure = *node;
  MarkupNode* base = structure->firstChild;
  MarkupNode* script = Second(structure);
  const MarkupBox b = BoxOf(base);
  const MarkupBox s = BoxOf(script);
  *after = 0;
  const int32_t baseEnd = b.width + b.overhang;
  if (point.x < baseEnd) {
    // Over the base's width: inside the base from its top down; above it
    // the nearer side of the base.
    if (base && point.y >= -b.ascent && MarkupKindTable[base->kind].caretFromPoint)
      return Markup_CaretIntoChild(node, base, port, point, after);
    return point.x <= b.width / 2 ? 0 : b.caretCount + 1;
  }
  if (point.x > structure->box.width) return structure->box.caretCount;
  if (script && point.y < s.descent - structure->box.ascent + s.ascent &&
      MarkupKindTable[script->kind].caretFromPoint)
    return Markup_CaretIntoChild(node, script, port, point, after);
  // Right of the script's middle the caret goes behind the whole structure, and otherwise to the
  // end of the base.
  if (point.x > baseEnd + s.width / 2) return structure->box.caretCount;
  return b.caretCount;
}

MarkupNode* MarkupScript_Normalise(MarkupNode* node, const TextStyle*) {
  MarkupNode* hoisted = Markup_HoistCommonStyle(node);
  // If a style was lifted out, another node has taken this place, so the check for an empty script
  // is left out of this pass.
  if (hoisted != node) return hoisted;
  MarkupNode* base = node->firstChild;
  MarkupNode* script = Second(node);
  if (!base || !script || script->kind != kMarkupEmpty) return node;
  // An empty script leaves nothing to raise or lower, so the base takes the structure's place. It
  // is marked for normalising because it now has a different parent.
  Markup_Destroy(script);
  Markup_Unwrap(node);
  Markup_MarkNeedsNormalise(base);
  return base;
}

int32_t MarkupScript_NeedsBrackets(MarkupNode* node) {
  return node->firstChild ? Markup_NeedsBrackets(node->firstChild) : 0;
}

int32_t MarkupScript_Edge(MarkupNode* node, int32_t left, int32_t* yOffset, int32_t* textAscent) {
  MarkupNode* base = node->firstChild;
  if (!base || !MarkupKindTable[base->kind].edge) return 0;
  // The base is placed at 0, 0, so its edge values hold for the structure without correction.
  return MarkupKindTable[base->kind].edge(base, left, yOffset, textAscent);
}

size_t MarkupScript_PlainText(MarkupNode* node, char** cursor, const MarkupWriteOptions* options) {
  const bool super = node->kind == kMarkupSuper;
  // A superscript is wrapped as a whole, "(x^2)", while a subscript is written as "x[2]" with no
  // outer brackets.
  size_t count = super ? WriteText(cursor, "(") : 0;
  count += PlainOf(node->firstChild, cursor, options);
  count += WriteText(cursor, super ? "^" : "[");
  count += PlainOf(Second(node), cursor, options);
  count += WriteText(cursor, super ? ")" : "]");
  return count;
}

MarkupNode* Markup_NewScriptTemplate(int32_t kind, MarkupNode** first, MarkupNode** second,
                                     MarkupNode** third) {
  MarkupNode* node = Markup_NewNode(kind, nullptr, 0);
  if (!node) return nullptr;
  MarkupNode* base = Markup_NewPlaceholderText(node);
  // Skipped when the base could not be made, so the one test below covers both failures.
  MarkupNode* script = base ? Markup_NewPlaceholderText(node) : nullptr;
  if (!script) {
    Markup_Destroy(node);
    return nullptr;
  }
  Markup_MarkSubtreeDirty(node);
  *first = base;
  *second = script;
  *third = base;
  return node;
}

// Fractions.

int32_t MarkupFrac_Measure(MarkupNode* node, DrawPort* port) {
  MarkupNode* top = node->firstChild;
  MarkupNode* bottom = Second(node);
  const MarkupBox n = BoxOf(top);
  const MarkupBox d = BoxOf(bottom);
  const int32_t size = Markup_StylePointSize(&port->style);
  // Sizes under 25 use the system metric, and larger ones a twelfth of the size: 36 gives 3.
  const int32_t bar = size < 25 ? Win_Metric(kMetricFractionBar) : size / 12;
  const int32_t margin = Win_Metric(kMetricFractionOverhang);
  const int32_t gap = Win_Metric(kMetricFractionGap);
  MarkupBox box = {};
  // The fraction's baseline runs through the bar. An odd thickness puts the extra unit below: a
  // bar of 3 takes 1 above and 2 below, matching the rectangle drawn later.
  box.textAscent = box.ascent = n.descent + n.ascent + bar / 2 + gap;
  box.descent = d.descent + d.ascent + (bar + 1) / 2 + gap;
  const int32_t w = Max(n.width + n.overhang, d.width + d.overhang);
  // The bar reaches past the wider part by this much on each side, at least 2. Parts 100 wide give
  // 3, so with a margin of 1 the box is 100 + 2 + 6 = 108 wide.
  const int32_t extra = Max(2, w / 32);
  box.width = w + 2 * margin + 2 * extra;
  box.caretCount = n.caretCount + d.caretCount + 3;
  node->data.frac.bar = bar;
  node->data.frac.sideExtra = extra;
  // Each part is centred by its width without the overhang. In a box of 108, a numerator 60 wide
  // starts at 24.
  Place(top, (box.width - n.width) / 2, -(n.descent + bar / 2 + gap));
  Place(bottom, (box.width - d.width) / 2, (bar + 1) / 2 + d.ascent + gap);
  return Store(node, box);
}

void MarkupFrac_Draw(MarkupNode* node, DrawPort* port) {
  Markup_DrawChildren(node, port);
  const int32_t bar = node->data.frac.bar;
  const int32_t margin = Win_Metric(kMetricFractionOverhang);
  const int32_t top = port->y - bar / 2;
  // The margin at both ends stays clear, so bars of neighbouring fractions do not touch.
  const ShortRect rect = Rect(port->x + margin, top, port->x + node->box.width - margin, top + bar);
  TextPort_PushColorPen(port);
  TextPort_FillRect(port, &rect);
  TextPort_PopColorPen(port);
}

int32_t MarkupFrac_CaretFromPoint(MarkupNode** node, DrawPort* port, ShortPoint point,
                                  int32_t* after) {
  MarkupNode* fraction = *node;
  MarkupNode* top = fraction->firstChild;
  MarkupNode* bottom = Second(fraction);
  const int32_t numerator = BoxOf(top).caretCount;
  // The band around the bar where neither part is asked. Its upper half gives the end of the
  // numerator and its lower half the start of the denominator, so a numerator count of 4 gives 5
  // or 6.
  const int32_t near = Win_Metric(kMetricFractionGap) + fraction->data.frac.bar / 2;
  *after = 0;
  if (point.y <= 0 && point.y >= -near) return numerator + 1;
  if (point.y > 0 && point.y <= near) return numerator + 2;
  MarkupNode* part = point.y < 0 ? top : bottom;
  // A part that cannot take the point gets the same answer as the band on its side.
  if (!part || !MarkupKindTable[part->kind].caretFromPoint)
    return point.y < 0 ? numerator + 1 : numerator + 2;
  return Markup_CaretIntoChild(node, part, port, point, after);
}

int32_t MarkupFrac_ChildCaretOffset(MarkupNode* node, MarkupNode* child) {
  const int32_t own = Markup_CaretOffset(node);
  if (child == node->firstChild) return own + 1;
  return own + BoxOf(node->firstChild).caretCount + 2;
}

void MarkupFrac_CaretCount(MarkupNode* node) {
  node->box.caretCount = BoxOf(node->firstChild).caretCount + BoxOf(Second(node)).caretCount + 3;
}

size_t MarkupFrac_PlainText(MarkupNode* node, char** cursor, const MarkupWriteOptions* options) {
  // The outer brackets keep the fraction together within longer text, as in "(a/b)".
  size_t count = WriteText(cursor, "(");
  count += PlainOf(node->firstChild, cursor, options);
  count += WriteText(cursor, "/");
  count += PlainOf(Second(node), cursor, options);
  count += WriteText(cursor, ")");
  return count;
}

MarkupNode* Markup_NewFractionTemplate(int32_t kind, MarkupNode** first, MarkupNode** second,
                                       MarkupNode** third) {
  MarkupNode* first1 = nullptr;
  // A fraction has the same shape as a script, two placeholder children in order, so the kind
  // alone makes the difference. The local pointer keeps the caller's first pointer untouched until
  // success is certain.
  MarkupNode* node = Markup_NewScriptTemplate(kind, &first1, second, third);
  if (!node) return nullptr;
  *first = first1;
  return node;
}
