// The Properties sheet's Iteration, Parameter and Table tabs run for real:
// every field changed and OK stores it in the object, the saved document
// equals the same object built in code, and the sheet records no undo step
// for these settings (the engine keeps none for them). The Iteration tab
// previews in the sketch while the sheet is open, Cancel puts the loaded
// settings back, a typed depth outside its range is bounded before it
// reaches the iteration, and the deepest depth follows the maps and the
// maximum-images preference. TRV_PROPS_ITER_PNG and TRV_PROPS_PARAM_PNG
// save pictures of the Iteration and Parameter tabs.
#include "tests/dialogs/prop_dlg_fixture_qt.h"

#include "dialogs/prop_iter_pages_qt.h"
#include "engine/base/prefs.h"
#include "engine/commands/iter_create.h"
#include "engine/commands/table_commands.h"
#include "engine/kinds/iteration.h"
#include "measure/parameters.h"
#include "tests/engine/kinds/iteration_test_util.h"
#include "tests/measure/calc_fixture.h"

namespace {

using namespace fw;

// The tests here follow one path. Each builds an object in the fixture's page, queues a scripted
// session with Drive, then calls PropSheet_Run, which opens the real sheet and runs that script
// inside the call. The scripts work on the test's locals by reference, so checks inside them see
// the object while the sheet is open, and the checks after the run see what OK or Cancel left. The
// deepest-depth test opens no sheet and asks PropSheet_MaxIterationDepth directly. All share the
// global g_Prefs, which sets the upper bound of the depth.
class PropIterPagesTest : public PropDlgTest {
 protected:
  void SetUp() override {
    PropDlgTest::SetUp();
    // The whole record is copied because the deepest-depth test overwrites the preference again.
    // The fixed 4000 is also the upper bound that the typed-depth test expects in its message.
    savedPrefs_ = g_Prefs;
    g_Prefs.maxIterationSamples = 4000;
  }
  void TearDown() override {
    // The documents are torn down while the test's preference still holds; the saved one comes
    // back last, so no later test inherits the change.
    PropDlgTest::TearDown();
    g_Prefs = savedPrefs_;
  }

  // An iteration image is made from the sampled object and its rule, in that order, so the rule is
  // parent 1 counting from 0.
  static SketchObject* RuleOf(SketchObject* image) { return Obj_Parent(image, 1); }
  // isVisibleTo ignores whether the page itself is on screen and reports only hiding below it. A
  // control the page lacks counts as not shown.
  static bool Shows(CTRVDialog* page, unsigned id) {
    QWidget* w = page->GetDlgItemWidget(id);
    return w && w->isVisibleTo(page->m_hWnd);
  }

