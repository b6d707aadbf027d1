// Paragraphs: lines stacked and aligned, wrapping at a width with break
// bytes, their line-break records in the text form, and the settings
// captions and the editor make.
#include <cstring>

#include "engine/base/mem.h"
#include "text/markup_format.h"
#include "text/markup_leaf.h"
#include "text/markup_para.h"
#include "text/markup_slots.h"

namespace {

// While this is 0, MarkupPara_Measure lays the lines out as they stand: RunWrap is skipped and a
// wrapWidth of -1 stays unresolved.
int32_t g_wrapping = 1;

// Serves both as the smallest break table and as the least step by which a full one grows.
constexpr int32_t kBreakGrowth = 32;
// Break value 1 marks a soft break at which no character was removed. 0 is a hard line end, and
// other values are the character to put back when the lines are joined.
constexpr int32_t kSoftBreakNothing = 1;
// Work a single wrapping pass may do before it gives up (the lines then
// stay as they are); far beyond anything typed, a guard against hostile
// documents.
constexpr int32_t kWrapWorkLimit = 1 << 18;

bool IsSoft(int32_t value) {
  return value != 0;
}

// Null means that child is the first line, but a child missing from the list gives null too, so
// callers must pass a real child of parent.
MarkupNode* Before(MarkupNode* parent, MarkupNode* child) {
  MarkupNode* before = parent->firstChild;
  if (before == child) return nullptr;
  while (before && before->next != child) before = before->next;
  return before;
}

// Puts `line` in `old`'s place among the paragraph's lines; `old` is left
// unlinked.
void ReplaceLine(MarkupNode* para, MarkupNode* old, MarkupNode* line) {
  // The new line is marked dirty because RunWrap skips a clean line unless a change just before it
  // can flow into it.
  Markup_ReplaceChild(para, old, line);
  Markup_MarkDirty(line);
}

// The innermost node at the end of a line: down the first children of
// style runs and the last children of rows, taking the styles met.
MarkupNode* EndOfLine(MarkupNode* line, TextStyle* style) {
  // For a row [a, style[row[b, c]]] this answers c, with the run's style merged into `style`. An
  // empty run or row is itself the end. Callers that need only the position pass a null style.
  MarkupNode* node = line;
  for (;;) {
    if (node->kind == kMarkupStyle && node->firstChild) {
      if (style) TextStyle_Inherit(style, &node->data.style, style);
      node = node->firstChild;
    } else if (node->kind == kMarkupRow && node->firstChild) {
      node = Markup_LastChild(node);
    } else {
      return node;
    }
  }
}

// Width the removed character would take if it were put back at the end of prev. It is measured in
// the style found there, because PrepareJoin inserts it at that same spot.
int32_t BreakWidth(MarkupNode* prev, int32_t value, DrawPort* port) {
  if (value == kSoftBreakNothing) return 0;
  // A copy of the port takes the inherited style, so the caller's port keeps its own.
  DrawPort measure = *port;
  EndOfLine(prev, &measure.style);
  const char c = static_cast<char>(value);
  TextPort_Push(&measure);
  TextPort_SelectStyleFont(&measure);
  const int32_t width = TextPort_TextWidth(&measure, &c, 1);
  TextPort_Pop(&measure);
  return width;
}

// Moves `line` to the end of the row `into` and unlinks it from the
// paragraph.
void AppendLineTo(MarkupNode* para, MarkupNode* line, MarkupNode* into) {
  // A node has a single next link, so the line must leave the paragraph before it is linked into
  // the row.
  Markup_ReplaceChild(para, line, nullptr);
  Markup_LinkLast(into, line);
  Markup_MarkDirty(line);
  Markup_MarkNeedsNormalise(into);
}

// State of one RunWrap call. The work count covers both the outer loop and the joins, and it
// carries over restarts, so growing the width does not renew the allowance.
struct Wrap {
  MarkupNode* para;
  DrawPort* port;
  int32_t work;
};

// Valid only once the line has been laid out; the steps below lay out a dirty line before asking.
int32_t Width(const MarkupNode* line) {
  return line->box.width;
}

// Step 1: joins the following lines into prev while they fit; answers the
// line that now follows prev (null when none).
MarkupNode* JoinInto(Wrap* wrap, MarkupNode** prev, int32_t prevIndex, MarkupNode* line,
                     int32_t* changed) {
  // prevIndex is the index of prev's own break byte. It stays the same through the loop, since
  // each join removes one line and one byte together.
  MarkupNode* para = wrap->para;
  const int32_t limit = para->data.para.wrapWidth;
  while (line && ++wrap->work < kWrapWorkLimit) {
    if (line->dirty != kMarkupClean) Markup_LayoutNode(line, wrap->port);
    const int32_t value = MarkupPara_BreakAt(para, prevIndex);
    if (!IsSoft(value)) break;
    // A joined line must stay strictly below the limit, matching Cut, which cuts at the limit
    // itself. With limit 100, prev 60 and a space of 5, a line of 34 joins and one of 35 does not.
    if (Width(*prev) + BreakWidth(*prev, value, wrap->port) + Width(line) >= limit) break;
    MarkupNode* joined = MarkupPara_PrepareJoin(*prev, value);
    // PrepareJoin allocates before it changes anything, so on null both lines are still intact and
    // the loop can simply stop.
    if (!joined) break;
    MarkupNode* next = line->next;
    AppendLineTo(para, line, joined);
    // Dropping prev's byte moves the absorbed line's byte into its slot: breaks 32, 32, 0 become
    // 32, 0, and the joined line now ends as the absorbed one did.
    MarkupPara_DeleteBreaks(para, prevIndex, 1);
    *prev = MarkupPara_NormaliseLine(para, joined);
    // The next turn compares the width of prev, so the joined line has to be measured now.
    Markup_LayoutNode(*prev, wrap->port);
    *changed = 1;
    line = next;
  }
  return line;
}

// Step 2: pulls the start of the line up into prev.
MarkupNode* PullUp(Wrap* wrap, MarkupNode** prev, int32_t prevIndex, MarkupNode* line,
                   int32_t* changed) {
  // With prev "aa", a space break and the line "bb cc", where only "bb" fits, prev becomes "aa bb"
  // and the line becomes "cc". The number of lines and break bytes does not change.
  MarkupNode* para = wrap->para;
  const int32_t value = MarkupPara_BreakAt(para, prevIndex);
  if (!IsSoft(value)) return line;
  // The room left in prev once the removed character is back, and so the width the pulled part has
  // to fit.
  const int32_t limit =
      para->data.para.wrapWidth - Width(*prev) - BreakWidth(*prev, value, wrap->port);
  MarkupNode* left = nullptr;
  MarkupNode* right = nullptr;
  int32_t breakChar = 0;
  if (!MarkupPara_SplitLine(line, limit, 1, wrap->port, &left, &right, &breakChar)) return line;
  // The halves are separate nodes and the line is still whole, so a failure here needs only the
  // halves destroyed.
  MarkupNode* joined = MarkupPara_PrepareJoin(*prev, value);
  if (!joined) {
    Markup_Destroy(left);
    Markup_Destroy(right);
    return line;
  }
  Markup_LinkLast(joined, left);
  Markup_MarkDirty(left);
  Markup_MarkNeedsNormalise(joined);
  // The old break character now stands as text inside the joined line, so the byte takes the
  // character removed at the new cut.
  MarkupPara_SetBreak(para, prevIndex, breakChar);
  // The remainder takes the line's position, which leaves the line's own break byte valid for it.
  ReplaceLine(para, line, right);
  Markup_Destroy(line);
  *prev = MarkupPara_NormaliseLine(para, joined);
  Markup_LayoutNode(*prev, wrap->port);
  Markup_LayoutNode(right, wrap->port);
  *changed = 1;
  return right;
}

// Step 3: cuts a line at least as wide as the wrap width.
MarkupNode* Cut(Wrap* wrap, MarkupNode* line, int32_t index, int32_t* changed) {
  // Answers the left part, or the line itself when it fits, cannot be split or memory runs out.
  // The remainder is left dirty for the next turn of RunWrap.
  MarkupNode* para = wrap->para;
  const int32_t limit = para->data.para.wrapWidth;
  if (Width(line) < limit) return line;
  MarkupNode* left = nullptr;
  MarkupNode* right = nullptr;
  int32_t breakChar = 0;
  // The second attempt, with bestFit 0, runs only when the first finds no split.
  if (!MarkupPara_SplitLine(line, limit, 1, wrap->port, &left, &right, &breakChar) &&
      !MarkupPara_SplitLine(line, limit, 0, wrap->port, &left, &right, &breakChar))
    return line;
  const int32_t own = MarkupPara_BreakAt(para, index);
  MarkupNode* next = line->next;
  // After a soft break the remainder flows into the next line instead of making a short line of
  // its own. Cutting "aa bb cc" after "bb" before a line "dd" gives "aa bb" and "cc dd", with the
  // old break character between "cc" and "dd".
  if (IsSoft(own) && next) {
    MarkupNode* carried = MarkupPara_PrepareJoin(right, own);
    if (!carried) {
      Markup_Destroy(left);
      Markup_Destroy(right);
      return line;
    }
    // The carried row takes next's place first; that unlinks next, so it can then be linked as the
    // row's last child.
    ReplaceLine(para, next, carried);
    Markup_LinkLast(carried, next);
    Markup_MarkDirty(next);
    Markup_MarkNeedsNormalise(carried);
    MarkupPara_NormaliseLine(para, carried);
  } else {
    // The remainder becomes a new line with a hard end. Inserting 0 at index + 1 and later setting
    // the byte at index turns 0, 0 into 32, 0, 0 for a cut at a space. The insertion comes before
    // any relinking because it can fail.
    if (!MarkupPara_InsertBreak(para, index + 1, 0)) {
      Markup_Destroy(left);
      Markup_Destroy(right);
      return line;
    }
    right->parent = para;
    right->next = line->next;
    line->next = right;
    Markup_MarkDirty(right);
  }
  // The remainder already follows the old line, so the left half can now take that line's place,
  // and the old line is destroyed once it is unlinked.
  ReplaceLine(para, line, left);
  Markup_Destroy(line);
  MarkupPara_SetBreak(para, index, breakChar);
  Markup_LayoutNode(left, wrap->port);
  *changed = 1;
  return left;
}

void MarkLinesDirty(MarkupNode* para) {
  for (MarkupNode* line = para->firstChild; line; line = line->next) Markup_MarkDirty(line);
}

// Walks the lines once, carrying changes forward: text taken from or pushed into a line can make
// the next one reflow, as long as a soft break joins them. A clean line after a hard end is
// skipped, which keeps an edit's cost near the edited lines.
void RunWrap(MarkupNode* para, DrawPort* port) {
  Wrap wrap = {para, port, 0};
restart:
  MarkupNode* prev = nullptr;
  int32_t prevChanged = 0;
  int32_t index = 0;
  for (MarkupNode* line = para->firstChild; line && wrap.work < kWrapWorkLimit; ++wrap.work) {
    int32_t changed = 0;
    const int32_t worked = line->dirty != kMarkupClean ||
                           (prevChanged && prev && IsSoft(MarkupPara_BreakAt(para, index - 1)));
    if (worked) {
      if (line->dirty != kMarkupClean) {
        Markup_LayoutNode(line, port);
        changed = 1;
      }
      if (prev) {
        line = JoinInto(&wrap, &prev, index - 1, line, &changed);
        // Null means that the remaining lines were absorbed into prev, so nothing is left to cut.
        if (!line) break;
        line = PullUp(&wrap, &prev, index - 1, line, &changed);
      }
      line = Cut(&wrap, line, index, &changed);
    }
    const int32_t limit = para->data.para.wrapWidth;
    // The line is still too wide after Cut. With grow set the width becomes one more than the
    // line, as a line must be narrower than the limit: 120 gives 121. Earlier lines may now hold
    // more, so wrapping starts again with the lines dirty. The width rises at every restart.
    if (Width(line) >= limit && para->data.para.grow) {
      para->data.para.wrapWidth = Width(line) + 1;
      MarkLinesDirty(para);
      goto restart;
    }
    prevChanged = changed;
    prev = line;
    line = line->next;
    ++index;
  }
}

}  // namespace

