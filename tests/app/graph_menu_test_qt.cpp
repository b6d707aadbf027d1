// The Graph menu in the real program: Define Coordinate System draws its
// grid; with Snap Points on, the point tool and a drag land points on grid
// points; Hide Grid and its undo; Plot Points through its dialog; a polar
// grid from the menu; the arrow on an axis tick rescales the system, which
// Undo gives back, unless the axis's unit length is fixed. TRV_GRAPH_PNG saves the window at the
// end, TRV_AXIS_PNG after the tick drag.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <cstring>
#include <string>

#include "dialogs/plot_points_dialog_qt.h"
#include "engine/base/codes.h"
#include "engine/base/objlist.h"
#include "engine/kinds/coord_system.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/selection.h"
#include "shell/toolbox/toolbox_commands.h"
#include "tests/app/app_fixture_qt.h"
#include "tests/support/modal_script_qt.h"
#include "text/markup_format.h"
#include "text/text_objects.h"

namespace {

using namespace fw;

class GraphMenuTest : public apptest::EndToEndTest {
 protected:
  CoordSysObject* System() const {
    DocSketchScope scope(Page());
    return reinterpret_cast<CoordSysObject*>(Mark_SetObject(kMarkCoordSys));
  }
  // Whole units of the system from the origin.
  bool OnGrid(SketchObject* p) const {
    const CoordSysObject* cs = System();
    const auto* q = reinterpret_cast<PointObject*>(p);
    const double u = (q->x - cs->originX) / cs->unitX;
    const double v = (q->y - cs->originY) / cs->unitY;
    return std::fabs(u - std::round(u)) < 1e-9 && std::fabs(v - std::round(v)) < 1e-9;
  }
  // An item of a submenu of the menu bar (the grid forms), as opening its
  // menus brings it up to date.
  QAction* SubmenuItem(const char* prefix) const {
    for (QAction* title : m_app->MainFrame()->GetMenuBarWidget()->actions()) {
      QMenu* menu = title->menu();
      if (!menu) continue;
      emit menu->aboutToShow();
      emit menu->aboutToHide();
      for (QAction* a : menu->actions()) {
        if (!a->menu()) continue;
        emit a->menu()->aboutToShow();
        emit a->menu()->aboutToHide();
        if (QAction* found = ItemOf(a->menu(), prefix)) return found;
      }
    }
    return nullptr;
  }
  // A caption's text as shown, plain.
  static std::string Caption(SketchObject* readout) {
    TextPart* text = TextBox_Part(readout);
    if (!text || !text->caption) return "(none)";
    MarkupWriteOptions options{};
    options.flags = kMarkupWritePlain | kMarkupWriteShownAlternative;
    std::string out(Markup_Serialise(text->caption, nullptr, &options), '\0');
    char* cursor = out.data();
    Markup_WriteTree(text->caption, &cursor, &options);
    out.resize(std::strlen(out.c_str()));  // the digits are plain ASCII
    return out;
  }
  static QPoint At(double x, double y) {
    return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
  }
};

TEST_F(GraphMenuTest, DefineSnapPlotAndHide) {
  Choose("Ορισμός συστήματος συντεταγμένων");
  ASSERT_EQ(Kinds(), (std::vector<int32_t>{kKindPoint, kKindPoint, kKindAxis, kKindPoint, kKindAxis,
                                           kKindCoordSys}));
  CoordSysObject* cs = System();
  ASSERT_NE(cs, nullptr);
  EXPECT_EQ(cs->gridForm, kGridSquare);
  EXPECT_TRUE(apptest::ViewPixelsEqualFreshRendering(View()));
  // A grid line a unit right of the origin, away from the axes, is drawn.
  const QImage shown = View()->WindowSurface();
  const QPoint line = At(cs->originX + cs->spacingX, cs->originY - 2.5 * cs->spacingY);
  EXPECT_NE(shown.pixel(line), shown.pixel(line + QPoint(3, 0)));

  Choose("Τοποθέτηση σημείων");
  EXPECT_EQ(Page()->snapPoints, 1u);
  ClickToolboxButton(kCmdPointTool);
  Click(At(cs->originX + 1.3 * cs->unitX, cs->originY - 2.2 * cs->unitY));
  SketchObject* p = Page()->lastObject;
  ASSERT_EQ(p->type, kTypeFree);
  EXPECT_TRUE(OnGrid(p));
  ClickToolboxButton(kCmdArrowTool);
  const auto* q = reinterpret_cast<PointObject*>(p);
  Drag(At(q->x, q->y), At(q->x - 2.4 * cs->unitX, q->y + 0.7 * cs->unitY));
  EXPECT_TRUE(OnGrid(p));
  EXPECT_NEAR(q->x, cs->originX - 1 * cs->unitX, 1e-9);

  Choose("Απόκρυψη πλέγματος");
  EXPECT_EQ(cs->header.hiddenState, kHiddenByUser);
  EXPECT_TRUE(Enabled("Εμφάνιση πλέγματος"));
  Choose("Αναίρεση");
  EXPECT_EQ(cs->header.hiddenState, kHiddenShown);

  // Plot Points: (2, 3) typed into the dialog and plotted, then Done.
  m_modal->passDialogs = true;
  DriveModal(
      [&]() {
        Choose("Αποτύπωση σημείων");
        return 0;
      },
      [](CTRVDialog* d) {
        for (auto [id, text] : {std::pair{1141u, "2"}, std::pair{1142u, "3"}}) {
          auto* edit = qobject_cast<QLineEdit*>(d->GetDlgItemWidget(id));
          ASSERT_NE(edit, nullptr);
          edit->setFocus();
          edit->selectAll();
          QTest::keyClicks(edit, QString::fromUtf8(text));
        }
        for (unsigned id : {10u, unsigned(IDCANCEL)}) {
          auto* button = qobject_cast<QPushButton*>(d->GetDlgItemWidget(id));
          ASSERT_NE(button, nullptr);
          QTest::mouseClick(button, Qt::LeftButton);
        }
      });
  m_modal->passDialogs = false;
  SketchObject* plotted = Page()->lastObject;
  ASSERT_EQ(plotted->type, kTypePlottedXY);
  const auto* pp = reinterpret_cast<PointObject*>(plotted);
  EXPECT_NEAR(pp->x, cs->originX + 2 * cs->unitX, 1e-9);
  EXPECT_NEAR(pp->y, cs->originY - 3 * cs->unitY, 1e-9);

  QAction* polar = SubmenuItem("Πολικό πλέγμα");
  ASSERT_NE(polar, nullptr);
  EXPECT_FALSE(polar->isChecked());
  ASSERT_TRUE(polar->isEnabled());
  polar->trigger();
  RunUntilIdle();
  EXPECT_EQ(cs->gridForm, kGridPolar);
  EXPECT_TRUE(SubmenuItem("Πολικό πλέγμα")->isChecked());
  EXPECT_TRUE(apptest::ViewPixelsEqualFreshRendering(View()));
  if (const char* png = std::getenv("TRV_GRAPH_PNG"))
    m_app->MainFrame()->m_hWnd->grab().save(QString::fromLocal8Bit(png));
}

// The arrow over a tick's number shows the four-way pointer; dragging it
// moves the unit point so that the tick follows the pointer: the units
// change, the grid, a plotted point and a point's coordinates follow and
// the view shows it; Undo (named for the change) gives the unit back.
TEST_F(GraphMenuTest, DraggingAnAxisTickRescalesTheSystem) {
  Choose("Ορισμός συστήματος συντεταγμένων");
  CoordSysObject* cs = System();
  ASSERT_NE(cs, nullptr);
  const double unit = cs->unitX;
  const AxisObject* axis = nullptr;
  {
    DocSketchScope scope(Page());
    axis = static_cast<const AxisObject*>(ObjList_At(cs->header.parents, 0));
  }
  ASSERT_TRUE(axis->horizontal);
  // A free point by the point tool (no snapping) and its coordinates.
  ClickToolboxButton(kCmdPointTool);
  Click(At(cs->originX + 2.5 * unit, cs->originY - 1.5 * unit));
  SketchObject* p = Page()->lastObject;
  ASSERT_EQ(p->type, kTypeFree);
  ClickToolboxButton(kCmdArrowTool);
  {
    DocSketchScope scope(Page());
    Sel_Clear();
    Sel_Add(p);
  }
  Choose("Συντεταγμένες");
  SketchObject* readout = Page()->lastObject;
  ASSERT_EQ(readout->type, kTypeCoordinates);
  const std::string before = Caption(readout);
  EXPECT_NE(before.find("(2."), std::string::npos) << before;

  const double f = axis->stepsPerLabel * axis->step;
  const double value = f / unit;
  const QPoint tick = At(axis->originX + f, axis->originY + 8);
  // The cursor is set before each move is handled, from the move before.
  MoveTo(tick);
  MoveTo(tick + QPoint(0, 1));
  EXPECT_EQ(ViewWidget()->cursor().shape(), Qt::SizeAllCursor);
  Drag(tick, tick + QPoint(30, 0));
  EXPECT_TRUE(m_alerts.empty());
  EXPECT_NEAR(cs->unitX, unit + 30 / value, 1e-9);
  EXPECT_NEAR(cs->unitY, cs->unitX, 1e-9);  // a square system
  const std::string after = Caption(readout);
  EXPECT_NE(after, before);
  EXPECT_TRUE(apptest::ViewPixelsEqualFreshRendering(View()));
  if (const char* png = std::getenv("TRV_AXIS_PNG"))
    m_app->MainFrame()->m_hWnd->grab().save(QString::fromLocal8Bit(png));
  QAction* undo = MenuItem("Αναίρεση");
  ASSERT_NE(undo, nullptr);
  EXPECT_EQ(
      QString(undo->text()).remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0).toStdString(),
      "Αναίρεση αλλαγής κλίμακας στο σύστημα συντεταγμένων");

