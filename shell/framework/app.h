// The application object: start-up, the run loop with its idle driver, the
// input filter that runs the PreTranslateMessage chain, the command line,
// the profile (recent files and settings over QSettings) and the single
// running copy. Its start installs the translator of Qt's own dialog texts
// (translator.h).
//
// Idle processing follows the framework's loop. While the event queue is
// empty, OnIdle(count) runs with count 0, 1, 2, ... until it returns false.
// Input (keys, buttons, wheel, moves that change the position), timer ticks
// and posted commands start it again from 0; paints and moves to the same
// position do not. It never runs inside a nested event loop (dialogs,
// menus, message boxes) nor while a popup is open. The base OnIdle(0)
// brings the bars' buttons and the frames' titles up to date and asks for
// more; from count 1 on it asks for no more.
//
// Every input event (and every queued message while the program's own loop
// runs) first goes through PreTranslateMessage: the application's, whose
// default walks from the target window up to the main frame, each window's
// PreTranslateMessage in turn; the main frame's default translates its
// accelerators last. Events to popup menus and to the stand-ins of system
// dialogs skip the chain, as their own loops do under the framework. A
// window disabled with EnableWindow (a top-level window under a modal
// dialog) gets no input at all, and the walk stops before it: the dialog's
// messages never reach its accelerators.
#pragma once

#include "shell/framework/cmdtarget.h"
#include "shell/framework/modal.h"
#include "shell/framework/wnd.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QSettings;

namespace fw {

class CDocManager;
class CDocTemplate;
class CDocument;
class CRecentFileList;
class CSingleInstance;

// Message box types and icons.
enum : unsigned {
  MB_OK = 0x0000,
  MB_OKCANCEL = 0x0001,
  MB_ABORTRETRYIGNORE = 0x0002,
  MB_YESNOCANCEL = 0x0003,
  MB_YESNO = 0x0004,
  MB_RETRYCANCEL = 0x0005,
  MB_TYPEMASK = 0x000F,
  MB_ICONHAND = 0x0010,
  MB_ICONSTOP = MB_ICONHAND,
  MB_ICONERROR = MB_ICONHAND,
  MB_ICONQUESTION = 0x0020,
  MB_ICONEXCLAMATION = 0x0030,
  MB_ICONWARNING = MB_ICONEXCLAMATION,
  MB_ICONASTERISK = 0x0040,
  MB_ICONINFORMATION = MB_ICONASTERISK,
  MB_ICONMASK = 0x00F0,
  MB_DEFBUTTON1 = 0x0000,
  MB_DEFBUTTON2 = 0x0100,
  MB_DEFBUTTON3 = 0x0200,
  MB_DEFMASK = 0x0F00,
};

// File dialog flags the layer honours.
enum : uint32_t {
  OFN_READONLY = 0x00000001,
  OFN_OVERWRITEPROMPT = 0x00000002,
  OFN_HIDEREADONLY = 0x00000004,
  OFN_NOCHANGEDIR = 0x00000008,
  OFN_ALLOWMULTISELECT = 0x00000200,
  OFN_PATHMUSTEXIST = 0x00000800,
  OFN_FILEMUSTEXIST = 0x00001000,
  OFN_NOREADONLYRETURN = 0x00008000,
};

// The command line as the framework reads it: "-name" and "/name" are
// switches (a "/" argument that is an existing path or holds a second "/"
// is a file name, since paths start with "/" here).
class CCommandLineInfo : public CObject {
 public:
  enum ShellCommand {
    FileNew,
    FileOpen,
    FilePrint,
    FilePrintTo,
    FileDDE,
    AppUnregister,
    FileNothing = -1,
  };
  ShellCommand m_nShellCommand = FileNew;
  bool m_bShowSplash = true;
  bool m_bRunEmbedded = false;
  bool m_bRunAutomated = false;
  QString m_strFileName;
  QString m_strPrinterName;

  virtual void ParseParam(const QString& param, bool isFlag, bool isLast);

