// Carets, selections and structural edits over markup trees (see
// markup_edit.h). Positions are found by walking down from the root with
// the kinds' child-offset slots; edits then change the tree around the spot
// found. Deleting walks right to left so that the offsets of what is still
// to be visited never change under it.
#include "text/markup_edit.h"

#include <string>
#include <vector>

#include "text/markup_leaf.h"
#include "text/markup_para.h"

namespace {

// The value of where tells a caller how to read the rest of a Spot. For the left edge, the node is
// the structure itself and the caret stands at its origin. For the after-child case, the node is
// that child and x, y are still its origin, so a caller adds the box width to reach the caret.
enum : int32_t {
  kSpotInLeaf = 0,     // inside a leaf, at offset
  kSpotLeftEdge = 1,   // before a structure (its first position)
  kSpotAfterChild = 2  // right after a child that is not text-like
};

struct Spot {
  MarkupNode* node;
  // Meaningful for kSpotInLeaf, where it counts positions from the leaf's start; it stays 0 for
  // the two other cases.
  int32_t offset;
  int32_t where;
  int32_t x, y;  // pen at the node's origin
  TextStyle style;
};

// The first test is a range over the kind numbers, so the kinds from parens to radical must stay
// contiguous in their enum. Markup_SplitAtCaret uses this to refuse a line break inside such a
// node.
bool IsStructure(int32_t kind) {
  return (kind >= kMarkupParens && kind <= kMarkupRadical) || kind == kMarkupFraction ||
         kind == kMarkupSuper || kind == kMarkupSub;
}

// Kinds whose last position is their end rather than the next item's start.
bool EndsInside(int32_t kind) {
  return kind == kMarkupText || kind == kMarkupEmpty || kind == kMarkupRow ||
         kind == kMarkupStyle || kind == kMarkupPara;
}

// Caret counts, boxes and child positions come from layout, so the public entry points that search
// by position call this before they read any of them.
void Prepare(MarkupNode* tree, const DrawPort* port) {
  if (tree && tree->dirty != kMarkupClean) Markup_Layout(tree, port);
}

// Needed after edits that may put a new row or style node above the old root, which leaves a
// caller's tree pointer on an inner node. Null gives null.
MarkupNode* RootOf(MarkupNode* node) {
  while (node && node->parent) node = node->parent;
  return node;
}

int32_t Clamp(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : value > high ? high : value;
}

// With following set, a position between two items belongs to the second
// (the one that holds it as a span), else to the first when it ends there.
Spot Locate(MarkupNode* root, const DrawPort* port, int32_t caret, int32_t following = 0) {
  Spot spot{root, 0, kSpotInLeaf, port->x, port->y, port->style};
  MarkupNode* node = root;
  // Markup_ChildCaretOffset is compared with the caret as it is at each depth, so these offsets
  // count from the root of the tree. origin is the offset of the current node, subtracted once the
  // walk reaches a leaf.
  int32_t origin = 0;
  for (;;) {
    if (!node->firstChild) {
      spot.node = node;
      spot.offset = caret - origin;
      spot.where = kSpotInLeaf;
      return spot;
    }
    MarkupNode* pick = nullptr;
    MarkupNode* last = nullptr;
    int32_t pickAt = 0;
    // Pass 0 accepts a child whose half-open span holds the caret; pass 1 also accepts one that
    // ends there. With runs of two positions at 0 and 2 and the caret at 2, the default picks the
    // first run at offset 2, while following picks the second at offset 0.
    for (int32_t pass = following ? 0 : 1; pass < 2 && !pick; ++pass) {
      for (MarkupNode* child = node->firstChild; child; child = child->next) {
        const int32_t at = Markup_ChildCaretOffset(node, child);
        const int32_t count = child->box.caretCount;
        const int32_t atEnd = pass == 1 && caret == at + count && EndsInside(child->kind);
        if (at <= caret && (caret < at + count || atEnd)) {
          pick = child;
          pickAt = at;
          break;
        }
        if (at + count <= caret) last = child;
      }
    }
    // No child claims the caret, so it stands on a position of the node itself. At the node's own
    // origin that is its left edge; further on it belongs after the last child that ended at or
    // before the caret.
    if (!pick) {
      spot.node = node;
      spot.where = kSpotLeftEdge;
      if (caret != origin && last) {
        TextStyle style;
        Markup_ChildStyle(node, last, &spot.style, &style);
        spot.style = style;
        spot.node = last;
        spot.where = kSpotAfterChild;
        spot.x += last->x;
        spot.y += last->y;
      }
      return spot;
    }
    // Child positions are relative to the parent and styles build on the parent's, so both have to
    // be accumulated on the way down. Jumping straight to the leaf would lose them.
    TextStyle style;
    Markup_ChildStyle(node, pick, &spot.style, &style);
    spot.style = style;
    spot.x += pick->x;
    spot.y += pick->y;
    node = pick;
    origin = pickAt;
  }
}

// Measures in a copy of the port, so the caller's style is untouched, and brackets the font change
// with push and pop. A count of zero or less gives 0 without touching the port.
int32_t WidthOf(const DrawPort* port, const TextStyle* style, const char* bytes, int32_t count) {
  if (count <= 0) return 0;
  DrawPort copy = *port;
  copy.style = *style;
  TextPort_Push(&copy);
  TextPort_SelectStyleFont(&copy);
  const int32_t width = TextPort_TextWidth(&copy, bytes, count);
  TextPort_Pop(&copy);
  return width;
}

ShortPoint At(int32_t x, int32_t y) {
  return ShortPoint{TextPort_Pixel(x), TextPort_Pixel(y)};
}

// Links the node into the target's row before or after it, or puts a new
// row holding both in the target's place.
int32_t PlaceBeside(MarkupNode* target, MarkupNode* node, int32_t before) {
  MarkupNode* parent = target->parent;
  // Only a row takes an extra sibling. In other parents a child's place carries meaning, such as a
  // slot of a fraction or a line of a paragraph, so the target's slot is given to a row that holds
  // both nodes.
  if (!parent || parent->kind != kMarkupRow) {
    MarkupNode* row = Markup_NewNode(kMarkupRow, nullptr, 0);
    // On failure the node has not been linked anywhere, so it still belongs to the caller, who
    // must destroy it.
    if (!row) return 0;
    Markup_WrapInParent(target, row);
    parent = row;
  }
  node->parent = parent;
  if (before) {
    node->next = target;
    if (parent->firstChild == target) {
      parent->firstChild = node;
    } else {
      MarkupNode* prev = parent->firstChild;
      while (prev->next != target) prev = prev->next;
      prev->next = node;
    }
  } else {
    node->next = target->next;
    target->next = node;
  }
  Markup_MarkDirty(node);
  Markup_MarkDirty(parent);
  Markup_MarkNeedsNormalise(node);
  Markup_MarkNeedsNormalise(parent);
  return 1;
}

// Cuts a text run after j bytes; the rest follows it as a run of its own.
MarkupNode* CutRun(MarkupNode* run, int32_t j) {
  int32_t length = 0;
  const char* text = Markup_GetText(run, &length);
  // The left part is copied because text points at the bytes of the run about to be rewritten, and
  // the right node is built before that for the same reason. Cutting "hello" at 2 leaves "he" in
  // the run and puts "llo" after it.
  const std::string left(text, static_cast<size_t>(j));
  MarkupNode* right = Markup_NewText(nullptr, text + j, length - j);
  if (!right) return nullptr;
  if (!Markup_SetTextBytes(run, left.data(), j) || !PlaceBeside(run, right, 0)) {
    Markup_Destroy(right);
    return nullptr;
  }
  Markup_MarkDirty(run);
  return right;
}

int32_t TextLength(const MarkupNode* node) {
  int32_t length = 0;
  if (node->kind == kMarkupText) Markup_GetText(node, &length);
  return length;
}

// ------------------------------------------------------------- deleting

struct DeleteState {
  // Both ends stay in the positions of the tree as it was before the delete. They are not adjusted
  // while nodes go, which works because the walk runs from right to left.
  int32_t start;
  int32_t end;
  int32_t lostBefore;  // positions that vanished before the start
  // Follows the top of the tree when the root itself is replaced by an empty slot or by a row.
  MarkupNode* root;
  int32_t failed;
};

// Pieces are cut from right to left, so putting the newest in front restores reading order:
// cutting C and then B leaves B, C in the collector.
void Prepend(MarkupNode* collector, MarkupNode* node) {
  node->parent = collector;
  node->next = collector->firstChild;
  collector->firstChild = node;
  Markup_MarkDirty(collector);
  Markup_MarkNeedsNormalise(collector);
}

void CutWhole(DeleteState* state, MarkupNode* node, MarkupNode* collector) {
  MarkupNode* parent = node->parent;
  // A row can simply lose a child. Any other parent, or the tree itself, must keep its slot
  // filled, so an empty node takes the place. It is allocated before anything is unlinked, so a
  // failure leaves the node where it was.
  if (parent && parent->kind == kMarkupRow) {
    Markup_ReplaceChild(parent, node, nullptr);
  } else {
    MarkupNode* empty = Markup_NewNode(kMarkupEmpty, nullptr, 0);
    if (!empty) {
      state->failed = 1;
      return;
    }
    Markup_ReplaceChild(parent, node, empty);
    if (!parent) state->root = empty;
  }
  Prepend(collector, node);
}

// The structure's children take its place in a new row.
void Dissolve(DeleteState* state, MarkupNode* node) {
  MarkupNode* row = Markup_NewNode(kMarkupRow, nullptr, 0);
  if (!row) {
    state->failed = 1;
    return;
  }
  MarkupNode* parent = node->parent;
  Markup_ReplaceChild(parent, node, row);
  if (!parent) state->root = row;
  MarkupNode* child = node->firstChild;
  // Detaching the child list first means that destroying the node frees just its shell and not the
  // children, which now belong to the row. Each next pointer is read before linking, since the
  // move changes it.
  node->firstChild = nullptr;
  while (child) {
    MarkupNode* next = child->next;
    Markup_LinkLast(row, child);
    Markup_MarkDirty(child);
    child = next;
  }
  Markup_Destroy(node);
  Markup_MarkNeedsNormalise(row);
}

// Joins line index with the one after it: a new row takes the first line's slot and holds both,
// and the second slot is removed. The second line is looked up before the first is replaced,
// because the replacement changes the first one's links.
void MergeLines(MarkupNode* para, MarkupNode* first, int32_t index) {
  MarkupNode* second = first->next;
  MarkupNode* row = Markup_NewNode(kMarkupRow, nullptr, 0);
  if (!row || !second) {
    if (row) Markup_Destroy(row);
    return;
  }
  Markup_ReplaceChild(para, first, row);
  Markup_ReplaceChild(para, second, nullptr);
  Markup_LinkLast(row, first);
  Markup_LinkLast(row, second);
  Markup_MarkDirty(first);
  Markup_MarkDirty(second);
  Markup_MarkNeedsNormalise(row);
  // The break list is kept in step with the lines, since two lines have become one. A paragraph
  // without a list needs nothing.
  if (para->data.para.breaks) MarkupPara_DeleteBreaks(para, index, 1);
}

// DeleteIn and DeleteChildren call each other: DeleteChildren cuts covered children and descends
// into partly covered ones, then DeleteIn decides whether the node around them survives.
void DeleteIn(DeleteState* state, MarkupNode* node, int32_t origin, MarkupNode* collector);

void DeleteChildren(DeleteState* state, MarkupNode* node, MarkupNode* collector,
                    std::vector<int32_t>* offsets, std::vector<int32_t>* counts) {
  // The children are copied into a list because cutting relinks the siblings. Their counts are
  // recorded too, since the merge step below needs the positions from before the cuts.
  std::vector<MarkupNode*> children;
  for (MarkupNode* child = node->firstChild; child; child = child->next) {
    children.push_back(child);
    offsets->push_back(0);
    counts->push_back(child->box.caretCount);
  }
  // When a paragraph has several lines, the cut pieces are gathered in a paragraph of their own
  // with the same alignment, one row per touched line, so the line structure survives in what was
  // cut.
  MarkupNode* cutPara = nullptr;
  if (node->kind == kMarkupPara && children.size() > 1) {
    cutPara = Markup_NewNode(kMarkupPara, nullptr, 0);
    if (cutPara) cutPara->data.para.alignment = node->data.para.alignment;
  }
  for (size_t i = children.size(); i-- > 0;) {
    MarkupNode* child = children[i];
    const int32_t at = Markup_ChildCaretOffset(node, child);
    const int32_t count = (*counts)[i];
    (*offsets)[i] = at;
    // Spans are half-open: a child at 4 with 3 positions is skipped by a range that ends at 4 or
    // starts at 7.
    if (!(at < state->end && at + count > state->start)) {
      // A caret range on an empty line still touches the line.
      if (!(cutPara && count == 0 && at >= state->start && at < state->end)) continue;
    }
    MarkupNode* into = collector;
    if (cutPara) {
      into = Markup_NewNode(kMarkupRow, nullptr, 0);
      if (!into) {
        state->failed = 1;
        return;
      }
      Prepend(cutPara, into);
    }
    // A wholly covered child goes as one piece. A childless node that is only partly covered is
    // left alone, which is why Markup_DeleteRange cuts the text runs at both ends of the range
    // beforehand.
    if (count > 0 && at >= state->start && at + count <= state->end) {
      CutWhole(state, child, into);
    } else if (child->firstChild) {
      DeleteIn(state, child, at, into);
    }
    if (state->failed) break;
  }
  if (node->kind == kMarkupPara) {
    // Going down from the second-last line keeps the indices valid, since a merge at i leaves the
    // lines before it in place, and a wholly cut line has left an empty one in its slot. The
    // subtraction needs at least one child, which both callers of DeleteIn check.
    for (size_t i = children.size() - 1; i-- > 0;) {
      const int32_t lineEnd = (*offsets)[i] + (*counts)[i];
      // Lines merge when the range crosses the position that ends the first. For a line at 0 with
      // 3 positions, deleting 3 to 4 joins it to the next, while deleting 1 to 3 does not.
      if (state->start <= lineEnd && state->end > lineEnd) {
        MarkupNode* line = Markup_ChildAt(node, static_cast<int32_t>(i));
        if (line) MergeLines(node, line, static_cast<int32_t>(i));
      }
    }
  }
  if (cutPara) {
    if (cutPara->firstChild) {
      Prepend(collector, cutPara);
    } else {
      Markup_Destroy(cutPara);
    }
  }
}

void DeleteIn(DeleteState* state, MarkupNode* node, int32_t origin, MarkupNode* collector) {
  const int32_t s = state->start;
  const int32_t e = state->end;
  MarkupNode* into = collector;
  if (node->kind == kMarkupStyle) {
    // Cut pieces keep the style they had.
    MarkupNode* copy = Markup_CloneNode(node);
    // Should either allocation fail, the cut pieces still go to the plain collector, just without
    // this style around them.
    MarkupNode* row = copy ? Markup_NewNode(kMarkupRow, copy, 0) : nullptr;
    if (row) {
      Prepend(collector, copy);
      into = row;
    } else if (copy) {
      Markup_Destroy(copy);
    }
  }
  // Read before the children are cut, because the first child may be replaced by an empty node and
  // the tests below need its original count.
  const int32_t first = node->firstChild ? node->firstChild->box.caretCount : 0;
  std::vector<int32_t> offsets;
  std::vector<int32_t> counts;
  DeleteChildren(state, node, into, &offsets, &counts);
  if (state->failed) return;
  const int32_t kind = node->kind;
  if (kind == kMarkupFraction) {
    // The first slot starts one past the origin, so with origin 0 and a first child of 3
    // positions, a range with s at most 4 and e at least 5 crosses into the second slot and the
    // fraction dissolves. For s = 2 the position before the fraction is lost, so the caret ends at
    // 1.
    if (s <= origin + first + 1 && e >= origin + first + 2) {
      state->lostBefore += (s > origin) + (s > origin + first + 1);
      Dissolve(state, node);
    } else if (s == origin) {
      state->lostBefore -= 1;  // the caret lands at the start of the numerator
    }
  } else if (kind == kMarkupSuper || kind == kMarkupSub) {
    // The first child starts at the origin itself, with no position in front of it, so dissolving
    // takes nothing from before the start and lostBefore stays as it is.
    if (s <= origin + first && e >= origin + first + 1) Dissolve(state, node);
  } else if (kind >= kMarkupParens && kind <= kMarkupBars) {
    // Delimiters go as soon as the range cuts into them in part, and their contents stay. A start
    // past the origin loses the position in front of the contents: with origin 0, a start of 2
    // becomes 1.
    state->lostBefore += s > origin;
    Dissolve(state, node);
  } else if (kind == kMarkupRadical && s <= origin) {
    Dissolve(state, node);
  }
}

// Rows and containers that lost every child get an empty slot.
void FillEmpty(MarkupNode* node) {
  // Cutting takes children out of rows with no substitute, and Locate would treat a childless row
  // as a leaf, so the gaps must be filled before the tree is searched again.
  std::vector<MarkupNode*> stack{node};
  while (!stack.empty()) {
    MarkupNode* at = stack.back();
    stack.pop_back();
    const int32_t kind = at->kind;
    if (!at->firstChild && (kind == kMarkupRow || kind == kMarkupStyle || kind == kMarkupPara))
      Markup_NewNode(kMarkupEmpty, at, 0);
    for (MarkupNode* child = at->firstChild; child; child = child->next) stack.push_back(child);
  }
}

// ---------------------------------------------------------- leaf walks

struct LeafVisit {
  MarkupNode* node;
  TextStyle style;
};

// Leaves overlapping [start, end) with their inherited styles; with whole
// set, only leaves wholly inside.
void CollectLeaves(MarkupNode* node, int32_t origin, const TextStyle* style, int32_t start,
                   int32_t end, int32_t whole, std::vector<LeafVisit>* out) {
  if (!node->firstChild) {
    const int32_t count = node->box.caretCount;
    // A leaf at 4 with 3 positions and a range from 5 to 9 overlap, so the leaf is reported, but
    // not with whole set, because it starts before the range. Leaves without positions are never
    // reported as whole.
    if (whole ? (count > 0 && origin >= start && origin + count <= end)
              : (origin < end && origin + count > start))
      out->push_back(LeafVisit{node, *style});
    return;
  }
  for (MarkupNode* child = node->firstChild; child; child = child->next) {
    const int32_t at = Markup_ChildCaretOffset(node, child);
    const int32_t count = child->box.caretCount;
    if (at >= end || at + count <= start) continue;
    TextStyle inner;
    Markup_ChildStyle(node, child, style, &inner);
    CollectLeaves(child, at, &inner, start, end, whole, out);
  }
}

// ------------------------------------------------------------- words

MarkupNode* AdjacentTextLeaf(MarkupNode* node, int32_t left) {
  // Climbs only while the parent's kind lets a word continue, so the search does not leave a
  // fraction slot, for instance, unless the table allows it. It stops at the first level that has
  // a neighbour on the wanted side.
  while (node->parent && (MarkupKindTable[node->parent->kind].flags & kMarkupWordContinues)) {
    MarkupNode* parent = node->parent;
    MarkupNode* sibling = nullptr;
    if (left) {
      for (MarkupNode* at = parent->firstChild; at && at != node; at = at->next) sibling = at;
    } else {
      sibling = node->next;
    }
    if (sibling) {
      // Descends along the edge facing the starting node: last children when looking left, first
      // children when looking right. If what it reaches is not a text run, the word ends there and
      // the result is null.
      while (sibling->firstChild && (MarkupKindTable[sibling->kind].flags & kMarkupWordContinues))
        sibling = left ? Markup_LastChild(sibling) : sibling->firstChild;
      return sibling->kind == kMarkupText && !sibling->firstChild ? sibling : nullptr;
    }
    node = parent;
  }
  return nullptr;
}

}  // namespace

