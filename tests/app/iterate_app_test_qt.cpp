// Transform > Iterate in the real program: a square's two lower corners
// iterated by clicking their images in the sketch while the dialog stays
// open, the dimmed preview drawn behind it, the + and - keys changing its
// depth, the table and the prompt, then Iterate and Undo; five maps widen
// the dialog. TRV_ITERATE_PNG and TRV_ITERATE_MAPS_PNG save the window with
// the dialog over it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <cmath>

#include "dialogs/iterate_dialog_qt.h"
#include "engine/base/codes.h"
#include "engine/base/objlist.h"
#include "engine/kinds/iteration.h"
#include "engine/model/current_sketch.h"
#include "engine/sketch/selection.h"
#include "tests/app/app_fixture_qt.h"
#include "tests/support/modal_script_qt.h"
#include "tests/support/obj_lists.h"

namespace {

using namespace fw;

constexpr double kPi = 3.14159265358979323846;

class IterateAppTest : public apptest::EndToEndTest {
 protected:
  // b turned about centre by the angle (counter-clockwise as entered).
  SketchObject* Turned(SketchObject* b, SketchObject* centre, double angle) {
    DocSketchScope scope(Page());
    ObjList data = TestDoubleList({-std::sin(angle), std::cos(angle), angle});
    ObjList_AppendWord(&data, 0);
    ObjList_AppendWord(&data, 0);
    ObjCreationStatus status;
    SketchObject* o = Obj_Create(kTypeRotateByFixedAngle, nullptr, TestObjectList({b, centre}),
                                 data, 1, 0, &status);
    if (o) Obj_Recompute(o, nullptr, 1);
    Sketch_InvalidateObject(o);
    return o;
  }
  static QPoint At(SketchObject* p) {
    const auto* q = reinterpret_cast<PointObject*>(p);
    return QPoint(static_cast<int>(std::lround(q->x)), static_cast<int>(std::lround(q->y)));
  }
  SketchObject* Rule() const {
    for (SketchObject* o : Objects())
      if (o->type == kTypeIterationRule) return o;
    return nullptr;
  }
  // The main window with the dialog painted where it stands over it.
  QImage Shot(CTRVDialog* d) const {
    QWidget* main = m_app->MainFrame()->m_hWnd;
    QImage image = main->grab().toImage();
    QPainter painter(&image);
    const QPoint at = d->m_hWnd->mapToGlobal(QPoint(0, 0)) - main->mapToGlobal(QPoint(0, 0));
    painter.drawImage(at, d->m_hWnd->grab().toImage());
    return image;
  }
};

TEST_F(IterateAppTest, ASquareIteratedFromTheTransformMenu) {
  m_app->MainFrame()->m_hWnd->resize(820, 620);
  RunUntilIdle();
  SketchObject* A = FreePoint(60, 300);
  SketchObject* B = FreePoint(110, 300);
  SketchObject* C = Turned(A, B, -kPi / 2);
  SketchObject* D = Turned(B, A, kPi / 2);
  ASSERT_TRUE(C && D);
  for (auto [p, q] : {std::pair{A, B}, {B, C}, {C, D}, {D, A}}) Make(kTypeSegment, {p, q});
  {
    DocSketchScope scope(Page());
    Sel_Clear();
    Sel_Add(A);
    Sel_Add(B);
  }
  RunUntilIdle();
  const std::vector<SketchObject*> before = Objects();

  m_modal->passDialogs = true;
  uint32_t depths[3] = {};
  DriveModal(
      [&]() {
        Choose("Επανάληψη...");
        return 0;
      },
      [&](CTRVDialog* dialog) {
        auto* d = dynamic_cast<CIterateDialog*>(dialog);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->m_hWnd->windowTitle(), QStringLiteral("Επανάληψη"));
        auto* ok = qobject_cast<QPushButton*>(d->GetDlgItemWidget(IDOK));
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text().remove(QLatin1Char('&')), QStringLiteral("Επανάληψη"));
        EXPECT_FALSE(ok->isEnabled());
        Click(At(D));
        // The first preview sends B to itself (a square on the diagonal);
        // the next one draws where it stood without it.
        Click(At(C));
        EXPECT_TRUE(apptest::ViewPixelsEqualFreshRendering(View()));
        IterateModel* model = d->Record()->model;
        ASSERT_NE(model->preview, nullptr);
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_EQ(d->GetDlgItemText(1298), QStringLiteral("Πλήθος επαναλήψεων: 3."));
        depths[0] = Iter_Rule(model->preview)->depth;
        QTest::keyClick(d->m_hWnd, '+');
        RunUntilIdle();
        depths[1] = Iter_Rule(model->preview)->depth;
        EXPECT_EQ(d->GetDlgItemText(1298), QStringLiteral("Πλήθος επαναλήψεων: 4."));
        QTest::keyClick(d->m_hWnd, '-');
        QTest::keyClick(d->m_hWnd, '-');
        RunUntilIdle();
        depths[2] = Iter_Rule(model->preview)->depth;
        EXPECT_TRUE(apptest::ViewPixelsEqualFreshRendering(View()));
        // The table holds every cell it lays out.
        QWidget* table = d->GetDlgItemWidget(1302);
        ASSERT_NE(table, nullptr);
        EXPECT_GE(table->width(), model->totalWidth);
        EXPECT_GE(table->height(), model->totalHeight);
        // Beside the square, so the picture shows the preview too.
        d->m_hWnd->move(d->m_hWnd->pos() + QPoint(140, 0));
        RunUntilIdle();
        d->m_hWnd->repaint();
        if (const char* png = std::getenv("TRV_ITERATE_PNG"))
          Shot(d).save(QString::fromLocal8Bit(png));
        QTest::mouseClick(ok, Qt::LeftButton);
      });
  m_modal->passDialogs = false;
  RunUntilIdle();
  EXPECT_EQ(depths[0], 3u);
  EXPECT_EQ(depths[1], 4u);
  EXPECT_EQ(depths[2], 2u);
  SketchObject* rule = Rule();
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(Iter_Rule(rule)->depth, 2u);
  uint16_t images = 0;
  {
    DocSketchScope scope(Page());
    ObjList_GetCount(rule->children, &images);
  }
  EXPECT_EQ(images, 6u);  // C, D and the four sides
  EXPECT_TRUE(m_alerts.empty());
  Choose("Αναίρεση");
  EXPECT_EQ(Rule(), nullptr);
  EXPECT_EQ(Objects(), before);
}

