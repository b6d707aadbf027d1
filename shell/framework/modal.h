// Modal loops and the seam that answers them in tests.
//
// Every modal loop of the layer (the program's dialogs, popup menus, the
// file, colour, print and message dialogs) runs inside a
// ModalLoopScope. The scope tells the application which kind of loop runs,
// which decides two framework rules:
//
//   - the application's idle processing (OnIdle) does not run inside any
//     of them; a dialog of the program gets its own kick-idle instead;
//   - the PreTranslateMessage chain runs for queued messages (timers,
//     posted commands) only inside the program's own loops (the main loop
//     and its dialogs), not inside a menu's or a system dialog's; the
//     innermost scope decides, also for a desktop dialog whose loop is not
//     one of Qt's.
//
// When a loop ends, idle processing starts again from count 0.
//
// A ModalResponder, when installed, is asked first by each modal call and
// may answer it without running the loop; it sees the call's arguments.
#pragma once

#include "shell/framework/fw_base.h"

#include <QString>

namespace fw {

class CColorDialog;
class CDialog;
class CFileDialog;
class CMenu;
class CPrintDialog;

enum class LoopKind {
  Dialog,  // the program's own modal loop: pumps through its filters
  System,  // a system dialog's stand-in: runs its own loop
  Menu,    // a popup menu
};

class ModalLoopScope {
 public:
  explicit ModalLoopScope(LoopKind kind);
  ~ModalLoopScope();
  ModalLoopScope(const ModalLoopScope&) = delete;
  ModalLoopScope& operator=(const ModalLoopScope&) = delete;
};

// How many modal loops of the layer are running.
int ModalLoopDepth();

class ModalResponder {
 public:
  virtual ~ModalResponder() = default;
  // Each answers true when it answered (the real loop then does not run)
  // and sets the result.
  virtual bool AnswerDialog(CDialog& dialog, int& result);
  virtual bool AnswerMessageBox(const QString& text, const QString& caption, unsigned type,
                                int& result);
  // May fill the dialog's file names and filter index.
  virtual bool AnswerFileDialog(CFileDialog& dialog, int& result);
  virtual bool AnswerColorDialog(CColorDialog& dialog, int& result);
  // May set the page range and the copies.
  virtual bool AnswerPrintDialog(CPrintDialog& dialog, int& result);
  // chosen: the command, 0 for none.
  virtual bool AnswerTrackPopup(CMenu& menu, unsigned flags, CPoint point, unsigned& chosen);
};

void SetModalResponder(ModalResponder* responder);
ModalResponder* GetModalResponder();

namespace detail {
// Idle-resetting input reached the program: the kick-idle of running
// dialogs starts again from 0.
void KickModalIdle();
}  // namespace detail

}  // namespace fw
