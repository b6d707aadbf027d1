// Helpers of the running-copy tests: the runtime folder pointed at a folder
// of the test, and a listener that is not the program's.
//
// ForeignListener: a listener on a local socket path that is not the
// program's, another user's program lying in wait there. It answers "ok" to
// the first line of every connection, as such a program would to be taken
// for a running copy, and keeps what each connection sent, as "[...]" per
// connection.
//
// When the tests run as root it is real: a child process that gives up root
// for the user "nobody" before it starts listening, so the kernel reports
// that user to whoever connects. Otherwise it runs in this process, and the
// running-copy peer check is told to expect another user while it lives
// (or until StopPretending).
#pragma once

#include "shell/framework/instance.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QString>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

// XDG_RUNTIME_DIR names the folder (empty: unset) while this lives.
class ScopedRuntimeFolder {
 public:
  explicit ScopedRuntimeFolder(const QString& folder)
      : m_had(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")), m_before(qgetenv("XDG_RUNTIME_DIR")) {
    if (folder.isEmpty()) {
      qunsetenv("XDG_RUNTIME_DIR");
    } else {
      qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    }
  }
  ~ScopedRuntimeFolder() {
    if (m_had) {
      qputenv("XDG_RUNTIME_DIR", m_before);
    } else {
      qunsetenv("XDG_RUNTIME_DIR");
    }
  }
  ScopedRuntimeFolder(const ScopedRuntimeFolder&) = delete;
  ScopedRuntimeFolder& operator=(const ScopedRuntimeFolder&) = delete;

 private:
  bool m_had;
  QByteArray m_before;
};

class ForeignListener {
 public:
  explicit ForeignListener(const QString& path) {
    int out[2];
    if (::pipe(out) != 0) return;
    m_read = out[0];
    m_write = out[1];
    ::fcntl(m_read, F_SETFL, O_NONBLOCK);
    m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    if (m_socket < 0 || encoded.size() >= qsizetype(sizeof address.sun_path)) return;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    if (::geteuid() == 0) {
      StartAsNobody();
    } else {
      StartHere();
    }
  }
  ~ForeignListener() {
    if (m_child > 0) {
      ::kill(m_child, SIGKILL);
      ::waitpid(m_child, nullptr, 0);
    }
    m_notifier.reset();
    StopPretending();
    for (int fd : {m_socket, m_read, m_write}) {
      if (fd >= 0) ::close(fd);
    }
  }
  ForeignListener(const ForeignListener&) = delete;
  ForeignListener& operator=(const ForeignListener&) = delete;

  bool Listening() const { return m_listening; }
  bool RunsAsAnotherUser() const { return m_child > 0; }
  void StopPretending() {
    if (m_pretending) fw::CSingleInstance::SetPeerUidForTests(-1);
    m_pretending = false;
  }
  // What the connections sent so far.
  std::string Received() {
    char buffer[4096];
    for (ssize_t n; (n = ::read(m_read, buffer, sizeof buffer)) > 0;)
      m_received.append(buffer, size_t(n));
    return m_received;
  }
  // Waits (running events) until `count` connections have ended.
  bool WaitForConnections(int count) {
    QElapsedTimer clock;
    clock.start();
    while (Ended() < count) {
      if (clock.elapsed() > 10000) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
  }

 private:
  int Ended() {
    const std::string received = Received();
    int ended = 0;
    for (char c : received) ended += c == ']';
    return ended;
  }
  // One connection: its first line (or all it sent before it hung up) goes
  // to the pipe, and a line is answered "ok". Only system calls, so that the
  // child of this threaded process may run it.
  static void Serve(int connection, int out) {
    Put(out, "[", 1);
    pollfd wait{connection, POLLIN, 0};
    char c;
    while (::poll(&wait, 1, 3000) == 1 && ::read(connection, &c, 1) == 1) {
      Put(out, &c, 1);
      if (c == '\n') {
        Put(connection, "ok\n", 3);
        break;
      }
    }
    Put(out, "]", 1);
    ::close(connection);
  }
  static void Put(int fd, const char* bytes, size_t size) {
    const ssize_t written = ::write(fd, bytes, size);
    (void)written;  // a pipe or socket gone: nothing left to tell
  }
  void StartAsNobody() {
    const passwd* nobody = ::getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    m_child = ::fork();
    if (m_child == 0) {
      // Listening starts after root is given up: the kernel keeps the
      // listener's user from then.
      if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(1);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::listen(m_socket, 8) != 0) ::_exit(1);
      Put(m_write, "!", 1);
      for (;;) {
        const int connection = ::accept(m_socket, nullptr, nullptr);
        if (connection < 0) ::_exit(0);
        Serve(connection, m_write);
      }
    }
    if (m_child < 0) return;
    ::close(m_socket);
    m_socket = -1;
    ::close(m_write);
    m_write = -1;
    pollfd ready{m_read, POLLIN, 0};
    char c = 0;
    m_listening = ::poll(&ready, 1, 10000) == 1 && ::read(m_read, &c, 1) == 1 && c == '!';
  }
  void StartHere() {
    if (::listen(m_socket, 8) != 0) return;
    fw::CSingleInstance::SetPeerUidForTests(int64_t(::geteuid()) + 1);
    m_pretending = true;
    m_notifier = std::make_unique<QSocketNotifier>(m_socket, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
      const int connection = ::accept(m_socket, nullptr, nullptr);
      if (connection >= 0) Serve(connection, m_write);
    });
    m_listening = true;
  }

  int m_socket = -1;
  int m_read = -1;
  int m_write = -1;
  pid_t m_child = -1;
  bool m_listening = false;
  bool m_pretending = false;
  std::unique_ptr<QSocketNotifier> m_notifier;
  std::string m_received;
};
