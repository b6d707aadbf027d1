// The calculator window over an open editing session: the keys of a
// function form and of a calculation, the keypad following the editor's
// states, the help texts of an empty and of an over-complex expression, a
// click in the strip placing the caret, Enter closing only with OK enabled
// and Escape cancelling, the divider between preview and strip dragged. TRV_CALC_DIALOG_PNG saves
// the function form.
#include "dialogs/calc_dialog_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "dialogs/markup_display_qt.h"
#include "measure/calc_editor.h"
#include "platform/gdi/draw_port.h"
#include "tests/dialogs/dialog_fixture_qt.h"
#include "tests/measure/calc_fixture.h"
#include "tests/support/modal_script_qt.h"
#include "text/text_port.h"

namespace {

using namespace fw;

class CalcDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    previousPort = TextPort_Install(Port_Ops());
  }
  void TearDown() override {
    CalcEd_End(nullptr);
    TextPort_Install(previousPort);
    Port_ResetForTests();
    DialogTest::TearDown();
  }
  void Begin(int32_t mode, const std::string& strip) {
    std::vector<CalcToken> tokens = calc_test::Strip(strip);
    CalcExpression e{mode, static_cast<int32_t>(tokens.size()), tokens.data()};
    ASSERT_EQ(CalcEd_Begin(&e, &references, "f", nullptr), 1);
  }
  int Run(int32_t title, const std::function<void(CCalcDialog*)>& act) {
    desktop.modal->passDialogs = true;
    const int result = DriveModal([&]() { return CalcDialog_Run(0, title); },
                                  [&](CTRVDialog* d) {
                                    auto* calc = dynamic_cast<CCalcDialog*>(d);
                                    ASSERT_NE(calc, nullptr);
                                    act(calc);
                                  });
    desktop.modal->passDialogs = false;
    return result;
  }
  static std::string StripNow() {
    int32_t n = 0;
    const CalcToken* t = CalcEd_Tokens(&n);
    return calc_test::StripText(std::vector<CalcToken>(t, t + n));
  }
  static bool On(CCalcDialog* d, unsigned id) { return d->GetDlgItemWidget(id)->isEnabled(); }
  static QRect Place(CCalcDialog* d, unsigned id) { return d->GetDlgItemWidget(id)->geometry(); }
  // Chooses the item of the token in the popup menu that the button opens.
  static void ChooseFromMenu(CCalcDialog* d, unsigned button, int32_t token) {
    bool chosen = false;
    QTimer::singleShot(0, [&]() {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      int32_t id = -1;
      for (int32_t i = 0; i < CalcEd_PopupItemCount(); ++i) {
        if (CalcEd_PopupItemAt(i)->token == token) id = CalcEd_PopupItemAt(i)->id;
      }
      for (QAction* a : menu->actions()) {
        if (id > 0 && a->data().toInt() == id) {
          chosen = true;
          a->trigger();
        }
      }
      if (!chosen) menu->close();
    });
    ClickControl(d, button);
    EXPECT_TRUE(chosen) << token;
  }
  static void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  const TextPortOps* previousPort = nullptr;
  ObjList references = 0;
};

TEST_F(CalcDialogTest, AFunctionTypedOnTheKeypadAndTheKeys) {
  Begin(kCalcExprYofX, "");
  const int result = Run(36, [&](CCalcDialog* d) {
    EXPECT_EQ(d->m_hWnd->windowTitle(), QStringLiteral("Νέα συνάρτηση"));
    EXPECT_TRUE(d->GetDlgItemWidget(1099)->isVisible());
    EXPECT_EQ(d->GetDlgItemText(1099), QStringLiteral("x"));
    EXPECT_TRUE(d->GetDlgItemWidget(7)->isVisible());
    // Nothing typed: the help text in place of the preview.
    auto* preview = dynamic_cast<CMarkupDisplay*>(d->GetDlgItemWidget(1352));
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->isVisible());
    EXPECT_TRUE(d->GetDlgItemWidget(1363)->isVisible());
    EXPECT_FALSE(On(d, 1));
    EXPECT_FALSE(On(d, 1093));
    EXPECT_TRUE(On(d, 1094));  // a leading minus
    ClickControl(d, 1099);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(On(d, 1));
    EXPECT_FALSE(On(d, 1080));  // no digit right after the variable
    ClickControl(d, 1097);
    EXPECT_FALSE(On(d, 1));
    ClickControl(d, 1082);
    EXPECT_EQ(StripNow(), "x^2");
    EXPECT_TRUE(On(d, 1));
    EXPECT_TRUE(qobject_cast<QPushButton*>(d->GetDlgItemWidget(1))->isDefault());
    QWidget* strip = d->Strip();
    QTest::keyClick(strip, Qt::Key_Backspace);
    EXPECT_EQ(StripNow(), "x^");
    QTest::keyClicks(strip, QStringLiteral("3+s"));
    EXPECT_EQ(StripNow(), "x^3+");
    QTest::keyClicks(strip, QStringLiteral("q"));
    EXPECT_EQ(StripNow(), "x^3+sqrt()");
    QTest::keyClicks(strip, QStringLiteral("x)"));
    EXPECT_EQ(StripNow(), "x^3+sqrt(x)");
    QTest::keyClick(strip, Qt::Key_Home);
    QTest::keyClick(strip, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(strip, Qt::Key_Delete);
    EXPECT_EQ(StripNow(), "^3+sqrt(x)");
    EXPECT_FALSE(On(d, 1));
    // The variable's key, and a press in the strip placing the caret at
    // the start.
    ClickControl(d, 1099);
    EXPECT_EQ(StripNow(), "x^3+sqrt(x)");
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(3, strip->height() / 2));
    Settle();
    int32_t start = -1;
    int32_t end = -1;
    CalcEd_GetSelection(&start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
    EXPECT_TRUE(preview->Caption().contains(QStringLiteral("f(x) = ")))
        << preview->Caption().toStdString();
    d->m_hWnd->repaint();
    SavePngOnRequest(d->m_hWnd, "TRV_CALC_DIALOG_PNG");
    // The form menu makes it a polar function; the Values menu gives pi.
    ChooseFromMenu(d, 7, kCalcEdFormItem + kCalcExprRofTheta);
    EXPECT_EQ(CalcEd_GetMode(), kCalcExprRofTheta);
    EXPECT_EQ(d->GetDlgItemText(1099), QString::fromUtf8("θ"));
    ChooseFromMenu(d, 4, kCalcTokenPi);
    EXPECT_EQ(StripNow(), "px^3+sqrt(x)");
    QTest::keyClick(strip, Qt::Key_Escape);
  });
  EXPECT_EQ(result, 0);
  // Cancelling writes nothing back; the session is the command's to end.
  EXPECT_EQ(CalcEd_IsOpen(), 1);
}

