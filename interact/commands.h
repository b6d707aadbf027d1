// The command rows behind every menu item, popup entry, palette binding and
// shortcut. A row names an update group and a state evaluator; the evaluator
// works out afresh, from the current sketch and its selection, the label, the
// enabled state, the executor and the executor's argument. Most rows share
// one evaluator, the interpreter of small rule programs (interact/cmd_state.h)
// kept as bytes in CmdRule_Programs.
//
// Rules: a command whose evaluation says it is disabled never runs its
// executor (interact/ui_items.h checks it on every path); executors read only
// the low 30 bits of their argument (bits 30 and 31 say where the right-click
// popup offers the row).
#pragma once

#include <cstdint>

// ------------------------------------------------------------- descriptors

// One static row per command (in-memory layout; never stored).
//   offset size field
//   0      2    argument   evaluator argument, unsigned (rule programs: program offset)
//   2      1    group      update group 0..15
//   3      1    evaluator  CommandEvaluators index
//   4      1    flags      kCmd* bits
// (the listed rows also carry a reserved byte, always 0, kept out of here)
struct CommandDescriptor {
  uint16_t argument;
  uint8_t group;
  uint8_t evaluator;
  uint8_t flags;
};

// Descriptor flags.
enum : uint8_t {
  kCmdLowMemoryOk = 0x01,        // may run while memory is low
  kCmdPopupObject = 0x02,        // offered by the popup of a click on an object
  kCmdPopupEmpty = 0x04,         // offered by the popup of a click on empty space
  kCmdPopupFromArgument = 0x08,  // popup membership from argument bits 30 and 31
  kCmdWhileTracking = 0x10,      // may run while the mouse tracks a drag
  kCmdKeepsTextEditing = 0x20,   // leaves in-place text editing open
};

// Argument bits of rows with kCmdPopupFromArgument.
constexpr uint32_t kCmdArgPopupObject = 0x40000000u;
constexpr uint32_t kCmdArgPopupEmpty = 0x80000000u;
constexpr uint32_t kCmdArgMask = 0x3FFFFFFFu;

// State evaluators, the first entries of the command table.
enum : uint8_t {
  kEvalFixed = 0,  // label high byte, executor low byte
  kEvalRules = 1,
  kEvalUndoRedo = 2,
  kEvalMergeSplit = 3,
  kEvalUnused = 4,
  kEvalToolbox = 5,
  kEvalSelectAll = 6,
  kEvalGraphForm = 7,
  kEvalGrid = 8,
  kEvalShowAllHidden = 9,
  kEvalEraseTraces = 10,
  kEvalSnapPoints = 11,
  kEvalTextPalette = 12,
  kEvalFixedWithSketch = 13,
  kEvalSave = 14,
  kEvalSaveAs = 15,
  kEvalClose = 16,
  kEvalPreferences = 17,
  kEvalPaste = 18,
  kEvaluatorCount = 19,
};

constexpr int32_t kCommandRowCount = 113;
constexpr int32_t kCommandRowNone = 113;  // MenuCodeMap: not available
constexpr int32_t kUiGroupCount = 16;

extern const CommandDescriptor CommandDescriptorTable[kCommandRowCount];

// Command code n of a menu-description item (word 0x8000 | n) -> row.
constexpr int32_t kMenuCodeCount = 116;
extern const uint8_t MenuCodeMap[kMenuCodeCount];

// Rows the code names.
enum : int32_t {
  kRowExit = 15,
  kRowUndo = 23,
  kRowRedo = 24,
  kRowMotionController = 91,
  kRowLineWeightFirst = 81,
  kRowLineWeightLast = 83,
};

// ---------------------------------------------------------- label variants

// How a label is completed (the evaluators' variant output).
enum : int16_t {
  kVariantPlain = 0,
  kVariantSelection = 1,         // ^A: the selection's common class
  kVariantSelectionChecked = 2,  // as 1, with a check mark
  kVariantSelectionMixed = 3,    // as 1
  kVariantUndo = 4,              // from the newest undo or redo group
  kVariantSelectionParents = 5,  // ^A selection, ^B parents of the newest selected
  kVariantPointAndOthers = 6,    // ^A a selected point, ^B the others
  kVariantPolygon = 7,           // ^A class 44 + count: triangle .. hexagon
  kVariantChecked = 8,
  kVariantUnchecked = 9,   // a mixed state
  kVariantTextStyle = 10,  // also the font menu's Text Style state
  kVariantArcPopup = 11,   // the two-choice arc-interior popup
  kVariantNone = -1,       // stored right after registration
};

