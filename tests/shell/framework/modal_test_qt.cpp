// Modal loops: the program's dialog and the stand-ins of the system's
// message box, file dialog and colour chooser, run for real and ended by
// timers, or answered by the script.
#include "tests/shell/framework/fw_testapp_qt.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace fwtest {
namespace {

using namespace fw;
using Strings = std::vector<std::string>;

// Whatever modal window is still open after a while is closed, so that no
// test waits on a window.
// Closes whatever modal window is still open when the test's own answer
// never came; bound to the test's scope.
Watchdog Safety() {
  return Watchdog(3000, []() {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
}

class FwModalTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    m_doc = NewDocument();
    ASSERT_NE(m_doc, nullptr);
    m_view = ViewOf(m_doc);
    Log().clear();
  }
  TestDoc* m_doc = nullptr;
  TestView* m_view = nullptr;
};

TEST_F(FwModalTest, TheProgramsDialogTakesEscapeAndEnter) {
  m_modal->passDialogs = true;
  for (const auto& [key, result] :
       {std::pair{Qt::Key_Escape, int(IDCANCEL)}, {Qt::Key_Return, int(IDOK)}}) {
    CDialog dialog;
    QTimer::singleShot(10, [&dialog, key = key]() {
      if (dialog.m_hWnd) QTest::keyClick(dialog.m_hWnd, key);
    });
    Watchdog bound(3000, [&dialog]() { dialog.EndDialog(-2); });
    EXPECT_EQ(dialog.DoModal(), result);
  }
  // The script answers without a window.
  m_modal->passDialogs = false;
  m_modal->dialogAnswers.push_back(IDOK);
  CDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(m_modal->dialogs, (std::vector<std::string>{"CDialog"}));
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(FwModalTest, TheDisabledFramesAcceleratorsDoNotRunInADialog) {
  m_modal->passDialogs = true;
  CDialog dialog;
  QTimer::singleShot(10, [&dialog]() {
    if (dialog.m_hWnd == nullptr) return;
    QTest::keyClick(dialog.m_hWnd, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(dialog.m_hWnd, Qt::Key_F5);
    dialog.EndDialog(IDOK);
  });
  Watchdog bound(3000, [&dialog]() { dialog.EndDialog(-2); });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(Log().empty());
  QTest::keyClick(m_view->m_hWnd, Qt::Key_F5);
  EXPECT_EQ(Log(), (Strings{"doc:accel-f5"}));
}

TEST_F(FwModalTest, TimersRunInsideAMessageBoxWithoutTheProgramsFilters) {
  m_modal->passMessageBoxes = true;
  int filtered = 0;
  FilterOf(kApp) = [&filtered](const MSG& msg) {
    if (msg.message == WM_TIMER) ++filtered;
    return false;
  };
  QString caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  ptrdiff_t ticksBefore = 0;
  ptrdiff_t ticksInside = 0;
  int filteredBefore = 0;
  auto ticks = [] { return std::count(Log().begin(), Log().end(), "timer 4"); };
  m_view->SetTimer(4, 5);
  const int answer =
      DriveQtModal([&]() { return AfxMessageBox(QStringLiteral("Question?"), MB_YESNO); },
                   [&](QWidget* w) {
                     auto* box = qobject_cast<QMessageBox*>(w);
                     ASSERT_NE(box, nullptr);
                     caption = box->windowTitle();
                     icon = box->icon();
                     for (QAbstractButton* b : box->buttons()) buttons << b->text();
                     ticksBefore = ticks();
                     filteredBefore = filtered;
                     // The next tick of the window timer, inside the box's loop.
                     EXPECT_TRUE(QTest::qWaitFor([&] { return ticks() > ticksBefore; }, 5000));
                     ticksInside = ticks();
                     box->buttons()[0]->click();
                   });
  m_view->KillTimer(4);
  EXPECT_TRUE(answer == IDYES || answer == IDNO);
  EXPECT_EQ(caption, QStringLiteral("Test"));
  EXPECT_EQ(icon, QMessageBox::Warning);  // the default icon of a question type
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{QString::fromUtf8("&Ναι"), QString::fromUtf8("Ό&χι")}));
  // The window timer ticked inside the box's loop, unseen by the filters.
  EXPECT_GT(ticksInside, ticksBefore);
  EXPECT_EQ(filtered, filteredBefore);
}

class PickyFileDialog : public CFileDialog {
 public:
  using CFileDialog::CFileDialog;
  bool OnFileNameOK() override {
    Note("check " + GetFileName().toStdString());
    return !GetFileName().endsWith(QStringLiteral(".tst"));  // anything else stays open
  }
};

TEST_F(FwModalTest, TheFileDialogChecksNamesThroughOnFileNameOK) {
  m_modal->passFileDialogs = true;
  for (const char* name : {"a.txt", "a.tst"}) {
    QFile f(Path(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  PickyFileDialog dialog(true, QString(), QString(), OFN_FILEMUSTEXIST,
                         QStringLiteral("Test files (*.tst)|*.tst|All|*||"));
  dialog.m_ofn.lpstrInitialDir = m_dir.path();
  bool forcedOwn = true;
  QTimer::singleShot(50, [&]() {
    auto* widget = qobject_cast<QFileDialog*>(dialog.GetDialogWidget());
    if (widget == nullptr) return;
    // The desktop's dialog is not refused; offscreen there is none, and
    // Qt's own runs.
    forcedOwn = widget->testOption(QFileDialog::DontUseNativeDialog);
    widget->selectNameFilter(widget->nameFilters().value(1));
    // Typed, as the user types it (the dialog reads its folder in the background).
    auto* name = widget->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr) return;
    name->setFocus();  // typing happens there: what was selected before goes
    name->setText(Path("a.txt"));
    QMetaObject::invokeMethod(widget, "accept", Qt::DirectConnection);  // refused: it stays
    // What the folder view selected from the first name must not stand.
    if (auto* list = widget->findChild<QAbstractItemView*>(QStringLiteral("listView")))
      list->selectionModel()->clear();
    name->setText(Path("a.tst"));
    QMetaObject::invokeMethod(widget, "accept", Qt::DirectConnection);
  });
  Watchdog bound = Safety();
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(forcedOwn);
  EXPECT_EQ(dialog.GetPathName(), Path("a.tst"));
  EXPECT_EQ(Log(), (Strings{"check a.txt", "check a.tst"}));
}

TEST_F(FwModalTest, AScriptedNameTheCheckRefusesIsAskedForAgain) {
  m_modal->fileAnswers.push_back({IDOK, {Path("x.txt")}, 2});
  m_modal->fileAnswers.push_back({IDOK, {Path("y.tst")}, 1});
  PickyFileDialog dialog(false, QStringLiteral("tst"), QStringLiteral("proposed"));
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetPathName(), Path("y.tst"));
  EXPECT_EQ(dialog.m_ofn.nFilterIndex, 1u);
  ASSERT_EQ(m_modal->fileDialogs.size(), 2u);
  EXPECT_EQ(m_modal->fileDialogs[0].file, QStringLiteral("proposed"));
}

TEST_F(FwModalTest, TheColourChooserKeepsTheCustomColoursOfItsCaller) {
  m_modal->passColorDialogs = true;
  COLORREF table[16] = {};
  table[3] = 0x123456;
  CColorDialog dialog(0x030201, CC_RGBINIT | CC_FULLOPEN);
  dialog.m_cc.lpCustColors = table;
  QColor initial;
  QTimer::singleShot(50, [&]() {
    auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    if (chooser == nullptr) return;
    initial = chooser->currentColor();
    QColorDialog::setCustomColor(5, QColor(10, 20, 30));  // the user edits a swatch
    chooser->setCurrentColor(QColor(40, 50, 60));
    chooser->accept();
  });
  Watchdog bound = Safety();
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(initial, QColor(1, 2, 3));
  EXPECT_EQ(dialog.GetColor(), COLORREF(0x3C3228));
  EXPECT_EQ(table[5], COLORREF(0x1E140A));
  EXPECT_EQ(table[3], COLORREF(0x123456));
}

}  // namespace
}  // namespace fwtest
