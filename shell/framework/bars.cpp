/*
 * Gives the bars that dock round a frame or float in a mini frame their size, drawing and
 * commands. The shared base answers the frame's size queries and sends commands through the bar's
 * own map, then to its owner. On a tool bar, an applied layout stores the button rectangles that
 * painting, hit testing and tips later read, so it has to run before they are of use. At idle time
 * OnIdleUpdateCmdUI passes the bar's items to command handlers, which change them through small
 * CCmdUI adapters. The status bar draws text panes, and the dialog bar builds Qt controls from a
 * template and turns their signals into commands.
 */
#include "shell/framework/bars.h"

#include "shell/framework/app.h"
#include "shell/framework/dc.h"

#include <qdrawutil.h>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>

#include <algorithm>

namespace fw {

// Finds the size the bar can really take for the dragged one, then commits it by its width, so a
// tool bar moves its buttons and remembers the row width. When the height was dragged, LM_LENGTHY
// makes the length a height limit. Negative requests are raised to 0, because CToolBar reads a
// negative width as no limit.
CSize CDockContext::Stretch(CSize requested, bool widthChanged) {
  const CSize size =
      widthChanged ? m_pBar->CalcDynamicLayout(std::max(0, requested.cx), LM_HORZ)
                   : m_pBar->CalcDynamicLayout(std::max(0, requested.cy), LM_HORZ | LM_LENGTHY);
  m_pBar->CalcDynamicLayout(size.cx, LM_HORZ | LM_COMMIT);
  return size;
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() = default;

// Covers a bar object deleted while its window still exists: the dock site and the mini frame must
// let go of it first. After OnDestroy both pointers are null, so nothing is undone twice.
CControlBar::~CControlBar() {
  if (m_hWnd != nullptr && m_pDockSite != nullptr) m_pDockSite->RemoveFromDock(this);
  if (m_hWnd != nullptr && m_pMiniFrame != nullptr) m_pMiniFrame->ForgetBar();
  delete m_pDockContext;
  m_pDockContext = nullptr;
}

// When PreCreateWindow refuses, PostNcDestroy runs and deletes a bar that has m_bAutoDelete set,
// so a caller must not touch such a bar after that failure. Only the low 16 bits of the style are
// kept as bar style.
bool CControlBar::CreateBar(CWnd* parent, uint32_t style, unsigned id) {
  m_dwBarStyle = style & 0xFFFF;
  CREATESTRUCT cs;
  cs.style = style | WS_CHILD;
  cs.pParent = parent;
  cs.id = id;
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return false;
  }
  auto* widget = new WndWidget<QWidget>(this, parent ? parent->GetClientWidget() : nullptr);
  widget->setAttribute(Qt::WA_Hover, true);
  SetOwner(parent);
  // Null when the parent is not a frame; such a bar takes no part in docking and causes no layout
  // here.
  m_pDockSite = dynamic_cast<CFrameWnd*>(parent);
  if (!FinishCreate(widget, cs)) return false;
  if (m_pDockSite) m_pDockSite->RecalcLayout();
  return true;
}

// The context is made once and owned by the bar; a later call changes just the sides that are
// allowed.
void CControlBar::EnableDocking(uint32_t style) {
  m_dwDockStyle = style & CBRS_ALIGN_ANY;
  if (m_pDockContext == nullptr) m_pDockContext = new CDockContext(this);
}

CFrameWnd* CControlBar::GetDockingFrame() const {
  if (m_pMiniFrame) return m_pMiniFrame;
  return m_pDockSite ? m_pDockSite : GetParentFrame();
}

// isHidden() tells only of an explicit hide, so a bar in a frame that is not shown yet counts as
// visible. A floating bar also needs its mini frame unhidden, since hiding that leaves the bar's
// own flag as it was.
bool CControlBar::IsVisible() const {
  if (m_hWnd == nullptr || m_hWnd->isHidden()) return false;
  return !m_pMiniFrame || (m_pMiniFrame->m_hWnd && !m_pMiniFrame->m_hWnd->isHidden());
}

// With no content the base needs just its borders. 32767 along the stretched side stands for as
// long as the site allows.
CSize CControlBar::CalcFixedLayout(bool stretch, bool horz) {
  return CSize(stretch && horz ? 32767 : m_cxLeftBorder + m_cxRightBorder,
               stretch && !horz ? 32767 : m_cyTopBorder + m_cyBottomBorder);
}

// A length of -1 with a docking flag asks for the docked size, whose direction comes from
// LM_HORZDOCK; other queries take it from LM_HORZ. The length itself has no effect in the base.
CSize CControlBar::CalcDynamicLayout(int length, uint32_t mode) {
  if (length == -1 && !(mode & (LM_MRUWIDTH | LM_COMMIT)) && (mode & (LM_HORZDOCK | LM_VERTDOCK)))
    return CalcFixedLayout(mode & LM_STRETCH, mode & LM_HORZDOCK);
  return CalcFixedLayout(mode & LM_STRETCH, mode & LM_HORZ);
}

CSize CControlBar::SizeForDock(bool horz, bool stretch) {
  if (m_dwBarStyle & CBRS_SIZE_DYNAMIC)
    return CalcDynamicLayout(
        -1, (horz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK) | (stretch ? uint32_t(LM_STRETCH) : 0u));
  return CalcFixedLayout(stretch, horz);
}

// With LM_MRUWIDTH a tool bar ignores the length 0 and uses the row width it last committed. The
// same call also moves its buttons into place.
CSize CControlBar::SizeForFloat() {
  if (m_dwBarStyle & CBRS_SIZE_DYNAMIC) return CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
  return CalcFixedLayout(false, (m_dwBarStyle & CBRS_ORIENT_VERT) == 0);
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, bool) {}

// Hidden bars are passed over, so their items may be out of date until the first idle pass after
// they are shown. The owner is asked first if it is a frame, otherwise the parent frame.
void CControlBar::OnIdleUpdateCmdUI() {
  if (!IsVisible()) return;
  auto* target = dynamic_cast<CFrameWnd*>(GetOwner());
  if (target == nullptr) target = GetParentFrame();
  if (target != nullptr) OnUpdateCmdUI(target, true);
}

bool CControlBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The bar's own map first, then its owner's route.
  const unsigned id = LowWord(wParam);
  // A zero lParam marks a command that comes from no control; otherwise the notification code sits
  // in the high word.
  const int code = lParam == 0 ? CN_COMMAND : static_cast<int>(HighWord(wParam));
  // A handler may destroy the window and, with it, an auto-deleting bar. The guard turns null
  // then, and the owner is not looked up through a bar that may be gone.
  QPointer<QWidget> guard(m_hWnd);
  if (id != 0 && CCmdTarget::OnCmdMsg(id, code, nullptr, nullptr)) return true;
  CWnd* owner = guard ? GetOwner() : nullptr;
  return owner != nullptr && owner->OnCommand(wParam, lParam);
}

