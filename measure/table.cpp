// Tables of values: kind data, rows, cells and their layout, headers and
// values, the compute functions, drawing and the text operations.
#include "measure/table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/base/mem.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/dirty_area.h"
#include "platform/colors.h"
#include "platform/gdi/draw_port.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metrics.h"
#include "platform/services.h"
#include "platform/strings.h"
#include "text/labels.h"
#include "text/markup.h"
#include "text/markup_leaf.h"
#include "text/markup_objects.h"
#include "text/text_port.h"

namespace {

// Table_AddRow grows the storage by this many rows, so rows added one at a time cause a
// reallocation once in ten.
constexpr int32_t kReserveStep = 10;
// Rows allocated for a new table, of which two are in use at first; the difference lets the first
// rows be added without growing.
constexpr int32_t kNewTableRows = 10;
// Bounds are 16-bit. Right and bottom edges are computed in 32 bits and cut to this before the
// cast, so a long table cannot wrap to a negative coordinate.
constexpr int32_t kCoordinateLimit = 30000;
constexpr int32_t kPrintLimitGap = 50;
// An empty cell still measures this much, so a column or row without text keeps a visible size.
constexpr int32_t kEmptyCellWidth = 12;
constexpr int32_t kEmptyCellHeight = 4;
constexpr int32_t kBackgroundColorClass = 7;
// String group 3: the iteration number's heading and the ellipsis of the
// rows an iteration table leaves out.
constexpr int32_t kStrMisc = 3;
constexpr int32_t kStrIterationHeading = 21;
constexpr int32_t kStrRowEllipsis = 29;

int32_t Margin() {
  return Win_Metric(kMetricTableLine);
}
int32_t InsetX() {
  return Win_Metric(kMetricTableCellX);
}
int32_t InsetY() {
  return Win_Metric(kMetricTableCellY);
}

// Cells lie row by row. Row 0 and column 0 hold no text: the size of cell (0, c) is the width of
// column c, and that of (r, 0) the height of row r. Row 1 holds the headers, whose size is instead
// the change counter last shown for that column, and values start at row 2. Column c shows parent
// c - 1. The indexes are not checked here; Table_Cell does that.
TableCell* At(TableObject* t, int32_t row, int32_t column) {
  return &t->cells[static_cast<size_t>(row) * t->columns + column];
}

bool IsIterationTable(const SketchObject* o) {
  return o->type == kTypeIterationTable;
}

// The style cells are measured and drawn in: the table's, in its colour.
TextStyle CellStyle(const SketchObject* o, uint32_t colour) {
  TextStyle s = o->textStyle;
  // Channels are stored one higher than the colour's, 1 to 256, which is more than a byte holds.
  s.red = static_cast<int16_t>(Win_Red(colour) + 1);
  s.green = static_cast<int16_t>(Win_Green(colour) + 1);
  s.blue = static_cast<int16_t>(Win_Blue(colour) + 1);
  return s;
}

// A string that cannot be loaded gives an empty text node, so the result can be put into a cell as
// usual.
MarkupNode* GroupText(int32_t item) {
  char text[kGroupStringSize] = {};
  const int32_t n = Win_LoadGroupString(kStrMisc, item, text);
  return Markup_NewText(nullptr, text, n > 0 ? n : 0);
}

MarkupNode* NumberText(int32_t number) {
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%d", static_cast<int>(number));
  return Markup_NewText(nullptr, text, n);
}

// Starts at column 0, so the row's stored height goes too. Column widths are left alone; the
// caller has to fit the columns again.
void DestroyRowCells(TableObject* t, int32_t row) {
  for (int32_t c = 0; c < t->columns; ++c) {
    TableCell* cell = At(t, row, c);
    Markup_Destroy(cell->markup);
    *cell = TableCell{};
  }
}

// The first subscript node of a tree, or null.
MarkupNode* FindSubscript(MarkupNode* node) {
  if (!node) return nullptr;
  if (node->kind == kMarkupSub) return node;
  for (MarkupNode* c = node->firstChild; c; c = c->next) {
    if (MarkupNode* found = FindSubscript(c)) return found;
  }
  return nullptr;
}

// An iteration table's headers name the step: a subscript 0 becomes n and
// a subscript 1 becomes n+1.
void SubscriptToStep(MarkupNode* header) {
  MarkupNode* sub = FindSubscript(header);
  // The script is the second child of the subscript node, so a node with fewer children is left
  // alone.
  MarkupNode* script = sub && sub->firstChild ? sub->firstChild->next : nullptr;
  if (!script || script->kind != kMarkupText) return;
  int32_t length = 0;
  const char* text = Markup_GetText(script, &length);
  // The text must be exactly one character, so a subscript such as 10 keeps its digits.
  if (length != 1 || (text[0] != '0' && text[0] != '1')) return;
  Markup_SetText(script, text[0] == '0' ? "n" : "n+1");
  Markup_MarkDirty(script);
}

// The live row takes each column's current value where it changed or is
// empty; 1 when any cell's layout changed.
int32_t FillLastRow(SketchObject* object) {
  TableObject* t = Table_Of(object);
  // With fewer than three rows the last one is the header row, which must not be filled with
  // values.
  if (t->rowsInUse < 3) return 0;
  int32_t changed = 0;
  for (int32_t c = 1; c < t->columns; ++c) {
    SketchObject* parent = Obj_Parent(object, static_cast<uint32_t>(c - 1));
    if (!parent) continue;
    TableCell* header = At(t, 1, c);
    TableCell* last = At(t, t->rowsInUse - 1, c);
    // The header's size is the stamp of the value last written. An equal stamp is not enough when
    // the cell itself is empty, as it is in a row just added.
    if (header->size == parent->changeCounter && last->markup) continue;
    header->size = parent->changeCounter;
    changed |= Table_SetCell(object, t->rowsInUse - 1, c, Table_ValueMarkup(parent));
  }
  return changed;
}

// Puts right and bottom back from the size of the last layout, measured from the present corner,
// for when no cell has changed. This spares measuring the table again.
void RestoreBox(SketchObject* object) {
  const TableObject* t = Table_Of(object);
  object->bounds.right =
      static_cast<int16_t>(std::min<int32_t>(object->bounds.left + t->boxWidth, kCoordinateLimit));
  object->bounds.bottom =
      static_cast<int16_t>(std::min<int32_t>(object->bounds.top + t->boxHeight, kCoordinateLimit));
}

int32_t Activity() {
  return g_CurrentSketch ? g_CurrentSketch->activity : kSketchActivityNormal;
}

}  // namespace

