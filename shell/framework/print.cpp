/*
 * Runs print jobs and the print dialog on one shared QPrinter, so what the setup dialog changes on
 * it still holds for later jobs. A job's settings travel in one CPrintInfo: PrintPages makes it,
 * DoPreparePrinting and the dialog fill in its page range, and the page loop reads it back. The
 * view's hooks get that same object at each stage and can steer the loop by changing it. The
 * resolution cap is applied again wherever the dialog may have changed the printer.
 */
#include "shell/framework/print.h"

#include "shell/framework/app.h"
#include "shell/framework/doc.h"
#include "shell/framework/modal.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>

#include <algorithm>
#include <cfenv>

namespace fw {

namespace {

std::unique_ptr<QPrinter>& Printer() {
  static std::unique_ptr<QPrinter> printer;
  return printer;
}

// Only lowers the value: 2400 becomes 1200, while 600 stays 600.
void CapResolution(QPrinter* printer) {
  if (printer->resolution() > kMaxPrintDpi) printer->setResolution(kMaxPrintDpi);
}

// The floating-point environment as it was, whatever a printer driver does.
class FpuGuard {
 public:
  FpuGuard() { std::fegetenv(&m_env); }
  ~FpuGuard() { std::fesetenv(&m_env); }
  FpuGuard(const FpuGuard&) = delete;
  FpuGuard& operator=(const FpuGuard&) = delete;

 private:
  std::fenv_t m_env;
};

}  // namespace

// The static pointer keeps ownership, so callers must not delete the result.
QPrinter* AfxGetPrinter() {
  std::unique_ptr<QPrinter>& printer = Printer();
  if (!printer) {
    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    CapResolution(printer.get());
  }
  return printer.get();
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPrintDialog, CObject)

CPrintDialog::CPrintDialog(bool printSetupOnly, uint32_t flags, CWnd* parent)
    : m_bPrintSetupOnly(printSetupOnly), m_pParentWnd(parent) {
  m_pd.Flags = flags;
}

// A responder's answer returns before the printer is touched, so m_pd then holds just what the
// responder put there. Otherwise the dialog edits the shared printer itself, and only the page
// range and the copies are copied back to m_pd.
int CPrintDialog::DoModal() {
  int result = IDCANCEL;
  if (ModalResponder* responder = GetModalResponder();
      responder && responder->AnswerPrintDialog(*this, result))
    return result;
  QPrinter* printer = AfxGetPrinter();
  CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  QPrintDialog dialog(printer, parent && parent->m_hWnd ? parent->m_hWnd->window() : nullptr);
  QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
  if (!m_bPrintSetupOnly && !(m_pd.Flags & PD_NOPAGENUMS))
    options |= QAbstractPrintDialog::PrintPageRange;
  if (!(m_pd.Flags & PD_HIDEPRINTTOFILE)) options |= QAbstractPrintDialog::PrintToFile;
  if (!(m_pd.Flags & PD_NOSELECTION)) options |= QAbstractPrintDialog::PrintSelection;
  options |= QAbstractPrintDialog::PrintCollateCopies;
  dialog.setOptions(options);
  // 0xFFFF stands for an open end, for which the dialog gets no page limits.
  if (m_pd.nMinPage <= m_pd.nMaxPage && m_pd.nMaxPage != 0xFFFF)
    dialog.setMinMax(int(m_pd.nMinPage), int(m_pd.nMaxPage));
  {
    ModalLoopScope scope(LoopKind::System);
    result = dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
  }
  if (result == IDOK) {
    if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
      m_pd.Flags |= PD_PAGENUMS;
      // The end is never below the start: 5 to 3 is stored as 5 to 5.
      m_pd.nFromPage = static_cast<unsigned>(std::max(1, dialog.fromPage()));
      m_pd.nToPage = static_cast<unsigned>(std::max(dialog.fromPage(), dialog.toPage()));
    } else {
      // nFromPage and nToPage stay as the caller set them, which after DoPreparePrinting is the
      // full range.
      m_pd.Flags &= ~PD_PAGENUMS;
    }
    m_pd.nCopies = static_cast<unsigned>(std::max(1, printer->copyCount()));
    CapResolution(printer);
  }
  return result;
}

CPrintInfo::CPrintInfo()
    : m_pPD(std::make_unique<CPrintDialog>(false,
                                           PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)) {
  SetMinPage(1);
  SetMaxPage(0xFFFF);
}

CPrintInfo::~CPrintInfo() = default;

// ---------------------------------------------------------------------------

