// Markup trees: every piece of formatted text (labels, captions, value texts,
// typeset expressions, table cells, menu items) is a tree of MarkupNode
// records of 17 element kinds. A node holds its kind as a small integer; all
// behaviour of a kind is one row of MarkupKindTable, a table of slots. This
// module owns the node record, the table, the operations on trees that do
// not depend on the kind (creating, linking, destroying, cloning, marking
// dirty, laying out, drawing, normalising) and the caret counts.
//
// Rules:
// - A node owns its children and its kind data; a tree is owned by whoever
//   holds its root. No operation checks the kinds of its arguments: callers
//   keep trees well formed.
// - Every change of content goes through Markup_MarkDirty, so that layout
//   re-measures only what changed. A node is born dirty and needing
//   normalisation.
// - Trees are normalised (Markup_Normalise) after parsing, building and
//   every edit, before they are laid out. The root may change identity:
//   operations that may replace it return the new one or take it by
//   reference.
// - Nodes come from Mem_Alloc. Allocation failure is the only failure:
//   constructors answer null and leave nothing half built.
// - Destroying and cloning walk the tree without recursion; layout, drawing
//   and normalising recurse as deep as the tree is (the reader bounds the
//   nesting of what it reads, kMarkupMaxNesting).
// - One thread; the wrapping switch and the reader's nesting count are
//   process-wide.
//
// Node record (in memory only): the header below, then the kind data of
// the node's kind; a node is allocated with its kind's size (the header and
// its own member of `data`).
//
// | field           | type      | meaning                                               |
// |-----------------|-----------|-------------------------------------------------------|
// | kind            | int32     | row of MarkupKindTable                                |
// | firstChild      | pointer   | null without children                                 |
// | next            | pointer   | next sibling, null for the last child                 |
// | user            | uint32    | the holder's word, copied by cloning, never read here |
// | dirty           | int32     | 0 clean, 1 must be measured, 2 some descendant dirty  |
// | childCount      | int32     | refreshed by the layout pass                          |
// | parent          | pointer   | null for a root                                       |
// | needsNormalise  | int32     | 1 when the normaliser must visit the node             |
// | x, y            | int16     | origin relative to the parent's origin (y down)       |
// | box             | MarkupBox | width, overhang, text ascent, ascent, descent, carets |
// | data            | union     | the kind data                                         |
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/geom.h"
#include "engine/base/text_style.h"
#include "text/text_port.h"

struct MarkupNode;
struct MarkupVisit;  // the frame of a range operation (caret, selection, edits)
struct MarkupReader;
struct MarkupReadOptions;
struct MarkupWriteOptions;
struct MarkupSplit;

// Element kinds, by row of MarkupKindTable; each has its tag in the text form.
enum : int32_t {
  kMarkupRow = 0,           // H  children side by side
  kMarkupPara = 1,          // V  lines stacked
  kMarkupParens = 2,        // (
  kMarkupBrackets = 3,      // [
  kMarkupBraces = 4,        // {
  kMarkupBars = 5,          // |
  kMarkupRadical = 6,       // R
  kMarkupText = 7,          // T
  kMarkupFraction = 8,      // /  numerator over denominator
  kMarkupStyle = 9,         // S
  kMarkupSuper = 10,        // +  base and script
  kMarkupSymbol = 11,       // !
  kMarkupSub = 12,          // -  base and script
  kMarkupEmpty = 13,        // 0
  kMarkupPlaceholder = 14,  // %  resolved while reading, never a node
  kMarkupAlt = 15,          // ?  alternatives, one shown
  kMarkupBreakRecord = 16,  // F  a paragraph's line-break record, never a node
  kMarkupKindCount,
};

// Kind flags.
enum : uint32_t {
  kMarkupCaretDescends = 1,  // at the node's very end the caret belongs to its last child
  kMarkupWordContinues = 2,  // a word (double-click) continues through the node
  kMarkupTransparent = 4,    // inserting after the node inserts after its last descendant
};

// Dirty states.
enum : int32_t {
  kMarkupClean = 0,
  kMarkupDirty = 1,
  kMarkupDescendantDirty = 2,
};