// Doubles as the type test: null and objects of another kind both give null, and the functions
// here return early on that.
TableObject* Table_Of(SketchObject* table) {
  return table && table->kind == kKindTable ? Obj_KindRecord<TableObject>(table) : nullptr;
}

// ---------------------------------------------------------------- kind data

void Table_FreeCells(TableCell* cells, int32_t rows, int32_t columns) {
  if (!cells) return;
  // The row count must be the allocated one, not the rows in use, or markup in the remaining rows
  // would be lost. Negative counts become 0 before the multiplication.
  const size_t n =
      static_cast<size_t>(std::max(rows, 0)) * static_cast<size_t>(std::max(columns, 0));
  for (size_t i = 0; i < n; ++i) Markup_Destroy(cells[i].markup);
  Mem_Free(cells);
}

// Releases the cells but not the PendingTable itself. With the pointer cleared, a second call has
// nothing left to free.
void Table_FreePending(PendingTable* pending) {
  if (!pending) return;
  Table_FreeCells(pending->cells, pending->rows, pending->columns);
  pending->cells = nullptr;
  pending->rows = 0;
}

// Uses up the pending table on every path: its cells move into the object or are freed, also on
// failure. A null object just discards them.
int32_t Table_InitKindData(SketchObject* object, void* context) {
  auto* pending = static_cast<PendingTable*>(context);
  if (!object) {
    Table_FreePending(pending);
    return 1;
  }
  TableObject* t = Table_Of(object);
  if (!t) {
    Table_FreePending(pending);
    return 0;
  }
  uint16_t parents = 0;
  Obj_Parents(object, &parents);
  // One column more than there are parents, because column 0 holds the row heights.
  t->columns = parents + 1;
  t->rowsInUse = 0;
  t->rowsAllocated = 0;
  t->cells = nullptr;
  t->boxWidth = 0;
  t->boxHeight = 0;
  t->addDeadline = 0;
  t->entriesLeft = 0;
  t->delayMs = kTableDefaultDelayMs;
  t->lastIteration = 0;
  object->label.state = kLabelStateComposedOwn;
  const bool iteration = IsIterationTable(object);
  if (iteration) {
    SketchObject* rule = Obj_Parent(object, 0);
    const int32_t images =
        rule && rule->kind == kKindIterRule ? Obj_KindRecord<IterRuleObject>(rule)->imageCount : 0;
    t->lastIteration = images + 1;
    // The size row, the header row and one row for each step from 0 to imageCount: 4 images need 7
    // rows and set lastIteration to 5. Beyond kTableIterationRows the table is shortened, which
    // Table_SetIterationRow handles.
    const int32_t rows = std::min(images + 3, kTableIterationRows);
    if (Table_Reserve(object, rows, t->columns)) t->rowsInUse = rows;
  } else if (pending && pending->cells && pending->rows >= 2) {
    // Cells made for another number of parents would put values under the wrong headers, so they
    // are refused.
    if (pending->columns != t->columns) {
      Table_FreePending(pending);
      return 0;
    }
    t->cells = pending->cells;
    t->rowsInUse = pending->rows;
    t->rowsAllocated = pending->rows;
    // The object owns the cells from here on. Clearing the pointer keeps the Table_FreePending
    // call below from destroying them.
    pending->cells = nullptr;
    pending->rows = 0;
    const int32_t activity = Activity();
    if (activity == kSketchActivityToolApply || activity == kSketchActivityBuiltTool) {
      // Empties the headers that came with the pending cells, so that Table_FillHeaders builds
      // them from this object's own parents.
      for (int32_t c = 1; c < t->columns; ++c) Table_SetCell(object, 1, c, nullptr);
    }
  } else {
    if (!Table_Reserve(object, kNewTableRows, t->columns)) {
      Table_FreePending(pending);
      return 0;
    }
    // Just the size row and the headers. The first value row comes from Table_Compute, which adds
    // one while fewer than three rows are in use.
    t->rowsInUse = 2;
  }
  ShortPoint at = {0, 0};
  if (pending) {
    at = {static_cast<int16_t>(pending->x), static_cast<int16_t>(pending->y)};
    if (Activity() == kSketchActivityToolApply) Obj_AutoPlacePosition(&at, kKindTable);
    t->track = pending->track ? 1 : 0;
  } else {
    Obj_AutoPlacePosition(&at, kKindTable);
    t->track = iteration ? 0 : 1;
  }
  Table_FreePending(pending);
  // An empty box at the corner; the relayout measures the cells and extends it right and down.
  object->bounds = {at.x, at.y, at.x, at.y};
  Table_Relayout(object);
  return 1;
}

