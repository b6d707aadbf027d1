// Construction descriptions and definitions as markup: one sentence per
// object (string group 13), numbered as a step, naming the object in bold
// and its parents, as the script view of custom tools shows them; and the
// definition of a value object ("f(x) = ...").
//
// Rules:
// - Descriptions are built at inline level 1 (expressions in them are
//   written in a row, as text reads) and the level is 0 again afterwards.
// - A template's placeholders: "#" the step ("3. ", nothing for step 0),
//   "=" the step head (step, "Έστω ", the name, " = "), "&" the name (bold,
//   or between quotes in dark red for a given a custom tool matched by
//   itself), "$" the name node made by "&", "*" the remark on a hidden
//   object, "^X" and "^X|c" the words of object descriptions; anything else
//   is an object placeholder of labels and captions.
// - "#", "=" and "*" stand alone, "^" takes one letter and an optional
//   "|" and case letter; any other form is a syntax error (null).
// - Out of memory gives null; what was made is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>

struct MarkupNode;
struct MarkupReadOptions;
struct SketchObject;

// The template (markup text, NUL-terminated) built for the object with the
// step number; null on failure.
MarkupNode* Markup_BuildFromTemplate(int32_t step, SketchObject* object, const char* text);
// The resolver of description templates (options from
// Markup_BuildFromTemplate): 0, kMarkupReadNoMemory or kMarkupReadSyntax.
int32_t Markup_ResolveDescriptionPlaceholder(MarkupNode** out, const char* text, size_t length,
                                             MarkupNode* parent, const MarkupReadOptions* options);
// A measurement's own label, or a calculation's or function's definition
// (group 14 item 55 for functions); null on failure.
MarkupNode* Markup_BuildDefinition(SketchObject* object);
// The object's description as a numbered step.
MarkupNode* Markup_BuildDescription(int32_t step, SketchObject* object);
