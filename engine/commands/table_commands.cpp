// The commands of tables of values.
#include "engine/commands/table_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/alert.h"
#include "engine/base/codes.h"
#include "engine/base/geom_angle.h"
#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/coord_system.h"
#include "engine/model/current_sketch.h"
#include "engine/model/interact_hooks.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "measure/table.h"
#include "platform/host.h"
#include "platform/services.h"
#include "platform/strings.h"
#include "text/labels.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/markup_leaf.h"

namespace {

// Carries out the commands on tables of values: adding and removing rows, setting up timed adding,
// and plotting two columns as points. A change of rows runs between Begin, which copies the rows
// and reserves the undo record, and Finish, which commits that copy or drops it; undo and redo
// then swap the copy with the live rows. Plotting goes from Table_PlotDialog, which picks the
// columns, to Table_PlotColumns, which creates the points in one batch. While the dialog runs, its
// captions and column entries read the shared g_PlotRecord.
constexpr double kRadiansPerDegree = 0.017453292519943334;
// Update group 1 holds Remove Table Data.
constexpr int32_t kTableUpdateGroup = 1;
// String group 14: the axis names x, y, θ and r.
constexpr int32_t kStrAxisNames = 14;
constexpr int32_t kItemX = 34;
constexpr int32_t kItemY = 35;
constexpr int32_t kItemTheta = 36;
constexpr int32_t kItemR = 37;
// The names 1 and 2 are looked up by ResolvePair, which puts the chosen column headers in their
// place.
constexpr const char* kPairCaption = "<(<H<%1><T', '><%2>>>";

// Shared because the caption and entry callbacks are not handed the table. Its table field is set
// just while the dialog runs, and null tells the callbacks that there is no pair.
PlotTableRecord g_PlotRecord;

// A table's rows and timed adding as an undo item keeps them; the item owns
// its cells.
struct RowsState {
  SketchObject* table;
  // Laid out like the table's own cells, rowsAllocated times columns of them; both numbers are
  // needed to free them.
  TableCell* cells;
  int32_t rowsInUse;
  int32_t rowsAllocated;
  int32_t columns;
  int32_t track;
  int32_t entriesLeft;
  int32_t delayMs;
  int64_t deadline;
};

// A change of a table's rows on its way: the rows before it and the undo
// group that will keep them, both had before anything changes.
struct TableChange {
  RowsState saved;
  UndoRecord* group;
  uint8_t* cursor;  // where the group's item goes
};

// Does everything that needs memory before a row is touched, so that a change once begun can be
// recorded. On failure it frees what it copied, shows the alert and returns false; the caller must
// then leave the table alone. After a success Finish has to follow, since it settles who owns the
// copy and the record.
bool Begin(SketchObject* table, TableChange* c) {
  const TableObject* t = Table_Of(table);
  RowsState& s = c->saved;
  // The copy has no spare rows, so its allocated count is the number in use: a table using 5 of 8
  // allocated rows is saved as 5 of 5.
  s = RowsState{table,    nullptr,        t->rowsInUse, t->rowsInUse,  t->columns,
                t->track, t->entriesLeft, t->delayMs,   t->addDeadline};
  c->group = nullptr;
  const size_t count = static_cast<size_t>(t->rowsInUse) * t->columns;
  // At least one cell is requested, even for a table with no rows. Zeroed memory matters: if a
  // clone fails half way, the cells not reached hold null markup when the copy is freed.
  s.cells =
      static_cast<TableCell*>(Mem_Alloc(std::max<size_t>(count, 1) * sizeof(TableCell), kMemZero));
  bool ok = s.cells != nullptr;
  for (size_t i = 0; ok && i < count; ++i) {
    s.cells[i].size = t->cells[i].size;
    if (t->cells[i].markup && !(s.cells[i].markup = Markup_Clone(t->cells[i].markup))) ok = false;
  }
  if (ok) {
    const UndoHeader header = {kUndoLabelChange, kUndoFormFromSelection, 0, nullptr};
    c->group = Undo_BeginRecord(&header, 1, sizeof s, &c->cursor);
    ok = c->group != nullptr;
  }
  if (!ok) {
    Table_FreeCells(s.cells, s.rowsAllocated, s.columns);
    s.cells = nullptr;
    Alert_Show(kErrOutOfMemory, 1);
  }
  return ok;
}

// Compares counts and settings, not cell contents. That is enough here because adding or removing
// an entry changes the row count. A new deadline alone does not count as a change.
bool SameRows(SketchObject* table, const RowsState& s) {
  const TableObject* t = Table_Of(table);
  return t->rowsInUse == s.rowsInUse && t->track == s.track && t->entriesLeft == s.entriesLeft &&
         t->delayMs == s.delayMs;
}

// The change since Begin becomes one undoable change; a table that did not
// change records nothing.
void Finish(SketchObject* table, TableChange* c) {
  RowsState& s = c->saved;
  if (SameRows(table, s)) {
    Table_FreeCells(s.cells, s.rowsAllocated, s.columns);
    // The reserved record was never committed, so it is freed directly along with the copied
    // cells.
    Mem_Free(c->group);
    return;
  }
  uint8_t* cursor = c->cursor;
  Undo_PutItemHeader(&cursor, kUndoItemTableRows, sizeof s);
  // The cells pointer goes into the item with the rest, and the item owns the cells from here on.
  std::memcpy(cursor, &s, sizeof s);
  cursor += sizeof s;
  Undo_PutItemHeader(&cursor, kUndoItemEnd, 0);
  // Committed with 0, unlike the point split, which passes 1 to have its item replayed: here the
  // rows have already changed.
  Undo_CommitRecord(c->group, 0);
}

// Goes from the newest selected object back, so with several tables selected the most recently
// selected one is used.
SketchObject* SelectedTable() {
  if (!g_CurrentSketch) return nullptr;
  for (SketchObject* o = g_CurrentSketch->selection; o; o = o->nextSelected) {
    if (o->type == kTypeTable) return o;
  }
  return nullptr;
}

// Adds a row without recording undo; 0 or the alert's answer.
int32_t AddRow(SketchObject* table) {
  // Asked before the row is added: going from 3 rows to 4 gives the table its first removable
  // entry, and the state of Remove Table Data has to be worked out again.
  const bool removable = Table_HasRemovableEntry(table);
  if (!removable) InteractHook_InvalidateGroup(kTableUpdateGroup);
  if (Table_AddRow(table)) return 0;
  Alert_Show(kErrOutOfMemory, 1);
  return kErrOutOfMemory;
}

// Takes off one entry without recording undo; callers wrap it in Begin and Finish. Returns 0 when
// nothing can be removed, which also ends the loop in Table_RemoveDataCommand.
int32_t RemoveLast(SketchObject* table) {
  TableObject* t = Table_Of(table);
  if (!Table_HasRemovableEntry(table)) return 0;
  Sketch_InvalidateObject(table);
  const int32_t left = t->entriesLeft;
  // Zero while rows are taken off and put back, then restored, so that the number of timed entries
  // still due is the same afterwards.
  t->entriesLeft = 0;
  if (t->track) {
    // The last row of a tracking table follows the current values and is not an entry. It is
    // removed, the entry above it is removed, and a fresh last row is added: 5 rows become 3, then
    // 4.
    Table_RemoveRow(table);
    Table_RemoveRow(table);
    Table_AddRow(table);
  } else {
    Table_RemoveRow(table);
    Table_LayoutBox(table);
  }
  t->entriesLeft = left;
  // Timed adding still under way waits a full delay again, counted from this removal.
  if (left > 0) {
    Deadline deadline = 0;
    Win_SetDeadline(&deadline, static_cast<uint32_t>(std::max(t->delayMs, 0)));
    t->addDeadline = static_cast<int64_t>(deadline);
  }
  Sketch_InvalidateObject(table);
  if (!Table_HasRemovableEntry(table)) InteractHook_InvalidateGroup(kTableUpdateGroup);
  return 1;
}

// Note the order in the field: p1 holds the upper bound and p2 the lower one.
void SetInteger(BoundField* f, int32_t value, int32_t low, int32_t high) {
  *f = BoundField{};
  f->type = kFieldInteger;
  f->flags = kFieldEnabled | kFieldShown;
  f->value.i = value;
  f->p1 = high;
  f->p2 = low;
}

MarkupNode* AxisName(int32_t item) {
  char text[kGroupStringSize] = {};
  const int32_t n = Win_LoadGroupString(kStrAxisNames, item, text);
  // A string that fails to load gives an empty name rather than a negative length.
  return Markup_NewText(nullptr, text, n > 0 ? n : 0);
}

// Finds the header for name 1 or 2 of the pair caption; another name is a syntax error. The field
// holds a list entry, and entry 1 is the axis name, so entry 3 means column 2.
int32_t ResolvePair(MarkupNode** out, const char* name, size_t length, MarkupNode* parent,
                    const MarkupReadOptions*) {
  *out = nullptr;
  if (length != 1 || (name[0] != '1' && name[0] != '2')) return kMarkupReadSyntax;
  auto* table = static_cast<SketchObject*>(g_PlotRecord.fields[kPlotTableFieldTable].value.p);
  const int32_t field = name[0] == '1' ? kPlotTableFieldX : kPlotTableFieldY;
  const int32_t column = g_PlotRecord.fields[field].value.i - 1;
  MarkupNode* header = table ? Table_HeaderCell(table, column, 0) : nullptr;
  // An empty node stands in for a header that is not there, so that the rest of the caption can
  // still be built.
  if (!header) header = Markup_NewNode(kMarkupEmpty, nullptr, 0);
  if (!header) return kMarkupReadNoMemory;
  if (parent) Markup_AppendChild(parent, header);
  *out = header;
  return kMarkupReadOk;
}

// What GeneratePoint needs for one batch. The pairs stay owned by Table_PlotColumns and must
// outlive the batch.
struct PlotContext {
  SketchObject* system;
  int32_t type;
  const double* pairs;
};

// Makes the i-th point of the batch with the coordinate system as its parent; for i = 3 it reads
// pairs[6] and pairs[7].
SketchObject* GeneratePoint(int32_t i, void* data, ObjCreationStatus* status) {
  const auto* c = static_cast<PlotContext*>(data);
  ObjList parents = 0;
  if (!ObjList_Append(&parents, c->system)) return nullptr;
  ObjList values = 0;
  // Each double takes two words of the list, hence four words and the offsets 0 and 2. The words
  // must exist before the doubles are written over them.
  for (int k = 0; k < 4; ++k) {
    if (!ObjList_AppendWord(&values, 0)) {
      ObjList_Free(&parents);
      ObjList_Free(&values);
      return nullptr;
    }
  }
  ObjList_SetDouble(values, 0, c->pairs[2 * i]);
  ObjList_SetDouble(values, 2, c->pairs[2 * i + 1]);
  SketchObject* point = Obj_Create(c->type, nullptr, parents, values, 1, 0, status);
  if (point) Label_AutoLabelNewPoint(point);
  return point;
}

}  // namespace

