// Modal means modal in the program's own window: while the alert box or the
// file dialog runs its loop, the main window's shortcuts (accelerators, the
// menus' Ctrl shortcuts, the toolbox keys and the middle button) do
// nothing; the file dialog gets the program's filters, folder and default
// extension, and the engine's idle work goes on inside it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTest>

#include "dialogs/alert_box_qt.h"
#include "engine/base/idle.h"
#include "interact/toolbox.h"
#include "platform/menus/menu_build.h"
#include "platform/qt_text_qt.h"
#include "tests/app/app_fixture_qt.h"
#include "tests/support/modal_script_qt.h"

namespace {

using namespace fw;
using apptest::AppTest;

int g_idleRuns = 0;

int32_t CountingTask(IdleTask*, int32_t) {
  ++g_idleRuns;
  return 1;
}

class ModalAppTest : public AppTest {
 protected:
  struct Selection {
    int32_t group = 0;
    int32_t index = 0;
    friend bool operator==(const Selection&, const Selection&) = default;
  };
  static Selection ToolboxSelection() {
    Selection s;
    Toolbox_GetSelection(&s.group, &s.index);
    return s;
  }
  int Documents() const { return m_app->m_pDocManager->GetOpenDocumentCount(); }
  // Every key and click that the main window takes as a shortcut.
  static void PressTheShortcuts(QWidget* target) {
    QTest::keyClick(target, Qt::Key_O, Qt::ControlModifier);        // File > Open
    QTest::keyClick(target, Qt::Key_N, Qt::ControlModifier);        // File > New
    QTest::keyClick(target, Qt::Key_Right, Qt::ShiftModifier);      // the next toolbox tool
    QTest::keyClick(target, Qt::Key_Down, Qt::ShiftModifier);       // the next toolbox group
    QTest::mouseClick(target, Qt::MiddleButton, {}, QPoint(3, 3));  // the next toolbox tool
    // The File menu's mnemonic ("&Αρχείο"): no menu opens.
    QTest::sendKeyEvent(QTest::Click, target, Qt::Key(0x0391), QString::fromUtf8("α"),
                        Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  }
};

TEST_F(ModalAppTest, TheMainWindowsShortcutsWaitWhileTheAlertBoxIsUp) {
  uint32_t open = 0;
  ASSERT_TRUE(Menu_FindCtrlShortcut('O', &open));  // the menus' own Ctrl+O
  m_modal->passDialogs = true;
  const Selection before = ToolboxSelection();
  const int documents = Documents();
  bool openAll = true;
  const std::string text = Cp1253_FromQString(QString::fromUtf8("Το σχήμα δεν έχει κέντρο."));
  const int answer = DriveModal([&]() { return AlertBox_Run("", text.c_str(), kAlertOk, 0, 1); },
                                [&](CTRVDialog* d) {
                                  PressTheShortcuts(d->m_hWnd->focusWidget());
                                  PressTheShortcuts(d->m_hWnd);
                                  openAll = d->ContinueModal();
                                  QTest::keyClick(d->m_hWnd->focusWidget(), Qt::Key_Return);
                                });
  RunUntilIdle();
  EXPECT_TRUE(openAll) << "a shortcut ended the alert";
  EXPECT_EQ(answer, kAlertOk);
  EXPECT_TRUE(m_modal->fileDialogs.empty());
  EXPECT_EQ(Documents(), documents);
  EXPECT_EQ(ToolboxSelection(), before);

  // Without the box the same keys act.
  m_modal->fileAnswers.push_back({IDCANCEL, {}, 0});
  QWidget* view = Front()->GetActiveView()->m_hWnd;
  QTest::keyClick(view, Qt::Key_O, Qt::ControlModifier);
  RunUntilIdle();
  EXPECT_EQ(m_modal->fileDialogs.size(), 1u);
  QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_NE(ToolboxSelection(), before);
  QTest::sendKeyEvent(QTest::Click, view, Qt::Key(0x0391), QString::fromUtf8("α"), Qt::AltModifier);
  QWidget* menu = QApplication::activePopupWidget();
  EXPECT_NE(menu, nullptr);
  if (menu) menu->close();
}

TEST_F(ModalAppTest, TheFileDialogHasTheProgramsFiltersFolderAndExtensionAndTakesTheKeys) {
  m_modal->passFileDialogs = true;
  const QString folder = trv::InitialFolder();
  trv::InitialFolder() = m_dir.path() + QLatin1Char('/');
  IdleTask task = {};
  Idle_AddTask(&task, CountingTask, kIdleUiUpdate);
  struct Seen {
    QString folder;
    QStringList filters;
    QString suffix;
    bool save = false;
    bool idleWent = false;
    int dialogs = 0;
  };
  const int documents = Documents();
  auto look = [&](unsigned command) {
    Seen seen;
    DriveQtModal(
        [&]() {
          m_app->MainFrame()->SendCommand(command);
          return 0;
        },
        [&](QWidget* w) {
          auto* dialog = qobject_cast<QFileDialog*>(w);
          ASSERT_NE(dialog, nullptr);
          seen.folder = dialog->directory().absolutePath();
          seen.filters = dialog->nameFilters();
          seen.suffix = dialog->defaultSuffix();
          seen.save = dialog->acceptMode() == QFileDialog::AcceptSave;
          // The engine's idle passes go on inside the dialog's loop.
          g_idleRuns = 0;
          seen.idleWent = QTest::qWaitFor([] { return g_idleRuns > 2; }, 5000);
          PressTheShortcuts(dialog->focusWidget());
          for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QFileDialog*>(top) && top->isVisible()) ++seen.dialogs;
          dialog->reject();
        });
    RunUntilIdle();
    return seen;
  };
  const Selection before = ToolboxSelection();
  const Seen open = look(ID_FILE_OPEN);
  EXPECT_EQ(open.folder, m_dir.path());
  ASSERT_EQ(open.filters.size(), 2);
  EXPECT_TRUE(open.filters[0].startsWith(QString::fromUtf8("Αρχεία του Trivarium")));
  EXPECT_TRUE(open.filters[0].contains(QStringLiteral("*.trv *.tr4")));
  EXPECT_FALSE(open.save);
  EXPECT_TRUE(open.idleWent);
  EXPECT_EQ(open.dialogs, 1);
  EXPECT_EQ(Documents(), documents);
  EXPECT_EQ(ToolboxSelection(), before);

  const Seen save = look(ID_FILE_SAVE_AS);
  EXPECT_EQ(save.folder, m_dir.path());
  ASSERT_EQ(save.filters.size(), 6);
  EXPECT_TRUE(save.filters[5].contains(QStringLiteral("*.png"))) << save.filters[5].toStdString();
  EXPECT_EQ(save.suffix, QStringLiteral("trv"));
  EXPECT_TRUE(save.save);
  EXPECT_TRUE(save.idleWent);
  EXPECT_EQ(save.dialogs, 1);
  Idle_RemoveTask(&task);
  EXPECT_EQ(Documents(), documents);
  trv::InitialFolder() = folder;
}

}  // namespace