void Markup_CaretRect(MarkupNode* tree, const DrawPort* port, int32_t caret, ShortPoint* top,
                      ShortPoint* bottom) {
  Prepare(tree, port);
  // The end of the tree is handled apart: the pen starts at the port's origin, comes back at the
  // last caret leaf, and the caret goes at that leaf's right edge.
  if (caret >= tree->box.caretCount) {
    ShortPoint at{port->x, port->y};
    MarkupNode* leaf = Markup_LastCaretLeaf(tree, &at);
    const int32_t x = at.x + leaf->box.width;
    *top = At(x, at.y - leaf->box.textAscent);
    *bottom = At(x, at.y + leaf->box.descent);
    return;
  }
  const Spot spot = Locate(tree, port, caret);
  MarkupNode* node = spot.node;
  int32_t x = spot.x;
  // Before a structure the caret spans the full box ascent; in the other cases it uses the text
  // ascent.
  if (spot.where == kSpotLeftEdge) {
    *top = At(x, spot.y - node->box.ascent);
    *bottom = At(x, spot.y + node->box.descent);
    return;
  }
  if (spot.where == kSpotAfterChild) {
    x += node->box.width;
  } else if (node->kind == kMarkupText) {
    int32_t length = 0;
    const char* text = Markup_GetText(node, &length);
    x += WidthOf(port, &spot.style, text, Clamp(spot.offset, 0, length));
  } else if (spot.offset > 0) {
    x += node->box.width;
  }
  *top = At(x, spot.y - node->box.textAscent);
  *bottom = At(x, spot.y + node->box.descent);
  // Only a caret within a text run follows the slant of the style; beside a structure or an empty
  // slot it stays upright.
  if (node->kind == kMarkupText && spot.where == kSpotInLeaf)
    TextPort_SlantCaret(top, bottom, &spot.style);
}

