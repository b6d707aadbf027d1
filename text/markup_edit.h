// Carets, selections and structural edits of markup trees, all in caret
// indices (0 .. the root's caret count): the caret's line, the caret under
// a point, inverting a selection, the word or structure around a caret,
// finding (and cutting at) the leaf at a caret, deleting a range with its
// cut material, inserting a node, splitting a line at the caret, and
// applying, reading and aligning over a range.
//
// Rules:
// - Every operation takes a DrawPort whose pen stands at the tree's origin
//   (the port the tree is drawn with) and lays a dirty tree out first.
// - Operations that may replace the root take the tree by reference.
// - Delete and insert leave normalising to the caller (the editor
//   normalises and lays out after each edit); split, style and insert with
//   layout normalise themselves.
// - Where a position belongs: inside a text run, row, style run, empty slot
//   or paragraph line its last position is its end; a structure's last
//   position is the next item's first. A structure's first position is its
//   left edge.
// - A node handed in to be placed is either placed or destroyed, never
//   dropped while the answer says success.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "text/markup.h"

// The caret's line (top and bottom points in port coordinates).
void Markup_CaretRect(MarkupNode* tree, const DrawPort* port, int32_t caret, ShortPoint* top,
                      ShortPoint* bottom);
// The caret index under a point in port coordinates (clamped into the
// tree's box first); answers the node whose slot decided.
MarkupNode* Markup_CaretFromPoint(MarkupNode* tree, const DrawPort* port, ShortPoint point,
                                  int32_t* caret, int32_t* after);
// Inverts [start, end) on the port's device context; twice restores it.
void Markup_InvertRange(MarkupNode* tree, const DrawPort* port, int32_t start, int32_t end);
// The word (text between spaces, continuing across style changes) or the
// structure around the caret; with toLeft the word before the caret.
void Markup_WordRange(MarkupNode* tree, const DrawPort* port, int32_t caret, int32_t* start,
                      int32_t* end, int32_t toLeft);
// The leaf at the caret, a text run being cut there so that the caret
// falls between nodes; answers the caret index of that boundary.
int32_t Markup_FindLeafAt(MarkupNode** tree, int32_t caret, const DrawPort* port, MarkupNode** leaf,
                          int32_t* atLeftEdge);
// Removes [start, end); start and end both become the caret after it. The
// replacement (when given) is placed at the caret; the cut material (a row)
// goes to *cut when asked for, else is destroyed. 1, or 0 when out of
// memory (the replacement is then destroyed).
int32_t Markup_DeleteRange(MarkupNode** tree, int32_t* start, int32_t* end, const DrawPort* port,
                           MarkupNode* replacement, MarkupNode** cut);
// Puts the node at the caret; 1, or 0 (the node destroyed). With layOut
// the tree is normalised and laid out, else its caret counts refreshed.
int32_t Markup_InsertNode(MarkupNode** tree, int32_t caret, const DrawPort* port, MarkupNode* node,
                          int32_t layOut);
inline int32_t Markup_InsertNodeAndLayout(MarkupNode** tree, int32_t caret, const DrawPort* port,
                                          MarkupNode* node) {
  return Markup_InsertNode(tree, caret, port, node, 1);
}
// A new line at the caret: the root becomes (or its paragraph gets) two
// lines. 0 and the tree unchanged when the caret stands inside a structure
// or memory runs out.
int32_t Markup_SplitAtCaret(MarkupNode** tree, int32_t caret, const DrawPort* port,
                            int32_t insideStructures);
// Wraps the leaves of [start, end) in style runs of what the style adds to
// theirs; normalises and lays out.
void Markup_ApplyStyleToRange(MarkupNode** tree, const DrawPort* port, int32_t start, int32_t end,
                              const TextStyle* style);
// The style all leaves of [start, end) share (differing fields 0; the
// colour all 0 when any part of it is 0).
void Markup_GetRangeStyle(MarkupNode** tree, const DrawPort* port, int32_t start, int32_t end,
                          TextStyle* style);
// Gives every paragraph touched by [start, end] the alignment; whether any.
int32_t Markup_SetRangeAlignment(MarkupNode* tree, const DrawPort* port, int32_t start, int32_t end,
                                 int32_t alignment);
