// Nodes and links of markup trees: creating, linking, unlinking,
// destroying and cloning, and the dirty and needs-normalise marks.
#include <cstring>

#include "engine/base/mem.h"
#include "text/markup.h"

namespace {

// Alternatives own trees that are not their children. Before such a node is
// freed its trees are linked in as its children, so that one walk frees
// everything without recursion.
void AdoptAlternativeTrees(MarkupNode* node) {
  MarkupAltData& alt = node->data.alt;
  // Keeping the last child at hand lets each tree be appended without walking the list again.
  MarkupNode* last = Markup_LastChild(node);
  for (int32_t i = 0; i < alt.count; ++i) {
    MarkupNode* tree = alt.entries[i].tree;
    if (!tree) continue;
    tree->parent = node;
    tree->next = nullptr;
    if (last) {
      last->next = tree;
    } else {
      node->firstChild = tree;
    }
    last = tree;
  }
  // FreeDetached comes back to this node once its children are gone. With the count at 0 the freed
  // trees are not linked in a second time, and the destroy slot finds no entries to follow.
  alt.count = 0;
}

// Frees a detached subtree: always descends to the first child, frees
// leaves, and climbs back to a parent whose children are gone.
void FreeDetached(MarkupNode* root) {
  MarkupNode* node = root;
  while (node) {
    if (node->kind == kMarkupAlt) AdoptAlternativeTrees(node);
    if (node->firstChild) {
      node = node->firstChild;
      continue;
    }
    // The root's own links are ignored, so the walk ends there and never reaches its siblings or
    // parent.
    MarkupNode* parent = node == root ? nullptr : node->parent;
    MarkupNode* next = node == root ? nullptr : node->next;
    // Unhooks the node before it is freed. When the last child goes, the parent's firstChild
    // becomes null and the parent is treated as a leaf on the way back.
    if (parent) parent->firstChild = next;
    if (MarkupKindTable[node->kind].destroy) MarkupKindTable[node->kind].destroy(node);
    Mem_Free(node);
    node = next ? next : parent;
  }
}

}  // namespace

MarkupNode* Markup_NewNode(int32_t kind, MarkupNode* parent, uint32_t user) {
  if (kind < 0 || kind >= kMarkupKindCount) return nullptr;
  const MarkupKind& row = MarkupKindTable[kind];
  // Only the kind's own size is allocated, which may be less than sizeof(MarkupNode). Assigning or
  // copying a whole MarkupNode could therefore run past the block.
  auto* node = static_cast<MarkupNode*>(Mem_Alloc(row.nodeSize, 0));
  if (!node) return nullptr;
  node->kind = kind;
  node->firstChild = nullptr;
  node->next = nullptr;
  node->user = user;
  // Starts clean so that Markup_MarkDirty below does its work; a node already dirty would return
  // at once and leave the ancestors unmarked.
  node->dirty = kMarkupClean;
  node->childCount = 0;
  node->parent = nullptr;
  node->needsNormalise = 1;
  node->x = 0;
  node->y = 0;
  node->box = MarkupBox{};
  // Kind data starts zeroed, so that no slot ever reads uninitialised
  // fields (structures fill theirs only when first measured).
  const size_t header = offsetof(MarkupNode, data);
  if (row.nodeSize > header) std::memset(&node->data, 0, row.nodeSize - header);
  // A refusing init slot must release what it allocated itself, because the destroy slot is not
  // run here.
  if (row.init && !row.init(node)) {
    Mem_Free(node);
    return nullptr;
  }
  // Linking comes before marking, so that the mark climbs to the parent and its ancestors.
  if (parent) Markup_AppendChild(parent, node);
  Markup_MarkDirty(node);
  return node;
}

MarkupNode* Markup_AppendChild(MarkupNode* parent, MarkupNode* child) {
  if (!parent) return child;
  Markup_LinkLast(parent, child);
  return parent;
}

// The child must already be detached: its old links are overwritten without repairing the list it
// came from. Finding the end takes a walk over all siblings.
void Markup_LinkLast(MarkupNode* parent, MarkupNode* child) {
  child->parent = parent;
  child->next = nullptr;
  MarkupNode* last = Markup_LastChild(parent);
  if (last) {
    last->next = child;
  } else {
    parent->firstChild = child;
  }
}

