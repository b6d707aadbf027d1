// The Iterate command through its dialog's record: images clicked in the
// sketch, the live preview and the fields it enables, the depth keys, more
// maps, the table's texts and cells, the final rule with undo, Cancel, and
// the alerts when nothing can be iterated.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/commands/iter_command.h"
#include "engine/doc/picking.h"
#include "engine/doc/undo_replay.h"
#include "engine/kinds/iteration.h"
#include "engine/sketch/mark.h"
#include "tests/interact/cmd_fixture.h"
#include "text/labels.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kRowIterate = 104;

class IterCommandTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    savedPrefs_ = g_Prefs;
    g_Prefs.maxIterationSamples = 4000;
    Iter_ResetForTests();
  }
  void TearDown() override {
    host.dialogAnswers.clear();
    g_Prefs = savedPrefs_;
    CommandTest::TearDown();
  }

  // The square ABCD on the side AB: C is A turned a quarter about B, D is B
  // turned back a quarter about A; its four sides.
  void BuildSquare() {
    A = Point(100, 200);
    B = Point(160, 200);
    C = Make(kTypeRotateByFixedAngle, {A, B}, RotationData(-kPi / 2));
    D = Make(kTypeRotateByFixedAngle, {B, A}, RotationData(kPi / 2));
    for (auto [p, q] : {std::pair{A, B}, {B, C}, {C, D}, {D, A}}) {
      sides.push_back(Make(kTypeSegment, {p, q}));
    }
    loose = Point(400, 400);
  }

  static IterateRecord* R(void* record) { return static_cast<IterateRecord*>(record); }
  static std::string Status(void* record) { return fake::Utf8(R(record)->model->status); }

  // A click on the object in the sketch while the dialog picks.
  static void Click(SketchObject* object, void* record) {
    PickApplyFn apply = Iter_PickFilter(object, record) ? Iter_PickAccepted(object, record)
                                                        : Iter_PickRejected(object, record);
    if (apply) apply(record);
  }
  // A key or menu command of the dialog, then its apply.
  static void Command(void* record, HostApplyCallback apply, int32_t command) {
    Iter_DialogCommand(R(record), command);
    apply(record);
  }
  static std::string Label(SketchObject* o) {
    int32_t length = 0;
    const char* text = Label_GetText(o, 6, &length);
    return fake::Utf8(std::string(text, static_cast<size_t>(length)));
  }
  static bool Enabled(void* record, int32_t field) {
    return (R(record)->fields[field].flags & kFieldEnabled) != 0;
  }
  static SketchObject* Preview(void* record) { return R(record)->model->preview; }
  static uint32_t Depth(SketchObject* rule) { return Iter_Rule(rule)->depth; }

  SketchObject* A = nullptr;
  SketchObject* B = nullptr;
  SketchObject* C = nullptr;
  SketchObject* D = nullptr;
  SketchObject* loose = nullptr;
  std::vector<SketchObject*> sides;

 private:
  Preferences savedPrefs_{};
};

