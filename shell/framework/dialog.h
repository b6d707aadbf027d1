// Modal dialogs: the program's own (CDialog, with its kick-idle), and the
// stand-ins of the system's message box, file dialog and colour chooser.
// The message box and the colour chooser are Qt's own dialogs; the file
// dialog is the desktop's where its platform theme gives one, else Qt's.
// The program's timers keep running inside all their loops; Qt's texts in
// them come from the program's translator (translator.h).
//
// CDialog::DoModal disables the owner's top-level window (it stops taking
// input, without a modal flag that would also stop the program's filters),
// runs the dialog's own loop and enables the owner again. While that loop is
// idle, OnKickIdle(count) runs with count 0, 1, 2, ... until it returns
// false; input, timer ticks and posted commands start it again from 0. It
// does not run while a loop nested inside the dialog runs.
//
// Each of these is asked of the ModalResponder first when one is installed.
#pragma once

#include "shell/framework/wnd.h"

#include <QColor>
#include <QString>

#include <utility>
#include <vector>

class QEventLoop;

namespace fw {

enum : uint32_t {
  MLF_NOIDLEMSG = 0x0001,
  MLF_NOKICKIDLE = 0x0002,
  MLF_SHOWONIDLE = 0x0004,
};

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog() = default;
  explicit CDialog(unsigned templateId, CWnd* parent = nullptr)
      : m_nIDHelp(templateId), m_pParentWnd(parent) {}
  ~CDialog() override;

  unsigned m_nIDHelp = 0;  // the template
  CWnd* m_pParentWnd = nullptr;
  int m_nModalResult = -1;

  virtual int DoModal();
  // A modeless dialog.
  bool Create(unsigned templateId, CWnd* parent = nullptr);
  virtual bool OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(int result);

  int RunModalLoop(uint32_t flags = 0);
  bool ContinueModal() const { return m_bContinueModal; }
  void EndModalLoop(int result);
  // The loop's idle time; true asks for more.
  virtual bool OnKickIdle(long count);

  bool PreTranslateMessage(MSG* msg) override;
  void OnClose() override;

 protected:
  // The dialog's widget; the dialog layer builds it from the template. The
  // default is an empty dialog window.
  virtual QWidget* CreateDialogWidget(QWidget* parent);
  bool CreateIndirect(CWnd* parent);

 private:
  QEventLoop* m_loop = nullptr;
  bool m_bContinueModal = false;
};

// The framework's message box; the result is IDOK, IDCANCEL, IDYES, IDNO,
// IDABORT, IDRETRY or IDIGNORE.
int ShowMessageBox(CWnd* owner, const QString& text, const QString& caption, unsigned type);

// ---------------------------------------------------------------------------

struct OPENFILENAME {
  uint32_t Flags = 0;
  unsigned nFilterIndex = 1;                         // 1-based
  std::vector<std::pair<QString, QString>> filters;  // description, patterns ("*.a;*.b")
  QString lpstrDefExt;                               // without the dot
  QString lpstrInitialDir;
  QString lpstrTitle;
  QString lpstrFile;  // the proposed name in, the chosen path out
};

class CFileDialog : public CObject {
  DECLARE_DYNAMIC(CFileDialog)

 public:
  // filter: "description|patterns|description|patterns||", as the framework writes it.
  explicit CFileDialog(bool openFileDialog, const QString& defExt = QString(),
                       const QString& fileName = QString(), uint32_t flags = 0,
                       const QString& filter = QString(), CWnd* parent = nullptr);
  ~CFileDialog() override;

  OPENFILENAME m_ofn;
  bool m_bOpenFileDialog;
  CWnd* m_pParentWnd;

  virtual int DoModal();
  QString GetPathName() const;
  QString GetFileName() const;
  QString GetFileExt() const;
  QString GetFolderPath() const;
  const std::vector<QString>& GetPathNames() const { return m_results; }

  // Nonzero keeps the dialog open (the name is not acceptable).
  virtual bool OnFileNameOK();
  virtual void OnTypeChange();

  // The choice, as the user would have made it (responders, tests).
  void SetResult(const std::vector<QString>& paths, unsigned filterIndex);
  // The running Qt dialog, or null.
  QWidget* GetDialogWidget() const { return m_widget; }

 private:
  std::vector<QString> m_results;
  QWidget* m_widget = nullptr;
};

// ---------------------------------------------------------------------------

enum : uint32_t {
  CC_RGBINIT = 0x0001,
  CC_FULLOPEN = 0x0002,
  CC_SHOWHELP = 0x0008,
  CC_ENABLEHOOK = 0x0010,
  CC_ENABLETEMPLATE = 0x0020,
  CC_ANYCOLOR = 0x0100,
};

struct CHOOSECOLOR {
  COLORREF rgbResult = 0;
  COLORREF* lpCustColors = nullptr;  // 16 entries, the chooser's own and kept by it
  uint32_t Flags = 0;
};

class CColorDialog : public CObject {
  DECLARE_DYNAMIC(CColorDialog)

 public:
  explicit CColorDialog(COLORREF initial = 0, uint32_t flags = 0, CWnd* parent = nullptr);
  CHOOSECOLOR m_cc;
  CWnd* m_pParentWnd;
  virtual int DoModal();
  COLORREF GetColor() const { return m_cc.rgbResult; }
};

QColor ColorOfRef(COLORREF c);
COLORREF RefOfColor(const QColor& c);

}  // namespace fw
