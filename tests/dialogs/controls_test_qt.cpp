// The dialogs' own controls run for real: the numeric entry (filtered
// typing, Enter on an expression, the value-changed message and its
// lockout during a load, one report when it loses the focus), the menu
// button (its command without items, its own menu), and the idle work of a
// dialog's modal loop.
#include "dialogs/menu_button_qt.h"
#include "dialogs/smart_edit_qt.h"

#include "dialogs/dlg_hooks.h"
#include "dialogs/numeric_entry.h"
#include "engine/base/idle.h"
#include "platform/gdi/gdi_types.h"
#include "tests/dialogs/dialog_fixture_qt.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <iterator>

namespace {

using namespace fw;

// clang-format off
const DlgControl kControls[] = {
    // id    kind               style           x    y   cx  cy  text
    {500,  kDlgEdit,          kDlgStyleGroup, 7,   7,  60, 13, ""},
    {502,  kDlgStatic,        0,              7,   24, 20, 10, "&Τιμή:"},
    {501,  kDlgEdit,          kDlgStyleGroup, 27,  24, 40, 13, ""},
    {1248, kDlgPushButton,    kDlgStyleGroup, 80,  7,  60, 14, "&Χρώμα"},
    {1249, kDlgPushButton,    0,              80,  24, 60, 14, "&Σελίδα"},
    {2,    kDlgPushButton,    kDlgStyleGroup, 40,  48, 50, 14, "&Άκυρο"},
    {1,    kDlgDefPushButton, 0,              95,  48, 50, 14, "OK"},
    {503,  kDlgStatic,        0,              7,   64, 60, 10, "Ζ && &Ω"},
};
// clang-format on
const DlgTemplate kTemplate = {
    9101, 0, 150, 68, "Sans Serif", 8, "Έλεγχοι", kControls, int32_t(std::size(kControls))};

class ControlsDialog : public CTRVDialog {
 public:
  ControlsDialog() : CTRVDialog(&kTemplate) {
    SetNumericEntries({500});
    SetMenuButtons({1248, 1249});
  }
  SmartEdit* Entry() const { return dynamic_cast<SmartEdit*>(GetDlgItemWidget(500)); }
  CMenuButton* MenuButton(unsigned id) const {
    return dynamic_cast<CMenuButton*>(GetDlgItemWidget(id));
  }
  bool OnCommand(WPARAM w, LPARAM l) override {
    if (l != 0 && HighWord(w) == BN_CLICKED && LowWord(w) >= 1000) {
      commands.push_back(LowWord(w));
      listOpen.push_back(Dlg_IsListOpen());
      return true;
    }
    return CTRVDialog::OnCommand(w, l);
  }
  int32_t OnEditValueChanged() override {
    ++valueChanges;
    return 1;
  }
  void DoDataExchange(CDataExchange* dx) override {
    if (!dx->m_bSaveAndValidate) {
      Entry()->SetValue(loaded);
    } else {
      double v = 0;
      if (Entry()->GetValue(&v, dx)) saved = v;
    }
  }
  std::vector<unsigned> commands;
  std::vector<bool> listOpen;
  int valueChanges = 0;
  double loaded = 1.5;
  double saved = 0;
};

class ControlsTest : public DialogTest {};

TEST_F(ControlsTest, TheNumericEntryFiltersEvaluatesAndReportsOnce) {
  ControlsDialog dialog;
  int changesAfterLoad = -1;
  QString filtered, computed, afterAlert;
  size_t alertsOnLeave = 0;
  const int result = DriveModal([&]() { return dialog.DoModal(); },
                                [&](CTRVDialog*) {
                                  SmartEdit* e = dialog.Entry();
                                  // The load set the value without telling the dialog.
                                  EXPECT_EQ(e->text(), QStringLiteral("1.5"));
                                  changesAfterLoad = dialog.valueChanges;
                                  e->setFocus();
                                  e->selectAll();
                                  QTest::keyClicks(e, QStringLiteral("2x"));
                                  filtered = e->text();
                                  EXPECT_EQ(e->cursorPosition(), e->text().size());
                                  EXPECT_GT(dialog.valueChanges, 0);
                                  // Leaving with an invalid text: one report, the focus comes back.
                                  e->setText(QStringLiteral("3*"));
                                  QTest::keyClick(e, Qt::Key_Tab);
                                  alertsOnLeave = fake::Fake().alerts.size();
                                  EXPECT_EQ(QApplication::focusWidget(), e);
                                  // Enter on an expression shows its value and keeps the dialog ...
                                  e->setText(QStringLiteral("1+1"));
                                  QTest::keyClick(e, Qt::Key_Return);
                                  computed = e->text();
                                  EXPECT_TRUE(dialog.m_hWnd->isVisible());
                                  // ... a second Enter presses the default button.
                                  QTest::keyClick(e, Qt::Key_Return);
                                });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(changesAfterLoad, 0);
  EXPECT_EQ(filtered, QStringLiteral("2"));
  EXPECT_EQ(alertsOnLeave, 1u);
  ASSERT_GE(fake::Fake().alerts.size(), 1u);
  EXPECT_EQ(fake::Utf8(fake::Fake().alerts[0].text), "Εισαγάγετε έγκυρη έκφραση.");
  EXPECT_EQ(computed, QStringLiteral("2.0"));
  EXPECT_EQ(dialog.saved, 2.0);
}

// In a symbol font the typed power sign shows as the wedge and reads as a
// power; a symbol font is refused while the pi letter is a letter of the
// code page (the dialog's font shows it then).
TEST_F(ControlsTest, TheSymbolFontModeShowsThePowerSignAsTheWedge) {
  ControlsDialog dialog;
  struct Seen {
    bool dialogFont = false, refused = false, symbol = false;
    QString plain, typed, pasted;
    std::string engine;
    double value = 0;
    bool valid = false;
  } seen;
  DriveModal([&]() { return dialog.DoModal(); },
             [&](CTRVDialog*) {
               SmartEdit* e = dialog.Entry();
               // The dialog handed its symbol font over; the entry kept the
               // dialog's font, which shows the Greek pi letter.
               seen.dialogFont = e->font() == dialog.DialogFont() && !e->IsSymbolMode();
               const QFont before = e->font();
               e->SubclassWithFont(QFont(QStringLiteral("Symbol")), kSymbolCharset);
               seen.refused = e->font() == before && !e->IsSymbolMode();
               e->setFocus();
               e->selectAll();
               QTest::keyClicks(e, QStringLiteral("2^3"));
               seen.plain = e->text();
               e->OnSetFontMessage(kSymbolCharset);
               seen.symbol = e->IsSymbolMode();
               e->selectAll();
               QTest::keyClicks(e, QStringLiteral("2^3"));
               seen.typed = e->text();
               seen.engine = e->EngineText();
               seen.valid = e->GetValue(&seen.value, nullptr);
               e->setText(QStringLiteral("2^3"));
               seen.pasted = e->text();
               e->SetValue(1);
               ClickControl(&dialog, IDCANCEL);
             });
  EXPECT_TRUE(seen.dialogFont);
  EXPECT_TRUE(seen.refused);
  EXPECT_EQ(seen.plain, QStringLiteral("2^3"));
  EXPECT_TRUE(seen.symbol);
  EXPECT_EQ(seen.typed, QString::fromUtf8("2∧3"));
  EXPECT_EQ(seen.engine, std::string("2") + kNumEntryWedge + "3");
  EXPECT_TRUE(seen.valid);
  EXPECT_DOUBLE_EQ(seen.value, 8);
  EXPECT_EQ(seen.pasted, QStringLiteral("23"));
}

TEST_F(ControlsTest, EscapeInAnEntryThatLeavesGoesToTheMainWindow) {
  ControlsDialog dialog;
  bool open = false;
  QWidget* focus = nullptr;
  const int result =
      DriveModal([&]() { return dialog.DoModal(); },
                 [&](CTRVDialog*) {
                   SmartEdit* e = dialog.Entry();
                   e->m_bEscapeLeaves = true;
                   e->setFocus();
                   QTest::keyClick(e, Qt::Key_Escape);
                   open = dialog.m_hWnd->isVisible();
                   focus = desktop.MainWindow()->m_hWnd->focusWidget();
                   e->m_bEscapeLeaves = false;
                   QTest::keyClick(e, Qt::Key_Escape);  // now Escape cancels the dialog
                 });
  EXPECT_TRUE(open);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(focus, desktop.MainWindow()->m_hWnd);
}

TEST_F(ControlsTest, EnterOnAPlainNumberPressesTheDefaultButtonAtOnce) {
  ControlsDialog dialog;
  const int result = DriveModal([&]() { return dialog.DoModal(); },
                                [&](CTRVDialog*) {
                                  SmartEdit* e = dialog.Entry();
                                  e->setFocus();
                                  e->setText(QStringLiteral("7"));
                                  QTest::keyClick(e, Qt::Key_Return);
                                });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.saved, 7.0);
}

