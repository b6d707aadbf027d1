// The Animation page of an animate button, in a sheet, run for real: the
// controls a target offers, choices that reshape the page at once, a typed
// speed kept across them, a second target's own fields, and OK storing
// every target's record. TRV_ANIM_PAGE_PNG=file.png saves a picture of the
// page.
#include "dialogs/anim_page_qt.h"

#include "dialogs/menu_button_qt.h"
#include "dialogs/smart_edit_qt.h"
#include "engine/base/geom_packed.h"
#include "interact/motion.h"
#include "measure/parameters.h"
#include "resources/dialog_templates.h"
#include "tests/dialogs/dialog_fixture_qt.h"
#include "tests/engine/sketch/mark_test_util.h"
#include "tests/measure/calc_fixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <vector>

namespace {

using namespace fw;

class AnimPageTest : public MarkTest {
 protected:
  void SetUp() override {
    MarkTest::SetUp();
    fake::Reset();
    desktop.Start();
  }
  void TearDown() override {
    desktop.Stop();
    ObjList_Free(&targets);
    ObjList_Free(&settings);
    MarkTest::TearDown();
  }
  // A page over default records of the targets.
  void Open(std::vector<SketchObject*> objects) {
    uint32_t defaults[kAnimSettingsWords];
    Anim_DefaultSettings(defaults);
    for (SketchObject* o : objects) {
      ASSERT_TRUE(ObjList_Append(&targets, o));
      for (uint32_t w : defaults) ASSERT_TRUE(ObjList_AppendWord(&settings, w));
    }
    Anim_InitPage(&model, settings, targets);
  }
  uint32_t Word(int32_t target, int32_t word) const {
    return ObjList_GetWord(settings, target * kAnimSettingsWords + word);
  }
  // Shown on the page (which is shown in its sheet).
  static bool Shows(PropAnimationPage& page, unsigned id) {
    QWidget* w = page.GetDlgItemWidget(id);
    return w && w->isVisibleTo(page.m_hWnd);
  }
  static bool Enabled(PropAnimationPage& page, unsigned id) {
    QWidget* w = page.GetDlgItemWidget(id);
    return w && w->isEnabled();
  }
  static QString Caption(PropAnimationPage& page, unsigned id) {
    auto* b = dynamic_cast<CMenuButton*>(page.GetDlgItemWidget(id));
    return b ? b->text() : QString();
  }
  // Picks row k of a menu button's menu as the user would.
  void Choose(PropAnimationPage& page, unsigned id, unsigned first, unsigned row) {
    desktop.modal->popupAnswers.push_back(first + 2 + row);
    QTest::mouseClick(page.GetDlgItemWidget(id), Qt::LeftButton);
  }
  static void Type(PropAnimationPage& page, unsigned id, const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(page.GetDlgItemWidget(id));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }
  static void Select(PropAnimationPage& page, int row) {
    auto* list = qobject_cast<QListWidget*>(page.GetDlgItemWidget(kAnimCtlTargets));
    ASSERT_NE(list, nullptr);
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  }

