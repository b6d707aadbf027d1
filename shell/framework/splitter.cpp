/*
 * Implements a scroll bar, a splitter frame and a tab strip on Qt widgets while keeping the state
 * in their own members. The scroll bar turns Qt's slider actions into scroll codes for its parent
 * and moves only when the parent stores a new position. The splitter is such a parent: it lays out
 * pane (0, 0), the bars and the split box, and passes scroll codes on to the panes, which are
 * found by control id. The tab strip computes its tab rectangles afresh for each paint and hit
 * test and asks its parent before a click changes the tab. Parent handlers may destroy the window
 * that called them, hence the QPointer guards around notifications.
 */
#include "shell/framework/splitter.h"

#include "shell/framework/dc.h"
#include "shell/framework/doc.h"

#include <qdrawutil.h>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace fw {

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

bool CScrollBar::Create(uint32_t style, const CRect& rect, CWnd* parent, unsigned id) {
  CREATESTRUCT cs;
  cs.style = style | WS_CHILD;
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = rect.Width();
  cs.cy = rect.Height();
  cs.pParent = parent;
  cs.id = id;
  if (!PreCreateWindow(cs)) {
    // Gives an auto-deleting bar its chance to free itself, since no window exists that could
    // trigger this later. The object may be gone afterwards.
    PostNcDestroy();
    return false;
  }
  auto* bar = new WndWidget<QScrollBar>(this, (style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal,
                                        parent ? parent->GetClientWidget() : nullptr);
  bar->setFocusPolicy(Qt::NoFocus);
  QObject::connect(bar, &QAbstractSlider::actionTriggered,
                   [this](int action) { OnAction(action); });
  QObject::connect(bar, &QAbstractSlider::sliderReleased, [this]() { OnReleased(); });
  if (!FinishCreate(bar, cs)) return false;
  Show();
  return true;
}

QScrollBar* CScrollBar::GetBarWidget() const {
  return qobject_cast<QScrollBar*>(m_hWnd);
}

void CScrollBar::PostNcDestroy() {
  if (m_bAutoDelete) delete this;
}

// Copies m_info to the Qt widget. During a drag the thumb stays at m_track, so a parent that
// updates the position meanwhile does not pull it from under the pointer. Signals are blocked and
// m_showing is set so that these calls do not come back through OnAction as user input.
void CScrollBar::Show() {
  QScrollBar* bar = GetBarWidget();
  if (bar == nullptr) return;
  m_showing = true;
  const QSignalBlocker block(bar);
  const int limit = GetScrollLimit();
  // Qt's maximum is the last reachable position, not nMax; the inner max keeps the range valid
  // when the page is larger than the range.
  bar->setRange(m_info.nMin, std::max(m_info.nMin, limit));
  bar->setPageStep(
      std::max<int>(1, static_cast<int>(std::min<uint32_t>(m_info.nPage, 0x7FFFFFFF))));
  bar->setSingleStep(1);
  bar->setSliderPosition(m_tracking ? m_track : m_info.nPos);
  bar->setValue(m_tracking ? m_track : m_info.nPos);
  // With nothing to scroll, as when the page covers the whole range, the bar is greyed.
  bar->setEnabled(limit > m_info.nMin);
  m_showing = false;
}

bool CScrollBar::SetScrollInfo(SCROLLINFO* info, bool) {
  if (info == nullptr) return false;
  ApplyScrollInfo(m_info, *info);
  Show();
  return true;
}

bool CScrollBar::GetScrollInfo(SCROLLINFO* info, unsigned mask) const {
  if (info == nullptr) return false;
  info->fMask = mask;
  if (mask & SIF_RANGE) info->nMin = m_info.nMin, info->nMax = m_info.nMax;
  if (mask & SIF_PAGE) info->nPage = m_info.nPage;
  if (mask & SIF_POS) info->nPos = m_info.nPos;
  // Gives the full drag position, which the 16 bits passed by Notify cannot hold beyond 65535.
  if (mask & SIF_TRACKPOS) info->nTrackPos = m_tracking ? m_track : m_info.nPos;
  return true;
}

// Goes through SetScrollInfo with only SIF_POS in the mask. The result is the position before the
// call.
int CScrollBar::SetScrollPos(int pos, bool redraw) {
  const int previous = m_info.nPos;
  SCROLLINFO info;
  info.fMask = SIF_POS;
  info.nPos = pos;
  SetScrollInfo(&info, redraw);
  return previous;
}

void CScrollBar::SetScrollRange(int minPos, int maxPos, bool redraw) {
  SCROLLINFO info;
  info.fMask = SIF_RANGE;
  info.nMin = minPos;
  info.nMax = maxPos;
  SetScrollInfo(&info, redraw);
}

void CScrollBar::GetScrollRange(int* minPos, int* maxPos) const {
  if (minPos) *minPos = m_info.nMin;
  if (maxPos) *maxPos = m_info.nMax;
}

// The highest position at which a full page still fits: nMax 99 with nPage 10 gives 99 - 9 = 90. A
// page of 0 or 1 gives nMax itself. The 64-bit arithmetic keeps a large unsigned page from
// overflowing before the final cast.
int CScrollBar::GetScrollLimit() const {
  return static_cast<int>(int64_t(m_info.nMax) - std::max<int64_t>(int64_t(m_info.nPage) - 1, 0));
}

void CScrollBar::Notify(unsigned code, int pos) {
  CWnd* parent = GetParent();
  if (parent == nullptr) return;
  // Only the low 16 bits are sent: 70000 arrives as 4464. GetScrollInfo with SIF_TRACKPOS gives
  // the whole value during a drag.
  const unsigned p = static_cast<unsigned>(pos) & 0xFFFFu;
  if (IsHorizontal())
    parent->OnHScroll(code, p, this);
  else
    parent->OnVScroll(code, p, this);
}

// Qt emits actionTriggered after it has moved the slider position but before it takes that over as
// the value, so the step can still be undone here. Stepping actions send their code and then
// SB_ENDSCROLL; a drag sends only SB_THUMBTRACK and leaves the rest to OnReleased.
void CScrollBar::OnAction(int action) {
  if (m_showing) return;
  QScrollBar* bar = GetBarWidget();
  if (bar == nullptr) return;
  QPointer<QWidget> guard(m_hWnd);
  unsigned code = SB_ENDSCROLL;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      code = SB_LINEDOWN;
      break;
    case QAbstractSlider::SliderSingleStepSub:
      code = SB_LINEUP;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      code = SB_PAGEDOWN;
      break;
    case QAbstractSlider::SliderPageStepSub:
      code = SB_PAGEUP;
      break;
    case QAbstractSlider::SliderToMinimum:
      code = SB_TOP;
      break;
    case QAbstractSlider::SliderToMaximum:
      code = SB_BOTTOM;
      break;
    case QAbstractSlider::SliderMove:
      // The thumb follows the pointer; the position is the parent's to set.
      m_tracking = true;
      m_track = bar->sliderPosition();
      Notify(SB_THUMBTRACK, m_track);
      return;
    default:
      return;
  }
  // The bar does not move by itself: the parent sets the new position.
  {
    const QSignalBlocker block(bar);
    // With nPos 5, a line down makes Qt propose 6; this puts 5 back, and the bar reaches 6 only if
    // the parent's handler stores it.
    bar->setSliderPosition(m_info.nPos);
  }
  Notify(code, m_info.nPos);
  if (guard) Notify(SB_ENDSCROLL, m_info.nPos);
  // Brings the widget back in line with m_info, whether or not the parent changed it.
  if (guard) Show();
}

