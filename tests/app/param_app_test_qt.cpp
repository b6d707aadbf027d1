// Parameters and parametric colour in the real program: New Parameter from
// the Graph menu through its dialog, then the + and - keys in the view step
// it; a polygon coloured by a distance from the Display menu changes colour
// while one of its corners is dragged. Undo and redo give the saved bytes
// back. TRV_PARAM_SKETCH_PNG and TRV_PARAM_COLOR_DIALOG_PNG save the coloured
// sketch and the window with the dialog over it (under Xvfb with
// QT_QPA_PLATFORM=xcb, the screen; otherwise the window's own grab).
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <cstring>
#include <vector>

#include "dialogs/param_dialogs_qt.h"
#include "docio/stream.h"
#include "engine/base/mem.h"
#include "engine/commands/param_color_command.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/sketch/selection.h"
#include "measure/param_color.h"
#include "measure/parameters.h"
#include "tests/app/app_fixture_qt.h"
#include "tests/support/modal_script_qt.h"

namespace {

using namespace fw;
using Bytes = std::vector<uint8_t>;

class ParamAppTest : public apptest::EndToEndTest {
 protected:
  // The front document as the writer saves it into memory.
  Bytes Saved() const {
    StreamHandle h = 0;
    EXPECT_EQ(Stream_OpenMemory(0, &h), kErrNone);
    EXPECT_EQ(DocFile_Write(h, Front()->Container(), 0), kErrNone);
    uint32_t length = 0;
    Stream_Close(h, nullptr);
    void* block = Stream_TakeMemory(h, &length);
    Bytes out;
    if (!block) {
      Stream_FreeMemory(h);
      return out;
    }
    const auto* b = static_cast<const uint8_t*>(block);
    out.assign(b, b + length);
    Mem_Free(block);
    return out;
  }
  static void Type(CTRVDialog* d, unsigned id, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(d->GetDlgItemWidget(id));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  void Key(char c) {
    ViewWidget()->setFocus();
    QTest::keyClick(ViewWidget(), c);
    RunUntilIdle();
  }
  double ValueOf(SketchObject* o) const {
    DocSketchScope scope(Page());
    double v = 0;
    Obj_ValueOf(o, &v);
    return v;
  }
  static QPoint At(SketchObject* p) {
    const auto* q = reinterpret_cast<PointObject*>(p);
    return QPoint(static_cast<int>(std::lround(q->x)), static_cast<int>(std::lround(q->y)));
  }
  // The screen under Xvfb, else the main window with the dialog (when
  // given) painted where it stands over it.
  QImage Shot(CTRVDialog* d = nullptr) const {
    QWidget* main = m_app->MainFrame()->m_hWnd;
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
      for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
      return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    }
    QImage image = main->grab().toImage();
    if (d) {
      QPainter painter(&image);
      const QPoint at = d->m_hWnd->mapToGlobal(QPoint(0, 0)) - main->mapToGlobal(QPoint(0, 0));
      painter.drawImage(at, d->m_hWnd->grab().toImage());
    }
    return image;
  }
  void SaveShot(const char* variable, CTRVDialog* d = nullptr) const {
    if (const char* png = std::getenv(variable)) {
      EXPECT_TRUE(Shot(d).save(QString::fromLocal8Bit(png)));
    }
  }
  // The item of a submenu of the menu bar (brought up to date as opening
  // it does) whose text starts with the prefix, chosen.
  void ChooseInSubmenu(const char* prefix) {
    for (QAction* title : m_app->MainFrame()->GetMenuBarWidget()->actions()) {
      QMenu* menu = title->menu();
      if (!menu) continue;
      emit menu->aboutToShow();
      emit menu->aboutToHide();
      for (QAction* entry : menu->actions()) {
        QMenu* sub = entry->menu();
        if (!sub) continue;
        emit sub->aboutToShow();
        emit sub->aboutToHide();
        if (QAction* a = ItemOf(sub, prefix)) {
          ASSERT_TRUE(a->isEnabled()) << prefix;
          a->trigger();
          RunUntilIdle();
          return;
        }
      }
    }
    ADD_FAILURE() << "no item " << prefix;
  }
  void Undo() { Choose("Αναίρεση"); }
  void Redo() { Choose("Ακύρωση αναίρεσης"); }
};

// New Parameter: the dialog's typed value makes a selected parameter; +
// twice steps it up in one undo step, - down in another; undoing gives each
// state's bytes back, redoing them too.
TEST_F(ParamAppTest, NewParameterThenPlusAndMinusStepIt) {
  RunUntilIdle();
  const Bytes empty = Saved();
  // A label drawn from its sequence stays drawn after undo, as after any
  // creation: the bytes of the empty page are compared with the sequences
  // as they were.
  LabelCounter counters[kLabelCounterCount];
  std::memcpy(counters, Page()->labelCounters, sizeof counters);
  m_modal->passDialogs = true;
  DriveModal(
      [&]() {
        Choose("Νέα παράμετρος");
        return 0;
      },
      [&](CTRVDialog* dialog) {
        auto* d = dynamic_cast<CParameterDialog*>(dialog);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->m_hWnd->windowTitle(), QStringLiteral("Νέα παράμετρος"));
        Type(d, 1252, QStringLiteral("2"));
        QTest::mouseClick(d->GetDlgItemWidget(IDOK), Qt::LeftButton);
      });
  m_modal->passDialogs = false;
  RunUntilIdle();
  std::vector<SketchObject*> objects = Objects();
  ASSERT_EQ(objects.size(), 1u);
  SketchObject* p = objects[0];
  EXPECT_EQ(Param_IsParameter(p), 1);
  EXPECT_DOUBLE_EQ(ValueOf(p), 2);
  EXPECT_TRUE(Sel_IsSelected(p));
  EXPECT_TRUE(m_alerts.empty());
  const Bytes made = Saved();