PlotTableRecord* Table_PlotRecord() {
  return &g_PlotRecord;
}

// ---------------------------------------------------------------- entries

int32_t Table_HasRemovableEntry(SketchObject* table) {
  const TableObject* t = Table_Of(table);
  // Data starts at row 2, so 3 rows in use means a single data row, which does not count as
  // removable: in a tracking table it is the row that follows the current values.
  return t && t->cells && t->rowsInUse > 3 ? 1 : 0;
}

int32_t Table_AddEntry(SketchObject* table) {
  if (!Table_Of(table) || !Table_Of(table)->cells) return 0;
  TableChange change{};
  if (!Begin(table, &change)) return kErrOutOfMemory;
  const int32_t result = AddRow(table);
  // Also called when adding failed: the row count is then unchanged, and Finish drops the copy and
  // the record.
  Finish(table, &change);
  return result;
}

int32_t Table_RemoveLastEntry(SketchObject* table) {
  if (!Table_HasRemovableEntry(table)) return 0;
  TableChange change{};
  if (!Begin(table, &change)) return 0;
  const int32_t removed = RemoveLast(table);
  Finish(table, &change);
  return removed;
}

void Table_SetTrackLastRow(SketchObject* table, int32_t on) {
  TableObject* t = Table_Of(table);
  // Reduced to 0 or 1 so that the comparison with the stored flag works for other nonzero values.
  on = on ? 1 : 0;
  if (!t || t->track == on) return;
  t->track = on;
  Obj_RecomputeAndInvalidate(table);
}