// Break bytes.

int32_t MarkupPara_AllocBreaks(MarkupNode* para, int32_t lines) {
  MarkupParaData& data = para->data.para;
  // The table is replaced by a zeroed one of at least 32 bytes with a count of 0, so the lines
  // read as hard ends until bytes are set. The old table is freed only after the new one is
  // obtained, so a failure leaves it in use.
  const int32_t capacity = lines > kBreakGrowth ? lines : kBreakGrowth;
  auto* bytes = static_cast<uint8_t*>(Mem_Alloc(static_cast<size_t>(capacity), kMemZero));
  if (!bytes) return 0;
  Mem_Free(data.breaks);
  data.breaks = bytes;
  data.breakCapacity = capacity;
  data.breakCount = 0;
  return 1;
}

// The cleared fields make BreakAt answer 0 afterwards and let EnsureBreakCapacity start a new
// table.
void MarkupPara_FreeBreaks(MarkupNode* para) {
  MarkupParaData& data = para->data.para;
  Mem_Free(data.breaks);
  data.breaks = nullptr;
  data.breakCapacity = 0;
  data.breakCount = 0;
}

// No table, a negative line or one past the count reads as 0, a hard end, so callers need not keep
// the table as long as the line list. Bytes are unsigned: a character stored as 0xE9 comes back as
// 233.
int32_t MarkupPara_BreakAt(const MarkupNode* para, int32_t line) {
  const MarkupParaData& data = para->data.para;
  if (!data.breaks || line < 0 || line >= data.breakCount) return 0;
  return data.breaks[line];
}