// Ends a drag. m_tracking stays set during SB_THUMBPOSITION, so a handler that asks for
// SIF_TRACKPOS still gets the final drag position. After that Show moves the thumb to m_info.nPos,
// which is back where it started if the parent stored nothing.
void CScrollBar::OnReleased() {
  if (!m_tracking) return;
  QPointer<QWidget> guard(m_hWnd);
  const int track = m_track;
  Notify(SB_THUMBPOSITION, track);
  if (!guard) return;
  m_tracking = false;
  Show();
  // No guard is needed after this call, because nothing of the object is used any more.
  Notify(SB_ENDSCROLL, m_info.nPos);
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

// The row and column tables are filled before the widget is made, as a resize during creation can
// already reach RecalcLayout. The bars come before the view, so they exist when the view's own
// creation code runs. Without a view class in the context the splitter starts with no pane, and
// CreateView can add one later.
bool CSplitterWnd::Create(CWnd* parent, int maxRows, int maxCols, CSize minPane,
                          CCreateContext* context, uint32_t style, unsigned id) {
  m_nMaxRows = std::max(1, maxRows);
  m_nMaxCols = std::max(1, maxCols);
  m_rowInfo.assign(size_t(m_nMaxRows), RowColInfo{});
  m_colInfo.assign(size_t(m_nMaxCols), RowColInfo{});
  for (auto& r : m_rowInfo) r.nMinSize = minPane.cy;
  for (auto& c : m_colInfo) c.nMinSize = minPane.cx;
  m_bHasHScroll = (style & WS_HSCROLL) != 0;
  m_bHasVScroll = (style & WS_VSCROLL) != 0;
  CREATESTRUCT cs;
  cs.style = style;
  cs.pParent = parent;
  cs.id = id;
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return false;
  }
  auto* widget = new WndWidget<QWidget>(this, parent ? parent->GetClientWidget() : nullptr);
  if (!FinishCreate(widget, cs)) return false;
  if (m_bHasHScroll && !CreateScrollBarCtrl(SBS_HORZ, AFX_IDW_HSCROLL_FIRST)) return false;
  if (m_bHasVScroll && !CreateScrollBarCtrl(SBS_VERT, AFX_IDW_VSCROLL_FIRST)) return false;
  if (context != nullptr && context->m_pNewViewClass != nullptr &&
      !CreateView(0, 0, context->m_pNewViewClass, minPane, context))
    return false;
  RecalcLayout();
  return true;
}