TEST_F(ControlsTest, AMenuButtonSendsItsCommandOrShowsItsMenu) {
  ControlsDialog dialog;
  desktop.modal->popupAnswers.push_back(7304);  // the second button's last row
  int mnemonic = 0;
  DriveModal(
      [&]() { return dialog.DoModal(); },
      [&](CTRVDialog*) {
        mnemonic = dialog.MenuButton(1248)->m_nMnemonic;
        QTest::mouseClick(dialog.MenuButton(1248), Qt::LeftButton);
        CMenuButton* b = dialog.MenuButton(1249);
        b->m_items = {QStringLiteral("Πρώτη"), QStringLiteral("-"), QStringLiteral("Δεύτερη")};
        b->m_nFirstItemId = 7300;
        QTest::mouseClick(b, Qt::LeftButton);
        ClickControl(&dialog, IDCANCEL);
      });
  // Without items: the command id + 2000, while the list flag is up.
  ASSERT_EQ(dialog.commands.size(), 2u);
  EXPECT_EQ(dialog.commands[0], 3248u);
  EXPECT_TRUE(dialog.listOpen[0]);
  EXPECT_FALSE(Dlg_IsListOpen());
  // With items: the caption, a separator and the three rows.
  ASSERT_EQ(desktop.modal->popups.size(), 1u);
  EXPECT_EQ(desktop.modal->popups[0].items, 5);
  EXPECT_EQ(dialog.commands[1], 7304u);
  EXPECT_EQ(mnemonic, QChar(u'Χ').unicode());
}

