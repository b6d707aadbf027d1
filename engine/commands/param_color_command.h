// The Parametric Color command: for each selected colourable object (a point
// or a path object) a coloured copy whose colour follows one value (along a
// spectrum or a grey scale) or three (red, green, blue or hue, saturation,
// value). The copies are made in one undo step; their sources are hidden by
// the system in their favour.
//
// Rules:
// - The options of one value and of three values are kept in two records
//   for the program's run, and one range for both: each use starts from
//   what the last accepted one chose (at start: spectrum or RGB, bouncing,
//   0 to 1).
// - Nothing changes when nothing colourable is selected, when the values
//   are neither one nor three, when the dialog is cancelled or when its
//   range is empty.
// - A copy's values are its parents after the source, newest selected
//   first; a three-value colour reads the earliest selected one as red or
//   hue.
#pragma once

#include <cstdint>

#include "engine/graph/obj_create.h"
#include "platform/bound_field.h"

// The options' record (dialog kinds 10 and 11).
enum : int32_t {
  kParamColorFieldForm = 0,       // radio: 0 spectrum or RGB, 1 grey scale or HSV
  kParamColorFieldRangeMode = 1,  // radio: clamp, wrap, bounce
  kParamColorFieldMinimum = 2,    // real
  kParamColorFieldMaximum = 3,    // real
  kParamColorFieldCount = 4,
};
struct ParamColorRecord {
  BoundField fields[kParamColorFieldCount];
};

constexpr int32_t kDialogParamColor = 10;   // one value
constexpr int32_t kDialogParamColor3 = 11;  // three values
constexpr int32_t kHelpParamColor = 38;
constexpr int32_t kHelpParamColor3 = 39;

// Colour forms of the mode word (its bits 4 and up); the low four bits are
// the range mode (measure/param_color.h).
constexpr uint32_t kParamColorSpectrum = 0x10;
constexpr uint32_t kParamColorGrey = 0x20;
constexpr uint32_t kParamColorRgb = 0x30;
constexpr uint32_t kParamColorHsv = 0x40;

constexpr int32_t kParamColorMaxValues = 3;

// What the selection offers: its values (newest selected first, three at
// most) and how many colourable objects it holds.
struct ParamColorSelection {
  SketchObject* values[kParamColorMaxValues];
  int32_t valueCount;
};

// Collects the values of the selection and counts its colourable objects;
// with deselect, everything that is not colourable is deselected (values
// included). Answers the colourable count.
int32_t ParamColor_CollectSelection(ParamColorSelection* record, int32_t deselect);

// What the generator of the batch reads.
struct ParamColorBatch {
  ObjList sources;  // the colourable objects, earliest selected first
  ParamColorSelection selection;
  uint32_t mode;
  double minimum;
  double maximum;
};

// Batch generator: the coloured copy of the index-th source.
SketchObject* ParamColor_Generate(int32_t index, void* context, ObjCreationStatus* status);

// Executor of the command (the value count is read from the selection).
// 1 when copies were made, else 0.
int32_t ParamColor_Command(int32_t argument);

// The records and the range as at program start (test isolation).
void ParamColor_ResetOptions();
