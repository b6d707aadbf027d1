// The program's alert box, run for real over the test program's main
// window: its size against the message (measured with the label's own
// font), each button's answer, Escape, Help, the idle work under it and its
// remembered position. TRV_ALERT_PNG=file.png saves a picture of a long
// Greek alert.
#include "dialogs/alert_box_qt.h"

#include "dialogs/dlg_hooks.h"
#include "engine/base/idle.h"
#include "platform/qt_text_qt.h"
#include "tests/dialogs/dialog_fixture_qt.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace fw;

// The message that outgrows the designed text area. The test of the taller box asserts that it
// does, because its other measurements mean nothing if the text fits.
const char* const kLongGreek =
    "Δεν είναι δυνατόν να γίνει η περιστροφή, επειδή δεν έχει οριστεί κέντρο. Επιλέξτε ένα "
    "σημείο και ορίστε το ως κέντρο με την εντολή «Ορισμός κέντρου» του μενού Μετασχηματισμός, "
    "και δοκιμάστε ξανά. Τα αντικείμενα που έχετε επιλέξει παραμένουν επιλεγμένα, ώστε να "
    "μπορείτε να συνεχίσετε αμέσως μόλις ορίσετε το κέντρο της περιστροφής.";

// Takes a UTF-8 literal to the Windows-1253 bytes the box is given. Callers keep the result in a
// named string, because the box gets only its c_str() pointer and that must stay valid for the
// whole modal run.
std::string Cp(const char* utf8) {
  return Cp1253_FromQString(QString::fromUtf8(utf8));
}

// Compares two snapshots of the same shape: Look() reads the live box from inside the modal run,
// and Designed() works out the same rectangles from the template. A test subtracts or compares the
// two once the box has closed.
class AlertBoxTest : public DialogTest {
 protected:
  // Holds copies, not widget pointers, so that the checks can run after the box has gone.
  struct Seen {
    // The size without the window frame, which matches the client size that Designed() computes.
    QSize window;
    QRect text, ok, cancel, yes, no, help;
    bool okShown = false, cancelShown = false, yesShown = false, noShown = false, helpShown = false;
    QString title;
    QString shownText;
  };
  // Needs a dialog that has all six controls, since hidden ones are read too; their rectangles are
  // as valid as those of the shown ones.
  static Seen Look(CTRVDialog* d) {
    Seen s;
    s.window = d->m_hWnd->size();
    auto rect = [d](unsigned id) { return d->GetDlgItemWidget(id)->geometry(); };
    // isHidden() asks whether the control itself was hidden, whatever the state of its parents.
    auto shown = [d](unsigned id) { return !d->GetDlgItemWidget(id)->isHidden(); };
    s.text = rect(kAlertTextId);
    s.ok = rect(IDOK);
    s.cancel = rect(IDCANCEL);
    s.yes = rect(kAlertYesId);
    s.no = rect(kAlertNoId);
    s.help = rect(ID_HELP);
    s.okShown = shown(IDOK);
    s.cancelShown = shown(IDCANCEL);
    s.yesShown = shown(kAlertYesId);
    s.noShown = shown(kAlertNoId);
    s.helpShown = shown(ID_HELP);
    s.title = d->m_hWnd->windowTitle();
    s.shownText = d->GetDlgItemText(kAlertTextId);
    return s;
  }
  // The box as the template makes it, before it fits its message.
  static Seen Designed() {
    // Never run; it only supplies the base units that turn template units into pixels.
    CTRVDialog probe(kDlgTemplateAlert);
    const DlgSize base = probe.BaseUnits();
    const DlgTemplate* t = Res_FindDialogTemplate(kDlgTemplateAlert);
    // Only the sizes and rectangles get filled in. The shown flags stay false and the strings
    // empty, so they are no expectation to compare with.
    Seen s;
    auto map = [&](unsigned id) {
      for (int i = 0; i < t->count; ++i) {
        const DlgControl& c = t->controls[i];
        if (c.id != id) continue;
        // The mapping takes edges, not sizes: a control at x 7 with cx 50 goes in as left 7 and
        // right 57, and its pixel width is the difference of the mapped edges.
        const DlgRect r = Dlg_MapDialogRect(DlgRect{c.x, c.y, c.x + c.cx, c.y + c.cy}, base);
        return QRect(r.left, r.top, r.Width(), r.Height());
      }
      // An id the template lacks gives a null rectangle.
      return QRect();
    };
    const DlgRect client = Dlg_MapDialogRect(DlgRect{0, 0, t->cx, t->cy}, base);
    s.window = QSize(client.Width(), client.Height());
    s.text = map(kAlertTextId);
    s.ok = map(IDOK);
    s.cancel = map(IDCANCEL);
    s.yes = map(kAlertYesId);
    s.no = map(kAlertNoId);
    s.help = map(ID_HELP);
    return s;
  }
  // Runs the box and looks at it, then presses the button.
  int RunAndLook(const char* text, int buttons, int help, Seen* seen, unsigned press) {
    const std::string caption = Cp("Προσοχή");
    const std::string body = Cp(text);
    return DriveModal(
        [&]() { return AlertBox_Run(caption.c_str(), body.c_str(), buttons, help, 1); },
        [&](CTRVDialog* d) {
          *seen = Look(d);
          // The look comes before the press, since the press may end the box. With 0 the box is
          // only looked at.
          if (press) ClickControl(d, press);
        });
  }
};

