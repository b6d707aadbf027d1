// The passes over markup trees that do not depend on the kind: layout,
// drawing, caret counts and the normaliser; the queries; and the slot forms
// several kinds share.
#include "text/markup.h"

namespace {

// Runs the passes over markup trees that are the same for every kind and looks up the kind's own
// step in MarkupKindTable. Layout goes depth first: dirty children are laid out in their own
// style, and the parent is measured again only when something it depends on changed. Drawing and
// caret search pass one port down the tree and put its origin or style back after a child. The
// normaliser rebuilds child lists from the bottom up and may answer a different root. The counter
// here records measure calls for the tests.
int64_t g_measureCount = 0;

// Passes of the normaliser over one node before it gives up (the tree stays
// well formed, only not fully normal); a guard against hostile documents.
constexpr int32_t kNormalisePassLimit = 1 << 20;

// A kind without a measure slot keeps its box, answers 0 for no change and is not counted.
int32_t Measure(MarkupNode* node, DrawPort* port) {
  const MarkupMeasureFn measure = MarkupKindTable[node->kind].measure;
  if (!measure) return 0;
  ++g_measureCount;
  return measure(node, port);
}

}  // namespace

// The slot gives what the node adds for this child, and TextStyle_Inherit completes it from the
// inherited style. The local is not initialised, so a slot has to fill it. When out is the port's
// own style, the caller passes a saved copy as style.
void Markup_ChildStyle(MarkupNode* node, MarkupNode* child, const TextStyle* style,
                       TextStyle* out) {
  const MarkupStyleToChildFn slot = MarkupKindTable[node->kind].styleToChild;
  if (!slot) {
    *out = *style;
    return;
  }
  TextStyle added;
  slot(node, child, style, &added);
  TextStyle_Inherit(out, &added, style);
}

// Answers what the measure slot answers, which tells the parent whether it must be measured too; 0
// stops the change from spreading upwards. The port must already hold this node's style and font.
int32_t Markup_LayoutNode(MarkupNode* node, DrawPort* port) {
  const MarkupKind& row = MarkupKindTable[node->kind];
  if (row.laysOutChildren) {
    if (node->dirty == kMarkupClean) return 0;
  } else {
    int32_t count = 0;
    int32_t changed = 0;
    int32_t styleChanged = 0;
    const TextStyle saved = port->style;
    for (MarkupNode* child = node->firstChild; child; child = child->next) {
      ++count;
      int32_t restyled = 0;
      if (row.styleToChild) {
        TextStyle childStyle;
        Markup_ChildStyle(node, child, &saved, &childStyle);
        if (!TextStyle_Equal(&childStyle, &port->style)) {
          port->style = childStyle;
          TextPort_SelectStyleFont(port);
          restyled = styleChanged = 1;
        }
      }
      if (child->dirty != kMarkupClean && Markup_LayoutNode(child, port)) changed = 1;
      if (restyled) port->style = saved;
    }
    // Measure works with the node's own font, so that font is selected again before it is reached.
    if (styleChanged) TextPort_SelectStyleFont(port);
    // A different number of children forces a measure even when those left are clean. After one of
    // three children is removed, the count 2 differs from the stored 3, though no child reports a
    // change.
    if (count != node->childCount) {
      // Neither clean nor kMarkupDirty means that something below may have changed; such a node is
      // measured only if a child answered so.
      node->childCount = count;
    } else if (node->dirty != kMarkupDirty && !changed) {
      node->dirty = kMarkupClean;
      return 0;
    }
  }
  const int32_t answer = Measure(node, port);
  node->dirty = kMarkupClean;
  return answer;
}

// Works on a copy, so the caller's port keeps its style, while push and pop enclose the font
// selections made on the way.
int32_t Markup_Layout(MarkupNode* tree, const DrawPort* port) {
  if (!tree) return 0;
  DrawPort copy = *port;
  TextPort_Push(&copy);
  TextPort_SelectStyleFont(&copy);
  const int32_t changed = Markup_LayoutNode(tree, &copy);
  TextPort_Pop(&copy);
  return changed;
}

