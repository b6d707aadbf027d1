// Style runs and alternatives: their slots and operations.
#include "engine/base/mem.h"
#include "text/markup_leaf.h"
#include "text/markup_para.h"
#include "text/markup_slots.h"

namespace {

constexpr int32_t kAltGrowth = 5;

}  // namespace

// Style runs.

void Markup_ApplyStyleToRun(MarkupNode* node, const TextStyle* style) {
  TextStyle_Inherit(&node->data.style, style, &node->data.style);
  // Everything inside is measured again in the new font.
  Markup_MarkSubtreeDirty(node);
}

int32_t MarkupStyle_Measure(MarkupNode* node, DrawPort*) {
  MarkupBox box = {};
  if (MarkupNode* child = node->firstChild) {
    child->x = 0;
    child->y = 0;
    box = child->box;
  }
  const int32_t changed = MarkupBox_Differs(&box, &node->box);
  node->box = box;
  return changed;
}

void MarkupStyle_Draw(MarkupNode* node, DrawPort* port) {
  const TextStyle saved = port->style;
  TextStyle_Inherit(&port->style, &node->data.style, &saved);
  TextPort_SelectStyleFont(port);
  Markup_DrawChildren(node, port);
  port->style = saved;
  TextPort_SelectStyleFont(port);
}

void MarkupStyle_StyleToChild(MarkupNode* node, MarkupNode*, const TextStyle*, TextStyle* out) {
  *out = node->data.style;
}

int32_t MarkupStyle_CaretFromPoint(MarkupNode** node, DrawPort* port, ShortPoint point,
                                   int32_t* after) {
  MarkupNode* child = (*node)->firstChild;
  *after = 0;
  if (!child) return 0;
  return Markup_CaretIntoChild(node, child, port, point, after);
}

int32_t MarkupStyle_CloneData(MarkupNode* copy, const MarkupNode* source) {
  copy->data.style = source->data.style;
  return 1;
}

MarkupNode* MarkupStyle_Normalise(MarkupNode* node, const TextStyle* inherited) {
  MarkupNode* child = node->firstChild;
  if (!child) return node;
  if (child->kind == kMarkupStyle) {
    // The inner run wins where it sets a field; script levels add.
    TextStyle_Inherit(&child->data.style, &child->data.style, &node->data.style);
  } else if (child->kind != kMarkupEmpty && !TextStyle_Reduce(&node->data.style, inherited)) {
    return node;
  }
  Markup_Unwrap(node);
  Markup_MarkNeedsNormalise(child);
  return child;
}

int32_t Markup_SplitStyle(MarkupNode* node, MarkupSplit* split) {
  MarkupNode* child = node->firstChild;
  if (!child || !MarkupKindTable[child->kind].splitAtWidth) return 0;
  const TextStyle saved = split->port.style;
  TextStyle_Inherit(&split->port.style, &node->data.style, &saved);
  TextPort_SelectStyleFont(&split->port);
  split->fontChanged = 1;
  const int32_t done = MarkupKindTable[child->kind].splitAtWidth(child, split);
  split->port.style = saved;
  if (!done || split->failed) return done;
  MarkupNode* leftRun = Markup_CloneNode(node);
  MarkupNode* rightRun = Markup_CloneNode(node);
  if (!leftRun || !rightRun) {
    Markup_Destroy(leftRun);
    Markup_Destroy(rightRun);
    split->failed = 1;
    return 1;
  }
  Markup_AppendChild(leftRun, split->left);
  Markup_AppendChild(rightRun, split->right);
  split->left = leftRun;
  split->right = rightRun;
  return 1;
}

// Alternatives.

int32_t MarkupAlt_Init(MarkupNode* node) {
  MarkupAltData& alt = node->data.alt;
  alt.entries = static_cast<MarkupAltEntry*>(Mem_Alloc(kAltGrowth * sizeof(MarkupAltEntry), 0));
  if (!alt.entries) return 0;
  alt.capacity = kAltGrowth;
  alt.count = 0;
  alt.shown = 0;
  return 1;
}

void MarkupAlt_Destroy(MarkupNode* node) {
  MarkupAltData& alt = node->data.alt;
  for (int32_t i = alt.count - 1; i >= 0; --i) Markup_Destroy(alt.entries[i].tree);
  alt.count = 0;
  Mem_Free(alt.entries);
  alt.entries = nullptr;
  alt.capacity = 0;
}