bool CControlBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (CWnd::OnNotify(wParam, lParam, result)) return true;
  CWnd* owner = GetOwner();
  return owner != nullptr && owner->OnNotify(wParam, lParam, result);
}

void CControlBar::OnDrawItem(int idCtl, DRAWITEMSTRUCT* dis) {
  if (CWnd* owner = GetOwner()) owner->OnDrawItem(idCtl, dis);
}

void CControlBar::OnMeasureItem(int idCtl, MEASUREITEMSTRUCT* mis) {
  if (CWnd* owner = GetOwner()) owner->OnMeasureItem(idCtl, mis);
}

// Clearing both pointers after signing off keeps the destructor from signing off again, and
// GetDockingFrame from returning a frame the bar has left.
void CControlBar::OnDestroy() {
  if (m_pDockSite) m_pDockSite->RemoveFromDock(this);
  m_pDockSite = nullptr;
  if (m_pMiniFrame) m_pMiniFrame->ForgetBar();
  m_pMiniFrame = nullptr;
}

// An auto-deleting bar ends here; nothing may use the object after this call.
void CControlBar::PostNcDestroy() {
  if (m_bAutoDelete) delete this;
}

// ---------------------------------------------------------------------------

namespace {

// Lets command handlers change the button at m_nIndex. Changes go through SetButtonStyle, which
// repaints only on a real difference, so idle passes that alter nothing cause no flicker.
class CToolCmdUI : public CCmdUI {
 public:
  explicit CToolCmdUI(CToolBar* bar) : m_bar(bar) {}
  void Enable(bool on) override {
    m_bEnableChanged = true;
    const unsigned style = m_bar->GetButtonStyle(int(m_nIndex));
    m_bar->SetButtonStyle(int(m_nIndex), on ? style & ~TBBS_DISABLED : style | TBBS_DISABLED);
  }
  // Both state bits are cleared first, so 1 gives checked, 2 gives indeterminate and other values
  // leave the button plain.
  void SetCheck(int check) override {
    unsigned style = m_bar->GetButtonStyle(int(m_nIndex)) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (check == 1)
      style |= TBBS_CHECKED;
    else if (check == 2)
      style |= TBBS_INDETERMINATE;
    m_bar->SetButtonStyle(int(m_nIndex), style);
  }
  void SetText(const QString&) override {}

 private:
  CToolBar* m_bar;
};

// Turns each pixel grey and halves its alpha: opaque red (255, 0, 0) becomes grey 87 with alpha
// 127. The conversion to ARGB32 comes first because the loop reads the lines as plain,
// unpremultiplied QRgb values.
QImage GreyedImage(const QImage& image) {
  QImage grey = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) {
      const int g = qGray(line[x]);
      line[x] = qRgba(g, g, g, qAlpha(line[x]) / 2);
    }
  }
  return grey;
}

}  // namespace

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