  Key('+');
  Key('+');
  EXPECT_DOUBLE_EQ(ValueOf(p), 4);
  const Bytes up = Saved();
  Key('-');
  EXPECT_DOUBLE_EQ(ValueOf(p), 3);
  EXPECT_EQ(Param_IsSingleNumber(p), 1);
  EXPECT_TRUE(apptest::ViewPixelsEqualFreshRendering(View()));
  const Bytes down = Saved();

  Undo();
  EXPECT_DOUBLE_EQ(ValueOf(p), 4);
  EXPECT_TRUE(Saved() == up) << "undo -";
  Undo();
  EXPECT_DOUBLE_EQ(ValueOf(p), 2);
  EXPECT_TRUE(Saved() == made) << "undo +";
  Undo();
  EXPECT_TRUE(Objects().empty());
  {
    LabelCounter drawn[kLabelCounterCount];
    std::memcpy(drawn, Page()->labelCounters, sizeof drawn);
    std::memcpy(Page()->labelCounters, counters, sizeof drawn);
    EXPECT_TRUE(Saved() == empty) << "undo New Parameter";
    std::memcpy(Page()->labelCounters, drawn, sizeof drawn);
  }
  Redo();
  EXPECT_TRUE(Saved() == made) << "redo New Parameter";
  Redo();
  EXPECT_TRUE(Saved() == up) << "redo +";
  Redo();
  EXPECT_TRUE(Saved() == down) << "redo -";
  EXPECT_TRUE(apptest::ViewPixelsEqualFreshRendering(View()));
}

// A double click on a parameter with the arrow opens its own dialog: the
// edit title, no unit choice, and the typed value set as one undo step.
TEST_F(ParamAppTest, ADoubleClickEditsAParameter) {
  RunUntilIdle();
  m_modal->passDialogs = true;
  DriveModal(
      [&]() {
        Choose("Νέα παράμετρος");
        return 0;
      },
      [&](CTRVDialog* d) { QTest::mouseClick(d->GetDlgItemWidget(IDOK), Qt::LeftButton); });
  RunUntilIdle();
  ASSERT_EQ(Objects().size(), 1u);
  SketchObject* p = Objects()[0];
  EXPECT_DOUBLE_EQ(ValueOf(p), 1);
  const Bytes made = Saved();
  const QPoint inside((p->bounds.left + p->bounds.right) / 2,
                      (p->bounds.top + p->bounds.bottom) / 2);
  DriveModal(
      [&]() {
        // The first click selects it; the second press of the pair is the
        // double click (the release follows it).
        Click(inside);
        QTest::mouseDClick(ViewWidget(), Qt::LeftButton, {}, inside);
        Release(inside);
        return 0;
      },
      [&](CTRVDialog* dialog) {
        auto* d = dynamic_cast<CParameterDialog*>(dialog);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->m_hWnd->windowTitle(), QStringLiteral("Επεξεργασία τιμής παραμέτρου"));
        EXPECT_FALSE(d->GetDlgItemWidget(1305)->isVisible());
        QTest::keyClicks(d->GetDlgItemWidget(1252), QStringLiteral("7"));
        QTest::keyClick(d->GetDlgItemWidget(1252), Qt::Key_Return);
      });
  m_modal->passDialogs = false;
  RunUntilIdle();
  EXPECT_DOUBLE_EQ(ValueOf(p), 7);
  EXPECT_TRUE(apptest::ViewPixelsEqualFreshRendering(View()));
  const Bytes edited = Saved();
  Undo();
  EXPECT_DOUBLE_EQ(ValueOf(p), 1);
  EXPECT_TRUE(Saved() == made) << "undo";
  Redo();
  EXPECT_TRUE(Saved() == edited) << "redo";
}

