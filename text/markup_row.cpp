// Rows: measure, caret from point, normal form and splitting at a width.
#include "engine/base/mem.h"
#include "text/markup_leaf.h"
#include "text/markup_para.h"
#include "text/markup_slots.h"

namespace {

// A kind without an edge slot counts as non-text and leaves both out values as they were, so
// callers set them to 0 first.
int32_t Edge(MarkupNode* node, int32_t left, int32_t* yOffset, int32_t* textAscent) {
  const MarkupEdgeFn edge = MarkupKindTable[node->kind].edge;
  return edge ? edge(node, left, yOffset, textAscent) : 0;
}

// A text run is empty when Markup_GetText answers null for it; a slot of kind kMarkupEmpty always
// is.
bool IsEmptyItem(const MarkupNode* node) {
  if (node->kind == kMarkupEmpty) return true;
  if (node->kind != kMarkupText) return false;
  int32_t length = 0;
  return Markup_GetText(node, &length) == nullptr;
}

// Moves the node's children, from `from` to the end, to the end of `to`.
void MoveChildren(MarkupNode* from, MarkupNode* to) {
  while (MarkupNode* child = from->firstChild) {
    // The link to the next child is read before Markup_LinkLast puts the child into the other
    // list.
    from->firstChild = child->next;
    Markup_LinkLast(to, child);
    Markup_MarkDirty(child);
  }
}

// Rule 3: each line of the paragraph in a style run gets a copy of the
// run; the run then dissolves. Nothing changes when a copy cannot be made.
int32_t SpreadStyleOverLines(MarkupNode* run) {
  MarkupNode* para = run->firstChild;
  const int32_t lines = Markup_ChildCount(para);
  // At least one slot is asked for, so a paragraph without lines does not request zero bytes and
  // look like a failed allocation.
  auto** runs = static_cast<MarkupNode**>(
      Mem_Alloc(static_cast<size_t>(lines > 0 ? lines : 1) * sizeof(MarkupNode*), 0));
  if (!runs) return 0;
  for (int32_t i = 0; i < lines; ++i) {
    // All copies exist before the first line moves, so a failure here only has to free the copies
    // and the tree is unchanged.
    runs[i] = Markup_CloneNode(run);
    if (!runs[i]) {
      for (int32_t j = 0; j < i; ++j) Markup_Destroy(runs[j]);
      Mem_Free(runs);
      return 0;
    }
  }
  MarkupNode* line = para->firstChild;
  for (int32_t i = 0; i < lines; ++i) {
    // Saved first, because wrapping puts the line under its own copy of the run.
    MarkupNode* next = line->next;
    Markup_WrapInParent(line, runs[i]);
    line = next;
  }
  Mem_Free(runs);
  Markup_Unwrap(run);
  for (MarkupNode* line = para->firstChild; line; line = line->next)
    Markup_MarkNeedsNormalise(line);
  return 1;
}

// Rule 6: the children before the paragraph join its first line, those
// after it its last line, and the paragraph takes the row's place. The new
// rows are made first (Rows), so that nothing changes when they cannot be.
struct Rows {
  MarkupNode* head;
  MarkupNode* tail;
};

// Makes a head row only if something precedes the paragraph and a tail row only if something
// follows. A null row with result 1 means that side is empty; on 0 neither row is kept.
int32_t PrepareRaise(MarkupNode* row, MarkupNode* child, Rows* rows) {
  const bool before = row->firstChild != child;
  const bool after = child->next != nullptr;
  rows->head = before ? Markup_NewNode(kMarkupRow, nullptr, 0) : nullptr;
  rows->tail = after ? Markup_NewNode(kMarkupRow, nullptr, 0) : nullptr;
  if ((before && !rows->head) || (after && !rows->tail)) {
    Markup_Destroy(rows->head);
    Markup_Destroy(rows->tail);
    return 0;
  }
  return 1;
}

// Cannot fail, since the rows are already made. For a row [a, P(l1, l2), b] the result is P([a
// l1], [l2 b]). The old row is dissolved, so the caller must go on with the returned paragraph.
MarkupNode* RaiseParagraph(MarkupNode* row, MarkupNode* para, const Rows& rows) {
  if (MarkupNode* head = rows.head) {
    while (row->firstChild != para) {
      MarkupNode* child = row->firstChild;
      row->firstChild = child->next;
      Markup_LinkLast(head, child);
      Markup_MarkDirty(child);
    }
    // The new row takes the first line's place and the line goes last in it.
    MarkupNode* first = para->firstChild;
    head->parent = para;
    // Must come before the first line is linked into head, which changes that line's own next
    // link.
    head->next = first->next;
    para->firstChild = head;
    Markup_LinkLast(head, first);
    Markup_MarkDirty(first);
    Markup_MarkDirty(head);
  }
  if (MarkupNode* tail = rows.tail) {
    // Runs after the head step on purpose: with a single line the last child is by now the head
    // row, giving [[a l1] b], and the inner row dissolves when the line is normalised.
    Markup_WrapInParent(Markup_LastChild(para), tail);
    while (MarkupNode* child = para->next) {
      para->next = child->next;
      Markup_LinkLast(tail, child);
      Markup_MarkDirty(child);
    }
  }
  // Only the paragraph is left in the row here, so unwrapping puts it exactly where the row stood.
  Markup_Unwrap(row);
  Markup_MarkNeedsNormalise(para);
  return para;
}

}  // namespace