CToolBar::CToolBar() = default;

bool CToolBar::Create(CWnd* parent, uint32_t style, unsigned id) {
  return CreateBar(parent, style, id);
}

// A ready strip cancels a maker that has not run yet, otherwise the next paint would replace the
// strip.
void CToolBar::SetBitmap(const QImage& strip) {
  m_bitmap = strip;
  m_makeBitmap = nullptr;
  Invalidate(false);
}

// Puts off making the strip until the first paint that needs it; until then m_bitmap is null.
void CToolBar::SetBitmapMaker(std::function<QImage()> make) {
  m_bitmap = QImage();
  m_makeBitmap = std::move(make);
  Invalidate(false);
}

bool CToolBar::LoadBitmap(unsigned id) {
  ResourceProvider* res = GetResourceProvider();
  QImage image = res ? res->LoadBitmap(id) : QImage();
  if (image.isNull()) return false;
  SetBitmap(image);
  return true;
}

// Separators use up no picture of the strip; their image field holds their width instead. The ids
// A, separator, B get the image values 0, 6, 1.
bool CToolBar::SetButtons(const unsigned* ids, int count) {
  m_buttons.clear();
  int image = 0;
  for (int i = 0; i < count; ++i) {
    Button b;
    b.id = ids ? ids[i] : 0;
    if (b.id == ID_SEPARATOR) {
      b.style = TBBS_SEPARATOR;
      b.image = 6;
    } else {
      b.image = image++;
    }
    m_buttons.push_back(b);
  }
  // Gives the new buttons their rectangles in one row at once; without them hit testing and
  // painting would find empty ones until the frame lays out the bar.
  Layout(32767, true, true);
  Invalidate(false);
  return true;
}

void CToolBar::SetSizes(CSize button, CSize image) {
  m_sizeButton = button;
  m_sizeImage = image;
  Invalidate(false);
}

// The first match wins when an id occurs twice. Separators are left out, so their id never finds a
// button; -1 means not found.
int CToolBar::CommandToIndex(unsigned id) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (m_buttons[size_t(i)].id == id && !(m_buttons[size_t(i)].style & TBBS_SEPARATOR)) return i;
  }
  return -1;
}

unsigned CToolBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? m_buttons[size_t(index)].id : 0;
}

void CToolBar::GetItemRect(int index, CRect* rect) const {
  *rect = index >= 0 && index < GetCount() ? m_buttons[size_t(index)].rect : CRect();
}

unsigned CToolBar::GetButtonStyle(int index) const {
  return index >= 0 && index < GetCount() ? m_buttons[size_t(index)].style : 0;
}

// The early return on an equal style is what makes repeated idle updates cheap.
void CToolBar::SetButtonStyle(int index, unsigned style) {
  if (index < 0 || index >= GetCount()) return;
  if (m_buttons[size_t(index)].style == style) return;
  m_buttons[size_t(index)].style = style;
  InvalidateRect(&m_buttons[size_t(index)].rect, false);
}

void CToolBar::GetButtonInfo(int index, unsigned& id, unsigned& style, int& image) const {
  if (index < 0 || index >= GetCount()) {
    id = 0, style = 0, image = 0;
    return;
  }
  const Button& b = m_buttons[size_t(index)];
  id = b.id, style = b.style, image = b.image;
}

// Only repaints: a new style or separator width changes the rectangles at the next applied layout.
void CToolBar::SetButtonInfo(int index, unsigned id, unsigned style, int image) {
  if (index < 0 || index >= GetCount()) return;
  Button& b = m_buttons[size_t(index)];
  b.id = id;
  b.style = style;
  b.image = image;
  Invalidate(false);
}

void CToolBar::SetButtonWidth(int index, int width) {
  if (index < 0 || index >= GetCount()) return;
  m_buttons[size_t(index)].width = width;
  Invalidate(false);
}

// TBBS_PRESSED holds a button down from the program's side, apart from m_tracking, which follows
// the mouse. OnPaint draws a button as down for either.
bool CToolBar::PressButton(unsigned id, bool press) {
  const int index = CommandToIndex(id);
  if (index < 0) return false;
  const unsigned style = GetButtonStyle(index);
  SetButtonStyle(index, press ? style | TBBS_PRESSED : style & ~TBBS_PRESSED);
  return true;
}

bool CToolBar::ChangeBitmap(unsigned id, int image) {
  const int index = CommandToIndex(id);
  if (index < 0) return false;
  m_buttons[size_t(index)].image = image;
  InvalidateRect(&m_buttons[size_t(index)].rect, false);
  return true;
}

bool CToolBar::IsButtonPressed(unsigned id) const {
  const int index = CommandToIndex(id);
  return index >= 0 && (GetButtonStyle(index) & TBBS_PRESSED);
}