MarkupNode* Markup_CaretFromPoint(MarkupNode* tree, const DrawPort* port, ShortPoint point,
                                  int32_t* caret, int32_t* after) {
  Prepare(tree, port);
  const MarkupBox& box = tree->box;
  // Pulls a point outside the tree to its nearest edge. The upper bounds are one less than the box
  // because the hit tests below are half-open: for x 10 and width 100 the result lies in 10 to
  // 109.
  int32_t px = Clamp(point.x, port->x, port->x + (box.width > 0 ? box.width - 1 : 0));
  int32_t py = Clamp(point.y, port->y - box.ascent,
                     port->y + (box.descent + box.ascent > 0 ? box.descent - 1 : 0));
  MarkupNode* node = tree;
  int32_t x = port->x;
  int32_t y = port->y;
  TextStyle style = port->style;
  // Goes one level deeper for each child box that holds the point. A point in a gap between
  // children leaves the walk at their parent, which then decides the caret itself.
  for (int32_t found = 1; found;) {
    found = 0;
    for (MarkupNode* child = node->firstChild; child; child = child->next) {
      const int32_t cx = x + child->x;
      const int32_t cy = y + child->y;
      if (px >= cx && px < cx + child->box.width && py >= cy - child->box.ascent &&
          py < cy + child->box.descent) {
        TextStyle inner;
        Markup_ChildStyle(node, child, &style, &inner);
        style = inner;
        x = cx;
        y = cy;
        node = child;
        found = 1;
        break;
      }
    }
  }
  DrawPort copy = *port;
  copy.style = style;
  copy.x = TextPort_Pixel(x);
  copy.y = TextPort_Pixel(y);
  TextPort_BeginDrawing(&copy);
  TextPort_SelectStyleFont(&copy);
  int32_t afterFlag = 0;
  MarkupNode* decided = node;
  // This is the overload that asks the kind of the node, with the point relative to the node's
  // origin. It may hand the decision to another node through decided, so the answer is added to
  // the offset of that node, not of the one that was hit.
  const int32_t answer = Markup_CaretFromPoint(&decided, &copy, At(px - x, py - y), &afterFlag);
  TextPort_EndDrawing(&copy);
  *caret = Clamp(answer + Markup_CaretOffset(decided), 0, tree->box.caretCount);
  if (after) *after = afterFlag;
  return decided;
}