// Makes the pane from its runtime class; an object that is not a CWnd is deleted and refused. The
// size argument is ignored, since RecalcLayout sizes the pane.
bool CSplitterWnd::CreateView(int row, int col, const CRuntimeClass* viewClass, CSize,
                              CCreateContext* context) {
  if (viewClass == nullptr) return false;
  CObject* object = viewClass->CreateObject();
  auto* wnd = dynamic_cast<CWnd*>(object);
  if (wnd == nullptr) {
    delete object;
    return false;
  }
  // Sixteen ids per row: pane (1, 2) gets the first id plus 18. Columns must stay below 16, or (0,
  // 16) would share its id with (1, 0). GetPane uses the same formula, so the two must change
  // together.
  const unsigned id = AFX_IDW_PANE_FIRST + unsigned(row) * 16 + unsigned(col);
  // A copy, so that setting the view class does not alter the caller's context.
  CCreateContext local = context ? *context : CCreateContext();
  local.m_pNewViewClass = viewClass;
  auto* view = dynamic_cast<CView*>(wnd);
  const bool created =
      view ? view->Create(QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(), this, id, &local)
           : wnd->Create(QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(), this, id);
  if (!created) return false;
  RecalcLayout();
  return true;
}

bool CSplitterWnd::CreateScrollBarCtrl(uint32_t style, unsigned id) {
  auto* bar = new CScrollBar;
  // Set before Create, so that a bar refused by PreCreateWindow also frees itself.
  bar->m_bAutoDelete = true;  // goes with the splitter
  return bar->Create(style | WS_VISIBLE, CRect(0, 0, 1, 1), this, id);
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
  return GetDlgItem(AFX_IDW_PANE_FIRST + unsigned(row) * 16 + unsigned(col));
}

// Here ideal is the size given by the last RecalcLayout, not the value stored by SetColumnInfo.
// The at() call throws for a column outside the table; the row versions work the same way.
void CSplitterWnd::GetColumnInfo(int col, int& ideal, int& minimum) const {
  const RowColInfo& info = m_colInfo.at(size_t(col));
  ideal = info.nCurSize;
  minimum = info.nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int ideal, int minimum) {
  RowColInfo& info = m_colInfo.at(size_t(col));
  info.nIdealSize = ideal;
  info.nMinSize = minimum;
}

