// Tables of values (kind 17). A table of type 91 shows the values of its
// parents in columns: the first row under the headers follows the current
// values (the live row) while tracking is on, and the rows above it are
// frozen copies added by the user or by timed adding. A table of type 92
// shows an iteration's values, one row per step, written by the iteration.
// This module owns the kind data (TableObject, engine/model/kind_records.h),
// the cells and their layout, the compute functions, the drawing of cells,
// grid and frame, the stored record (2317), the plain-text export, the
// reading of the older format's table block and the conversion of texts.
//
// Rules:
// - Cells are rows allocated x columns TableCell, row-major, owned by the
//   table; rows 0 and 1 always exist. Row 0 and column 0 hold no text: the
//   size word of (0, c) is column c's width, that of (r, 0) row r's height,
//   and that of the header cell (1, c) the change counter of column c's
//   object when the live row was last filled.
// - A PendingTable's cells belong to its holder until Table_InitKindData
//   takes them; it takes them in every case (into the table, or freed).
// - Reading never trusts a count or an offset: every one is checked against
//   the bytes of the block before anything is allocated or read, in either
//   byte order; damage answers 35 (9 for the older format's block).
//
// Record 2317 (the variable kind data), a two-part block, little-endian:
//
// | offset in fixed part | size | field                                      |
// |----------------------|------|--------------------------------------------|
// | 0                    | 2    | box left (16-bit)                          |
// | 2                    | 2    | box top                                    |
// | 4                    | 2    | rows stored (0 for an iteration table)      |
// | 6                    | 2    | columns stored (0 for an iteration table)   |
// | 8                    | 2    | track flag                                 |
// | 10                   | 6    | zero                                       |
//
// The variable part holds every stored cell in row-major order, row 0 and
// column 0 included: the cell's markup, or the byte "0" for an empty cell;
// zero bytes pad it to a multiple of 4.
#pragma once

#include <cstddef>
#include <cstdint>

#include "docio/record_transfer.h"
#include "docio/stream.h"
#include "engine/base/text_style.h"

struct MarkupNode;
struct SketchObject;

struct TableObject;

struct TableCell {
  MarkupNode* markup;  // owned; null for an empty cell
  int32_t size;        // width, height or stamp (see above)
  int32_t unused[2];
};

// Kind data handed to creation (also what the reader makes of record 2317).
struct PendingTable {
  int32_t x;  // 16-bit values
  int32_t y;
  int32_t rows;
  int32_t columns;
  TableCell* cells;  // rows x columns; ownership passes to the table
  int32_t track;
};

constexpr uint32_t kTagTableRecord = 2317;
constexpr uint32_t kTableFixedBytes = 16;
// At most this many rows of an iteration table (23: steps 0 to 18, a row of
// ellipses and the final step, under the headers).
constexpr int32_t kTableIterationRows = 23;
constexpr int32_t kTableDefaultDelayMs = 1000;
// A cell's plain text of this length or more is not read as a number and is
// exported as the ellipsis.
constexpr int32_t kTableLongCellText = 512;
// The older format's table block.
constexpr uint32_t kTableOldBlockLimit = 64000;

TableObject* Table_Of(SketchObject* table);  // null for other kinds

// ---------------------------------------------------------------- kind slots

// Slot 9: the table takes the pending table (null: a new empty one); with a
// null table only the pending cells are freed. 0 when the pending columns do
// not match the parents (its cells freed then) or out of memory.
int32_t Table_InitKindData(SketchObject* table, void* pending);
// Slot 10: frees every cell.
void Table_DestroyKindData(SketchObject* table);
// Frees the cells of a pending table (and clears it).
void Table_FreePending(PendingTable* pending);
// Frees rows x columns cells and the array.
void Table_FreeCells(TableCell* cells, int32_t rows, int32_t columns);

// Compute of type 91 (the live row and timed adding) and of type 92.
void Table_Compute(SketchObject* table, SketchObject** parents);
void Table_ComputeIteration(SketchObject* table, SketchObject** parents);

// ---------------------------------------------------------------- rows

// One row more, filled with the current values; 0 out of memory (the table
// unchanged).
int32_t Table_AddRow(SketchObject* table);
// One row fewer (never below 2).
void Table_RemoveRow(SketchObject* table);
// Room for rows x columns cells (new cells empty); 0 out of memory.
int32_t Table_Reserve(SketchObject* table, int32_t rows, int32_t columns);
// An iteration table sized for `iterations` steps; 0 out of memory.
int32_t Table_SetRowCount(SketchObject* table, int32_t iterations);
// Writes the current values as iteration step `step` (row step + 2),
// numbered `number`; step 0 holds the values before the first map. Past the
// rows of a table that cannot show every step, the row after step 18 shows
// ellipses and the last row the final step.
void Table_SetIterationRow(SketchObject* table, int32_t step, int32_t number);