void Table_DestroyKindData(SketchObject* object) {
  TableObject* t = Table_Of(object);
  if (!t) return;
  Table_FreeCells(t->cells, t->rowsAllocated, t->columns);
  t->cells = nullptr;
  t->rowsAllocated = 0;
  t->rowsInUse = 0;
}

// ---------------------------------------------------------------- compute

void Table_Compute(SketchObject* object, SketchObject**) {
  // An ordinary table either refreshes its last row or gains a new one. A row is added when there
  // is none yet, or when timed entries are left, the deadline has passed and some column's value
  // has changed. Otherwise the last row is overwritten if the table tracks its values or an entry
  // is due.
  TableObject* t = Table_Of(object);
  if (!t || !t->cells) {
    object->exists = 0;
    return;
  }
  const bool due = t->entriesLeft > 0 && Win_DeadlinePassed(t->addDeadline);
  object->exists = 1;
  int32_t stale = 0;
  // Deferring is considered only when no timed entries are left, so a recording table does not
  // miss a change.
  if (t->entriesLeft == 0 && Obj_DeferValueText(object, &stale)) return;
  int32_t changed = Table_FillHeaders(object);
  bool add = t->rowsInUse < 3;
  if (!add && (t->track || due)) {
    for (int32_t c = 1; c < t->columns && !add; ++c) {
      SketchObject* parent = Obj_Parent(object, static_cast<uint32_t>(c - 1));
      if (!parent) continue;
      const TableCell* header = At(t, 1, c);
      if (header->size != parent->changeCounter || !At(t, t->rowsInUse - 1, c)->markup) {
        // A changed column adds a row only when an entry is due. In a table that merely tracks,
        // the change goes into the last row instead.
        if (due) add = true;
      }
    }
    if (!add) changed |= FillLastRow(object);
  }
  if (add) {
    int32_t left = t->entriesLeft;
    // The count is held at 0 while the row is added and put back one lower. Adding the very first
    // row with no entries left keeps it at 0.
    t->entriesLeft = 0;
    if (Table_AddRow(object)) changed = 1;
    if (left > 0) --left;
    t->entriesLeft = left;
    Deadline deadline = 0;
    // The next delay runs from the moment this row was added, not from the previous deadline.
    Win_SetDeadline(&deadline, static_cast<uint32_t>(std::max(t->delayMs, 0)));
    t->addDeadline = static_cast<int64_t>(deadline);
  }
  if (changed) {
    Table_LayoutBox(object);
  } else {
    RestoreBox(object);
  }
}

// Fills in headers only; the values arrive step by step through Table_SetIterationRow. Without at
// least one value row the table does not exist.
void Table_ComputeIteration(SketchObject* object, SketchObject**) {
  TableObject* t = Table_Of(object);
  if (!t || !t->cells || t->rowsInUse < 3) {
    object->exists = 0;
    return;
  }
  object->exists = 1;
  if (Table_FillHeaders(object)) {
    Table_LayoutBox(object);
  } else {
    RestoreBox(object);
  }
}

// ---------------------------------------------------------------- rows

