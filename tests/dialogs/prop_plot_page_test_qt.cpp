// The Properties sheet's Plot tab run for real: on a function plot the
// domain's caption, its variable between the ends, the sample count and the
// look; every field changed (the domain typed backwards) and OK stores them
// in increasing order, the saved document equals the same plot built in
// code and one undo gives the old domain back. On a locus the other
// template: the count and the look, no domain (a locus of circles: the
// count alone). Numbers typed out of an integer field's range are bounded
// before they are stored.
// TRV_PROPS_PLOT_PNG saves a picture of a plot's tab.
#include "tests/dialogs/prop_dlg_fixture_qt.h"

#include "dialogs/markup_display_qt.h"
#include "dialogs/prop_plot_page_qt.h"
#include "dialogs/smart_edit_qt.h"
#include "engine/base/prefs.h"
#include "engine/commands/coord_define.h"
#include "engine/kinds/coord_system.h"
#include "engine/kinds/locus.h"
#include "engine/sketch/undo.h"
#include "platform/gdi/draw_port.h"
#include "platform/gdi/font_catalog_qt.h"
#include "platform/gdi/font_table.h"
#include "tests/measure/calc_fixture.h"
#include "text/text_port.h"

#include <QGroupBox>

namespace {

using namespace fw;

class PropPlotPageTest : public PropDlgTest {
 protected:
  void SetUp() override {
    PropDlgTest::SetUp();
    savedPrefs_ = g_Prefs;
    g_Prefs.maxSamples = 10000;
    // The domain's variable is drawn through the text port, its signs in
    // the symbol font of the desktop's font table.
    previousPort_ = TextPort_Install(Port_Ops());
    Font_SetCatalog(Font_DesktopCatalog());
    ASSERT_EQ(Font_BuildTable(), 1);
    ASSERT_EQ(Font_PickSymbolFont("Symbol"), 1);
  }
  void TearDown() override {
    Font_SetCatalog(nullptr);
    Font_FreeTable();
    TextPort_Install(previousPort_);
    Port_ResetForTests();
    PropDlgTest::TearDown();
    g_Prefs = savedPrefs_;
  }

  // A coordinate system, the function x^2/4 - 1 and its plot over
  // [-3, 2.5] with 60 samples.
  SketchObject* Plot() {
    SketchObject* system = Coord_DefineCoordSystem(0, 0, 0, kGridSquare, nullptr, nullptr);
    EXPECT_NE(system, nullptr);
    ObjCreationStatus status = -1;
    SketchObject* f = calc_test::Create(kTypeFunction, "x^2/4-1", List({}), kCalcExprYofX, &status);
    EXPECT_NE(f, nullptr);
    Obj_Recompute(f, nullptr, 1);
    SketchObject* plot = Make(kTypeFunctionPlot, {f, system});
    LocusObject* L = Obj_KindRecord<LocusObject>(plot);
    L->t0 = -3;
    L->t1 = 2.5;
    EXPECT_EQ(Locus_SetSampleCount(plot, 60), 1);
    Obj_Recompute(plot, nullptr, 1);
    return plot;
  }

  // A locus of a segment's midpoint, the segment's end driven along a
  // circle.
  SketchObject* Locus() {
    SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(100, 100), Point(150, 100)});
    SketchObject* on = Make(kTypePointOnPath, {circle}, Doubles({1, 0}));
    SketchObject* s = Make(kTypeSegment, {on, Point(300, 60)});
    SketchObject* m = Make(kTypeMidpoint, {s});
    SketchObject* locus = Make(kTypeLocus, {m, circle, on, s, m});
    EXPECT_NE(locus, nullptr);
    return locus;
  }

  static SmartEdit* Numeric(CTRVDialog* page, unsigned id) {
    return dynamic_cast<SmartEdit*>(page->GetDlgItemWidget(id));
  }

  // Whether anything is drawn on the picture's background.
  static bool HasInk(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (picture.pixel(x, y) != picture.pixel(0, 0)) return true;
    return false;
  }

  Preferences savedPrefs_;
  const TextPortOps* previousPort_ = nullptr;
};