// Runs the dialog and either adds one entry at once or sets up timed adding. The dialog starts
// from the entries still due, if there are some, and from the current delay shown in seconds.
int32_t Table_AddDataCommand(int32_t) {
  SketchObject* table = SelectedTable();
  if (!table) return 0;
  TableObject* t = Table_Of(table);
  AddTableRecord record{};
  BoundField& choice = record.fields[kAddTableFieldChoice];
  choice.type = kFieldRadioGroup;
  choice.flags = kFieldEnabled | kFieldShown;
  choice.p1 = 1;
  SetInteger(&record.fields[kAddTableFieldCount],
             t->entriesLeft > 0
                 ? std::clamp(t->entriesLeft, kAddTableMinEntries, kAddTableMaxEntries)
                 : kAddTableDefaultEntries,
             kAddTableMinEntries, kAddTableMaxEntries);
  BoundField& interval = record.fields[kAddTableFieldInterval];
  interval.type = kFieldReal;
  interval.flags = kFieldEnabled | kFieldShown;
  interval.value.d = t->delayMs * 0.001;
  if (!Host_RunDialog(kDialogAddTableData, &record, nullptr, kHelpTableData, 0)) return 0;
  // Table_AddEntry does its own Begin and Finish, so this branch must leave before the Begin
  // below.
  if (choice.value.i == 0) return Table_AddEntry(table);
  TableChange change{};
  if (!Begin(table, &change)) return kErrOutOfMemory;
  const double seconds = interval.value.d;
  // Seconds to whole milliseconds, 2.5 giving 2500. Infinity and NaN become 0, and the clamp keeps
  // the later conversion to a 32-bit integer in range.
  const double ms = std::isfinite(seconds) ? std::clamp(seconds * 1000.0, 0.0, 2147483647.0) : 0;
  t->entriesLeft = std::clamp(record.fields[kAddTableFieldCount].value.i, kAddTableMinEntries,
                              kAddTableMaxEntries);
  t->delayMs = static_cast<int32_t>(ms);
  Deadline deadline = 0;
  // No row is added here; the first one is due after one full delay.
  Win_SetDeadline(&deadline, static_cast<uint32_t>(t->delayMs));
  t->addDeadline = static_cast<int64_t>(deadline);
  Finish(table, &change);
  return 0;
}