int32_t Table_Reserve(SketchObject* object, int32_t rows, int32_t columns) {
  TableObject* t = Table_Of(object);
  if (!t || rows < 0 || columns < 1) return 0;
  // Already the right shape, so there is nothing to copy.
  if (rows == t->rowsAllocated && columns == t->columns && t->cells) return 1;
  const size_t count = static_cast<size_t>(rows) * static_cast<size_t>(columns);
  // Zeroed memory makes the new cells empty. At least one cell is requested, so a table of zero
  // rows still has an array, which other functions test for. If the allocation fails the table is
  // unchanged.
  auto* cells =
      static_cast<TableCell*>(Mem_Alloc(std::max<size_t>(count, 1) * sizeof(TableCell), kMemZero));
  if (!cells) return 0;
  if (t->cells) {
    for (int32_t r = 0; r < t->rowsAllocated; ++r) {
      for (int32_t c = 0; c < t->columns; ++c) {
        TableCell* old = At(t, r, c);
        if (r < rows && c < columns) {
          // Copies the markup pointer, so ownership moves to the new array. Cells outside the new
          // shape have their markup destroyed instead, and the old array is then freed without
          // touching its trees.
          cells[static_cast<size_t>(r) * columns + c] = *old;
        } else {
          Markup_Destroy(old->markup);
        }
      }
    }
    Mem_Free(t->cells);
  }
  // The columns field may change only after the loop, because At uses it to find cells in the old
  // array.
  t->cells = cells;
  t->rowsAllocated = rows;
  t->columns = columns;
  t->rowsInUse = std::min(t->rowsInUse, rows);
  return 1;
}

int32_t Table_AddRow(SketchObject* object) {
  TableObject* t = Table_Of(object);
  if (!t || !t->cells) return 0;
  if (t->rowsInUse + 1 > t->rowsAllocated &&
      !Table_Reserve(object, t->rowsAllocated + kReserveStep, t->columns)) {
    return 0;
  }
  ++t->rowsInUse;
  // Marks the area of the old box; the call after the layout marks that of the new one.
  Sketch_InvalidateObject(object);
  // The new last row takes the current values whether or not the table
  // tracks them.
  const int32_t track = t->track;
  t->track = 1;
  // Resets the stamps so that the columns no longer match their parents and FillLastRow writes
  // them into the new row.
  for (int32_t c = 1; c < t->columns; ++c) At(t, 1, c)->size = -1;
  FillLastRow(object);
  t->track = track;
  Table_LayoutBox(object);
  Sketch_InvalidateObject(object);
  return 1;
}

// Keeps the size row and the headers, so two rows is the least that remains. Sizes are refitted,
// but the box is not laid out again here.
void Table_RemoveRow(SketchObject* object) {
  TableObject* t = Table_Of(object);
  if (!t || !t->cells || t->rowsInUse <= 2) return;
  const int32_t row = t->rowsInUse - 1;
  // Lowered first, so that Table_FitColumn no longer counts the row that is going.
  --t->rowsInUse;
  At(t, row, 0)->size = 0;
  for (int32_t c = 1; c < t->columns; ++c) {
    int32_t width = 0, height = 0;
    Table_CellSize(object, row, c, &width, &height);
    // Measured before the markup is destroyed. The column can become narrower only if this cell
    // was as wide as the column itself.
    const bool setWidth = width >= At(t, 0, c)->size;
    TableCell* cell = At(t, row, c);
    Markup_Destroy(cell->markup);
    *cell = TableCell{};
    if (setWidth) Table_FitColumn(object, c);
  }
}

// Discards the old value rows, then sets up empty ones for the number of iterations: 5 give 7
// rows, with the size row and headers counted. If the storage cannot grow, just the headers remain
// and 0 is returned.
int32_t Table_SetRowCount(SketchObject* object, int32_t iterations) {
  TableObject* t = Table_Of(object);
  if (!t) return 0;
  const int32_t rows = std::clamp(iterations + 2, 2, kTableIterationRows);
  for (int32_t r = 2; r < t->rowsInUse; ++r) DestroyRowCells(t, r);
  t->rowsInUse = std::min(t->rowsInUse, 2);
  if (rows > t->rowsAllocated && !Table_Reserve(object, rows, t->columns)) return 0;
  t->rowsInUse = rows;
  t->lastIteration = iterations;
  for (int32_t r = 2; r < rows; ++r) At(t, r, 0)->size = 0;
  // With the values gone, the widths fall back to what the headers and empty cells need.
  for (int32_t c = 1; c < t->columns; ++c) Table_FitColumn(object, c);
  return 1;
}