// The face the colour buttons share: the caption starts 20 pixels in.
TEST_F(ControlsTest, AMenuButtonsFaceDrawsItsCaptionFromTwentyPixels) {
  QPushButton button;
  button.resize(120, 24);
  QPalette pal = button.palette();
  pal.setColor(QPalette::ButtonText, Qt::black);
  button.setPalette(pal);
  QImage image(button.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    MenuButton_DrawFace(&p, &button, true, QStringLiteral("WWWW"));
  }
  int leftmost = image.width();
  for (int y = 6; y < 18; ++y) {
    for (int x = 4; x < 110; ++x) {
      if (qGray(image.pixel(x, y)) < 80) leftmost = std::min(leftmost, x);
    }
  }
  EXPECT_GE(leftmost, 20);
  EXPECT_LT(leftmost, 26);
}

TEST_F(ControlsTest, APlainFieldThatIsNotANumberFailsTheExchange) {
  ControlsDialog dialog;
  desktop.modal->messageBoxAnswers.push_back(IDOK);
  bool good = false, bad = true, silent = true, failed = false;
  float value = 0;
  DriveModal([&]() { return dialog.DoModal(); },
             [&](CTRVDialog*) {
               dialog.SetDlgItemText(501, QStringLiteral("2.5"));
               CDataExchange dx(&dialog, true);
               good = dialog.GetFloatField(501, &value, &dx);
               dialog.SetDlgItemText(501, QStringLiteral("abc"));
               silent = dialog.GetFloatField(501, &value, nullptr);  // no exchange: no message
               bad = dialog.GetFloatField(501, &value, &dx);
               failed = dx.Failed() && dx.LastControl() == dialog.GetDlgItemWidget(501);
               ClickControl(&dialog, IDCANCEL);
             });
  EXPECT_TRUE(good);
  EXPECT_EQ(value, 2.5f);
  EXPECT_FALSE(silent);
  EXPECT_FALSE(bad);
  EXPECT_TRUE(failed);
  ASSERT_EQ(desktop.modal->messageBoxes.size(), 1u);
  EXPECT_EQ(desktop.modal->messageBoxes[0].text,
            QString::fromUtf8("Πρέπει να εισαγάγετε έναν έγκυρο αριθμό."));
}

