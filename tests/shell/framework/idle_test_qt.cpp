// Idle processing, timers and modal loops on the test program.
#include "tests/shell/framework/fw_testapp_qt.h"

#include <QEventLoop>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace fwtest {
namespace {

using namespace fw;
using Counts = std::vector<long>;

class TestDialog : public CDialog {
  DECLARE_DYNAMIC(TestDialog)

 public:
  Counts kicks;
  long limit = 2;
  bool OnKickIdle(long count) override {
    kicks.push_back(count);
    return count < limit;
  }
};

IMPLEMENT_DYNAMIC(TestDialog, CDialog)

// Events until the condition holds (a bound of a few seconds, not a timing).
template <class Condition>
bool WaitFor(Condition condition) {
  return QTest::qWaitFor(condition, 5000);
}

bool Logged(const std::string& entry) {
  return std::find(Log().begin(), Log().end(), entry) != Log().end();
}

class FwIdleTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    m_doc = NewDocument();
    ASSERT_NE(m_doc, nullptr);
    m_view = ViewOf(m_doc);
    RunUntilIdle();
    m_app->m_idleCounts.clear();
    Log().clear();
  }
  Counts IdleCounts() {
    RunUntilIdle();
    Counts counts = m_app->m_idleCounts;
    m_app->m_idleCounts.clear();
    return counts;
  }
  QWindow* Window() const { return m_view->m_hWnd->window()->windowHandle(); }
  QPoint InWindow(QPoint local) const {
    return m_view->m_hWnd->mapTo(m_view->m_hWnd->window(), local);
  }

  TestDoc* m_doc = nullptr;
  TestView* m_view = nullptr;
};

TEST_F(FwIdleTest, OnIdleRunsWithRisingCountsUntilItAsksForNoMore) {
  m_app->m_idleLimit = 3;
  m_app->KickIdle();
  EXPECT_EQ(IdleCounts(), (Counts{0, 1, 2, 3}));
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(m_app->m_idleCounts.empty());
  // The base asks for more at count 0 only.
  EXPECT_TRUE(m_app->CWinApp::OnIdle(0));
  EXPECT_FALSE(m_app->CWinApp::OnIdle(1));
}

TEST_F(FwIdleTest, InputTimersAndPostedCommandsStartItAgainFromZero) {
  m_app->m_idleLimit = 1;
  const QPoint at = InWindow(QPoint(20, 20));
  QTest::mouseMove(Window(), at);
  IdleCounts();
  unsigned threadTimer = 0;
  static int threadTicks;
  threadTicks = 0;
  struct Row {
    const char* what;
    std::function<void()> act;
    bool restarts;
  };
  const Row rows[] = {
      {"a key", [&] { QTest::keyClick(m_view->m_hWnd, Qt::Key_A); }, true},
      {"a move", [&] { QTest::mouseMove(Window(), at + QPoint(5, 0)); }, true},
      {"a move to the same place", [&] { QTest::mouseMove(Window(), at + QPoint(5, 0)); }, false},
      {"a click", [&] { QTest::mouseClick(Window(), Qt::LeftButton, {}, at + QPoint(5, 0)); },
       true},
      {"a window timer",
       [&] {
         m_view->SetTimer(7, 1000);
         ASSERT_TRUE(m_view->ExpireTimer(7));  // its tick, now
         ASSERT_TRUE(Logged("timer 7"));
         m_view->KillTimer(7);
       },
       true},
      {"a thread timer",
       [&] {
         threadTimer = SetThreadTimer(1, [](unsigned, uint32_t) { ++threadTicks; });
         WaitFor([] { return threadTicks > 0; });
         KillThreadTimer(threadTimer);
       },
       true},
      {"a posted command", [&] { m_app->Main()->PostCommand(ID_CMD_NONE); }, true},
      {"a paint",
       [&] {
         m_view->Invalidate(false);
         m_view->UpdateWindow();
       },
       false},
  };
  for (const Row& row : rows) {
    IdleCounts();
    row.act();
    const Counts counts = IdleCounts();
    if (row.restarts) {
      ASSERT_GE(counts.size(), 2u) << row.what;
      EXPECT_EQ(counts[0], 0) << row.what;
      EXPECT_EQ(counts[1], 1) << row.what;
    } else {
      EXPECT_TRUE(counts.empty()) << row.what;
    }
  }
}

