// The commands of tables of values (type 91): adding an entry (by command,
// double-click or the + key, or at timed intervals), removing the last entry
// or all of them, tracking the last row, and Plot Table Data, which makes
// plotted points of a coordinate system from two numeric columns. Every
// change of a table's rows is one undoable change (item kTableRowsUndoItem),
// the plotted points one batch.
//
// The dialogs' records (dialog kinds 14, 15 and 16) are below; the Plot
// Table Data record is one record of the program, filled afresh before each
// run of its dialog.
#pragma once

#include <cstdint>

#include "platform/bound_field.h"

struct MarkupNode;
struct SketchObject;

constexpr int32_t kDialogAddTableData = 14;
constexpr int32_t kDialogRemoveTableData = 15;
constexpr int32_t kDialogPlotTableData = 16;
constexpr int32_t kHelpTableData = 44;
constexpr int32_t kAlertNoPlottableData = 413;

// Add Table Data: the choice (0 one entry now, 1 entries at intervals), the
// number of entries (2 to 25) and the interval in seconds.
enum : int32_t {
  kAddTableFieldChoice = 0,
  kAddTableFieldCount = 1,
  kAddTableFieldInterval = 2,
  kAddTableFieldTotal = 3,
};
struct AddTableRecord {
  BoundField fields[kAddTableFieldTotal];
};
constexpr int32_t kAddTableMinEntries = 2;
constexpr int32_t kAddTableMaxEntries = 25;
constexpr int32_t kAddTableDefaultEntries = 10;

// Remove Table Data: 0 the last entry, 1 every entry.
struct RemoveTableRecord {
  BoundField choice;
};

// Plot Table Data: the x and y columns as entry numbers (column + 1, from
// 2), polar, the list of choices and the table.
enum : int32_t {
  kPlotTableFieldX = 0,
  kPlotTableFieldY = 1,
  kPlotTableFieldPolar = 2,
  kPlotTableFieldList = 3,
  kPlotTableFieldTable = 4,
  kPlotTableFieldCount = 5,
};
struct PlotTableRecord {
  BoundField fields[kPlotTableFieldCount];
};
// The program's one record, while its dialog runs.
PlotTableRecord* Table_PlotRecord();

// One more row of current values; update group 1 learns when Remove becomes
// possible. 0, or the alert's answer when out of memory.
int32_t Table_AddEntry(SketchObject* table);
// 1 when more than the header rows and the first data row are in use.
int32_t Table_HasRemovableEntry(SketchObject* table);
// 1 when the last entry was removed, 0 when none is removable.
int32_t Table_RemoveLastEntry(SketchObject* table);
// Tracking of the last row on or off (recomputed when it changes).
void Table_SetTrackLastRow(SketchObject* table, int32_t on);

// Executors of Add Table Data, Remove Table Data and Plot Table Data, on the
// first selected table.
int32_t Table_AddDataCommand(int32_t argument);
int32_t Table_RemoveDataCommand(int32_t argument);
int32_t Table_PlotDataCommand(int32_t argument);

// 1 when any data row of the column reads as a number.
int32_t Table_ColumnHasNumber(SketchObject* table, int32_t column);
// Fills the plot record for the table and runs the dialog: 1 with the
// columns and the polar choice when confirmed; 0 when cancelled or when no
// column holds a number (alert 413 then).
int32_t Table_PlotDialog(SketchObject* table, int32_t* xColumn, int32_t* yColumn, int32_t* polar);
// Plots the data rows whose two cells read as numbers as points of a
// coordinate system (found or made to show them); 1 when points were made,
// 0 after alert 413 or a failure.
int32_t Table_PlotColumns(SketchObject* table, int32_t xColumn, int32_t yColumn, int32_t polar);
// The menu entry of the plot dialog's column choice: entry 1 the axis name,
// entry e above 1 the header of column e - 1 and whether it holds a number.
MarkupNode* Table_PlotColumnEntry(int32_t axis, int32_t entry, int32_t* enabled);
// "(x header, y header)" of the plot record's columns; null outside the
// dialog or when it cannot be built (the record argument is the transform
// captions' and not read).
MarkupNode* Table_PlotPairCaption(const void* record);

// Undo and redo of a table change: the rows change places with the saved
// ones; and freeing the saved rows.
int32_t Table_SwapRowsUndo(int undo, const uint8_t* item);
void Table_FreeRowsUndo(const uint8_t* item, int redoSide);
