// The single running copy: handing over a file, stale sockets, privacy.
#include "tests/shell/framework/fw_testapp_qt.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace fwtest {
namespace {

using namespace fw;
using Answer = CSingleInstance::Answer;

TEST(FwInstanceRequest, LinesAreReadStrictly) {
  struct Row {
    QString line;
    InstanceRequest::Kind kind;
    QString path;
  };
  const Row rows[] = {
      {"activate", InstanceRequest::Activate, {}},
      {"open /a/b c.trv", InstanceRequest::Open, "/a/b c.trv"},
      {"open relative.trv", InstanceRequest::Invalid, {}},
      {"open ", InstanceRequest::Invalid, {}},
      {"Activate", InstanceRequest::Invalid, {}},
      {"openx /a", InstanceRequest::Invalid, {}},
      {"", InstanceRequest::Invalid, {}},
      {QString("open /a") + QChar(0) + "b", InstanceRequest::Invalid, {}},
      {"open /a\rb", InstanceRequest::Invalid, {}},
  };
  for (const Row& row : rows) {
    const InstanceRequest request = ParseInstanceRequest(row.line);
    EXPECT_EQ(request.kind, row.kind) << row.line.toStdString();
    EXPECT_EQ(request.path, row.path) << row.line.toStdString();
  }
  EXPECT_EQ(InstanceRequestLine(QString()), QStringLiteral("activate"));
  EXPECT_EQ(InstanceRequestLine("/x/y.trv"), QStringLiteral("open /x/y.trv"));
  EXPECT_TRUE(InstanceRequestLine("/x/a\nb.trv").isEmpty());  // would not fit on a line
  QString line;
  EXPECT_TRUE(ReadInstanceLine("activate\r\n", &line));
  EXPECT_EQ(line, QStringLiteral("activate"));
  EXPECT_FALSE(ReadInstanceLine("activate", &line));       // no end
  EXPECT_FALSE(ReadInstanceLine("a\nactivate\n", &line));  // two lines
  EXPECT_FALSE(ReadInstanceLine(QByteArray(kMaxInstanceLine, 'x') + '\n', &line));
}

class FwInstanceTest : public AppTest {
 protected:
  QString SocketName() const { return Path("instance"); }
};

bool WaitFor(const std::function<bool()>& condition) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > 2000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

TEST_F(FwInstanceTest, ASecondCopyHandsItsFileToTheRunningOne) {
  ASSERT_TRUE(m_app->StartInstanceServer(SocketName()));
  const QString file = Path("handed.tst");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("TST1\x02\x00\x00\x00hi", 10));
  }
  // The second copy finds the first one serving the name.
  CSingleInstance second(nullptr);
  EXPECT_FALSE(second.Listen(SocketName()));
  EXPECT_EQ(CSingleInstance::HandOver(SocketName(), file), Answer::Ok);
  ASSERT_TRUE(WaitFor([this] { return OpenDocuments() == 1; }));
  CDocument* doc = m_app->Main()->MDIGetActive()->GetActiveDocument();
  EXPECT_EQ(doc->GetPathName(), file);
  EXPECT_EQ(CSingleInstance::HandOver(SocketName(), QString()), Answer::Ok);  // "activate"
  EXPECT_EQ(CSingleInstance::Send(SocketName(), QStringLiteral("nonsense")), Answer::Failed);
  EXPECT_EQ(OpenDocuments(), 1);
}

TEST_F(FwInstanceTest, WithoutARunningCopyThereIsNoAnswer) {
  EXPECT_EQ(CSingleInstance::Send(SocketName(), QStringLiteral("activate"), 200), Answer::NoServer);
}

TEST_F(FwInstanceTest, ASocketLeftBehindIsReplaced) {
  // A socket file nobody listens on, as a copy that ended badly leaves it.
  const QByteArray path = QFile::encodeName(SocketName());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ::close(fd);
  ASSERT_TRUE(QFile::exists(SocketName()));
  ASSERT_TRUE(m_app->StartInstanceServer(SocketName()));
  EXPECT_EQ(CSingleInstance::Send(SocketName(), QStringLiteral("activate")), Answer::Ok);
}

TEST_F(FwInstanceTest, TheSocketIsPrivateToTheUser) {
  CSingleInstance server([](const QString&) { return QStringLiteral("ok"); });
  ASSERT_TRUE(server.Listen(SocketName()));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(server.FullServerName()).constData(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & (S_IRWXG | S_IRWXO), 0u);
  EXPECT_TRUE(CSingleInstance::NameFor("TRV4MainWin").contains(QString::number(::getuid())));
}

TEST_F(FwInstanceTest, ARunningCopyInADialogAnswersBusyAndOpensNothing) {
  ASSERT_TRUE(m_app->StartInstanceServer(SocketName()));
  m_modal->passDialogs = true;
  CDialog dialog;
  Answer answer = Answer::Failed;
  QTimer::singleShot(10, [&] {
    answer = CSingleInstance::Send(SocketName(), InstanceRequestLine(Path("x.tst")));
    dialog.EndDialog(IDOK);
  });
  Watchdog bound(3000, [&] { dialog.EndDialog(IDCANCEL); });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(answer, Answer::Busy);
  RunUntilIdle();
  EXPECT_EQ(OpenDocuments(), 0);
}

TEST_F(FwInstanceTest, AnOverlongLineEndsTheConnection) {
  CSingleInstance server([](const QString&) { return QStringLiteral("ok"); });
  ASSERT_TRUE(server.Listen(SocketName()));
  const QString huge(kMaxInstanceLine + 10, u'x');
  EXPECT_EQ(CSingleInstance::Send(SocketName(), huge, 1000), Answer::Failed);
}

}  // namespace
}  // namespace fwtest