void Table_SetIterationRow(SketchObject* object, int32_t step, int32_t number) {
  TableObject* t = Table_Of(object);
  if (!t || !t->cells || step < 0) return;
  // True when the table has its full number of rows and the iterations still do not fit. Then the
  // second to last row shows the ellipsis and the last row the final step.
  const bool truncated = t->rowsInUse == kTableIterationRows && t->lastIteration + 2 > t->rowsInUse;
  int32_t row = step + 2;
  int32_t changed = 0;
  if (truncated && row >= kTableIterationRows - 2) {
    // Steps count from 0, so the final one is lastIteration - 1; it moves up into the last row.
    // The first step that no longer fits writes the ellipsis, and the steps between it and the
    // final one are dropped.
    if (step + 1 == t->lastIteration) {
      row = kTableIterationRows - 1;
    } else {
      if (row == kTableIterationRows - 2) {
        for (int32_t c = 1; c < t->columns; ++c) {
          changed |= Table_SetCell(object, row, c, GroupText(kStrRowEllipsis));
        }
        if (changed) {
          Sketch_InvalidateObject(object);
          Table_LayoutBox(object);
        }
      }
      return;
    }
  }
  // Tested before markup is built, so a step without a row leaves nothing to free.
  if (row >= t->rowsInUse) return;
  changed |= Table_SetCell(object, row, 1, NumberText(number));
  // Starts at column 2, because the first parent is the iteration rule and its column holds the
  // number.
  for (int32_t c = 2; c < t->columns; ++c) {
    SketchObject* parent = Obj_Parent(object, static_cast<uint32_t>(c - 1));
    changed |= Table_SetCell(object, row, c, parent ? Table_ValueMarkup(parent) : nullptr);
  }
  if (changed) {
    Sketch_InvalidateObject(object);
    Table_LayoutBox(object);
  }
}

// ---------------------------------------------------------------- cells

TableCell* Table_Cell(SketchObject* object, int32_t row, int32_t column) {
  TableObject* t = Table_Of(object);
  // Checks against the allocated rows, not those in use, so a caller can reach cells past the
  // visible end of the table.
  if (!t || !t->cells || row < 0 || column < 0 || row >= t->rowsAllocated || column >= t->columns) {
    return nullptr;
  }
  return At(t, row, column);
}

void Table_CellSize(SketchObject* object, int32_t row, int32_t column, int32_t* width,
                    int32_t* height) {
  *width = kEmptyCellWidth;
  *height = kEmptyCellHeight;
  TableCell* cell = Table_Cell(object, row, column);
  if (!cell || !cell->markup) return;
  MarkupNode* m = cell->markup;
  // Markup is laid out only when dirty, so repeated measuring needs no draw context. The fit
  // functions count on this when they go over whole rows and columns.
  if (m->dirty != kMarkupClean) {
    DrawPort port{};
    port.holder = Port_GetDrawDC(nullptr);
    port.style = CellStyle(object, object->colour);
    Markup_Layout(m, &port);
    if (port.holder) Port_ReleaseDrawDC(port.holder);
  }
  *width = m->box.width + m->box.overhang + 2 * InsetX();
  *height = m->box.ascent + m->box.descent + 2 * InsetY();
}

// Takes ownership of the markup in every case; when the cell is refused, the tree is destroyed
// here. Returns 1 when a column width or row height changed, so new text of the same size gives 0.
int32_t Table_SetCell(SketchObject* object, int32_t row, int32_t column, MarkupNode* markup) {
  TableCell* cell = Table_Cell(object, row, column);
  if (!cell || row < 1 || column < 1) {
    Markup_Destroy(markup);
    return 0;
  }
  TableObject* t = Table_Of(object);
  int32_t oldWidth = 0, oldHeight = 0;
  // The old size has to be taken before the old markup is destroyed, for the comparisons below.
  Table_CellSize(object, row, column, &oldWidth, &oldHeight);
  Markup_Destroy(cell->markup);
  cell->markup = markup;
  if (markup) Markup_MarkSubtreeDirty(markup);
  int32_t width = 0, height = 0;
  Table_CellSize(object, row, column, &width, &height);
  int32_t changed = 0;
  // A refit is needed only if the new cell reaches the column's width or the old one did. In a
  // column of 40, going from 40 to 25 may narrow it, while going from 20 to 30 cannot matter
  // because another cell sets the width.
  if (width >= At(t, 0, column)->size || oldWidth >= At(t, 0, column)->size) {
    changed |= Table_FitColumn(object, column);
  }
  if (height >= At(t, row, 0)->size || oldHeight >= At(t, row, 0)->size) {
    changed |= Table_FitRow(object, row);
  }
  return changed;
}

int32_t Table_FitRow(SketchObject* object, int32_t row) {
  TableObject* t = Table_Of(object);
  if (!t || !t->cells || row < 1 || row >= t->rowsAllocated) return 0;
  int32_t largest = 0;
  for (int32_t c = 1; c < t->columns; ++c) {
    int32_t w = 0, h = 0;
    Table_CellSize(object, row, c, &w, &h);
    largest = std::max(largest, h);
  }
  TableCell* size = At(t, row, 0);
  if (size->size == largest) return 0;
  size->size = largest;
  return 1;
}

