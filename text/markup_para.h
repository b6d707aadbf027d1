// Rows and paragraphs. A row sets its children side by side on a common
// baseline and lifts non-text items (fractions, paragraphs) onto the middle
// of the text around them. A paragraph stacks its lines, aligns them, and
// can wrap at a width: a line that grows too wide is cut at a space and the
// rest moves down, lines that shrink pull text up again.
//
// Each line of a wrapping paragraph carries a break byte: 0 a hard break
// (or the last line), 1 a soft break that removed nothing, any other value a
// soft break that removed that character (a space in practice), restored
// when the lines join again. The bytes exist only while the wrap width is
// nonzero; they are stored in the text form as a chain of line-break
// records after the lines, one record per distinct nonzero value, the
// smallest (as a signed byte) outermost:
//
//   "<F1" L "x" "x" W "x" v "x" bits "x" [record of the next value] ">"
//
// | field | meaning                                                          |
// |-------|------------------------------------------------------------------|
// | L     | characters from after its "x" up to the "x" after the bits       |
// | "x"   | an empty field that readers skip up to its "x"                   |
// | W     | the wrap width (never 0)                                          |
// | v     | the break value of this record                                   |
// | bits  | one hex digit per four lines, first line in the top bit: byte = v |
//
// All numbers are the text form's hexadecimal numbers; L = (lines + 3) / 4
// + digits(v) + digits(W) + 4.
//
// Rules:
// - In normal form no row has a single child, and a row of several children
//   has no row, paragraph, empty text run or empty slot among them, no two
//   adjacent text runs and no two adjacent style runs of equal style.
// - Wrapping never fails: a cut or join whose parts cannot be made does not
//   happen. The wrapping switch (on at start) is process-wide.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/markup.h"

// The frame of splitting a line at a width.
struct MarkupSplit {
  DrawPort port;    // the device context, and the style at the node being split
  int32_t limit;    // pixels from the node's start; -1 any space
  int32_t bestFit;  // 1: the last space before the limit; 0: the first at or after it
  MarkupNode* left;
  MarkupNode* right;
  int32_t breakChar;    // the character the cut removed
  int32_t fontChanged;  // a font other than the port's was selected
  int32_t failed;       // a part could not be made: no split
};

// Paragraph queries and settings.
MarkupNode* Markup_FindParagraph(MarkupNode* tree);
int32_t Markup_GetWrapWidth(MarkupNode* tree, int32_t* alignment);
// Makes the tree's paragraph wrap at width (0 none, -1 fit to its lines),
// putting a new paragraph at the root when it has none.
void Markup_SetWrapWidth(MarkupNode** tree, int32_t width, int32_t grow);
// Fits the wrap width to the widest line + 1 and answers the horizontal
// shift that keeps the text in place (by the alignment).
int32_t Markup_FitWrapWidth(MarkupNode* tree, const DrawPort* port);
int32_t Markup_EnableWrapping(int32_t on);
// Replaces a paragraph by a row of copies of its lines (soft-break
// characters put back); leaves it when a line cannot be copied.
void Markup_ParagraphToRow(MarkupNode** node);

// Break bytes.
int32_t MarkupPara_BreakAt(const MarkupNode* para, int32_t line);
// 0 when the array cannot grow.
int32_t MarkupPara_SetBreak(MarkupNode* para, int32_t line, int32_t value);
int32_t MarkupPara_InsertBreak(MarkupNode* para, int32_t line, int32_t value);
void MarkupPara_DeleteBreaks(MarkupNode* para, int32_t line, int32_t count);
// A zero-filled break array for max(line count, 32) bytes; 0 when out of
// memory.
int32_t MarkupPara_AllocBreaks(MarkupNode* para, int32_t lines);
void MarkupPara_FreeBreaks(MarkupNode* para);

// Wrapping steps.
//
// Splits the line at the limit (mode 1 best fit, 0 first fit); on success
// both parts are normalised with the port's style and belong to the caller.
int32_t MarkupPara_SplitLine(MarkupNode* line, int32_t limit, int32_t bestFit, DrawPort* port,
                             MarkupNode** left, MarkupNode** right, int32_t* breakChar);
// Appends the break character (unless 1) to the end of the line and makes
// the line a row that can take more content; answers the line in its place.
MarkupNode* MarkupPara_PrepareJoin(MarkupNode* line, int32_t breakValue);
// Normalises a line in its place with an all-inherit style.
MarkupNode* MarkupPara_NormaliseLine(MarkupNode* para, MarkupNode* line);
// The split slot of text runs, style runs and rows.
int32_t Markup_SplitText(MarkupNode* node, MarkupSplit* split);
int32_t Markup_SplitStyle(MarkupNode* node, MarkupSplit* split);
int32_t Markup_SplitRow(MarkupNode* node, MarkupSplit* split);

// Writes the line-break records of a paragraph (nothing without a wrap
// width, with fewer than two lines or no nonzero byte); answers the count.
size_t MarkupPara_WriteBreakRecords(MarkupNode* para, char** cursor);