  Choose("Αναίρεση");
  EXPECT_DOUBLE_EQ(cs->unitX, unit);
  EXPECT_DOUBLE_EQ(cs->unitY, unit);
  EXPECT_EQ(Caption(readout), before);
  EXPECT_TRUE(apptest::ViewPixelsEqualFreshRendering(View()));
}

// A system on a unit circle: its axes have a fixed unit length. Over a
// tick the pointer says no; the first press does nothing, the second
// says so (alert 142); the unit stays and nothing is recorded.
TEST_F(GraphMenuTest, AnAxisOnAUnitCircleRefusesToRescale) {
  ClickToolboxButton(kCmdCompassTool);
  Drag(QPoint(150, 160), QPoint(190, 160));
  ASSERT_EQ(Page()->lastObject->kind, kKindCircle);
  ASSERT_EQ(SelectedKinds(), std::vector<int32_t>{kKindCircle});
  Choose("Ορισμός μοναδιαίου κύκλου");
  CoordSysObject* cs = System();
  ASSERT_NE(cs, nullptr);
  ClickToolboxButton(kCmdArrowTool);
  const double unit = cs->unitY;
  const AxisObject* axis = nullptr;
  {
    DocSketchScope scope(Page());
    axis = static_cast<const AxisObject*>(ObjList_At(cs->header.parents, 1));
  }
  ASSERT_FALSE(axis->horizontal);
  const QPoint tick = At(axis->originX - 8, axis->originY - axis->stepsPerLabel * axis->step);
  MoveTo(tick);
  MoveTo(tick + QPoint(0, 1));
  EXPECT_EQ(ViewWidget()->cursor().shape(), Qt::ForbiddenCursor);
  const QString undoBefore = MenuItem("Αναίρεση")->text();

  Drag(tick, tick + QPoint(0, -20));
  EXPECT_TRUE(m_alerts.empty());
  AnswerAlert();
  Drag(tick, tick + QPoint(0, -20));
  ASSERT_EQ(m_alerts.size(), 1u);
  EXPECT_EQ(m_alerts[0].text, apptest::AlertText(142));
  EXPECT_DOUBLE_EQ(cs->unitY, unit);
  EXPECT_DOUBLE_EQ(cs->unitX, unit);
  EXPECT_EQ(MenuItem("Αναίρεση")->text(), undoBefore);
}

}  // namespace
