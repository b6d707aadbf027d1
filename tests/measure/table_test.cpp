// Tables of values: a live row that follows its values and frozen rows
// added on request or at intervals while an animation moves a point, the
// plain-text export, cells read as numbers, Plot Table Data, and undo of
// every change of the rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/geom_angle.h"
#include "engine/base/mem.h"
#include "engine/base/print_transform.h"
#include "engine/commands/table_commands.h"
#include "engine/sketch/sketch_internal.h"
#include "interact/keys.h"
#include "measure/table.h"
#include "platform/gdi/draw_port.h"
#include "platform/gdi/gdi_recording.h"
#include "platform/render/view_context.h"
#include "platform/services.h"
#include "tests/interact/motion_fixture.h"
#include "text/labels.h"
#include "text/markup_leaf.h"

namespace {

class TableTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    sketch->prefs.distanceUnit = kGeomDistancePixels;
  }

  SketchObject* Table(std::initializer_list<SketchObject*> values) {
    SketchObject* t = Make(kTypeTable, values);
    EXPECT_NE(t, nullptr);
    return t;
  }

  static TableObject* T(SketchObject* table) { return Table_Of(table); }

  // The point moves to x and what depends on it is recomputed.
  static void Move(SketchObject* point, double x) {
    MovePoint(point, x, 100);
    SketchObject* first = point;
    if (Obj_CollectAffected(&first, 1) > 0) Obj_RecomputeChain(first, 1, nullptr);
  }

  static std::string Text(SketchObject* table, int32_t withHeaders, int32_t whole = 0) {
    size_t length = 0;
    char* text = Table_ToText(table, withHeaders, whole, "\t", "\r\n", &length);
    EXPECT_NE(text, nullptr);
    std::string s = text ? std::string(text, length) : std::string();
    Mem_Free(text);
    return s;
  }

  // The data rows' first column read as numbers.
  static std::vector<double> Column(SketchObject* table, int32_t column) {
    std::vector<double> values;
    for (int32_t r = 2; r < T(table)->rowsInUse; ++r) {
      double v = 0;
      EXPECT_EQ(Table_CellNumber(table, r, column, &v), 1) << "row " << r;
      values.push_back(v);
    }
    return values;
  }

  // A point at x on a segment from (100, 100) to (200, 100), with the
  // distances from both ends measured.
  void Rig(double parameter) {
    a = Point(100, 100);
    b = Point(200, 100);
    ab = Make(kTypeSegment, {a, b});
    on = Make(kTypePointOnPath, {ab}, Doubles({parameter}));
    fromA = Make(kTypeDistance, {a, on});
    fromB = Make(kTypeDistance, {b, on});
    ASSERT_TRUE(on && fromA && fromB);
  }

  SketchObject* a = nullptr;
  SketchObject* b = nullptr;
  SketchObject* ab = nullptr;
  SketchObject* on = nullptr;
  SketchObject* fromA = nullptr;
  SketchObject* fromB = nullptr;
};

// A new table shows its headers and one live row; adding freezes the live
// row and starts another; removing never goes below the first data row.
TEST_F(TableTest, LiveRowFollowsFrozenRowsStay) {
  Rig(0.5);
  SketchObject* table = Table({fromA});
  ASSERT_TRUE(table->exists);
  EXPECT_EQ(T(table)->rowsInUse, 3);
  EXPECT_EQ(T(table)->columns, 2);
  EXPECT_EQ(Column(table, 1), (std::vector<double>{50}));
  EXPECT_EQ(Table_HasRemovableEntry(table), 0);
  EXPECT_GT(table->bounds.right, table->bounds.left);
  EXPECT_GT(table->bounds.bottom, table->bounds.top);

  EXPECT_EQ(Table_AddEntry(table), 0);
  EXPECT_EQ(T(table)->rowsInUse, 4);
  EXPECT_EQ(Table_HasRemovableEntry(table), 1);
  Move(b, 300);  // the segment grows; the point follows it
  EXPECT_EQ(Column(table, 1), (std::vector<double>{50, 100}));

  // Tracking off freezes the last row too.
  Table_SetTrackLastRow(table, 0);
  Move(b, 400);
  EXPECT_EQ(Column(table, 1), (std::vector<double>{50, 100}));
  Table_SetTrackLastRow(table, 1);
  EXPECT_EQ(Column(table, 1), (std::vector<double>{50, 150}));

  EXPECT_EQ(Table_RemoveLastEntry(table), 1);
  EXPECT_EQ(T(table)->rowsInUse, 3);
  EXPECT_EQ(Column(table, 1), (std::vector<double>{150}));
  EXPECT_EQ(Table_RemoveLastEntry(table), 0);
  EXPECT_EQ(T(table)->rowsInUse, 3);
}