// Deepest element nesting the reader accepts (deeper input is a syntax
// error), counted across nested trees of alternatives and placeholders.
constexpr int32_t kMarkupMaxNesting = 256;

struct MarkupBox {
  int32_t width;
  int32_t overhang;    // room the last glyphs need on the right (italic slant)
  int32_t textAscent;  // font ascent at the node's edge; the caret's height
  int32_t ascent;      // above the baseline, decorations included
  int32_t descent;
  int32_t caretCount;  // caret positions the node occupies
};

// Kind data.
struct MarkupTextData {  // text runs and empty slots
  char* text;            // bytes and a NUL, or null
  int32_t length;
  int32_t capacity;
};
struct MarkupParaData {
  int32_t alignment;  // kAlign*
  int32_t wrapWidth;  // 0 none, -1 fit to the lines at the next layout, > 0 pixels
  int32_t grow;       // a line that cannot be cut widens the wrap width
  int32_t breakCapacity;
  int32_t breakCount;
  uint8_t* breaks;  // one break byte per line while the wrap width is nonzero
};
struct MarkupFenceData {  // fences and the radical
  int32_t mode;           // kFence*
  int32_t bracketWidth;
  // Mode 2: big brackets' ascent and descent. Mode 0: total height H, top
  // margin t, the two side margins, bar thickness u, radical top v.
  int32_t layout[6];
};
struct MarkupFracData {
  int32_t bar;  // thickness
  int32_t sideExtra;
};
struct MarkupAltEntry {
  MarkupNode* tree;
  int32_t needsLayout;
};
struct MarkupAltData {
  int32_t shown;  // 1-based, 0 none
  int32_t capacity;
  int32_t count;
  MarkupAltEntry* entries;  // owned trees, not children
};

struct MarkupNode {
  int32_t kind;
  MarkupNode* firstChild;
  MarkupNode* next;
  uint32_t user;
  int32_t dirty;
  int32_t childCount;
  MarkupNode* parent;
  int32_t needsNormalise;
  int16_t x;
  int16_t y;
  MarkupBox box;
  union {
    MarkupTextData text;
    MarkupParaData para;
    MarkupFenceData fence;
    MarkupFracData frac;
    TextStyle style;
    int32_t symbol;
    MarkupAltData alt;
  } data;
};

// Paragraph alignments.
enum : int32_t {
  kAlignLeft = 0,
  kAlignCentre = 1,
  kAlignRight = 2,
};

// Fence modes.
enum : int32_t {
  kFenceDrawn = 0,       // bars and radical: lines and rectangles
  kFenceCharacters = 1,  // the font's own brackets
  kFenceBig = 2,         // big brackets of the symbol font
};

// Slots.
using MarkupEdgeFn = int32_t (*)(MarkupNode* node, int32_t left, int32_t* yOffset,
                                 int32_t* textAscent);
using MarkupMeasureFn = int32_t (*)(MarkupNode* node, DrawPort* port);
using MarkupDrawFn = void (*)(MarkupNode* node, DrawPort* port);
using MarkupInitFn = int32_t (*)(MarkupNode* node);
using MarkupDestroyFn = void (*)(MarkupNode* node);
using MarkupVisitFn = void (*)(MarkupNode* node, MarkupVisit* visit);
using MarkupCaretFromPointFn = int32_t (*)(MarkupNode** node, DrawPort* port, ShortPoint point,
                                           int32_t* after);
using MarkupChildCaretOffsetFn = int32_t (*)(MarkupNode* node, MarkupNode* child);
using MarkupStyleToChildFn = void (*)(MarkupNode* node, MarkupNode* child,
                                      const TextStyle* parentStyle, TextStyle* out);
using MarkupNormaliseFn = MarkupNode* (*)(MarkupNode* node, const TextStyle* inherited);
using MarkupTemplateFn = MarkupNode* (*)(int32_t kind, MarkupNode** first, MarkupNode** second,
                                         MarkupNode** third);
using MarkupParseFn = int32_t (*)(int32_t kind, MarkupNode** out, MarkupReader* reader,
                                  MarkupNode* parent, const MarkupReadOptions* options);
