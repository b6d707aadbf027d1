// The Plot Points dialog run for real by the Graph command: typing both
// coordinates and pressing Enter plots and empties the entries, Enter with
// an empty entry closes the dialog; the polar form converts what was typed
// and closes the parenthesis with the angle unit. TRV_PLOT_POINTS_PNG=file
// saves a picture of the dialog.
#include "dialogs/plot_points_dialog_qt.h"

#include "dialogs/smart_edit_qt.h"
#include "engine/base/geom_angle.h"
#include "engine/commands/plot_points.h"
#include "interact/cmd_exec.h"
#include "platform/gdi/draw_port.h"
#include "tests/dialogs/dialog_fixture_qt.h"
#include "tests/engine/kinds/coord_system_fixture.h"
#include "tests/engine/sketch/mark_test_util.h"
#include "text/text_port.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace fw;

// Runs the real dialog inside the real command on a sketch with one square-grid coordinate system.
// Run queues an answer for the command's dialog call, and the test's act then types and clicks
// while the command waits.
class PlotPointsDialogTest : public CoordSysFixtureOn<MarkTest> {
 protected:
  void SetUp() override {
    CoordSysFixtureOn<MarkTest>::SetUp();
    fake::Reset();
    Interact_InstallHooks();
    sketch->prefs.angleUnit = kGeomAngleDegrees;
    // The port found here is kept so that TearDown can put it back; later tests must not inherit
    // this one.
    previousPort = TextPort_Install(Port_Ops());
    desktop.Start();
    // The origin lies at pixel (100, 100) and a unit is 20 pixels. Every pixel position expected
    // below follows from these numbers.
    built = Build(100, 100, 20, 20, kGridSquare);
    Mark_Set(kMarkCoordSys, built.system, 0);
  }
  void TearDown() override {
    desktop.Stop();
    TextPort_Install(previousPort);
    Port_ResetForTests();
    CoordSysFixtureOn<MarkTest>::TearDown();
  }
  // The command's dialog call opens the real dialog, which act works in.
  int Run(const std::function<void(CTRVDialog*)>& act) {
    // Stays -1 if the command never opens its dialog, which no check on a real result would
    // accept.
    int shown = -1;
    fake::DialogAnswer answer;
    // Capturing by reference is sound because the command calls this before Run returns, while
    // shown and act still live.
    answer.edit = [&](void* record, HostApplyCallback apply) {
      shown =
          DriveModal([&]() { return PlotPointsDialog_Run(record, apply, kHelpPlotPoints); }, act);
    };
    fake::Fake().dialogAnswers.push_back(answer);
    // The command must answer 1 even where the dialog itself closes with 0, as in the first test.
    EXPECT_EQ(Coord_PlotPointsCommand(0x8000), 1);
    return shown;
  }
  static void Type(CTRVDialog* d, unsigned id, const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(d->GetDlgItemWidget(id));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // Selecting everything makes the first key replace the old text. An empty text sends no keys
    // and would leave the entry as it was.
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }
  static QString Text(CTRVDialog* d, unsigned id) { return d->GetDlgItemText(id); }
  static QPushButton* Button(CTRVDialog* d, unsigned id) {
    return qobject_cast<QPushButton*>(d->GetDlgItemWidget(id));
  }

  const TextPortOps* previousPort = nullptr;
  TestDesktop desktop;
  Built built;
};

TEST_F(PlotPointsDialogTest, EnterPlotsAndEmptiesThenCloses) {
  const size_t before = Objects().size();
  std::vector<std::pair<double, double>> plotted;
  const int result = Run([&](CTRVDialog* d) {
    double v = 0;
    ASSERT_TRUE(dynamic_cast<SmartEdit*>(d->GetDlgItemWidget(1141))->GetValue(&v, nullptr));
    EXPECT_EQ(v, 1);
    EXPECT_EQ(Text(d, 1143), ")");
    EXPECT_TRUE(Button(d, 10)->isEnabled());
    Type(d, 1141, "2");
    Type(d, 1142, "3");
    SavePngOnRequest(d->m_hWnd, "TRV_PLOT_POINTS_PNG");
    // Enter in a filled entry plots while the dialog stays open, so the object count grows at
    // once. The entries are then emptied, button 10 is disabled and the default moves to IDCANCEL,
    // which is why a later Enter closes the dialog.
    QTest::keyClick(d->GetDlgItemWidget(1142), Qt::Key_Return);
    EXPECT_EQ(Objects().size(), before + 1);
    EXPECT_TRUE(Text(d, 1141).isEmpty());
    EXPECT_TRUE(Text(d, 1142).isEmpty());
    EXPECT_FALSE(Button(d, 10)->isEnabled());
    EXPECT_TRUE(Button(d, IDCANCEL)->isDefault());
    Type(d, 1141, "-1");
    Type(d, 1142, "0.5");
    ClickControl(d, 10);
    EXPECT_EQ(Objects().size(), before + 2);
    QTest::keyClick(d->GetDlgItemWidget(1141), Qt::Key_Return);  // empty: Done
  });
  EXPECT_EQ(result, 0);
  const std::vector<SketchObject*> all = Objects();
  ASSERT_EQ(all.size(), before + 2);
  // New objects go to the end of the list, so index before is the first plotted point and before +
  // 1 the second.
  const auto* a = reinterpret_cast<PointObject*>(all[before]);
  const auto* b = reinterpret_cast<PointObject*>(all[before + 1]);
  EXPECT_EQ(all[before]->type, kTypePlottedXY);
  // (2, 3) falls at 100 + 2 * 20 = 140 and 100 - 3 * 20 = 40, since pixel rows grow downwards.
  // (-1, 0.5) falls at 80 and 90 in the same way.
  EXPECT_EQ(a->x, 140);
  EXPECT_EQ(a->y, 40);
  EXPECT_EQ(b->x, 80);
  EXPECT_EQ(b->y, 90);
}

TEST_F(PlotPointsDialogTest, ThePolarFormConvertsWhatWasTyped) {
  const size_t before = Objects().size();
  Run([&](CTRVDialog* d) {
    // Switching the form converts the entries in place: the starting point (1, 1) becomes a radius
    // of the square root of 2 and an angle of 45 degrees.
    ClickControl(d, 1140);
    EXPECT_EQ(d->IsDlgButtonChecked(1140), 1);
    EXPECT_EQ(Text(d, 1143), QString::fromUtf8("° )"));
    auto* r = dynamic_cast<SmartEdit*>(d->GetDlgItemWidget(1141));
    auto* theta = dynamic_cast<SmartEdit*>(d->GetDlgItemWidget(1142));
    ASSERT_TRUE(r && theta);
    double v = 0;
    ASSERT_TRUE(r->GetValue(&v, nullptr));
    EXPECT_NEAR(v, std::sqrt(2.0), 1e-9);
    ASSERT_TRUE(theta->GetValue(&v, nullptr));
    EXPECT_NEAR(v, 45, 1e-9);
    ClickControl(d, 10);  // plots (1.414..., 45 degrees)
    ClickControl(d, IDCANCEL);
  });
  ASSERT_EQ(Objects().size(), before + 1);
  SketchObject* p = Objects().back();
  EXPECT_EQ(p->type, kTypePlottedPolar);
  // The polar point is still (1, 1) in the grid: 100 + 20 = 120 across and 100 - 20 = 80 down.
  EXPECT_NEAR(reinterpret_cast<PointObject*>(p)->x, 120, 1e-9);
  EXPECT_NEAR(reinterpret_cast<PointObject*>(p)->y, 80, 1e-9);
}

}  // namespace