void CSplitterWnd::GetRowInfo(int row, int& ideal, int& minimum) const {
  const RowColInfo& info = m_rowInfo.at(size_t(row));
  ideal = info.nCurSize;
  minimum = info.nMinSize;
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
  RowColInfo& info = m_rowInfo.at(size_t(row));
  info.nIdealSize = ideal;
  info.nMinSize = minimum;
}

// The pane's area: the client area less the bars and then less the border on all four sides. With
// a width of 200, a bar of 17 and a border of 2, 179 remain.
void CSplitterWnd::GetInsideRect(CRect& rect) const {
  GetClientRect(&rect);
  if (m_bHasVScroll) rect.right -= GetSystemMetrics(SM_CXVSCROLL);
  if (m_bHasHScroll) rect.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  rect.DeflateRect(m_cxBorder, m_cyBorder);
}

// Empty when there is no horizontal bar to sit beside or no further column is allowed. Painting
// and hit testing both take an empty rectangle to mean that there is no box.
CRect CSplitterWnd::SplitBoxRect() const {
  if (!m_bHasHScroll || m_nCols >= m_nMaxCols) return CRect();
  CRect client;
  GetClientRect(&client);
  const int cy = GetSystemMetrics(SM_CYHSCROLL);
  return CRect(client.left, client.bottom - cy, client.left + m_cxSplitter, client.bottom);
}

// Can run before the pane or the bars exist, so each is looked up by id and skipped when absent.
// The sizes are held at 0 or above because a small window can make the inside rectangle negative.
void CSplitterWnd::RecalcLayout() {
  if (m_hWnd == nullptr) return;
  CRect client;
  GetClientRect(&client);
  CRect inside;
  GetInsideRect(inside);
  const int cxV = GetSystemMetrics(SM_CXVSCROLL);
  const int cyH = GetSystemMetrics(SM_CYHSCROLL);
  if (CWnd* pane = GetPane(0, 0)) pane->MoveWindow(inside);
  if (!m_colInfo.empty()) m_colInfo[0].nCurSize = std::max(0, inside.Width());
  if (!m_rowInfo.empty()) m_rowInfo[0].nCurSize = std::max(0, inside.Height());
  if (m_bHasVScroll) {
    if (CWnd* bar = GetDlgItem(AFX_IDW_VSCROLL_FIRST))
      bar->MoveWindow(client.right - cxV, client.top, cxV,
                      std::max(0, client.Height() - (m_bHasHScroll ? cyH : 0)));
  }
  if (m_bHasHScroll) {
    if (CWnd* bar = GetDlgItem(AFX_IDW_HSCROLL_FIRST)) {
      // The split box sits at the left end of the bar.
      const int left = client.left + (m_nCols < m_nMaxCols ? m_cxSplitter : 0);
      // Adding the border back gives the left edge of the vertical bar, so the corner between the
      // bars stays free. With a client width of 300, a vertical bar of 17 and a split box of 7,
      // the bar runs from 7 to 283.
      const int right = inside.right + m_cxBorder;
      bar->MoveWindow(left, client.bottom - cyH, std::max(0, right - left), cyH);
    }
  }
  Invalidate(false);
}

// Without a painter the area is only invalidated, and the next OnPaint draws it.
void CSplitterWnd::OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) {
  if (dc == nullptr || dc->GetPainter() == nullptr) {
    InvalidateRect(&rect, false);
    return;
  }
  QPainter* p = dc->GetPainter();
  const QPalette palette = m_hWnd ? m_hWnd->palette() : QApplication::palette();
  switch (type) {
    case splitBorder:
      qDrawShadePanel(p, rect.ToQRect(), palette, true, 1);
      break;
    case splitBox:
      qDrawShadePanel(p, rect.ToQRect(), palette, false, 1, &palette.button());
      break;
    default:
      p->fillRect(rect.ToQRect(), palette.button());
      break;
  }
}

void CSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (QPainter* p = dc.GetPainter()) p->fillRect(client.ToQRect(), m_hWnd->palette().button());
  CRect inside;
  GetInsideRect(inside);
  // Undoes the deflation in GetInsideRect, so the border is drawn just around the pane and not
  // over it.
  inside.InflateRect(m_cxBorder, m_cyBorder);
  OnDrawSplitter(&dc, splitBorder, inside);
  const CRect box = SplitBoxRect();
  if (!box.IsRectEmpty()) OnDrawSplitter(&dc, splitBox, box);
}