// With nothing to grow for, fitting must leave the template's rectangles exactly alone. Help topic
// 0 also keeps the Help button hidden.
TEST_F(AlertBoxTest, AShortMessageLeavesTheBoxAsDesigned) {
  Seen s;
  EXPECT_EQ(RunAndLook("Εντάξει.", kAlertOk, 0, &s, IDOK), kAlertOk);
  const Seen d = Designed();
  EXPECT_EQ(s.window, d.window);
  EXPECT_EQ(s.text, d.text);
  EXPECT_EQ(s.ok, d.ok);
  EXPECT_EQ(s.title, QString::fromUtf8("Προσοχή"));
  EXPECT_EQ(s.shownText, QString::fromUtf8("Εντάξει."));
  EXPECT_TRUE(s.okShown);
  EXPECT_FALSE(s.cancelShown || s.yesShown || s.noShown || s.helpShown);
}

// Growth in height only: the text gets the extra pixels, the window grows by as many and the
// buttons move down by as many. The nonzero help topic brings the Help button into view.
TEST_F(AlertBoxTest, ALongGreekMessageMakesTheBoxTallerWithTheButtonsBelowIt) {
  Seen s;
  // Copied out of the label while the box is open, because the measuring below happens after it
  // has closed.
  QFont labelFont;
  std::string shot;
  const std::string caption = Cp("Περιστροφή");
  const std::string body = Cp(kLongGreek);
  const int result = DriveModal(
      [&]() { return AlertBox_Run(caption.c_str(), body.c_str(), kAlertOk | kAlertCancel, 7, 1); },
      [&](CTRVDialog* d) {
        s = Look(d);
        labelFont = d->GetDlgItemWidget(kAlertTextId)->font();
        SavePngOnRequest(d->m_hWnd, "TRV_ALERT_PNG");
        ClickControl(d, IDCANCEL);
      });
  EXPECT_EQ(result, kAlertCancel);
  const Seen d = Designed();
  // The height the label's font needs for the wrapped text.
  const QRect need = QFontMetrics(labelFont).boundingRect(
      QRect(0, 0, d.text.width(), 1 << 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
      QString::fromUtf8(kLongGreek));
  ASSERT_GT(need.height(), d.text.height());
  // If the design gives the text 40 pixels and the message needs 100, dy is 60: the window must be
  // 60 taller and OK 60 lower, at an unchanged width.
  const int dy = need.height() - d.text.height();
  EXPECT_EQ(s.text.height(), need.height());
  EXPECT_EQ(s.window.height(), d.window.height() + dy);
  EXPECT_EQ(s.window.width(), d.window.width());
  for (const QRect& button : {s.ok, s.cancel, s.help}) {
    // QRect::bottom() is top + height - 1, so a button that starts right under the text has a top
    // one greater than this and passes.
    EXPECT_GE(button.top(), s.text.bottom());
    EXPECT_LE(button.bottom(), s.window.height());
  }
  EXPECT_EQ(s.ok.top(), d.ok.top() + dy);
  EXPECT_TRUE(s.okShown && s.cancelShown && s.helpShown);
}

// Wrapping at word ends cannot help a single word, so the box has to widen. The text takes the
// whole gain and OK moves right with the edge, while Help keeps its place at the left.
TEST_F(AlertBoxTest, AWordWiderThanTheTextMakesTheBoxWider) {
  Seen s;
  const char* word = "Αντιδιαμετρικοπαραλληλογραμμικοποιημένοοοοοοοοοοοοοοοοοοοοοοοοοοοο";
  EXPECT_EQ(RunAndLook(word, kAlertOk, 0, &s, IDOK), kAlertOk);
  const Seen d = Designed();
  EXPECT_GT(s.window.width(), d.window.width());
  const int dx = s.window.width() - d.window.width();
  EXPECT_EQ(s.text.width(), d.text.width() + dx);
  EXPECT_EQ(s.ok.left(), d.ok.left() + dx);
  // Help is hidden here, but its geometry can still be checked.
  EXPECT_EQ(s.help.left(), d.help.left());
}

TEST_F(AlertBoxTest, EachButtonAnswersItsBit) {
  struct Case {
    int buttons;
    unsigned press;  // 0: Escape
    int answer;
  };
  // Escape and the close box answer kAlertCancel even where no Cancel button is offered.
  const Case cases[] = {
      {kAlertOk, IDOK, kAlertOk},
      {kAlertOk | kAlertCancel, IDCANCEL, kAlertCancel},
      {kAlertYes | kAlertNo, kAlertYesId, kAlertYes},
      {kAlertYes | kAlertNo | kAlertCancel, kAlertNoId, kAlertNo},
      {kAlertYes | kAlertNo, 0, kAlertCancel},
      {kAlertOk, 1, kAlertCancel},  // 1: the close box
  };
  for (const Case& c : cases) {
    const std::string body = Cp("Να συνεχίσω;");
    Seen s;
    const int result = DriveModal(
        [&]() { return AlertBox_Run("", body.c_str(), c.buttons, 0, 1); },
        [&](CTRVDialog* d) {
          s = Look(d);
          // The press value alone does not decide: where IDOK has its Windows value 1, the first
          // row presses 1 as well, and its answer kAlertOk sends it on to ClickControl.
          if (c.press == 1 && c.answer == kAlertCancel) {
            d->m_hWnd->close();
          } else if (c.press) {
            ClickControl(d, c.press);
          } else {
            // Sent to the widget with the focus, as a real key would be, or to the window when
            // nothing has the focus.
            QTest::keyClick(d->m_hWnd->focusWidget() ? d->m_hWnd->focusWidget() : d->m_hWnd,
                            Qt::Key_Escape);
          }
        });
    EXPECT_EQ(result, c.answer) << c.buttons << " " << c.press;
    EXPECT_EQ(s.okShown, (c.buttons & kAlertOk) != 0);
    EXPECT_EQ(s.yesShown, (c.buttons & kAlertYes) != 0);
    EXPECT_EQ(s.noShown, (c.buttons & kAlertNo) != 0);
    EXPECT_EQ(s.cancelShown, (c.buttons & kAlertCancel) != 0);
  }
}

TEST_F(AlertBoxTest, CancelAloneStandsWhereOkWouldAndEnterAnswersIt) {
  Seen s;
  bool answered = false;
  const std::string body = Cp("Ακύρωση μόνο.");
  DriveModal(
      [&]() {
        // This call's answer is not used, so the lambda returns a dummy 0 and the test judges
        // Enter from inside the run.
        AlertBox_Show("", body.c_str(), 111, 0, 1, 0);
        return 0;
      },
      [&](CTRVDialog* d) {
        s = Look(d);
        QTest::keyClick(d->m_hWnd->focusWidget(), Qt::Key_Return);
        // If the modal loop no longer wants to continue right after the key, Enter was taken as an
        // answer.
        answered = !d->ContinueModal();
        // Ends the run when Enter did not, so that the failure is reported instead of the box
        // waiting on.
        if (!answered) QTest::keyClick(d->m_hWnd, Qt::Key_Escape);
      });
  EXPECT_TRUE(answered) << "Enter left the box open";
  EXPECT_TRUE(s.cancelShown);
  EXPECT_FALSE(s.okShown);
  // Position and size both: Cancel takes over the whole rectangle the template gives to OK.
  EXPECT_EQ(s.cancel, Designed().ok);
}

// Every combination of buttons with a short, a long and a wide message, in
// the real box: the buttons of the flags show (none: OK) apart from each
// other and inside the box, which is never smaller than designed; Enter
// answers with the first of OK, Yes, No and Cancel that shows, and with the
// button that has the focus once Tab moved it.
TEST_F(AlertBoxTest, EveryButtonCombinationStaysApartAndEnterAnswersTheDefault) {
  const char* const texts[] = {
      "Εντάξει.", kLongGreek, "Αντιδιαμετρικοπαραλληλογραμμικοποιημένοοοοοοοοοοοοοοοοοοοοοοοοοοοο"};
  const Seen designed = Designed();
  // 0 to 15 covers every combination only as long as the four button flags are the low four bits.
  for (int flags = 0; flags < 16; ++flags) {
    for (const char* text : texts) {
      const std::string body = Cp(text);
      Seen s;
      const int result = DriveModal([&]() { return AlertBox_Run("", body.c_str(), flags, 0, 1); },
                                    [&](CTRVDialog* d) {
                                      s = Look(d);
                                      // Nothing has moved the focus yet, so this reaches the
                                      // button the box chose as its default.
                                      QTest::keyClick(d->m_hWnd->focusWidget(), Qt::Key_Return);
                                    });
      // The length is in UTF-8 bytes, two for each Greek letter: "Εντάξει." appears as text 15. It
      // tells the three messages apart in a failure.
      const std::string at =
          "flags " + std::to_string(flags) + " text " + std::to_string(std::strlen(text));
      const int want = flags == 0 ? kAlertOk : flags;
      EXPECT_EQ(s.okShown, (want & kAlertOk) != 0) << at;
      EXPECT_EQ(s.cancelShown, (want & kAlertCancel) != 0) << at;
      EXPECT_EQ(s.yesShown, (want & kAlertYes) != 0) << at;
      EXPECT_EQ(s.noShown, (want & kAlertNo) != 0) << at;
      EXPECT_GE(s.window.width(), designed.window.width()) << at;
      EXPECT_GE(s.window.height(), designed.window.height()) << at;
      std::vector<QRect> shown;
      if (s.okShown) shown.push_back(s.ok);
      if (s.cancelShown) shown.push_back(s.cancel);
      if (s.yesShown) shown.push_back(s.yes);
      if (s.noShown) shown.push_back(s.no);
      for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(QRect(QPoint(0, 0), s.window).contains(shown[i])) << at;
        EXPECT_GE(shown[i].top(), s.text.bottom()) << at;
        // Starting at i + 1 compares each pair once: six pairs when all four buttons show.
        for (size_t j = i + 1; j < shown.size(); ++j)
          EXPECT_FALSE(shown[i].intersects(shown[j])) << at << " buttons " << i << " " << j;
      }
      // Cancel comes last here, unlike in the list of rectangles above: Yes with Cancel must
      // answer Yes, and only Cancel alone answers Cancel.
      const int first = (want & kAlertOk)    ? kAlertOk
                        : (want & kAlertYes) ? kAlertYes
                        : (want & kAlertNo)  ? kAlertNo
                                             : kAlertCancel;
      EXPECT_EQ(result, first) << at;
    }
  }
  // Tab to the next button: Enter answers with that one.
  const std::string body = Cp("Να συνεχίσω;");
  const int result =
      DriveModal([&]() { return AlertBox_Run("", body.c_str(), kAlertOk | kAlertCancel, 0, 1); },
                 [&](CTRVDialog* d) {
                   // Sets the focus directly with Tab's reason. OK would be the default of this
                   // pair, so an answer of Cancel shows that the focus wins.
                   d->GetDlgItemWidget(IDCANCEL)->setFocus(Qt::TabFocusReason);
                   QTest::keyClick(d->m_hWnd->focusWidget(), Qt::Key_Return);
                 });
  EXPECT_EQ(result, kAlertCancel);
}