namespace {

// Makes room for `needed` bytes without changing the count. From a capacity of 32, a need of 33
// gives 64 and a need of 100 gives 100. On failure the old table and capacity stay valid.
int32_t EnsureBreakCapacity(MarkupNode* para, int32_t needed) {
  MarkupParaData& data = para->data.para;
  // This ceiling keeps the capacity sums below from overflowing 32 bits.
  if (needed > 0x7FFFFFF) return 0;
  if (!data.breaks) return MarkupPara_AllocBreaks(para, needed);
  if (needed <= data.breakCapacity) return 1;
  int32_t capacity = data.breakCapacity + kBreakGrowth;
  if (capacity < needed) capacity = needed;
  void* block = data.breaks;
  if (!Mem_Realloc(&block, static_cast<size_t>(capacity), 1)) return 0;
  data.breaks = static_cast<uint8_t*>(block);
  std::memset(data.breaks + data.breakCapacity, 0,
              static_cast<size_t>(capacity - data.breakCapacity));
  data.breakCapacity = capacity;
  return 1;
}

}  // namespace

int32_t MarkupPara_SetBreak(MarkupNode* para, int32_t line, int32_t value) {
  if (line < 0 || !EnsureBreakCapacity(para, line + 1)) return 0;
  MarkupParaData& data = para->data.para;
  if (line >= data.breakCount) {
    // Clearing is needed even in a zeroed table, because MarkupPara_DeleteBreaks lowers the count
    // and leaves old bytes beyond it.
    std::memset(data.breaks + data.breakCount, 0, static_cast<size_t>(line - data.breakCount));
    data.breakCount = line + 1;
  }
  data.breaks[line] = static_cast<uint8_t>(value);
  return 1;
}

int32_t MarkupPara_InsertBreak(MarkupNode* para, int32_t line, int32_t value) {
  MarkupParaData& data = para->data.para;
  if (line < 0) return 0;
  if (line >= data.breakCount) return MarkupPara_SetBreak(para, line, value);
  if (!EnsureBreakCapacity(para, data.breakCount + 1)) return 0;
  std::memmove(data.breaks + line + 1, data.breaks + line,
               static_cast<size_t>(data.breakCount - line));
  data.breaks[line] = static_cast<uint8_t>(value);
  ++data.breakCount;
  return 1;
}