// Removes the last entry, or with choice 1 all of them, as one undoable change however many rows
// go.
int32_t Table_RemoveDataCommand(int32_t) {
  SketchObject* table = SelectedTable();
  if (!table) return 0;
  RemoveTableRecord record{};
  record.choice.type = kFieldRadioGroup;
  record.choice.flags = kFieldEnabled | kFieldShown;
  record.choice.p1 = 1;
  if (!Host_RunDialog(kDialogRemoveTableData, &record, nullptr, kHelpTableData, 0)) return 0;
  TableChange change{};
  if (!Begin(table, &change)) return kErrOutOfMemory;
  RemoveLast(table);
  if (record.choice.value.i == 1) {
    while (RemoveLast(table)) {
    }
    TableObject* t = Table_Of(table);
    // RemoveLast stops at 3 rows. Without tracking the row left over is still data and goes too: 6
    // rows shrink to 3 in the loop and to 2 here. With tracking it is the row that follows the
    // current values, and it stays.
    if (!t->track && t->rowsInUse > 2) {
      Sketch_InvalidateObject(table);
      Table_RemoveRow(table);
      Obj_RecomputeAndInvalidate(table);
    }
  }
  Finish(table, &change);
  return 0;
}

// ---------------------------------------------------------------- plotting

int32_t Table_ColumnHasNumber(SketchObject* table, int32_t column) {
  const TableObject* t = Table_Of(table);
  if (!t || !t->cells) return 0;
  // Rows 0 and 1 are passed over; data starts at row 2. One number is enough to make the column
  // plottable.
  for (int32_t r = 2; r < t->rowsInUse; ++r) {
    double value = 0;
    if (Table_CellNumber(table, r, column, &value)) return 1;
  }
  return 0;
}

// Entry 1 of the list is the axis itself, r or x for axis 0 and θ or y for the other; entry 2 is
// column 1, and so on. A column without a number is still listed, but not enabled.
MarkupNode* Table_PlotColumnEntry(int32_t axis, int32_t entry, int32_t* enabled) {
  *enabled = 1;
  const bool polar = g_PlotRecord.fields[kPlotTableFieldPolar].value.i == 1;
  if (entry <= 1) {
    if (axis == 0) return AxisName(polar ? kItemR : kItemX);
    return AxisName(polar ? kItemTheta : kItemY);
  }
  auto* table = static_cast<SketchObject*>(g_PlotRecord.fields[kPlotTableFieldTable].value.p);
  if (!table) return nullptr;
  *enabled = Table_ColumnHasNumber(table, entry - 1);
  return Table_HeaderCell(table, entry - 1, 1);
}