// Looks at the root's mark alone, so a change deep in the tree is laid out here only if the root
// was marked as well.
void Markup_Draw(MarkupNode* tree, const DrawPort* port) {
  if (!tree) return;
  if (tree->dirty != kMarkupClean) Markup_Layout(tree, port);
  DrawPort copy = *port;
  TextPort_BeginDrawing(&copy);
  TextPort_SelectStyleFont(&copy);
  if (MarkupKindTable[tree->kind].draw) MarkupKindTable[tree->kind].draw(tree, &copy);
  TextPort_EndDrawing(&copy);
}

// Child positions are relative to the parent. With the origin at (100, 50), a child at (12, -3) is
// drawn at (112, 47), and the origin is put back before the next one.
void Markup_DrawChildren(MarkupNode* node, DrawPort* port) {
  const int16_t x = port->x;
  const int16_t y = port->y;
  for (MarkupNode* child = node->firstChild; child; child = child->next) {
    const MarkupDrawFn draw = MarkupKindTable[child->kind].draw;
    if (!draw) continue;
    port->x = static_cast<int16_t>(x + child->x);
    port->y = static_cast<int16_t>(y + child->y);
    draw(child, port);
    port->x = x;
    port->y = y;
  }
}

// Children go first because a parent's count is built from theirs. The nodes stay dirty, so a
// later layout still measures them.
void Markup_UpdateCaretCounts(MarkupNode* node) {
  if (node->dirty == kMarkupClean) return;
  for (MarkupNode* child = node->firstChild; child; child = child->next)
    Markup_UpdateCaretCounts(child);
  if (MarkupKindTable[node->kind].caretCount) MarkupKindTable[node->kind].caretCount(node);
}

// The answer may be another node than the one passed in, so callers must go on with the result. A
// null style means inheriting from a zero-filled one.
MarkupNode* Markup_Normalise(MarkupNode* node, const TextStyle* style) {
  TextStyle inherited;
  if (style) {
    inherited = *style;
  } else {
    TextStyle_Fill(&inherited, 0);
  }
  // A slot can ask for another pass by setting the mark again. If it answered a new node, the
  // condition tests that one.
  for (int32_t pass = 0; node->needsNormalise && pass < kNormalisePassLimit; ++pass) {
    int32_t changed = 0;
    MarkupNode* pending = node->firstChild;
    // The list is taken apart and relinked child by child, since a child may come back as a
    // different node.
    node->firstChild = nullptr;
    MarkupNode* last = nullptr;
    while (pending) {
      MarkupNode* child = pending;
      pending = child->next;
      MarkupNode* result = child;
      if (child->needsNormalise) {
        // The child's style is asked while it stands at its place.
        Markup_LinkLast(node, child);
        TextStyle childStyle;
        Markup_ChildStyle(node, child, &inherited, &childStyle);
        if (last) {
          last->next = nullptr;
        } else {
          node->firstChild = nullptr;
        }
        child->parent = nullptr;
        // Read before the call, because the child may no longer exist afterwards.
        const int32_t wasDirty = child->dirty != kMarkupClean;
        result = Markup_Normalise(child, &childStyle);
        if (result != child && wasDirty) changed = 1;
      }
      if (result->dirty != kMarkupClean) changed = 1;
      result->parent = node;
      result->next = nullptr;
      if (last) {
        last->next = result;
      } else {
        node->firstChild = result;
      }
      last = result;
    }
    if (changed) Markup_MarkDirty(node);
    // Cleared before the slot runs; clearing it later would wipe out a request for another pass.
    node->needsNormalise = 0;
    const MarkupNormaliseFn slot = MarkupKindTable[node->kind].normalise;
    if (slot) node = slot(node, &inherited);
  }
  return node;
}