// A count running past the end is cut to what is there, and a line without a byte is ignored. The
// capacity is kept for later growth.
void MarkupPara_DeleteBreaks(MarkupNode* para, int32_t line, int32_t count) {
  MarkupParaData& data = para->data.para;
  if (!data.breaks || line < 0 || line >= data.breakCount || count <= 0) return;
  if (count > data.breakCount - line) count = data.breakCount - line;
  std::memmove(data.breaks + line, data.breaks + line + count,
               static_cast<size_t>(data.breakCount - line - count));
  data.breakCount -= count;
}

// Wrapping steps.

int32_t MarkupPara_SplitLine(MarkupNode* line, int32_t limit, int32_t bestFit, DrawPort* port,
                             MarkupNode** left, MarkupNode** right, int32_t* breakChar) {
  // The outputs are written only on success, and the caller then owns both halves; the line itself
  // remains for the caller to destroy. A kind without a split slot cannot be divided.
  const MarkupSplitFn slot = MarkupKindTable[line->kind].splitAtWidth;
  if (!slot) return 0;
  MarkupSplit split = {*port, limit, bestFit, nullptr, nullptr, 0, 0, 0};
  const int32_t done = slot(line, &split);
  // The split worked on a copy of the port, so when it selected another font the caller's font has
  // to be selected again.
  if (split.fontChanged) TextPort_SelectStyleFont(port);
  // A split that leaves one side empty counts as no split, and whatever half was made is
  // destroyed.
  if (!done || split.failed || !split.left || !split.right) {
    if (split.left) Markup_Destroy(split.left);
    if (split.right) Markup_Destroy(split.right);
    return 0;
  }
  *left = Markup_Normalise(split.left, &port->style);
  *right = Markup_Normalise(split.right, &port->style);
  *breakChar = split.breakChar;
  return 1;
}

// Readies a line to take another one after it: answers a row holding the line, ending with the
// removed character unless the value is 1. The result may be a new node around the line, so
// callers must go on with it. Everything is allocated before the tree changes, so null means the
// line is untouched.
MarkupNode* MarkupPara_PrepareJoin(MarkupNode* line, int32_t breakValue) {
  MarkupNode* end = nullptr;
  MarkupNode* text = nullptr;
  MarkupNode* around = nullptr;
  if (breakValue != kSoftBreakNothing) {
    end = EndOfLine(line, nullptr);
    const char c = static_cast<char>(breakValue);
    text = Markup_NewText(nullptr, &c, 1);
    if (!text) return nullptr;
    // The character belongs beside the innermost end, where it takes that spot's style. If the end
    // is not already in a row and is not itself an empty row, a row must be put around it.
    const bool inRow = end != line && end->parent && end->parent->kind == kMarkupRow;
    if (!inRow && !(end == line && line->kind == kMarkupRow)) {
      around = Markup_NewNode(kMarkupRow, nullptr, 0);
      if (!around) {
        Markup_Destroy(text);
        return nullptr;
      }
    }
  }
  // A plain text line needs one new row, which holds both the text and the character. A style run
  // around a text needs two: one inside the run for the text and the character, and one around the
  // run for the line that follows.
  const bool lineIsRow = line->kind == kMarkupRow || (around && end == line);
  MarkupNode* lineRow = lineIsRow ? nullptr : Markup_NewNode(kMarkupRow, nullptr, 0);
  if (!lineIsRow && !lineRow) {
    Markup_Destroy(text);
    Markup_Destroy(around);
    return nullptr;
  }
  if (text) {
    MarkupNode* row = end->kind == kMarkupRow ? end : end->parent;
    if (around) {
      Markup_WrapInParent(end, around);
      row = around;
      // When the end was the whole line, the new row is the line from here on.
      if (end == line) line = around;
    }
    Markup_LinkLast(row, text);
    Markup_MarkDirty(text);
    Markup_MarkNeedsNormalise(row);
  }
  if (lineRow) {
    Markup_WrapInParent(line, lineRow);
    line = lineRow;
  } else {
    Markup_MarkDirty(line);
  }
  return line;
}

// Normalising may answer a different node, so the line is first detached and the result is then
// hooked between the old neighbours. The old pointer must not be used afterwards.
MarkupNode* MarkupPara_NormaliseLine(MarkupNode* para, MarkupNode* line) {
  MarkupNode* before = Before(para, line);
  MarkupNode* after = line->next;
  line->parent = nullptr;
  line->next = nullptr;
  MarkupNode* result = Markup_Normalise(line, nullptr);
  result->parent = para;
  result->next = after;
  if (before) {
    before->next = result;
  } else {
    para->firstChild = result;
  }
  return result;
}

// Paragraph slots.

int32_t MarkupPara_Init(MarkupNode* node) {
  node->data.para.alignment = kAlignLeft;
  // 0 means no wrapping, a positive value is the width to wrap at, and -1 asks the next measuring
  // with wrapping on to take the natural width.
  node->data.para.wrapWidth = 0;
  node->data.para.grow = 1;
  return 1;
}

void MarkupPara_Destroy(MarkupNode* node) {
  MarkupPara_FreeBreaks(node);
}