// Takes the widest cell from the header row to the last row in use. Returns 1 only if the stored
// width changes, which tells the caller whether the box must be laid out again.
int32_t Table_FitColumn(SketchObject* object, int32_t column) {
  TableObject* t = Table_Of(object);
  if (!t || !t->cells || column < 1 || column >= t->columns) return 0;
  int32_t largest = 0;
  for (int32_t r = 1; r < t->rowsInUse; ++r) {
    int32_t w = 0, h = 0;
    Table_CellSize(object, r, column, &w, &h);
    largest = std::max(largest, w);
  }
  TableCell* size = At(t, 0, column);
  if (size->size == largest) return 0;
  size->size = largest;
  return 1;
}

void Table_LayoutBox(SketchObject* object) {
  TableObject* t = Table_Of(object);
  if (!t || !t->cells) return;
  const int32_t m = Margin();
  // Two line widths before the first cell, one after each cell and one more at the edge. With a
  // line of 1 and columns of 30 and 40 that is 3 + 31 + 41 = 75.
  int32_t width = 3 * m;
  for (int32_t c = 1; c < t->columns; ++c) width += At(t, 0, c)->size + m;
  int32_t height = 3 * m;
  for (int32_t r = 1; r < t->rowsInUse; ++r) height += At(t, r, 0)->size + m;
  object->bounds.right =
      static_cast<int16_t>(std::min<int32_t>(object->bounds.left + width, kCoordinateLimit));
  object->bounds.bottom =
      static_cast<int16_t>(std::min<int32_t>(object->bounds.top + height, kCoordinateLimit));
  // Taken from the bounds after the limit was applied, so RestoreBox arrives at the same edges
  // while the corner stays put.
  t->boxWidth = object->bounds.right - object->bounds.left;
  t->boxHeight = object->bounds.bottom - object->bounds.top;
}

// Measures everything afresh, for when the style or the scale has changed and not just one cell.
void Table_Relayout(SketchObject* object) {
  TableObject* t = Table_Of(object);
  if (!t || !t->cells) return;
  for (int32_t r = 1; r < t->rowsInUse; ++r) {
    for (int32_t c = 1; c < t->columns; ++c) {
      // Clean markup would keep its old measurements, so the trees are marked before the fitting
      // starts.
      if (MarkupNode* m = At(t, r, c)->markup) Markup_MarkSubtreeDirty(m);
    }
  }
  // Clears the heights of unused rows too, so that no old size turns up when such a row comes into
  // use.
  for (int32_t r = 0; r < t->rowsAllocated; ++r) At(t, r, 0)->size = 0;
  for (int32_t c = 0; c < t->columns; ++c) At(t, 0, c)->size = 0;
  for (int32_t r = 1; r < t->rowsInUse; ++r) Table_FitRow(object, r);
  for (int32_t c = 1; c < t->columns; ++c) Table_FitColumn(object, c);
  Table_LayoutBox(object);
}

// ---------------------------------------------------------------- headers

int32_t Table_CanTabulate(SketchObject* object) {
  // Needs both a provider of value texts, which Table_ValueMarkup calls, and one of the classes
  // below.
  if (!object || !Obj_KindValid(object->kind) || !ObjectKindTable[object->kind].valueTexts) {
    return 0;
  }
  return Obj_ClassIsA(object->objClass, kClassValue) ||
                 Obj_ClassIsA(object->objClass, kClassAnalyticMeasurement) ||
                 Obj_ClassIsA(object->objClass, kClassMergedText)
             ? 1
             : 0;
}

MarkupNode* Table_HeaderCell(SketchObject* table, int32_t column, int32_t labelFlag) {
  const bool iteration = IsIterationTable(table);
  if (iteration && column == 1) return GroupText(kStrIterationHeading);
  SketchObject* object = Obj_Parent(table, static_cast<uint32_t>(column - 1));
  if (!object) return nullptr;
  if (Obj_ClassIsA(object->objClass, kClassMergedText)) {
    SketchObject* only = nullptr;
    int32_t values = 0;
    uint16_t n = 0;
    SketchObject** parents = Obj_Parents(object, &n);
    for (uint16_t i = 0; i < n; ++i) {
      if (Obj_ClassIsA(parents[i]->objClass, kClassValue) ||
          Obj_ClassIsA(parents[i]->objClass, kClassAnalyticMeasurement)) {
        only = parents[i];
        ++values;
      }
    }
    // A merged text built around exactly one value is headed by that value. With none or several
    // there is no single choice, and the text heads the column itself.
    if (values == 1) object = only;
  }
  if (Obj_ClassIsA(object->objClass, kClassAnalyticMeasurement) &&
      !Obj_ClassIsA(object->objClass, kClassFunction)) {
    // An analytic measurement that is no function is headed by the object it measures, its first
    // parent, or by itself if it has none.
    if (SketchObject* first = Obj_Parent(object, 0)) object = first;
  }
  MarkupNode* header = Markup_BuildObjectLabel(object, nullptr, -1, labelFlag);
  if (header && iteration) SubscriptToStep(header);
  return header;
}

