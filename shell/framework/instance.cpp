#include "shell/framework/instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

namespace fw {

namespace {

int64_t g_peerUidForTests = -1;

uid_t ExpectedPeerUid() {
  return g_peerUidForTests >= 0 ? static_cast<uid_t>(g_peerUidForTests) : ::geteuid();
}

// Whether the other end of a connected local socket runs as the expected
// user (its credentials as the kernel recorded them when it connected or
// began to listen).
bool IsPeerOurs(int descriptor) {
  if (descriptor < 0) return false;
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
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

// ---------------------------------------------------------------------------
// The socket itself.

namespace {

// The address of a socket path; false when the path is too long for one.
bool SocketAddress(const QString& name, sockaddr_un* address) {
  const QByteArray path = QFile::encodeName(name);
  if (path.isEmpty() || path.size() > kMaxSocketPath || path.contains('\0')) return false;
  *address = sockaddr_un{};
  address->sun_family = AF_UNIX;
  std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
  return true;
}

int NewSocket() {
  return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

enum class Reach { Connected, Busy, Nobody };

// Connects the non-blocking socket to the path. Busy: somebody listens but
// its queue of connections is full.
Reach ConnectTo(int fd, const sockaddr_un& address) {
  for (;;) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
      return Reach::Connected;
    if (errno == EINTR) continue;
    return errno == EAGAIN ? Reach::Busy : Reach::Nobody;
  }
}

// Sends what it can without waiting; false when the other end is gone.
bool SendSome(int fd, const QByteArray& bytes, qsizetype* sent) {
  while (*sent < bytes.size()) {
    const ssize_t n =
        ::send(fd, bytes.constData() + *sent, size_t(bytes.size() - *sent), MSG_NOSIGNAL);
    if (n > 0) {
      *sent += n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }
  return true;
}

// Reads what has come, keeping at most `limit` bytes in `into`. Ended: the
// other end hung up (or the connection failed).
void ReceiveSome(int fd, QByteArray* into, qsizetype limit, bool* ended) {
  char buffer[4096];
  while (into->size() < limit) {
    const ssize_t n =
        ::read(fd, buffer, size_t(std::min<qsizetype>(sizeof buffer, limit - into->size())));
    if (n > 0) {
      into->append(buffer, n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) *ended = true;
      return;
    }
  }
}

// Runs events for a while (a copy whose queue is full may empty it).
void RunEventsFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

// The listening socket and the connections it took, each read until its
// request line is whole.
struct CSingleInstance::Server {
  struct Connection {
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray received;
  };

  explicit Server(CSingleInstance* owner) : owner(owner) {}
  ~Server() {
    for (auto& [fd, connection] : connections) {
      connection.notifier.reset();
      ::close(fd);
    }
    retired.clear();
    notifier.reset();
    if (fd >= 0) ::close(fd);
    // The name is given back, unless somebody else has put a socket there.
    struct stat info {};
    if (!path.isEmpty() && ::lstat(path.constData(), &info) == 0 && info.st_dev == device &&
        info.st_ino == inode)
      ::unlink(path.constData());
  }

  bool Listen(const sockaddr_un& address) {
    path = QByteArray(address.sun_path);
    fd = NewSocket();
    if (fd < 0) return false;
    // Bound under a name of its own, closed to others, then moved onto the
    // name, so that the socket is never open to others under the name.
    sockaddr_un temporary = address;
    const QByteArray temporaryPath = path + '.' + QByteArray::number(::getpid());
    const bool viaTemporary = temporaryPath.size() <= kMaxSocketPath;
    if (viaTemporary) {
      std::memcpy(temporary.sun_path, temporaryPath.constData(), size_t(temporaryPath.size()) + 1);
      ::unlink(temporaryPath.constData());
    }
    const QByteArray& bound = viaTemporary ? temporaryPath : path;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&temporary), sizeof temporary) != 0) {
      path.clear();  // somebody else's socket, if any, stays
      return false;
    }
    if (::chmod(bound.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        (viaTemporary && ::rename(temporaryPath.constData(), path.constData()) != 0)) {
      ::unlink(bound.constData());
      path.clear();
      return false;
    }
    struct stat info {};
    if (::lstat(path.constData(), &info) == 0) {
      device = info.st_dev;
      inode = info.st_ino;
    }
    notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { Accept(); });
    return true;
  }

  void Accept() {
    retired.clear();
    for (;;) {
      const int connection = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (connection < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;  // none left (or out of descriptors: the rest wait)
      }
      if (!IsPeerOurs(connection)) {
        // Another user's program: not a copy of ours, whatever it says.
        ::close(connection);
        continue;
      }
      auto watch = std::make_unique<QSocketNotifier>(connection, QSocketNotifier::Read);
      QObject::connect(watch.get(), &QSocketNotifier::activated,
                       [this, connection] { Read(connection); });
      connections[connection].notifier = std::move(watch);
    }
  }

  void Read(int connection) {
    const auto found = connections.find(connection);
    if (found == connections.end()) return;
    QByteArray& received = found->second.received;
    bool ended = false;
    ReceiveSome(connection, &received, kMaxInstanceLine + 1, &ended);
    const qsizetype end = received.indexOf('\n');
    if (end < 0) {
      // Longer than any request, or gone before it said one.
      if (received.size() > kMaxInstanceLine || ended) Close(connection);
      return;
    }
    QString line;
    if (!ReadInstanceLine(received.left(end + 1), &line)) {
      Close(connection);
      return;
    }
    // One request a connection: nothing more is read from it.
    found->second.notifier->setEnabled(false);
    const Handler& handler = owner->m_handler;
    const QByteArray answer = (handler ? handler(line) : QStringLiteral("error")).toUtf8() + '\n';
    qsizetype sent = 0;
    if (connections.count(connection)) {
      SendSome(connection, answer, &sent);
      Close(connection);
    }
  }

  // Called from the connection's own notifier, which is therefore deleted
  // only later (at the next connection, or with the server).
  void Close(int connection) {
    const auto found = connections.find(connection);
    if (found == connections.end()) return;
    found->second.notifier->setEnabled(false);
    retired.push_back(std::move(found->second.notifier));
    connections.erase(found);
    ::close(connection);
  }

  CSingleInstance* owner;
  int fd = -1;
  QByteArray path;
  dev_t device = 0;
  ino_t inode = 0;
  std::unique_ptr<QSocketNotifier> notifier;
  std::map<int, Connection> connections;
  std::vector<std::unique_ptr<QSocketNotifier>> retired;
};

CSingleInstance::CSingleInstance(Handler handler) : m_handler(std::move(handler)) {}

CSingleInstance::~CSingleInstance() = default;

bool CSingleInstance::Listen(const QString& name) {
  sockaddr_un address;
  if (!SocketAddress(name, &address)) return false;
  // Somebody of ours answering on the name is a running copy; one that
  // cannot take the call yet answers too.
  {
    const int probe = NewSocket();
    if (probe < 0) return false;
    const Reach reach = ConnectTo(probe, address);
    const bool ours = reach == Reach::Connected && IsPeerOurs(probe);
    ::close(probe);
    if (ours || reach == Reach::Busy) return false;
  }
  // A socket nobody answers on was left by a copy that ended badly; one of
  // another user in our private folder has no business there.
  ::unlink(address.sun_path);
  m_server = std::make_unique<Server>(this);
  if (!m_server->Listen(address)) {
    m_server.reset();
    return false;
  }
  return true;
}

QString CSingleInstance::FullServerName() const {
  return m_server ? QFile::decodeName(m_server->path) : QString();
}

CSingleInstance::Answer CSingleInstance::Send(const QString& name, const QString& line,
                                              int timeoutMs) {
  if (line.isEmpty()) return Answer::Failed;
  sockaddr_un address;
  if (!SocketAddress(name, &address)) return Answer::NoServer;
  const int fd = NewSocket();
  if (fd < 0) return Answer::NoServer;
  const auto done = [fd](Answer answer) {
    ::close(fd);
    return answer;
  };
  QElapsedTimer clock;
  clock.start();
  Reach reach;
  while ((reach = ConnectTo(fd, address)) == Reach::Busy && clock.elapsed() < timeoutMs)
    RunEventsFor(10);
  if (reach != Reach::Connected) return done(Answer::NoServer);
  // Told nothing unless it runs as this user.
  if (!IsPeerOurs(fd)) return done(Answer::Foreign);

  // The request goes out and the answer comes in through the event loop, so
  // that a server in this very process can answer too.
  const QByteArray request = line.toUtf8() + '\n';
  qsizetype sent = 0;
  bool sending = SendSome(fd, request, &sent) && sent < request.size();
  QByteArray received;
  bool ended = false;
  const auto answered = [&] { return ended || received.contains('\n') || received.size() >= 256; };
  QEventLoop loop;
  QSocketNotifier readable(fd, QSocketNotifier::Read);
  QSocketNotifier writable(fd, QSocketNotifier::Write);
  writable.setEnabled(sending);
  QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] {
    ReceiveSome(fd, &received, 256, &ended);
    if (answered()) loop.quit();
  });
  QObject::connect(&writable, &QSocketNotifier::activated, &loop, [&] {
    sending = SendSome(fd, request, &sent) && sent < request.size();
    writable.setEnabled(sending);
  });
  const qint64 left = timeoutMs - clock.elapsed();
  if (left > 0) {
    QTimer::singleShot(int(left), &loop, &QEventLoop::quit);
    ReceiveSome(fd, &received, 256, &ended);
    if (!answered()) loop.exec();
  }
  readable.setEnabled(false);
  writable.setEnabled(false);
  const qsizetype end = received.indexOf('\n');
  const QString answer = QString::fromUtf8(end < 0 ? received : received.left(end)).trimmed();
  if (answer == QLatin1String("ok")) return done(Answer::Ok);
  if (answer == QLatin1String("busy")) return done(Answer::Busy);
  return done(Answer::Failed);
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