  TestDesktop desktop;
  ObjList targets = 0;
  ObjList settings = 0;
  AnimPage model{};
};

TEST_F(AnimPageTest, APointsFieldsFollowItsChoicesAndOKStoresThem) {
  SketchObject* ab = Make(kTypeSegment, {Point(100, 100), Point(200, 100)});
  SketchObject* on = Make(kTypePointOnPath, {ab}, Doubles({0.5}));
  SketchObject* free = Point(20, 30);
  ASSERT_TRUE(ab && on);
  Open({on, free});
  PropAnimationPage page(&model, 4);
  CTRVPropSheet sheet(QString::fromUtf8("Ιδιότητες"), false, &model, false, nullptr);
  sheet.AddPageWithId(&page, 183);
  const int result = DriveModal(
      [&]() { return sheet.DoModal(); },
      [&](CTRVDialog*) {
        // The point on the segment: direction, speed preset and once only;
        // no typed speed, no parameter's box, no note.
        auto* list = qobject_cast<QListWidget*>(page.GetDlgItemWidget(kAnimCtlTargets));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_FALSE(list->item(0)->text().isEmpty());
        EXPECT_TRUE(list->item(1)->text().contains(QString::fromUtf8("τυχαία επάνω στο επίπεδο")));
        EXPECT_TRUE(Shows(page, kAnimCtlDirection));
        EXPECT_TRUE(Shows(page, 1329));
        EXPECT_EQ(Caption(page, kAnimCtlDirection), QString::fromUtf8("προς τα εμπρός"));
        EXPECT_TRUE(Shows(page, kAnimCtlSpeedPreset));
        EXPECT_TRUE(Shows(page, 1320));
        EXPECT_EQ(Caption(page, kAnimCtlSpeedPreset), QString::fromUtf8("μέτρια"));
        EXPECT_FALSE(Shows(page, kAnimCtlSpeedValue));
        EXPECT_TRUE(Shows(page, kAnimCtlOnce));
        EXPECT_TRUE(Enabled(page, kAnimCtlOnce));
        for (unsigned hidden :
             {1324u, 1310u, 1311u, 1313u, 1315u, 1317u, 1319u, 1328u, 1331u, 1332u})
          EXPECT_FALSE(Shows(page, hidden)) << hidden;

        // "Other" speed: its value shows at once, a third of the stored
        // speed; a typed value survives the next choice.
        Choose(page, kAnimCtlSpeedPreset, kAnimSpeedMenuFirst, 3);
        EXPECT_TRUE(Shows(page, kAnimCtlSpeedValue));
        EXPECT_EQ(Caption(page, kAnimCtlSpeedPreset), QString::fromUtf8("άλλη..."));
        auto* value = dynamic_cast<SmartEdit*>(page.GetDlgItemWidget(kAnimCtlSpeedValue));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->StoredValue(), 1.0);
        Type(page, kAnimCtlSpeedValue, "2.5");
        // Back and forth: once only stays in view, disabled.
        Choose(page, kAnimCtlDirection, kAnimDirectionMenuFirst, kAnimBackAndForth);
        EXPECT_EQ(Caption(page, kAnimCtlDirection), QString::fromUtf8("αμφίδρομα"));
        EXPECT_TRUE(Shows(page, kAnimCtlOnce));
        EXPECT_FALSE(Enabled(page, kAnimCtlOnce));
        EXPECT_TRUE(Shows(page, kAnimCtlSpeedValue));
        EXPECT_EQ(value->text(), QStringLiteral("2.5"));
        SavePngOnRequest(sheet.m_hWnd, "TRV_ANIM_PAGE_PNG");

        // The free point: its note instead of a direction; its own speed.
        Select(page, 1);
        EXPECT_EQ(model.fields[kAnimFieldShown].value.i, 2);
        EXPECT_TRUE(Shows(page, 1328));
        EXPECT_FALSE(Shows(page, kAnimCtlDirection));
        EXPECT_FALSE(Shows(page, 1329));
        EXPECT_FALSE(Shows(page, kAnimCtlOnce));
        EXPECT_FALSE(Shows(page, kAnimCtlSpeedValue));
        EXPECT_EQ(Caption(page, kAnimCtlSpeedPreset), QString::fromUtf8("μέτρια"));
        Choose(page, kAnimCtlSpeedPreset, kAnimSpeedMenuFirst, 2);
        EXPECT_EQ(Caption(page, kAnimCtlSpeedPreset), QString::fromUtf8("γρήγορα"));
        ClickControl(&sheet, IDOK);
      });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Word(0, 0),
            kAnimCustomSpeed | (static_cast<uint32_t>(kAnimBackAndForth) << kAnimDirectionShift));
  EXPECT_EQ(Geom_UnpackFloat32(Word(0, 1)), 7.5);
  EXPECT_EQ(Word(1, 0), 0u);
  EXPECT_EQ(Geom_UnpackFloat32(Word(1, 1)), 5.0);
}

// Random with once only is a single jump: the speed goes at once, and the
// description says so.
TEST_F(AnimPageTest, RandomOnceOnlyHidesTheSpeed) {
  SketchObject* ab = Make(kTypeSegment, {Point(100, 100), Point(200, 100)});
  SketchObject* on = Make(kTypePointOnPath, {ab}, Doubles({0.5}));
  ASSERT_TRUE(on);
  Open({on});
  PropAnimationPage page(&model, 4);
  CTRVPropSheet sheet(QString::fromUtf8("Ιδιότητες"), false, &model, false, nullptr);
  sheet.AddPageWithId(&page, 183);
  QString description;
  DriveModal([&]() { return sheet.DoModal(); },
             [&](CTRVDialog*) {
               Choose(page, kAnimCtlDirection, kAnimDirectionMenuFirst, kAnimRandom);
               EXPECT_TRUE(Shows(page, kAnimCtlSpeedPreset));
               EXPECT_TRUE(Enabled(page, kAnimCtlOnce));
               ClickControl(&page, kAnimCtlOnce);
               EXPECT_FALSE(Shows(page, kAnimCtlSpeedPreset));
               EXPECT_FALSE(Shows(page, 1320));
               EXPECT_TRUE(Shows(page, kAnimCtlOnce));
               auto* list = qobject_cast<QListWidget*>(page.GetDlgItemWidget(kAnimCtlTargets));
               description = list->item(0)->text();
               ClickControl(&sheet, IDOK);
             });
  EXPECT_EQ(Word(0, 0),
            kAnimOnceOnly | (static_cast<uint32_t>(kAnimRandom) << kAnimDirectionShift));
  EXPECT_TRUE(description.contains(QString::fromUtf8("μόνο μία φορά")))
      << description.toStdString();
}

