/*
 * Alerts and questions go straight to the framework's message box over the main window. Progress
 * runs as Begin, repeated Set calls, then End: Begin disables the main window and End enables it
 * again, so each Begin needs its End.
 */
#include "shell/alert_stand_in_qt.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/progress.h"
#include "shell/framework/fw.h"

namespace {

QWidget* Owner() {
  fw::CWnd* main = fw::AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : nullptr;
}

void EnableMain(bool enable) {
  if (fw::CWnd* main = fw::AfxGetMainWnd()) main->EnableWindow(enable);
}

}  // namespace

void AlertStandIn_Show(const QString& caption, const QString& text, int32_t, int32_t) {
  fw::ShowMessageBox(fw::AfxGetMainWnd(), text, caption, fw::MB_OK | fw::MB_ICONEXCLAMATION);
}

int32_t AlertStandIn_Ask(const QString& caption, const QString& text, unsigned type) {
  return fw::ShowMessageBox(fw::AfxGetMainWnd(), text, caption, type);
}

QWidget* ProgressStandIn_Begin(const QString& message, int32_t range, int32_t cancellable) {
  // A window of its own over the main frame, which waits disabled.
  auto* window = new QWidget(nullptr, Qt::Dialog);
  if (QWidget* owner = Owner()) {
    window->move(owner->geometry().center() - QPoint(150, 40));
  }
  window->setObjectName(QStringLiteral("ProgressWindow"));
  window->setWindowTitle(QStringLiteral("Trivarium"));
  auto* layout = new QVBoxLayout(window);
  layout->addWidget(new QLabel(message, window));
  auto* bar = new QProgressBar(window);
  bar->setObjectName(QStringLiteral("ProgressBar"));
  // Qt shows a bar with range 0 to 0 as a busy indicator, so a range of zero or less becomes 100.
  bar->setRange(0, range > 0 ? range : 100);
  layout->addWidget(bar);
  if (cancellable) {
    auto* cancel = new QPushButton(QString::fromUtf8("Άκυρο"), window);
    QObject::connect(cancel, &QPushButton::clicked, [] { Win_CancelProgress(); });
    layout->addWidget(cancel);
  }
  window->show();
  EnableMain(false);
  return window;
}

void ProgressStandIn_Set(QWidget* window, int32_t position) {
  if (!window) return;
  // The bar is found by the object name Begin gave it, so the two names must match.
  if (auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar")))
    bar->setValue(position);
  // Lets the bar repaint and a Cancel click arrive while the caller's work holds the thread; other
  // handlers can run inside this call too.
  QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
}

void ProgressStandIn_End(QWidget* window) {
  // Runs even for a null window, whose delete does nothing.
  EnableMain(true);
  delete window;
}
