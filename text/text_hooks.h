// What the text layer reaches above itself: the calculator, which compiles
// and evaluates the tokens of a typed number and writes a calculation's or
// function's expression as plain text or typeset; the construction graph,
// which makes a new caption and recomputes what a changed text touches; and
// the value captions' layout. The row is defined with the tables
// (engine/tables/text_hooks.cpp), which name the functions of the layers
// above.
#pragma once

#include <cstdint>

#include "engine/model/calc_format.h"

struct CreationDescriptor;
struct MarkupNode;
struct SketchObject;

struct TextHooks {
  // Calc_EvaluateTypedTokens: the tokens compiled as a calculation and
  // evaluated; 0 when they do not compile, 1 with *value when the result is
  // defined, 2 when it is undefined.
  int32_t (*evaluateTypedTokens)(CalcToken* tokens, int32_t count, double* value);
  // Calc_ExpressionText: the expression of a kind 11 object as text, at
  // most capacity - 1 bytes and a NUL into buffer (null: only counted),
  // without the function's name when asked; answers the whole text's
  // length plus 1.
  int32_t (*expressionText)(SketchObject* object, int32_t capacity, char* buffer,
                            int32_t withoutName);
  // Obj_RecomputeAndInvalidate: the object recomputed, its old and new
  // areas dirtied.
  void (*recomputeAndInvalidate)(SketchObject* object);
  // The object and everything that depends on it recomputed in
  // construction order with their areas dirtied (Obj_RecomputeAffected).
  void (*recomputeDependants)(SketchObject* object);
  // Obj_CreateFromDescriptor of a free object without parents, inserted,
  // without undo and without a duplicate search; null on failure (the init
  // context released).
  SketchObject* (*createFree)(const CreationDescriptor* descriptor, void* initContext);
  // Obj_Destroy of an object in the sketch: taken out, its lists freed.
  void (*destroyObject)(SketchObject* object);
  // Measure_NameMarkup: the generated name of a value object, appended to
  // the parent when given; null on failure.
  MarkupNode* (*valueNameMarkup)(SketchObject* object, MarkupNode* parent);
  // Markup_TypesetObjectExpression: a calculation's or function's
  // expression typeset, appended to the parent when given; null on failure.
  MarkupNode* (*typesetExpression)(SketchObject* object, MarkupNode* parent);
  // CapEdit_Begin: in-place editing of a caption (a new one: the frame at
  // least minHeight high); 0 when it runs.
  int32_t (*beginCaptionEdit)(SketchObject* object, int32_t newCaption, int32_t minHeight);
};

extern const TextHooks g_TextHooks;