using MarkupWriteFn = size_t (*)(MarkupNode* node, char** cursor,
                                 const MarkupWriteOptions* options);
using MarkupCloneDataFn = int32_t (*)(MarkupNode* copy, const MarkupNode* source);
using MarkupNeedsBracketsFn = int32_t (*)(MarkupNode* node);
using MarkupKeepsTogetherFn = int32_t (*)(MarkupNode* node, MarkupNode* child);
using MarkupSplitFn = int32_t (*)(MarkupNode* node, MarkupSplit* split);
using MarkupCaretCountFn = void (*)(MarkupNode* node);

// One row of the kind table. An empty (null) slot behaves as the table
// comments in markup_kinds.cpp say; the visit slots are filled by the range
// operations of the editor.
struct MarkupKind {
  uint32_t nodeSize;
  uint32_t flags;
  MarkupEdgeFn edge;                          // 0
  MarkupMeasureFn measure;                    // 1
  MarkupDrawFn draw;                          // 2
  MarkupInitFn init;                          // 3
  MarkupDestroyFn destroy;                    // 4
  MarkupVisitFn visit;                        // 5
  MarkupCaretFromPointFn caretFromPoint;      // 6
  MarkupChildCaretOffsetFn childCaretOffset;  // 7
  MarkupStyleToChildFn styleToChild;          // 8
  MarkupNormaliseFn normalise;                // 9
  MarkupTemplateFn editorTemplate;            // 10
  MarkupParseFn parse;                        // 11
  MarkupWriteFn writeParameters;              // 12
  MarkupWriteFn plainText;                    // 13
  MarkupCloneDataFn cloneData;                // 14
  MarkupNeedsBracketsFn needsBrackets;        // 15
  MarkupKeepsTogetherFn keepsTogether;        // 16
  MarkupSplitFn splitAtWidth;                 // 17
  MarkupCaretCountFn caretCount;              // 18
  int32_t laysOutChildren;                    // 19: the measure slot lays out the children
  char tag;
};

extern const MarkupKind MarkupKindTable[kMarkupKindCount];

// Nodes and links.
//
// A new node: header set (box 0, needs-normalise 1), init slot run (a
// refusal frees the node: null), appended to the parent when one is given,
// marked dirty.
MarkupNode* Markup_NewNode(int32_t kind, MarkupNode* parent, uint32_t user);
// Puts the child last under the parent; answers the parent (the child when
// the parent is null). Marks nothing.
MarkupNode* Markup_AppendChild(MarkupNode* parent, MarkupNode* child);
// The wrapper takes the node's place; the node becomes its only child. The
// old parent, the wrapper and the node are marked dirty.
void Markup_WrapInParent(MarkupNode* node, MarkupNode* wrapper);
// The replacement (or nothing) takes the child's place; the child's links
// are cleared; the parent is marked dirty and, with its ancestors,
// needs-normalise.
void Markup_ReplaceChild(MarkupNode* parent, MarkupNode* child, MarkupNode* replacement);
// The node's children take its place, each marked dirty; the node alone is
// freed.
void Markup_Unwrap(MarkupNode* node);
// Unlinks the node from its parent and frees it with its whole subtree.
void Markup_Destroy(MarkupNode* node);
void Markup_MarkDirty(MarkupNode* node);
void Markup_MarkSubtreeDirty(MarkupNode* node);
void Markup_MarkNeedsNormalise(MarkupNode* node);
// A row holding one empty slot, appended to the parent; null when out of
// memory.
MarkupNode* Markup_NewEmptyRow(MarkupNode* parent);
// A deep copy, or null (out of memory, or an alternatives node anywhere).
MarkupNode* Markup_Clone(const MarkupNode* node);
// A copy of one node without children, or null.
MarkupNode* Markup_CloneNode(const MarkupNode* node);
// Puts the node last under the parent, linked as a child of it (the
// normaliser's relink).
void Markup_LinkLast(MarkupNode* parent, MarkupNode* child);