TEST_F(PropPlotPageTest, AFunctionPlotsFieldsApplyOnOKAsOneUndoableDomain) {
  SketchObject* plot = Plot();
  LocusObject* L = Obj_KindRecord<LocusObject>(plot);
  int shown = -1;
  Drive(&shown, [&](CPropDlg* sheet) {
    // A plot traces points, so it has a Label tab too.
    EXPECT_EQ(Tabs(sheet), (QStringList{QStringLiteral("Αντικείμενο"), QStringLiteral("Ετικέτα"),
                                        QStringLiteral("Γραφική παράσταση")}));
    ASSERT_EQ(sheet->GetActiveIndex(), 2);
    CTRVDialog* tab = sheet->GetActivePage();
    auto* domain = qobject_cast<QGroupBox*>(tab->GetDlgItemWidget(kPropCtlDomainGroup));
    ASSERT_NE(domain, nullptr);
    EXPECT_EQ(domain->title(), QStringLiteral("Πεδίο:"));
    auto* variable = dynamic_cast<CMarkupDisplay*>(tab->GetDlgItemWidget(kPropCtlDomainVariable));
    ASSERT_NE(variable, nullptr);
    EXPECT_TRUE(HasInk(variable->Render()));
    SmartEdit* start = Numeric(tab, kPropCtlDomainStart);
    SmartEdit* end = Numeric(tab, kPropCtlDomainEnd);
    ASSERT_TRUE(start && end);
    EXPECT_EQ(start->StoredValue(), -3.0);
    EXPECT_EQ(end->StoredValue(), 2.5);
    EXPECT_EQ(tab->GetDlgItemText(kPropCtlSamples), QStringLiteral("60"));
    EXPECT_EQ(tab->IsDlgButtonChecked(kPropCtlContinuous), 1);
    // Backwards: stored in increasing order.
    Type(tab, kPropCtlDomainStart, QStringLiteral("4"));
    Type(tab, kPropCtlDomainEnd, QStringLiteral("-2"));
    Type(tab, kPropCtlSamples, QStringLiteral("120"));
    ClickControl(tab, kPropCtlContinuous + 1);
    SavePngOnRequest(sheet->m_hWnd, "TRV_PROPS_PLOT_PNG");
    ClickControl(sheet, IDOK);
  });
  host.dialogAnswers.front().result = 1;
  ASSERT_EQ(PropSheet_Run(plot, kPropPagePlot), 1);
  EXPECT_EQ(shown, IDOK);
  EXPECT_EQ(L->t0, -2.0);
  EXPECT_EQ(L->t1, 4.0);
  EXPECT_EQ(L->sampleCount, 120);
  EXPECT_EQ(L->drawnAsPoints, 1);

  const Bytes expected = SavedBuiltInCode([&]() {
    SketchObject* p = Plot();
    LocusObject* other = Obj_KindRecord<LocusObject>(p);
    other->drawnAsPoints = 1;
    Locus_UpdateLayer(p);
    ASSERT_EQ(Locus_SetSampleCount(p, 120), 1);
    other->t0 = -2;
    other->t1 = 4;
    Obj_Recompute(p, nullptr, 1);
    Sel_Add(p);  // the sheet leaves its object selected
  });
  EXPECT_EQ(Saved(doc), expected);

  ASSERT_EQ(Undo_Replay(1), kErrNone);
  EXPECT_EQ(L->t0, -3.0);
  EXPECT_EQ(L->t1, 2.5);
}

// Equal ends make a domain of length one; an unchanged domain records no
// undo step.
TEST_F(PropPlotPageTest, EqualEndsWidenAndAnUntouchedDomainRecordsNothing) {
  SketchObject* plot = Plot();
  LocusObject* L = Obj_KindRecord<LocusObject>(plot);
  UndoRecord* const newest = page->undoNewestDone;
  int shown = -1;
  Drive(&shown, [&](CPropDlg* sheet) { ClickControl(sheet, IDOK); });
  host.dialogAnswers.front().result = 1;
  ASSERT_EQ(PropSheet_Run(plot, kPropPagePlot), 1);
  EXPECT_EQ(page->undoNewestDone, newest);
  EXPECT_EQ(L->t0, -3.0);
  EXPECT_EQ(L->t1, 2.5);

  Drive(&shown, [&](CPropDlg* sheet) {
    Type(sheet->GetActivePage(), kPropCtlDomainStart, QStringLiteral("1"));
    Type(sheet->GetActivePage(), kPropCtlDomainEnd, QStringLiteral("1"));
    ClickControl(sheet, IDOK);
  });
  host.dialogAnswers.back().result = 1;
  ASSERT_EQ(PropSheet_Run(plot, kPropPagePlot), 1);
  EXPECT_EQ(L->t0, 1.0);
  EXPECT_EQ(L->t1, 2.0);
  EXPECT_NE(page->undoNewestDone, newest);
}

