// Plot Points and Edit Plotted Point: points of a coordinate system placed
// at typed coordinates, rectangular (x, y) or polar (r, θ), through the Plot
// Points dialog that plots one point after another while it stays open; and
// editing a plotted point's values as one undoable change (item 17).
#pragma once

#include <cstdint>

#include "platform/bound_field.h"

struct SketchObject;

// The dialog's record (dialog kind 7).
enum : int32_t {
  kPlotFieldRectangular = 0,   // check box: 1 (x, y), 0 (r, θ)
  kPlotFieldFirst = 1,         // real: x or r
  kPlotFieldSecond = 2,        // real: y, or θ in the sketch's angle unit
  kPlotFieldPreviousForm = 3,  // the form of the previous apply
  kPlotFieldPlotNow = 4,       // check box: the Plot button was pressed
  kPlotFieldEdited = 5,        // object: the plotted point being edited, or null
  kPlotFieldCount = 6,
};
struct PlotPointsRecord {
  BoundField fields[kPlotFieldCount];
};

constexpr int32_t kDialogPlotPoints = 7;
constexpr int32_t kHelpPlotPoints = 29;
constexpr int32_t kHelpEditPlottedPoint = 30;

// Executor: new points (low bit 0) or the selected plotted point (1).
int32_t Coord_PlotPointsCommand(int32_t edit);
// The dialog's apply: converts the values when the form changed (1 then)
// and plots when the Plot button asked for it.
int32_t Coord_PlotDialogApply(void* record);
// Plots a new point from the record, or changes the edited one.
void Coord_PlotPoint(PlotPointsRecord* record);
// Replay of item 17, the same both ways.
int32_t Coord_SwapPlottedPointUndo(int undo, const uint8_t* item);
