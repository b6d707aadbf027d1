// The Properties sheet's Iteration, Parameter and Table pages, engine side.
// The Iteration page edits the iteration behind its object (an image's
// rule, a table of iterated values' rule, or the rule itself) and previews
// every change in the sketch while the sheet is open, so OK keeps what the
// preview wrote and Cancel puts back the depth, display, seed and random
// mode it loaded. The Parameter page edits a parameter's animation
// settings, the Table page whether a table tracks its last row.
//
// Rules: a depth written into an iteration is always within the field's
// bounds (at least 1, at most the deepest depth whose images the
// maximum-images preference allows).
#pragma once

#include <cstdint>

#include "platform/bound_field.h"

struct SketchObject;

// Iteration page fields.
enum : int32_t {
  kPropIterDepth = 0,
  kPropIterFinalOnly = 1,  // 0 full orbit, 1 the final iteration only
  kPropIterRandom = 2,     // 0 the same positions, 1 random positions
  kPropIterNewSeed = 3,    // 1 asks for new random positions now
  kPropIterFieldCount = 4,
};

// Parameter page fields (display units).
enum : int32_t {
  kPropParamLower = 0,
  kPropParamUpper = 1,
  kPropParamChange = 2,
  kPropParamPeriod = 3,
  kPropParamIncrement = 4,
  kPropParamDiscrete = 5,  // 0 continuous, 1 discrete
  kPropParamFieldCount = 6,
};

// Table page fields.
enum : int32_t {
  kPropTableTrack = 0,
  kPropTableFieldCount = 1,
};

// The iteration rule the Iteration page of the object edits (null when
// there is none).
SketchObject* PropSheet_EditedIteration(SketchObject* object);
// The deepest depth the rule's maps allow within the maximum-images
// preference.
int32_t PropSheet_MaxIterationDepth(SketchObject* rule);

void PropSheet_IterationPageDefaults(BoundField* fields);
void PropSheet_ExchangeIterationPage(int32_t op, SketchObject* object, BoundField* fields);
// The live apply's part for the Iteration record: the depth, display and
// random options written into the iteration in one batch, and new random
// positions when asked for.
void PropSheet_PreviewIteration(SketchObject* object, BoundField* fields);

void PropSheet_ParameterPageDefaults(BoundField* fields);
void PropSheet_ExchangeParameterPage(int32_t op, SketchObject* object, BoundField* fields);

void PropSheet_TablePageDefaults(BoundField* fields);
void PropSheet_ExchangeTablePage(int32_t op, SketchObject* object, BoundField* fields);