// The caller owns the result. An object that does not exist gives null, which Table_SetCell stores
// as an empty cell.
MarkupNode* Table_ValueMarkup(SketchObject* object) {
  if (!object || !object->exists || !Obj_KindValid(object->kind)) return nullptr;
  const KindValueTextFn provider = ObjectKindTable[object->kind].valueTexts;
  const ValueTextTable* texts = provider ? provider(object) : nullptr;
  if (!texts || !texts->valueMarkup) return nullptr;
  int32_t dropFonts = 0, oneRow = 0, styled = 0, owned = 0;
  TextStyle style{};
  MarkupNode* tree = texts->valueMarkup(object, 0, &dropFonts, &oneRow, &styled, &style, &owned);
  // A tree that still belongs to the object must be cloned, because the cell destroys its markup
  // when it is replaced.
  if (!tree || owned) return tree;
  return Markup_Clone(tree);
}

int32_t Table_FillHeaders(SketchObject* table) {
  TableObject* t = Table_Of(table);
  if (!t || !t->cells || t->rowsAllocated < 2) return 0;
  int32_t set = 0;
  for (int32_t c = 1; c < t->columns; ++c) {
    // Only empty headers are built, so existing ones stay as they are; Table_LabelsChanged empties
    // them first to have them renewed.
    if (At(t, 1, c)->markup) continue;
    MarkupNode* header = Table_HeaderCell(table, c, 0);
    if (!header) continue;
    // The stamp of the header cell is the live row's, not the header's.
    const int32_t stamp = At(t, 1, c)->size;
    Table_SetCell(table, 1, c, header);
    At(t, 1, c)->size = stamp;
    set = 1;
  }
  return set;
}

// ---------------------------------------------------------------- drawing

uint32_t Table_LiveRowColour(SketchObject* table) {
  // The midpoint of the table's colour and the background, channel by channel: black on white
  // gives (0 + 255) / 2 = 127. Without a sketch the background is taken as white.
  const uint32_t a = table->colour & 0xFFFFFF;
  const uint32_t b = g_CurrentSketch
                         ? g_CurrentSketch->prefs.colors[kBackgroundColorClass] & 0xFFFFFF
                         : Win_Rgb(255, 255, 255);
  return Win_Rgb((Win_Red(a) + Win_Red(b)) / 2, (Win_Green(a) + Win_Green(b)) / 2,
                 (Win_Blue(a) + Win_Blue(b)) / 2);
}

void Table_Draw(void* holder, SketchObject* object, int32_t limit) {
  TableObject* t = Table_Of(object);
  if (!t || !t->cells) return;
  const ShortRect b = object->bounds;
  // A bottom at the coordinate limit means the box was cut there, so rows starting past 29950 are
  // left out.
  if (limit >= kCoordinateLimit && b.bottom >= kCoordinateLimit) {
    limit = kCoordinateLimit - kPrintLimitGap;
  }
  void* lent = Port_GetDrawDC(holder);
  if (!lent) return;
  GdiDc* dc = *static_cast<GdiDc**>(lent);
  const uint32_t colour = object->colour & 0xFFFFFF;
  const uint32_t live = Table_LiveRowColour(object);
  DrawPort port{};
  port.holder = lent;
  port.style = CellStyle(object, colour);
  Port_EraseRect(&port, &b);
  const int32_t m = Margin();
  // The last row gets the paler colour only when at least two value rows are in use; a lone value
  // row is drawn like the rest.
  const bool liveRow = !IsIterationTable(object) && t->track && t->rowsInUse > 3;
  int32_t y = b.top + 2 * m;
  for (int32_t r = 1; r < t->rowsInUse && y <= limit; ++r) {
    const int32_t height = At(t, r, 0)->size;
    // A fresh copy for each row, so the live row's colour and the cell positions do not carry
    // over.
    DrawPort cellPort = port;
    if (liveRow && r == t->rowsInUse - 1) cellPort.style = CellStyle(object, live);
    int32_t x = b.left + 2 * m;
    for (int32_t c = 1; c < t->columns; ++c) {
      const int32_t width = At(t, 0, c)->size;
      if (MarkupNode* cell = At(t, r, c)->markup) {
        if (cell->dirty != kMarkupClean) Markup_Layout(cell, &cellPort);
        const MarkupBox& box = cell->box;
        // Centres the cell in both directions. The vertical position is the baseline, hence the
        // added ascent: a height of 20 with ascent 12 and descent 4 puts it at y + 2 + 12.
        cellPort.x = TextPort_Pixel(x + (width - box.width) / 2);
        cellPort.y = TextPort_Pixel(y + (height - box.ascent - box.descent) / 2 + box.ascent);
        Markup_Draw(cell, &cellPort);
      }
      x += width + m;
    }
    y += height + m;
  }
  if (dc) {
    // Restoring the saved state also takes the pens out of the context, which must happen before
    // they are deleted.
    const int32_t saved = Gdi_SaveDC(dc);
    GdiObject* framePen = Gdi_CreatePen(kPsSolid, m, colour);
    GdiObject* livePen = Gdi_CreatePen(kPsSolid, m, live);
    // The frame is drawn after the text, and a rectangle with a filled brush would cover the
    // cells.
    Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullBrush));
    if (framePen) Gdi_SelectObject(dc, framePen);
    Gdi_Rectangle(dc, b.left, b.top, b.right, b.bottom);
    // The right and bottom edges and the inner lines are drawn in the paler colour, over the frame
    // where they meet it.
    if (livePen) Gdi_SelectObject(dc, livePen);
    Gdi_MoveToEx(dc, b.right, b.top + 1, nullptr);
    Gdi_LineTo(dc, b.right, b.bottom);
    Gdi_LineTo(dc, b.left, b.bottom);
    int32_t x = b.left + 2 * m;
    // Stops before the last column, so lines appear between columns and not after the last. The
    // positions follow the same steps as the cells above.
    for (int32_t c = 1; c + 1 < t->columns; ++c) {
      x += At(t, 0, c)->size;
      Gdi_MoveToEx(dc, x, b.top + m, nullptr);
      Gdi_LineTo(dc, x, b.bottom - 2 * m);
      x += m;
    }
    int32_t rowY = b.top + 2 * m;
    for (int32_t r = 1; r + 1 < t->rowsInUse; ++r) {
      rowY += At(t, r, 0)->size;
      if (rowY > limit) break;
      Gdi_MoveToEx(dc, b.left + m, rowY, nullptr);
      Gdi_LineTo(dc, b.right - 2 * m, rowY);
      rowY += m;
    }
    Gdi_RestoreDC(dc, saved);
    Gdi_DeleteObject(framePen);
    Gdi_DeleteObject(livePen);
  }
  Port_ReleaseDrawDC(lent);
}

