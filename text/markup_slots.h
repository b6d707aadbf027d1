// The slot functions of the markup kinds, for the kind table
// (markup_kinds.cpp) and the kinds that share them. Not for callers outside
// the markup module: they reach the kinds through MarkupKindTable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/markup.h"

// Rows (markup_row.cpp).
int32_t MarkupRow_Measure(MarkupNode* node, DrawPort* port);
// The slots take the address of the node pointer so that an answer can name a different node from
// the one asked. The fence, script and fraction versions leave it alone when they answer for
// themselves and pass it on when a child takes the point.
int32_t MarkupRow_CaretFromPoint(MarkupNode** node, DrawPort* port, ShortPoint point,
                                 int32_t* after);
MarkupNode* MarkupRow_Normalise(MarkupNode* node, const TextStyle* inherited);

// Paragraphs (markup_para.cpp).
int32_t MarkupPara_Init(MarkupNode* node);
void MarkupPara_Destroy(MarkupNode* node);
int32_t MarkupPara_CloneData(MarkupNode* copy, const MarkupNode* source);
int32_t MarkupPara_Measure(MarkupNode* node, DrawPort* port);
void MarkupPara_CaretCount(MarkupNode* node);
int32_t MarkupPara_ChildCaretOffset(MarkupNode* node, MarkupNode* child);
int32_t MarkupPara_CaretFromPoint(MarkupNode** node, DrawPort* port, ShortPoint point,
                                  int32_t* after);
MarkupNode* MarkupPara_Normalise(MarkupNode* node, const TextStyle* inherited);
size_t MarkupPara_PlainText(MarkupNode* node, char** cursor, const MarkupWriteOptions* options);
// Reads the chain of line-break records at the reader into the paragraph.
int32_t MarkupPara_ReadBreakRecords(MarkupNode* para, MarkupReader* reader,
                                    const MarkupReadOptions* options);

// Text runs, empty slots and symbols (markup_text.cpp).
int32_t MarkupText_Init(MarkupNode* node);
void MarkupText_Destroy(MarkupNode* node);
int32_t MarkupText_CloneData(MarkupNode* copy, const MarkupNode* source);
int32_t MarkupText_Measure(MarkupNode* node, DrawPort* port);
void MarkupText_Draw(MarkupNode* node, DrawPort* port);
int32_t MarkupText_Edge(MarkupNode* node, int32_t left, int32_t* yOffset, int32_t* textAscent);
int32_t MarkupText_CaretFromPoint(MarkupNode** node, DrawPort* port, ShortPoint point,
                                  int32_t* after);
size_t MarkupText_PlainText(MarkupNode* node, char** cursor, const MarkupWriteOptions* options);
int32_t MarkupText_NeedsBrackets(MarkupNode* node);
void MarkupText_CaretCount(MarkupNode* node);
void MarkupEmpty_CaretCount(MarkupNode* node);
size_t MarkupEmpty_PlainText(MarkupNode* node, char** cursor, const MarkupWriteOptions* options);
int32_t MarkupSymbol_Measure(MarkupNode* node, DrawPort* port);
void MarkupSymbol_Draw(MarkupNode* node, DrawPort* port);
int32_t MarkupSymbol_NeedsBrackets(MarkupNode* node);
size_t MarkupSymbol_PlainText(MarkupNode* node, char** cursor, const MarkupWriteOptions* options);
int32_t MarkupSymbol_CloneData(MarkupNode* copy, const MarkupNode* source);
void MarkupLeaf_CaretCountOne(MarkupNode* node);

// Style runs and alternatives (markup_style.cpp).
int32_t MarkupStyle_Measure(MarkupNode* node, DrawPort* port);
void MarkupStyle_Draw(MarkupNode* node, DrawPort* port);
void MarkupStyle_StyleToChild(MarkupNode* node, MarkupNode* child, const TextStyle* parentStyle,
                              TextStyle* out);
int32_t MarkupStyle_CaretFromPoint(MarkupNode** node, DrawPort* port, ShortPoint point,
                                   int32_t* after);