// Transform > Iterate on A and B: A's image is clicked, then B's; each
// click rebuilds the dimmed preview; + and - change its depth; OK makes the
// final iteration, selects its images and is undone as one step.
TEST_F(IterCommandTest, ASquareIteratedFromTheMenuWithTheDepthKeys) {
  BuildSquare();
  Select({A, B});
  std::vector<uint32_t> depths;
  host.dialogAnswers.push_back({1, [&](void* record, HostApplyCallback apply) {
                                  IterateModel* model = R(record)->model;
                                  EXPECT_EQ(model->m, 2);
                                  EXPECT_EQ(Iter_PreImage(model, 0), A);
                                  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{A}));
                                  EXPECT_EQ(Status(record),
                                            "Κάντε κλικ στα σημεία του σχεδίου που θα είναι τα "
                                            "πρώτα είδωλα των αρχικών σημείων.");
                                  EXPECT_FALSE(Enabled(record, kIterFieldConfirm));
                                  // The loose point does not depend on A or B.
                                  EXPECT_EQ(Iter_PickFilter(loose, record), 0);
                                  EXPECT_EQ(Iter_PickFilter(sides[0], record), 0);
                                  Click(loose, record);
                                  EXPECT_EQ(Status(record),
                                            "Τα είδωλα πρέπει να είναι σημεία που εξαρτώνται από "
                                            "τα αρχικά σημεία.");
                                  Click(D, record);
                                  EXPECT_EQ(model->currentPreImage, 1);
                                  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{B}));
                                  Click(C, record);
                                  ASSERT_NE(Preview(record), nullptr);
                                  EXPECT_TRUE(Enabled(record, kIterFieldConfirm));
                                  EXPECT_EQ(Status(record), "Πλήθος επαναλήψεων: 3.");
                                  for (SketchObject* c : Children(Preview(record))) {
                                    EXPECT_TRUE(c->colourState & 0x04);
                                  }
                                  depths.push_back(Depth(Preview(record)));
                                  Command(record, apply, kIterCmdMoreIterations);
                                  depths.push_back(Depth(Preview(record)));
                                  EXPECT_EQ(Status(record), "Πλήθος επαναλήψεων: 4.");
                                  for (int k = 0; k < 5; ++k) {
                                    Command(record, apply, kIterCmdFewerIterations);
                                  }
                                  depths.push_back(Depth(Preview(record)));
                                  Command(record, apply, kIterCmdMoreIterations);
                                  depths.push_back(Depth(Preview(record)));
                                }});
  const int groups = UndoGroups();
  const std::vector<SketchObject*> before = Objects();
  Refresh();
  ASSERT_EQ(Run(kRowIterate), 1);
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].kind, kDialogIterate);
  EXPECT_EQ(host.dialogs[0].helpTopic, kHelpIterate);
  EXPECT_EQ(host.dialogs[0].flags, 1);
  EXPECT_EQ(depths, (std::vector<uint32_t>{3, 4, 1, 2}));

  // One rule at depth 2 with images of the sides and of C and D.
  SketchObject* rule = nullptr;
  for (SketchObject* o : Objects()) {
    if (o->type == kTypeIterationRule) {
      EXPECT_EQ(rule, nullptr);
      rule = o;
    }
    EXPECT_FALSE(Mark_HasBit(kIterPickMark, o));
  }
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(Depth(rule), 2u);
  EXPECT_EQ(Iter_Rule(rule)->mapCount, 1);
  const std::vector<SketchObject*> images = Children(rule);
  EXPECT_EQ(images.size(), 6u);  // C, D and the four sides
  for (SketchObject* c : images) EXPECT_FALSE(c->colourState & 0x04);
  std::vector<SketchObject*> selected = Selection();
  std::sort(selected.begin(), selected.end());
  std::vector<SketchObject*> sorted = images;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(selected, sorted);
  // The image of the top side after two applications: two squares up.
  for (SketchObject* c : images) {
    if (Obj_Parent(c, 0) != sides[2]) continue;
    EXPECT_EQ(Obj_KindRecord<IterImageObject>(c)->sampleCount, 2);
  }
  EXPECT_EQ(UndoGroups(), groups + 1);
  ASSERT_EQ(Undo_Command(0), 0);
  EXPECT_EQ(Objects(), before);
}

// Cancel takes the preview away and selects the pre-images again.
TEST_F(IterCommandTest, CancelLeavesNoIteration) {
  BuildSquare();
  Select({A, B});
  host.dialogAnswers.push_back({0, [&](void* record, HostApplyCallback) {
                                  Click(D, record);
                                  Click(C, record);
                                  EXPECT_NE(Preview(record), nullptr);
                                }});
  const std::vector<SketchObject*> before = Objects();
  const int groups = UndoGroups();
  ASSERT_EQ(Iter_Command(0), 1);
  EXPECT_EQ(Objects(), before);
  EXPECT_EQ(UndoGroups(), groups);
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{B, A}));
}