// -------------------------------------------------------------- the table

// evaluator(item, descriptor argument, &label, &variant, &executor,
// &executor argument) -> enabled (nonzero).
using CmdEvaluatorFn = int32_t (*)(int32_t item, uint16_t argument, int16_t* label,
                                   int16_t* variant, int16_t* executor, int32_t* execArgument);
// executor(argument) -> result.
using CmdExecutorFn = int32_t (*)(int32_t argument);

// The executors; executor n is entry 19 + n of the full command table.
enum : int16_t {
  kExecConstruct = 0,
  kExecSegmentsThroughPoints = 1,
  kExecIntersections = 2,
  kExecPointsOnObjects = 3,
  kExecTransform = 4,
  kExecMarkSelection = 5,
  kExecExit = 6,
  kExecFileOpen = 7,
  kExecFileSave = 8,
  kExecLocus = 9,
  kExecHide = 10,
  kExecShowAllHidden = 11,
  kExecFileNew = 12,
  kExecUndoRedo = 13,
  kExecSplit = 14,
  kExecMerge = 15,
  kExecSplitMergedText = 16,
  kExecMergeText = 17,
  kExecAnimate = 18,
  kExecToggleTrace = 19,
  kExecChangeSpeed = 20,
  kExecClear = 21,
  kExecNoOp = 22,
  kExecSelectAllOfClass = 23,
  kExecSelectParentsOrChildren = 24,
  kExecCreateActionButton = 25,
  kExecDefineCoordSystem = 26,
  kExecShowHideGrid = 27,
  kExecSnapPoints = 28,
  kExecPlotPoints = 29,
  kExecGridForm = 30,
  kExecRedrawViews = 31,
  kExecStopMotions = 32,
  kExecTogglePause = 33,
  kExecShowHideLabels = 34,
  kExecPreferences = 35,
  kExecProperties = 36,
  kExecShowToolbox = 37,
  kExecLineWeight = 38,
  kExecFunction = 39,
  kExecEquations = 40,
  kExecDocumentOptions = 41,
  kExecTextStyle = 42,
  kExecShowTextPalette = 43,
  kExecStopAllSketches = 44,
  kExecCloseWindow = 45,
  kExecParametricColor = 46,
  kExecOtherColor = 47,
  kExecMotionController = 48,
  kExecPlotFunction = 49,
  kExecDerivative = 50,
  kExecArcInterior = 51,
  kExecCut = 52,
  kExecCopy = 53,
  kExecPaste = 54,
  kExecUnused = 55,
  kExecPrint = 56,
  kExecPrintPreview = 57,
  kExecPrintSetup = 58,
  kExecNewParameter = 59,
  kExecIterate = 60,
  kExecAddTableData = 61,
  kExecRemoveTableData = 62,
  kExecPlotTableData = 63,
  kExecLabel = 64,
  kExecutorCount = 65,
};

extern const CmdEvaluatorFn CommandEvaluators[kEvaluatorCount];
extern const CmdExecutorFn CommandExecutors[kExecutorCount];

// ----------------------------------------------------------- rule programs

// A program is a sequence of records: a length byte counting itself, then
// operations, each an opcode followed by its operands. Records are tried in
// order; the first whose operations all succeed gives the result (its last
// operation, kRuleResult or kRuleLineWeight).
enum : uint8_t {
  kRuleResult = 0,         // label, variant, enabled, executor, argument high, low
  kRuleCounts = 1,         // n, then n pairs (class, value); kAtLeast in value: >=
  kRuleCountSum = 2,       // a, b, c: counts[a] == counts[b] + c
  kRuleFlagSet = 3,        // f
  kRuleFlagClear = 4,      // f
  kRuleIntersections = 5,  // v: intersections of the two newest selected
  kRulePredicate = 6,      // p: predicate p answers 1
  kRuleCountTerms = 7,     // a, n, c1..cn: counts[a] == sum of counts[ci]
  kRuleNotPredicate = 8,   // p: predicate p answers 0
  kRuleLineWeight = 9,     // f: the line-weight result of rows 81..83
  kRuleOpCount = 10,       // opcodes above 9 do nothing
};
constexpr uint8_t kAtLeast = 0x80;

constexpr uint32_t kRuleProgramSize = 3196;
extern const uint8_t CmdRule_Programs[kRuleProgramSize];

// -------------------------------------------------------------- the labels

// Labels are items of string group 1; the evaluators name them by index.
constexpr int32_t kCommandLabelGroup = 1;
constexpr int32_t kCommandLabelCount = 200;
