#include "shell/framework/instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>

namespace fw {

namespace {

int64_t g_peerUidForTests = -1;

uid_t ExpectedPeerUid() {
  return g_peerUidForTests >= 0 ? static_cast<uid_t>(g_peerUidForTests) : ::geteuid();
}

// Whether the other end of a connected local socket runs as the expected
// user (its credentials as the kernel recorded them when it connected or
// began to listen).
bool IsPeerOurs(qintptr descriptor) {
  if (descriptor < 0) return false;
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) !=
          0 ||
      size != sizeof credentials)
    return false;
  return credentials.uid == ExpectedPeerUid();
}

// A folder (not a link to one) of this user that nobody else may enter.
bool IsPrivateFolder(const QString& path) {
  struct stat info {};
  if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & (S_IRWXG | S_IRWXO)) == 0 && (info.st_mode & S_IRWXU) == S_IRWXU;
}

// Longest socket path the system takes (the address holds a final NUL).
constexpr qsizetype kMaxSocketPath = sizeof(sockaddr_un::sun_path) - 1;

}  // namespace

QString InstancePrivateFolder(const QString& runtimeFolder, const QString& tempFolder) {
  if (IsPrivateFolder(runtimeFolder)) return runtimeFolder;
  if (tempFolder.isEmpty()) return QString();
  const QString ours =
      QDir(tempFolder).filePath(QStringLiteral("trivarium-") + QString::number(::geteuid()));
  // Made here, or already there: either way it must be ours and closed (in a
  // shared temporary folder somebody else may have made it first).
  if (::mkdir(QFile::encodeName(ours).constData(), S_IRWXU) != 0 && errno != EEXIST)
    return QString();
  return IsPrivateFolder(ours) ? ours : QString();
}

QString InstanceDisplay(const QString& platform, const QString& x11Display,
                        const QString& waylandDisplay) {
  // Screen 0 is what a display name without a screen means.
  QString x11 = x11Display;
  const qsizetype colon = x11.lastIndexOf(u':');
  if (colon >= 0 && x11.endsWith(QLatin1String(".0")) && x11.size() - 2 > colon) x11.chop(2);
  // Wayland clients connect to "wayland-0" when the variable is unset.
  const QString wayland = waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : waylandDisplay;
  if (platform.startsWith(QLatin1String("wayland"))) return wayland;
  if (platform == QLatin1String("xcb")) return x11;
  if (platform.isEmpty()) return !x11.isEmpty() ? x11 : waylandDisplay;
  return platform;
}