int32_t MarkupStyle_CloneData(MarkupNode* copy, const MarkupNode* source);
MarkupNode* MarkupStyle_Normalise(MarkupNode* node, const TextStyle* inherited);
int32_t MarkupAlt_Init(MarkupNode* node);
void MarkupAlt_Destroy(MarkupNode* node);
int32_t MarkupAlt_Measure(MarkupNode* node, DrawPort* port);
void MarkupAlt_Draw(MarkupNode* node, DrawPort* port);
int32_t MarkupAlt_Edge(MarkupNode* node, int32_t left, int32_t* yOffset, int32_t* textAscent);
int32_t MarkupAlt_NeedsBrackets(MarkupNode* node);
size_t MarkupAlt_PlainText(MarkupNode* node, char** cursor, const MarkupWriteOptions* options);
void MarkupAlt_CaretCount(MarkupNode* node);
int32_t MarkupAlt_CloneData(MarkupNode* copy, const MarkupNode* source);

// Fences, radicals, scripts and fractions (markup_struct.cpp).
int32_t MarkupFence_Measure(MarkupNode* node, DrawPort* port);
// Reads the mode, bracket width and layout integers that MarkupFence_Measure left in the node, so
// a fence must be measured again after its content changes and before it is drawn.
void MarkupFence_Draw(MarkupNode* node, DrawPort* port);
// The point is relative to the fence's own origin. The return value is a caret position counted
// from the start of the fence, unless the child took the point.
int32_t MarkupFence_CaretFromPoint(MarkupNode** node, DrawPort* port, ShortPoint point,
                                   int32_t* after);
// The child argument is ignored, because a fence has a single content child and its carets start
// one position after the fence's own.
int32_t MarkupFence_ChildCaretOffset(MarkupNode* node, MarkupNode* child);
// Refreshes the caret count alone and leaves the rest of the box as measured. The child's count
// must be up to date first, as it is read and not recomputed.
void MarkupFence_CaretCount(MarkupNode* node);
// Copies the layout results along with the rest of the fence data, and reports 1 for success in
// every case.
int32_t MarkupFence_CloneData(MarkupNode* copy, const MarkupNode* source);
// Returns the number of bytes for the brackets and the content together, such as 3 for a one-byte
// content in round brackets.
size_t MarkupFence_PlainText(MarkupNode* node, char** cursor, const MarkupWriteOptions* options);
// May hand back a different node from the one passed in, so the caller must carry on with the
// result. The inherited style is not used.
MarkupNode* MarkupStruct_Normalise(MarkupNode* node, const TextStyle* inherited);
// Returns null on failure and leaves the three out pointers unwritten. On success they all point
// at the one placeholder.
MarkupNode* Markup_NewFenceTemplate(int32_t kind, MarkupNode** first, MarkupNode** second,
                                    MarkupNode** third);
// Both children must be measured first, since only their stored boxes are read. The result says
// whether the node's box changed.
int32_t MarkupScript_Measure(MarkupNode* node, DrawPort* port);
// Puts the port's position, style and font back, so siblings drawn afterwards are unaffected.
void MarkupScript_Draw(MarkupNode* node, DrawPort* port);
// Writes a complete style to out, whatever it held before. The parent's style is not consulted.
void MarkupScript_StyleToChild(MarkupNode* node, MarkupNode* child, const TextStyle* parentStyle,
                               TextStyle* out);
// Treats any child other than the first as the script, without checking that it belongs to this
// node.
int32_t MarkupScript_ChildCaretOffset(MarkupNode* node, MarkupNode* child);
// Must give the same number as MarkupScript_Measure for the same children: counts of 3 and 1 make
// 6 in both.
void MarkupScript_CaretCount(MarkupNode* node);
// Answers in positions counted from the start of the structure unless the base or the script takes
// the point. The after flag is cleared on entry.
int32_t MarkupScript_CaretFromPoint(MarkupNode** node, DrawPort* port, ShortPoint point,
                                    int32_t* after);
