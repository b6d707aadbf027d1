// The markup kind table: one row per element kind. An empty slot means:
// edge - not text-like; measure, draw - nothing (the box stays 0); init,
// destroy - nothing to set up or free; visit - the range operations of the
// editor fill it; caret from point - caret index 0; child caret offset -
// the node's own offset; style to child - the child inherits unchanged;
// normalise - the node stays; editor template - none; write parameters -
// none; plain text - nothing; clone data - nothing to copy; needs brackets -
// no; keeps together - no; split at width - no split; caret count - as
// measured.
#include "text/markup_leaf.h"
#include "text/markup_para.h"
#include "text/markup_slots.h"

namespace {

// Builds the constant table that tells the generic tree passes what to do for each kind of node.
// Each builder starts from a zeroed row and fills just the slots its kind needs, so an untouched
// slot keeps the null default described above. Kinds that behave alike share a builder and differ
// by tag, or start from TextLike and replace some slots. Callers find a row with
// MarkupKindTable[node->kind], so the kind number and the position in the table have to agree. The
// rows are constant expressions, so the table is ready before any run-time initialiser runs.
constexpr uint32_t kHeader = offsetof(MarkupNode, data);
// A node's size is the header plus just the payload of its own kind, so code has to check the kind
// before it touches a member of data.
constexpr uint32_t kTextNode = kHeader + sizeof(MarkupTextData);
constexpr uint32_t kFenceNode = kHeader + sizeof(MarkupFenceData);

// Serves kinds 2 to 6. The rows differ in the tag alone, and the slots get no kind argument, so
// the MarkupFence functions must tell a bracket from a radical through the node they are handed.
constexpr MarkupKind Fence(char tag) {
  MarkupKind row = {};
  row.nodeSize = kFenceNode;
  row.flags = 0;
  row.edge = Markup_EdgeChildren;
  row.measure = MarkupFence_Measure;
  row.draw = MarkupFence_Draw;
  row.caretFromPoint = MarkupFence_CaretFromPoint;
  row.childCaretOffset = MarkupFence_ChildCaretOffset;
  row.normalise = MarkupStruct_Normalise;
  row.editorTemplate = Markup_NewFenceTemplate;
  row.parse = MarkupParse_Container;
  row.plainText = MarkupFence_PlainText;
  row.cloneData = MarkupFence_CloneData;
  row.needsBrackets = Markup_Answer0;
  row.keepsTogether = Markup_KeepsTogether;
  row.splitAtWidth = Markup_NoSplit;
  row.caretCount = MarkupFence_CaretCount;
  row.tag = tag;
  return row;
}

constexpr MarkupKind Script(char tag) {
  MarkupKind row = {};
  // The base and the script are ordinary children and there is no payload, hence no init, destroy
  // or clone slot.
  row.nodeSize = kHeader;
  row.flags = 0;
  row.edge = MarkupScript_Edge;
  row.measure = MarkupScript_Measure;
  row.draw = MarkupScript_Draw;
  row.caretFromPoint = MarkupScript_CaretFromPoint;
  row.childCaretOffset = MarkupScript_ChildCaretOffset;
  // Makes Markup_LayoutNode and Markup_CaretIntoChild switch the port to the child's own style
  // before they go into it.
  row.styleToChild = MarkupScript_StyleToChild;
  row.normalise = MarkupScript_Normalise;
  row.editorTemplate = Markup_NewScriptTemplate;
  row.parse = MarkupParse_Container;
  row.plainText = MarkupScript_PlainText;
  row.needsBrackets = MarkupScript_NeedsBrackets;
  row.keepsTogether = Markup_KeepsTogether;
  row.splitAtWidth = Markup_NoSplit;
  row.caretCount = MarkupScript_CaretCount;
  row.tag = tag;
  return row;
}

// What text runs, empty slots and break records share.
constexpr MarkupKind TextLike(uint32_t flags, char tag) {
  MarkupKind row = {};
  // Empty slots and break records carry the text payload too, because they share the measure, init
  // and destroy functions of text runs.
  row.nodeSize = kTextNode;
  row.flags = flags;
  row.edge = MarkupText_Edge;
  row.measure = MarkupText_Measure;
  row.draw = MarkupText_Draw;
  row.init = MarkupText_Init;
  row.destroy = MarkupText_Destroy;
  row.caretFromPoint = MarkupText_CaretFromPoint;
  row.needsBrackets = Markup_Answer0;
  row.splitAtWidth = Markup_NoSplit;
  row.caretCount = MarkupEmpty_CaretCount;
  row.tag = tag;
  return row;
}

constexpr MarkupKind Text() {
  // TextLike returns a finished row, so the replacements for brackets, splitting and caret count
  // must come after this call.
  MarkupKind row = TextLike(kMarkupWordContinues, 'T');
  row.parse = MarkupParse_Text;
  row.writeParameters = MarkupWrite_Text;
  row.plainText = MarkupText_PlainText;
  row.cloneData = MarkupText_CloneData;
  row.needsBrackets = MarkupText_NeedsBrackets;
  row.splitAtWidth = Markup_SplitText;
  row.caretCount = MarkupText_CaretCount;
  return row;
}

constexpr MarkupKind Empty() {
  MarkupKind row = TextLike(0, '0');
  row.parse = MarkupParse_Empty;
  row.plainText = MarkupEmpty_PlainText;
  return row;
}

constexpr MarkupKind BreakRecord() {
  MarkupKind row = TextLike(0, 'F');
  row.parse = MarkupParse_BreakRecord;
  row.plainText = MarkupEmpty_PlainText;
  return row;
}

// 0 row
constexpr MarkupKind RowKind() {
  MarkupKind row = {};
  row.nodeSize = kHeader;
  // The descend and transparent flags let Markup_LastCaretLeaf and Markup_LastTransparentLeaf walk
  // through a row to its last child.
  row.flags = kMarkupCaretDescends | kMarkupWordContinues | kMarkupTransparent;
  row.edge = Markup_EdgeChildren;
  row.measure = MarkupRow_Measure;
  row.draw = Markup_DrawChildren;
  row.caretFromPoint = MarkupRow_CaretFromPoint;
  row.childCaretOffset = Markup_ChildCaretOffsetChildren;
  row.normalise = MarkupRow_Normalise;
  row.parse = MarkupParse_Container;
  row.plainText = Markup_PlainChildren;
  row.needsBrackets = Markup_NeedsBracketsAnyChild;
  row.splitAtWidth = Markup_SplitRow;
  row.caretCount = Markup_CaretCountSum;
  row.tag = 'H';
  return row;
}

// 1 paragraph
constexpr MarkupKind ParagraphKind() {
  MarkupKind row = {};
  row.nodeSize = kHeader + sizeof(MarkupParaData);
  row.flags = kMarkupCaretDescends;
  row.edge = Markup_EdgeNotText;
  row.measure = MarkupPara_Measure;
  row.draw = Markup_DrawChildren;
  row.init = MarkupPara_Init;
  row.destroy = MarkupPara_Destroy;
  row.caretFromPoint = MarkupPara_CaretFromPoint;
  row.childCaretOffset = MarkupPara_ChildCaretOffset;
  row.normalise = MarkupPara_Normalise;
  row.parse = MarkupParse_Para;
  row.writeParameters = MarkupWrite_Para;
  row.plainText = MarkupPara_PlainText;
  row.cloneData = MarkupPara_CloneData;
  // A row or style run that holds a paragraph therefore needs brackets too, through
  // Markup_NeedsBracketsAnyChild.
  row.needsBrackets = Markup_Answer1;
  row.splitAtWidth = Markup_NoSplit;
  row.caretCount = MarkupPara_CaretCount;
  // Markup_LayoutNode then skips its own loop over the children, so MarkupPara_Measure has to lay
  // them out itself. The paragraph's own dirty mark alone decides whether it runs.
  row.laysOutChildren = 1;
  row.tag = 'V';
  return row;
}

// 8 fraction
constexpr MarkupKind FractionKind() {
  MarkupKind row = {};
  // The payload has no init, destroy or clone slot, so it must not own anything. A field that
  // holds memory would need all three.
  row.nodeSize = kHeader + sizeof(MarkupFracData);
  row.flags = 0;
  row.edge = Markup_EdgeNotText;
  row.measure = MarkupFrac_Measure;
  row.draw = MarkupFrac_Draw;
  row.caretFromPoint = MarkupFrac_CaretFromPoint;
  row.childCaretOffset = MarkupFrac_ChildCaretOffset;
  row.normalise = MarkupStruct_Normalise;
  row.editorTemplate = Markup_NewFractionTemplate;
  row.parse = MarkupParse_Container;
  row.plainText = MarkupFrac_PlainText;
  row.needsBrackets = Markup_Answer0;
  row.keepsTogether = Markup_KeepsTogether;
  row.splitAtWidth = Markup_NoSplit;
  row.caretCount = MarkupFrac_CaretCount;
  row.tag = '/';
  return row;
}

// 9 style run
constexpr MarkupKind StyleKind() {
  MarkupKind row = {};
  // There is no init slot, so whoever makes a style run sets its style, as Markup_HoistCommonStyle
  // does right after creating one.
  row.nodeSize = kHeader + sizeof(TextStyle);
  row.flags = kMarkupCaretDescends | kMarkupWordContinues | kMarkupTransparent;
  row.edge = Markup_EdgeChildren;
  row.measure = MarkupStyle_Measure;
  row.draw = MarkupStyle_Draw;
  row.caretFromPoint = MarkupStyle_CaretFromPoint;
  row.childCaretOffset = Markup_ChildCaretOffsetChildren;
  row.styleToChild = MarkupStyle_StyleToChild;
  row.normalise = MarkupStyle_Normalise;
  row.parse = MarkupParse_Style;
  row.writeParameters = MarkupWrite_Style;
  row.plainText = Markup_PlainChildren;
  row.cloneData = MarkupStyle_CloneData;
  row.needsBrackets = Markup_NeedsBracketsAnyChild;
  row.splitAtWidth = Markup_SplitStyle;
  row.caretCount = Markup_CaretCountSum;
  row.tag = 'S';
  return row;
}

// 11 symbol
constexpr MarkupKind SymbolKind() {
  MarkupKind row = {};
  row.nodeSize = kHeader + sizeof(int32_t);
  row.flags = kMarkupWordContinues;
  // Shared with text runs although the payload here is a single int32_t, so this function cannot
  // count on finding MarkupTextData.
  row.edge = MarkupText_Edge;
  row.measure = MarkupSymbol_Measure;
  row.draw = MarkupSymbol_Draw;
  row.caretFromPoint = Markup_LeafCaretFromPoint;
  row.parse = MarkupParse_Symbol;
  row.writeParameters = MarkupWrite_Symbol;
  row.plainText = MarkupSymbol_PlainText;
  row.cloneData = MarkupSymbol_CloneData;
  row.needsBrackets = MarkupSymbol_NeedsBrackets;
  row.splitAtWidth = Markup_NoSplit;
  row.caretCount = MarkupLeaf_CaretCountOne;
  row.tag = '!';
  return row;
}

// 15 alternatives
constexpr MarkupKind AlternativesKind() {
  MarkupKind row = {};
  row.nodeSize = kHeader + sizeof(MarkupAltData);
  row.flags = 0;
  row.edge = MarkupAlt_Edge;
  row.measure = MarkupAlt_Measure;
  row.draw = MarkupAlt_Draw;
  row.init = MarkupAlt_Init;
  row.destroy = MarkupAlt_Destroy;
  // The trees are not children, so a point is never passed down into them from here; the caret
  // lands before or after the whole node.
  row.caretFromPoint = Markup_LeafCaretFromPoint;
  row.parse = MarkupParse_Alt;
  row.writeParameters = MarkupWrite_Alt;
  row.plainText = MarkupAlt_PlainText;
  row.cloneData = MarkupAlt_CloneData;
  row.needsBrackets = MarkupAlt_NeedsBrackets;
  row.splitAtWidth = Markup_NoSplit;
  row.caretCount = MarkupAlt_CaretCount;
  row.tag = '?';
  return row;
}

// 14 placeholder
constexpr MarkupKind PlaceholderKind() {
  MarkupKind row = {};
  row.nodeSize = kHeader;
  row.parse = MarkupParse_Placeholder;
  row.tag = '%';
  return row;
}

}  // namespace

// The position is the kind number, so a new kind goes at the end or its neighbours shift. A row
// missing at the end would compile and stay zeroed, with node size 0. The tags are all different;
// keep them so.
const MarkupKind MarkupKindTable[kMarkupKindCount] = {
    RowKind(),           // 0 row
    ParagraphKind(),     // 1 paragraph
    Fence('('),          // 2 round brackets
    Fence('['),          // 3 square brackets
    Fence('{'),          // 4 braces
    Fence('|'),          // 5 vertical bars
    Fence('R'),          // 6 radical
    Text(),              // 7 text run
    FractionKind(),      // 8 fraction
    StyleKind(),         // 9 style run
    Script('+'),         // 10 superscript
    SymbolKind(),        // 11 symbol
    Script('-'),         // 12 subscript
    Empty(),             // 13 empty slot
    PlaceholderKind(),   // 14 placeholder: resolved while reading, never a node
    AlternativesKind(),  // 15 alternatives
    BreakRecord(),       // 16 line-break record outside a paragraph: read as an empty slot
};