// Places the children left to right, tracking how far the current baseline is raised. With text of
// ascent 10, a fraction and the same text again, shift goes 0, 5, 0: half the ascent is added on
// entering the fraction and taken off on leaving it. Answers whether the box changed.
int32_t MarkupRow_Measure(MarkupNode* node, DrawPort*) {
  MarkupBox box = {};
  int32_t shift = 0;  // positive raises
  int32_t width = 0;
  int32_t halfAscent = 0;
  int32_t rightIsText = 1;
  for (MarkupNode* child = node->firstChild; child; child = child->next) {
    int32_t unused = 0;
    int32_t ascent = 0;
    const int32_t leftIsText = Edge(child, 1, &unused, &ascent);
    if (rightIsText && !leftIsText) {
      // If the row starts with a non-text item, halfAscent is still 0, so that item stays on the
      // baseline and text after it is lowered instead.
      shift += halfAscent;
    } else if (!rightIsText && leftIsText) {
      shift -= ascent / 2;
    }
    int32_t yOffset = 0;
    int32_t rightAscent = 0;
    rightIsText = Edge(child, 0, &yOffset, &rightAscent);
    if (rightIsText) halfAscent = rightAscent / 2;
    child->x = TextPort_Pixel(width);
    // y grows downwards, so a raised child gets a negative y.
    child->y = TextPort_Pixel(-shift);
    width += child->box.width;
    if (child->box.ascent + shift > box.ascent) box.ascent = child->box.ascent + shift;
    if (child->box.descent - shift > box.descent) box.descent = child->box.descent - shift;
    box.caretCount += child->box.caretCount;
    box.overhang = child->box.overhang;
    // Applied after the child is placed, so its right edge offset moves only the siblings that
    // follow.
    shift -= yOffset;
  }
  box.width = width;
  box.textAscent = box.ascent;
  const int32_t changed = MarkupBox_Differs(&box, &node->box);
  node->box = box;
  return changed;
}

// Picks the first child whose right edge reaches the point; a point left of the row gets the first
// child, one exactly on a boundary the left one. Beyond the last child the answer is the row's
// whole caret count.
int32_t MarkupRow_CaretFromPoint(MarkupNode** node, DrawPort* port, ShortPoint point,
                                 int32_t* after) {
  int32_t sum = 0;
  MarkupNode* chosen = nullptr;
  *after = 0;
  for (MarkupNode* child = (*node)->firstChild; child; child = child->next) {
    if (child->x + child->box.width >= point.x) {
      chosen = child;
      break;
    }
    sum += child->box.caretCount;
  }
  if (!chosen || !MarkupKindTable[chosen->kind].caretFromPoint) return sum;
  return Markup_CaretIntoChild(node, chosen, port, point, after);
}

// Makes at most one structural change after hoisting, then returns with the node marked so that
// another pass continues. The loop cannot go on after a change because the child it stands on may
// be gone. The result may be another node in the row's place, so callers must use it.
MarkupNode* MarkupRow_Normalise(MarkupNode* node, const TextStyle*) {
  node = Markup_HoistCommonStyle(node);
  // Hoisting may have put a node of another kind in the row's place, and the rules below apply to
  // rows only.
  if (node->kind != kMarkupRow) return node;
  MarkupNode* only = node->firstChild;
  if (!only) return node;
  if (!only->next) {
    Markup_Unwrap(node);
    return only;
  }
  MarkupNode* prev = nullptr;
  for (MarkupNode* child = node->firstChild; child; prev = child, child = child->next) {
    if (IsEmptyItem(child)) {  // 1
      Markup_Destroy(child);
      Markup_MarkNeedsNormalise(node);
      return node;
    }
    if (child->kind == kMarkupRow) {  // 2
      Markup_Unwrap(child);
      Markup_MarkNeedsNormalise(node);
      return node;
    }
    if (child->kind == kMarkupStyle && child->firstChild &&
        child->firstChild->kind == kMarkupPara && child->firstChild->firstChild) {  // 3
      // The paragraph is raised at once: left in the row, it would hoist
      // the style of its lines again.
      MarkupNode* para = child->firstChild;
      Rows rows;
      // The rows are made before the style is spread, so running out of memory leaves the run
      // whole and the scan moves on.
      if (!PrepareRaise(node, child, &rows)) continue;
      if (!SpreadStyleOverLines(child)) {
        Markup_Destroy(rows.head);
        Markup_Destroy(rows.tail);
        continue;
      }
      return RaiseParagraph(node, para, rows);
    }
    if (prev && prev->kind == kMarkupStyle && child->kind == kMarkupStyle &&
        TextStyle_Equal(&prev->data.style, &child->data.style)) {  // 4
      if (MarkupNode* both = Markup_NewNode(kMarkupRow, nullptr, 0)) {
        MoveChildren(prev, both);
        MoveChildren(child, both);
        // Both runs have been emptied by now, so the new row becomes the only child of prev and
        // destroying child loses no content.
        Markup_AppendChild(prev, both);
        Markup_MarkDirty(both);
        Markup_MarkNeedsNormalise(both);
        Markup_Destroy(child);
        Markup_MarkNeedsNormalise(node);
        return node;
      }
      continue;
    }
    if (prev && prev->kind == kMarkupText && child->kind == kMarkupText) {  // 5
      int32_t length = 0;
      const char* text = Markup_GetText(child, &length);
      // The text is appended before its run is destroyed; if that fails, both runs stay as they
      // are.
      if (Markup_AppendText(prev, text, length)) {
        Markup_Destroy(child);
        Markup_MarkNeedsNormalise(node);
        return node;
      }
      continue;
    }
    if (child->kind == kMarkupPara && child->firstChild) {  // 6
      Rows rows;
      if (PrepareRaise(node, child, &rows)) return RaiseParagraph(node, child, rows);
    }
  }
  return node;
}