void Markup_InvertRange(MarkupNode* tree, const DrawPort* port, int32_t start, int32_t end) {
  if (start >= end) return;
  Prepare(tree, port);
  std::vector<LeafVisit> whole;
  // Wholly covered nodes are inverted as one box; the runs the range cuts
  // over the characters it covers.
  struct Walk {
    static void Run(MarkupNode* node, int32_t origin, int32_t x, int32_t y, const TextStyle* style,
                    const DrawPort* port, int32_t start, int32_t end) {
      const int32_t count = node->box.caretCount;
      DrawPort copy = *port;
      copy.style = *style;
      // Returning here matters: inverting the children as well would flip the same pixels twice
      // and so undo the highlight.
      if (count > 0 && origin >= start && origin + count <= end) {
        const ShortRect rect{TextPort_Pixel(x), TextPort_Pixel(y - node->box.ascent),
                             TextPort_Pixel(x + node->box.width),
                             TextPort_Pixel(y + node->box.descent)};
        TextPort_InvertRect(&copy, &rect);
        return;
      }
      if (!node->firstChild) {
        if (node->kind != kMarkupText) return;
        int32_t length = 0;
        const char* text = Markup_GetText(node, &length);
        // Limits the range to this run: a run of 5 bytes at origin 4 and a range from 6 to 20 give
        // j = 2 and k = 5.
        const int32_t j = Clamp(start - origin, 0, length);
        const int32_t k = Clamp(end - origin, 0, length);
        if (j >= k) return;
        // Both edges are measured from the run's start, the same sum Markup_CaretRect uses, so
        // highlight and caret meet at the same place.
        const int32_t left = x + WidthOf(port, style, text, j);
        const int32_t right = x + WidthOf(port, style, text, k);
        const ShortRect rect{TextPort_Pixel(left), TextPort_Pixel(y - node->box.ascent),
                             TextPort_Pixel(right), TextPort_Pixel(y + node->box.descent)};
        TextPort_InvertRect(&copy, &rect);
        return;
      }
      for (MarkupNode* child = node->firstChild; child; child = child->next) {
        const int32_t at = Markup_ChildCaretOffset(node, child);
        if (at >= end || at + child->box.caretCount <= start) continue;
        TextStyle inner;
        Markup_ChildStyle(node, child, style, &inner);
        Run(child, at, x + child->x, y + child->y, &inner, port, start, end);
      }
    }
  };
  DrawPort copy = *port;
  TextPort_BeginDrawing(&copy);
  TextPort_SelectStyleFont(&copy);
  Walk::Run(tree, 0, port->x, port->y, &port->style, &copy, start, end);
  TextPort_SelectStyleFont(&copy);
  TextPort_EndDrawing(&copy);
}