int32_t MarkupPara_CloneData(MarkupNode* copy, const MarkupNode* source) {
  const MarkupParaData& from = source->data.para;
  MarkupParaData& to = copy->data.para;
  to.alignment = from.alignment;
  to.wrapWidth = from.wrapWidth;
  to.grow = from.grow;
  // Break bytes matter only while a wrap width is set, so an unwrapped copy gets no table.
  if (from.wrapWidth == 0) return 1;
  if (!MarkupPara_AllocBreaks(copy, from.breakCount)) return 0;
  if (from.breakCount > 0)
    std::memcpy(to.breaks, from.breaks, static_cast<size_t>(from.breakCount));
  // Set last, because MarkupPara_AllocBreaks resets the count to 0.
  to.breakCount = from.breakCount;
  return 1;
}

// The paragraph's baseline is that of its first line, and everything below it counts as descent.
// Lines of ascent 10, descent 4 and ascent 12, descent 5 give ascent 10 and descent 21, with
// baselines at 0 and 16. The answer tells whether the box changed.
int32_t MarkupPara_Measure(MarkupNode* node, DrawPort* port) {
  MarkupParaData& data = node->data.para;
  MarkupBox box = {};
  if (g_wrapping && data.wrapWidth > 0) {
    RunWrap(node, port);
    // A wrapped paragraph is at least as wide as its wrap width, so alignment works against that
    // width and not the widest line.
    box.width = data.wrapWidth;
  } else {
    for (MarkupNode* line = node->firstChild; line; line = line->next)
      if (line->dirty != kMarkupClean) Markup_LayoutNode(line, port);
  }
  if (MarkupNode* first = node->firstChild) {
    box.textAscent = box.ascent = first->box.ascent;
    int32_t height = 0;
    for (MarkupNode* line = node->firstChild; line; line = line->next) {
      // One extra position is counted per line boundary: lines with counts 3 and 4 give 4 + 5 - 1
      // = 8.
      box.caretCount += line->box.caretCount + 1;
      height += line->box.ascent + line->box.descent;
      if (line->box.width > box.width) {
        box.width = line->box.width;
        box.overhang = line->box.overhang;
      }
    }
    box.caretCount -= 1;
    box.descent = height - first->box.ascent;
  }
  // The extra 1 keeps the widest line strictly below the limit; without it the next wrapping pass
  // would try to cut that line.
  if (data.wrapWidth == -1 && g_wrapping) data.wrapWidth = box.width + 1;
  int32_t y = 0;
  for (MarkupNode* line = node->firstChild; line; line = line->next) {
    if (line != node->firstChild) y += line->box.ascent;
    // With a box of 100 and a line of 60 the room is 40, so a centred line starts at 20 and a
    // right-aligned one at 40.
    const int32_t room = box.width - line->box.width;
    const int32_t x = data.alignment == kAlignCentre  ? room / 2
                      : data.alignment == kAlignRight ? room
                                                      : 0;
    line->x = TextPort_Pixel(x);
    line->y = TextPort_Pixel(y);
    y += line->box.descent;
  }
  const int32_t changed = MarkupBox_Differs(&box, &node->box);
  node->box = box;
  return changed;
}

// Refreshes the count from the lines alone, by the same sum as MarkupPara_Measure but without
// laying anything out.
void MarkupPara_CaretCount(MarkupNode* node) {
  int32_t count = 0;
  for (MarkupNode* line = node->firstChild; line; line = line->next)
    count += line->box.caretCount + 1;
  node->box.caretCount = node->firstChild ? count - 1 : 0;
}

// Each line before the child adds its count plus one for the boundary, so after lines of 3 and 4
// the third starts 9 past the paragraph's own offset.
int32_t MarkupPara_ChildCaretOffset(MarkupNode* node, MarkupNode* child) {
  int32_t offset = Markup_CaretOffset(node);
  for (MarkupNode* line = node->firstChild; line && line != child; line = line->next)
    offset += line->box.caretCount + 1;
  return offset;
}

int32_t MarkupPara_CaretFromPoint(MarkupNode** node, DrawPort* port, ShortPoint point,
                                  int32_t* after) {
  int32_t sum = 0;
  MarkupNode* chosen = nullptr;
  *after = 0;
  for (MarkupNode* line = (*node)->firstChild; line; line = line->next) {
    chosen = line;
    // Takes the first line whose bottom edge reaches the point; a point below the text falls to
    // the last line.
    if (line->y + line->box.descent >= point.y) break;
    if (line->next) sum += line->box.caretCount + 1;
  }
  if (!chosen || !MarkupKindTable[chosen->kind].caretFromPoint) return sum;
  MarkupNode* line = chosen;
  // The point is moved into the line's coordinates and clamped to its box, so one in the margin
  // beside an aligned line goes to that line's nearer edge. Vertically the box runs from -ascent
  // to descent around the baseline.
  int32_t x = point.x - line->x;
  int32_t y = point.y - line->y;
  if (x < 0) x = 0;
  if (x > line->box.width) x = line->box.width;
  if (y > line->box.descent) y = line->box.descent;
  if (y < -line->box.ascent) y = -line->box.ascent;
  *node = line;
  return Markup_CaretFromPoint(node, port,
                               ShortPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)}, after);
}

