// The Iterate command: the selected pre-images (points, values or both), the
// model its dialog edits (one image per pre-image under each map, clicked in
// the sketch while picking is on), the dialog's field record, the texts and
// geometry of its map table, the dialog's commands, and the live preview
// iteration that every change rebuilds.
//
// Rules:
// - The model lives for one run of the command; the preview is deleted at
//   each rebuild and at Cancel, and only the rule made on confirmation
//   stays (recorded for undo by Iter_Create).
// - Picking offers only objects carrying bit mark kIterPickMark, set on the
//   pre-images and on what depends on them for the run.
// - Table cells: row 1 is the header, row r >= 2 the pre-image r - 2;
//   column 1 the pre-images, 2 an arrow, 3 and on the maps, newest first.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/objlist.h"
#include "platform/bound_field.h"

struct SketchObject;

constexpr int32_t kDialogIterate = 13;
constexpr int32_t kHelpIterate = 41;
constexpr int32_t kIterPickMark = 25;
constexpr int32_t kIterCellColumns = 8;

// Selection kinds; each is also the string of its picking prompt.
enum : int16_t {
  kIterSelPoints = 51,
  kIterSelValues = 52,
  kIterSelMixed = 53,
};

struct IterCell {
  int32_t valid;
  int32_t ascent;
  int32_t descent;
  int32_t width;
  int32_t sizeState;  // 0 normal size, 1 small size, 2 clamped
};

struct IterateModel {
  ObjList preImages;       // earliest selected first
  SketchObject** images;   // n blocks of m slots, map after map; null: unset
  uint16_t imageCapacity;  // in blocks
  uint16_t m;
  uint16_t n;
  int16_t selectionKind;
  SketchObject* depthValue;
  uint16_t currentPreImage;  // 0-based
  uint16_t currentMap;       // 1..n
  int32_t picking;
  int32_t dirty;
  int32_t skipPreview;
  char status[256];
  SketchObject* preview;
  int32_t madeNonPoints;
  int32_t pointsPresent;
  int32_t valuesPresent;
  uint32_t seed;
  int32_t layoutValid;
  int32_t totalWidth;
  int32_t totalHeight;
  int32_t font;
  int32_t normalSize;
  int32_t smallSize;
  uint16_t screenColumns;
  IterCell* cells;  // (m + 2) rows of kIterCellColumns
};

// The dialog's fields, in order.
enum : int32_t {
  kIterFieldConfirm = 0,   // enabled while a preview exists
  kIterFieldOrbit = 1,     // 0 every iteration drawn, 1 the final only
  kIterFieldImages = 2,    // 0 of all dependants, 1 none of points
  kIterFieldTabulate = 3,  // check box
  kIterFieldPosition = 4,  // 0 same positions, 1 random positions on paths
  kIterFieldAddMap = 5,    // pressed: 1
  kIterFieldRemoveMap = 6,
  kIterFieldIterations = 7,  // integer: value, p1 maximum, p2 minimum
  kIterFieldStatus = 8,      // text bound to the model's status
  kIterFieldCount = 9,
};
struct IterateRecord {
  int32_t fieldCount;  // kIterFieldCount
  IterateModel* model;
  BoundField fields[kIterFieldCount];
};

// Executor 60: iterates, or with a nonzero argument iterates to the depth
// given by the newest selected value.
int32_t Iter_Command(int32_t argument);

// The dialog's commands 0..17 (add and remove a map, the options, the
// iterations, moving the current cell, clearing it). Sets the dirty flag.
enum : int32_t {
  kIterCmdAddMap = 0,
  kIterCmdRemoveMap = 1,
  kIterCmdAllImages = 2,
  kIterCmdNonPointImages = 3,
  kIterCmdTabulate = 4,
  kIterCmdSamePositions = 5,
  kIterCmdRandomPositions = 6,
  kIterCmdMoreIterations = 7,
  kIterCmdFewerIterations = 8,
  kIterCmdFullOrbit = 9,
  kIterCmdFinalOnly = 10,
  kIterCmdPreviousPreImage = 11,
  kIterCmdNextPreImage = 12,
  kIterCmdNextMap = 13,
  kIterCmdPreviousMap = 14,
  kIterCmdNextCell = 15,
  kIterCmdPreviousCell = 16,
  kIterCmdClearCell = 17,
  kIterCmdCount = 18,
};
void Iter_DialogCommand(IterateRecord* record, int32_t command);
// The apply callback of the dialog: adds or removes a map when asked,
// rebuilds the preview and the fields' states; nonzero when the dialog must
// reload its controls.
int32_t Iter_ApplyDialog(void* record);