void Markup_WrapInParent(MarkupNode* node, MarkupNode* wrapper) {
  MarkupNode* parent = node->parent;
  // The wrapper takes over the node's links before they are overwritten below. It should have no
  // children of its own, since its firstChild is replaced.
  wrapper->parent = parent;
  wrapper->next = node->next;
  if (parent) {
    if (parent->firstChild == node) {
      parent->firstChild = wrapper;
    } else {
      MarkupNode* before = parent->firstChild;
      while (before && before->next != node) before = before->next;
      if (before) before->next = wrapper;
    }
  }
  wrapper->firstChild = node;
  node->parent = wrapper;
  node->next = nullptr;
  if (parent) Markup_MarkDirty(parent);
  Markup_MarkDirty(wrapper);
  Markup_MarkDirty(node);
}

// The child is not freed; the caller owns it again with its subtree. The replacement must not be
// linked elsewhere, as its old parent is not updated.
void Markup_ReplaceChild(MarkupNode* parent, MarkupNode* child, MarkupNode* replacement) {
  if (parent) {
    // Without a replacement the gap closes: whatever pointed to the child now points to its next
    // sibling.
    MarkupNode* after = replacement ? replacement : child->next;
    if (replacement) {
      replacement->parent = parent;
      replacement->next = child->next;
    }
    if (parent->firstChild == child) {
      parent->firstChild = after;
    } else {
      MarkupNode* before = parent->firstChild;
      while (before && before->next != child) before = before->next;
      if (before) before->next = after;
    }
    Markup_MarkDirty(parent);
    Markup_MarkNeedsNormalise(parent);
  } else if (replacement) {
    replacement->parent = nullptr;
    replacement->next = nullptr;
  }
  child->parent = nullptr;
  child->next = nullptr;
}

// For a parent with children A, N, D, where N holds B and C, the result is A, B, C, D. Without a
// parent the children stay chained as siblings, so the caller must have kept a pointer to the
// first.
void Markup_Unwrap(MarkupNode* node) {
  MarkupNode* parent = node->parent;
  MarkupNode* first = node->firstChild;
  MarkupNode* last = nullptr;
  for (MarkupNode* child = first; child; child = child->next) {
    child->parent = parent;
    last = child;
  }
  if (parent) {
    MarkupNode* after = node->next;
    if (last) last->next = after;
    // A node without children is simply skipped over, as its next sibling becomes the head.
    MarkupNode* head = first ? first : after;
    if (parent->firstChild == node) {
      parent->firstChild = head;
    } else {
      MarkupNode* before = parent->firstChild;
      while (before && before->next != node) before = before->next;
      if (before) before->next = head;
    }
  } else if (last) {
    last->next = nullptr;
  }
  // The loop must stop at the last former child, because its next pointer now leads to the
  // siblings that followed the node.
  for (MarkupNode* child = first; child; child = child == last ? nullptr : child->next)
    Markup_MarkDirty(child);
  if (parent) Markup_MarkDirty(parent);
  // The links are cleared so that the destroy slot sees a lone node and cannot reach the children
  // that moved out.
  node->firstChild = nullptr;
  node->parent = nullptr;
  node->next = nullptr;
  if (MarkupKindTable[node->kind].destroy) MarkupKindTable[node->kind].destroy(node);
  Mem_Free(node);
}

void Markup_Destroy(MarkupNode* node) {
  if (!node) return;
  // Unlinking through Markup_ReplaceChild also marks the parent dirty and needing normalisation.
  if (node->parent) Markup_ReplaceChild(node->parent, node, nullptr);
  node->next = nullptr;
  FreeDetached(node);
}