void Markup_WordRange(MarkupNode* tree, const DrawPort* port, int32_t caret, int32_t* start,
                      int32_t* end, int32_t toLeft) {
  Prepare(tree, port);
  // Looking left judges the character before the caret, so the search starts one position earlier.
  if (toLeft && caret > 0) --caret;
  caret = Clamp(caret, 0, tree->box.caretCount);
  *start = *end = caret;
  // At the joint of two runs the position must belong to the second, because the character after
  // it is the one examined.
  const Spot spot = Locate(tree, port, caret, 1);
  MarkupNode* node = spot.node;
  const int32_t origin = Markup_CaretOffset(node);
  // Anything other than text counts as one unit, and its full span is the answer.
  if (spot.where != kSpotInLeaf || node->kind != kMarkupText) {
    *start = origin;
    *end = origin + node->box.caretCount;
    return;
  }
  int32_t length = 0;
  const char* text = Markup_GetText(node, &length);
  if (length == 0) return;
  int32_t j = Clamp(spot.offset, 0, length - 1);
  int32_t from = j;
  int32_t to = j;
  // A space picks the word the original caret touches. In "ab cd", a caret at 2 without toLeft
  // gives 0 to 2; a caret at 3 with toLeft steps back to the space at 2 and gives 3 to 5.
  if (text[j] == ' ') {
    if (toLeft) {
      from = j + 1;
      to = from;
      while (to < length && text[to] != ' ') ++to;
    } else {
      while (from > 0 && text[from - 1] != ' ') --from;
      to = j;
    }
  } else {
    while (from > 0 && text[from - 1] != ' ') --from;
    while (to < length && text[to] != ' ') ++to;
  }
  *start = origin + from;
  *end = origin + to;
  // A word continues across style changes into the neighbouring runs.
  for (MarkupNode* at = node; from == 0;) {
    MarkupNode* prev = AdjacentTextLeaf(at, 1);
    int32_t n = 0;
    const char* bytes = prev ? Markup_GetText(prev, &n) : nullptr;
    if (!bytes || n == 0 || bytes[n - 1] == ' ') break;
    int32_t k = n;
    while (k > 0 && bytes[k - 1] != ' ') --k;
    *start = Markup_CaretOffset(prev) + k;
    from = k;
    at = prev;
  }
  // length is reused as the length of the run that to lies in. With runs "foo" and "bar baz", a
  // word starting in "foo" reaches its end, takes 3 bytes of the next run and stops, since 3 is
  // not 7.
  for (MarkupNode* at = node; to == length;) {
    MarkupNode* next = AdjacentTextLeaf(at, 0);
    int32_t n = 0;
    const char* bytes = next ? Markup_GetText(next, &n) : nullptr;
    if (!bytes || n == 0 || bytes[0] == ' ') break;
    int32_t k = 0;
    while (k < n && bytes[k] != ' ') ++k;
    *end = Markup_CaretOffset(next) + k;
    to = k;
    length = n;
    at = next;
  }
}