 protected:
  void ParseParamFlag(const QString& param);
  void ParseParamNotFlag(const QString& param);
  void ParseLast(bool isLast);
};

// Whether an argument is a switch, and the switch's name.
bool IsCommandLineSwitch(const QString& arg, QString* name);

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)

 public:
  explicit CWinApp(const QString& appName = QString());
  ~CWinApp() override;

  CWnd* m_pMainWnd = nullptr;
  CDocManager* m_pDocManager = nullptr;
  CRecentFileList* m_pRecentFileList = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  QString m_pszAppName;
  QString m_pszRegistryKey;  // organisation of the profile
  QString m_pszProfileName;  // application part of the profile
  QString m_strProfileFile;  // when set, the profile is this INI file
  QStringList m_arguments;   // the command line, program name first

  // --- overridables
  virtual bool InitInstance();
  virtual int Run();  // the event loop; ExitInstance's answer
  virtual bool OnIdle(long count);
  virtual int ExitInstance();
  virtual bool PreTranslateMessage(MSG* msg);
  virtual CDocument* OpenDocumentFile(const QString& path);
  virtual int DoMessageBox(const QString& prompt, unsigned type, unsigned promptId);
  virtual bool DoPromptFileName(QString& fileName, unsigned titleId, uint32_t flags,
                                bool openFileDialog, CDocTemplate* tmpl);
  virtual void AddToRecentFileList(const QString& path);
  virtual bool SaveAllModified();
  virtual void DoPrintSetup();
  // The framework's own texts (titles, prompts); the layer's Greek texts
  // unless the program gives its own.
  virtual QString LoadFrameworkString(unsigned id) const;
  // A line from another copy of the program ("activate", "open PATH"); the
  // answer goes back ("ok", or "busy" while a modal window is open).
  virtual QString OnInstanceRequest(const QString& line);

  // --- commands of the application's map
  void OnFileNew();
  void OnFileOpen();
  void OnFilePrintSetup();
  void OnAppExit();
  bool OnOpenRecentFile(unsigned id);
  void OnUpdateRecentFileMenu(CCmdUI* cmdUI);

  // --- documents
  void AddDocTemplate(CDocTemplate* tmpl);
  void CloseAllDocuments(bool endSession);
  void HideApplication();

  // --- command line
  void ParseCommandLine(CCommandLineInfo& info);
  bool ProcessShellCommand(CCommandLineInfo& info);

  // --- profile
  void SetRegistryKey(const QString& key);
  void LoadStdProfileSettings(unsigned maxRecentFiles = 4);
  void SaveStdProfileSettings();
  QSettings* Profile();
  QString GetProfileString(const QString& section, const QString& entry,
                           const QString& defaultValue = QString());
  // A null entry removes the section, a null value the entry.
  bool WriteProfileString(const QString& section, const QString& entry, const QString& value);
  int GetProfileInt(const QString& section, const QString& entry, int defaultValue);
  bool WriteProfileInt(const QString& section, const QString& entry, int value);

  // --- single running copy
  // Serves requests of later copies under the name (a stale socket left by
  // a copy that ended badly is removed first); false when another copy
  // already serves it.
  bool StartInstanceServer(const QString& name);
  void StopInstanceServer();

  // --- the run loop
  // An idle-resetting event happened (input, a timer, a posted command).
  void KickIdle();
  bool IsIdleScheduled() const;
  // The event-loop level at which OnIdle may run (the main loop's).
  void SetIdleBaseLevel(int level) { m_idleBaseLevel = level; }
  int IdleBaseLevel() const { return m_idleBaseLevel; }
  // Whether queued messages go through PreTranslateMessage in the loop that
  // runs now (the main loop or a dialog of the program).
  bool IsPumpingLoop() const;
  void InstallInputFilter();
  void RemoveInputFilter();
  // The main window went: the run loop ends (only while Run runs).
  void OnMainWindowGone();
  // Lets the events that wait run once; false when a quit has been posted
  // (the caller passes it on by posting it again).
  bool PumpMessage();
  bool IsQuitPosted() const { return m_bQuitPosted; }

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  friend class ModalLoopScope;
  friend class IdleDriver;
  class Impl;
  std::unique_ptr<Impl> d;
  int m_idleBaseLevel = 0;
  bool m_bRunning = false;
  bool m_bTextsInstalled = false;
  bool m_bQuitPosted = false;
  int m_nQuitCode = 0;
  friend void AfxPostQuitMessage(int code);
};

// The recent-file list: most recent first, no duplicates, at most size
// entries, kept in the profile section as File1, File2, ...
class CRecentFileList {
 public:
  CRecentFileList(unsigned start, const QString& section, const QString& entryFormat, int size);
  int GetSize() const { return m_nSize; }
  int GetCount() const { return static_cast<int>(m_arrNames.size()); }
  QString operator[](int index) const;
  // False when the list stays as it was (the path already first, or empty).
  bool Add(const QString& path);
  void Remove(int index);
  void ReadList(QSettings& profile);
  void WriteList(QSettings& profile) const;
  // Replaces the placeholder item (and the items that follow it) with the
  // list, "&1 path", "&2 path", ...; disables the placeholder when empty.
  void UpdateMenu(CCmdUI* cmdUI);
  QString GetDisplayName(int index) const;

 private:
  unsigned m_nStart;
  QString m_strSection;
  QString m_strEntryFormat;
  int m_nSize;
  QString m_strOriginal;  // the placeholder's text
  std::vector<QString> m_arrNames;
};

CWinApp* AfxGetApp();
// Ends the run loop as soon as it runs (at once when it runs already, and
// before it starts when Run has not begun); Run's answer is the code.
void AfxPostQuitMessage(int code);
CWnd* AfxGetMainWnd();
int AfxMessageBox(const QString& text, unsigned type = MB_OK, unsigned helpId = 0);
int AfxMessageBox(unsigned stringId, unsigned type = MB_OK, unsigned helpId = unsigned(-1));
// The framework string with "%1" replaced.
QString AfxFormatString1(unsigned stringId, const QString& arg);

// The program's entry: makes the QApplication (with LC_NUMERIC back to
// "C"), runs InitInstance, the loop and ExitInstance.
int AfxWinMain(CWinApp& app, int argc, char** argv);
// Qt sets the process locale from the environment; numbers are read and
// written in the C locale all the same.
void ResetNumericLocale();

// Thread timers: proc(id, tick) every elapse ms, outside any window.
using TIMERPROC = void (*)(unsigned id, uint32_t tickCount);
unsigned SetThreadTimer(unsigned elapseMs, TIMERPROC proc);
bool KillThreadTimer(unsigned id);
// Milliseconds since the program started, as a 32-bit tick count.
uint32_t GetTickCount();

namespace detail {
// A queued message arrives: counts as input for idle processing and goes
// through PreTranslateMessage when the running loop pumps; true when the
// chain handled it.
bool PumpQueuedMessage(MSG& msg);
void PostCommandMessage(QWidget* target, unsigned id, unsigned code);
}  // namespace detail

}  // namespace fw
