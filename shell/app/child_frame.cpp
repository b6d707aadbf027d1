// The document window: an MDI child whose splitter holds one sketch view
// and the page tabs at the left end of the horizontal scroll bar.
#include <QFont>
#include <QPainter>
#include <QPalette>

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
constexpr int kTabDrawnMax = 40;
constexpr int kTabTextInset = 4;
// The strip's width when it is closed: the divider alone.
constexpr int kClosedTabWidth = 7;
// The divider stays 5 pixels from the left and 20 from the pane's right end.
constexpr int kDividerMinX = 5;
constexpr int kDividerRightMargin = 20;
// The setting change that names new window metrics (fonts, scroll bars).
constexpr unsigned kSpiSetNonClientMetrics = 42;
// The divider's hit code while the primary button is down.
constexpr int kHitDividerPressed = 10;

}  // namespace

// ------------------------------------------------------------------ page tabs

IMPLEMENT_DYNAMIC(CPageTabCtrl, CTabCtrl)

void CPageTabCtrl::DrawItem(DRAWITEMSTRUCT* dis) {
  QPainter* p = dis->pDC ? dis->pDC->GetPainter() : nullptr;
  TCITEM item;
  item.mask = TCIF_TEXT;
  if (!p || !GetItem(int(dis->itemID), &item)) return;
  const bool selected = dis->itemState & ODS_SELECTED;
  const QRect r = dis->rcItem.ToQRect();
  p->fillRect(r, selected ? QColor(Qt::white) : m_hWnd->palette().color(QPalette::Button));
  p->setPen(m_hWnd->palette().color(QPalette::ButtonText));
  p->setFont(m_hWnd->font());
  // The label as it is: an ampersand shows itself.
  const QRect text = r.adjusted(selected ? kTabTextInset + 5 : kTabTextInset, 0, 0, 0);
  p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
              item.pszText.left(kTabDrawnMax));
}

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
    m_tabs = new CPageTabCtrl;
    CRect inside, client;
    GetInsideRect(inside);
    GetClientRect(&client);
    m_tabs->Create(WS_CHILD | WS_VISIBLE | TCS_BOTTOM | TCS_OWNERDRAWFIXED | TCS_FOCUSNEVER,
                   CRect(0, inside.bottom + 1, m_tabWidth, client.bottom - 1), this, IDC_PAGE_TABS);
    m_tabs->SetItemSize(CSize(20, GetSystemMetrics(SM_CYHSCROLL)));
    m_tabs->InsertItem(0, QStringLiteral("1"));
    m_tabs->SetMinTabWidth(20);
    MakeTabFont();
    m_tabs->ShowWindow(SW_HIDE);
  }
  return CSplitterWnd::CreateScrollBarCtrl(style, id);
}

void CTrvSplitter::MakeTabFont() {
  // Two thirds of the scroll bar's height, at least 8 pixels.
  QFont font = QFont(QStringLiteral("Sans Serif"));
  font.setPixelSize(std::max(8, (2 * GetSystemMetrics(SM_CYHSCROLL) + 1) / 3));
  m_tabs->SetFont(font, false);
}

void CTrvSplitter::OnSettingChange(unsigned flags, const QString& section) {
  if (flags == kSpiSetNonClientMetrics && m_tabs) {
    MakeTabFont();
    m_tabs->SetItemSize(CSize(20, GetSystemMetrics(SM_CYHSCROLL)));
    if (m_tabWidth != kClosedTabWidth && m_tabs->GetItemCount() > 0) {
      RecalcLayout();
      CRect last;
      m_tabs->GetItemRect(m_tabs->GetItemCount() - 1, &last);
      m_tabWidth = std::min(last.right + 8, ColumnWidth() - 18);
    }
  }
  CSplitterWnd::OnSettingChange(flags, section);
  UpdateWindow();
}

void CTrvSplitter::ClearPageTabs() {
  if (m_tabs) m_tabs->DeleteAllItems();
}

void CTrvSplitter::AddPageTab(const QString& label) {
  if (m_tabs) m_tabs->InsertItem(m_tabs->GetItemCount(), label.left(kTabLabelMax));
}

int CTrvSplitter::ColumnWidth() const {
  return m_colInfo.empty() ? 0 : m_colInfo[0].nCurSize;
}

