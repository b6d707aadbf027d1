// The document window: an MDI child whose splitter holds one sketch view
// and the page tabs at the left end of the horizontal scroll bar.
#include <QFont>

#include "engine/doc/doc.h"
#include "engine/model/current_sketch.h"
#include "interact/cmd_state.h"
#include "interact/mode_bits.h"
#include "interact/ui_items.h"
#include "shell/app/app_classes.h"

namespace trv {

using namespace fw;

namespace {

// The menu command code of the Close command.
constexpr int32_t kMenuCodeClose = 89;
// Text of a tab: ampersands stand as themselves (the tab control draws its
// labels as they are).
constexpr int kTabLabelMax = 255;

}  // namespace

// ------------------------------------------------------------------ splitter

IMPLEMENT_DYNAMIC(CTrvSplitter, CSplitterWnd)

BEGIN_MESSAGE_MAP(CTrvSplitter, CSplitterWnd)
ON_NOTIFY(TCN_SELCHANGE, IDC_PAGE_TABS, OnTabChange)
END_MESSAGE_MAP()

CTrvSplitter::CTrvSplitter() = default;

CTrvSplitter::~CTrvSplitter() {
  delete m_tabs;
}

bool CTrvSplitter::CreateScrollBarCtrl(uint32_t style, unsigned id) {
  if (id == AFX_IDW_HSCROLL_FIRST && !m_tabs) {
    m_tabs = new CTabCtrl;
    CRect inside, client;
    GetInsideRect(inside);
    GetClientRect(&client);
    m_tabs->Create(WS_CHILD | WS_VISIBLE | TCS_BOTTOM | TCS_OWNERDRAWFIXED | TCS_FOCUSNEVER,
                   CRect(0, inside.bottom + 1, m_tabWidth, client.bottom - 1), this, IDC_PAGE_TABS);
    m_tabs->SetItemSize(CSize(20, GetSystemMetrics(SM_CYHSCROLL)));
    m_tabs->InsertItem(0, QStringLiteral("1"));
    m_tabs->SetMinTabWidth(20);
    QFont font = QFont(QStringLiteral("Sans Serif"));
    font.setPixelSize(std::max(8, (2 * GetSystemMetrics(SM_CYHSCROLL) + 1) / 3));
    m_tabs->SetFont(font, false);
    m_tabs->ShowWindow(SW_HIDE);
  }
  return CSplitterWnd::CreateScrollBarCtrl(style, id);
}

void CTrvSplitter::ClearPageTabs() {
  if (m_tabs) m_tabs->DeleteAllItems();
}

void CTrvSplitter::AddPageTab(const QString& label) {
  if (m_tabs) m_tabs->InsertItem(m_tabs->GetItemCount(), label.left(kTabLabelMax));
}

void CTrvSplitter::ShowPageTabs(bool show) {
  if (!m_tabs) return;
  if (show) {
    m_tabs->ShowWindow(SW_SHOW);
    CRect last;
    m_tabs->GetItemRect(m_tabs->GetItemCount() - 1, &last);
    int ideal = 0, minimum = 0;
    GetColumnInfo(0, ideal, minimum);
    CRect client;
    GetClientRect(&client);
    m_tabWidth = std::min(last.right + 8, client.Width() - 50);
  } else {
    m_tabWidth = 7;
    m_tabs->ShowWindow(SW_HIDE);
  }
  RecalcLayout();
  UpdateWindow();
}

void CTrvSplitter::SelectPageTab(int index) {
  if (m_tabs) m_tabs->SetCurSel(index);
}

void CTrvSplitter::RecalcLayout() {
  SetColumnInfo(0, 0, 23);
  CSplitterWnd::RecalcLayout();
  if (!m_tabs) return;
  int width = m_tabs->GetItemCount() < 2 ? 0 : m_tabWidth;
  CScrollBar* bar = dynamic_cast<CScrollBar*>(GetDlgItem(AFX_IDW_HSCROLL_FIRST));
  if (!bar) return;
  CRect h;
  bar->GetWindowRect(&h);
  ScreenToClient(&h);
  if (width != 0 && width > h.Width() - 50) width = std::max(h.Width() - 50, 0);
  if (width > 0 && m_tabs->IsWindowVisible()) {
    CRect inside;
    GetInsideRect(inside);
    h.left += width;
    bar->MoveWindow(h, true);
    CRect client;
    GetClientRect(&client);
    m_tabs->MoveWindow(inside.left, inside.bottom, width - m_cxSplitter,
                       client.bottom - inside.bottom, true);
  }
}

void CTrvSplitter::OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) {
  if (type == splitBorder) CSplitterWnd::OnDrawSplitter(dc, type, rect);
}