TEST_F(CalcDialogTest, ACalculationsKeypadAndItsHelpTexts) {
  Begin(kCalcExprCalculation, "");
  bool kept = false;
  const int result = Run(35, [&](CCalcDialog* d) {
    EXPECT_FALSE(d->GetDlgItemWidget(1099)->isVisible());
    EXPECT_FALSE(d->GetDlgItemWidget(7)->isVisible());
    // The point stands where the variable would, "0" reaches to where the
    // point ended.
    EXPECT_EQ(Place(d, 1090).left(), Place(d, 1089).left());
    EXPECT_EQ(Place(d, 1080).right(), Place(d, 1088).right());
    EXPECT_TRUE(d->GetDlgItemWidget(1363)->isVisible());
    EXPECT_TRUE(d->GetDlgItemText(1363).startsWith(QStringLiteral("Δημιουργία έκφρασης")));
    QWidget* strip = d->Strip();
    QTest::keyClicks(strip, QStringLiteral("2*"));
    EXPECT_FALSE(d->GetDlgItemWidget(1363)->isVisible());
    EXPECT_FALSE(On(d, 1));
    QTest::keyClick(strip, Qt::Key_Return);
    Settle();
    kept = d->m_hWnd->isVisible();
    // Too deep to compile: the other help text.
    std::vector<CalcToken> deep(40, kCalcTokenOpen);
    deep.push_back(kCalcTokenDigit0 + 1);
    ASSERT_EQ(CalcEd_SetStrip(deep.data(), static_cast<int32_t>(deep.size())), 1);
    d->RefreshKeypad();
    d->RefreshPreview();
    EXPECT_TRUE(d->GetDlgItemText(1363).contains(QStringLiteral("περίπλοκη")));
    // The divider between the preview and the strip follows a drag, each
    // area keeping 36 pixels.
    DlgRect group{};
    DlgRect before{};
    ASSERT_TRUE(d->GetControlRect(1358, &group));
    ASSERT_TRUE(d->GetControlRect(1155, &before));
    const QPoint band(group.left + 20, (group.bottom + before.top - 1) / 2);
    QTest::mousePress(d->m_hWnd, Qt::LeftButton, {}, band);
    auto dragTo = [&](int dy) {
      const QPoint to = band + QPoint(0, dy);
      QMouseEvent move(QEvent::MouseMove, to, d->m_hWnd->mapToGlobal(to), Qt::NoButton,
                       Qt::LeftButton, {});
      QCoreApplication::sendEvent(d->m_hWnd, &move);
    };
    dragTo(6);
    DlgRect after{};
    ASSERT_TRUE(d->GetControlRect(1155, &after));
    EXPECT_EQ(after.top, before.top + 6);
    EXPECT_EQ(after.bottom, before.bottom);
    dragTo(500);
    ASSERT_TRUE(d->GetControlRect(1155, &after));
    EXPECT_EQ(after.Height(), 36);
    dragTo(-1000);
    ASSERT_TRUE(d->GetControlRect(1358, &group));
    EXPECT_EQ(group.Height(), 36);
    QTest::mouseRelease(d->m_hWnd, Qt::LeftButton, {}, band);
    QTest::keyClick(strip, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(strip, Qt::Key_Delete);
    // Picking in the sketch follows whether an operand may come next.
    EXPECT_TRUE(d->IsPickingEnabled());
    QTest::keyClicks(strip, QStringLiteral("(2)"));
    EXPECT_FALSE(d->IsPickingEnabled());
    // Two quick presses select the number under them; Qt's double click,
    // which the window system adds after the second press, changes
    // nothing.
    QTest::keyClicks(strip, QStringLiteral("+345"));
    int32_t line = 0;
    int16_t x = 0;
    int16_t y = 0;
    ASSERT_EQ(CalcEd_TokenPlace(5, &line, &x, &y), 1);
    const QPoint on(x + 2, y + 4);
    QTest::mouseClick(strip, Qt::LeftButton, {}, on);
    Settle();
    QTest::mouseClick(strip, Qt::LeftButton, {}, on);
    QTest::mouseDClick(strip, Qt::LeftButton, {}, on);
    Settle();
    int32_t start = -1;
    int32_t end = -1;
    CalcEd_GetSelection(&start, &end);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 7);
    QTest::keyClick(strip, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(strip, Qt::Key_Delete);
    QTest::keyClicks(strip, QStringLiteral("7"));
    EXPECT_TRUE(On(d, 1));
    QTest::keyClick(strip, Qt::Key_Return);
  });
  EXPECT_TRUE(kept);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(StripNow(), "7");
}

}  // namespace