// Five entries at intervals while an animation moves the point back and
// forth: each tick of the motion engine is past the interval and changes the
// values, so each adds one row, five in all, freezing the row before it;
// then the last row follows the values live.
TEST_F(TableTest, CollectsWhileAnAnimationMovesAPoint) {
  Rig(0.5);
  SketchObject* table = Table({fromA, fromB});
  Select({table});
  host.dialogAnswers.push_back({1, [](void* r, HostApplyCallback) {
                                  auto* record = static_cast<AddTableRecord*>(r);
                                  record->fields[kAddTableFieldChoice].value.i = 1;
                                  record->fields[kAddTableFieldCount].value.i = 5;
                                  record->fields[kAddTableFieldInterval].value.d = 0.016;
                                }});
  EXPECT_EQ(Table_AddDataCommand(0), 0);
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].kind, kDialogAddTableData);
  EXPECT_EQ(T(table)->entriesLeft, 5);
  EXPECT_EQ(T(table)->delayMs, 16);

  ASSERT_NE(Start(on, ab, kMotionAlongPath, kMotionBackAndForth, 1, 30), nullptr);
  for (int i = 0; i < 7; ++i) Tick();
  Motion_Stop(0);
  EXPECT_EQ(T(table)->entriesLeft, 0);
  // x: 150, then 180 190 160 130 (each freezing the row before it), 100
  // (the fifth), then 130 and 160 in the live row.
  EXPECT_EQ(Column(table, 1), (std::vector<double>{50, 80, 90, 60, 30, 60}));
  EXPECT_EQ(Column(table, 2), (std::vector<double>{50, 20, 10, 40, 70, 40}));

  // The copy as text: the numbers without their units, headers whole.
  const std::string rows =
      "50.00\t50.00\r\n80.00\t20.00\r\n90.00\t10.00\r\n60.00\t40.00\r\n"
      "30.00\t70.00\r\n60.00\t40.00\r\n";
  EXPECT_EQ(Text(table, 0), rows);
  const std::string headers = Text(table, 1);
  ASSERT_GT(headers.size(), rows.size());
  EXPECT_EQ(headers.substr(headers.size() - rows.size()), rows);
  const std::string firstLine = headers.substr(0, headers.find("\r\n"));
  EXPECT_NE(firstLine.find('\t'), std::string::npos);
  EXPECT_GT(firstLine.find('\t'), 0u) << "the first header was cut to nothing";
  EXPECT_LT(firstLine.find('\t') + 1, firstLine.size()) << "the second header was cut";

  // Plot Table Data: a point per row in a new coordinate system.
  host.dialogAnswers.push_back({1, {}});
  EXPECT_EQ(Table_PlotDataCommand(0), 0);
  ASSERT_EQ(host.dialogs.size(), 2u);
  EXPECT_EQ(host.dialogs[1].kind, kDialogPlotTableData);
  std::vector<std::pair<double, double>> plotted;
  for (SketchObject* o : Objects()) {
    if (o->type == kTypePlottedXY) {
      plotted.emplace_back(ObjList_GetDouble(o->data, 0), ObjList_GetDouble(o->data, 2));
      EXPECT_TRUE(o->exists);
    }
  }
  const std::vector<std::pair<double, double>> expected = {
      {50, 50}, {80, 20}, {90, 10}, {60, 40}, {30, 70}};
  // The last row repeats the fourth: its point is the same one.
  EXPECT_EQ(plotted, expected);
  EXPECT_EQ(Selection().size(), expected.size());
  // One undo takes the points and their coordinate system away.
  ASSERT_EQ(Undo_Replay(1), 0);
  for (SketchObject* o : Objects()) EXPECT_NE(o->type, kTypePlottedXY);
}