  Preferences savedPrefs_;
};

TEST_F(PropIterPagesTest, TheIterationTabPreviewsEveryFieldAndOKKeepsThem) {
  SketchObject* image = IterTest_RandomIteration();
  SketchObject* rule = RuleOf(image);
  IterRuleObject* r = Iter_Rule(rule);
  ASSERT_EQ(r->depth, 3u);
  // The positions' choice is on the tab only for an iteration with this buffer; the last test
  // covers one without it.
  ASSERT_NE(r->randomBuffer, nullptr);
  // Taken after the iteration is built, so an unchanged pointer after OK means the sheet added no
  // newer step.
  UndoRecord* const newest = page->undoNewestDone;
  int shown = -1;
  Drive(&shown, [&](CPropDlg* sheet) {
    EXPECT_EQ(Tabs(sheet),
              (QStringList{QStringLiteral("Αντικείμενο"), QStringLiteral("Επανάληψη")}));
    ASSERT_EQ(sheet->GetActiveIndex(), 1);
    CTRVDialog* tab = sheet->GetActivePage();
    EXPECT_EQ(tab->GetDlgItemText(kPropCtlIterDepth), QStringLiteral("3"));
    EXPECT_EQ(tab->IsDlgButtonChecked(kPropCtlIterFull), 1);
    EXPECT_EQ(tab->IsDlgButtonChecked(kPropCtlIterSame), 1);
    EXPECT_TRUE(Shows(tab, kPropCtlIterPointsGroup));
    EXPECT_TRUE(Shows(tab, kPropCtlIterNewSeed));
    EXPECT_FALSE(tab->GetDlgItemWidget(kPropCtlIterNewSeed)->isEnabled());
    // Each change is in the sketch at once.
    Type(tab, kPropCtlIterDepth, QStringLiteral("5"));
    // Type replaces the text in a single insert, so the depth goes from 3 to 5 with no value
    // between. OK has not been clicked yet, so the 5 can only come from the preview.
    EXPECT_EQ(r->depth, 5u);
    ClickControl(tab, kPropCtlIterFull + 1);
    EXPECT_EQ(r->finalOnly, 1);
    ClickControl(tab, kPropCtlIterSame + 1);
    EXPECT_EQ(r->randomPositions, 1);
    EXPECT_TRUE(tab->GetDlgItemWidget(kPropCtlIterNewSeed)->isEnabled());
    ClickControl(tab, kPropCtlIterNewSeed);
    // The iteration starts with seed 777. The new seed can't be known beforehand, so only the
    // change is checked here, and the value is read back later for the document built in code.
    EXPECT_NE(r->seed, 777u);
    SavePngOnRequest(sheet->m_hWnd, "TRV_PROPS_ITER_PNG");
    ClickControl(sheet, IDOK);
  });
  // Drive queues its answer without a result, so it is set between Drive and the run. The Cancel
  // tests leave it alone and expect PropSheet_Run to return 0.
  host.dialogAnswers.front().result = 1;
  ASSERT_EQ(PropSheet_Run(image, kPropPageIteration), 1);
  EXPECT_EQ(shown, IDOK);
  EXPECT_EQ(r->depth, 5u);
  EXPECT_EQ(r->finalOnly, 1);
  EXPECT_EQ(r->randomPositions, 1);
  const uint32_t seed = r->seed;
  EXPECT_NE(seed, 777u);
  EXPECT_EQ(page->undoNewestDone, newest);

  // The callback runs while the other document's page is the current sketch, so the helpers create
  // their objects there. The seed is copied from the edited rule, since a fresh one would make the
  // bytes differ.
  const Bytes expected = SavedBuiltInCode([&]() {
    SketchObject* other = IterTest_RandomIteration();
    SketchObject* otherRule = RuleOf(other);
    Iter_SetImageProperty(otherRule, kIterPropDepth, 5);
    Iter_SetImageProperty(otherRule, kIterPropFinalOnly, 1);
    Iter_SetImageProperty(otherRule, kIterPropRandom, 1);
    Iter_SetImageProperty(otherRule, kIterPropSeed, seed);
    Sel_Add(other);
  });
  EXPECT_EQ(Saved(doc), expected);
}

// Cancel puts back what the tab loaded, though the preview had changed it.
TEST_F(PropIterPagesTest, CancelPutsTheLoadedIterationBack) {
  SketchObject* image = IterTest_RandomIteration();
  IterRuleObject* r = Iter_Rule(RuleOf(image));
  int shown = -1;
  Drive(&shown, [&](CPropDlg* sheet) {
    CTRVDialog* tab = sheet->GetActivePage();
    Type(tab, kPropCtlIterDepth, QStringLiteral("6"));
    ClickControl(tab, kPropCtlIterFull + 1);
    ClickControl(tab, kPropCtlIterSame + 1);
    ClickControl(tab, kPropCtlIterNewSeed);
    // Shows that the preview really reached the rule; otherwise the checks after Cancel would pass
    // on an iteration that never changed.
    EXPECT_EQ(r->depth, 6u);
    ClickControl(sheet, IDCANCEL);
  });
  EXPECT_EQ(PropSheet_Run(image, kPropPageIteration), 0);
  EXPECT_EQ(shown, IDCANCEL);
  EXPECT_EQ(r->depth, 3u);
  EXPECT_EQ(r->finalOnly, 0);
  EXPECT_EQ(r->randomPositions, 0);
  EXPECT_EQ(r->seed, 777u);
}

// A depth typed outside its range shows the range and reaches the
// iteration as the nearer bound.
TEST_F(PropIterPagesTest, ATypedDepthOutsideItsRangeIsBoundedBeforeItIsStored) {
  struct Case {
    const char* typed;
    const char* shownAfter;
    uint32_t depth;
  };
  // Just below the range, just above it, and a number too large for 32 bits, which must still end
  // at the upper bound and not wrap round.
  const Case cases[] = {
      {"0", "1", 1},
      {"4001", "4000", 4000},
      {"99999999999999", "4000", 4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SketchObject* image = IterTest_RandomIteration();
    IterRuleObject* r = Iter_Rule(RuleOf(image));
    const size_t messages = desktop.modal->messageBoxes.size();
    QString after;
    int shown = -1;
    Drive(&shown, [&](CPropDlg* sheet) {
      CTRVDialog* tab = sheet->GetActivePage();
      // The message box opens while the text is being typed, so its answer has to be queued first.
      desktop.modal->messageBoxAnswers.push_back(IDOK);
      Type(tab, kPropCtlIterDepth, QString::fromUtf8(c.typed));
      after = tab->GetDlgItemText(kPropCtlIterDepth);
      ClickControl(sheet, IDOK);
    });
    // Each round queues its own answer, so the one to complete is the last.
    host.dialogAnswers.back().result = 1;
    ASSERT_EQ(PropSheet_Run(image, kPropPageIteration), 1);
    // One more message for the whole run: OK finds the depth already bounded and doesn't complain
    // again.
    ASSERT_EQ(desktop.modal->messageBoxes.size(), messages + 1);
    EXPECT_EQ(desktop.modal->messageBoxes.back().text,
              QString::fromUtf8("Πληκτρολογήστε μία τιμή μεταξύ 1 και 4000."));
    EXPECT_EQ(after, QString::fromUtf8(c.shownAfter));
    EXPECT_EQ(r->depth, c.depth);
  }
}

// One map: the preference itself; more: the deepest depth whose images
// (n + n^2 + ... + n^d) the preference holds, 1 when none from 2 up does.
TEST_F(PropIterPagesTest, TheDeepestDepthFollowsTheMapsAndTheMaximumImages) {
  SketchObject* rule = RuleOf(IterTest_RandomIteration());
  struct Case {
    uint16_t maps;
    int32_t maxImages;
    int32_t depth;
  };
  // With 2 maps, depth 8 makes 510 images and depth 9 makes 1022, so 1000 gives 8 while 1022 just
  // fits and gives 9. With 3 maps, depth 7 makes 3279 and depth 8 makes 9840, so 4000 gives 7.
  // With 2 maps and room for 5, depth 2 already needs 6, which leaves 1.
  const Case cases[] = {
      {1, 4000, 4000}, {2, 1000, 8}, {2, 1022, 9}, {3, 4000, 7}, {2, 5, 1},
  };
  const uint16_t maps = Iter_Rule(rule)->mapCount;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.maps << " maps, " << c.maxImages);
    Iter_Rule(rule)->mapCount = c.maps;
    g_Prefs.maxIterationSamples = c.maxImages;
    EXPECT_EQ(PropSheet_MaxIterationDepth(rule), c.depth);
  }
  // Only the count was changed, not the maps themselves, so it must agree with them again before
  // the document is torn down.
  Iter_Rule(rule)->mapCount = maps;
}

