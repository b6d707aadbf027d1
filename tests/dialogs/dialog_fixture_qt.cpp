/*
 * Brings up the framework's test program before a dialog test and takes it down afterwards, and
 * offers click and screenshot helpers. SetUp resets the fakes before Start opens the main window;
 * TearDown runs Stop before resetting the engine again. Start and Stop both clear the idle pump,
 * the help opener and the saved positions, so one test's settings don't reach the next.
 */
#include "tests/dialogs/dialog_fixture_qt.h"

#include "dialogs/dlg_hooks.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>

void TestDesktop::Start() {
  ASSERT_TRUE(dir.isValid());
  fw::InputState::Reset();
  fwtest::Log().clear();
  for (int level = 0; level < fwtest::kLevelCount; ++level) fwtest::FilterOf(level) = nullptr;
  fw::SetResourceProvider(&resources);
  modal = std::make_unique<ScriptedModal>();
  modal->passDialogs = true;
  app = std::make_unique<fwtest::TestApp>();
  // Set before InitInstance, so start-up already sees the profile path in the temporary directory.
  app->m_strProfileFile = dir.filePath(QStringLiteral("profile.ini"));
  ASSERT_TRUE(app->InitInstance());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(app->m_pMainWnd->m_hWnd));
  QCoreApplication::processEvents();
  Dlg_SetIdlePump(nullptr);
  Dlg_SetHelpOpener(nullptr);
  Dlg_SetDirtyRedraw(nullptr);
  Dlg_ForgetSavedPositions();
}

void TestDesktop::Stop() {
  Dlg_SetIdlePump(nullptr);
  Dlg_SetHelpOpener(nullptr);
  Dlg_ForgetSavedPositions();
  // Null when Start returned at its directory check: a failed ASSERT skips the test body, but
  // TearDown still runs.
  if (app) {
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    // Deferred deletions are flushed explicitly because processEvents does not deliver them
    // outside a running event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.reset();
  }
  modal.reset();
  fw::SetResourceProvider(nullptr);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  fwtest::Log().clear();
}

void DialogTest::SetUp() {
  fake::ResetEngine();
  fake::Reset();
  desktop.Start();
}

void DialogTest::TearDown() {
  desktop.Stop();
  fake::ResetEngine();
}

void SavePngOnRequest(QWidget* widget, const char* variable) {
  const char* path = std::getenv(variable);
  if (path == nullptr || *path == 0 || widget == nullptr) return;
  EXPECT_TRUE(widget->grab().toImage().save(QString::fromLocal8Bit(path), "PNG"));
}

void ClickControl(CTRVDialog* dialog, unsigned id) {
  auto* b = qobject_cast<QAbstractButton*>(dialog->GetDlgItemWidget(id));
  ASSERT_NE(b, nullptr) << id;
  // A check box or radio takes clicks on its box and text only, which
  // need not reach the middle of a wide control.
  if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
    // In a control 20 pixels high this clicks at (6, 10).
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    return;
  }
  QTest::mouseClick(b, Qt::LeftButton);
}
