// The single running copy: handing over a file, stale sockets, privacy.
#include "tests/shell/framework/fw_testapp_qt.h"
#include "tests/support/running_copy_qt.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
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

TEST(FwInstanceName, CarriesTheUserAndTheDisplay) {
  struct Row {
    const char* platform;
    const char* x11;
    const char* wayland;
    const char* display;
  };
  const Row rows[] = {
      {"xcb", ":0", "", ":0"},
      {"xcb", ":0.0", "", ":0"},  // screen 0 is what ":0" means
      {"xcb", ":0.1", "", ":0.1"},
      {"xcb", "localhost:10.0", "wayland-0", "localhost:10"},
      // On Wayland the windows are not on the X11 display beside it.
      {"wayland", ":0", "wayland-1", "wayland-1"},
      {"wayland-egl", ":0", "", "wayland-0"},
      {"", ":1", "wayland-0", ":1"},
      {"", "", "wayland-2", "wayland-2"},
      {"offscreen", ":0", "wayland-0", "offscreen"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.platform) + " " + row.x11 + " " + row.wayland);
    EXPECT_EQ(InstanceDisplay(row.platform, row.x11, row.wayland), QString(row.display));
  }
  const QString folder = QStringLiteral("/run/user/1000");
  const QString name = InstanceSocketName(folder, "TRV4MainWin", 1000, ":0");
  EXPECT_EQ(name, QStringLiteral("/run/user/1000/TRV4MainWin-1000-%3A0"));
  // Another display, another user: another socket.
  EXPECT_NE(InstanceSocketName(folder, "TRV4MainWin", 1000, ":1"), name);
  EXPECT_NE(InstanceSocketName(folder, "TRV4MainWin", 1001, ":0"), name);
  EXPECT_NE(InstanceSocketName(folder, "TRV4MainWin", 1000, "/0"), name);
  // A display given as a long path still gives a name the system takes,
  // one of its own.
  const QString longA = InstanceSocketName(folder, "TRV4MainWin", 1000, QString(200, u'a'));
  const QString longB = InstanceSocketName(folder, "TRV4MainWin", 1000, QString(200, u'b'));
  EXPECT_LT(QFile::encodeName(longA).size(), qsizetype(sizeof(sockaddr_un::sun_path)));
  EXPECT_TRUE(longA.startsWith(folder + QStringLiteral("/TRV4MainWin-1000-")));
  EXPECT_NE(longA, longB);

  // The program's own name: in the runtime folder, this user, this display.
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  ScopedRuntimeFolder scope(runtime.path());
  const QString display =
      InstanceDisplay(QGuiApplication::platformName(), qEnvironmentVariable("DISPLAY"),
                      qEnvironmentVariable("WAYLAND_DISPLAY"));
  EXPECT_EQ(CSingleInstance::NameFor("TRV4MainWin"),
            InstanceSocketName(runtime.path(), "TRV4MainWin", ::geteuid(), display));
}