// Turns a node whose children are style runs of one equal style into a single run around the node,
// ignoring empty slots. A row of S(a), an empty slot and S(b) becomes S(row of a, empty, b).
// Otherwise the node comes back unchanged.
MarkupNode* Markup_HoistCommonStyle(MarkupNode* node) {
  const TextStyle* common = nullptr;
  for (MarkupNode* child = node->firstChild; child; child = child->next) {
    if (child->kind == kMarkupStyle) {
      if (common && !TextStyle_Equal(common, &child->data.style)) return node;
      common = &child->data.style;
    } else if (child->kind != kMarkupEmpty) {
      return node;
    }
  }
  if (!common) return node;
  MarkupNode* run = Markup_NewNode(kMarkupStyle, nullptr, 0);
  if (!run) return node;
  // The common style points into a child that is unwrapped below, so it is copied first.
  run->data.style = *common;
  Markup_WrapInParent(node, run);
  for (MarkupNode* child = node->firstChild; child;) {
    MarkupNode* next = child->next;
    if (child->kind == kMarkupStyle) Markup_Unwrap(child);
    child = next;
  }
  Markup_MarkNeedsNormalise(node);
  return run;
}

int32_t Markup_CaretOffset(MarkupNode* node) {
  if (!node->parent) return 0;
  return Markup_ChildCaretOffset(node->parent, node);
}

// Slots usually start from Markup_CaretOffset of the node, which asks its parent in turn, so the
// offsets add up until the root answers 0.
int32_t Markup_ChildCaretOffset(MarkupNode* node, MarkupNode* child) {
  const MarkupChildCaretOffsetFn slot = MarkupKindTable[node->kind].childCaretOffset;
  if (!slot) return Markup_CaretOffset(node);
  return slot(node, child);
}

// Here position is the caret index at which the node starts. With position 10 and child counts 2,
// 0 and 3, caret 12 gives the third child, and caret 15 lies past the end and gives null.
MarkupNode* Markup_ChildAtCaret(MarkupNode* node, int32_t position, int32_t caret) {
  int32_t end = position;
  for (MarkupNode* child = node->firstChild; child; child = child->next) {
    end += child->box.caretCount;
    if (end > caret) return child;
  }
  return nullptr;
}

MarkupNode* Markup_LastLeaf(MarkupNode* node) {
  while (node->firstChild) node = Markup_LastChild(node);
  return node;
}

// A given point is moved by each step's offset and so ends at the leaf's origin. A fraction or
// fence stops the walk, since its flags are 0.
MarkupNode* Markup_LastCaretLeaf(MarkupNode* node, ShortPoint* point) {
  while ((MarkupKindTable[node->kind].flags & kMarkupCaretDescends) && node->firstChild) {
    node = Markup_LastChild(node);
    if (point) {
      point->x = static_cast<int16_t>(point->x + node->x);
      point->y = static_cast<int16_t>(point->y + node->y);
    }
  }
  return node;
}

// Stops at a paragraph, which Markup_LastCaretLeaf would enter.
MarkupNode* Markup_LastTransparentLeaf(MarkupNode* node) {
  while ((MarkupKindTable[node->kind].flags & kMarkupTransparent) && node->firstChild)
    node = Markup_LastChild(node);
  return node;
}

int32_t Markup_NeedsBrackets(MarkupNode* node) {
  const MarkupNeedsBracketsFn slot = MarkupKindTable[node->kind].needsBrackets;
  return slot ? slot(node) : 0;
}

int32_t MarkupBox_Differs(const MarkupBox* fresh, const MarkupBox* stored) {
  return fresh->width != stored->width || fresh->overhang != stored->overhang ||
         fresh->ascent != stored->ascent || fresh->descent != stored->descent ||
         fresh->caretCount != stored->caretCount;
}