bool CView::DoPreparePrinting(CPrintInfo* info) {
  // Without the dialog the range keeps its defaults, 1 to 0xFFFF, and PrintPages clamps it to the
  // view's limits.
  if (info->m_bPreview || info->m_bDirect) return true;
  // All pages unless the user picks a range.
  info->m_pPD->m_pd.nFromPage = info->GetMinPage();
  info->m_pPD->m_pd.nToPage = info->GetMaxPage();
  return info->m_pPD->DoModal() == IDOK;
}

void CWinApp::DoPrintSetup() {
  FpuGuard fpu;
  CPrintDialog dialog(true, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                PD_NOSELECTION);
  dialog.DoModal();
}

void CView::OnFilePrint() {
  PrintPages(false);
}

void CView::OnFilePrintDirect() {
  PrintPages(true);
}

void CView::PrintPages(bool direct) {
  // Declared first so that it is destroyed last, after the painter and the dialog are gone.
  FpuGuard fpu;
  CPrintInfo info;
  info.m_bDirect = direct;
  if (!OnPreparePrinting(&info)) return;
  // The hooks and processEvents run foreign code that may destroy the view; once this is null, no
  // member may be touched.
  QPointer<QWidget> guard(m_hWnd);
  QPrinter* printer = AfxGetPrinter();
  CapResolution(printer);
  QPainter painter;
  CDC dc(nullptr, printer, true);  // the painter starts with the first page
  OnBeginPrinting(&dc, &info);

  QProgressDialog abortDialog(m_hWnd ? m_hWnd->window() : nullptr);
  abortDialog.setWindowTitle(AfxGetApp() ? AfxGetApp()->m_pszAppName : QString());
  abortDialog.setCancelButtonText(QString::fromUtf8("Άκυρο"));
  abortDialog.setRange(0, 0);
  abortDialog.setMinimumDuration(0);
  abortDialog.setAutoClose(false);
  abortDialog.setAutoReset(false);
  // The lambda holds info by reference, which works because info is declared before the dialog and
  // so outlives it.
  QObject::connect(&abortDialog, &QProgressDialog::canceled,
                   [&info]() { info.m_bUserAbort = true; });
  info.m_pAbortDialog = &abortDialog;
  abortDialog.show();

  unsigned last = info.GetToPage();
  unsigned first = info.GetFromPage();
  // The inner max keeps the bounds in order, which std::clamp requires, when the maximum lies
  // below the minimum. With limits 1 to 10, an end of 0xFFFF becomes 10.
  last = std::clamp(last, info.GetMinPage(), std::max(info.GetMinPage(), info.GetMaxPage()));
  first = std::clamp(first, info.GetMinPage(), std::max(info.GetMinPage(), info.GetMaxPage()));
  const int step = last >= first ? 1 : -1;
  // One step past the last page: 1 to 10 ends at 11, and 5 down to 3 ends at 2. An open end stays
  // 0xFFFF, so OnPrepareDC has to stop the loop by clearing m_bContinuePrinting.
  const unsigned end = last == 0xFFFF ? 0xFFFF : last + static_cast<unsigned>(step);
  bool error = false;
  bool started = false;
  for (info.m_nCurPage = first; info.m_nCurPage != end;
       info.m_nCurPage += static_cast<unsigned>(step)) {
    // Asked before the page is started, so that ending here leaves no blank sheet behind.
    OnPrepareDC(&dc, &info);
    if (!info.m_bContinuePrinting) break;
    abortDialog.setLabelText(QString::fromUtf8("Εκτύπωση σελίδας %1").arg(info.m_nCurPage));
    if (!started) {
      if (!painter.begin(printer)) {
        error = true;
        break;
      }
      started = true;
    } else if (!printer->newPage()) {
      error = true;
      break;
    }
    // A new page starts with the device's defaults.
    painter.resetTransform();
    dc.Bind(&painter, printer);
    // The reset above dropped the transform made by the first call, so the view sets it up again.
    OnPrepareDC(&dc, &info);
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    OnPrint(&dc, &info);
    // The abort dialog gets its chance between pages.
    QCoreApplication::processEvents();
    if (info.m_bUserAbort || !guard) {
      error = true;
      break;
    }
  }
  if (started) {
    // Must come before end(), which would otherwise complete the job.
    if (error) printer->abort();
    painter.end();
    // A file cannot be taken back from its writer as a spooled job can:
    // a cancelled print to a file leaves no file.
    if (error && !printer->outputFileName().isEmpty()) QFile::remove(printer->outputFileName());
  }
  info.m_pAbortDialog = nullptr;
  abortDialog.hide();
  if (guard) OnEndPrinting(&dc, &info);
  // The printer (or the file printed to) could not be opened: say so
  // rather than end as if the pages had gone out.
  if (error && !started) AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT, MB_ICONEXCLAMATION);
}

}  // namespace fw