// Gives the extent along the bar, so for a vertical bar it is the button's height. A separator's
// extent is its image field in both directions.
int CToolBar::ButtonWidth(const Button& b, bool horz) const {
  if (b.style & TBBS_SEPARATOR) return std::max(0, b.image);
  if (!horz) return m_sizeButton.cy;
  return b.width > 0 ? b.width : m_sizeButton.cx;
}

// Places the buttons and returns the whole size; the rectangles are stored only with apply. Four
// 24x22 buttons without borders in a width of 60: the third would end at 72, so it starts a second
// row at y 22, and the size is 48x44. A vertical layout is a single column and ignores the width.
CSize CToolBar::Layout(int width, bool horz, bool apply) {
  int x = m_cxLeftBorder;
  int y = m_cyTopBorder;
  int extent = 0;
  std::vector<CRect> rects(m_buttons.size());
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    const Button& b = m_buttons[i];
    const bool separator = b.style & TBBS_SEPARATOR;
    if (horz) {
      const int w = ButtonWidth(b, true);
      // The first test lets a row's first button stay even when it is wider than the limit, so no
      // row is left empty for it.
      if (x > m_cxLeftBorder && x + w + m_cxRightBorder > width) {
        // A new row; a separator that would start it is left out.
        x = m_cxLeftBorder;
        y += m_sizeButton.cy;
        if (separator) {
          // The rectangle has no width, so OnPaint skips it, and x stays at the border for the
          // next button.
          rects[i] = CRect(x, y, x, y + m_sizeButton.cy);
          continue;
        }
      }
      rects[i] = CRect(x, y, x + w, y + m_sizeButton.cy);
      x += w;
      extent = std::max(extent, x);
    } else {
      const int h = ButtonWidth(b, false);
      const int w = separator ? m_sizeButton.cx : (b.width > 0 ? b.width : m_sizeButton.cx);
      rects[i] = CRect(x, y, x + w, y + h);
      y += h;
      extent = std::max(extent, x + w);
    }
  }
  if (apply) {
    for (size_t i = 0; i < m_buttons.size(); ++i) m_buttons[i].rect = rects[i];
  }
  // An empty bar keeps the thickness of one button, so it does not shrink to its borders.
  if (m_buttons.empty()) {
    return CSize(m_cxLeftBorder + m_cxRightBorder + (horz ? 0 : m_sizeButton.cx),
                 m_cyTopBorder + m_cyBottomBorder + (horz ? m_sizeButton.cy : 0));
  }
  // In rows y is still the top of the last row, so its height is added; in a column y is already
  // past the last button.
  if (horz) return CSize(extent + m_cxRightBorder, y + m_sizeButton.cy + m_cyBottomBorder);
  return CSize(extent + m_cxRightBorder, y + m_cyBottomBorder);
}

// Unlike a dynamic query this stores the rectangles, so even asking for the size moves the
// buttons.
CSize CToolBar::CalcFixedLayout(bool stretch, bool horz) {
  CSize size = Layout(32767, horz, true);
  if (stretch && horz) size.cx = 32767;
  if (stretch && !horz) size.cy = 32767;
  return size;
}

// Sizes a floating or stretched bar, always in rows; a docking query with length -1 goes to
// CalcFixedLayout. LM_MRUWIDTH takes the remembered width and wins over LM_LENGTHY.
CSize CToolBar::CalcDynamicLayout(int length, uint32_t mode) {
  if (length == -1 && (mode & (LM_HORZDOCK | LM_VERTDOCK)) && !(mode & LM_MRUWIDTH))
    return CalcFixedLayout(mode & LM_STRETCH, mode & LM_HORZDOCK);
  int width = length;
  if (mode & LM_MRUWIDTH) {
    width = m_nMRUWidth;
  } else if (mode & LM_LENGTHY) {
    // The narrowest layout no taller than the length.
    const CSize full = Layout(32767, true, false);
    width = full.cx;
    // Narrows by one button width per step until the rows grow too tall. With four 24x22 buttons,
    // no borders and length 44: 96 gives 96x22, 72 gives 72x44, 48 gives 48x44, so 48 is taken.
    // With length 22 the step to 72 already fails and 96 stays.
    for (int w = full.cx; w > m_sizeButton.cx; w -= std::max(1, m_sizeButton.cx)) {
      const CSize s = Layout(w, true, false);
      if (s.cy > length) break;
      width = s.cx;
    }
  }
  // A negative width means no limit, that is one row.
  if (width < 0) width = 32767;
  // Queries while the user stretches leave the buttons where they are.
  const bool apply = (mode & (LM_COMMIT | LM_MRUWIDTH)) != 0;
  const CSize size = Layout(width, true, apply);
  // Remembers the width the rows really fill, not the one asked for: a request of 60 that fits 48
  // is kept as 48.
  if (mode & LM_COMMIT) m_nMRUWidth = size.cx;
  return size;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) {
  CToolCmdUI state(this);
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<unsigned>(GetCount());
  QPointer<QWidget> guard(m_hWnd);
  for (int i = 0; i < GetCount() && guard; ++i) {
    if (m_buttons[size_t(i)].style & TBBS_SEPARATOR) continue;
    state.m_nIndex = static_cast<unsigned>(i);
    state.m_nID = m_buttons[size_t(i)].id;
    state.DoUpdate(target, disableIfNoHandler);
  }
  // Controls placed on the bar.
  if (guard) UpdateDialogControls(this, target, disableIfNoHandler);
}