TEST_F(PropIterPagesTest, TheParameterTabStoresTheAnimationSettingsOnOK) {
  // Every setting but the direction is changed to a different value below, so one that OK failed
  // to store would show.
  const ParamAnimationRange loaded{0, 10, 1, 0.1, 0.5, 1, 0};
  SketchObject* p = calc_test::Parameter(kClassParameter, 2, loaded);
  ASSERT_NE(p, nullptr);
  UndoRecord* const newest = page->undoNewestDone;
  int shown = -1;
  Drive(&shown, [&](CPropDlg* sheet) {
    ASSERT_EQ(Tabs(sheet).back(), QStringLiteral("Παράμετρος"));
    CTRVDialog* tab = sheet->GetActivePage();
    ASSERT_EQ(sheet->GetActiveIndex(), Tabs(sheet).size() - 1);
    EXPECT_EQ(tab->IsDlgButtonChecked(kPropCtlParamContinuous), 1);
    EXPECT_EQ(tab->GetDlgItemText(kPropCtlParamRate), QStringLiteral("μονάδες ανά"));
    Type(tab, kPropCtlParamLower, QStringLiteral("1"));
    Type(tab, kPropCtlParamUpper, QStringLiteral("9"));
    Type(tab, kPropCtlParamChange, QStringLiteral("2"));
    Type(tab, kPropCtlParamPeriod, QStringLiteral("0.5"));
    Type(tab, kPropCtlParamIncrement, QStringLiteral("0.25"));
    ClickControl(tab, kPropCtlParamContinuous + 1);
    EXPECT_EQ(tab->GetDlgItemText(kPropCtlParamRate), QStringLiteral("μονάδες κάθε"));
    SavePngOnRequest(sheet->m_hWnd, "TRV_PROPS_PARAM_PNG");
    ClickControl(sheet, IDOK);
  });
  host.dialogAnswers.front().result = 1;
  ASSERT_EQ(PropSheet_Run(p, kPropPageParameter), 1);
  EXPECT_EQ(shown, IDOK);
  ParamAnimationRange now{};
  Param_GetAnimationRange(p, &now.lower, &now.upper, &now.change, &now.period, &now.increment,
                          &now.continuous, &now.direction, 0);
  // The typed values are whole numbers, halves and quarters, which a double holds exactly, so
  // plain equality is enough.
  EXPECT_EQ(now.lower, 1.0);
  EXPECT_EQ(now.upper, 9.0);
  EXPECT_EQ(now.change, 2.0);
  EXPECT_EQ(now.period, 0.5);
  EXPECT_EQ(now.increment, 0.25);
  EXPECT_EQ(now.continuous, 0);
  EXPECT_EQ(now.direction, loaded.direction);
  EXPECT_EQ(page->undoNewestDone, newest);

  const Bytes expected = SavedBuiltInCode([&]() {
    // Built with the final settings from the start; the bytes match only if the edits leave no
    // other trace in the parameter.
    SketchObject* other = calc_test::Parameter(kClassParameter, 2, {1, 9, 2, 0.5, 0.25, 0, 0});
    Obj_RecomputeAndInvalidate(other);  // as the Value tab's OK does
    Sel_Add(other);
  });
  EXPECT_EQ(Saved(doc), expected);
}

