// The leaves of markup trees and the one styling container: text runs (the
// characters), symbols (one character code of the symbol font, or one of
// three drawn glyphs), empty slots (a place with the font's height and no
// width), style runs (a text style over one child) and alternatives (several
// complete trees of which one is shown). Text runs and symbols draw the
// style's decoration (bar, arrow, double arrow, arc) over themselves.
//
// Rules:
// - A text run's buffer belongs to it (the bytes and a NUL, 17 spare bytes
//   when made); setting or appending text fails only for lack of memory and
//   then leaves the old text.
// - An alternatives node owns its trees, which are not its children;
//   removing an alternative destroys it. Its caret count is 1 while it
//   shows a tree and 0 while it shows none, in both caret-count paths.
// - In normal form a style run has exactly one child and its style holds
//   only what differs from the style it inherits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/markup.h"

struct MarkupWriteOptions;

// Text runs.
//
// The text, or null for an empty run (*length 0).
const char* Markup_GetText(const MarkupNode* node, int32_t* length);
// A fresh buffer of length + 17 bytes takes the bytes; 0 (text unchanged)
// when out of memory.
int32_t Markup_SetTextBytes(MarkupNode* node, const char* bytes, int32_t length);
int32_t Markup_SetText(MarkupNode* node, const char* text);
int32_t Markup_AppendText(MarkupNode* node, const char* bytes, int32_t length);
// A text run "?" appended to the parent (editor templates), or null. Its
// user word is kMarkupPlaceholderMark, so that an editor can tell it from a
// typed "?" (the mark is not stored: a placeholder read back is a "?").
constexpr uint32_t kMarkupPlaceholderMark = 0x3F;
MarkupNode* Markup_NewPlaceholderText(MarkupNode* parent);
// 1 for a placeholder run still holding only its "?".
int32_t Markup_IsUntouchedPlaceholder(const MarkupNode* node);
// A text run holding the bytes, appended to the parent when given, or null.
MarkupNode* Markup_NewText(MarkupNode* parent, const char* bytes, int32_t length);

// Style runs: the given fields replace the run's, zero fields keep them,
// script levels add; the run's content is measured again.
void Markup_ApplyStyleToRun(MarkupNode* node, const TextStyle* style);

// Symbols.
void Markup_SetSymbol(MarkupNode* node, int32_t code);
// The plain name of a symbol code (string group 20 pairs of decimal code
// and name, matched on the whole code; the item after the pairs' end for
// any other code), copied to *cursor when given; answers its length.
size_t Markup_SymbolPlainName(int32_t code, char** cursor);

// Alternatives.
//
// Appends the tree (needing layout); answers the new count, or 0 when the
// array cannot grow (the tree stays the caller's).
int32_t Markup_AddAlternative(MarkupNode* node, MarkupNode* tree);
int32_t Markup_AlternativeCount(const MarkupNode* node);
// Destroys the n-th tree (1-based), closes the gap and shows none.
void Markup_RemoveAlternative(MarkupNode* node, int32_t n);
MarkupNode* Markup_GetShownAlternative(const MarkupNode* node);
MarkupNode* Markup_GetAlternativeSelection(const MarkupNode* node, int32_t* shown);
// The n-th tree (1-based), or null.
MarkupNode* Markup_GetAlternative(const MarkupNode* node, int32_t n);
// Sets the selector of a paragraph (alignment) or of an alternatives node
// (shown index, 0 none) and marks the node dirty when it changes.
void Markup_SetSelector(MarkupNode* node, int32_t value);
// When n is shown and its tree is dirty, marks the node dirty (a caller
// changed the tree).
void Markup_RefreshAlternative(MarkupNode* node, int32_t n);

// Decorations of the port's style over a run of that width.
int32_t Markup_DecorationHeight(int32_t width, DrawPort* port);
void Markup_AddDecorationHeight(MarkupBox* box, DrawPort* port);
void Markup_DrawDecoration(MarkupNode* node, DrawPort* port);