// A triangle coloured along the spectrum by the distance of two of its
// corners: the coloured copy stands in its place and changes colour while
// a corner is dragged, as the view shows; undo and redo of the drag and of
// the command give the saved bytes back.
TEST_F(ParamAppTest, AColouredPolygonFollowsADrag) {
  m_app->MainFrame()->m_hWnd->resize(820, 620);
  RunUntilIdle();
  SketchObject* A = FreePoint(120, 160);
  SketchObject* B = FreePoint(300, 160);
  SketchObject* C = FreePoint(200, 330);
  SketchObject* triangle = Make(kTypePolygon, {A, B, C});
  SketchObject* distance = Make(kTypeDistance, {A, B});
  ASSERT_TRUE(triangle && distance);
  {
    DocSketchScope scope(Page());
    Sel_Clear();
    Sel_Add(distance);
    Sel_Add(triangle);
  }
  RunUntilIdle();
  const double measured = ValueOf(distance);
  ASSERT_GT(measured, 0);
  const Bytes before = Saved();

  m_modal->passDialogs = true;
  DriveModal(
      [&]() {
        ChooseInSubmenu("Παραμετρικό");
        return 0;
      },
      [&](CTRVDialog* dialog) {
        auto* d = dynamic_cast<CParamColorDialog*>(dialog);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->IsThreeValues());
        Type(d, 1154, QStringLiteral("0"));
        Type(d, 1170, QString::number(2 * measured, 'f', 3));
        // On the radio's circle: a click right of its text misses it.
        QWidget* clamp = d->GetDlgItemWidget(1171);
        QTest::mouseClick(clamp, Qt::LeftButton, {}, QPoint(6, clamp->height() / 2));
        EXPECT_EQ(d->IsDlgButtonChecked(1171), 1);
        d->m_hWnd->move(d->m_hWnd->pos() + QPoint(200, 0));
        RunUntilIdle();
        d->m_hWnd->repaint();
        SaveShot("TRV_PARAM_COLOR_DIALOG_PNG", d);
        QTest::mouseClick(d->GetDlgItemWidget(IDOK), Qt::LeftButton);
      });
  m_modal->passDialogs = false;
  RunUntilIdle();
  SketchObject* copy = Page()->lastObject;
  ASSERT_EQ(copy->type, kTypeParametricColour);
  {
    DocSketchScope scope(Page());
    EXPECT_EQ(Obj_Parent(copy, 0), triangle);
    EXPECT_EQ(ObjList_GetWord(copy->data, 0), kParamColorSpectrum | kParamColorClamp);
  }
  EXPECT_EQ(triangle->hiddenState, kHiddenBySystem);
  const uint32_t start = copy->colour;
  uint8_t rgb[3];
  ParamColor_SpectrumToRgb(measured, 0, 2 * measured, kParamColorClamp, 1, rgb);
  EXPECT_EQ(start, uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16);
  EXPECT_TRUE(apptest::ViewPixelsEqualFreshRendering(View()));
  const Bytes made = Saved();

  // While the corner moves the colour follows, step by step. (The point is
  // selected as pressing it selects it: undoing the drag selects it again.)
  {
    DocSketchScope scope(Page());
    Sel_Clear();
    Sel_Add(B);
  }
  RunUntilIdle();
  const Bytes pressed = Saved();
  auto expected = [&] {
    ParamColor_SpectrumToRgb(ValueOf(distance), 0, 2 * measured, kParamColorClamp, 1, rgb);
    return uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16;
  };
  const QPoint from = At(B);
  Press(from);
  std::vector<uint32_t> colours;
  for (int i = 1; i <= 4; ++i) {
    // Under a window system the drag follows the real pointer.
    if (QGuiApplication::platformName() == QStringLiteral("xcb"))
      QCursor::setPos(ViewWidget()->mapToGlobal(from + QPoint(30 * i, 0)));
    MoveTo(from + QPoint(30 * i, 0));
    // The drag moves the point at its next frame.
    const int x = from.x() + 30 * i;
    QTRY_VERIFY_WITH_TIMEOUT(At(B).x() == x, 10000);
    RunUntilIdle();
    EXPECT_EQ(At(B).x(), x);
    EXPECT_EQ(copy->colour, expected()) << i;
    if (colours.empty() || colours.back() != copy->colour) colours.push_back(copy->colour);
  }
  EXPECT_TRUE(apptest::ViewPixelsEqualFreshRendering(View()));
  Release(from + QPoint(120, 0));
  EXPECT_GE(colours.size(), 3u);
  EXPECT_NE(copy->colour, start);
  EXPECT_EQ(copy->colour, expected());
  EXPECT_GT(ValueOf(distance), measured);
  EXPECT_TRUE(apptest::ViewPixelsEqualFreshRendering(View()));
  SaveShot("TRV_PARAM_SKETCH_PNG");
  const Bytes dragged = Saved();

  Undo();
  EXPECT_EQ(copy->colour, start);
  EXPECT_TRUE(Saved() == pressed) << "undo the drag";
  Undo();
  EXPECT_TRUE(Saved() == before) << "undo the colour";
  EXPECT_EQ(triangle->hiddenState, kHiddenShown);
  Redo();
  EXPECT_TRUE(Saved() == made) << "redo the colour";
  Redo();
  EXPECT_TRUE(Saved() == dragged) << "redo the drag";
  EXPECT_TRUE(apptest::ViewPixelsEqualFreshRendering(View()));
  EXPECT_TRUE(m_alerts.empty());
}

}  // namespace
