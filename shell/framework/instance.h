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
// The socket lies in a folder only the user can enter (the runtime folder,
// or one of ours under the temporary folder), and its name carries the user
// and the display, so that a copy hands its file only to a window its user
// can see. Both ends check who the other end runs as: a peer of another
// user is never told anything and never obeyed. A socket left behind by a
// copy that ended badly, or one that is not ours, is replaced when the
// socket is served. Lines longer than kMaxInstanceLine end the connection.
//
// The socket is a plain Unix-domain one watched through the event loop, so
// that the program needs no networking library at start.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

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

// The folder for the socket: the runtime folder when it is private to this
// user (a folder of its own, closed to others), otherwise the folder
// "trivarium-<uid>" under the temporary folder, made owner-only when
// missing; empty when neither is private (somebody else made ours, or it is
// open to others).
QString InstancePrivateFolder(const QString& runtimeFolder, const QString& tempFolder);
// The display a copy's windows appear on: Wayland's on the Wayland platform,
// X11's on X11 (":0" and ":0.0" are one display); without a Qt platform the
// X11 display, else the Wayland one; another platform stands for itself.
QString InstanceDisplay(const QString& platform, const QString& x11Display,
                        const QString& waylandDisplay);
// The socket's path in the folder: base, the user and the display.
QString InstanceSocketName(const QString& folder, const QString& base, uint32_t uid,
                           const QString& display);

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

  // Foreign: what answers on the name runs as another user.
  enum class Answer { NoServer, Ok, Busy, Failed, Foreign };
  // Sends one line to the copy serving the name and waits (running events)
  // at most timeoutMs for its answer.
  static Answer Send(const QString& name, const QString& line, int timeoutMs = 3000);
  // The socket for this user on this display (from the environment and the
  // Qt platform); empty when the user has no private folder for it.
  static QString NameFor(const QString& base);
  // The user a peer must run as (this process's by default; a negative
  // value restores that), so that tests can make a peer of ours foreign.
  static void SetPeerUidForTests(int64_t uid);

  // What a later copy does at start: hands its file (none: "activate") to
  // the copy serving the name. Ok means that copy took over and this one
  // ends; Busy that it shows a modal window; NoServer that none runs.
  static Answer HandOver(const QString& name, const QString& path, int timeoutMs = 3000);

 private:
  struct Server;
  Handler m_handler;
  std::unique_ptr<Server> m_server;
};

}  // namespace fw