// Works on the rectangles of the last applied layout. Disabled buttons are hit too, so their
// prompts and tips still show; callers that act on a click check the style themselves.
int CToolBar::HitButton(CPoint point) const {
  for (int i = 0; i < GetCount(); ++i) {
    const Button& b = m_buttons[size_t(i)];
    if (!(b.style & TBBS_SEPARATOR) && b.rect.PtInRect(point)) return i;
  }
  return -1;
}

void CToolBar::OnPaint() {
  // The maker runs once and is dropped, so later paints use the kept strip.
  if (m_makeBitmap) {
    m_bitmap = m_makeBitmap();
    m_makeBitmap = nullptr;
  }
  CPaintDC dc(this);
  QPainter* p = dc.GetPainter();
  if (p == nullptr) return;
  const QPalette palette = m_hWnd->palette();
  p->fillRect(m_hWnd->rect(), palette.button());
  // A dynamic bar that floats is laid out in rows, so its separators stand upright whatever side
  // the style still names.
  const bool horz = !(m_dwBarStyle & CBRS_ORIENT_VERT) || IsFloating();
  for (int i = 0; i < GetCount(); ++i) {
    const Button& b = m_buttons[size_t(i)];
    const QRect r = b.rect.ToQRect();
    if (r.isEmpty()) continue;
    if (b.style & TBBS_SEPARATOR) {
      p->setPen(palette.color(QPalette::Mid));
      if (horz)
        p->drawLine(r.center().x(), r.top() + 2, r.center().x(), r.bottom() - 2);
      else
        p->drawLine(r.left() + 2, r.center().y(), r.right() - 2, r.center().y());
      continue;
    }
    // The held button looks pressed only while the cursor is over it, so dragging off shows that a
    // release there will do nothing.
    const bool tracked =
        i == m_tracking && b.rect.PtInRect(CPoint(m_hWnd->mapFromGlobal(QCursor::pos())));
    const bool down = (b.style & TBBS_PRESSED) || tracked;
    const bool checked = b.style & (TBBS_CHECKED | TBBS_INDETERMINATE);
    if (checked && !down) p->fillRect(r.adjusted(1, 1, -1, -1), palette.light());
    if (down || checked)
      qDrawShadePanel(p, r, palette, true, 1);
    else if (i == m_hot && !(b.style & TBBS_DISABLED))
      qDrawShadePanel(p, r, palette, false, 1);
    // The strip holds the pictures side by side: with pictures 16 wide, image 3 starts at x 48.
    if (!m_bitmap.isNull() && b.image >= 0) {
      const QImage image =
          m_bitmap.copy(b.image * m_sizeImage.cx, 0, m_sizeImage.cx, m_sizeImage.cy);
      QPoint at(r.left() + (r.width() - m_sizeImage.cx) / 2,
                r.top() + (r.height() - m_sizeImage.cy) / 2);
      if (down) at += QPoint(1, 1);
      p->drawImage(at, (b.style & TBBS_DISABLED) ? GreyedImage(image) : image);
    }
  }
}

// A press only arms the button through m_tracking; the command is sent on release. A drop-down
// button sends TBN_DROPDOWN at once and is not armed, so its release sends no command.
void CToolBar::OnLButtonDown(unsigned, CPoint point) {
  const int hit = HitButton(point);
  if (hit < 0 || (m_buttons[size_t(hit)].style & TBBS_DISABLED)) return;
  if (m_buttons[size_t(hit)].style & TBBS_DROPDOWN) {
    // The owner runs the press and hold itself.
    NMTOOLBAR n;
    n.hdr.hwndFrom = m_hWnd;
    n.hdr.idFrom = GetDlgCtrlID();
    n.hdr.code = TBN_DROPDOWN;
    n.iItem = static_cast<int>(m_buttons[size_t(hit)].id);
    SendNotify(&n.hdr);
    return;
  }
  m_tracking = hit;
  InvalidateRect(&m_buttons[size_t(hit)].rect, false);
}

// Qt delivers the second of two quick presses as a double click; without this every second fast
// click would be lost.
void CToolBar::OnLButtonDblClk(unsigned flags, CPoint point) {
  OnLButtonDown(flags, point);
}