void CSplitterWnd::OnSize(unsigned type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  RecalcLayout();
}

// The bar's id tells which column it serves, and the code goes to the pane of that column in each
// row. A bar whose id lies below the first horizontal one counts as column 0. OnVScroll does the
// same with rows.
void CSplitterWnd::OnHScroll(unsigned code, unsigned pos, CScrollBar* bar) {
  if (bar == nullptr) return;
  const int col = int(bar->GetDlgCtrlID()) - int(AFX_IDW_HSCROLL_FIRST);
  for (int row = 0; row < m_nRows; ++row) {
    if (CWnd* pane = GetPane(row, std::max(0, col))) pane->OnHScroll(code, pos, bar);
  }
}

void CSplitterWnd::OnVScroll(unsigned code, unsigned pos, CScrollBar* bar) {
  if (bar == nullptr) return;
  const int row = int(bar->GetDlgCtrlID()) - int(AFX_IDW_VSCROLL_FIRST);
  for (int col = 0; col < m_nCols; ++col) {
    if (CWnd* pane = GetPane(std::max(0, row), col)) pane->OnVScroll(code, pos, bar);
  }
}

// Sends line codes straight to pane (0, 0) as if they came from the vertical bar. Without that bar
// or pane the result is false and the wheel is left unhandled.
bool CSplitterWnd::OnMouseWheel(unsigned, short delta, CPoint) {
  auto* bar = dynamic_cast<CScrollBar*>(GetDlgItem(AFX_IDW_VSCROLL_FIRST));
  CWnd* pane = GetPane(0, 0);
  if (bar == nullptr || pane == nullptr || delta == 0) return false;
  // Three lines a notch, as the desktop's default.
  const int notches = std::max(1, std::abs(int(delta)) / 120);
  const unsigned code = delta > 0 ? SB_LINEUP : SB_LINEDOWN;
  QPointer<QWidget> guard(pane->m_hWnd);
  for (int i = 0; i < notches * 3 && guard; ++i) pane->OnVScroll(code, 0, bar);
  if (guard) pane->OnVScroll(SB_ENDSCROLL, 0, bar);
  return true;
}

// Only the split box is ever hit; everything else is noHit, for which SetSplitCursor restores the
// normal cursor.
int CSplitterWnd::HitTest(CPoint point) const {
  const CRect box = SplitBoxRect();
  return !box.IsRectEmpty() && box.PtInRect(point) ? hSplitterBox : noHit;
}

void CSplitterWnd::GetHitRect(int hit, CRect& rect) {
  if (hit == hSplitterBox) {
    rect = SplitBoxRect();
  } else {
    GetInsideRect(rect);
  }
}

// The range tests rely on the order of the hit codes: vertical splitter bars, then horizontal
// ones, then intersections.
void CSplitterWnd::SetSplitCursor(int hit) {
  if (m_hWnd == nullptr) return;
  if (hit == hSplitterBox || (hit >= hSplitterBar1 && hit < splitterIntersection1)) {
    m_hWnd->setCursor(Qt::SplitHCursor);
  } else if (hit == vSplitterBox || (hit >= vSplitterBar1 && hit < hSplitterBar1)) {
    m_hWnd->setCursor(Qt::SplitVCursor);
  } else {
    m_hWnd->unsetCursor();
  }
}

void CSplitterWnd::OnLButtonDown(unsigned, CPoint) {}  // this splitter never splits

void CSplitterWnd::OnMouseMove(unsigned, CPoint point) {
  SetSplitCursor(HitTest(point));
}

// The system's scroll bar sizes may have changed, and the layout depends on them.
void CSplitterWnd::OnSettingChange(unsigned, const QString&) {
  RecalcLayout();
}

void CSplitterWnd::PostNcDestroy() {
  // Nothing may use the object after this.
  if (m_bAutoDelete) delete this;
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

bool CTabCtrl::Create(uint32_t style, const CRect& rect, CWnd* parent, unsigned id) {
  CREATESTRUCT cs;
  cs.style = style | WS_CHILD;
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = rect.Width();
  cs.cy = rect.Height();
  cs.pParent = parent;
  cs.id = id;
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return false;
  }
  auto* widget = new WndWidget<QWidget>(this, parent ? parent->GetClientWidget() : nullptr);
  widget->setFocusPolicy((style & TCS_FOCUSNEVER) ? Qt::NoFocus : Qt::ClickFocus);
  return FinishCreate(widget, cs);
}