MarkupNode* Table_PlotPairCaption(const void*) {
  // Outside the Plot Table Data dialog there is no pair.
  if (!g_PlotRecord.fields[kPlotTableFieldTable].value.p) return nullptr;
  MarkupReadOptions options{};
  options.resolve = ResolvePair;
  MarkupNode* tree = nullptr;
  // A tree read with a mere warning is still used; anything worse gives no caption.
  if (Markup_ParseString(&tree, kPairCaption, &options) > kMarkupReadWarning) return nullptr;
  return tree;
}

// Proposes the first two columns that hold numbers, leaving out column 0, and lets the user change
// them. Returns 1 when confirmed; when cancelled, or when no column has a number, the three
// outputs keep their values. The table must be valid, as the caller has checked.
int32_t Table_PlotDialog(SketchObject* table, int32_t* xColumn, int32_t* yColumn, int32_t* polar) {
  const TableObject* t = Table_Of(table);
  int32_t first = 0, second = 0;
  for (int32_t c = 1; c < t->columns && !second; ++c) {
    if (!Table_ColumnHasNumber(table, c)) continue;
    if (!first) {
      first = c;
    } else {
      second = c;
    }
  }
  if (!first) {
    Alert_Show(kAlertNoPlottableData, 1);
    return 0;
  }
  // With a single column of numbers, both axes start out on it.
  if (!second) second = first;
  PlotTableRecord& r = g_PlotRecord;
  r = PlotTableRecord{};
  // Columns become list entries by adding 1: numbers in columns 1 and 3 of a four-column table
  // select entries 2 and 4.
  SetInteger(&r.fields[kPlotTableFieldX], first + 1, 1, t->columns);
  SetInteger(&r.fields[kPlotTableFieldY], second + 1, 1, t->columns);
  r.fields[kPlotTableFieldPolar].type = kFieldCheckBox;
  r.fields[kPlotTableFieldPolar].flags = kFieldEnabled | kFieldShown;
  r.fields[kPlotTableFieldPolar].value.i = *polar ? 1 : 0;
  r.fields[kPlotTableFieldList].type = kFieldOwnList;
  r.fields[kPlotTableFieldTable].type = kFieldObject;
  r.fields[kPlotTableFieldTable].value.p = table;
  const int32_t confirmed =
      Host_RunDialog(kDialogPlotTableData, &r, nullptr, kHelpTableData, 0) ? 1 : 0;
  // Back from entries to columns. Entry 1, the axis name, would give 0 and is raised to column 1.
  // The range cannot be empty, since a column of at least 1 was found above.
  if (confirmed) {
    *xColumn = std::clamp(r.fields[kPlotTableFieldX].value.i - 1, 1, t->columns - 1);
    *yColumn = std::clamp(r.fields[kPlotTableFieldY].value.i - 1, 1, t->columns - 1);
    *polar = r.fields[kPlotTableFieldPolar].value.i == 1 ? 1 : 0;
  }
  // From here on the callbacks find no table, and the record keeps no pointer to an object that
  // may later go away.
  r.fields[kPlotTableFieldTable].value.p = nullptr;
  return confirmed;
}

