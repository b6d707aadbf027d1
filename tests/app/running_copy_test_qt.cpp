// The program's start beside another user's program that lies in wait on
// its running-copy socket.
#include <QFileInfo>

#include "tests/app/app_fixture_qt.h"
#include "tests/support/running_copy_qt.h"

namespace apptest {
namespace {

class RunningCopyTest : public AppTest {
 protected:
  QTemporaryDir m_runtime;
  ScopedRuntimeFolder m_scope{m_runtime.path()};
};

TEST_F(RunningCopyTest, AListenerOfAnotherUserNeitherHearsTheStartNorEndsIt) {
  ASSERT_TRUE(m_runtime.isValid());
  const QString file = Path("mine.trv");
  SaveAs(file);
  ASSERT_TRUE(QFileInfo::exists(file));
  Stop();
  const QString name = CSingleInstance::NameFor(QStringLiteral("TRV4MainWin"));
  ASSERT_FALSE(name.isEmpty());
  ForeignListener foreign(name);
  ASSERT_TRUE(foreign.Listening());
  // The program as its user starts it, with a file of theirs.
  m_beforeStart = [&](trv::CTrvApp& app) {
    app.m_singleInstance = true;
    app.m_arguments = QStringList{QStringLiteral("trivarium"), file};
  };
  Start();
  // It started as the first copy: its window is up, with the file.
  ASSERT_NE(m_app->m_pMainWnd, nullptr);
  EXPECT_TRUE(m_app->m_pMainWnd->m_hWnd->isVisible());
  EXPECT_TRUE(m_app->m_startupFinished);
  ASSERT_NE(Front(), nullptr);
  EXPECT_EQ(Front()->GetPathName(), file);
  // The socket is this user's on this display, in the runtime folder.
  EXPECT_EQ(QFileInfo(name).path(), m_runtime.path());
  EXPECT_TRUE(QFileInfo(name).fileName().startsWith(QStringLiteral("TRV4MainWin-") +
                                                    QString::number(::geteuid()) + u'-'));
  // The listener was reached and hung up on: not a byte of the request.
  ASSERT_TRUE(foreign.WaitForConnections(1));
  const std::string received = foreign.Received();
  EXPECT_EQ(received.find_first_not_of("[]"), std::string::npos) << received;
  // The program serves the name itself now, for its user's later copies.
  foreign.StopPretending();
  EXPECT_EQ(CSingleInstance::Send(name, QStringLiteral("activate")), CSingleInstance::Answer::Ok);
}

}  // namespace
}  // namespace apptest