// Every change of a table's rows undoes and redoes as one change: an entry
// added by the + key or a double-click, an entry removed, all removed, and
// timed adding set up.
TEST_F(TableTest, RowChangesUndoAndRedo) {
  Rig(0.25);
  SketchObject* table = Table({fromA});
  Select({table});
  Table_AddEntry(table);
  Table_AddEntry(table);
  ASSERT_EQ(T(table)->rowsInUse, 5);
  const std::string three = Text(table, 0);
  struct Case {
    const char* what;
    std::function<void()> change;
    int32_t rows;
  };
  const Case cases[] = {
      {"add", [&] { Table_AddEntry(table); }, 6},
      {"remove last", [&] { Table_RemoveLastEntry(table); }, 4},
      {"remove all",
       [&] {
         host.dialogAnswers.push_back({1, [](void* r, HostApplyCallback) {
                                         static_cast<RemoveTableRecord*>(r)->choice.value.i = 1;
                                       }});
         Table_RemoveDataCommand(0);
       },
       3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const int groups = UndoGroups();
    k.change();
    EXPECT_EQ(T(table)->rowsInUse, k.rows);
    EXPECT_EQ(UndoGroups(), groups + 1);
    ASSERT_EQ(Undo_Replay(1), 0);
    EXPECT_EQ(T(table)->rowsInUse, 5);
    EXPECT_EQ(Text(table, 0), three);
    ASSERT_EQ(Undo_Replay(0), 0);
    EXPECT_EQ(T(table)->rowsInUse, k.rows);
    ASSERT_EQ(Undo_Replay(1), 0);
  }
  // Timed adding undone stops.
  host.dialogAnswers.push_back(
      {1, [](void* r, HostApplyCallback) {
         static_cast<AddTableRecord*>(r)->fields[kAddTableFieldChoice].value.i = 1;
       }});
  Table_AddDataCommand(0);
  EXPECT_EQ(T(table)->entriesLeft, 10);
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(T(table)->entriesLeft, 0);
  // A cancelled dialog changes nothing and records nothing.
  const int groups = UndoGroups();
  Table_AddDataCommand(0);
  Table_RemoveDataCommand(0);
  EXPECT_EQ(T(table)->rowsInUse, 5);
  EXPECT_EQ(UndoGroups(), groups);
}

// Remove all with tracking off refills the one data row with the current
// values.
TEST_F(TableTest, RemoveAllWithoutTrackingRefillsTheFirstRow) {
  Rig(0.5);
  SketchObject* table = Table({fromA});
  Select({table});
  Table_AddEntry(table);
  Table_SetTrackLastRow(table, 0);
  Move(b, 300);
  EXPECT_EQ(Column(table, 1), (std::vector<double>{50, 50}));
  host.dialogAnswers.push_back({1, [](void* r, HostApplyCallback) {
                                  static_cast<RemoveTableRecord*>(r)->choice.value.i = 1;
                                }});
  Table_RemoveDataCommand(0);
  EXPECT_EQ(Column(table, 1), (std::vector<double>{100}));
}

// Cells read as numbers by their numeric prefix in the decimal separator of
// the program; texts and long texts do not read.
TEST_F(TableTest, CellsReadAsNumbers) {
  Rig(0.5);
  SketchObject* table = Table({fromA});
  struct Case {
    const char* text;
    char separator;
    int32_t reads;
    double value;
  };
  const std::string longText(600, '7');
  const Case cases[] = {
      {"3.20 cm", '.', 1, 3.2},
      {"-2,5", ',', 1, -2.5},
      {"abc", '.', 0, 0},
      {"12 px", '.', 1, 12},
      {"", '.', 0, 0},
      // The program's own exponent form is a power of ten, not Euler's e.
      {"1.50e+007 cm", '.', 1, 1.5e7},
      {"-2,5e-003", ',', 1, -2.5e-3},
      {longText.c_str(), '.', 0, 0},  // last: the export below reads it
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    Win_SetDecimalSeparator(k.separator);
    Table_SetCell(table, 2, 1,
                  Markup_NewText(nullptr, k.text, static_cast<int32_t>(std::strlen(k.text))));
    double v = 0;
    EXPECT_EQ(Table_CellNumber(table, 2, 1, &v), k.reads);
    if (k.reads) EXPECT_DOUBLE_EQ(v, k.value);
  }
  Win_SetDecimalSeparator('.');
  // A cell of 600 characters exports as the ellipsis.
  EXPECT_EQ(Text(table, 0), "...\r\n");
  EXPECT_EQ(Text(table, 0, 1), "...\r\n");
}

// Plotting skips rows whose cells do not read as numbers, and a table
// without numbers is refused with alert 413.
TEST_F(TableTest, PlottingSkipsRowsWithoutNumbers) {
  Rig(0.5);
  SketchObject* table = Table({fromA, fromB});
  Table_AddEntry(table);
  Move(b, 300);
  Table_AddEntry(table);
  Move(b, 400);
  Table_SetCell(table, 3, 2, Markup_NewText(nullptr, "x", 1));
  EXPECT_EQ(Table_PlotColumns(table, 1, 2, 0), 1);
  int32_t points = 0;
  for (SketchObject* o : Objects()) points += o->type == kTypePlottedXY;
  EXPECT_EQ(points, 2);

  // In polar form the second column is an angle in the sketch's unit.
  sketch->prefs.angleUnit = kGeomAngleDegrees;
  SketchObject* polar = Table({fromA});
  Table_SetCell(polar, 2, 1, Markup_NewText(nullptr, "90", 2));
  T(polar)->track = 0;
  ASSERT_EQ(T(polar)->columns, 2);
  EXPECT_EQ(Table_PlotColumns(polar, 1, 1, 1), 1);
  SketchObject* last = Objects().back();
  ASSERT_EQ(last->type, kTypePlottedPolar);
  EXPECT_EQ(ObjList_GetDouble(last->data, 0), 90);
  EXPECT_DOUBLE_EQ(ObjList_GetDouble(last->data, 2), 90 * 0.017453292519943334);

  SketchObject* words = Table({fromA});
  Table_SetCell(words, 2, 1, Markup_NewText(nullptr, "abc", 3));
  Select({words});
  T(words)->track = 0;
  host.alerts.clear();
  EXPECT_EQ(Table_PlotDataCommand(0), 0);
  ASSERT_EQ(host.alerts.size(), 1u);
  EXPECT_EQ(host.alerts[0].code, kAlertNoPlottableData);
}

// The + and - keys add and remove entries of a selected table; - with no
// entry to remove beeps. Remove Table Data is possible only with an entry to
// remove, and its update group hears when that changes.
TEST_F(TableTest, KeysAddAndRemoveEntries) {
  Rig(0.5);
  SketchObject* table = Table({fromA});
  Select({table});
  host.beeps = 0;
  EXPECT_EQ(Key_HandleChar('-'), 1);
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(T(table)->rowsInUse, 3);
  host.invalidatedGroups.clear();
  EXPECT_EQ(Key_HandleChar('+'), 1);
  EXPECT_EQ(T(table)->rowsInUse, 4);
  EXPECT_NE(std::find(host.invalidatedGroups.begin(), host.invalidatedGroups.end(), 1),
            host.invalidatedGroups.end());
  EXPECT_EQ(Key_HandleChar('+'), 1);
  EXPECT_EQ(T(table)->rowsInUse, 5);
  EXPECT_EQ(Key_HandleChar('-'), 1);
  EXPECT_EQ(Key_HandleChar('-'), 1);
  EXPECT_EQ(T(table)->rowsInUse, 3);
  EXPECT_EQ(host.beeps, 1);
}

// Out of memory while an entry is added: alert 100, and the table keeps its
// rows and its text.
TEST_F(TableTest, AnEntryThatCannotBeHadLeavesTheTableAsItWas) {
  Rig(0.5);
  SketchObject* table = Table({fromA, fromB});
  for (int i = 0; i < 9; ++i) Table_AddEntry(table);  // the next one grows the cells
  const std::string before = Text(table, 1);
  const int32_t rows = T(table)->rowsInUse;
  const int groups = UndoGroups();
  const int64_t failed = ForEachFailingAllocation([&] { host.alerts.clear(); },
                                                  [&] {
                                                    const int32_t result = Table_AddEntry(table);
                                                    if (result != 0) return result;
                                                    // Undone, so that every run starts from the
                                                    // same rows.
                                                    EXPECT_EQ(T(table)->rowsInUse, rows + 1);
                                                    EXPECT_EQ(Undo_Replay(1), 0);
                                                    return 0;
                                                  },
                                                  [&](int32_t result) {
                                                    EXPECT_EQ(result, kErrOutOfMemory);
                                                    ASSERT_EQ(host.alerts.size(), 1u);
                                                    EXPECT_EQ(host.alerts[0].code, kErrOutOfMemory);
                                                    EXPECT_EQ(T(table)->rowsInUse, rows);
                                                    EXPECT_EQ(Text(table, 1), before);
                                                    EXPECT_EQ(UndoGroups(), groups);
                                                  });
  EXPECT_GT(failed, 0);
  EXPECT_EQ(Text(table, 1), before);
}

// The headers follow the labels of their objects: a point renamed renames
// the distance's column; the frozen rows stay as they were.
TEST_F(TableTest, HeadersFollowRenamedObjects) {
  Rig(0.5);
  SketchObject* table = Table({fromA});
  Table_AddEntry(table);
  const std::string before = Text(table, 1);
  const std::string header = before.substr(0, before.find("\r\n"));
  ASSERT_FALSE(header.empty());
  ASSERT_EQ(Label_SetUserText(a, "K", 0), 0);
  const std::string after = Text(table, 1);
  const std::string renamed = after.substr(0, after.find("\r\n"));
  EXPECT_NE(renamed, header);
  EXPECT_NE(renamed.find('K'), std::string::npos) << renamed;
  EXPECT_EQ(after.substr(after.find("\r\n")), before.substr(before.find("\r\n")));
}

}  // namespace
namespace {

// The row separators a drawing of the table made, by their y.
std::vector<int32_t> RowLines(SketchObject* table, int32_t limit) {
  GdiRecOptions options = GdiRec_DefaultOptions("table");
  GdiDc* dc = GdiRec_CreateDc(&options);
  PortDcHolder holder{dc};
  Table_Draw(&holder, table, limit);
  std::vector<int32_t> ys;
  const ShortRect& b = table->bounds;
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "LineTo(%d,", b.left + 1);
  for (const std::string& line : GdiRec_Drawing(dc)) {
    if (line.rfind(prefix, 0) != 0) continue;
    ys.push_back(std::atoi(line.c_str() + std::strlen(prefix)));
  }
  Gdi_DeleteDC(dc);
  return ys;
}

