#include "shell/framework/instance.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace fw {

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
  // Somebody answering on the name is a running copy. (Asked first: with
  // the access options, Qt would put a new socket over a live one.)
  {
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) {
      probe.abort();
      return false;
    }
  }
  // A socket nobody answers on was left by a copy that ended badly.
  QLocalServer::removeServer(name);
  m_server = std::make_unique<QLocalServer>();
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_server->listen(name)) {
    m_server.reset();
    return false;
  }
  QObject::connect(m_server.get(), &QLocalServer::newConnection, [this]() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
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
  const QString name = base + u'-' + QString::number(::getuid());
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return QDir(runtime).filePath(name);
  return name;
}

}  // namespace fw