TEST(FwInstanceFolder, OnlyAFolderOfTheUserClosedToOthers) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto make = [&](const char* name, mode_t mode) {
    const QString path = dir.filePath(name);
    EXPECT_EQ(::mkdir(QFile::encodeName(path).constData(), mode), 0);
    EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);  // past the umask
    return path;
  };
  const QString closed = make("closed", 0700);
  const QString open = make("open", 0750);
  const QString ours = QStringLiteral("/trivarium-") + QString::number(::geteuid());
  // A private runtime folder is the one; without one, ours is made closed.
  EXPECT_EQ(InstancePrivateFolder(closed, dir.filePath("t1")), closed);
  const QString t1 = make("t1", 0700);
  EXPECT_EQ(InstancePrivateFolder(QString(), t1), t1 + ours);
  struct stat info {};
  ASSERT_EQ(::lstat(QFile::encodeName(t1 + ours).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(InstancePrivateFolder(QString(), t1), t1 + ours);  // found again
  // A runtime folder others may enter is passed over.
  EXPECT_EQ(InstancePrivateFolder(open, t1), t1 + ours);
  EXPECT_EQ(InstancePrivateFolder(dir.filePath("missing"), t1), t1 + ours);
  // Ours open to others, or a link somebody put in its place: none at all.
  const QString t2 = make("t2", 0700);
  make(("t2" + ours).toUtf8().constData(), 0755);
  EXPECT_EQ(InstancePrivateFolder(QString(), t2), QString());
  const QString t3 = make("t3", 0700);
  ASSERT_EQ(
      ::symlink(QFile::encodeName(closed).constData(), QFile::encodeName(t3 + ours).constData()),
      0);
  EXPECT_EQ(InstancePrivateFolder(QString(), t3), QString());
  EXPECT_EQ(InstancePrivateFolder(QString(), QString()), QString());
  // Made by another user first (only root can make one for somebody else).
  if (::geteuid() == 0) {
    const QString t4 = make("t4", 0700);
    make(("t4" + ours).toUtf8().constData(), 0700);
    ASSERT_EQ(::chown(QFile::encodeName(t4 + ours).constData(), 65534, 65534), 0);
    EXPECT_EQ(InstancePrivateFolder(QString(), t4), QString());
    ASSERT_EQ(::chown(QFile::encodeName(closed).constData(), 65534, 65534), 0);
    EXPECT_EQ(InstancePrivateFolder(closed, t1), t1 + ours);
  }
  // Without a private folder the program has no socket name.
  ScopedRuntimeFolder scope(open);
  const QByteArray tmp = qgetenv("TMPDIR");
  qputenv("TMPDIR", QFile::encodeName(t2));
  EXPECT_EQ(CSingleInstance::NameFor("TRV4MainWin"), QString());
  if (tmp.isNull()) {
    qunsetenv("TMPDIR");
  } else {
    qputenv("TMPDIR", tmp);
  }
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

// Another user's program on the name is told nothing, not even that a copy
// starts, whatever it answers.
TEST_F(FwInstanceTest, AListenerOfAnotherUserIsToldNothing) {
  ForeignListener foreign(SocketName());
  ASSERT_TRUE(foreign.Listening());
  EXPECT_EQ(CSingleInstance::Send(SocketName(), QStringLiteral("activate")), Answer::Foreign);
  EXPECT_EQ(CSingleInstance::HandOver(SocketName(), Path("secret.trv")), Answer::Foreign);
  ASSERT_TRUE(foreign.WaitForConnections(2));
  EXPECT_EQ(foreign.Received(), "[][]");
}

// A program of another user that reaches the socket is not obeyed.
TEST_F(FwInstanceTest, AClientOfAnotherUserIsNotObeyed) {
  int requests = 0;
  CSingleInstance server([&](const QString&) {
    ++requests;
    return QStringLiteral("ok");
  });
  ASSERT_TRUE(server.Listen(SocketName()));
  // The only way another user's client gets here: the check told to expect
  // somebody else (the socket's folder and the socket are closed to others).
  CSingleInstance::SetPeerUidForTests(int64_t(::geteuid()) + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(server.FullServerName());
  std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(::write(fd, "open /tmp/x.trv\n", 16), 16);
  ::fcntl(fd, F_SETFL, O_NONBLOCK);
  // The server hangs up without an answer.
  QByteArray answer;
  const bool hungUp = WaitFor([&] {
    char buffer[64];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) answer.append(buffer, n);
    // A hang-up with the request unread comes as a reset.
    return n == 0 || (n < 0 && errno != EAGAIN);
  });
  CSingleInstance::SetPeerUidForTests(-1);
  ::close(fd);
  EXPECT_TRUE(hungUp);
  EXPECT_TRUE(answer.isEmpty());
  EXPECT_EQ(requests, 0);
  // A client of ours is still answered.
  EXPECT_EQ(CSingleInstance::Send(SocketName(), QStringLiteral("activate")), Answer::Ok);
  EXPECT_EQ(requests, 1);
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

// What a client that is not a copy of ours sends: written as it stands (the
// rest as the server reads), then the client either hangs up at once or
// reads until the server does.
struct RawExchange {
  bool connected = false;
  bool serverHungUp = false;
  QByteArray answer;
};

RawExchange SendRaw(const QString& socketPath, const QByteArray& bytes, bool waitForHangUp) {
  RawExchange result;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  if (fd < 0) return result;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(socketPath);
  std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
  result.connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  qsizetype sent = 0;
  bool writing = true;
  const auto step = [&] {
    if (writing && sent < bytes.size()) {
      const ssize_t n =
          ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
      if (n > 0) sent += n;
      if (n < 0 && errno != EAGAIN) writing = false;  // the server is gone
    }
    if (!waitForHangUp) return sent == bytes.size();
    char buffer[256];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) result.answer.append(buffer, n);
    // A hang-up with the request unread comes as a reset.
    result.serverHungUp = n == 0 || (n < 0 && errno != EAGAIN);
    return result.serverHungUp;
  };
  if (result.connected) WaitFor(step);
  ::close(fd);
  return result;
}

// Peers that send garbage, too much, or too little: each read is bounded,
// nothing but a whole line of ours is handled, and the server goes on
// answering the next copy (also while such a peer holds its connection).
TEST_F(FwInstanceTest, PeersThatSendGarbageOrTooMuchAreBounded) {
  int handled = 0;
  CSingleInstance server([&](const QString&) {
    ++handled;
    return QStringLiteral("ok");
  });
  ASSERT_TRUE(server.Listen(SocketName()));
  struct Row {
    const char* what;
    QByteArray bytes;
    bool waitForHangUp;
    int handled;
    QByteArray answer;
  };
  const QByteArray endless(kMaxInstanceLine + 100, 'x');
  const Row rows[] = {
      {"longer than a line, no end", endless, true, 0, ""},
      {"longer than a line, ended", QByteArray(kMaxInstanceLine + 5, 'x') + '\n', true, 0, ""},
      {"binary bytes, ended", QByteArray("\xff\xfe\x00\x01\x7f\n", 6), true, 1, "ok\n"},
      {"two lines at once", "activate\nactivate\n", true, 1, "ok\n"},
      {"a line, then far too much", "activate\n" + endless + endless, true, 1, "ok\n"},
      {"half a line, then gone", "open /a", false, 0, ""},
      {"nothing, then gone", "", false, 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    handled = 0;
    const RawExchange exchange = SendRaw(server.FullServerName(), row.bytes, row.waitForHangUp);
    ASSERT_TRUE(exchange.connected);
    EXPECT_EQ(exchange.serverHungUp, row.waitForHangUp);
    EXPECT_EQ(exchange.answer, row.answer);
    EXPECT_EQ(handled, row.handled);
    // The next copy is answered as ever.
    EXPECT_EQ(CSingleInstance::Send(SocketName(), QStringLiteral("activate")), Answer::Ok);
    EXPECT_EQ(handled, row.handled + 1);
  }
  // A peer that said half a line and holds on does not keep others waiting.
  const int holder = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(holder, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(server.FullServerName());
  std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(::connect(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::write(holder, "open /a", 7), 7);
  handled = 0;
  EXPECT_EQ(CSingleInstance::Send(SocketName(), QStringLiteral("activate")), Answer::Ok);
  EXPECT_EQ(handled, 1);
  ::close(holder);
}

// A server that stops gives its name back; a name it no longer holds is
// left to whoever holds it.
TEST_F(FwInstanceTest, AStoppedServerGivesItsNameBack) {
  const QString name = SocketName();
  {
    CSingleInstance server([](const QString&) { return QStringLiteral("ok"); });
    ASSERT_TRUE(server.Listen(name));
    ASSERT_TRUE(QFile::exists(name));
  }
  EXPECT_FALSE(QFile::exists(name));
  EXPECT_EQ(CSingleInstance::Send(name, QStringLiteral("activate"), 200), Answer::NoServer);
  // Its socket taken away and another server on the name: the first one's
  // end leaves the new socket alone.
  auto first =
      std::make_unique<CSingleInstance>([](const QString&) { return QStringLiteral("ok"); });
  ASSERT_TRUE(first->Listen(name));
  ASSERT_TRUE(QFile::remove(name));
  CSingleInstance second([](const QString&) { return QStringLiteral("ok"); });
  ASSERT_TRUE(second.Listen(name));
  first.reset();
  EXPECT_TRUE(QFile::exists(name));
  EXPECT_EQ(CSingleInstance::Send(name, QStringLiteral("activate")), Answer::Ok);
}

}  // namespace
}  // namespace fwtest