int CTrvSplitter::HitTest(CPoint) const {
  // The view is never split.
  return noHit;
}

void CTrvSplitter::OnTabChange(NMHDR*, LRESULT* result) {
  if (m_tabs && g_ActiveContainer) Doc_GoToPage(g_ActiveContainer, m_tabs->GetCurSel());
  *result = 0;
}

void CTrvSplitter::UpdateDocumentExtents() {
  if (auto* view = dynamic_cast<CTRVView*>(GetPane(0, 0))) {
    if (CScribbleDoc* doc = view->GetDoc()) doc->UpdateViewExtents();
  }
}

void CTrvSplitter::OnHScroll(unsigned code, unsigned pos, CScrollBar* bar) {
  CSplitterWnd::OnHScroll(code, pos, bar);
  UpdateDocumentExtents();
}

void CTrvSplitter::OnVScroll(unsigned code, unsigned pos, CScrollBar* bar) {
  CSplitterWnd::OnVScroll(code, pos, bar);
  if (code != SB_THUMBPOSITION) UpdateDocumentExtents();
}

// -------------------------------------------------------------- child frame

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
END_MESSAGE_MAP()

bool CChildFrame::OnCreateClient(CREATESTRUCT*, CCreateContext* context) {
  return m_splitter.Create(this, 1, 2, CSize(10, 10), context);
}

void CChildFrame::ActivateFrame(int cmdShow) {
  CMDIFrameWnd* main = GetMDIFrame();
  if (main && !main->MDIGetActive() && App() && App()->m_maximiseDocuments)
    cmdShow = SW_SHOWMAXIMIZED;
  CMDIChildWnd::ActivateFrame(cmdShow);
}

void CChildFrame::OnUpdateFrameTitle(bool addToTitle) {
  CMDIChildWnd::OnUpdateFrameTitle(addToTitle);
  if (auto* doc = dynamic_cast<CScribbleDoc*>(GetActiveDocument())) doc->UpdateWindowTitles();
}

void CChildFrame::OnSysCommand(unsigned id, LPARAM lParam) {
  const unsigned command = id & 0xFFF0;
  if ((command == SC_NEXTWINDOW || command == SC_PREVWINDOW) &&
      dynamic_cast<CTRVView*>(CWnd::GetCapture()))
    return;
  if (command == SC_CLOSE) {
    int32_t row = 0, item = 0;
    if (!CmdState_CommandOfMenuSlot(kMenuCodeClose, &row) || !Ui_FindItemOfCommand(row, &item))
      return;
    Motion_CancelModesExcept(6);
    int32_t enabled = 0;
    if (Ui_GetItemState(item, nullptr, nullptr, &enabled, nullptr) && enabled) Ui_ExecuteItem(item);
    return;
  }
  CMDIChildWnd::OnSysCommand(id, lParam);
}

void CChildFrame::OnMDIActivate(bool activate, CWnd* activateWnd, CWnd* deactivateWnd) {
  CMDIChildWnd::OnMDIActivate(activate, activateWnd, deactivateWnd);
  if (!activate) return;
  auto* doc = dynamic_cast<CScribbleDoc*>(GetActiveDocument());
  if (!doc) return;
  {
    DocSketchScope scope(doc->GetCurrentPage());
    if (g_CurrentSketch && g_ActiveSketch != g_CurrentSketch) Doc_ActivateSketch();
    doc->UpdateWindowTitles();
  }
  doc->SetFrontDocument(true);
  SyncPageSize();
}

void CChildFrame::OnSize(unsigned type, int cx, int cy) {
  CMDIChildWnd::OnSize(type, cx, cy);
  SyncPageSize();
}

void CChildFrame::SyncPageSize() {
  auto* doc = dynamic_cast<CScribbleDoc*>(GetActiveDocument());
  CTRVView* view = doc ? doc->GetActiveView() : nullptr;
  if (!view || !doc->Container() || view->ScaleX() == 0) return;
  CRect client;
  GetClientRect(&client);
  DocContainer* c = doc->Container();
  c->windowWidth =
      static_cast<int16_t>((client.right - GetSystemMetrics(SM_CXVSCROLL)) / view->ScaleX());
  c->windowHeight =
      static_cast<int16_t>((client.bottom - GetSystemMetrics(SM_CYHSCROLL)) / view->ScaleY());
}

}  // namespace trv