// Turns a caret into a boundary between leaves, cutting a text run if the caret falls inside one,
// and returns that position. leaf is then the node that ends there, or the one that starts there
// when atLeftEdge is set. The tree pointer may change.
int32_t Markup_FindLeafAt(MarkupNode** tree, int32_t caret, const DrawPort* port, MarkupNode** leaf,
                          int32_t* atLeftEdge) {
  Prepare(*tree, port);
  const int32_t total = (*tree)->box.caretCount;
  if (caret >= total) {
    *leaf = Markup_LastLeaf(*tree);
    *atLeftEdge = 0;
    return total;
  }
  const Spot spot = Locate(*tree, port, caret);
  MarkupNode* node = spot.node;
  const int32_t origin = Markup_CaretOffset(node);
  *leaf = node;
  *atLeftEdge = 0;
  int32_t answer = origin + node->box.caretCount;
  if (spot.where == kSpotLeftEdge) {
    *atLeftEdge = 1;
    answer = origin;
  } else if (spot.where == kSpotInLeaf) {
    const int32_t length = TextLength(node);
    if (node->kind == kMarkupText && spot.offset > 0 && spot.offset < length) {
      // The cut can wrap a lone run in a new row, so the root is looked up again, and the layout
      // is redone because the next search reads the new boxes. leaf stays on the left half.
      if (CutRun(node, spot.offset)) {
        answer = origin + spot.offset;
        *tree = RootOf(node);
        Markup_Layout(*tree, port);
      }
    } else if (spot.offset <= 0 || node->box.caretCount == 0) {
      *atLeftEdge = 1;
      answer = origin;
    }
  }
  return answer;
}