int32_t Markup_AddAlternative(MarkupNode* node, MarkupNode* tree) {
  MarkupAltData& alt = node->data.alt;
  if (alt.count >= alt.capacity) {
    void* block = alt.entries;
    const size_t size = static_cast<size_t>(alt.capacity + kAltGrowth) * sizeof(MarkupAltEntry);
    if (block ? !Mem_Realloc(&block, size, 1) : !(block = Mem_Alloc(size, 0))) return 0;
    alt.entries = static_cast<MarkupAltEntry*>(block);
    alt.capacity += kAltGrowth;
  }
  tree->parent = nullptr;
  tree->next = nullptr;
  alt.entries[alt.count] = {tree, 1};
  return ++alt.count;
}

int32_t Markup_AlternativeCount(const MarkupNode* node) {
  return node->data.alt.count;
}

MarkupNode* Markup_GetAlternative(const MarkupNode* node, int32_t n) {
  const MarkupAltData& alt = node->data.alt;
  return n >= 1 && n <= alt.count ? alt.entries[n - 1].tree : nullptr;
}

void Markup_RemoveAlternative(MarkupNode* node, int32_t n) {
  MarkupAltData& alt = node->data.alt;
  if (n < 1 || n > alt.count) return;
  Markup_Destroy(alt.entries[n - 1].tree);
  for (int32_t i = n; i < alt.count; ++i) alt.entries[i - 1] = alt.entries[i];
  --alt.count;
  // The others move up, so whatever was shown is no longer meant.
  alt.shown = 0;
  Markup_MarkDirty(node);
}

MarkupNode* Markup_GetShownAlternative(const MarkupNode* node) {
  return Markup_GetAlternative(node, node->data.alt.shown);
}

MarkupNode* Markup_GetAlternativeSelection(const MarkupNode* node, int32_t* shown) {
  *shown = node->data.alt.shown;
  return Markup_GetShownAlternative(node);
}

void Markup_SetSelector(MarkupNode* node, int32_t value) {
  int32_t* selector = node->kind == kMarkupPara  ? &node->data.para.alignment
                      : node->kind == kMarkupAlt ? &node->data.alt.shown
                                                 : nullptr;
  if (!selector || *selector == value) return;
  *selector = value;
  Markup_MarkDirty(node);
}

void Markup_RefreshAlternative(MarkupNode* node, int32_t n) {
  if (n != node->data.alt.shown) return;
  MarkupNode* tree = Markup_GetShownAlternative(node);
  if (tree && tree->dirty != kMarkupClean) Markup_MarkDirty(node);
}

int32_t MarkupAlt_Measure(MarkupNode* node, DrawPort* port) {
  MarkupAltData& alt = node->data.alt;
  for (int32_t i = 0; i < alt.count; ++i) alt.entries[i].needsLayout = 1;
  MarkupBox box = {};
  if (MarkupNode* tree = Markup_GetShownAlternative(node)) {
    Markup_MarkSubtreeDirty(tree);
    Markup_Layout(tree, port);
    alt.entries[alt.shown - 1].needsLayout = 0;
    tree->x = 0;
    tree->y = 0;
    box = tree->box;
    box.caretCount = 1;
  }
  const int32_t changed = MarkupBox_Differs(&box, &node->box);
  node->box = box;
  return changed;
}

void MarkupAlt_Draw(MarkupNode* node, DrawPort* port) {
  MarkupNode* tree = Markup_GetShownAlternative(node);
  if (!tree) return;
  MarkupAltEntry& entry = node->data.alt.entries[node->data.alt.shown - 1];
  if (entry.needsLayout) {
    Markup_Layout(tree, port);
    entry.needsLayout = 0;
  }
  Markup_Draw(tree, port);
}

int32_t MarkupAlt_Edge(MarkupNode* node, int32_t left, int32_t* yOffset, int32_t* textAscent) {
  MarkupNode* tree = Markup_GetShownAlternative(node);
  if (!tree) {
    *textAscent = 0;
    return 1;
  }
  const MarkupEdgeFn edge = MarkupKindTable[tree->kind].edge;
  return edge ? edge(tree, left, yOffset, textAscent) : 0;
}

int32_t MarkupAlt_NeedsBrackets(MarkupNode* node) {
  MarkupNode* tree = Markup_GetShownAlternative(node);
  return tree ? Markup_NeedsBrackets(tree) : 0;
}

size_t MarkupAlt_PlainText(MarkupNode* node, char** cursor, const MarkupWriteOptions* options) {
  MarkupNode* tree = Markup_GetShownAlternative(node);
  if (!tree || !MarkupKindTable[tree->kind].plainText) return 0;
  return MarkupKindTable[tree->kind].plainText(tree, cursor, options);
}

void MarkupAlt_CaretCount(MarkupNode* node) {
  node->box.caretCount = Markup_GetShownAlternative(node) ? 1 : 0;
}

int32_t MarkupAlt_CloneData(MarkupNode*, const MarkupNode*) {
  return 0;
}
