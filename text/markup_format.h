// The text form of markup trees, byte for byte: how trees are stored in
// documents, exchanged on the clipboard, written in resource templates and
// kept in the editor's undo snapshot.
//
//   element  := "<" tag parameters children ">"
//   tag      := the kind's character: H V ( [ { | R T / S + ! - 0 % ? F
//   numbers  := upper-case hexadecimal digits of an unsigned 32-bit value,
//               no leading zeros, 0 written as no digits (read in either
//               case; an absent number reads as 0)
//
// | kind        | parameters                                                | example            |
// |-------------|-----------------------------------------------------------|--------------------|
// | V paragraph | alignment letter L, C or R; lines; line-break records     | <VC<T3xone><T3xtwo>>
// | | T text      | n "x" and n bytes; read also between ' ' or " "           | <T5xhello> | | S
// style     | letter and number of each nonzero field, in field order   | <S#CW2<T2xab>>     | | !
// symbol    | the code                                                  | <!B0>              | | ?
// alternatives | shown index, then "x" and the user word when nonzero   | <?1<T1xa><T1xb>>   | | %
// placeholder  | one character; n "x" n chars; '...', "..." or [...]    | <%N> <%[name]>     | | F
// break record | see markup_para.h; read anywhere, meaningful in paragraphs | <F19xx64x20x8x> | |
// others      | none                                                      | </<T1x1><T1x2>>    |
//
// Rules:
// - The reader is given the text's length and never reads past it; every
//   counted length is checked against the bytes left. Input that ends
//   inside an element, a missing closing quote, a count past the end, an
//   element without the children its kind needs and nesting deeper than
//   kMarkupMaxNesting are syntax errors.
// - Reading answers 0 success, 1 success with a warning (an unresolved
//   placeholder, an unknown alignment letter), 2 out of memory, 3 syntax
//   error; callers keep the largest code. Above 1 no tree survives.
// - A style run, fence or radical read with several children gets them in
//   a row, so that it always has one child.
// - Writing cannot fail; counting (no buffer) answers what writing writes.
//   No NUL is written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/markup.h"

// Read codes.
enum : int32_t {
  kMarkupReadOk = 0,
  kMarkupReadWarning = 1,
  kMarkupReadNoMemory = 2,
  kMarkupReadSyntax = 3,
};

// Read flags.
enum : uint16_t {
  kMarkupReadKeepWrapWidth = 1,  // else wrap widths become -1 (fit to the stored lines)
  kMarkupReadIgnoreBreaks = 2,   // line-break records are read over
};

// Write flags.
enum : uint16_t {
  kMarkupWritePlain = 1,             // plain text instead of markup
  kMarkupWriteNoStyles = 2,          // style runs left out, their children written
  kMarkupWriteParasAsRows = 4,       // paragraphs as rows, lines separated by <T1x >
  kMarkupWriteShownAlternative = 8,  // alternatives as their shown tree (<0> for none)
};

// The reading position: the bytes left are [pos, end).
struct MarkupReader {
  const char* pos;
  const char* end;
};

// Builds the replacement of a placeholder under the parent (reported
// through *out, which may stay null); answers a read code.
using MarkupResolverFn = int32_t (*)(MarkupNode** out, const char* name, size_t length,
                                     MarkupNode* parent, const MarkupReadOptions* options);

struct MarkupReadOptions {
  MarkupResolverFn resolve;  // null: every placeholder is an empty slot (code 1)
  int32_t (*fontMap)(int32_t font, const MarkupReadOptions* options);  // the P field
  uint16_t flags;
  void* user;  // the caller's data, for the callbacks
};

struct MarkupWriteOptions {
  int32_t (*fontMap)(int32_t font, const MarkupWriteOptions* options);
  // Nonzero when the hook wrote the node itself (advancing *cursor when
  // cursor is not null) and reported its length; the subtree is skipped.
  int32_t (*hook)(MarkupNode* node, char** cursor, size_t* length,
                  const MarkupWriteOptions* options);
  uint16_t flags;
  void* user;
};

// Reads one element at the start of the text into a new tree without a
// parent; *root is null on a code above 1.
int32_t Markup_Parse(MarkupNode** root, const char* text, size_t length,
                     const MarkupReadOptions* options);
// The same for a NUL-terminated text (resource templates).
int32_t Markup_ParseString(MarkupNode** root, const char* text, const MarkupReadOptions* options);
// Reads one element at the reader, appends it to the parent when given and
// leaves the reader after its ">". Resolvers use it for nested templates.
int32_t Markup_ParseElement(MarkupNode** node, MarkupReader* reader, MarkupNode* parent,
                            const MarkupReadOptions* options);

// Writes the tree into buffer (no NUL), or only counts with a null buffer;
// answers the number of characters.
size_t Markup_Serialise(MarkupNode* tree, char* buffer, const MarkupWriteOptions* options);
// The same, advancing *cursor; counts only with a null cursor.
size_t Markup_WriteTree(MarkupNode* tree, char** cursor, const MarkupWriteOptions* options);
// A heap string (Mem_Alloc) of the written tree with its NUL, or null.
char* Markup_SerialiseToHeap(MarkupNode* tree, const MarkupWriteOptions* options, size_t* length);
// For node hooks: writes the text run with the pattern's first occurrence
// replaced by the replacement tree (given back unlinked), or the run itself
// (hook switched off) when the pattern is absent.
size_t Markup_SerialiseTextReplacing(MarkupNode* text, const char* pattern, MarkupNode* replacement,
                                     char** cursor, const MarkupWriteOptions* options);

// Hexadecimal numbers.
size_t Markup_WriteHex(char** cursor, uint32_t value);
uint32_t Markup_ReadHex(MarkupReader* reader);

// Writes bytes at the cursor (when given); answers their count.
size_t Markup_WriteBytes(char** cursor, const char* bytes, size_t count);