// Takes ownership of replacement, which is destroyed on failure. With cut given, the caller
// receives a row holding the removed pieces and owns it; it stays null for an empty range. The
// tree is left with fresh caret counts but not normalised or laid out, so that is up to the
// caller.
int32_t Markup_DeleteRange(MarkupNode** tree, int32_t* start, int32_t* end, const DrawPort* port,
                           MarkupNode* replacement, MarkupNode** cut) {
  if (cut) *cut = nullptr;
  Prepare(*tree, port);
  const int32_t total = (*tree)->box.caretCount;
  *start = Clamp(*start, 0, total);
  *end = Clamp(*end, 0, total);
  if (*start >= *end) {
    // An empty range: a replacement goes in at the caret.
    *start = *end;
    if (!replacement) return 1;
    return Markup_InsertNode(tree, *end, port, replacement, 0);
  }
  MarkupNode* leaf = nullptr;
  int32_t atLeft = 0;
  // Called for their side effect: after both, the range starts and ends on leaf boundaries, so the
  // delete can work on whole leaves.
  Markup_FindLeafAt(tree, *end, port, &leaf, &atLeft);
  Markup_FindLeafAt(tree, *start, port, &leaf, &atLeft);
  Markup_UpdateCaretCounts(*tree);
  MarkupNode* cutRoot = Markup_NewNode(kMarkupRow, nullptr, 0);
  if (!cutRoot) {
    if (replacement) Markup_Destroy(replacement);
    return 0;
  }
  DeleteState state{*start, *end, 0, *tree, 0};
  MarkupNode* root = *tree;
  if (state.start <= 0 && state.end >= root->box.caretCount) {
    CutWhole(&state, root, cutRoot);
  } else if (root->firstChild) {
    DeleteIn(&state, root, 0, cutRoot);
  }
  MarkupNode* result = RootOf(state.root);
  if (!result) result = Markup_NewNode(kMarkupEmpty, nullptr, 0);
  *tree = result;
  FillEmpty(*tree);
  Markup_UpdateCaretCounts(*tree);
  // lostBefore moves the caret to match the new tree. It may be negative: deleting from just
  // before a fraction into its first slot gives -1, so a start of 5 becomes 6. A replacement goes
  // in at this caret, and start and end are not moved past it.
  const int32_t caret = Clamp(*start - state.lostBefore, 0, (*tree)->box.caretCount);
  *start = *end = caret;
  if (state.failed) {
    Markup_Destroy(cutRoot);
    if (replacement) Markup_Destroy(replacement);
    return 0;
  }
  if (replacement && !Markup_InsertNode(tree, caret, port, replacement, 0)) {
    Markup_Destroy(cutRoot);
    return 0;
  }
  FillEmpty(cutRoot);
  if (cut) {
    Markup_UpdateCaretCounts(cutRoot);
    *cut = cutRoot;
  } else {
    Markup_Destroy(cutRoot);
  }
  return 1;
}

// Owns the node from the call on: it is linked into the tree or, on failure, destroyed. With
// layOut 0 only the caret counts are refreshed, so a caller can follow with more edits and lay out
// once.
int32_t Markup_InsertNode(MarkupNode** tree, int32_t caret, const DrawPort* port, MarkupNode* node,
                          int32_t layOut) {
  if ((*tree)->dirty != kMarkupClean) {
    if (layOut) {
      Markup_Layout(*tree, port);
    } else {
      Markup_UpdateCaretCounts(*tree);
    }
  }
  Markup_UpdateCaretCounts(node);
  int32_t placed = 0;
  if (caret >= (*tree)->box.caretCount) {
    placed = PlaceBeside(Markup_LastCaretLeaf(*tree, nullptr), node, 0);
  } else {
    const Spot spot = Locate(*tree, port, caret < 0 ? 0 : caret);
    MarkupNode* target = spot.node;
    if (spot.where == kSpotLeftEdge) {
      placed = PlaceBeside(target, node, 1);
    } else if (spot.where == kSpotAfterChild) {
      placed = PlaceBeside(target, node, 0);
    } else {
      // A leaf that is not text counts as one unit, so a caret past its start goes after it.
      const int32_t length = target->kind == kMarkupText ? TextLength(target) : 1;
      if (target->box.caretCount == 0 || spot.offset <= 0) {
        placed = PlaceBeside(target, node, 1);
      } else if (spot.offset >= length) {
        placed = PlaceBeside(target, node, 0);
      } else if (CutRun(target, spot.offset)) {
        placed = PlaceBeside(target, node, 0);
      }
    }
  }
  if (!placed) {
    Markup_Destroy(node);
    return 0;
  }
  *tree = RootOf(node);
  if (layOut) {
    *tree = Markup_Normalise(*tree, &port->style);
    Markup_Layout(*tree, port);
  } else {
    Markup_UpdateCaretCounts(*tree);
  }
  return 1;
}