// Answers the node that now stands in this place, which may not be the paragraph. At most one
// nested paragraph is dissolved per call.
MarkupNode* MarkupPara_Normalise(MarkupNode* node, const TextStyle*) {
  MarkupParaData& data = node->data.para;
  MarkupNode* first = node->firstChild;
  // A single line needs no paragraph unless a wrap width is set, which would be lost with the
  // node.
  if (first && !first->next && data.wrapWidth == 0) {
    Markup_Unwrap(node);
    return first;
  }
  MarkupNode* hoisted = Markup_HoistCommonStyle(node);
  if (hoisted != node) return hoisted;
  int32_t index = 0;
  for (MarkupNode* line = node->firstChild; line; line = line->next, ++index) {
    // A style run directly around a paragraph would hide the nested lines, so it is dissolved as
    // well, its style passing to the lines one by one.
    const bool inRun =
        line->kind == kMarkupStyle && line->firstChild && line->firstChild->kind == kMarkupPara;
    if (line->kind != kMarkupPara && !inRun) continue;
    MarkupNode* inner = inRun ? line->firstChild : line;
    const int32_t innerLines = Markup_ChildCount(inner);
    if (inRun) {
      // Each inner line takes a copy of the run; nothing changes when the
      // copies cannot be made.
      auto** runs = static_cast<MarkupNode**>(
          Mem_Alloc(static_cast<size_t>(innerLines > 0 ? innerLines : 1) * sizeof(MarkupNode*), 0));
      if (!runs) continue;
      int32_t made = 0;
      while (made < innerLines && (runs[made] = Markup_CloneNode(line))) ++made;
      if (made < innerLines) {
        for (int32_t i = 0; i < made; ++i) Markup_Destroy(runs[i]);
        Mem_Free(runs);
        continue;
      }
      MarkupNode* innerLine = inner->firstChild;
      for (int32_t i = 0; i < innerLines; ++i) {
        // Wrapping relinks the inner line, so its successor is read first.
        MarkupNode* next = innerLine->next;
        Markup_WrapInParent(innerLine, runs[i]);
        innerLine = next;
      }
      // Only the array of pointers is freed; the copies now belong to the tree.
      Mem_Free(runs);
    }
    if (data.wrapWidth != 0) {
      // The nested line's single byte gives way to one byte per inner line. Inserting backwards at
      // the same index restores the order: inner breaks 32, 0 go in as 0, then 32 in front of it.
      MarkupPara_DeleteBreaks(node, index, 1);
      for (int32_t i = innerLines - 1; i >= 0; --i)
        MarkupPara_InsertBreak(node, index,
                               inner->data.para.wrapWidth != 0 ? MarkupPara_BreakAt(inner, i) : 0);
    }
    // The inner lines take the line's place.
    MarkupNode* before = Before(node, line);
    MarkupNode* after = line->next;
    MarkupNode* innerFirst = inner->firstChild;
    MarkupNode* innerLast = Markup_LastChild(inner);
    // Emptied so that destroying the nested line below does not take the moved lines with it.
    inner->firstChild = nullptr;
    for (MarkupNode* moved = innerFirst; moved; moved = moved->next) {
      moved->parent = node;
      Markup_MarkDirty(moved);
    }
    if (innerLast) innerLast->next = after;
    // A nested paragraph without lines simply drops out, and the following line closes the gap.
    MarkupNode* head = innerFirst ? innerFirst : after;
    if (before) {
      before->next = head;
    } else {
      node->firstChild = head;
    }
    line->parent = nullptr;
    line->next = nullptr;
    Markup_Destroy(line);
    Markup_MarkDirty(node);
    // The line list has changed under the loop, so it stops here and the mark asks for another
    // round to deal with further nested paragraphs.
    Markup_MarkNeedsNormalise(node);
    return node;
  }
  return node;
}

size_t MarkupPara_PlainText(MarkupNode* node, char** cursor, const MarkupWriteOptions* options) {
  const bool asRow = options && (options->flags & kMarkupWriteParasAsRows);
  // Soft breaks give back the character they removed and hard ends write a line end, or a space
  // when paragraphs are written as rows. Lines "aa", "bb", "cc" with breaks 32 and 0 give "aa bb",
  // a line end, then "cc".
  size_t count = 0;
  int32_t index = 0;
  for (MarkupNode* line = node->firstChild; line; line = line->next, ++index) {
    if (MarkupKindTable[line->kind].plainText)
      count += MarkupKindTable[line->kind].plainText(line, cursor, options);
    if (!line->next) break;
    const int32_t value = MarkupPara_BreakAt(node, index);
    if (node->data.para.wrapWidth != 0 && value != 0) {
      // A soft break that removed nothing leaves nothing to put back.
      if (value != kSoftBreakNothing) {
        const char c = static_cast<char>(value);
        count += Markup_WriteBytes(cursor, &c, 1);
      }
    } else if (asRow) {
      count += Markup_WriteBytes(cursor, " ", 1);
    } else {
      count += Markup_WriteBytes(cursor, "\r\n", 2);
    }
  }
  return count;
}

// Line-break records.