// ---------------------------------------------------------------- cells

TableCell* Table_Cell(SketchObject* table, int32_t row, int32_t column);  // null outside
// The cell takes the markup (its old one destroyed); 1 when the layout
// changed.
int32_t Table_SetCell(SketchObject* table, int32_t row, int32_t column, MarkupNode* markup);
// Width and height of a cell's text with its insets (12 by 4 when empty).
void Table_CellSize(SketchObject* table, int32_t row, int32_t column, int32_t* width,
                    int32_t* height);
int32_t Table_FitRow(SketchObject* table, int32_t row);        // 1 when its height changed
int32_t Table_FitColumn(SketchObject* table, int32_t column);  // 1 when its width changed
// The box from the column widths and row heights.
void Table_LayoutBox(SketchObject* table);
// Every cell measured again and the box laid out.
void Table_Relayout(SketchObject* table);

// The header of a column: the label of its object (an iteration table's
// column 1 is "n"); null on failure.
MarkupNode* Table_HeaderCell(SketchObject* table, int32_t column, int32_t labelFlag);
// The markup of an object's current value; null on failure.
MarkupNode* Table_ValueMarkup(SketchObject* object);
// Each empty header cell gets its header; 1 when any was set.
int32_t Table_FillHeaders(SketchObject* table);
// 1 for a value, an analytic measurement or a merged text that shows values.
int32_t Table_CanTabulate(SketchObject* object);

// The cell's plain text as a number: its numeric prefix read as a typed
// number. 1 with *value, else 0.
int32_t Table_CellNumber(SketchObject* table, int32_t row, int32_t column, double* value);
// The plain text of a markup tree as a new heap string (Mem_Alloc), or null.
char* Table_PlainText(MarkupNode* markup, size_t* length);
// The length of the text's numeric prefix (the characters that can make a
// number).
size_t Table_NumericPrefix(const char* text, size_t length);

// ---------------------------------------------------------------- drawing

// The cells, grid and frame on the holder's device context (a view context,
// or any record whose first field is the DC), rows drawn while their top
// stays within the limit.
void Table_Draw(void* holder, SketchObject* table, int32_t bottomLimit);
// The colour of the live row: each channel halfway between the table's
// colour and the page's background.
uint32_t Table_LiveRowColour(SketchObject* table);
// Slot 5 and slot 6 of tables.
struct ViewContext;
void Table_DrawForPrint(ViewContext* context, SketchObject* table);
void Table_RelayoutAfterPrint(SketchObject* table);

// ---------------------------------------------------------------- text

// The rows from 1 (with headers) or from 2 to the last, cells separated by
// the separator and rows ended by the line end; each cell's plain text, cut
// to its numeric prefix unless whole texts are asked. A new heap block with
// a NUL (its length without it in *length), or null out of memory.
char* Table_ToText(SketchObject* table, int32_t withHeaders, int32_t wholeTexts,
                   const char* separator, const char* lineEnd, size_t* length);

// ---------------------------------------------------------------- stored

// Slot 15: record 2317 between a table (or a PendingTable image) and a file
// record.
ErrorCode Table_TransferKindData(RecordTransfer* transfer);
// The stored length of the cells of rows x columns (a multiple of 4); with a
// buffer, they are written into it.
uint32_t Table_SerialiseCells(const TableCell* cells, int32_t rows, int32_t columns,
                              uint8_t* buffer, const RecSide* file);
// Reads rows x columns cells from bytes[0..length) into pending->cells.
ErrorCode Table_ReadCells(const uint8_t* bytes, uint32_t length, PendingTable* pending,
                          const RecSide* file);
// The older format's table block at the stream: a new PendingTable (in
// *pending, Mem_Alloc) placed at (x, y). swapped: the block is big-endian.
// Status 9 for a block that does not hold what it says, 100 out of memory.
ErrorCode Table_ReadOldRecord(StreamHandle stream, PendingTable** pending, int32_t x, int32_t y,
                              int32_t layoutFlag, int32_t swapped);
// The same over the block's bytes (after its 32-bit length).
ErrorCode Table_ReadOldBlock(const uint8_t* block, uint32_t length, const uint8_t* second,
                             uint32_t secondLength, PendingTable** pending, int32_t x, int32_t y,
                             int32_t layoutFlag, int32_t swapped);

// Slot 28: the cells' texts and the label from one encoding to another.
void Table_ConvertCharset(SketchObject* table, int32_t fromEncoding, int32_t toEncoding);

// ---------------------------------------------------------------- text ops

TextStyle* Table_StyleField(SketchObject* table);
void Table_SetTextStyle(SketchObject* table, const TextStyle* style);
int32_t Table_UsesLabels(SketchObject* table, int32_t mode);
void Table_LabelsChanged(SketchObject* table);
struct TextObjectOps;
extern const TextObjectOps Table_TextOps;
