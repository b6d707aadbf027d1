// Display > Label for three selected points in the real program: the Label
// Multiple Objects dialog with its first label, example and check box, a
// typed first label that carries over into a bracketed counter, a blank one
// that disables OK, then OK and the labels set and shown in selection
// order. Labels are not undoable: Undo still undoes the change before.
// TRV_LABEL_OBJECTS_PNG saves the dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>

#include "dialogs/label_objects_dialog_qt.h"
#include "engine/model/current_sketch.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "platform/qt_text_qt.h"
#include "tests/app/app_fixture_qt.h"
#include "tests/support/modal_script_qt.h"
#include "text/labels.h"

namespace {

using namespace fw;

class LabelObjectsAppTest : public apptest::EndToEndTest {
 protected:
  std::string LabelOf(SketchObject* o) {
    DocSketchScope scope(Page());
    int32_t length = 0;
    const char* text = Label_GetText(o, 6, &length);
    return std::string(text, static_cast<size_t>(length));
  }
  bool Shown(SketchObject* o) {
    DocSketchScope scope(Page());
    return Label_IsShown(o) != 0;
  }
};

TEST_F(LabelObjectsAppTest, ThreePointsLabelledInSequence) {
  SketchObject* a = FreePoint(100, 100);
  SketchObject* b = FreePoint(200, 120);
  SketchObject* c = FreePoint(150, 220);
  ASSERT_TRUE(a && b && c);
  {
    DocSketchScope scope(Page());
    Label_SetShown(a, 1, nullptr, 1);
    Sel_Clear();
    // Earliest selected first: c, a, b.
    for (SketchObject* o : {c, a, b}) Sel_Add(o);
  }
  RunUntilIdle();
  const std::string firstLabel = LabelOf(c);
  ASSERT_FALSE(firstLabel.empty());
  const UndoRecord* undoBefore = Page()->undoNewestDone;

  m_modal->passDialogs = true;
  QString example;
  QString blankExample = QStringLiteral("unset");
  bool blankOk = true;
  DriveModal(
      [&]() {
        Choose("Ετικέτα");
        return 0;
      },
      [&](CTRVDialog* dialog) {
        auto* d = dynamic_cast<CLabelObjectsDialog*>(dialog);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->m_hWnd->windowTitle(), QStringLiteral("Ετικέτα σε πολλαπλά αντικείμενα"));
        auto* edit = qobject_cast<QLineEdit*>(d->GetDlgItemWidget(1252));
        auto* check = qobject_cast<QCheckBox*>(d->GetDlgItemWidget(1159));
        auto* ok = qobject_cast<QPushButton*>(d->GetDlgItemWidget(IDOK));
        ASSERT_TRUE(edit && check && ok && d->Example());
        // The first object's label is proposed; not every label shows, so
        // the check box can be used, and it is on.
        EXPECT_EQ(edit->text(), Cp1253_ToQString(firstLabel));
        EXPECT_TRUE(check->isVisible());
        EXPECT_TRUE(check->isEnabled());
        EXPECT_TRUE(check->isChecked());
        EXPECT_TRUE(ok->isEnabled());
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("   "));
        RunUntilIdle();
        blankOk = ok->isEnabled();
        blankExample = d->Example()->Caption();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("P[9]"));
        RunUntilIdle();
        EXPECT_EQ(edit->text(), QStringLiteral("P[9]"));
        // A character typed inside the text: the reload after it leaves the
        // caret where it was.
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClick(edit, Qt::Key_Right);
        QTest::keyClicks(edit, QStringLiteral("Q"));
        RunUntilIdle();
        EXPECT_EQ(edit->text(), QStringLiteral("PQ[9]"));
        EXPECT_EQ(edit->cursorPosition(), 2);
        QTest::keyClick(edit, Qt::Key_Backspace);
        RunUntilIdle();
        EXPECT_EQ(edit->cursorPosition(), 1);
        example = d->Example()->Caption();
        d->m_hWnd->repaint();
        if (const char* png = std::getenv("TRV_LABEL_OBJECTS_PNG"))
          d->m_hWnd->grab().save(QString::fromLocal8Bit(png));
        EXPECT_TRUE(ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
      });
  m_modal->passDialogs = false;
  RunUntilIdle();
  EXPECT_FALSE(blankOk);
  // An empty text; then the first five labels, the counters as subscripts.
  EXPECT_EQ(blankExample, QStringLiteral("<Tx>"));
  EXPECT_EQ(example, QStringLiteral("<H<SW2<TCxΠαράδειγμα: >><-<T1xP><T1x9>><T2x, >"
                                    "<-<T1xP><T2x10>><T2x, ><-<T1xP><T2x11>><T2x, >"
                                    "<-<T1xP><T2x12>><T2x, ><-<T1xP><T2x13>><T3x...>>"));
  EXPECT_EQ(LabelOf(c), "P[9]");
  EXPECT_EQ(LabelOf(a), "P[10]");
  EXPECT_EQ(LabelOf(b), "P[11]");
  for (SketchObject* o : {a, b, c}) EXPECT_TRUE(Shown(o));
  EXPECT_TRUE(m_alerts.empty());
  EXPECT_EQ(Page()->undoNewestDone, undoBefore);
}

// With every selected label shown the check box is shown disabled; Cancel
// leaves the labels as they were.
TEST_F(LabelObjectsAppTest, AllShownDisablesTheCheckBoxAndCancelChangesNothing) {
  SketchObject* a = FreePoint(100, 100);
  SketchObject* b = FreePoint(200, 120);
  ASSERT_TRUE(a && b);
  {
    DocSketchScope scope(Page());
    Sel_Clear();
    for (SketchObject* o : {a, b}) {
      Label_SetShown(o, 1, nullptr, 1);
      Sel_Add(o);
    }
  }
  RunUntilIdle();
  const std::string labels[2] = {LabelOf(a), LabelOf(b)};
  m_modal->passDialogs = true;
  DriveModal(
      [&]() {
        Choose("Ετικέτα");
        return 0;
      },
      [&](CTRVDialog* dialog) {
        auto* check = qobject_cast<QCheckBox*>(dialog->GetDlgItemWidget(1159));
        auto* edit = qobject_cast<QLineEdit*>(dialog->GetDlgItemWidget(1252));
        ASSERT_TRUE(check && edit);
        EXPECT_TRUE(check->isVisible());
        EXPECT_FALSE(check->isEnabled());
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Z"));
        RunUntilIdle();
        QTest::mouseClick(dialog->GetDlgItemWidget(IDCANCEL), Qt::LeftButton);
      });
  m_modal->passDialogs = false;
  RunUntilIdle();
  EXPECT_EQ(LabelOf(a), labels[0]);
  EXPECT_EQ(LabelOf(b), labels[1]);
}

}  // namespace