// Splitting at a width.

namespace {

// Tries one child with a limit measured from that child's start. The caller's limit is put back
// afterwards, as Markup_SplitRow still needs it for later tries.
int32_t TrySplit(MarkupNode* child, MarkupSplit* split, int32_t limit) {
  const MarkupSplitFn slot = MarkupKindTable[child->kind].splitAtWidth;
  if (!slot) return 0;
  const int32_t saved = split->limit;
  split->limit = limit;
  const int32_t done = slot(child, split);
  split->limit = saved;
  return done;
}

// Siblings link forwards only, so this walks from the start; null for the first child ends the
// backward search.
MarkupNode* Before(MarkupNode* node, MarkupNode* child) {
  MarkupNode* before = node->firstChild;
  if (before == child) return nullptr;
  while (before && before->next != child) before = before->next;
  return before;
}

// Copies of the children from `from` up to (not including) `to`, appended
// to the row; 0 when one cannot be made.
int32_t CopyChildren(MarkupNode* row, MarkupNode* from, MarkupNode* to) {
  for (MarkupNode* child = from; child && child != to; child = child->next) {
    MarkupNode* copy = Markup_Clone(child);
    if (!copy) return 0;
    Markup_LinkLast(row, copy);
  }
  return 1;
}

}  // namespace

// Finds the child the limit falls in, splits it, and rebuilds the siblings around the two parts
// from copies, leaving the original row intact. Answers 0 when no split was found; 1 with failed
// set means a place was found but the parts could not be made.
int32_t Markup_SplitRow(MarkupNode* node, MarkupSplit* split) {
  int32_t remaining = split->limit;
  MarkupNode* at = node->firstChild;
  // With widths 40, 30, 50 and limit 100, remaining goes 100, 60, 30 and the third child is split
  // at 30. A limit of -1 stops at the first child.
  while (at && at->box.width < remaining) {
    remaining -= at->box.width;
    at = at->next;
  }
  // The whole row is narrower than the limit, so there is nothing to cut.
  if (!at) return 0;
  MarkupNode* chosen = nullptr;
  if (TrySplit(at, split, remaining)) {
    chosen = at;
  } else if (split->bestFit) {
    for (MarkupNode* child = Before(node, at); child; child = Before(node, child)) {
      // Earlier children lie wholly before the limit, so the full limit, wider than any of them,
      // lets their last space qualify.
      if (TrySplit(child, split, split->limit)) {
        chosen = child;
        break;
      }
    }
  } else {
    for (MarkupNode* child = at->next; child; child = child->next) {
      // These children start past the limit, so the first space in any of them will do.
      if (TrySplit(child, split, -1)) {
        chosen = child;
        break;
      }
    }
  }
  if (!chosen) return 0;
  if (split->failed) return 1;
  const bool first = chosen == node->firstChild;
  const bool last = chosen->next == nullptr;
  // Null here is expected when the chosen child is at that end: its part then stands alone,
  // without a row around it.
  MarkupNode* left = first ? nullptr : Markup_NewNode(kMarkupRow, nullptr, 0);
  MarkupNode* right = last ? nullptr : Markup_NewNode(kMarkupRow, nullptr, 0);
  const bool made = (first || (left && CopyChildren(left, node->firstChild, chosen))) &&
                    (last || (right && CopyChildren(right, chosen->next, nullptr)));
  if (!made) {
    Markup_Destroy(left);
    Markup_Destroy(right);
    split->failed = 1;
    return 1;
  }
  if (left) {
    Markup_LinkLast(left, split->left);
    split->left = left;
  }
  if (right) {
    // Linked in by hand because the right part must precede the copied siblings, while
    // Markup_LinkLast only appends.
    split->right->parent = right;
    split->right->next = right->firstChild;
    right->firstChild = split->right;
    split->right = right;
  }
  return 1;
}