// A map that sends everything to itself is no map: status 58 and nothing
// to confirm. A second map raises the iterations limit to 20 and lowers 5 to
// 3; two equal maps make a rule of one map; removing a map takes the
// limit back to the preference.
TEST_F(IterCommandTest, MapsIdentityRepeatsAddingAndRemoving) {
  BuildSquare();
  Select({A, B});
  host.dialogAnswers.push_back({1, [&](void* record, HostApplyCallback apply) {
                                  IterateModel* model = R(record)->model;
                                  BoundField* f = R(record)->fields;
                                  Click(A, record);
                                  Click(B, record);
                                  EXPECT_EQ(Preview(record), nullptr);
                                  EXPECT_EQ(Status(record),
                                            "Η επανάληψη αυτής της αντιστοίχισης δεν δίνει άλλα "
                                            "νέα είδωλα.");
                                  EXPECT_FALSE(Enabled(record, kIterFieldConfirm));
                                  EXPECT_FALSE(Enabled(record, kIterFieldAddMap));
                                  Command(record, apply, kIterCmdAddMap);
                                  EXPECT_EQ(model->n, 1);  // refused: nothing moves
                                  Click(D, record);
                                  Click(C, record);
                                  EXPECT_TRUE(Enabled(record, kIterFieldAddMap));
                                  EXPECT_FALSE(Enabled(record, kIterFieldRemoveMap));
                                  f[kIterFieldIterations].value.i = 5;
                                  Command(record, apply, kIterCmdAddMap);
                                  EXPECT_EQ(model->n, 2);
                                  EXPECT_EQ(model->currentMap, 2);
                                  EXPECT_EQ(model->currentPreImage, 0);
                                  EXPECT_EQ(f[kIterFieldIterations].p1, 20);
                                  EXPECT_EQ(f[kIterFieldIterations].value.i, 3);
                                  EXPECT_TRUE(Enabled(record, kIterFieldRemoveMap));
                                  // The unset slots of the new map stand for
                                  // the pre-images: the same block as map 1
                                  // once D and C are clicked again.
                                  Click(D, record);
                                  Click(C, record);
                                  ASSERT_NE(Preview(record), nullptr);
                                  EXPECT_EQ(Iter_Rule(Preview(record))->mapCount, 1);
                                  Command(record, apply, kIterCmdClearCell);
                                  Click(C, record);  // the cell wrapped to map 1: A -> C there
                                  ASSERT_NE(Preview(record), nullptr);
                                  EXPECT_EQ(Iter_Rule(Preview(record))->mapCount, 2);
                                  for (int k = 0; k < 30; ++k) {
                                    Command(record, apply, kIterCmdMoreIterations);
                                  }
                                  // 2 + 4 + ... + 2^11 images pass the 4000 of the
                                  // preference: the field stops at 10.
                                  EXPECT_EQ(f[kIterFieldIterations].value.i, 10);
                                  EXPECT_EQ(Status(record),
                                            "Η μνήμη δεν επαρκεί για περισσότερες επαναλήψεις.");

                                  Command(record, apply, kIterCmdRemoveMap);
                                  EXPECT_EQ(model->n, 1);
                                  EXPECT_EQ(model->currentMap, 1);
                                  EXPECT_EQ(f[kIterFieldIterations].p1, 4000);
                                  EXPECT_EQ(*Iter_Slot(model, 1, 0), D);  // map 2 left
                                }});
  ASSERT_EQ(Iter_Command(0), 1);
}

// The current cell moves with the arrow commands and wraps at the ends; a
// picked object already used in the map moves to the current cell.
TEST_F(IterCommandTest, CellsMoveAndWrap) {
  BuildSquare();
  Select({A, B});
  host.dialogAnswers.push_back({0, [&](void* record, HostApplyCallback apply) {
                                  IterateModel* model = R(record)->model;
                                  Click(D, record);  // A -> D, now at B
                                  Command(record, apply, kIterCmdPreviousPreImage);
                                  EXPECT_EQ(model->currentPreImage, 0);
                                  Command(record, apply, kIterCmdPreviousPreImage);
                                  EXPECT_EQ(model->currentPreImage, 1);  // wrapped
                                  Click(D, record);                      // B -> D takes D from A
                                  EXPECT_EQ(*Iter_Slot(model, 1, 0), nullptr);
                                  EXPECT_EQ(*Iter_Slot(model, 1, 1), D);
                                  EXPECT_EQ(model->currentPreImage, 0);  // wrapped
                                  Command(record, apply, kIterCmdPreviousCell);
                                  EXPECT_EQ(model->currentPreImage, 1);
                                  Command(record, apply, kIterCmdNextMap);
                                  EXPECT_EQ(model->currentMap, 1);  // one map only
                                  EXPECT_EQ(Iter_SelectCell(R(record), 3, 2), 1);
                                  EXPECT_EQ(model->currentPreImage, 0);
                                  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{A}));
                                  EXPECT_EQ(Iter_SelectCell(R(record), 3, 2), 0);  // current
                                  EXPECT_EQ(Iter_SelectCell(R(record), 2, 2), 0);  // the arrow
                                  EXPECT_EQ(Iter_SelectCell(R(record), 3, 1), 0);  // the header
                                }});
  ASSERT_EQ(Iter_Command(0), 1);
}