// Global because the help opener below is a lambda without captures; the test zeroes it first.
int g_helpTopic = 0;

TEST_F(AlertBoxTest, HelpOpensTheTopicAndKeepsTheBoxOpen) {
  g_helpTopic = 0;
  Dlg_SetHelpOpener([](int32_t topic) { g_helpTopic = topic; });
  const std::string body = Cp("Με βοήθεια.");
  bool stillOpen = false;
  const int result = DriveModal([&]() { return AlertBox_Run("", body.c_str(), kAlertOk, 23, 1); },
                                [&](CTRVDialog* d) {
                                  ClickControl(d, ID_HELP);
                                  // Read between the Help click and the OK click, the only time it
                                  // can show that Help left the box open.
                                  stillOpen = d->m_hWnd->isVisible();
                                  QTest::keyClick(d->m_hWnd, Qt::Key_F1);
                                  ClickControl(d, IDOK);
                                });
  EXPECT_EQ(result, kAlertOk);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(g_helpTopic, 23);
}

int g_idleRuns = 0;

int32_t CountingTask(IdleTask*, int32_t) {
  ++g_idleRuns;
  return 1;
}

TEST_F(AlertBoxTest, IdleWorkGoesOnUnderTheBoxUnlessItIsHeld) {
  for (const int allowIdle : {1, 0}) {
    // A local whose address goes to the idle list, so it must be removed before this pass of the
    // loop ends.
    IdleTask task = {};
    Idle_AddTask(&task, CountingTask, kIdleUiUpdate);
    // Without this reset the held pass would start with the counts of the pass before and fail its
    // check for 0.
    g_idleRuns = 0;
    const std::string body = Cp("Περιμένετε.");
    DriveModal([&]() { return AlertBox_Run("", body.c_str(), kAlertOk, 0, allowIdle); },
               [&](CTRVDialog* d) {
                 // The two cases wait differently: runs are awaited up to 5 seconds and end the
                 // wait early, while their absence needs a fixed time, 120 ms or six passes of 20
                 // ms.
                 if (allowIdle) {
                   // The pump's passes, as soon as they come.
                   EXPECT_TRUE(QTest::qWaitFor([] { return g_idleRuns > 2; }, 5000));
                 } else {
                   // Nothing may come: long enough for several of the pump's
                   // 20 ms passes, had it been started (a timer of the box's
                   // own that the test cannot drive).
                   QTest::qWait(120);
                 }
                 ClickControl(d, IDOK);
               });
    Idle_RemoveTask(&task);
    if (allowIdle) {
      EXPECT_GT(g_idleRuns, 2);
    } else {
      EXPECT_EQ(g_idleRuns, 0);
    }
  }
}