void Table_DrawForPrint(ViewContext* context, SketchObject* table) {
  TableObject* t = Table_Of(table);
  const ShortRect saved = table->bounds;
  const int32_t width = t ? t->boxWidth : 0;
  const int32_t height = t ? t->boxHeight : 0;
  // The cells are measured at print scale from the corner's place on the
  // tile; the screen's sizes come back with the relayout after print.
  table->bounds.left = Print_MapRoundX(saved.left);
  table->bounds.top = Print_MapRoundY(saved.top);
  // Changes the stored cell sizes and the box to print scale. The bounds and box size are put back
  // below, but the cell sizes are not, so Table_RelayoutAfterPrint must be called once printing is
  // over.
  Table_Relayout(table);
  Table_Draw(context, table, kCoordinateLimit);
  table->bounds = saved;
  if (t) {
    t->boxWidth = width;
    t->boxHeight = height;
  }
}

void Table_RelayoutAfterPrint(SketchObject* table) {
  Table_Relayout(table);
}

// ---------------------------------------------------------------- text ops

TextStyle* Table_StyleField(SketchObject* table) {
  return &table->textStyle;
}

void Table_SetTextStyle(SketchObject* table, const TextStyle* style) {
  table->textStyle = *style;
  // Marks the area the table covers now; the second call marks the area it covers in the new
  // style.
  Sketch_InvalidateObject(table);
  Table_Relayout(table);
  Sketch_InvalidateObject(table);
}

int32_t Table_UsesLabels(SketchObject* table, int32_t mode) {
  if (mode != 1 && mode != 2) return 0;
  // Only a table whose givenIndex is -1 follows its parents' labels.
  if (table->givenIndex != -1) return 0;
  const int32_t activity = Activity();
  return activity == kSketchActivityReading2 || activity == kSketchActivityToolBuild1 ? 0 : 1;
}

void Table_LabelsChanged(SketchObject* table) {
  TableObject* t = Table_Of(table);
  if (!t || !t->cells || t->rowsAllocated < 2 || !Table_UsesLabels(table, 1)) return;
  for (int32_t c = 1; c < t->columns; ++c) {
    TableCell* header = At(t, 1, c);
    Markup_Destroy(header->markup);
    // An empty header is what makes Table_FillHeaders build a new one in the compute call below.
    // The stamp in the same cell is kept, so the live row does not count as changed.
    header->markup = nullptr;
  }
  const int32_t left = t->entriesLeft;
  // Holds off timed entries, so that a change of label does not use one up or add a timed row; the
  // count is put back at the end.
  t->entriesLeft = 0;
  Sketch_InvalidateObject(table);
  if (IsIterationTable(table)) {
    Table_ComputeIteration(table, nullptr);
  } else {
    Table_Compute(table, nullptr);
  }
  Table_Relayout(table);
  Sketch_InvalidateObject(table);
  t->entriesLeft = left;
}

const TextObjectOps Table_TextOps = {Table_StyleField, Obj_MethodNothing, Table_SetTextStyle,
                                     Table_UsesLabels, Table_LabelsChanged};