// Rows are drawn while their top stays within the limit; a table that
// reaches the end of the coordinates draws only to 50 pixels above it.
TEST_F(TableTest, DrawingStopsAtTheLimit) {
  Rig(0.5);
  SketchObject* table = Table({fromA});
  for (int i = 0; i < 10; ++i) ASSERT_EQ(Table_AddRow(table), 1);
  const int32_t height = Table_Cell(table, 2, 0)->size + 1;  // a row and its line
  std::vector<int32_t> all = RowLines(table, 30000);
  ASSERT_EQ(all.size(), static_cast<size_t>(T(table)->rowsInUse - 2));
  for (size_t i = 1; i < all.size(); ++i) EXPECT_EQ(all[i] - all[i - 1], height);
  const int32_t limit = all[4];
  std::vector<int32_t> some = RowLines(table, limit);
  EXPECT_EQ(some, std::vector<int32_t>(all.begin(), all.begin() + 5));

  while (table->bounds.bottom < 30000) ASSERT_EQ(Table_AddRow(table), 1);
  EXPECT_EQ(table->bounds.bottom, 30000);
  all = RowLines(table, 30000);
  ASSERT_FALSE(all.empty());
  EXPECT_LE(all.back(), 30000 - 50);
  EXPECT_GT(all.back(), 30000 - 50 - height);
}

}  // namespace

