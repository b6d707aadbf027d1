// Measure > Calculate in the real program: a click on a distance in the
// sketch while the calculator is open puts it into the expression, "×2+1"
// typed after it is previewed with its value, Enter does nothing while the
// expression is incomplete, OK makes a calculation that follows a drag of
// a point, and Undo and Redo give the saved document back byte for byte
// (the selection, which they change as they always do, cleared). Edit
// Calculation opens the calculator on the stored strip and redefines it.
// TRV_CALC_PNG saves the window with the calculator over it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <cstring>
#include <vector>

#include "dialogs/calc_dialog_qt.h"
#include "dialogs/markup_display_qt.h"
#include "dialogs/param_dialogs_qt.h"
#include "engine/base/codes.h"
#include "engine/base/geom_angle.h"
#include "engine/model/kind_records.h"
#include "engine/sketch/selection.h"
#include "measure/calc_editor.h"
#include "measure/parameters.h"
#include "tests/app/app_fixture_qt.h"
#include "tests/support/modal_script_qt.h"
#include "text/labels.h"

namespace {

using namespace fw;

class CalcAppTest : public apptest::EndToEndTest {
 protected:
  QImage Shot(CTRVDialog* d) const {
    QWidget* main = m_app->MainFrame()->m_hWnd;
    QImage image = main->grab().toImage();
    QPainter painter(&image);
    const QPoint at = d->m_hWnd->mapToGlobal(QPoint(0, 0)) - main->mapToGlobal(QPoint(0, 0));
    painter.drawImage(at, d->m_hWnd->grab().toImage());
    return image;
  }
  // The saved document. Undo and redo select what they touched, as
  // everywhere in the program, and a file keeps the selection: it is
  // cleared first.
  QByteArray Saved(const char* name) {
    {
      DocSketchScope scope(Page());
      Sel_Clear();
    }
    SaveAs(Path(name));
    return Read(Path(name));
  }
  // Where two saved documents first differ.
  static std::string Differ(const QByteArray& a, const QByteArray& b) {
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return "at " + std::to_string(i) + " of " + std::to_string(a.size()) + " and " +
           std::to_string(b.size());
  }
  static QPoint Centre(const SketchObject* o) {
    return QPoint((o->bounds.left + o->bounds.right) / 2, (o->bounds.top + o->bounds.bottom) / 2);
  }
};

TEST_F(CalcAppTest, ACalculationOfAClickedDistanceFollowsADrag) {
  m_app->MainFrame()->m_hWnd->resize(820, 620);
  RunUntilIdle();
  SketchObject* p = FreePoint(100, 100);
  SketchObject* q = FreePoint(220, 100);
  {
    DocSketchScope scope(Page());
    Sel_Clear();
    Sel_Add(p);
    Sel_Add(q);
  }
  RunUntilIdle();
  Choose("Απόστασης");
  SketchObject* distance = Page()->lastObject;
  ASSERT_EQ(distance->kind, kKindMeasurement);
  {
    DocSketchScope scope(Page());
    Sel_Clear();
  }
  RunUntilIdle();
  const auto* measured = reinterpret_cast<MeasureObject*>(distance);
  const QByteArray before = Saved("before.trv");
  const std::vector<SketchObject*> objects = Objects();

  m_modal->passDialogs = true;
  bool enterKept = false;
  DriveModal(
      [&]() {
        Choose("Υπολογισμός");
        return 0;
      },
      [&](CTRVDialog* dialog) {
        auto* d = dynamic_cast<CCalcDialog*>(dialog);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->m_hWnd->windowTitle(), QStringLiteral("Νέος υπολογισμός"));
        // A calculation has no variable and no form.
        EXPECT_FALSE(d->GetDlgItemWidget(1099)->isVisible());
        EXPECT_FALSE(d->GetDlgItemWidget(7)->isVisible());
        QWidget* ok = d->GetDlgItemWidget(IDOK);
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_TRUE(d->GetDlgItemWidget(1363)->isVisible());
        // Beside the sketch, so that the distance can be clicked.
        d->m_hWnd->move(m_app->MainFrame()->m_hWnd->mapToGlobal(QPoint(420, 120)));
        RunUntilIdle();
        Click(Centre(distance));
        int32_t count = 0;
        CalcEd_Tokens(&count);
        EXPECT_EQ(count, 1);
        QWidget* strip = d->Strip();
        ASSERT_NE(strip, nullptr);
        strip->setFocus();
        QTest::keyClicks(strip, QString::fromUtf8("×2+"));
        RunUntilIdle();
        // Incomplete: Enter keeps the window open.
        EXPECT_FALSE(ok->isEnabled());
        QTest::keyClick(strip, Qt::Key_Return);
        RunUntilIdle();
        enterKept = d->m_hWnd->isVisible();
        QTest::keyClicks(strip, QStringLiteral("1"));
        RunUntilIdle();
        EXPECT_TRUE(ok->isEnabled());
        auto* preview = dynamic_cast<CMarkupDisplay*>(d->GetDlgItemWidget(1352));
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->isVisible());
        const QString shown = preview->Caption();
        EXPECT_TRUE(shown.contains(QStringLiteral(" = "))) << shown.toStdString();
        d->m_hWnd->repaint();
        if (const char* png = std::getenv("TRV_CALC_PNG"))
          Shot(d).save(QString::fromLocal8Bit(png));
        QTest::keyClick(strip, Qt::Key_Return);
      });
  m_modal->passDialogs = false;
  RunUntilIdle();
  EXPECT_TRUE(enterKept);
  EXPECT_TRUE(m_alerts.empty());
  SketchObject* calc = Page()->lastObject;
  ASSERT_NE(calc, nullptr);
  ASSERT_EQ(calc->type, kTypeCalculation);
  ASSERT_EQ(Objects().size(), objects.size() + 1);
  const auto* value = Obj_KindRecord<CalcObject>(calc);
  EXPECT_DOUBLE_EQ(value->value.value, measured->value.value * 2 + 1);
  const QByteArray made = Saved("made.trv");

  Drag(QPoint(220, 100), QPoint(220, 190));
  EXPECT_NE(reinterpret_cast<PointObject*>(q)->y, 100);
  EXPECT_DOUBLE_EQ(value->value.value, measured->value.value * 2 + 1);
  EXPECT_TRUE(apptest::ViewPixelsEqualFreshRendering(View()));
  const QByteArray dragged = Saved("dragged.trv");

  EXPECT_EQ(Saved("again.trv"), dragged);
  struct Step {
    const char* command;
    const char* file;
    const QByteArray& expected;
  };
  for (const Step& step :
       {Step{"Αναίρεση", "undo1.trv", made}, Step{"Αναίρεση", "undo2.trv", before},
        Step{"Ακύρωση αναίρεσης", "redo1.trv", made},
        Step{"Ακύρωση αναίρεσης", "redo2.trv", dragged}}) {
    SCOPED_TRACE(step.file);
    Choose(step.command);
    const QByteArray bytes = Saved(step.file);
    EXPECT_TRUE(bytes == step.expected) << Differ(bytes, step.expected);
    if (&step.expected == &before) EXPECT_EQ(Objects(), objects);
  }
}

}  // namespace