// While a button is held, each move repaints it, since its look depends on where the cursor is,
// and the fly-by highlight stands still.
void CToolBar::OnMouseMove(unsigned, CPoint point) {
  if (m_tracking >= 0) {
    InvalidateRect(&m_buttons[size_t(m_tracking)].rect, false);
    return;
  }
  SetFlyBy(HitButton(point));
}

void CToolBar::OnLButtonUp(unsigned, CPoint point) {
  const int tracked = m_tracking;
  // Reset before the command is sent, so a dialog opened by the handler does not leave the button
  // looking held.
  m_tracking = -1;
  if (tracked < 0) return;
  Button& b = m_buttons[size_t(tracked)];
  InvalidateRect(&b.rect, false);
  // The style is tested again because an idle update may have disabled the button since the press.
  if (!b.rect.PtInRect(point) || (b.style & TBBS_DISABLED)) return;
  // A check button flips before the command goes out, so the handler already sees the new state.
  if (b.style & TBBS_CHECKBOX) b.style ^= TBBS_CHECKED;
  // Nothing of the bar is used after this call, as the handler may destroy it.
  OnCommand(MakeWParam(b.id, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
}

// Moves the highlight and, with CBRS_FLYBY, shows the button's prompt in the frame. An index of -1
// means no button.
void CToolBar::SetFlyBy(int index) {
  if (index == m_hot) return;
  const int previous = m_hot;
  m_hot = index;
  // The old index is checked against the count, since SetButtons may have shortened the bar since
  // it was set.
  if (previous >= 0 && previous < GetCount())
    InvalidateRect(&m_buttons[size_t(previous)].rect, false);
  if (index >= 0) InvalidateRect(&m_buttons[size_t(index)].rect, false);
  if (!(m_dwBarStyle & CBRS_FLYBY)) return;
  auto* frame = dynamic_cast<CFrameWnd*>(GetOwner());
  if (frame == nullptr) return;
  if (index >= 0) {
    // The message is saved only on entering from no button. Saving between two buttons would keep
    // the first one's prompt as the text to return to.
    if (previous < 0) {
      if (CWnd* status = frame->GetMessageBar()) m_flyBySaved = status->GetWindowText();
    }
    frame->SetMessageText(m_buttons[size_t(index)].id);
  } else {
    frame->SetMessageText(frame->RestingMessage(m_flyBySaved));
  }
}

bool CToolBar::OnWidgetEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int hit = HitButton(CPoint(help->pos()));
    ResourceProvider* res = GetResourceProvider();
    const QString full =
        hit >= 0 && res ? res->CommandPrompt(m_buttons[size_t(hit)].id) : QString();
    // The tip is the second line of the command's prompt: "Open a file\nOpen" gives "Open". A
    // prompt of one line gives no tip.
    const QString tip = full.section(u'\n', 1, 1);
    if ((m_dwBarStyle & CBRS_TOOLTIPS) && !tip.isEmpty()) {
      QToolTip::showText(help->globalPos(), tip, m_hWnd);
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  // No more moves arrive once the cursor has left, so the highlight and the prompt are taken back
  // here.
  if (event->type() == QEvent::Leave) SetFlyBy(-1);
  return false;
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

bool CStatusBar::Create(CWnd* parent, uint32_t style, unsigned id) {
  return CreateBar(parent, style, id);
}

// A pane starts with the first line of its id's prompt; a separator pane starts empty.
bool CStatusBar::SetIndicators(const unsigned* ids, int count) {
  m_panes.clear();
  ResourceProvider* res = GetResourceProvider();
  for (int i = 0; i < count; ++i) {
    Pane pane;
    pane.id = ids ? ids[i] : 0;
    if (pane.id != ID_SEPARATOR && res)
      pane.text = res->CommandPrompt(pane.id).section(u'\n', 0, 0);
    m_panes.push_back(pane);
  }
  Invalidate(false);
  return true;
}

bool CStatusBar::SetPaneText(int index, const QString& text, bool update) {
  if (index < 0) return false;
  // Pane 0 is made on demand, so a message can be shown on a bar without indicators; other indexes
  // must exist.
  if (index >= GetCount()) {
    if (index != 0) return false;
    m_panes.push_back(Pane{});
  }
  m_panes[size_t(index)].text = text;
  Invalidate(false);
  // Paints now rather than with the next event, so the text shows even if the caller keeps the
  // loop busy.
  if (update) UpdateWindow();
  return true;
}

QString CStatusBar::GetPaneText(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[size_t(index)].text : QString();
}

// The height follows the font: a font height of 15 without borders gives 21. The default font
// stands in while there is no window.
CSize CStatusBar::CalcFixedLayout(bool stretch, bool horz) {
  const QFontMetrics fm(m_hWnd ? m_hWnd->font() : QFont());
  const int height = fm.height() + 6 + m_cyTopBorder + m_cyBottomBorder;
  return CSize(stretch && horz ? 32767 : 200, height);
}

void CStatusBar::OnPaint() {
  CPaintDC dc(this);
  QPainter* p = dc.GetPainter();
  if (p == nullptr) return;
  const QPalette palette = m_hWnd->palette();
  const QRect all = m_hWnd->rect();
  p->fillRect(all, palette.window());
  const QFontMetrics fm(m_hWnd->font());
  // The first pane stretches; the others fit their text on the right.
  int right = all.right() - 2;
  std::vector<QRect> rects(m_panes.size());
  // Places the panes from the right and stops before pane 0, which takes what is left. With right
  // at 397 and a text 30 wide, the last pane is 42 wide from x 355, and the next one ends at 353.
  for (size_t i = m_panes.size(); i-- > 1;) {
    const int w = fm.horizontalAdvance(m_panes[i].text) + 12;
    rects[i] = QRect(right - w, all.top() + 2, w, all.height() - 4);
    right -= w + 2;
  }
  if (!rects.empty())
    rects[0] = QRect(all.left() + 2, all.top() + 2, right - all.left() - 2, all.height() - 4);
  p->setPen(palette.color(QPalette::WindowText));
  for (size_t i = 0; i < m_panes.size(); ++i) {
    qDrawShadePanel(p, rects[i], palette, true, 1);
    const QRect text = rects[i].adjusted(4, 0, -4, 0);
    p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                fm.elidedText(m_panes[i].text, Qt::ElideRight, text.width()));
  }
}

// ---------------------------------------------------------------------------

CSize DialogBaseUnits(const QFont& font) {
  const QFontMetrics fm(font);
  // The mean width of the 52 letters, rounded to nearest by adding half of 52: a total of 338
  // gives 364 / 52 = 7.
  const int total =
      fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return CSize((total + 26) / 52, fm.height());
}

// A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height:
// with base 6x13, x 10 becomes 15 and y 16 becomes 26. Edges are converted, not sizes, so controls
// that share an edge still meet.
CRect MapDialogRect(const CRect& dialogUnits, CSize baseUnits) {
  return CRect(MulDiv(dialogUnits.left, baseUnits.cx, 4), MulDiv(dialogUnits.top, baseUnits.cy, 8),
               MulDiv(dialogUnits.right, baseUnits.cx, 4),
               MulDiv(dialogUnits.bottom, baseUnits.cy, 8));
}

void CControlCmdUI::Enable(bool on) {
  if (m_pControl) m_pControl->setEnabled(on);
  m_bEnableChanged = true;
}

// The check box is tried first because it is a QAbstractButton too and alone can show state 2;
// other checkable buttons show 2 as checked. Neither call emits clicked, so an update sends no
// command back through CDialogBar.
void CControlCmdUI::SetCheck(int check) {
  if (auto* box = qobject_cast<QCheckBox*>(m_pControl)) {
    box->setCheckState(check == 2 ? Qt::PartiallyChecked : check ? Qt::Checked : Qt::Unchecked);
  } else if (auto* button = qobject_cast<QAbstractButton*>(m_pControl);
             button && button->isCheckable()) {
    button->setChecked(check != 0);
  }
}

// On a line edit a text that differs emits textChanged, which CDialogBar passes on as EN_CHANGE;
// setting the same text sends nothing.
void CControlCmdUI::SetText(const QString& text) {
  if (auto* button = qobject_cast<QAbstractButton*>(m_pControl))
    button->setText(text);
  else if (auto* label = qobject_cast<QLabel*>(m_pControl))
    label->setText(text);
  else if (auto* edit = qobject_cast<QLineEdit*>(m_pControl))
    edit->setText(text);
  else if (auto* group = qobject_cast<QGroupBox*>(m_pControl))
    group->setTitle(text);
}

// Offers each direct child that carries an id to the window's own map, then to the target. The
// qualified OnCmdMsg call keeps to that map and does not take an overridden route.
void UpdateDialogControls(CWnd* wnd, CCmdTarget* target, bool disableIfNoHandler) {
  QWidget* client = wnd ? wnd->GetClientWidget() : nullptr;
  if (client == nullptr) return;
  QPointer<QWidget> guard(client);
  for (QWidget* child : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // A handler may have destroyed the window, and its children with it.
    if (!guard) return;
    const unsigned id = child->property("fwId").toUInt();
    // A child without the property reads as 0; neither 0 nor 0xFFFF names a command.
    if (id == 0 || id == 0xFFFF) continue;
    CControlCmdUI state;
    state.m_nID = id;
    state.m_pControl = child;
    // The window's own handlers first.
    if (wnd->CCmdTarget::OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr)) continue;
    // Only push buttons go grey for want of a handler.
    const bool disable = disableIfNoHandler && qobject_cast<QPushButton*>(child) != nullptr;
    state.DoUpdate(target, disable);
  }
}

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

bool CDialogBar::Create(CWnd* parent, const DialogTemplate& tmpl, uint32_t style, unsigned id) {
  if (!CreateBar(parent, style, id)) return false;
  QFont font = m_hWnd->font();
  if (!tmpl.fontFace.isEmpty()) font.setFamily(tmpl.fontFace);
  if (tmpl.pointSize > 0) font.setPointSize(tmpl.pointSize);
  // The font is set before the controls are made, so they inherit it and match the base units
  // their rectangles are computed from.
  m_hWnd->setFont(font);
  m_baseUnits = DialogBaseUnits(font);
  m_sizeDefault = MapDialogRect(CRect(0, 0, tmpl.size.cx, tmpl.size.cy), m_baseUnits).Size();
  for (const DialogItem& item : tmpl.items) {
    QWidget* control = CreateControl(item, m_hWnd);
    if (control == nullptr) continue;
    // This property is how GetDlgItemWidget and UpdateDialogControls find the control again.
    control->setProperty("fwId", item.id);
    control->setGeometry(MapDialogRect(item.rect, m_baseUnits).ToQRect());
    control->show();
  }
  // The layout run by CreateBar came before m_sizeDefault was known, so the frame has to ask for
  // the size again.
  if (m_pDockSite) m_pDockSite->RecalcLayout();
  return true;
}

QWidget* CDialogBar::GetDlgItemWidget(unsigned id) const {
  if (m_hWnd == nullptr) return nullptr;
  for (QWidget* child : m_hWnd->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->property("fwId").toUInt() == id) return child;
  }
  return nullptr;
}