namespace {

std::vector<std::string> Drawing(SketchObject* table, void (*draw)(ViewContext*, SketchObject*)) {
  GdiRecOptions options = GdiRec_DefaultOptions("table");
  GdiDc* dc = GdiRec_CreateDc(&options);
  ViewContext context;
  ViewContext_Init(&context);
  context.currentDc = context.windowDc = dc;
  draw(&context, table);
  std::vector<std::string> drawn = GdiRec_Drawing(dc);
  Gdi_DeleteDC(dc);
  return drawn;
}

void OnScreen(ViewContext* context, SketchObject* table) {
  Table_Draw(context, table, 30000);
}

// On paper the table stands where the print transform puts its corner, its
// cells as on the screen at scale 1; afterwards its box is as it was, and
// the relayout after print gives the screen drawing back.
TEST_F(TableTest, PrintsAtItsPlaceOnTheTileAndIsPutBack) {
  Rig(0.5);
  SketchObject* table = Table({fromA, fromB});
  ASSERT_EQ(Table_AddRow(table), 1);
  const ShortRect bounds = table->bounds;
  const std::vector<std::string> before = Drawing(table, OnScreen);
  table->bounds = {int16_t(bounds.left - 50), int16_t(bounds.top - 20), int16_t(bounds.right - 50),
                   int16_t(bounds.bottom - 20)};
  const std::vector<std::string> moved = Drawing(table, OnScreen);
  table->bounds = bounds;
  ASSERT_NE(moved, before);
  g_Printing = 1;
  g_PrintOriginX = -50;
  g_PrintOriginY = -20;
  EXPECT_EQ(Drawing(table, Table_DrawForPrint), moved);
  Print_ResetTransform();
  EXPECT_TRUE(Rect_Equal(table->bounds, bounds));
  Table_RelayoutAfterPrint(table);
  EXPECT_EQ(Drawing(table, OnScreen), before);
}

}  // namespace