void Markup_MarkDirty(MarkupNode* node) {
  // Relies on the rule that no ancestor of a dirty node is clean. Whoever links an already dirty
  // node under a clean parent must mark the parent, since marking the node again does nothing.
  if (node->dirty == kMarkupDirty) return;
  node->dirty = kMarkupDirty;
  // The climb ends at the first ancestor that is not clean, because those above it are marked
  // already. A fully dirty ancestor is thus not lowered to kMarkupDescendantDirty.
  for (MarkupNode* up = node->parent; up && up->dirty == kMarkupClean; up = up->parent)
    up->dirty = kMarkupDescendantDirty;
}

void Markup_MarkSubtreeDirty(MarkupNode* root) {
  // Post-order without recursion: children before their parent.
  MarkupNode* node = root;
  while (node->firstChild) node = node->firstChild;
  for (;;) {
    Markup_MarkDirty(node);
    // Tested before the next pointer is followed, so the siblings of the root are left alone.
    if (node == root) return;
    if (node->next) {
      node = node->next;
      while (node->firstChild) node = node->firstChild;
    } else {
      node = node->parent;
    }
  }
}

void Markup_MarkNeedsNormalise(MarkupNode* node) {
  // Climbs to the root each time, without stopping at nodes already marked, so that the normaliser
  // finds a marked path from the root down.
  for (; node; node = node->parent) node->needsNormalise = 1;
}

MarkupNode* Markup_NewEmptyRow(MarkupNode* parent) {
  MarkupNode* row = Markup_NewNode(kMarkupRow, nullptr, 0);
  if (!row) return nullptr;
  // The row joins the parent only once it is complete, so a failed allocation leaves the parent
  // unchanged.
  if (!Markup_NewNode(kMarkupEmpty, row, 0)) {
    Markup_Destroy(row);
    return nullptr;
  }
  if (parent) Markup_AppendChild(parent, row);
  return row;
}

// The copy gets the kind, the user word and the kind data. Position, box and marks are those of a
// new node, so it must be normalised and laid out again.
MarkupNode* Markup_CloneNode(const MarkupNode* node) {
  MarkupNode* copy = Markup_NewNode(node->kind, nullptr, node->user);
  if (!copy) return nullptr;
  const MarkupCloneDataFn cloneData = MarkupKindTable[node->kind].cloneData;
  if (cloneData && !cloneData(copy, node)) {
    Markup_Destroy(copy);
    return nullptr;
  }
  return copy;
}

MarkupNode* Markup_Clone(const MarkupNode* source) {
  MarkupNode* root = Markup_CloneNode(source);
  if (!root) return nullptr;
  // The two pointers move in step: to is the copy of from at the top of each round. This lets the
  // climb use the parent links of both trees instead of a stack.
  const MarkupNode* from = source;
  MarkupNode* to = root;
  for (;;) {
    const MarkupNode* next = nullptr;
    MarkupNode* under = nullptr;
    if (from->firstChild) {
      next = from->firstChild;
      under = to;
    } else {
      // After a leaf, climbs until a node has a next sibling. Reaching the source means that
      // everything is copied; the source's own siblings are not.
      while (from != source && !from->next) {
        from = from->parent;
        to = to->parent;
      }
      if (from == source) return root;
      next = from->next;
      under = to->parent;
    }
    MarkupNode* copy = Markup_CloneNode(next);
    if (!copy) {
      // The part built so far is a well-formed tree, so one call frees all of it.
      Markup_Destroy(root);
      return nullptr;
    }
    Markup_LinkLast(under, copy);
    from = next;
    to = copy;
  }
}

MarkupNode* Markup_LastChild(MarkupNode* node) {
  MarkupNode* child = node->firstChild;
  if (!child) return nullptr;
  while (child->next) child = child->next;
  return child;
}

// Counts the links themselves, because the childCount field is refreshed only by layout and may be
// out of date after an edit.
int32_t Markup_ChildCount(const MarkupNode* node) {
  int32_t count = 0;
  for (const MarkupNode* child = node->firstChild; child; child = child->next) ++count;
  return count;
}

// Indexes start at 0. One past the end gives null, and a negative one gives the first child.
MarkupNode* Markup_ChildAt(MarkupNode* node, int32_t index) {
  MarkupNode* child = node->firstChild;
  for (; child && index > 0; --index) child = child->next;
  return child;
}
