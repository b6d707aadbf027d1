#include "tests/dialogs/dialog_fixture_qt.h"

#include "dialogs/dlg_hooks.h"

#include <QAbstractButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>

void DialogTest::SetUp() {
  fake::ResetEngine();
  fake::Reset();
  AppTest::SetUp();
  m_modal->passDialogs = true;
  Dlg_ForgetSavedPositions();
  Dlg_SetIdlePump(nullptr);
  Dlg_SetHelpOpener(nullptr);
  Dlg_SetDirtyRedraw(nullptr);
}

void DialogTest::TearDown() {
  Dlg_SetIdlePump(nullptr);
  Dlg_SetHelpOpener(nullptr);
  Dlg_ForgetSavedPositions();
  AppTest::TearDown();
  fake::ResetEngine();
}

int DialogTest::DriveModal(const std::function<int()>& open,
                           const std::function<void(CTRVDialog*)>& act) {
  QTimer poll;
  poll.setInterval(5);
  bool acted = false;
  QObject::connect(&poll, &QTimer::timeout, [&]() {
    CTRVDialog* d = Dlg_InnermostModal();
    if (acted || d == nullptr || d->m_hWnd == nullptr || !d->m_hWnd->isVisible()) return;
    acted = true;
    poll.stop();
    act(d);
  });
  poll.start();
  Watchdog bound(5000, []() {
    if (CTRVDialog* d = Dlg_InnermostModal()) d->EndDialog(-2);
  });
  const int result = open();
  EXPECT_TRUE(acted) << "the dialog never showed";
  return result;
}

void DialogTest::SavePngOnRequest(QWidget* widget, const char* variable) {
  const char* path = std::getenv(variable);
  if (path == nullptr || *path == 0 || widget == nullptr) return;
  EXPECT_TRUE(widget->grab().toImage().save(QString::fromLocal8Bit(path), "PNG"));
}

void ClickControl(CTRVDialog* dialog, unsigned id) {
  auto* b = qobject_cast<QAbstractButton*>(dialog->GetDlgItemWidget(id));
  ASSERT_NE(b, nullptr) << id;
  QTest::mouseClick(b, Qt::LeftButton);
}