// Ctrl+A adds a map while the newest one moves something; five maps widen
// the table past its control, and the dialog grows to hold it. Cancel
// leaves no iteration.
TEST_F(IterateAppTest, TheDialogGrowsWithItsTable) {
  m_app->MainFrame()->m_hWnd->resize(820, 620);
  RunUntilIdle();
  SketchObject* A = FreePoint(60, 300);
  SketchObject* B = FreePoint(110, 300);
  SketchObject* C = Turned(A, B, -kPi / 2);
  SketchObject* D = Turned(B, A, kPi / 2);
  ASSERT_TRUE(C && D);
  {
    DocSketchScope scope(Page());
    Sel_Clear();
    Sel_Add(A);
    Sel_Add(B);
  }
  RunUntilIdle();
  const std::vector<SketchObject*> before = Objects();
  m_modal->passDialogs = true;
  DriveModal(
      [&]() {
        Choose("Επανάληψη...");
        return 0;
      },
      [&](CTRVDialog* dialog) {
        auto* d = dynamic_cast<CIterateDialog*>(dialog);
        ASSERT_NE(d, nullptr);
        IterateModel* model = d->Record()->model;
        QWidget* table = d->GetDlgItemWidget(1302);
        ASSERT_NE(table, nullptr);
        const int width = d->m_hWnd->width();
        for (int map = 1; map <= 5; ++map) {
          Click(At(D));
          Click(At(C));
          if (map < 5) QTest::keyClick(d->m_hWnd, Qt::Key_A, Qt::ControlModifier);
          RunUntilIdle();
        }
        EXPECT_EQ(model->n, 5);
        d->m_hWnd->repaint();
        RunUntilIdle();
        EXPECT_GT(d->m_hWnd->width(), width);
        EXPECT_GE(table->width(), model->totalWidth);
        if (const char* png = std::getenv("TRV_ITERATE_MAPS_PNG"))
          Shot(d).save(QString::fromLocal8Bit(png));
        QTest::mouseClick(d->GetDlgItemWidget(IDCANCEL), Qt::LeftButton);
      });
  m_modal->passDialogs = false;
  RunUntilIdle();
  EXPECT_EQ(Rule(), nullptr);
  EXPECT_EQ(Objects(), before);
}

}  // namespace