// The table's texts: headers by the number of maps, the shared column past
// four maps, labels, the arrow and unset cells.
TEST_F(IterCommandTest, TableTexts) {
  BuildSquare();
  Select({A, B});
  host.dialogAnswers.push_back(
      {0, [&](void* record, HostApplyCallback apply) {
         IterateModel* model = R(record)->model;
         auto text = [&](int32_t column, int32_t row) {
           return fake::Utf8(Iter_CellPlainText(Iter_CellText(model, column, row)));
         };
         Click(D, record);
         EXPECT_EQ(text(1, 1), "Αρχικό");
         EXPECT_EQ(text(2, 1), "σε");
         EXPECT_EQ(text(3, 1), "1ο είδωλο");
         EXPECT_EQ(Iter_CellText(model, 2, 2), "<!DE>");
         EXPECT_EQ(text(1, 2), Label(A));
         EXPECT_EQ(text(3, 2), Label(D));
         EXPECT_EQ(text(3, 3), ";");
         EXPECT_EQ(model->screenColumns, 3);
         struct Row {
           uint16_t n;
           std::vector<std::string> headers;  // columns 3..
         };
         const Row rows[] = {
             {2, {"Χάρτης 2", "Χάρτης 1"}},
             {5, {"Χάρτης 5", "Χάρτης 4", "Χάρτης 3", "Χάρτης 2", "Χάρτης 1"}},
             {6, {"Χάρτης 6", "Χάρτης 5", "Χάρτης 4", "Χάρτης 3", "Χάρτες 1-2"}},
         };
         for (const Row& row : rows) {
           while (model->n < row.n) {
             Click(D, record);
             Command(record, apply, kIterCmdAddMap);
           }
           ASSERT_EQ(model->n, row.n);
           std::vector<std::string> headers;
           for (int32_t c = 3; c <= model->screenColumns; ++c) {
             headers.push_back(text(c, 1));
           }
           EXPECT_EQ(headers, row.headers) << row.n;
         }
         EXPECT_EQ(model->screenColumns, 7);
         EXPECT_EQ(text(7, 2), "...");
         EXPECT_EQ(Iter_IsSettableCell(model, 7, 2), 0);
         EXPECT_EQ(Iter_MapOfColumn(model, 6), 3);
         EXPECT_EQ(Iter_ColumnOfMap(model, 6), 3);
         // Left and right stay within maps 3..6.
         Command(record, apply, kIterCmdNextMap);
         EXPECT_EQ(model->currentMap, 3);
         Command(record, apply, kIterCmdPreviousMap);
         EXPECT_EQ(model->currentMap, 6);
       }});
  ASSERT_EQ(Iter_Command(0), 1);
}

// Iterate to depth: the newest selected value gives the depth; the
// iterations field is hidden and + only says why.
TEST_F(IterCommandTest, IterateToDepthHidesTheIterations) {
  BuildSquare();
  // A value that depends on neither pre-image.
  SketchObject* depth = Make(kTypeDistance, {loose, Point(440, 400)});
  ASSERT_NE(depth, nullptr);
  Select({A, B});
  Sel_Add(depth);
  host.dialogAnswers.push_back({0, [&](void* record, HostApplyCallback apply) {
                                  IterateModel* model = R(record)->model;
                                  EXPECT_EQ(model->depthValue, depth);
                                  EXPECT_EQ(model->m, 2);
                                  EXPECT_EQ(R(record)->fields[kIterFieldIterations].flags, 0);
                                  Command(record, apply, kIterCmdMoreIterations);
                                  EXPECT_EQ(Status(record),
                                            "Το πλήθος των επαναλήψεων αυτού του κανόνα ορίζεται "
                                            "από το βάθος του.");
                                  EXPECT_EQ(R(record)->fields[kIterFieldIterations].value.i, 3);
                                }});
  ASSERT_EQ(Iter_Command(1), 1);
}

// Nothing to click as an image: the alert of the selection's kind and no
// dialog; a point on a selected segment leaves the pre-images.
TEST_F(IterCommandTest, AlertsWhenNothingDependsOnTheSelection) {
  BuildSquare();
  Select({loose});
  EXPECT_EQ(Iter_Command(0), 0);
  ASSERT_EQ(host.alerts.size(), 1u);
  EXPECT_EQ(host.alerts[0].code, 144);
  EXPECT_TRUE(host.dialogs.empty());
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{loose}));

  // C depends on A: it leaves the selection, with alert 147.
  Select({A, C});
  host.dialogAnswers.push_back({0, [&](void* record, HostApplyCallback) {
                                  EXPECT_EQ(R(record)->model->m, 1);
                                  EXPECT_EQ(Iter_PreImage(R(record)->model, 0), A);
                                }});
  EXPECT_EQ(Iter_Command(0), 1);
  ASSERT_EQ(host.alerts.size(), 2u);
  EXPECT_EQ(host.alerts[1].code, 147);
  EXPECT_EQ(host.dialogs.size(), 1u);
}

}  // namespace