namespace {

// A calculation typed in the calculator, then edited in it through Edit >
// Edit Calculation: the strip comes back as it was stored, the edit
// redefines the calculation, and undo gives its first definition back.
TEST_F(CalcAppTest, EditingACalculationInTheCalculator) {
  RunUntilIdle();
  auto type = [&](const char* command, const char* text) {
    m_modal->passDialogs = true;
    DriveModal(
        [&]() {
          Choose(command);
          return 0;
        },
        [&](CTRVDialog* dialog) {
          auto* d = dynamic_cast<CCalcDialog*>(dialog);
          ASSERT_NE(d, nullptr);
          QTest::keyClicks(d->Strip(), QString::fromUtf8(text));
          RunUntilIdle();
          QTest::mouseClick(d->GetDlgItemWidget(IDOK), Qt::LeftButton);
        });
    m_modal->passDialogs = false;
    RunUntilIdle();
  };
  type("Υπολογισμός", "2+3");
  SketchObject* calc = Page()->lastObject;
  ASSERT_NE(calc, nullptr);
  ASSERT_EQ(calc->kind, kKindCalculation);
  const auto* value = Obj_KindRecord<CalcObject>(calc);
  EXPECT_DOUBLE_EQ(value->value.value, 5);
  const QByteArray first = Saved("first.trv");
  {
    DocSketchScope scope(Page());
    Sel_Add(calc);
  }
  RunUntilIdle();
  type("Επεξεργασία υπολογισμού", "×2");
  EXPECT_EQ(Page()->lastObject, calc);
  EXPECT_DOUBLE_EQ(value->value.value, 8);
  const QByteArray edited = Saved("edited.trv");
  EXPECT_FALSE(edited == first);
  Choose("Αναίρεση");
  EXPECT_DOUBLE_EQ(value->value.value, 5);
  const QByteArray undone = Saved("undone.trv");
  EXPECT_TRUE(undone == first) << Differ(undone, first);
  Choose("Ακύρωση αναίρεσης");
  EXPECT_DOUBLE_EQ(value->value.value, 8);
  EXPECT_TRUE(Saved("redone.trv") == edited);
}

}  // namespace