// Three runs in a row, each depending on where the one before left the box.
TEST_F(AlertBoxTest, TheBoxReopensWhereTheUserLeftItInsideTheDesktop) {
  const std::string body = Cp("Θέση.");
  QPoint first;
  DriveModal([&]() { return AlertBox_Run("", body.c_str(), kAlertOk, 0, 1); },
             [&](CTRVDialog* d) {
               d->m_hWnd->move(40, 30);
               // Read back instead of assuming 40, 30, as the window system may place the window
               // elsewhere.
               first = d->m_hWnd->pos();
               ClickControl(d, IDOK);
             });
  QPoint second;
  DriveModal([&]() { return AlertBox_Run("", body.c_str(), kAlertOk, 0, 1); },
             [&](CTRVDialog* d) {
               second = d->m_hWnd->pos();
               // Dragged off the desktop's far corner ...
               d->m_hWnd->move(100000, 100000);
               ClickControl(d, IDOK);
             });
  EXPECT_EQ(second, first);
  QPoint third;
  QSize size;
  DriveModal([&]() { return AlertBox_Run("", body.c_str(), kAlertOk, 0, 1); },
             [&](CTRVDialog* d) {
               third = d->m_hWnd->pos();
               // With the frame, since pos() is the frame's corner too; the sum below is then the
               // outer edge.
               size = d->m_hWnd->frameGeometry().size();
               ClickControl(d, IDOK);
             });
  // ... it comes back inside.
  const QRect desktop = QApplication::primaryScreen()->geometry();
  // QRect::right() is the last pixel inside, hence the + 1: on a screen from 0 to 799, a box 300
  // wide must stand at 500.
  EXPECT_EQ(third.x() + size.width(), desktop.right() + 1);
  EXPECT_EQ(third.y() + size.height(), desktop.bottom() + 1);
}

// Called directly, without DriveModal, because no box is expected to drive. The answer is kAlertOk
// although only Yes and No were offered.
TEST_F(AlertBoxTest, NoBoxWhileTheMainWindowIsHidden) {
  desktop.MainWindow()->m_hWnd->hide();
  const std::string body = Cp("Αόρατο.");
  EXPECT_EQ(AlertBox_Run("", body.c_str(), kAlertYes | kAlertNo, 0, 1), kAlertOk);
  // No modal dialog may be left registered after the early answer.
  EXPECT_EQ(Dlg_InnermostModal(), nullptr);
}

}  // namespace