// The node pointer goes in and out, so a slot can replace it with the deeper node that was hit.
// Without a slot, *after is left as it was.
int32_t Markup_CaretFromPoint(MarkupNode** node, DrawPort* port, ShortPoint point, int32_t* after) {
  const MarkupCaretFromPointFn slot = MarkupKindTable[(*node)->kind].caretFromPoint;
  if (!slot) return 0;
  return slot(node, port, point, after);
}

// The point is first clamped to the child's box, so one outside it finds the nearest edge: for a
// child at x 20 and 30 wide, x 60 becomes 40 and then 30. Heights above the baseline are negative.
int32_t Markup_CaretIntoChild(MarkupNode** node, MarkupNode* child, DrawPort* port,
                              ShortPoint point, int32_t* after) {
  MarkupNode* parent = *node;
  int32_t x = point.x - child->x;
  int32_t y = point.y - child->y;
  if (x < 0) x = 0;
  if (x > child->box.width) x = child->box.width;
  if (y > child->box.descent) y = child->box.descent;
  if (y < -child->box.textAscent) y = -child->box.textAscent;
  const TextStyle saved = port->style;
  Markup_ChildStyle(parent, child, &saved, &port->style);
  const int32_t restyled = !TextStyle_Equal(&saved, &port->style);
  if (restyled) TextPort_SelectStyleFont(port);
  *node = child;
  const int32_t answer = Markup_CaretFromPoint(
      node, port, ShortPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)}, after);
  if (restyled) {
    port->style = saved;
    TextPort_SelectStyleFont(port);
  }
  return answer;
}

// Shared slot forms.

int32_t Markup_EdgeChildren(MarkupNode* node, int32_t left, int32_t* yOffset, int32_t* textAscent) {
  MarkupNode* child = left ? node->firstChild : Markup_LastChild(node);
  if (!child) return 0;
  // The offset is added to, level by level, so the caller must set it before the first call.
  if (!left) *yOffset += child->y;
  const MarkupEdgeFn edge = MarkupKindTable[child->kind].edge;
  return edge ? edge(child, left, yOffset, textAscent) : 0;
}

int32_t Markup_EdgeNotText(MarkupNode*, int32_t, int32_t*, int32_t*) {
  return 0;
}

// With node offset 5 and child counts 2, 1 and 4, the third child starts at 5 + 2 + 1 = 8. A null
// child gives the offset behind the last one.
int32_t Markup_ChildCaretOffsetChildren(MarkupNode* node, MarkupNode* child) {
  int32_t offset = Markup_CaretOffset(node);
  for (MarkupNode* before = node->firstChild; before && before != child; before = before->next)
    offset += before->box.caretCount;
  return offset;
}

int32_t Markup_NeedsBracketsAnyChild(MarkupNode* node) {
  for (MarkupNode* child = node->firstChild; child; child = child->next)
    if (Markup_NeedsBrackets(child)) return 1;
  return 0;
}

void Markup_CaretCountSum(MarkupNode* node) {
  int32_t sum = 0;
  for (MarkupNode* child = node->firstChild; child; child = child->next)
    sum += child->box.caretCount;
  node->box.caretCount = sum;
}

// The middle counts as before: at width 10, x 5 gives 0 and x 6 gives 1.
int32_t Markup_LeafCaretFromPoint(MarkupNode** node, DrawPort*, ShortPoint point, int32_t* after) {
  *after = point.x > (*node)->box.width / 2 ? 1 : 0;
  return *after;
}

int32_t Markup_Answer0(MarkupNode*) {
  return 0;
}

int32_t Markup_Answer1(MarkupNode*) {
  return 1;
}

int32_t Markup_KeepsTogether(MarkupNode*, MarkupNode*) {
  return 1;
}

int32_t Markup_NoSplit(MarkupNode*, MarkupSplit*) {
  return 0;
}

int64_t Markup_TestMeasureCount() {
  return g_measureCount;
}

void Markup_TestResetMeasureCount() {
  g_measureCount = 0;
}
