// The selection statistics the command rules test, the rule interpreter
// (evaluator 1) with its predicates, and the small queries built on the
// statistics: the Shift state, the selection's counts, text style and status
// text, membership of the right-click popup and the command guard.
//
// The statistics are one global record that holds the values of its last
// computation; nothing clears it when the selection changes, so every update
// group whose rows read it recomputes it first (interact/ui_items.cpp).
#pragma once

#include <cstdint>

#include "engine/base/text_style.h"

struct Sketch;
struct SketchObject;

// ------------------------------------------------------------ statistics

constexpr int32_t kStatClassCount = 68;  // counts of class codes 0..67
constexpr int32_t kStatLineWeightCount = 3;

// Condition flags: the operands of the rule operations kRuleFlagSet/Clear.
enum : int32_t {
  kFlagShift = 0,
  kFlagAllTraced = 1,  // every traceable selected object traced (or none traceable)
  kFlagSomeTraced = 2,
  kFlagAllLabelsShown = 3,  // every selected object that can carry a label shows it
  kFlagSomeLabelled = 4,    // some selected object can carry a label
  kFlagLabelPage = 5,       // the label page applies to the whole (non-empty) selection
  kFlagTwoPointsApart = 6,  // exactly two points, at different positions
  kFlagMotionRunning = 7,
  kFlagMotionPaused = 8,
  kFlagValuesDefined = 9,  // every selected value defined and finite
  kFlagHasParents = 10,
  kFlagHasChildren = 11,
  kFlagOneCalculation = 12,  // exactly one object, of kind 11
  kFlagAllShowText = 13,
  kFlagSomeShowText = 14,    // the common text style is valid
  kFlagPointsAndPaths = 15,  // non-empty, points and path objects only
  kFlagSomePointOrPath = 16,
  kFlagSomeMoving = 17,  // some motion update state >= 2
  kFlagAllMoving = 18,   // every motion update state >= 3 (set when empty)
  kFlagGeometricOrParameter = 19,
  kFlagMotionsAnywhere = 20,  // some sketch of some document runs motions
  kFlagControllerVisible = 21,
  kFlagIndependent = 22,  // non-empty; free or on-object points and parameters only
  kFlagSomeTraceable = 23,
  kFlagSomeNotTraceable = 24,
  kFlagOnlyGridsStroked = 25,  // every stroked selected object is a coordinate system
  kFlagNoSketch = 26,
  kFlagCount = 27,  // the number of selected objects
  kFlagAngleCacheValid = 28,
  kConditionFlagCount = 29,
};

// The record (in-memory only).
struct SelectionStats {
  uint16_t counts[kStatClassCount];  // class c or below; counts[0] = total
  int32_t flags[kConditionFlagCount];
  int32_t lineWeights[kStatLineWeightCount];
  int32_t commonClass;  // 0 when nothing is selected
  TextStyle textStyle;  // valid while kFlagSomeShowText is set
  int32_t angleCache;   // predicate 1, valid while kFlagAngleCacheValid is set
  int32_t betweenFlag;  // predicate 1's side result
  Sketch* lastSketch;
  uint32_t lastChange;  // that sketch's selection-change counter
  uintptr_t hintKey;    // key of the selection status hint
};

extern SelectionStats g_SelectionStats;

// Rebuilds the statistics for the current sketch.
void CmdState_ComputeSelectionStats();

// The Shift state the labels follow. Setting a new value invalidates update
// groups 6, 7, 3 and 12 in that order.
void CmdState_SetShiftState(int32_t pressed);
int32_t CmdState_IsShiftDown();

// Either output may be null.
void CmdState_GetSelectionCounts(int32_t* commonClass, int32_t* count);
// 1 with the common text style when some selected object shows text, else 0.
int32_t CmdState_GetSelectionTextStyle(TextStyle* style);
// 1 with the common class and whether several are selected, while the
// statistics are those of the current sketch's selection and it is not
// empty; else 0.
int32_t CmdState_SelectionSummary(int32_t* commonClass, int32_t* several);
// The selection's status-line text as a new block (Mem_Alloc, 256 bytes)
// through out, or null (statistics not current, no active document, nothing
// selected). Has the form of a hint provider's text callback.
struct HintProvider;
void CmdState_SelectionStatusText(char** out, const HintProvider* provider);
// Installs the selection summary as the status hint.
void CmdState_ShowSelectionHint();

// 1 when the item's command belongs in the right-click popup of such a click.
int32_t CmdState_InContextMenu(int32_t item, int32_t onEmptySpace, int32_t onObject);
// 1 with the row of a menu command code, 0 for codes with no row.
int32_t CmdState_CommandOfMenuSlot(int32_t code, int32_t* row);
// 1 when the row may run now: memory is not low (or the row allows it) and
// no drag is being tracked (or the row allows it). Low memory shows alert 100.
int32_t CmdState_CommandGuard(int32_t row);

// How often the two objects meet now (0, 1 or 2).
int32_t CmdState_CountIntersections(SketchObject* a, SketchObject* b);

// ----------------------------------------------------- the rule interpreter

// Evaluator 1: runs the row's program at the descriptor argument.
int32_t CmdState_EvalRules(int32_t item, uint16_t argument, int16_t* label, int16_t* variant,
                           int16_t* executor, int32_t* execArgument);
// The interpreter itself, for a row given directly.
int32_t CmdState_RunProgram(int32_t row, int32_t item, uint32_t offset, int16_t* label,
                            int16_t* variant, int16_t* executor, int32_t* execArgument);

// Predicates of the rule operations kRulePredicate/kRuleNotPredicate.
using CmdPredicateFn = int32_t (*)(int32_t item);
constexpr int32_t kPredicateCount = 17;
extern const CmdPredicateFn CmdPredicates[kPredicateCount];

// The Motion Controller's eight control states as last refreshed (0, 1, 2).
int32_t CmdState_MotionControlState(int32_t control);

// Forgets the statistics, the Shift state and the controller states (test
// isolation and engine start).
void CmdState_Reset();