void CTrvSplitter::ShowPageTabs(bool show) {
  if (!m_tabs) return;
  if (show && m_tabs->GetItemCount() > 0) {
    m_tabs->ShowWindow(SW_SHOW);
    CRect last;
    m_tabs->GetItemRect(m_tabs->GetItemCount() - 1, &last);
    // Room for every tab and the divider. The layout keeps the strip 50
    // pixels short of the pane's right end; the width asked for stays, so
    // a strip made before its window has its size opens fully with it.
    m_tabWidth = last.right + 8;
  } else {
    m_tabWidth = kClosedTabWidth;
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
  CScrollBar* bar = dynamic_cast<CScrollBar*>(GetDlgItem(AFX_IDW_HSCROLL_FIRST));
  if (!bar) return;
  CRect h;
  bar->GetWindowRect(&h);
  ScreenToClient(&h);
  // A single tab is never laid out, whatever the strip's width.
  int width = m_tabs->GetItemCount() < 2 ? 0 : m_tabWidth;
  if (width > 0 && width > h.Width() - 50) width = std::max(h.Width() - 50, 0);
  // The bar starts after the strip and its divider, where the framework's
  // split box would stand.
  h.left += width - (m_nCols < m_nMaxCols ? m_cxSplitter : 0);
  bar->MoveWindow(h, !m_draggingDivider);
  // Shown, not visible: the strip is laid out before its window shows.
  if (width > 0 && !m_tabs->m_hWnd->isHidden()) {
    CRect inside;
    GetInsideRect(inside);
    CRect client;
    GetClientRect(&client);
    const int cy = GetSystemMetrics(SM_CYHSCROLL);
    m_tabs->MoveWindow(inside.left, client.bottom - cy, std::max(0, width - m_cxSplitter), cy,
                       true);
  }
  Invalidate(false);
}

CRect CTrvSplitter::DividerRect() const {
  CRect client;
  GetClientRect(&client);
  const int width = std::max(m_cxSplitter, m_tabWidth);
  return CRect(width - m_cxSplitter, client.bottom - GetSystemMetrics(SM_CYHSCROLL), width,
               client.bottom);
}

void CTrvSplitter::OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) {
  if (type == splitBorder) {
    CSplitterWnd::OnDrawSplitter(dc, type, rect);
    return;
  }
  // In place of the split box: the divider beside the page tabs.
  if (dc && m_bHasHScroll) CSplitterWnd::OnDrawSplitter(dc, splitBox, DividerRect());
}

int CTrvSplitter::HitTest(CPoint point) const {
  // The view is never split; only the divider answers.
  if (!m_bHasHScroll || !DividerRect().PtInRect(point)) return noHit;
  return GetKeyState(VK_LBUTTON) < 0 ? kHitDividerPressed : hSplitterBox;
}

void CTrvSplitter::OnLButtonDown(unsigned flags, CPoint point) {
  const int hit = HitTest(point);
  // A press on the divider (the button is down by now) starts the drag.
  if (hit == kHitDividerPressed || hit == hSplitterBox) {
    m_draggingDivider = true;
    SetCapture();
    return;
  }
  CSplitterWnd::OnLButtonDown(flags, point);
}

void CTrvSplitter::OnMouseMove(unsigned flags, CPoint point) {
  if (!m_draggingDivider) {
    CSplitterWnd::OnMouseMove(flags, point);
    return;
  }
  SetSplitCursor(hSplitterBox);
  const int x = std::max(kDividerMinX, std::min(point.x, ColumnWidth() - kDividerRightMargin));
  const int width = x + 2;
  if (m_tabs && m_tabs->m_hWnd->isHidden()) m_tabs->ShowWindow(SW_SHOW);
  const bool changed = width != m_tabWidth;
  m_tabWidth = width;
  RecalcLayout();
  if (changed) UpdateWindow();
}

void CTrvSplitter::OnLButtonUp(unsigned flags, CPoint point) {
  if (!m_draggingDivider) {
    CSplitterWnd::OnLButtonUp(flags, point);
    return;
  }
  m_draggingDivider = false;
  ReleaseCapture();
  if (!m_tabs) return;
  CRect first;
  m_tabs->GetItemRect(0, &first);
  const int least = first.right + 9 + (m_tabs->GetItemCount() > 1 ? 30 : 0);
  const bool open = m_tabWidth >= least / 2;
  if (open) {
    m_tabWidth = std::max(m_tabWidth, least);
    m_tabs->ShowWindow(SW_SHOW);
  } else {
    m_tabWidth = kClosedTabWidth;
    m_tabs->ShowWindow(SW_HIDE);
  }
  // The document remembers whether its pages show their tabs.
  if (auto* view = dynamic_cast<CTRVView*>(GetPane(0, 0))) {
    if (CScribbleDoc* doc = view->GetDoc(); doc && doc->Container())
      doc->Container()->showPageTabs = open ? 1 : 0;
  }
  RecalcLayout();
  UpdateWindow();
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
    // The Close command closes the front window: this one becomes it.
    if (CMDIFrameWnd* main = GetMDIFrame(); main && main->MDIGetActive() != this) MDIActivate();
    DocSketchScope scope(g_ActiveSketch);
    Motion_CancelModesExcept(6);
    // The item's state is the one of its last evaluation, which may be
    // older than the documents open now: as before any command, the
    // pending evaluations run first.
    Ui_FlushUpdates();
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
  // Until the frame has taken the size stored with its page, its own size
  // says nothing about the page.
  if (!m_sizedToPage) return;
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
