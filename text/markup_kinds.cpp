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

constexpr uint32_t kHeader = offsetof(MarkupNode, data);
constexpr uint32_t kTextNode = kHeader + sizeof(MarkupTextData);
constexpr uint32_t kFenceNode = kHeader + sizeof(MarkupFenceData);

constexpr MarkupKind Fence(char tag) {
  return {.nodeSize = kFenceNode,
          .flags = 0,
          .edge = Markup_EdgeChildren,
          .measure = MarkupFence_Measure,
          .draw = MarkupFence_Draw,
          .caretFromPoint = MarkupFence_CaretFromPoint,
          .childCaretOffset = MarkupFence_ChildCaretOffset,
          .normalise = MarkupStruct_Normalise,
          .editorTemplate = Markup_NewFenceTemplate,
          .parse = MarkupParse_Container,
          .plainText = MarkupFence_PlainText,
          .cloneData = MarkupFence_CloneData,
          .needsBrackets = Markup_Answer0,
          .keepsTogether = Markup_KeepsTogether,
          .splitAtWidth = Markup_NoSplit,
          .caretCount = MarkupFence_CaretCount,
          .tag = tag};
}

constexpr MarkupKind Script(char tag) {
  return {.nodeSize = kHeader,
          .flags = 0,
          .edge = MarkupScript_Edge,
          .measure = MarkupScript_Measure,
          .draw = MarkupScript_Draw,
          .caretFromPoint = MarkupScript_CaretFromPoint,
          .childCaretOffset = MarkupScript_ChildCaretOffset,
          .styleToChild = MarkupScript_StyleToChild,
          .normalise = MarkupScript_Normalise,
          .editorTemplate = Markup_NewScriptTemplate,
          .parse = MarkupParse_Container,
          .plainText = MarkupScript_PlainText,
          .needsBrackets = MarkupScript_NeedsBrackets,
          .keepsTogether = Markup_KeepsTogether,
          .splitAtWidth = Markup_NoSplit,
          .caretCount = MarkupScript_CaretCount,
          .tag = tag};
}

// What text runs, empty slots and break records share.
constexpr MarkupKind TextLike(uint32_t flags, char tag) {
  return {.nodeSize = kTextNode,
          .flags = flags,
          .edge = MarkupText_Edge,
          .measure = MarkupText_Measure,
          .draw = MarkupText_Draw,
          .init = MarkupText_Init,
          .destroy = MarkupText_Destroy,
          .caretFromPoint = MarkupText_CaretFromPoint,
          .needsBrackets = Markup_Answer0,
          .splitAtWidth = Markup_NoSplit,
          .caretCount = MarkupEmpty_CaretCount,
          .tag = tag};
}

constexpr MarkupKind Text() {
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

}  // namespace