int32_t Markup_SplitAtCaret(MarkupNode** tree, int32_t caret, const DrawPort* port,
                            int32_t insideStructures) {
  (void)insideStructures;  // a line inside a structure is not offered
  Prepare(*tree, port);
  MarkupNode* root = *tree;
  caret = Clamp(caret, 0, root->box.caretCount);
  MarkupNode* para = root->kind == kMarkupPara ? root : nullptr;
  MarkupNode* line = root;
  int32_t lineStart = 0;
  int32_t index = 0;
  if (para) {
    // The end of a line counts as part of it, so a caret there splits that line and makes an empty
    // one after it. index is also the place of the new break.
    for (MarkupNode* at = para->firstChild; at; at = at->next, ++index) {
      const int32_t offset = Markup_ChildCaretOffset(para, at);
      if (offset <= caret && caret <= offset + at->box.caretCount) {
        line = at;
        lineStart = offset;
        break;
      }
    }
    if (line == root) return 0;
  }
  const Spot spot = Locate(root, port, caret);
  // A spot beside a node is not inside it, so the walk starts at the parent in that case. A
  // structure or nested paragraph between the spot and the line means no split.
  for (MarkupNode* at = spot.where == kSpotInLeaf ? spot.node : spot.node->parent; at && at != line;
       at = at->parent)
    if (IsStructure(at->kind) || at->kind == kMarkupPara) return 0;
  // Both halves are made from clones, so the original line stays intact until everything that can
  // fail has succeeded.
  MarkupNode* left = Markup_Clone(line);
  MarkupNode* right = left ? Markup_Clone(line) : nullptr;
  if (!right) {
    if (left) Markup_Destroy(left);
    return 0;
  }
  Markup_Layout(left, port);
  Markup_Layout(right, port);
  // The clones count from their own start, so the caret is made relative to the line. For "hello"
  // and k = 2, the left clone loses 2 to 5 and the right one 0 to 2, leaving "he" and "llo".
  const int32_t k = caret - lineStart;
  int32_t a = k;
  int32_t b = left->box.caretCount;
  int32_t ok = Markup_DeleteRange(&left, &a, &b, port, nullptr, nullptr);
  a = 0;
  b = k;
  ok = ok && Markup_DeleteRange(&right, &a, &b, port, nullptr, nullptr);
  if (!ok) {
    Markup_Destroy(left);
    Markup_Destroy(right);
    return 0;
  }
  if (para) {
    // The break goes in before the lines are exchanged because it can fail, and at this point
    // giving up just means dropping the clones.
    if (para->data.para.breaks && !MarkupPara_InsertBreak(para, index, 0)) {
      Markup_Destroy(left);
      Markup_Destroy(right);
      return 0;
    }
    Markup_ReplaceChild(para, line, left);
    right->parent = para;
    right->next = left->next;
    left->next = right;
    Markup_Destroy(line);
    Markup_MarkDirty(para);
    Markup_MarkNeedsNormalise(para);
  } else {
    MarkupNode* lines = Markup_NewNode(kMarkupPara, nullptr, 0);
    if (!lines) {
      Markup_Destroy(left);
      Markup_Destroy(right);
      return 0;
    }
    lines->data.para.alignment = kAlignLeft;
    Markup_LinkLast(lines, left);
    Markup_LinkLast(lines, right);
    Markup_Destroy(root);
    root = lines;
  }
  // The halves were laid out as trees of their own, so their results do not hold inside the
  // paragraph and are all redone.
  Markup_MarkSubtreeDirty(root);
  *tree = Markup_Normalise(root, &port->style);
  Markup_Layout(*tree, port);
  return 1;
}

void Markup_ApplyStyleToRange(MarkupNode** tree, const DrawPort* port, int32_t start, int32_t end,
                              const TextStyle* style) {
  if (start >= end) return;
  MarkupNode* leaf = nullptr;
  int32_t atLeft = 0;
  // Cutting at both ends first makes the range cover whole leaves, so the style lands on just the
  // characters asked for. The leaves are collected before any is wrapped, so the changes do not
  // disturb the walk.
  end = Markup_FindLeafAt(tree, end, port, &leaf, &atLeft);
  start = Markup_FindLeafAt(tree, start, port, &leaf, &atLeft);
  Markup_UpdateCaretCounts(*tree);
  if (start >= end) return;
  std::vector<LeafVisit> leaves;
  CollectLeaves(*tree, 0, &port->style, start, end, 1, &leaves);
  for (const LeafVisit& visit : leaves) {
    TextStyle added = *style;
    TextStyle inherited = visit.style;
    inherited.scriptLevel = 0;
    // Reduce works on a copy and a nonzero result means that nothing is left to add, so the leaf
    // needs no style node. Otherwise added holds what the new node must carry.
    if (TextStyle_Reduce(&added, &inherited)) continue;
    MarkupNode* run = Markup_NewNode(kMarkupStyle, nullptr, 0);
    if (!run) continue;  // that leaf stays unstyled
    run->data.style = added;
    Markup_WrapInParent(visit.node, run);
    Markup_MarkNeedsNormalise(run);
  }
  *tree = RootOf(*tree);
  *tree = Markup_Normalise(*tree, &port->style);
  Markup_Layout(*tree, port);
}

void Markup_GetRangeStyle(MarkupNode** tree, const DrawPort* port, int32_t start, int32_t end,
                          TextStyle* style) {
  if (start < end) {
    Prepare(*tree, port);
    std::vector<LeafVisit> leaves;
    CollectLeaves(*tree, 0, &port->style, start, end, 0, &leaves);
    // The first leaf starts the result afresh and the later ones narrow it to what they share. An
    // empty range skips this and keeps the caller's style apart from the colour rule below.
    for (size_t i = 0; i < leaves.size(); ++i) TextStyle_Intersect(style, &leaves[i].style, i == 0);
  }
  // The colour is handled as one value: a zero in one channel clears the others, so 200, 0, 50
  // becomes 0, 0, 0.
  if (style->red == 0 || style->green == 0 || style->blue == 0)
    style->red = style->green = style->blue = 0;
}

int32_t Markup_SetRangeAlignment(MarkupNode* tree, const DrawPort* port, int32_t start, int32_t end,
                                 int32_t alignment) {
  Prepare(tree, port);
  std::vector<LeafVisit> leaves;
  if (start < end) {
    CollectLeaves(tree, 0, &port->style, start, end, 0, &leaves);
  } else {
    // With an empty range the node at the caret stands in for the leaves; its style is not used
    // here.
    leaves.push_back(LeafVisit{Locate(tree, port, start).node, port->style});
  }
  int32_t changed = 0;
  for (const LeafVisit& visit : leaves) {
    // Climbs to the nearest paragraph, so with nested paragraphs the inner one changes. Several
    // leaves of one paragraph set the same value again. The result is 1 when a paragraph was
    // found, even if it already had that alignment.
    for (MarkupNode* at = visit.node; at; at = at->parent) {
      if (at->kind != kMarkupPara) continue;
      Markup_SetSelector(at, alignment);
      changed = 1;
      break;
    }
  }
  if (changed) Markup_Layout(tree, port);
  return changed;
}