size_t MarkupPara_WriteBreakRecords(MarkupNode* para, char** cursor) {
  // Writes one record per distinct break value, carrying the wrap width, the value and a bitmap of
  // the lines that have it. Nothing is written for an unwrapped paragraph, fewer than two lines or
  // hard ends alone.
  const MarkupParaData& data = para->data.para;
  const int32_t lines = Markup_ChildCount(para);
  if (data.wrapWidth == 0 || lines < 2) return 0;
  // The distinct nonzero values, ascending as signed 8-bit numbers.
  bool seen[256] = {};
  for (int32_t line = 0; line < lines; ++line) seen[MarkupPara_BreakAt(para, line)] = true;
  int32_t values[256];
  int32_t valueCount = 0;
  for (int32_t v = -128; v < 128; ++v)
    if (v != 0 && seen[v & 0xFF]) values[valueCount++] = v & 0xFF;
  if (valueCount == 0) return 0;
  const uint32_t width = static_cast<uint32_t>(data.wrapWidth);
  const size_t groups = static_cast<size_t>(lines + 3) / 4;
  size_t count = 0;
  for (int32_t i = 0; i < valueCount; ++i) {
    const uint32_t value = static_cast<uint32_t>(values[i]);
    count += Markup_WriteBytes(cursor, "<F1", 3);
    // The span counts what follows the first "x": the bitmap, both numbers and four more "x"
    // separators. Writing hex to a null cursor only measures it.
    const size_t span =
        groups + Markup_WriteHex(nullptr, value) + Markup_WriteHex(nullptr, width) + 4;
    count += Markup_WriteHex(cursor, static_cast<uint32_t>(span));
    count += Markup_WriteBytes(cursor, "xx", 2);
    count += Markup_WriteHex(cursor, width);
    count += Markup_WriteBytes(cursor, "x", 1);
    count += Markup_WriteHex(cursor, value);
    count += Markup_WriteBytes(cursor, "x", 1);
    for (size_t g = 0; g < groups; ++g) {
      uint32_t digit = 0;
      for (int32_t bit = 0; bit < 4; ++bit) {
        const int32_t line = static_cast<int32_t>(4 * g) + bit;
        if (line < lines && MarkupPara_BreakAt(para, line) == values[i]) digit |= 8u >> bit;
      }
      const char c = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
      count += Markup_WriteBytes(cursor, &c, 1);
    }
    count += Markup_WriteBytes(cursor, "x", 1);
  }
  // The records nest, so their closing marks come together at the end: two values end in ">>".
  for (int32_t i = 0; i < valueCount; ++i) count += Markup_WriteBytes(cursor, ">", 1);
  return count;
}

// Expects the paragraph's lines to be in place already, as their number sizes the break table.
// Records are checked in full even when the options say to ignore them.
int32_t MarkupPara_ReadBreakRecords(MarkupNode* para, MarkupReader* reader,
                                    const MarkupReadOptions* options) {
  const uint16_t flags = options ? options->flags : 0;
  const bool apply = !(flags & kMarkupReadIgnoreBreaks);
  int32_t depth = 0;
  while (reader->end - reader->pos >= 3 && reader->pos[0] == '<' && reader->pos[1] == 'F' &&
         reader->pos[2] == '1') {
    if (++depth > kMarkupMaxNesting) return kMarkupReadSyntax;
    reader->pos += 3;
    const size_t span = Markup_ReadHex(reader);
    if (reader->pos >= reader->end || *reader->pos != 'x') return kMarkupReadSyntax;
    ++reader->pos;
    const size_t left = static_cast<size_t>(reader->end - reader->pos);
    // The span must end inside the text, right before a nested record or a closing mark, before it
    // is used to find the end of the fields.
    if (span >= left || (reader->pos[span] != '<' && reader->pos[span] != '>'))
      return kMarkupReadSyntax;
    const char* spanEnd = reader->pos + span;
    // The fields are read through a reader of their own that ends with the span, so a malformed
    // number cannot run into the next record.
    MarkupReader field = {reader->pos, spanEnd};
    const void* skipped = std::memchr(field.pos, 'x', span);
    if (!skipped) return kMarkupReadSyntax;
    field.pos = static_cast<const char*>(skipped) + 1;
    const uint32_t width = Markup_ReadHex(&field);
    if (field.pos >= spanEnd || *field.pos != 'x' || width == 0) return kMarkupReadSyntax;
    ++field.pos;
    const uint32_t value = Markup_ReadHex(&field) & 0xFF;
    if (field.pos >= spanEnd || *field.pos != 'x') return kMarkupReadSyntax;
    ++field.pos;
    const char* bits = field.pos;
    // The number is discarded; reading it only finds where the bitmap digits end, which must be
    // the final "x" of the span.
    Markup_ReadHex(&field);
    if (field.pos + 1 != spanEnd || *field.pos != 'x') return kMarkupReadSyntax;
    if (apply) {
      // Only the outermost record makes the table. Doing so again for a nested one would wipe the
      // bits already set.
      if (depth == 1) {
        if (!MarkupPara_AllocBreaks(para, Markup_ChildCount(para))) return kMarkupReadNoMemory;
        para->data.para.wrapWidth =
            (flags & kMarkupReadKeepWrapWidth) ? static_cast<int32_t>(width) : -1;
      }
      for (const char* digit = bits; digit < field.pos; ++digit) {
        const int32_t nibble = *digit <= '9'   ? *digit - '0'
                               : *digit <= 'F' ? *digit - 'A' + 10
                                               : *digit - 'a' + 10;
        for (int32_t bit = 0; bit < 4; ++bit) {
          if (!(nibble & (8 >> bit))) continue;
          const int32_t line = static_cast<int32_t>(4 * (digit - bits)) + bit;
          if (!MarkupPara_SetBreak(para, line, static_cast<int32_t>(value)))
            return kMarkupReadNoMemory;
        }
      }
    }
    reader->pos = spanEnd;
  }
  for (int32_t i = 0; i < depth; ++i) {
    if (reader->pos >= reader->end || *reader->pos != '>') return kMarkupReadSyntax;
    ++reader->pos;
  }
  return kMarkupReadOk;
}

