// Markup built from objects: the tree of an object's label with its
// decoration (a bar over a segment's name, a circle glyph before a circle's),
// the caption placeholders that captions and templates use to speak of an
// object and its parents, lists of parent labels, and unit suffixes.
//
// Rules:
// - Resolvers are MarkupResolverFn callbacks; the read options' user value
//   is the object (a MarkupUnitContext for unit suffixes). They answer 0, 2
//   out of memory or 3 for a malformed placeholder; builders answer null
//   above 1, partial trees destroyed.
// - An object without parents, or whose label is not composed, always gets
//   its plain label.
// - While g_MarkupInlineLevel is above 0 the markup is built to sit inside
//   other text (a description, another object's name).
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/markup.h"
#include "text/markup_format.h"

struct SketchObject;

// Raised while markup is built inline; 0 is display typesetting.
extern int32_t g_MarkupInlineLevel;

// Label templates by decoration ("<%>" stands for the label).
enum : int32_t {
  kLabelTemplatePlain = 0,
  kLabelTemplateArc = 1,
  kLabelTemplateLine = 2,
  kLabelTemplateSegment = 3,
  kLabelTemplateRay = 4,
  kLabelTemplateCircle = 5,
  kLabelTemplateTriangle = 6,
  kLabelTemplatePlotXOfYAxes = 7,
  kLabelTemplatePlotXOfY = 8,
  kLabelTemplatePlotYOfXAxes = 9,
  kLabelTemplatePlotYOfX = 10,
  kLabelTemplatePlotROfTheta = 11,
  kLabelTemplatePlotThetaOfR = 12,
  kLabelTemplateVariableX = 13,  // 13 + variable: x, y, θ, r
  kLabelTemplateCount = 17,
};
extern const char* const LabelTemplateTable[kLabelTemplateCount];
constexpr int32_t kUnitSuffixTemplateCount = 9;
extern const char* const UnitSuffixTemplates[kUnitSuffixTemplateCount];

// A text node; with a subscript position (-1: find it) a subscript node of
// the text before the "[" and the characters between it and the final "]".
// Null when out of memory.
MarkupNode* Markup_NewLabelText(const char* text, int32_t length, int32_t subscriptPosition);
// The decorated label of an object, after its type name when the case form
// asks (1 or more, or 0 for an undecorated label; never when negative);
// appended last to the parent when given. Null on failure.
MarkupNode* Markup_BuildObjectLabel(SketchObject* object, MarkupNode* parent, int32_t caseForm,
                                    int32_t nested);
// The resolver of the label templates.
int32_t Markup_ResolveLabelPlaceholder(MarkupNode** out, const char* text, size_t length,
                                       MarkupNode* parent, const MarkupReadOptions* options);
// The label of one object, composed from its parents' or plain.
MarkupNode* Markup_LabelOfObject(SketchObject* object, const MarkupReadOptions* options);
// The caption placeholder resolver: "R..." nested markup, "@1".."@5" lists,
// "TA" the stored angle, digits with "L", "L|c", "+", "X", "Y", "d", "r".
int32_t Markup_ResolvePlaceholder(MarkupNode** out, const char* text, size_t length,
                                  MarkupNode* parent, const MarkupReadOptions* options);

// Lists: a row of items made by item(index, object, extra), separated by
// ", " (" και " before the last with useAnd); past `maximum` items ", ..."
// ends it. Null when an item could not be made.
using MarkupListItemFn = MarkupNode* (*)(int32_t index, SketchObject* object, int32_t extra);
MarkupNode* Markup_BuildList(int32_t count, int32_t maximum, int32_t useAnd, MarkupListItemFn item,
                             SketchObject* object, int32_t extra = 0);
MarkupNode* Markup_ParentLabelItem(int32_t index, SketchObject* object, int32_t extra);
MarkupNode* Markup_ParentPairItem(int32_t index, SketchObject* object, int32_t extra);
MarkupNode* Markup_LabelPair(SketchObject* a, SketchObject* b);
// A row [a, " ", double arrow, " ", b]; takes both (destroyed on failure).
MarkupNode* Markup_JoinWithArrow(MarkupNode* a, MarkupNode* b);
MarkupNode* Markup_PreimageItem(int32_t index, SketchObject* rule, int32_t extra);
MarkupNode* Markup_MappingPairItem(int32_t index, SketchObject* rule, int32_t extra);
MarkupNode* Markup_ImageSetItem(int32_t set, SketchObject* rule, int32_t extra);
MarkupNode* Markup_ImageItem(int32_t index, SketchObject* rule, int32_t set);

// Unit suffixes: a the angle exponent, b the length exponent, in the
// current sketch's units; appended to the parent. Null on failure.
struct MarkupUnitContext {
  int32_t angleExponent;
  int32_t lengthExponent;
};
MarkupNode* Markup_BuildUnitSuffix(int32_t angleExponent, int32_t lengthExponent,
                                   MarkupNode* parent, int32_t piFlag);
int32_t Markup_ResolveUnitPlaceholder(MarkupNode** out, const char* text, size_t length,
                                      MarkupNode* parent, const MarkupReadOptions* options);