// A locus's tab has no domain: its count and look are stored on OK and the
// document saves as the same locus built in code.
TEST_F(PropPlotPageTest, ALocussCountAndLookApplyOnOK) {
  SketchObject* locus = Locus();
  LocusObject* L = Obj_KindRecord<LocusObject>(locus);
  int shown = -1;
  Drive(&shown, [&](CPropDlg* sheet) {
    const QStringList tabs = Tabs(sheet);
    ASSERT_EQ(tabs.back(), QStringLiteral("Γραφική παράσταση"));
    ASSERT_EQ(sheet->GetActiveIndex(), tabs.size() - 1);
    CTRVDialog* tab = sheet->GetActivePage();
    EXPECT_EQ(tab->GetDlgItemWidget(kPropCtlDomainStart), nullptr);
    EXPECT_TRUE(tab->GetDlgItemWidget(kPropCtlLookGroup)->isVisibleTo(tab->m_hWnd));
    EXPECT_EQ(tab->GetDlgItemText(kPropCtlSamples), QString::number(L->sampleCount));
    Type(tab, kPropCtlSamples, QStringLiteral("77"));
    ClickControl(tab, kPropCtlContinuous + 1);
    ClickControl(sheet, IDOK);
  });
  host.dialogAnswers.front().result = 1;
  ASSERT_EQ(PropSheet_Run(locus, kPropPagePlot), 1);
  EXPECT_EQ(shown, IDOK);
  EXPECT_EQ(L->sampleCount, 77);
  EXPECT_EQ(L->drawnAsPoints, 1);

  const Bytes expected = SavedBuiltInCode([&]() {
    SketchObject* other = Locus();
    Obj_KindRecord<LocusObject>(other)->drawnAsPoints = 1;
    Locus_UpdateLayer(other);
    ASSERT_EQ(Locus_SetSampleCount(other, 77), 1);
    Sel_Add(other);
  });
  EXPECT_EQ(Saved(doc), expected);
}

// A locus of circles is drawn as its family whatever the look: its tab has
// the count alone.
TEST_F(PropPlotPageTest, ALocusOfCirclesHasNoChoiceOfLook) {
  SketchObject* segment = Make(kTypeSegment, {Point(0, 0), Point(90, 0)});
  SketchObject* driver = Make(kTypePointOnPath, {segment}, Doubles({0.5}));
  SketchObject* c = Make(kTypeCircleByCentreAndPoint, {driver, Point(0, 40)});
  SketchObject* locus = Make(kTypeLocus, {c, segment, driver, c});
  ASSERT_NE(locus, nullptr);
  int shown = -1;
  Drive(&shown, [&](CPropDlg* sheet) {
    CTRVDialog* tab = sheet->GetActivePage();
    EXPECT_TRUE(tab->GetDlgItemWidget(kPropCtlSamples)->isVisibleTo(tab->m_hWnd));
    for (unsigned id : {1073u, 1074u, 1144u})
      EXPECT_FALSE(tab->GetDlgItemWidget(id)->isVisibleTo(tab->m_hWnd)) << id;
    ClickControl(sheet, IDCANCEL);
  });
  EXPECT_EQ(PropSheet_Run(locus, kPropPagePlot), 0);
  EXPECT_EQ(shown, IDCANCEL);
}

// A number typed outside the count's range shows the range, puts the bound
// into the edit and keeps the sheet open; OK then stores the bound. Text
// that is not a number (a sign, too many digits for any count) does the
// same with the nearer bound or the old value.
TEST_F(PropPlotPageTest, ATypedCountOutsideItsRangeIsBoundedBeforeItIsStored) {
  struct Case {
    const char* typed;
    const char* shownAfter;  // the edit after the refused OK
    int32_t stored;
  };
  const Case cases[] = {
      {"5", "10", 10},
      {"10001", "10000", 10000},
      {"99999999999999", "10000", 10000},
      {"-3", "60", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SketchObject* plot = Plot();
    int shown = -1;
    const size_t messages = desktop.modal->messageBoxes.size();
    QString after;
    Drive(&shown, [&](CPropDlg* sheet) {
      CTRVDialog* tab = sheet->GetActivePage();
      Type(tab, kPropCtlSamples, QString::fromUtf8(c.typed));
      desktop.modal->messageBoxAnswers.push_back(IDOK);
      ClickControl(sheet, IDOK);
      after = tab->GetDlgItemText(kPropCtlSamples);
      ClickControl(sheet, IDOK);
    });
    host.dialogAnswers.back().result = 1;
    ASSERT_EQ(PropSheet_Run(plot, kPropPagePlot), 1);
    EXPECT_EQ(shown, IDOK);
    ASSERT_EQ(desktop.modal->messageBoxes.size(), messages + 1);
    EXPECT_EQ(desktop.modal->messageBoxes.back().text,
              QString::fromUtf8("Πληκτρολογήστε μία τιμή μεταξύ 10 και 10000."));
    EXPECT_EQ(after, QString::fromUtf8(c.shownAfter));
    EXPECT_EQ(Obj_KindRecord<LocusObject>(plot)->sampleCount, c.stored);
  }
}

}  // namespace