// Paragraph operations.

MarkupNode* Markup_FindParagraph(MarkupNode* tree) {
  // Looks through style runs only, so a paragraph inside a row is not found.
  MarkupNode* node = tree;
  while (node && node->kind == kMarkupStyle) node = node->firstChild;
  return node && node->kind == kMarkupPara ? node : nullptr;
}

// Answers 0 both without a paragraph and for an unwrapped one, and -1 while the natural width is
// still to be measured. The alignment pointer may be null.
int32_t Markup_GetWrapWidth(MarkupNode* tree, int32_t* alignment) {
  MarkupNode* para = tree ? Markup_FindParagraph(tree) : nullptr;
  if (alignment) *alignment = para ? para->data.para.alignment : 0;
  return para ? para->data.para.wrapWidth : 0;
}

void Markup_SetWrapWidth(MarkupNode** tree, int32_t width, int32_t grow) {
  if (!*tree) return;
  MarkupNode* para = Markup_FindParagraph(*tree);
  // A tree without a paragraph gets one around it, and the caller's pointer moves to it. If that
  // node cannot be made, nothing changes.
  if (!para) {
    para = Markup_NewNode(kMarkupPara, nullptr, 0);
    if (!para) return;
    MarkupNode* old = *tree;
    if (old->parent) {
      Markup_WrapInParent(old, para);
    } else {
      Markup_AppendChild(para, old);
      Markup_MarkDirty(old);
    }
    *tree = para;
  }
  MarkupParaData& data = para->data.para;
  if (data.wrapWidth == width && data.grow == grow) return;
  // Turning wrapping on starts with an empty table, so the lines already there count as hard ends.
  if (data.wrapWidth == 0 && width != 0) MarkupPara_AllocBreaks(para, Markup_ChildCount(para));
  if (width == 0) MarkupPara_FreeBreaks(para);
  data.wrapWidth = width;
  data.grow = grow;
  // A new width affects clean lines too, and RunWrap would otherwise pass over them.
  MarkLinesDirty(para);
}

// Shrinks the paragraph to its natural width and answers how far to move it right so the text
// stays in place. Going from 200 to 120 gives 40 when centred, 80 when right-aligned and 0
// otherwise.
int32_t Markup_FitWrapWidth(MarkupNode* tree, const DrawPort* port) {
  if (!tree) return 0;
  if (tree->dirty != kMarkupClean) Markup_Layout(tree, port);
  MarkupNode* para = Markup_FindParagraph(tree);
  if (!para || para->data.para.wrapWidth == 0) return 0;
  const int32_t before = para->data.para.wrapWidth;
  // With -1 the layout keeps the present line breaks and only measures the widest line.
  para->data.para.wrapWidth = -1;
  para->data.para.grow = 1;
  MarkLinesDirty(para);
  Markup_Layout(tree, port);
  const int32_t after = para->data.para.wrapWidth;
  if (after == before) return 0;
  switch (para->data.para.alignment) {
    case kAlignCentre:
      return (before - after) / 2;
    case kAlignRight:
      return before - after;
    default:
      return 0;
  }
}

// Answers the former setting, so a caller can switch wrapping for a while and then restore it.
int32_t Markup_EnableWrapping(int32_t on) {
  const int32_t previous = g_wrapping;
  g_wrapping = on ? 1 : 0;
  return previous;
}

// The row is built from copies of the lines, and the paragraph is destroyed only once the row is
// complete; running out of memory leaves the caller's tree as it was.
void Markup_ParagraphToRow(MarkupNode** node) {
  MarkupNode* para = *node;
  MarkupNode* row = Markup_NewNode(kMarkupRow, nullptr, 0);
  if (!row) return;
  const bool wrapped = para->data.para.wrapWidth != 0;
  int32_t index = 0;
  for (MarkupNode* line = para->firstChild; line; line = line->next, ++index) {
    MarkupNode* copy = Markup_Clone(line);
    const int32_t value = wrapped ? MarkupPara_BreakAt(para, index) : 0;
    // A hard end or a break that removed nothing adds no character, so those copies are linked as
    // they are.
    if (copy && value != 0 && value != kSoftBreakNothing) {
      MarkupNode* joined = MarkupPara_PrepareJoin(copy, value);
      if (!joined) {
        Markup_Destroy(copy);
        copy = nullptr;
      } else {
        copy = joined;
      }
    }
    if (!copy) {
      // Destroying the row also releases the copies already linked into it.
      Markup_Destroy(row);
      return;
    }
    Markup_LinkLast(row, copy);
  }
  MarkupNode* result = wrapped ? Markup_Normalise(row, nullptr) : row;
  MarkupNode* parent = para->parent;
  if (parent) {
    // Swapped in before the paragraph is destroyed, so the parent is not left linking to a dead
    // node.
    Markup_ReplaceChild(parent, para, result);
  }
  Markup_Destroy(para);
  Markup_MarkDirty(result);
  *node = result;
}