QWidget* CDialogBar::CreateControl(const DialogItem& item, QWidget* parent) {
  // The control goes along as lParam, so OnCommand reads the notification code from the high word.
  // The lambdas keep a plain pointer to the bar, so the controls must not outlive it.
  auto notify = [this, id = item.id](QWidget* control, int code) {
    OnCommand(MakeWParam(id, static_cast<unsigned>(code)), reinterpret_cast<LPARAM>(control));
  };
  switch (item.kind) {
    case DialogItem::Button:
    case DialogItem::DefButton: {
      auto* b = new QPushButton(item.text, parent);
      // Keeps Qt from making the button answer Enter by itself when the bar sits in a dialog.
      b->setAutoDefault(false);
      b->setDefault(item.kind == DialogItem::DefButton);
      QObject::connect(b, &QPushButton::clicked, [notify, b]() { notify(b, BN_CLICKED); });
      return b;
    }
    case DialogItem::CheckBox: {
      auto* b = new QCheckBox(item.text, parent);
      QObject::connect(b, &QCheckBox::clicked, [notify, b]() { notify(b, BN_CLICKED); });
      return b;
    }
    case DialogItem::RadioButton: {
      auto* b = new QRadioButton(item.text, parent);
      // Qt refuses to uncheck the checked button of an exclusive group, which would make
      // SetCheck(0) fail; the handlers decide which button is on.
      b->setAutoExclusive(false);
      QObject::connect(b, &QRadioButton::clicked, [notify, b]() { notify(b, BN_CLICKED); });
      return b;
    }
    case DialogItem::Static: {
      auto* label = new QLabel(item.text, parent);
      label->setWordWrap(true);
      return label;
    }
    case DialogItem::Edit: {
      auto* edit = new QLineEdit(item.text, parent);
      QObject::connect(edit, &QLineEdit::textChanged,
                       [notify, edit]() { notify(edit, EN_CHANGE); });
      return edit;
    }
    case DialogItem::ComboBox: {
      auto* combo = new QComboBox(parent);
      // The activated signal comes from the user's choice only, so selecting an entry from code
      // sends no command.
      QObject::connect(combo, &QComboBox::activated,
                       [notify, combo]() { notify(combo, CBN_SELCHANGE); });
      return combo;
    }
    case DialogItem::ListBox: {
      auto* list = new QListWidget(parent);
      QObject::connect(list, &QListWidget::itemClicked,
                       [notify, list]() { notify(list, LBN_SELCHANGE); });
      QObject::connect(list, &QListWidget::itemDoubleClicked,
                       [notify, list]() { notify(list, LBN_DBLCLK); });
      return list;
    }
    case DialogItem::GroupBox:
      return new QGroupBox(item.text, parent);
  }
  return nullptr;
}

// A stretched bar fills the side along the dock and keeps the template's size across it.
CSize CDialogBar::CalcFixedLayout(bool stretch, bool horz) {
  if (stretch) return CSize(horz ? 32767 : m_sizeDefault.cx, horz ? m_sizeDefault.cy : 32767);
  return m_sizeDefault;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) {
  UpdateDialogControls(this, target, disableIfNoHandler);
}

}  // namespace fw
