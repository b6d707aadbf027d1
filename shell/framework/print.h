// Printing: the print dialog, the print information and the print loop.
//
// The loop (CView::OnFilePrint) is the framework's: OnPreparePrinting (which
// shows the print dialog through DoPreparePrinting), OnBeginPrinting, then
// for each page from the first to the last of the chosen range, clamped to
// the view's minimum and maximum pages: OnPrepareDC, which may end printing
// (m_bContinuePrinting), a new page, OnPrepareDC again on the fresh page,
// OnPrint; then OnEndPrinting. A modeless abort dialog shows the page being
// printed; its Cancel stops the loop after the current page and the print
// job is dropped. Pages go to the application's printer (a PDF file when so
// set up), whose resolution is kept at 1200 dpi or below. The floating-point
// environment is the same after printing as before.
//
// The page's drawing surface is a CDC over a QPainter on the printer page;
// the caller's OnPrint draws into it.
#pragma once

#include "shell/framework/dc.h"
#include "shell/framework/fw_base.h"

#include <memory>

class QPrinter;
class QProgressDialog;

namespace fw {

class CWnd;

enum : uint32_t {
  PD_ALLPAGES = 0x00000000,
  PD_SELECTION = 0x00000001,
  PD_PAGENUMS = 0x00000002,
  PD_NOSELECTION = 0x00000004,
  PD_NOPAGENUMS = 0x00000008,
  PD_COLLATE = 0x00000010,
  PD_PRINTSETUP = 0x00000040,
  PD_USEDEVMODECOPIES = 0x00040000,
  PD_HIDEPRINTTOFILE = 0x00100000,
};

struct PRINTDLG {
  uint32_t Flags = 0;
  unsigned nFromPage = 1;
  unsigned nToPage = 0xFFFF;
  unsigned nMinPage = 1;
  unsigned nMaxPage = 0xFFFF;
  unsigned nCopies = 1;
};

class CPrintDialog : public CObject {
  DECLARE_DYNAMIC(CPrintDialog)

 public:
  explicit CPrintDialog(bool printSetupOnly,
                        uint32_t flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                         PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                        CWnd* parent = nullptr);
  PRINTDLG m_pd;
  bool m_bPrintSetupOnly;
  CWnd* m_pParentWnd;

  // Qt's print dialog on the application's printer.
  virtual int DoModal();
  bool PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  unsigned GetFromPage() const { return m_pd.nFromPage; }
  unsigned GetToPage() const { return m_pd.nToPage; }
  int GetCopies() const { return static_cast<int>(m_pd.nCopies); }
};

class CPrintInfo {
 public:
  CPrintInfo();
  ~CPrintInfo();

  std::unique_ptr<CPrintDialog> m_pPD;
  bool m_bDirect = false;  // print without the dialog
  bool m_bPreview = false;
  bool m_bContinuePrinting = true;
  unsigned m_nCurPage = 1;
  unsigned m_nNumPreviewPages = 1;
  CRect m_rectDraw;  // the page's drawable area, in the DC's units
  void* m_lpUserData = nullptr;
  bool m_bUserAbort = false;  // the abort dialog's Cancel was pressed

  void SetMinPage(unsigned page) { m_pPD->m_pd.nMinPage = page; }
  void SetMaxPage(unsigned page) { m_pPD->m_pd.nMaxPage = page; }
  unsigned GetMinPage() const { return m_pPD->m_pd.nMinPage; }
  unsigned GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
  unsigned GetFromPage() const { return m_pPD->m_pd.nFromPage; }
  unsigned GetToPage() const { return m_pPD->m_pd.nToPage; }

  // The abort dialog while the loop runs, else null.
  QProgressDialog* m_pAbortDialog = nullptr;
};

// The application's printer (made on first use).
QPrinter* AfxGetPrinter();
// The resolution pages are made at: the printer's, at most 1200 dpi.
constexpr int kMaxPrintDpi = 1200;

}  // namespace fw