// An index outside the list is clamped, so the returned index can differ from the one asked for.
// The selection stays on the same tab: with tab 1 current, an insert at 0 makes it 2. The first
// tab added to an empty strip becomes current, and the parent is not notified.
int CTabCtrl::InsertItem(int index, const QString& text, LPARAM param) {
  index = std::clamp(index, 0, GetItemCount());
  m_items.insert(m_items.begin() + index, Item{text, param});
  if (m_current >= index) ++m_current;
  if (m_current < 0) m_current = 0;
  Invalidate(false);
  return index;
}

int CTabCtrl::InsertItem(int index, const TCITEM* item) {
  if (item == nullptr) return -1;
  return InsertItem(index, (item->mask & TCIF_TEXT) ? item->pszText : QString(),
                    (item->mask & TCIF_PARAM) ? item->lParam : 0);
}

bool CTabCtrl::DeleteItem(int index) {
  if (index < 0 || index >= GetItemCount()) return false;
  m_items.erase(m_items.begin() + index);
  // Removing the only tab leaves m_current at -1, meaning no selection.
  if (m_current >= GetItemCount()) m_current = GetItemCount() - 1;
  Invalidate(false);
  return true;
}

bool CTabCtrl::DeleteAllItems() {
  m_items.clear();
  m_current = -1;
  Invalidate(false);
  return true;
}

// The caller's mask says which fields to fill; the others are left as they are.
bool CTabCtrl::GetItem(int index, TCITEM* item) const {
  if (item == nullptr || index < 0 || index >= GetItemCount()) return false;
  if (item->mask & TCIF_TEXT) item->pszText = m_items[size_t(index)].text;
  if (item->mask & TCIF_PARAM) item->lParam = m_items[size_t(index)].param;
  return true;
}

bool CTabCtrl::SetItem(int index, const TCITEM* item) {
  if (item == nullptr || index < 0 || index >= GetItemCount()) return false;
  if (item->mask & TCIF_TEXT) m_items[size_t(index)].text = item->pszText;
  if (item->mask & TCIF_PARAM) m_items[size_t(index)].param = item->lParam;
  Invalidate(false);
  return true;
}

// Changes the tab without notifying the parent; only clicks send notifications. A result of -1
// means a bad index, or that no tab was current before.
int CTabCtrl::SetCurSel(int index) {
  const int previous = m_current;
  if (index < 0 || index >= GetItemCount()) return -1;
  m_current = index;
  Invalidate(false);
  return previous;
}

// The width applies only with TCS_FIXEDWIDTH. A height of 0 or less lets Layout derive it from the
// font.
CSize CTabCtrl::SetItemSize(CSize size) {
  const CSize previous = m_itemSize;
  m_itemSize = size;
  Invalidate(false);
  return previous;
}

int CTabCtrl::SetMinTabWidth(int width) {
  const int previous = m_minTabWidth;
  m_minTabWidth = width;
  return previous;
}

void CTabCtrl::SetFont(const QFont& font, bool redraw) {
  if (m_hWnd == nullptr) return;
  m_hWnd->setFont(font);
  if (redraw) Invalidate(false);
}

// Places the tabs in one row from x = 2, without wrapping or scrolling, so tabs beyond the
// widget's edge are simply out of view. The result has one rectangle per item in the same order,
// or none without a window. OnPaint and HitItem share it, which keeps clicks in step with what is
// drawn.
void CTabCtrl::Layout(std::vector<QRect>& rects) const {
  rects.clear();
  if (m_hWnd == nullptr) return;
  const QFontMetrics fm(m_hWnd->font());
  const int height = m_itemSize.cy > 0 ? m_itemSize.cy : fm.height() + 6;
  // A negative setting selects the default of 20.
  const int minimum = m_minTabWidth >= 0 ? m_minTabWidth : 20;
  const bool bottom = GetStyle() & TCS_BOTTOM;
  int x = 2;
  const int y = bottom ? std::max(0, m_hWnd->height() - height) : 0;
  for (const Item& item : m_items) {
    int width = (GetStyle() & TCS_FIXEDWIDTH) && m_itemSize.cx > 0
                    ? m_itemSize.cx
                    : fm.horizontalAdvance(item.text) + 12;
    // Fixed widths are raised too. With the default minimum, a text of 50 pixels gives 62, while
    // one of 5 gives 17 and is widened to 20.
    width = std::max(width, minimum);
    rects.emplace_back(x, y, width, height);
    x += width;
  }
}