const MarkupKind MarkupKindTable[kMarkupKindCount] = {
    // 0 row
    {.nodeSize = kHeader,
     .flags = kMarkupCaretDescends | kMarkupWordContinues | kMarkupTransparent,
     .edge = Markup_EdgeChildren,
     .measure = MarkupRow_Measure,
     .draw = Markup_DrawChildren,
     .caretFromPoint = MarkupRow_CaretFromPoint,
     .childCaretOffset = Markup_ChildCaretOffsetChildren,
     .normalise = MarkupRow_Normalise,
     .parse = MarkupParse_Container,
     .plainText = Markup_PlainChildren,
     .needsBrackets = Markup_NeedsBracketsAnyChild,
     .splitAtWidth = Markup_SplitRow,
     .caretCount = Markup_CaretCountSum,
     .tag = 'H'},
    // 1 paragraph
    {.nodeSize = kHeader + sizeof(MarkupParaData),
     .flags = kMarkupCaretDescends,
     .edge = Markup_EdgeNotText,
     .measure = MarkupPara_Measure,
     .draw = Markup_DrawChildren,
     .init = MarkupPara_Init,
     .destroy = MarkupPara_Destroy,
     .caretFromPoint = MarkupPara_CaretFromPoint,
     .childCaretOffset = MarkupPara_ChildCaretOffset,
     .normalise = MarkupPara_Normalise,
     .parse = MarkupParse_Para,
     .writeParameters = MarkupWrite_Para,
     .plainText = MarkupPara_PlainText,
     .cloneData = MarkupPara_CloneData,
     .needsBrackets = Markup_Answer1,
     .splitAtWidth = Markup_NoSplit,
     .caretCount = MarkupPara_CaretCount,
     .laysOutChildren = 1,
     .tag = 'V'},
    Fence('('),  // 2 round brackets
    Fence('['),  // 3 square brackets
    Fence('{'),  // 4 braces
    Fence('|'),  // 5 vertical bars
    Fence('R'),  // 6 radical
    Text(),      // 7 text run
    // 8 fraction
    {.nodeSize = kHeader + sizeof(MarkupFracData),
     .flags = 0,
     .edge = Markup_EdgeNotText,
     .measure = MarkupFrac_Measure,
     .draw = MarkupFrac_Draw,
     .caretFromPoint = MarkupFrac_CaretFromPoint,
     .childCaretOffset = MarkupFrac_ChildCaretOffset,
     .normalise = MarkupStruct_Normalise,
     .editorTemplate = Markup_NewFractionTemplate,
     .parse = MarkupParse_Container,
     .plainText = MarkupFrac_PlainText,
     .needsBrackets = Markup_Answer0,
     .keepsTogether = Markup_KeepsTogether,
     .splitAtWidth = Markup_NoSplit,
     .caretCount = MarkupFrac_CaretCount,
     .tag = '/'},
    // 9 style run
    {.nodeSize = kHeader + sizeof(TextStyle),
     .flags = kMarkupCaretDescends | kMarkupWordContinues | kMarkupTransparent,
     .edge = Markup_EdgeChildren,
     .measure = MarkupStyle_Measure,
     .draw = MarkupStyle_Draw,
     .caretFromPoint = MarkupStyle_CaretFromPoint,
     .childCaretOffset = Markup_ChildCaretOffsetChildren,
     .styleToChild = MarkupStyle_StyleToChild,
     .normalise = MarkupStyle_Normalise,
     .parse = MarkupParse_Style,
     .writeParameters = MarkupWrite_Style,
     .plainText = Markup_PlainChildren,
     .cloneData = MarkupStyle_CloneData,
     .needsBrackets = Markup_NeedsBracketsAnyChild,
     .splitAtWidth = Markup_SplitStyle,
     .caretCount = Markup_CaretCountSum,
     .tag = 'S'},
    Script('+'),  // 10 superscript
    // 11 symbol
    {.nodeSize = kHeader + sizeof(int32_t),
     .flags = kMarkupWordContinues,
     .edge = MarkupText_Edge,
     .measure = MarkupSymbol_Measure,
     .draw = MarkupSymbol_Draw,
     .caretFromPoint = Markup_LeafCaretFromPoint,
     .parse = MarkupParse_Symbol,
     .writeParameters = MarkupWrite_Symbol,
     .plainText = MarkupSymbol_PlainText,
     .cloneData = MarkupSymbol_CloneData,
     .needsBrackets = MarkupSymbol_NeedsBrackets,
     .splitAtWidth = Markup_NoSplit,
     .caretCount = MarkupLeaf_CaretCountOne,
     .tag = '!'},
    Script('-'),  // 12 subscript
    Empty(),      // 13 empty slot
    // 14 placeholder: resolved while reading, never a node
    {.nodeSize = kHeader, .flags = 0, .parse = MarkupParse_Placeholder, .tag = '%'},
    // 15 alternatives
    {.nodeSize = kHeader + sizeof(MarkupAltData),
     .flags = 0,
     .edge = MarkupAlt_Edge,
     .measure = MarkupAlt_Measure,
     .draw = MarkupAlt_Draw,
     .init = MarkupAlt_Init,
     .destroy = MarkupAlt_Destroy,
     .caretFromPoint = Markup_LeafCaretFromPoint,
     .parse = MarkupParse_Alt,
     .writeParameters = MarkupWrite_Alt,
     .plainText = MarkupAlt_PlainText,
     .cloneData = MarkupAlt_CloneData,
     .needsBrackets = MarkupAlt_NeedsBrackets,
     .splitAtWidth = Markup_NoSplit,
     .caretCount = MarkupAlt_CaretCount,
     .tag = '?'},
    BreakRecord(),  // 16 line-break record outside a paragraph: read as an empty slot
};