QString InstanceSocketName(const QString& folder, const QString& base, uint32_t uid,
                           const QString& display) {
  // The display as it stands when it is short and plain, else a digest of
  // it (a Wayland display may be a long path).
  QString shown = QString::fromLatin1(display.toUtf8().toPercentEncoding());
  if (shown.isEmpty()) shown = QStringLiteral("none");
  const QString prefix = base + u'-' + QString::number(uid) + u'-';
  QString path = QDir(folder).filePath(prefix + shown);
  if (QFile::encodeName(path).size() > kMaxSocketPath) {
    const QByteArray digest =
        QCryptographicHash::hash(display.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    path = QDir(folder).filePath(prefix + QString::fromLatin1(digest));
  }
  return path;
}

bool ReadInstanceLine(const QByteArray& raw, QString* line) {
  if (raw.size() > kMaxInstanceLine || !raw.endsWith('\n')) return false;
  qsizetype n = raw.size() - 1;
  if (n > 0 && raw[n - 1] == '\r') --n;
  if (raw.left(n).contains('\n')) return false;
  if (line) *line = QString::fromUtf8(raw.constData(), n);
  return true;
}

InstanceRequest ParseInstanceRequest(const QString& line) {
  InstanceRequest request;
  if (line == QLatin1String("activate")) {
    request.kind = InstanceRequest::Activate;
  } else if (line.startsWith(QLatin1String("open "))) {
    const QString path = line.mid(5);
    // Only absolute paths, so that the running copy's folder does not matter.
    // What a copy can send: no NUL, no line breaks.
    if (!path.isEmpty() && QDir::isAbsolutePath(path) && !path.contains(QChar(0)) &&
        !path.contains(u'\r') && !path.contains(u'\n')) {
      request.kind = InstanceRequest::Open;
      request.path = path;
    }
  }
  return request;
}

QString InstanceRequestLine(const QString& path) {
  if (path.isEmpty()) return QStringLiteral("activate");
  const QString full = QFileInfo(path).absoluteFilePath();
  if (full.contains(u'\n') || full.contains(u'\r') || full.size() + 5 >= kMaxInstanceLine)
    return QString();
  return QStringLiteral("open ") + full;
}

CSingleInstance::CSingleInstance(Handler handler) : m_handler(std::move(handler)) {}

CSingleInstance::~CSingleInstance() {
  if (m_server) m_server->close();
}

bool CSingleInstance::Listen(const QString& name) {
  // Somebody of ours answering on the name is a running copy. (Asked first:
  // with the access options, Qt would put a new socket over a live one.)
  {
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) {
      const bool ours = IsPeerOurs(probe.socketDescriptor());
      probe.abort();
      if (ours) return false;
    }
  }
  // A socket nobody answers on was left by a copy that ended badly; one of
  // another user in our private folder has no business there.
  QLocalServer::removeServer(name);
  m_server = std::make_unique<QLocalServer>();
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_server->listen(name)) {
    m_server.reset();
    return false;
  }
  QObject::connect(m_server.get(), &QLocalServer::newConnection, [this]() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
      if (!IsPeerOurs(socket->socketDescriptor())) {
        // Another user's program: not a copy of ours, whatever it says.
        socket->abort();
        socket->deleteLater();
        continue;
      }
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket]() {
        if (!socket->canReadLine()) {
          if (socket->bytesAvailable() > kMaxInstanceLine) socket->abort();
          return;
        }
        const QByteArray raw = socket->readLine(kMaxInstanceLine + 1);
        QString line;
        if (!ReadInstanceLine(raw, &line)) {
          socket->abort();  // longer than any request
          return;
        }
        const QString answer = m_handler ? m_handler(line) : QStringLiteral("error");
        socket->write(answer.toUtf8() + '\n');
        socket->flush();
        socket->disconnectFromServer();
      });
    }
  });
  return true;
}

QString CSingleInstance::FullServerName() const {
  return m_server ? m_server->fullServerName() : QString();
}

CSingleInstance::Answer CSingleInstance::Send(const QString& name, const QString& line,
                                              int timeoutMs) {
  if (line.isEmpty()) return Answer::Failed;
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) return Answer::NoServer;
  // Told nothing unless it runs as this user.
  if (!IsPeerOurs(socket.socketDescriptor())) {
    socket.abort();
    return Answer::Foreign;
  }
  socket.write(line.toUtf8() + '\n');
  socket.flush();
  // The answer comes through the event loop, so that a server in this very
  // process can answer too.
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&]() {
    if (socket.canReadLine()) loop.quit();
  });
  QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
  timer.start(timeoutMs);
  if (!socket.canReadLine()) loop.exec();
  if (!socket.canReadLine()) socket.waitForReadyRead(0);
  const QString answer = QString::fromUtf8(socket.readLine(256)).trimmed();
  socket.abort();
  if (answer == QLatin1String("ok")) return Answer::Ok;
  if (answer == QLatin1String("busy")) return Answer::Busy;
  return Answer::Failed;
}

CSingleInstance::Answer CSingleInstance::HandOver(const QString& name, const QString& path,
                                                  int timeoutMs) {
  QString line = InstanceRequestLine(path);
  // A path that cannot travel still brings the running copy to the front.
  if (line.isEmpty()) line = QStringLiteral("activate");
  return Send(name, line, timeoutMs);
}

QString CSingleInstance::NameFor(const QString& base) {
  const QString folder =
      InstancePrivateFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
  if (folder.isEmpty()) return QString();
  const QString display =
      InstanceDisplay(QGuiApplication::platformName(), qEnvironmentVariable("DISPLAY"),
                      qEnvironmentVariable("WAYLAND_DISPLAY"));
  return InstanceSocketName(folder, base, ::geteuid(), display);
}

void CSingleInstance::SetPeerUidForTests(int64_t uid) {
  g_peerUidForTests = uid;
}

}  // namespace fw
