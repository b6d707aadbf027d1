// Input around the sketch views, offscreen: the pointer leaving a view ends
// what hovering designated there, and a long operation's poll takes an Esc,
// a key or a click out of the input waiting, leaving the rest to arrive in
// order.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include "interact/mouse.h"
#include "platform/host.h"
#include "tests/app/app_fixture_qt.h"

namespace {

using namespace fw;
using apptest::AppTest;

class ViewInputTest : public AppTest {
 protected:
  // One idle pass of the program, past the framework's own idle work.
  void IdlePass() {
    for (long count = 0; count < 3; ++count) m_app->OnIdle(count);
  }
};

// Counts the presses a widget gets.
class PressCounter : public QObject {
 public:
  int keys = 0;
  int clicks = 0;
  std::vector<int> keyOrder;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      ++keys;
      keyOrder.push_back(static_cast<QKeyEvent*>(e)->key());
    }
    if (e->type() == QEvent::MouseButtonPress) ++clicks;
    return false;
  }
};

TEST_F(ViewInputTest, ThePointerLeavingTheViewEndsTheHover) {
  FreePoint(100, 100);
  RunUntilIdle();
  QWidget* view = Front()->GetActiveView()->m_hWnd;
  InputState::SetCursor(CPoint(view->mapToGlobal(QPoint(100, 100))));
  IdlePass();
  EXPECT_EQ(Mouse_GetPointerShape(), kShapeOverObject);
  // Over the status bar, outside every view: nothing is designated.
  QWidget* status = Frame().m_statusBar.m_hWnd;
  InputState::SetCursor(CPoint(status->mapToGlobal(status->rect().center())));
  IdlePass();
  EXPECT_EQ(Mouse_GetPointerShape(), kShapeArrow);
  // Back over the point, hovering starts again.
  InputState::SetCursor(CPoint(view->mapToGlobal(QPoint(100, 100))));
  IdlePass();
  EXPECT_EQ(Mouse_GetPointerShape(), kShapeOverObject);
  InputState::SetCursor(std::nullopt);
}

TEST_F(ViewInputTest, ALongOperationsPollTakesEscAndLeavesOtherKeysQueued) {
  QWidget* view = Front()->GetActiveView()->m_hWnd;
  PressCounter counter;
  view->installEventFilter(&counter);
  auto post = [&](QEvent::Type type, int key, bool repeat = false) {
    QCoreApplication::postEvent(view, new QKeyEvent(type, key, Qt::NoModifier, QString(), repeat));
  };
  struct Case {
    const char* what;
    int32_t bits;
    int key;
    bool repeat;
    int32_t interrupted;
    int delivered;  // key presses the view gets afterwards
  };
  for (const Case& c : {Case{"Esc for Esc", kHostInterruptEsc, Qt::Key_Escape, false, 1, 0},
                        Case{"another key for Esc", kHostInterruptEsc, Qt::Key_A, false, 0, 1},
                        Case{"any key", kHostInterruptKey, Qt::Key_A, false, 1, 0},
                        Case{"a repeat is no key", kHostInterruptKey, Qt::Key_A, true, 0, 0},
                        Case{"keys for a click", kHostInterruptClick, Qt::Key_A, false, 0, 1}}) {
    SCOPED_TRACE(c.what);
    counter.keys = 0;
    post(QEvent::KeyPress, c.key, c.repeat);
    post(QEvent::KeyRelease, c.key);
    EXPECT_EQ(Host_PollInterrupt(c.bits), c.interrupted);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.keys, c.delivered);
  }
  // One repeat is taken at a time; the key pressed after it interrupts.
  counter.keys = 0;
  post(QEvent::KeyPress, Qt::Key_A, true);
  post(QEvent::KeyPress, Qt::Key_B);
  post(QEvent::KeyRelease, Qt::Key_B);
  EXPECT_EQ(Host_PollInterrupt(kHostInterruptKey), 0);
  EXPECT_EQ(Host_PollInterrupt(kHostInterruptKey), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.keys, 0);
  // Nothing waiting: no interrupt.
  EXPECT_EQ(Host_PollInterrupt(kHostInterruptEsc | kHostInterruptKey | kHostInterruptClick), 0);
  // What the poll left arrives in its order.
  counter.keyOrder.clear();
  post(QEvent::KeyPress, Qt::Key_B);
  post(QEvent::KeyRelease, Qt::Key_B);
  post(QEvent::KeyPress, Qt::Key_C);
  post(QEvent::KeyRelease, Qt::Key_C);
  EXPECT_EQ(Host_PollInterrupt(kHostInterruptEsc), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.keyOrder, (std::vector<int>{Qt::Key_B, Qt::Key_C}));
  view->removeEventFilter(&counter);
}

TEST_F(ViewInputTest, ALongOperationsPollTakesAClick) {
  QWidget* view = Front()->GetActiveView()->m_hWnd;
  PressCounter counter;
  view->installEventFilter(&counter);
  const QPoint at(300, 300);
  QCoreApplication::postEvent(
      view, new QMouseEvent(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton,
                            Qt::LeftButton, {}));
  QCoreApplication::postEvent(
      view, new QMouseEvent(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, {}));
  EXPECT_EQ(Host_PollInterrupt(kHostInterruptEsc), 0);  // a click is no Esc: left queued
  EXPECT_EQ(Host_PollInterrupt(kHostInterruptClick), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.clicks, 0);  // taken with its release
  view->removeEventFilter(&counter);
}

}  // namespace