bool CTabCtrl::GetItemRect(int index, CRect* rect) const {
  std::vector<QRect> rects;
  Layout(rects);
  if (rect == nullptr || index < 0 || index >= int(rects.size())) return false;
  *rect = CRect(rects[size_t(index)]);
  return true;
}

// Gives -1 for a point outside the tabs, such as the two pixels before the first one.
int CTabCtrl::HitItem(CPoint point) const {
  std::vector<QRect> rects;
  Layout(rects);
  for (int i = 0; i < int(rects.size()); ++i) {
    if (rects[size_t(i)].contains(point.ToQPoint())) return i;
  }
  return -1;
}

void CTabCtrl::DrawItem(DRAWITEMSTRUCT* dis) {
  if (CWnd* parent = GetParent()) parent->OnDrawItem(int(GetDlgCtrlID()), dis);
}

void CTabCtrl::OnPaint() {
  CPaintDC dc(this);
  QPainter* p = dc.GetPainter();
  if (p == nullptr) return;
  const QPalette palette = m_hWnd->palette();
  p->fillRect(m_hWnd->rect(), palette.button());
  std::vector<QRect> rects;
  Layout(rects);
  for (int i = 0; i < int(rects.size()); ++i) {
    const QRect r = rects[size_t(i)];
    qDrawShadePanel(p, r, palette, false, 1);
    // The parent draws the tab through DrawItem, inside the panel's one-pixel edge. Its handler
    // must not add or remove tabs, since the loop matches the rectangles computed above with
    // m_items by index.
    if (GetStyle() & TCS_OWNERDRAWFIXED) {
      DRAWITEMSTRUCT dis;
      dis.CtlType = ODT_TAB;
      dis.CtlID = GetDlgCtrlID();
      dis.itemID = unsigned(i);
      dis.itemState = i == m_current ? unsigned(ODS_SELECTED) : 0u;
      dis.hwndItem = m_hWnd;
      dis.pDC = &dc;
      dis.rcItem = CRect(r.adjusted(1, 1, -1, -1));
      dis.itemData = static_cast<uintptr_t>(m_items[size_t(i)].param);
      // Keeps pen, clipping or transform changes made by the owner from affecting the next tab.
      p->save();
      DrawItem(&dis);
      p->restore();
    } else {
      if (i == m_current) p->fillRect(r.adjusted(1, 1, -1, -1), palette.base());
      p->setPen(palette.color(QPalette::ButtonText));
      p->drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, m_items[size_t(i)].text);
    }
  }
}

// A click on the current tab or beside the tabs does nothing. Otherwise TCN_SELCHANGING asks the
// parent first, and a nonzero result keeps the old tab. m_current is set before TCN_SELCHANGE goes
// out, so that handler already finds the new tab selected.
void CTabCtrl::OnLButtonDown(unsigned, CPoint point) {
  const int hit = HitItem(point);
  if (hit < 0 || hit == m_current) return;
  CWnd* parent = GetParent();
  NMHDR header;
  header.hwndFrom = m_hWnd;
  header.idFrom = GetDlgCtrlID();
  LRESULT result = 0;
  QPointer<QWidget> guard(m_hWnd);
  if (parent != nullptr) {
    header.code = TCN_SELCHANGING;
    parent->SendNotify(&header, &result);
    if (result != 0 || !guard) return;  // the parent refused the change
  }
  m_current = hit;
  Invalidate(false);
  if (parent != nullptr) {
    header.code = TCN_SELCHANGE;
    result = 0;
    parent->SendNotify(&header, &result);
  }
}

}  // namespace fw