// Picking callbacks.
int32_t Iter_PickFilter(SketchObject* object, void* record);
using IterPickApplyFn = int32_t (*)(void* record);
IterPickApplyFn Iter_PickAccepted(SketchObject* object, void* record);
IterPickApplyFn Iter_PickRejected(SketchObject* refused, void* record);
int32_t Iter_AfterPick(void* record);

// ---- the model (exposed for the dialog window and tests)

// 1 with the model made (the current pre-image selected); 0 after the
// alert that says why not.
int32_t Iter_BuildModel(IterateRecord* record, int32_t depthFlag);
void Iter_FreeModel(IterateRecord* record);
int16_t Iter_SelectionKind();
// Rebuilds the model's preview (preview 1) or makes the final rule (0).
void Iter_BuildPreview(IterateRecord* record, int32_t preview);
void Iter_DeletePreview(IterateModel* model);
// Sets the fields' enabled bits; 1 when any changed.
int32_t Iter_UpdateControls(IterateRecord* record);
// Status text: string group 17 item, or '[' for none.
void Iter_SetStatus(IterateRecord* record, int32_t item);
// The image slot of a pre-image (0-based) under map (1..n).
SketchObject** Iter_Slot(IterateModel* model, uint16_t map, uint16_t preImage);
SketchObject* Iter_PreImage(const IterateModel* model, uint16_t index);

// ---- the map table

int32_t Iter_ColumnOfMap(const IterateModel* model, int32_t map);
// 0 for the shared column of maps 1..n - 4.
int32_t Iter_MapOfColumn(const IterateModel* model, int32_t column);
int32_t Iter_IsSettableCell(const IterateModel* model, int32_t column, int32_t row);
// The cell's markup text (string group 17, placeholders filled, labels as
// text nodes); empty outside the table.
std::string Iter_CellText(IterateModel* model, int32_t column, int32_t row);
// The plain text a markup cell text shows: its text nodes joined (the arrow
// of column 2 has none; the window draws it).
std::string Iter_CellPlainText(const std::string& markup);
// A settable cell becomes current (the click on the table); 1 when it was
// settable and not current already.
int32_t Iter_SelectCell(IterateRecord* record, int32_t column, int32_t row);
void Iter_InvalidateAllCells(IterateModel* model);

// The remembered tabulate flag (set from the dialog when confirmed).
int32_t Iter_RememberedTabulate();
void Iter_ResetForTests();

// ---- table layout, hit test and the cell rectangles the window draws

// Measures a cell's markup text at a size: width, ascent and descent in
// pixels.
using IterMeasureFn = void (*)(void* context, const std::string& markup, int32_t size,
                               int32_t* width, int32_t* ascent, int32_t* descent);
// Lays the table out (again only for invalid cells or another font or
// size); the total size in pixels.
void Iter_LayoutMapTable(IterateRecord* record, IterMeasureFn measure, void* context, int32_t font,
                         int32_t normalSize, int32_t smallSize, int32_t* width, int32_t* height);
struct IterCellRect {
  int32_t left, top, right, bottom;  // the column's width, the row's height
  int32_t baseline;
  int32_t textX;  // where the text starts
};
// The rectangle of a cell of a laid-out table drawn at (x, y).
IterCellRect Iter_CellRect(IterateModel* model, int32_t column, int32_t row, int32_t x, int32_t y);
// 1 when a settable cell lies under the point; with select it becomes
// current (0 when it was current already).
int32_t Iter_HitMapCell(IterateRecord* record, int32_t px, int32_t py, int32_t select, int32_t x,
                        int32_t y);