TEST_F(FwIdleTest, NoIdleInANestedLoopOrWhileAPopupIsOpen) {
  // The key in a nested loop asks for idle time; the loop ends once the
  // idle driver has had its turn there (and stopped, finding the loop).
  QEventLoop loop;
  bool keyed = false;
  QTimer::singleShot(0, [&] {
    QTest::keyClick(m_view->m_hWnd, Qt::Key_A);
    keyed = true;
  });
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (keyed && !m_app->IsIdleScheduled()) loop.quit();
  });
  poll.start(1);
  Watchdog bound(5000, [&] { loop.quit(); });
  loop.exec();
  poll.stop();
  EXPECT_TRUE(keyed);
  EXPECT_FALSE(m_app->IsIdleScheduled());
  EXPECT_TRUE(m_app->m_idleCounts.empty());

  QMenu menu;
  menu.addAction(QStringLiteral("item"));
  menu.popup(QPoint(30, 30));
  QTest::keyClick(m_view->m_hWnd, Qt::Key_B);
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(m_app->m_idleCounts.empty());
  menu.hide();
  // Input after the popup has closed starts it again.
  QTest::keyClick(m_view->m_hWnd, Qt::Key_C);
  EXPECT_FALSE(IdleCounts().empty());
}

// The program's own dialog: its kick-idle runs in its loop, the
// application's OnIdle does not; the owner takes no input meanwhile; the
// filters still see the loop's timer messages. A system dialog's loop runs
// without the filters.
TEST_F(FwIdleTest, TheProgramsModalDialogKeepsItsOwnIdleAndTheFilters) {
  m_modal->passDialogs = true;
  int filteredTimers = 0;
  FilterOf(kApp) = [&](const MSG& msg) {
    if (msg.message == WM_TIMER && msg.wParam == 9) ++filteredTimers;
    return false;
  };
  m_view->SetTimer(9, 20);  // its ticks start the dialog's idle again too
  TestDialog dialog;
  bool ownerEnabled = true;
  // Once the dialog's idle passes have run, inside its loop.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (dialog.kicks.size() < 3) return;
    poll.stop();
    ownerEnabled = m_app->Main()->IsWindowEnabled();
    m_view->ExpireTimer(9);                      // a tick of the view's timer
    QTest::keyClick(m_view->m_hWnd, Qt::Key_A);  // to the disabled owner: nothing arrives
    dialog.EndDialog(IDOK);
  });
  poll.start(1);
  Watchdog bound(5000, [&] { dialog.EndDialog(IDCANCEL); });  // never waits long
  Log().clear();
  const int result = dialog.DoModal();
  EXPECT_EQ(result, IDOK);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(m_app->Main()->IsWindowEnabled());
  EXPECT_FALSE(Logged("keydown 41"));
  ASSERT_GE(dialog.kicks.size(), 3u);
  EXPECT_EQ((Counts{dialog.kicks[0], dialog.kicks[1], dialog.kicks[2]}), (Counts{0, 1, 2}));
  EXPECT_TRUE(m_app->m_idleCounts.empty());
  EXPECT_GT(filteredTimers, 0);

  // After the loop the application's idle processing starts from 0.
  const Counts after = IdleCounts();
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.front(), 0);

  filteredTimers = 0;
  Log().clear();
  {
    ModalLoopScope scope(LoopKind::System);
    QEventLoop loop;
    QTimer::singleShot(0, [&] {
      m_view->ExpireTimer(9);
      loop.quit();
    });
    loop.exec();
  }
  EXPECT_TRUE(Logged("timer 9"));  // the tick came, unseen by the filters
  EXPECT_EQ(filteredTimers, 0);
  m_view->KillTimer(9);
}

TEST_F(FwIdleTest, WindowTimersTickUntilKilled) {
  m_view->SetTimer(3, 1);
  ASSERT_TRUE(WaitFor([] { return std::count(Log().begin(), Log().end(), "timer 3") >= 3; }));
  EXPECT_TRUE(m_view->KillTimer(3));
  EXPECT_FALSE(m_view->KillTimer(3));
  EXPECT_FALSE(m_view->ExpireTimer(3));
  Log().clear();
  // Twenty periods of the killed timer: no tick may come (a timer that is
  // gone cannot be driven).
  QTest::qWait(20);
  EXPECT_FALSE(Logged("timer 3"));
}

// A quit posted before the run loop starts ends it before it waits; one
// posted while it runs ends it at once; the code is Run's answer, and a
// nested pump hears of the quit.
TEST_F(FwIdleTest, APostedQuitEndsTheRunLoop) {
  // A guard against a loop that would not end: the test fails, not hangs.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });

  guard.start(5000);
  bool pumpSawQuit = false;
  QTimer::singleShot(0, [&] {
    AfxPostQuitMessage(7);
    pumpSawQuit = !m_app->PumpMessage();
  });
  EXPECT_EQ(m_app->Run(), 7);
  EXPECT_TRUE(pumpSawQuit);
  EXPECT_TRUE(m_app->IsQuitPosted());

  // Again, posted before Run: no waiting at all (the guard never fired).
  guard.start(5000);
  AfxPostQuitMessage(3);
  EXPECT_EQ(m_app->Run(), 3);
  EXPECT_TRUE(guard.isActive());
  guard.stop();
}

}  // namespace
}  // namespace fwtest