// Passes.
//
// Lays the tree out on a copy of the port (a drawing level around it, the
// style's font selected); 1 when the root's box changed. Null gives 0.
int32_t Markup_Layout(MarkupNode* tree, const DrawPort* port);
// The layout pass of one node: the port's style is the style the node
// inherits and its font is selected; 1 when the node's box changed.
int32_t Markup_LayoutNode(MarkupNode* node, DrawPort* port);
// Lays the tree out when its root is dirty, then draws it with the pen at
// the port's position.
void Markup_Draw(MarkupNode* tree, const DrawPort* port);
// Draws the node's children, each at its place (the shared container form).
void Markup_DrawChildren(MarkupNode* node, DrawPort* port);
// Refreshes caret counts without measuring (dirty nodes only).
void Markup_UpdateCaretCounts(MarkupNode* node);
// Normal form below the node, where needs-normalise is set; answers the
// node that now stands in its place. A null style is an all-inherit one.
MarkupNode* Markup_Normalise(MarkupNode* node, const TextStyle* style);
// The style a child inherits: the parent's style with what the node's
// style-to-child slot adds.
void Markup_ChildStyle(MarkupNode* node, MarkupNode* child, const TextStyle* style, TextStyle* out);
// The shared style hoist of structures: when all children are style runs
// of one style or empty slots (at least one run), a new run of that style
// takes the node's place around it and the runs dissolve; answers what now
// stands in the node's place.
MarkupNode* Markup_HoistCommonStyle(MarkupNode* node);

// Queries.
int32_t Markup_CaretOffset(MarkupNode* node);
// The first child whose end lies beyond the caret (caret relative to the
// tree; position is the node's own first position), or null.
MarkupNode* Markup_ChildAtCaret(MarkupNode* node, int32_t position, int32_t caret);
MarkupNode* Markup_LastLeaf(MarkupNode* node);
MarkupNode* Markup_LastCaretLeaf(MarkupNode* node, ShortPoint* point);
MarkupNode* Markup_LastTransparentLeaf(MarkupNode* node);
int32_t Markup_NeedsBrackets(MarkupNode* node);
int32_t MarkupBox_Differs(const MarkupBox* fresh, const MarkupBox* stored);
int32_t Markup_ChildCount(const MarkupNode* node);
MarkupNode* Markup_ChildAt(MarkupNode* node, int32_t index);
MarkupNode* Markup_LastChild(MarkupNode* node);
// The caret index of a point relative to the node (the node reported may
// become a descendant); 0 when the kind has no caret-from-point slot.
int32_t Markup_CaretFromPoint(MarkupNode** node, DrawPort* port, ShortPoint point, int32_t* after);
// The caret index of the child's first position within the whole tree.
int32_t Markup_ChildCaretOffset(MarkupNode* node, MarkupNode* child);

// Shared slot forms used by several kinds.
int32_t Markup_EdgeChildren(MarkupNode* node, int32_t left, int32_t* yOffset, int32_t* textAscent);
int32_t Markup_EdgeNotText(MarkupNode* node, int32_t left, int32_t* yOffset, int32_t* textAscent);
int32_t Markup_ChildCaretOffsetChildren(MarkupNode* node, MarkupNode* child);
int32_t Markup_NeedsBracketsAnyChild(MarkupNode* node);
void Markup_CaretCountSum(MarkupNode* node);
int32_t Markup_LeafCaretFromPoint(MarkupNode** node, DrawPort* port, ShortPoint point,
                                  int32_t* after);
// Caret from point inside a child: the point made relative to it and
// clamped to its box, the child's slot answering; the child's offset within
// the node is added by the caller.
int32_t Markup_CaretIntoChild(MarkupNode** node, MarkupNode* child, DrawPort* port,
                              ShortPoint point, int32_t* after);
// Slots that answer a constant.
int32_t Markup_Answer0(MarkupNode* node);
int32_t Markup_Answer1(MarkupNode* node);
int32_t Markup_KeepsTogether(MarkupNode* node, MarkupNode* child);
int32_t Markup_NoSplit(MarkupNode* node, MarkupSplit* split);

// Test hook: measure slots run since the count was last reset.
int64_t Markup_TestMeasureCount();
void Markup_TestResetMeasureCount();