TEST_F(PropIterPagesTest, TheTableTabStoresTrackingOnOK) {
  SketchObject* d = Make(kTypeDistance, {Point(10, 10), Point(60, 10)});
  SketchObject* table = Make(kTypeTable, {d});
  ASSERT_NE(table, nullptr);
  // The click below toggles the box, so it turns tracking off only if tracking starts on.
  ASSERT_NE(Obj_KindRecord<TableObject>(table)->track, 0);  // a new table tracks
  UndoRecord* const newest = page->undoNewestDone;
  int shown = -1;
  Drive(&shown, [&](CPropDlg* sheet) {
    EXPECT_EQ(Tabs(sheet), (QStringList{QStringLiteral("Αντικείμενο"), QStringLiteral("Πίνακας")}));
    ASSERT_EQ(sheet->GetActiveIndex(), 1);
    CTRVDialog* tab = sheet->GetActivePage();
    EXPECT_EQ(tab->IsDlgButtonChecked(kPropCtlTableTrack), 1);
    ClickControl(tab, kPropCtlTableTrack);
    ClickControl(sheet, IDOK);
  });
  host.dialogAnswers.front().result = 1;
  ASSERT_EQ(PropSheet_Run(table, kPropPageTable), 1);
  EXPECT_EQ(shown, IDOK);
  EXPECT_EQ(Obj_KindRecord<TableObject>(table)->track, 0);
  EXPECT_EQ(page->undoNewestDone, newest);

  const Bytes expected = SavedBuiltInCode([&]() {
    // The points, the distance and the table are made in the same order as in the test's document;
    // a braced list is evaluated from left to right, so this holds for the points too.
    SketchObject* e = Make(kTypeDistance, {Point(10, 10), Point(60, 10)});
    SketchObject* other = Make(kTypeTable, {e});
    Table_SetTrackLastRow(other, 0);
    Sel_Add(other);
  });
  EXPECT_EQ(Saved(doc), expected);
}

// Without points on paths among the iterated objects the tab shows no
// positions' choice.
TEST_F(PropIterPagesTest, AnIterationWithoutRandomPointsHidesThePositions) {
  SketchObject* P = Point(50, 50);
  SketchObject* Q = Point(90, 60);
  SketchObject* s = Make(kTypeSegment, {P, Q});
  IterKindImage kind{1, 1, 3, 0, 0, 777};
  ObjCreationStatus status = -1;
  SketchObject* rule = Obj_Create(kTypeIterationRule, &kind, List({P, Q, s}), 0, 1, 0, &status);
  ASSERT_NE(rule, nullptr);
  SketchObject* image = Make(kTypeIterationImage, {s, rule});
  // The rule is computed before the check, so a null buffer means that these objects need none,
  // not that the work is still to be done.
  Obj_Recompute(rule, nullptr, 1);
  ASSERT_EQ(Iter_Rule(rule)->randomBuffer, nullptr);
  int shown = -1;
  Drive(&shown, [&](CPropDlg* sheet) {
    CTRVDialog* tab = sheet->GetActivePage();
    // Shows also returns false for a missing control, so this proves that the tab is really there
    // before the others are expected to be hidden.
    EXPECT_TRUE(Shows(tab, kPropCtlIterDepth));
    for (unsigned id : {1294u, 1295u, 1296u, 1297u}) EXPECT_FALSE(Shows(tab, id)) << id;
    ClickControl(sheet, IDCANCEL);
  });
  EXPECT_EQ(PropSheet_Run(image, kPropPageIteration), 0);
  EXPECT_EQ(shown, IDCANCEL);
}

}  // namespace