// Creates one point per row that has a number in both columns. Returns 1 when the points were
// made; missing data and lack of memory are reported by an alert and give 0.
int32_t Table_PlotColumns(SketchObject* table, int32_t xColumn, int32_t yColumn, int32_t polar) {
  const TableObject* t = Table_Of(table);
  if (!t || !t->cells || t->rowsInUse < 3) {
    Alert_Show(kAlertNoPlottableData, 1);
    return 0;
  }
  const bool degrees = g_CurrentSketch->prefs.angleUnit != kGeomAngleRadians;
  // Room for every row in use, which is more than needed because rows 0 and 1 hold no data.
  auto* pairs =
      static_cast<double*>(Mem_Alloc(sizeof(double) * 2 * static_cast<size_t>(t->rowsInUse), 0));
  if (!pairs) {
    Alert_Show(kErrOutOfMemory, 1);
    return 0;
  }
  int32_t count = 0;
  double largestX = 0, largestY = 0;
  for (int32_t r = 2; r < t->rowsInUse; ++r) {
    double a = 0, b = 0;
    // Skipped rows leave no gap: if row 3 of rows 2 to 4 lacks a number, the other two become
    // pairs 0 and 1.
    if (!Table_CellNumber(table, r, xColumn, &a) || !Table_CellNumber(table, r, yColumn, &b)) {
      continue;
    }
    // In a polar plot the second column is the angle, and it is kept in radians: 180 degrees
    // become about 3.14159.
    if (polar && degrees) b *= kRadiansPerDegree;
    pairs[2 * count] = a;
    pairs[2 * count + 1] = b;
    // The largest magnitudes are passed along when the coordinate system is fetched; for a polar
    // plot the second one is already in radians.
    largestX = std::max(largestX, std::fabs(a));
    largestY = std::max(largestY, std::fabs(b));
    ++count;
  }
  if (count == 0) {
    Mem_Free(pairs);
    Alert_Show(kAlertNoPlottableData, 1);
    return 0;
  }
  int32_t created = 0;
  SketchObject* system =
      Mark_GetCoordSystem(polar ? kGridPolar : kGridSquare, 1, &created, largestX, largestY);
  int32_t made = 0;
  if (system) {
    PlotContext c{system, polar ? kTypePlottedPolar : kTypePlottedXY, pairs};
    made = Obj_CreateBatch(1, 0, count, GeneratePoint, Obj_DiscardBatchObject, &c,
                           kUndoFormFromSelection)
               ? 1
               : 0;
  }
  // Freed only after the batch, because GeneratePoint reads the pairs through the context.
  Mem_Free(pairs);
  return made;
}

int32_t Table_PlotDataCommand(int32_t) {
  SketchObject* table = SelectedTable();
  if (!table || !Table_Of(table)->cells) return 0;
  SketchObject* current = Mark_GetCoordSystem(0, 0, nullptr, 0, 0);
  // The dialog's polar box starts ticked when the current coordinate system exists and has a polar
  // grid.
  int32_t polar =
      current && current->exists && Obj_KindRecord<CoordSysObject>(current)->gridForm == kGridPolar
          ? 1
          : 0;
  int32_t x = 0, y = 0;
  if (!Table_PlotDialog(table, &x, &y, &polar)) return 0;
  Table_PlotColumns(table, x, y, polar);
  return 0;
}

// ---------------------------------------------------------------- undo

int32_t Table_SwapRowsUndo(int, const uint8_t* item) {
  if (Undo_ItemLength(item) < sizeof(RowsState)) return kErrDamaged;
  auto* body = const_cast<uint8_t*>(Undo_ItemBody(item));
  RowsState s;
  std::memcpy(&s, body, sizeof s);
  TableObject* t = Table_Of(s.table);
  if (!t) return kErrDamaged;
  // Taken before the table is overwritten. It carries the true allocated count, which may exceed
  // the rows in use and is needed when these cells are freed.
  const RowsState live = {s.table,  t->cells,       t->rowsInUse, t->rowsAllocated, t->columns,
                          t->track, t->entriesLeft, t->delayMs,   t->addDeadline};
  // Invalidated here and again after the new layout, because the box may have a different size
  // before and after.
  Sketch_InvalidateObject(s.table);
  t->cells = s.cells;
  t->rowsInUse = s.rowsInUse;
  t->rowsAllocated = s.rowsAllocated;
  t->columns = s.columns;
  t->track = s.track;
  t->entriesLeft = s.entriesLeft;
  t->delayMs = s.delayMs;
  t->addDeadline = s.deadline;
  std::memcpy(body, &live, sizeof live);
  Table_Relayout(s.table);
  Sketch_InvalidateObject(s.table);
  InteractHook_InvalidateGroup(kTableUpdateGroup);
  // The changed table is selected again, so that its commands follow.
  if (s.table->hiddenState == kHiddenShown && !Sel_IsSelected(s.table)) Sel_Add(s.table);
  return 0;
}

// Frees whichever rows the item holds at the time. After each swap those are the ones the table is
// not using, so the side does not matter.
void Table_FreeRowsUndo(const uint8_t* item, int) {
  if (Undo_ItemLength(item) < sizeof(RowsState)) return;
  RowsState s;
  std::memcpy(&s, Undo_ItemBody(item), sizeof s);
  Table_FreeCells(s.cells, s.rowsAllocated, s.columns);
}