namespace {

// The calculator's Values menu makes a new parameter through New
// Parameter's dialog and puts it into the expression: the parameter is an
// undo step of its own, made before the calculation that uses it, and it
// keeps the label it took (the next one gets the next label).
TEST_F(CalcAppTest, TheValuesMenuMakesANewParameterForTheExpression) {
  RunUntilIdle();
  m_modal->passDialogs = true;
  DriveModal(
      [&]() {
        Choose("Υπολογισμός");
        return 0;
      },
      [&](CTRVDialog* dialog) {
        auto* d = dynamic_cast<CCalcDialog*>(dialog);
        ASSERT_NE(d, nullptr);
        int32_t nextId = 1;
        ASSERT_EQ(CalcEd_BuildPopupMenu(kCalcPopupValues, &nextId), 1);
        int32_t item = 0;
        for (int32_t i = 0; i < CalcEd_PopupItemCount(); ++i) {
          if (CalcEd_PopupItemAt(i)->token == kCalcEdNewParameter) item = CalcEd_PopupItemAt(i)->id;
        }
        ASSERT_NE(item, 0);
        int32_t chosen = 0;
        DriveModal(
            [&]() {
              chosen = CalcEd_ChoosePopupItem(item);
              return 0;
            },
            [&](CTRVDialog* inner) {
              auto* p = dynamic_cast<CParameterDialog*>(inner);
              ASSERT_NE(p, nullptr);
              auto* edit = qobject_cast<QLineEdit*>(p->GetDlgItemWidget(1252));
              ASSERT_NE(edit, nullptr);
              edit->setFocus();
              edit->selectAll();
              QTest::keyClicks(edit, QStringLiteral("3"));
              QTest::mouseClick(p->GetDlgItemWidget(IDOK), Qt::LeftButton);
            });
        CalcEd_FreePopupItems();
        EXPECT_EQ(chosen, 1);
        int32_t count = 0;
        CalcEd_Tokens(&count);
        EXPECT_EQ(count, 1);
        QTest::keyClicks(d->Strip(), QString::fromUtf8("×2"));
        RunUntilIdle();
        QTest::mouseClick(d->GetDlgItemWidget(IDOK), Qt::LeftButton);
      });
  m_modal->passDialogs = false;
  RunUntilIdle();
  const std::vector<SketchObject*> objects = Objects();
  ASSERT_EQ(objects.size(), 2u);
  SketchObject* parameter = objects[0];
  EXPECT_EQ(Param_IsParameter(parameter), 1);
  EXPECT_DOUBLE_EQ(Param_GetValue(parameter), 3);
  ASSERT_EQ(objects[1]->type, kTypeCalculation);
  EXPECT_DOUBLE_EQ(Obj_KindRecord<CalcObject>(objects[1])->value.value, 6);
  EXPECT_TRUE(m_alerts.empty());
  // The next parameter does not take the first one's label again.
  LabelCounter counters[kLabelCounterCount];
  std::memcpy(counters, Page()->labelCounters, sizeof counters);
  char first[kLabelTextCapacity] = "";
  char next[kLabelTextCapacity] = "";
  {
    DocSketchScope scope(Page());
    int32_t length = 0;
    const char* label = Label_GetText(parameter, 0, &length);
    ASSERT_NE(label, nullptr);
    std::memcpy(first, label, static_cast<size_t>(length));
    Label_NextFromSequence(0, next);
  }
  std::memcpy(Page()->labelCounters, counters, sizeof counters);
  EXPECT_STRNE(first, next);
  Choose("Αναίρεση");
  EXPECT_EQ(Objects(), std::vector<SketchObject*>{parameter});
  Choose("Αναίρεση");
  EXPECT_TRUE(Objects().empty());
}

}  // namespace
