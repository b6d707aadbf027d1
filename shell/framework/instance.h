// The single running copy of the program, over a local socket private to
// the user.
//
// The first copy serves a local socket; a later copy sends it one line and
// reads one line back:
//
//   "activate"        -> bring the running copy's window to the front
//   "open <path>"     -> the same, and open the file (an absolute path)
//   answer "ok", or "busy" while the running copy shows a modal window (the
//   later copy may then ask its user whether to start a second copy).
//
// A socket left behind by a copy that ended badly is removed when nobody
// answers on it. Lines longer than kMaxInstanceLine end the connection.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

namespace fw {

constexpr int kMaxInstanceLine = 64 * 1024;

struct InstanceRequest {
  enum Kind { Invalid, Activate, Open };
  Kind kind = Invalid;
  QString path;
};

// The request line in what a connection sent: at most kMaxInstanceLine
// bytes ended by a line feed (a carriage return before it is dropped), as
// UTF-8; false for anything else.
bool ReadInstanceLine(const QByteArray& raw, QString* line);
// Reads one request line (without its line feed).
InstanceRequest ParseInstanceRequest(const QString& line);
// The line for a file to hand over, or "activate" for none; empty when the
// path cannot travel on one line.
QString InstanceRequestLine(const QString& path);

class CSingleInstance {
 public:
  using Handler = std::function<QString(const QString& line)>;
  explicit CSingleInstance(Handler handler);
  ~CSingleInstance();
  CSingleInstance(const CSingleInstance&) = delete;
  CSingleInstance& operator=(const CSingleInstance&) = delete;

  // False when another copy answers on the name.
  bool Listen(const QString& name);
  QString FullServerName() const;

  enum class Answer { NoServer, Ok, Busy, Failed };
  // Sends one line to the copy serving the name and waits (running events)
  // at most timeoutMs for its answer.
  static Answer Send(const QString& name, const QString& line, int timeoutMs = 3000);
  // The socket name for this user: in the user's private runtime folder
  // when there is one.
  static QString NameFor(const QString& base);

  // What a later copy does at start: hands its file (none: "activate") to
  // the copy serving the name. Ok means that copy took over and this one
  // ends; Busy that it shows a modal window; NoServer that none runs.
  static Answer HandOver(const QString& name, const QString& path, int timeoutMs = 3000);

 private:
  Handler m_handler;
  std::unique_ptr<QLocalServer> m_server;
};

}  // namespace fw