TEST_F(ControlsTest, ADialogWithoutItsTemplateAnswersMinusOne) {
  CTRVDialog dialog(12345);
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

// An apply callback that changes the record and tries to save again while
// it runs (a preview that pumps messages could).
ControlsDialog* g_reentered = nullptr;
int g_applies = 0;
int32_t ReenteringApply(void* record) {
  ++g_applies;
  if (g_reentered) EXPECT_TRUE(g_reentered->UpdateRecord(true));  // refused: no second apply
  *static_cast<double*>(record) = 9.0;
  return 1;  // reload the controls from the record
}

class ApplyingDialog : public ControlsDialog {
 public:
  explicit ApplyingDialog(double* record) {
    m_record = record;
    m_apply = ReenteringApply;
    m_hasApply = true;
  }
  void DoDataExchange(CDataExchange* dx) override {
    auto* value = static_cast<double*>(m_record);
    if (!dx->m_bSaveAndValidate) {
      Entry()->SetValue(*value);
    } else {
      Entry()->GetValue(value, dx);
    }
  }
};

TEST_F(ControlsTest, TheApplyCallbackRunsOnceUnderTheGuardAndReloadsTheControls) {
  double record = 3.0;
  ApplyingDialog dialog(&record);
  g_reentered = &dialog;
  g_applies = 0;
  QString shown;
  DriveModal([&]() { return dialog.DoModal(); },
             [&](CTRVDialog*) {
               EXPECT_EQ(dialog.Entry()->text(), QStringLiteral("3.0"));
               EXPECT_TRUE(dialog.UpdateRecord(true));
               shown = dialog.Entry()->text();
               ClickControl(&dialog, IDCANCEL);
             });
  g_reentered = nullptr;
  EXPECT_EQ(g_applies, 1);
  EXPECT_EQ(record, 9.0);
  EXPECT_EQ(shown, QStringLiteral("9.0"));
}

// A Greek letter key as the keyboard sends it (QTest knows Latin keys only).
void GreekKey(QWidget* w, char16_t capital) {
  const QString text(QChar(capital).toLower());
  QKeyEvent press(QEvent::KeyPress, capital, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, capital, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &press);
  QCoreApplication::sendEvent(w, &release);
}

TEST_F(ControlsTest, MnemonicsWorkWithoutAltOutsideTheEdits) {
  ControlsDialog dialog;
  int result = DriveModal([&]() { return dialog.DoModal(); },
                          [&](CTRVDialog*) {
                            // In an edit the letter is typed.
                            dialog.Entry()->setFocus();
                            GreekKey(dialog.Entry(), u'Χ');
                            EXPECT_TRUE(dialog.commands.empty());
                            // On a button it presses the control of that letter ...
                            QWidget* cancel = dialog.GetDlgItemWidget(IDCANCEL);
                            cancel->setFocus();
                            GreekKey(cancel, u'Σ');  // "&Σελίδα"
                            EXPECT_EQ(dialog.commands, std::vector<unsigned>{3249});
                            // ... and "ά" the accented capital of "&Άκυρο".
                            GreekKey(QApplication::focusWidget(), u'Ά');
                          });
  EXPECT_EQ(result, IDCANCEL);
}

// A static's "&" makes it the label of the control after it (the mark
// shows as an underline, not as "&"); a static with no control after it
// shows its text without the mark, "&&" as "&".
TEST_F(ControlsTest, AStaticsMnemonicLabelsTheNextControl) {
  ControlsDialog dialog;
  DriveModal([&]() { return dialog.DoModal(); },
             [&](CTRVDialog*) {
               auto* value = qobject_cast<QLabel*>(dialog.GetDlgItemWidget(502));
               auto* last = qobject_cast<QLabel*>(dialog.GetDlgItemWidget(503));
               ASSERT_TRUE(value && last);
               EXPECT_EQ(value->buddy(), dialog.GetDlgItemWidget(501));
               EXPECT_EQ(last->buddy(), nullptr);
               EXPECT_EQ(last->text(), QStringLiteral("Ζ & Ω"));
               dialog.EndDialog(IDCANCEL);
             });
}

int g_idleRuns = 0;
int32_t CountingTask(IdleTask*, int32_t) {
  ++g_idleRuns;
  return 1;
}

TEST_F(ControlsTest, IdleWorkRunsInsideTheDialogsLoop) {
  IdleTask task = {};
  Idle_AddTask(&task, CountingTask, kIdleUiUpdate);
  g_idleRuns = 0;
  ControlsDialog dialog;
  DriveModal([&]() { return dialog.DoModal(); },
             [&](CTRVDialog* d) {
               // Cancel once the passes have come, in the dialog's own loop
               // (its idle needs the loop to run, not a test's pauses).
               auto* poll = new QTimer(d->m_hWnd);
               QObject::connect(poll, &QTimer::timeout, [poll, &dialog]() {
                 if (g_idleRuns <= 2) return;
                 poll->stop();
                 ClickControl(&dialog, IDCANCEL);
               });
               poll->start(5);
             });
  Idle_RemoveTask(&task);
  EXPECT_GT(g_idleRuns, 2);
}

}  // namespace