// A parameter: the value box instead of the speed; continuous or in steps
// swaps the "units per" texts; a range typed as 5 to 5 is stored 5 to 6.
TEST_F(AnimPageTest, AParametersValueBoxFollowsHowItChanges) {
  const ParamAnimationRange range{0, 10, 1, 1, 1, 1, kAnimForward};
  SketchObject* value = calc_test::Parameter(kClassParameter, 0, range);
  ASSERT_NE(value, nullptr);
  Open({value});
  uint32_t record[kAnimSettingsWords];
  Anim_SettingsFromParameter(record, value);
  for (int32_t w = 0; w < kAnimSettingsWords; ++w) ObjList_SetWord(settings, w, record[w]);
  PropAnimationPage page(&model, 4);
  CTRVPropSheet sheet(QString::fromUtf8("Ιδιότητες"), false, &model, false, nullptr);
  sheet.AddPageWithId(&page, 183);
  DriveModal([&]() { return sheet.DoModal(); },
             [&](CTRVDialog*) {
               for (unsigned shown : {1324u, 1310u, 1311u, 1312u, 1313u, 1314u, 1315u, 1325u, 1316u,
                                      1317u, 1318u, 1319u, 1330u})
                 EXPECT_TRUE(Shows(page, shown)) << shown;
               for (unsigned hidden : {1320u, 1322u, 1327u, 1309u, 1326u, 1328u})
                 EXPECT_FALSE(Shows(page, hidden)) << hidden;
               EXPECT_EQ(page.IsDlgButtonChecked(kAnimCtlContinuous), 1);
               ClickControl(&page, kAnimCtlDiscrete);
               EXPECT_TRUE(Shows(page, 1327));
               EXPECT_FALSE(Shows(page, 1314));
               Type(page, kAnimCtlRangeFrom, "5");
               Type(page, kAnimCtlRangeTo, "5");
               ClickControl(&sheet, IDOK);
             });
  EXPECT_NE(Word(0, 0) & kAnimDiscrete, 0u);
  EXPECT_EQ(Geom_UnpackFloat32(Word(0, 3)), 5.0);
  EXPECT_EQ(Geom_UnpackFloat32(Word(0, 4)), 6.0);
}

// The tab grows the sheet to hold its value box while it is shown and gives
// the growth back when another tab is chosen, also a growth in width alone.
TEST_F(AnimPageTest, LeavingTheTabGivesBackWhatItGrewTheSheet) {
  Open({Point(20, 30)});
  PropAnimationPage page(&model, 4);
  TRVPropPage other(kDlgTemplatePropLabel);
  CTRVPropSheet sheet(QString::fromUtf8("Ιδιότητες"), false, &model, false, nullptr);
  sheet.AddPageWithId(&page, 183);
  sheet.AddPageWithId(&other, 8);
  sheet.SetActivePage(1);
  DriveModal([&]() { return sheet.DoModal(); },
             [&](CTRVDialog*) {
               // The page's window is made on its first showing (which
               // sets the sheet's dialog units).
               sheet.GetTabControl()->setCurrentIndex(0);
               QWidget* box = page.GetDlgItemWidget(kAnimCtlValueBox);
               ASSERT_NE(box, nullptr);
               sheet.GetTabControl()->setCurrentIndex(1);
               const QSize base = sheet.m_hWnd->size();
               const QSize area = sheet.PageAreaSize();
               const QRect ok = sheet.GetDlgItemWidget(IDOK)->geometry();
               struct Case {
                 const char* what;
                 int right;   // of the value box, from the area's right
                 int bottom;  // from the area's bottom
               };
               const Case cases[] = {
                   {"wider and taller", 20, 10},
                   {"wider only", 30, -60},
                   {"taller only", -40, 25},
                   {"inside", -40, -60},
               };
               for (const Case& c : cases) {
                 SCOPED_TRACE(c.what);
                 box->setGeometry(10, 0, area.width() + c.right - 10, area.height() + c.bottom);
                 sheet.GetTabControl()->setCurrentIndex(0);
                 ASSERT_EQ(sheet.GetActiveIndex(), 0);
                 const QSize grown(std::max(0, c.right + 14), std::max(0, c.bottom + 14));
                 EXPECT_EQ(sheet.m_hWnd->size(), base + grown);
                 EXPECT_EQ(sheet.PageAreaSize(), area + grown);
                 EXPECT_EQ(sheet.GetDlgItemWidget(IDOK)->geometry(),
                           ok.translated(grown.width(), grown.height()));
                 sheet.GetTabControl()->setCurrentIndex(1);
                 ASSERT_EQ(sheet.GetActiveIndex(), 1);
                 EXPECT_EQ(sheet.m_hWnd->size(), base);
                 EXPECT_EQ(sheet.PageAreaSize(), area);
                 EXPECT_EQ(sheet.GetDlgItemWidget(IDOK)->geometry(), ok);
               }
               ClickControl(&sheet, IDCANCEL);
             });
}

}  // namespace