// Can return the base in place of the node when the script is an empty slot, so the old pointer
// must not be used afterwards.
MarkupNode* MarkupScript_Normalise(MarkupNode* node, const TextStyle* inherited);
// The answer depends on the base alone, and is 0 when there is no base.
int32_t MarkupScript_NeedsBrackets(MarkupNode* node);
// When it returns 0 for a missing base or a base kind without an edge slot, the two out values
// have not been written.
int32_t MarkupScript_Edge(MarkupNode* node, int32_t left, int32_t* yOffset, int32_t* textAscent);
size_t MarkupScript_PlainText(MarkupNode* node, char** cursor, const MarkupWriteOptions* options);
// Creates the two children in the order base, script, which the other functions rely on to tell
// them apart. Null means nothing was kept and no out pointer was written.
MarkupNode* Markup_NewScriptTemplate(int32_t kind, MarkupNode** first, MarkupNode** second,
                                     MarkupNode** third);
// The port must carry the style the fraction is set in, because its point size decides the
// thickness of the bar.
int32_t MarkupFrac_Measure(MarkupNode* node, DrawPort* port);
// Uses the bar thickness stored by MarkupFrac_Measure, and expects the port's y to be the line the
// bar is centred on.
void MarkupFrac_Draw(MarkupNode* node, DrawPort* port);
// Near the bar the answer depends on the height of the point alone, not on how far left or right
// it is.
int32_t MarkupFrac_CaretFromPoint(MarkupNode** node, DrawPort* port, ShortPoint point,
                                  int32_t* after);
// The numerator starts at 1 and the denominator after the numerator's last position, so a
// numerator with count 4 puts the denominator at 6.
int32_t MarkupFrac_ChildCaretOffset(MarkupNode* node, MarkupNode* child);
// Adds 3 to the parts' counts: one step into the numerator, one across the bar and one out of the
// denominator.
void MarkupFrac_CaretCount(MarkupNode* node);
size_t MarkupFrac_PlainText(MarkupNode* node, char** cursor, const MarkupWriteOptions* options);
// Shares its failure rules with Markup_NewScriptTemplate, which does the work. The third pointer
// is the numerator again.
MarkupNode* Markup_NewFractionTemplate(int32_t kind, MarkupNode** first, MarkupNode** second,
                                       MarkupNode** third);

// Reading and writing (markup_format.cpp).
int32_t MarkupParse_Container(int32_t kind, MarkupNode** out, MarkupReader* reader,
                              MarkupNode* parent, const MarkupReadOptions* options);
int32_t MarkupParse_Para(int32_t kind, MarkupNode** out, MarkupReader* reader, MarkupNode* parent,
                         const MarkupReadOptions* options);
int32_t MarkupParse_Text(int32_t kind, MarkupNode** out, MarkupReader* reader, MarkupNode* parent,
                         const MarkupReadOptions* options);
int32_t MarkupParse_Style(int32_t kind, MarkupNode** out, MarkupReader* reader, MarkupNode* parent,
                          const MarkupReadOptions* options);
int32_t MarkupParse_Symbol(int32_t kind, MarkupNode** out, MarkupReader* reader, MarkupNode* parent,
                           const MarkupReadOptions* options);
int32_t MarkupParse_Empty(int32_t kind, MarkupNode** out, MarkupReader* reader, MarkupNode* parent,
                          const MarkupReadOptions* options);
int32_t MarkupParse_Alt(int32_t kind, MarkupNode** out, MarkupReader* reader, MarkupNode* parent,
                        const MarkupReadOptions* options);
int32_t MarkupParse_Placeholder(int32_t kind, MarkupNode** out, MarkupReader* reader,
                                MarkupNode* parent, const MarkupReadOptions* options);
int32_t MarkupParse_BreakRecord(int32_t kind, MarkupNode** out, MarkupReader* reader,
                                MarkupNode* parent, const MarkupReadOptions* options);
int32_t MarkupParse_ChildrenInto(MarkupNode* node, MarkupReader* reader,
                                 const MarkupReadOptions* options);
size_t MarkupWrite_Text(MarkupNode* node, char** cursor, const MarkupWriteOptions* options);
size_t MarkupWrite_Style(MarkupNode* node, char** cursor, const MarkupWriteOptions* options);
size_t MarkupWrite_Symbol(MarkupNode* node, char** cursor, const MarkupWriteOptions* options);
size_t MarkupWrite_Alt(MarkupNode* node, char** cursor, const MarkupWriteOptions* options);
size_t MarkupWrite_Para(MarkupNode* node, char** cursor, const MarkupWriteOptions* options);
size_t Markup_PlainChildren(MarkupNode* node, char** cursor, const MarkupWriteOptions* options);
