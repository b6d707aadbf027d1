// The scripted answers of the desktop's modal loops, for tests: message
// boxes, file, colour and print dialogs, popup menus and the program's
// dialogs are answered from queues, without running their loops, and every
// call is recorded with its arguments. A call that the script has no answer
// for fails the test and is cancelled, so a test never waits on a window.
#pragma once

#include "shell/framework/fw.h"

#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class ScriptedModal : public fw::ModalResponder {
 public:
  ScriptedModal();  // installs itself
  ~ScriptedModal() override;
  ScriptedModal(const ScriptedModal&) = delete;
  ScriptedModal& operator=(const ScriptedModal&) = delete;

  struct MessageBoxCall {
    QString text;
    QString caption;
    unsigned type;
  };
  struct FileAnswer {
    int result = fw::IDCANCEL;
    std::vector<QString> paths;
    unsigned filterIndex = 0;  // 0 keeps the dialog's
  };
  struct FileCall {
    bool open;
    uint32_t flags;
    std::vector<std::pair<QString, QString>> filters;
    unsigned filterIndex;
    QString defExt;
    QString file;
    QString title;
  };
  struct PrintAnswer {
    int result = fw::IDCANCEL;
    unsigned from = 0;  // 0 for all pages
    unsigned to = 0;
  };
  struct PrintCall {
    unsigned minPage;
    unsigned maxPage;
    unsigned fromPage;
    unsigned toPage;
  };
  struct PopupCall {
    unsigned flags;
    fw::CPoint point;
    int items;
  };

  std::deque<int> messageBoxAnswers;
  std::deque<FileAnswer> fileAnswers;
  std::deque<PrintAnswer> printAnswers;
  std::deque<unsigned> popupAnswers;
  std::deque<int> dialogAnswers;
  std::deque<std::pair<int, fw::COLORREF>> colorAnswers;

  std::vector<MessageBoxCall> messageBoxes;
  std::vector<FileCall> fileDialogs;
  std::vector<PrintCall> printDialogs;
  std::vector<PopupCall> popups;
  std::vector<std::string> dialogs;  // run-time class names
  // Sees each dialog the script answers, before it is answered.
  std::function<void(fw::CDialog& dialog)> onDialog;
  // Sees each popup menu the script answers while it is open (it may push
  // the answer).
  std::function<void(fw::CMenu& menu)> onPopup;

  bool AnswerDialog(fw::CDialog& dialog, int& result) override;
  bool AnswerMessageBox(const QString& text, const QString& caption, unsigned type,
                        int& result) override;
  bool AnswerFileDialog(fw::CFileDialog& dialog, int& result) override;
  bool AnswerColorDialog(fw::CColorDialog& dialog, int& result) override;
  bool AnswerPrintDialog(fw::CPrintDialog& dialog, int& result) override;
  bool AnswerTrackPopup(fw::CMenu& menu, unsigned flags, fw::CPoint point,
                        unsigned& chosen) override;

  // Let a kind of call run for real (its loop must then be ended by the test).
  bool passDialogs = false;
  bool passMessageBoxes = false;
  bool passFileDialogs = false;
  bool passColorDialogs = false;
  bool passPopups = false;
  bool passPrintDialogs = false;

 private:
  fw::ModalResponder* m_previous;
};

// The bound on a modal loop that a test drives for real: runs its action once
// after the given time unless it goes out of scope first, so a bound armed by
// one test can never fire in a later one (with references into a test that
// has ended).
class Watchdog {
 public:
  Watchdog() { m_timer.setSingleShot(true); }
  Watchdog(int ms, std::function<void()> action) : Watchdog() { Arm(ms, std::move(action)); }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  void Arm(int ms, std::function<void()> action) {
    m_timer.disconnect();
    QObject::connect(&m_timer, &QTimer::timeout, std::move(action));
    m_timer.start(ms);
  }

 private:
  QTimer m_timer;
};

class CTRVDialog;
class QWidget;

// Runs open() (which runs a modal dialog of the program) and calls act on
// the innermost such dialog once it shows and is active; a dialog still open
// after a few seconds is ended with -2. Answers what open() answered.
int DriveModal(const std::function<int()>& open, const std::function<void(CTRVDialog*)>& act);
// The same for one of Qt's dialogs (file, colour, print, message box): act
// sees the active modal window; one still open after a few seconds is
// closed.
int DriveQtModal(const std::function<int()>& open, const std::function<void(QWidget*)>& act);
