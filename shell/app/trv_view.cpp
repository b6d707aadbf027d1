// The sketch view: coordinates, scrolling, painting from the back buffer,
// and the pointer's way into the engine.
#include <QCursor>
#include <QMdiArea>
#include <QPainter>

#include <cmath>

#include "engine/base/geom.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/model/current_sketch.h"
#include "interact/keys.h"
#include "interact/mouse.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_raster_qt.h"
#include "platform/host.h"
#include "platform/progress.h"
#include "platform/render/view_buffers.h"
#include "shell/app/app_classes.h"
#include "shell/host/desktop_host.h"
#include "shell/toolbox/toolbox_commands.h"

namespace trv {

using namespace fw;

namespace {

// Device pixels moved by one line step; scroll positions are in pixels, not sketch units.
constexpr int kLineStep = 8;
// An inverted rectangle that stands for "nothing pending": left lies above right and top above
// bottom, so the first rectangle united with it by smallest and largest edges replaces it
// completely.
constexpr ShortRect kEmptyPending = {32767, 32767, -32768, -32768};

// Limits the value to 30000 either way, which keeps the cast in Short within 16 bits and leaves
// room for small margins. Halves round upwards: 2.5 gives 3 and -2.5 gives -2.
int32_t Round(double v) {
  if (v >= 30000) return 30000;
  if (v <= -30000) return -30000;
  return static_cast<int32_t>(std::floor(v + 0.5));
}

int16_t Short(double v) {
  return static_cast<int16_t>(Round(v));
}

}  // namespace

IMPLEMENT_DYNCREATE(CTRVView, CView)

BEGIN_MESSAGE_MAP(CTRVView, CView)
ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
ON_COMMAND(ID_BACKSPACE_KEY, OnBackspaceKey)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrintDirect)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

CTRVView::CTRVView() {
  ViewContext_Init(&m_context);
  m_pending = kEmptyPending;
}

CTRVView::~CTRVView() {
  // The buffers go first, then the window DC, and last the bitmap that the DC draws on.
  if (m_context.backDc) ViewBuf_DestroyBuffers(&m_context, nullptr, nullptr);
  if (m_context.windowDc) Gdi_DeleteDC(m_context.windowDc);
  if (m_surface) Gdi_DeleteObject(m_surface);
}

CScribbleDoc* CTRVView::GetDoc() const {
  return dynamic_cast<CScribbleDoc*>(GetDocument());
}

Sketch* CTRVView::GetCurrentPage() const {
  CScribbleDoc* doc = GetDoc();
  return doc ? doc->GetCurrentPage() : nullptr;
}

// -------------------------------------------------------------- coordinates

ShortPoint CTRVView::DeviceToSketch(CPoint p) const {
  // A scale of 0 means not computed yet and counts as 1. The scroll origin is in pixels, so it is
  // added before the division: at scale 2 with origin 100, pixel 50 is sketch 75, and
  // SketchToDevice takes 75 back to 150 - 100 = 50.
  const double sx = m_scaleX ? m_scaleX : 1, sy = m_scaleY ? m_scaleY : 1;
  return {Short((p.x + m_context.scrollOrigin.x) / sx),
          Short((p.y + m_context.scrollOrigin.y) / sy)};
}

CPoint CTRVView::SketchToDevice(ShortPoint s) const {
  const double sx = m_scaleX ? m_scaleX : 1, sy = m_scaleY ? m_scaleY : 1;
  return CPoint(Round(s.x * sx - m_context.scrollOrigin.x),
                Round(s.y * sy - m_context.scrollOrigin.y));
}

void CTRVView::ClientRectToSketch(const CRect& c, ShortRect* s) const {
  const ShortPoint a = DeviceToSketch(CPoint(c.left, c.top));
  const ShortPoint b = DeviceToSketch(CPoint(c.right, c.bottom));
  *s = {a.x, a.y, b.x, b.y};
}

CRect CTRVView::SketchRectToClient(const ShortRect& s) const {
  const CPoint a = SketchToDevice({s.left, s.top});
  const CPoint b = SketchToDevice({s.right, s.bottom});
  return CRect(a.x, a.y, b.x, b.y);
}

void CTRVView::ComputeViewScale() {
  EnsureWindowDC();
  m_scaleX = 1.0;
  m_scaleY = 1.0;
}

void CTRVView::ApplyViewScale() {
  if (!m_context.windowDc) return;
  const int32_t sx = Round(m_scaleX * 1000), sy = Round(m_scaleY * 1000);
  if (sx == 1000 && sy == 1000) {
    Gdi_SetMapMode(m_context.windowDc, kMmText);
  } else {
    Gdi_SetMapMode(m_context.windowDc, kMmAnisotropic);
    Gdi_SetWindowExtEx(m_context.windowDc, 1000, 1000, nullptr);
    Gdi_SetViewportExtEx(m_context.windowDc, sx, sy, nullptr);
  }
  m_mappingApplied = true;
}

// ----------------------------------------------------------- drawing context

void CTRVView::ResizeSurface() {
  CRect client;
  GetClientRect(&client);
  // The bitmap is at least 1 by 1 even for a window with no area, while clientRect keeps the true
  // size.
  const int w = std::max(1, client.Width()), h = std::max(1, client.Height());
  m_context.clientRect = {0, 0, client.Width(), client.Height()};
  if (m_surface && m_context.windowDc) {
    const QImage current = GdiRaster_Image(m_surface);
    if (current.width() == w && current.height() == h) return;
  }
  GdiObject* surface = Gdi_CreateBitmap(w, h, 1, 32, nullptr);
  // On failure the old bitmap and its DC stay in use.
  if (!surface) return;
  if (m_context.windowDc) {
    GdiRaster_SetSurface(m_context.windowDc, surface);
  } else {
    GdiRasterOptions options = GdiRaster_DefaultOptions("view");
    m_context.windowDc = GdiRaster_CreateDc(surface, &options);
    m_context.currentDc = m_context.windowDc;
    m_context.window = reinterpret_cast<HostWindow*>(static_cast<CWnd*>(this));
  }
  // By now the DC draws on the new bitmap. Deleting the old one any earlier would take it away
  // while the DC still used it.
  if (m_surface) Gdi_DeleteObject(m_surface);
  m_surface = surface;
}

void CTRVView::EnsureWindowDC() {
  if (m_context.windowDc) return;
  ResizeSurface();
  if (!m_context.windowDc) return;
  DocSketchScope scope(GetCurrentPage());
  if (g_CurrentSketch) Win_ChooseHighlightColors(g_CurrentSketch, &m_context);
}

// Gives 1 and a pointer into this view, or 0 and null when no window DC could be made. The context
// stays the view's own, so the pointer must not outlive the view.
int CTRVView::GetViewContext(ViewContext** out) {
  if (!m_context.windowDc) EnsureWindowDC();
  *out = m_context.windowDc ? &m_context : nullptr;
  return *out ? 1 : 0;
}

QImage CTRVView::WindowSurface() const {
  // The deep copy keeps the caller's image unchanged when the view draws again.
  return m_surface ? GdiRaster_Image(m_surface).copy() : QImage();
}

// ------------------------------------------------------------------ scrolling

void CTRVView::UpdateScrollRange() {
  if (!m_context.windowDc) return;
  if (!m_mappingApplied) ApplyViewScale();
  CRect client;
  GetClientRect(&client);
  CScribbleDoc* doc = GetDoc();
  if (!doc) return;
  const CRect& e = doc->m_drawingExtent;
  Sketch* page = doc->GetCurrentPage();
  // Several views can show the same page, but it has one visibleRect; only the active view may
  // write it.
  const bool updateVisible = page && doc->IsActiveView(this);
  const double sx = m_scaleX ? m_scaleX : 1, sy = m_scaleY ? m_scaleY : 1;
  for (int bar : {SB_HORZ, SB_VERT}) {
    SCROLLINFO info;
    GetScrollInfo(bar, &info, SIF_ALL);
    const bool h = bar == SB_HORZ;
    const int size = h ? client.Width() : client.Height();
    info.fMask = SIF_ALL;
    // The range covers the drawing and also what the window shows now, so an update does not pull
    // the view back. With a drawing from 0 to 500, a window 400 wide and position 300, the range
    // is 0 to 700.
    info.nMin = std::min(h ? e.left : e.top, info.nPos);
    info.nMax = std::max(h ? e.right : e.bottom, info.nPos + size);
    info.nPage = static_cast<unsigned>(std::max(size, 0));
    SetScrollInfo(bar, &info, true);
    if (h) {
      m_context.scrollOrigin.x = static_cast<int16_t>(info.nPos);
      if (updateVisible) {
        page->visibleRect.left = Short(info.nPos / sx);
        page->visibleRect.right = Short((info.nPos + size) / sx);
      }
    } else {
      m_context.scrollOrigin.y = static_cast<int16_t>(info.nPos);
      if (updateVisible) {
        page->visibleRect.top = Short(info.nPos / sy);
        page->visibleRect.bottom = Short((info.nPos + size) / sy);
      }
    }
  }
  // The window, back and trace DCs get the same shift, so that a sketch point falls on the same
  // pixel in all three and buffers can be copied without an offset.
  for (GdiDc* dc : {m_context.windowDc, m_context.backDc, m_context.traceDc}) {
    if (dc) Gdi_SetViewportOrgEx(dc, -m_context.scrollOrigin.x, -m_context.scrollOrigin.y, nullptr);
  }
}

void CTRVView::ScrollTo(int bar, int position, bool moveWindowContent) {
  SCROLLINFO info;
  GetScrollInfo(bar, &info, SIF_ALL);
  if (position == info.nPos) return;
  const int old = info.nPos;
  // The range is widened before the position is set, since a scroll bar limits a position to its
  // range. Position 450 with page 400 and maximum 700 raises the maximum to 850.
  if (position + static_cast<int>(info.nPage) > info.nMax) {
    info.nMax = position + static_cast<int>(info.nPage);
  } else if (position < info.nMin) {
    info.nMin = position;
  }
  info.nPos = position;
  info.fMask = SIF_ALL;
  SetScrollInfo(bar, &info, true);
  if (moveWindowContent) {
    if (bar == SB_HORZ) {
      ScrollBy(old - position, 0);
    } else {
      ScrollBy(0, old - position);
    }
  }
}

void CTRVView::ScrollBy(int dx, int dy) {
  // This carries the new bar positions into scrollOrigin. It has to come first, because
  // ClientRectToSketch below works out the uncovered area from that origin.
  UpdateScrollRange();
  DocSketchScope scope(GetCurrentPage());
  if ((dx || dy) && g_CurrentSketch) {
    // The back buffer is repainted whole rather than moved: the strips the
    // move would uncover are all of it at this size.
    ShortRect all;
    ClientRectToSketch(CRect(0, 0, m_context.clientRect.right, m_context.clientRect.bottom), &all);
    Geom_RectUnion(&all, &g_CurrentSketch->dirtyRect);
    ViewBuf_RedrawDirty(1);
  }
  Invalidate(false);
}

void CTRVView::OnScroll(int bar, unsigned code) {
  SCROLLINFO info;
  GetScrollInfo(bar, &info, SIF_ALL);
  int pos = info.nPos;
  const int page = static_cast<int>(info.nPage);
  switch (code) {
    case SB_LINEUP:
      // Line steps have no limit here. At position 0 with minimum 0 the result is -8, and ScrollTo
      // lowers the minimum to match, so the user can scroll beyond the drawing.
      pos -= kLineStep;
      break;
    case SB_LINEDOWN:
      pos += kLineStep;
      break;
    case SB_PAGEUP:
      pos = std::max(pos - page, info.nMin);
      break;
    case SB_PAGEDOWN:
      pos = std::min(pos + page, info.nMax - page);
      break;
    case SB_THUMBTRACK:
      // The inner max keeps the upper limit from falling below nMin when the page is longer than
      // the range; std::clamp requires ordered limits.
      pos = std::clamp(info.nTrackPos, info.nMin, std::max(info.nMin, info.nMax - page));
      break;
    case SB_TOP:
      pos = info.nMin;
      break;
    case SB_BOTTOM:
      pos = info.nMax;
      break;
    default:
      return;
  }
  ScrollTo(bar, pos, true);
}

void CTRVView::OnHScroll(unsigned code, unsigned, CScrollBar*) {
  OnScroll(SB_HORZ, code);
}

void CTRVView::OnVScroll(unsigned code, unsigned, CScrollBar*) {
  OnScroll(SB_VERT, code);
}

void CTRVView::ScrollToPageOrigin(Sketch* page, bool moveWindowContent) {
  if (m_scaleX == 0) ComputeViewScale();
  if (!page) return;
  const int x = Round(page->visibleRect.left * m_scaleX);
  const int y = Round(page->visibleRect.top * m_scaleY);
  // The old positions are read before the bars move. Both bars are then set without moving the
  // content, so that one ScrollBy handles both directions with a single repaint.
  const int oldX = GetScrollPos(SB_HORZ), oldY = GetScrollPos(SB_VERT);
  ScrollTo(SB_HORZ, x, false);
  ScrollTo(SB_VERT, y, false);
  if (moveWindowContent) {
    ScrollBy(oldX - x, oldY - y);
  } else {
    Invalidate(false);
  }
  DocSketchScope scope(GetCurrentPage());
  ViewBuf_RedrawDirty(moveWindowContent ? 1 : 0);
}

void CTRVView::SizeFrameToPage(DocContainer* container) {
  if (!container) return;
  ScrollToPageOrigin(container->currentPage, false);
  auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame());
  if (!frame || frame->m_sizedToPage) return;
  CMDIFrameWnd* main = frame->GetMDIFrame();
  if (!main || !main->m_hWndMDIClient || !frame->m_hWnd) return;
  // Set only once a frame with a window exists. A call that comes too early leaves it false, and a
  // later call can still size the frame; after that the user's own size is kept.
  frame->m_sizedToPage = true;
  // A new document has no page size yet: its window keeps the place and
  // size the main frame gave it, and the page takes its size from there.
  const int width = container->windowWidth, height = container->windowHeight;
  if (width > 0 && height > 0) {
    // The scroll bars lie outside the page area, so their thickness is added, and CalcWindowRect
    // then adds the frame. A page 640 wide at scale 1 with a 16 pixel bar needs 656 before the
    // frame.
    CRect rect(0, 0, GetSystemMetrics(SM_CXVSCROLL) + static_cast<int>(width * m_scaleX),
               GetSystemMetrics(SM_CYHSCROLL) + static_cast<int>(height * m_scaleY));
    frame->CalcWindowRect(&rect);
    // No larger than the visible area, and moved back into it where the
    // larger size would leave it.
    const QRect area = main->MDIClientRect();
    const int w = std::max(1, std::min(rect.Width(), area.width()));
    const int h = std::max(1, std::min(rect.Height(), area.height()));
    const QRect at = frame->m_hWnd->geometry();
    // In an area from 0 to 1000, a frame 600 wide at 700 moves to 400, where its right edge meets
    // the area's.
    const int x = std::max(area.left(), std::min(at.x(), area.left() + area.width() - w));
    const int y = std::max(area.top(), std::min(at.y(), area.top() + area.height() - h));
    frame->SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  frame->SyncPageSize();
}

// ------------------------------------------------------------------ painting

bool CTRVView::InvalidateSketchRect(const ShortRect* rect, bool flush, bool eraseTraces) {
  bool result = false;
  Sketch* page = GetCurrentPage();
  // A null rectangle means the whole window, and erasing traces also forces the whole window even
  // when a rectangle is given. Otherwise only the part inside the client area is invalidated, and
  // the result is false when nothing of it is visible.
  if (!rect || eraseTraces) {
    DocSketchScope scope(page);
    if (g_CurrentSketch) {
      ShortRect all;
      ClientRectToSketch(CRect(0, 0, m_context.clientRect.right, m_context.clientRect.bottom),
                         &all);
      Geom_RectUnion(&all, &g_CurrentSketch->dirtyRect);
      if (m_context.windowDc) ViewBuf_EnsureBuffers(&m_context);
    }
    Invalidate(false);
    result = true;
    if (eraseTraces && page) Sketch_EraseTraces(page);
  } else if (!Geom_RectIsEmpty(rect)) {
    CRect r = SketchRectToClient(*rect);
    CRect client;
    GetClientRect(&client);
    r.IntersectRect(r, client);
    if (!r.IsRectEmpty()) {
      InvalidateRect(&r, false);
      result = true;
    }
  }
  if (flush) {
    DocSketchScope scope(page);
    ViewBuf_RedrawDirty(1);
  }
  return result;
}

void CTRVView::RedrawPending(bool now) {
  // A nested call returns at once. The guard is cleared only at the end, so a return added in
  // between would stop this view's pending redraws for good.
  if (m_redrawGuard) return;
  m_redrawGuard = true;
  Sketch* page = GetCurrentPage();
  if (page && !Geom_RectIsEmpty(&page->dirtyRect)) {
    ShortRect r = page->dirtyRect;
    // Each edge is moved out by 7 units to take in what reaches a little past the dirty area.
    // Edges at or beyond 30000 are left alone, so the 16-bit sum cannot wrap: 29999 becomes 30006,
    // still below 32767.
    if (r.left > -30000) r.left = static_cast<int16_t>(r.left - 7);
    if (r.top > -30000) r.top = static_cast<int16_t>(r.top - 7);
    if (r.right < 30000) r.right = static_cast<int16_t>(r.right + 7);
    if (r.bottom < 30000) r.bottom = static_cast<int16_t>(r.bottom + 7);
    ShortRect client;
    ClientRectToSketch(CRect(0, 0, m_context.clientRect.right, m_context.clientRect.bottom),
                       &client);
    if (Geom_RectIntersect(&client, &r)) {
      InvalidateSketchRect(&r, false, false);
      Geom_RectUnion(&r, &m_pending);
      if (now) {
        // The picture is rendered before UpdateWindow asks for an immediate paint. During a paint,
        // m_inPaint prevents a second one from starting inside it.
        RenderPending();
        if (!m_inPaint) UpdateWindow();
      }
    }
  }
  m_redrawGuard = false;
}

void CTRVView::RenderPending() {
  if (!m_context.windowDc) return;
  ShortRect visible;
  ClientRectToSketch(CRect(0, 0, m_context.clientRect.right, m_context.clientRect.bottom),
                     &visible);
  // Works on a copy. m_pending is reset only after the drawing, so an early return keeps the area
  // for the next call.
  ShortRect area = m_pending;
  if (!Geom_RectIntersect(&visible, &area)) return;
  m_context.paintArea = {area.left, area.top, area.right, area.bottom};
  const CRect device = SketchRectToClient(area);
  GdiRect clip = {device.left, device.top, device.right, device.bottom};
  const GdiRect& lc = m_context.lineClip;
  // The line clip reaches one window size beyond the visible area on each side, and is replaced
  // only when the view leaves it or it is still empty. A visible span of 0 to 800 gives -800 to
  // 1600, so short scrolls keep the same clip.
  if (visible.left < lc.left || visible.top < lc.top || visible.right > lc.right ||
      visible.bottom > lc.bottom || lc.right <= lc.left) {
    const int32_t w = visible.right - visible.left, h = visible.bottom - visible.top;
    m_context.lineClip = {visible.left - w, visible.top - h, visible.right + w, visible.bottom + h};
  }
  Sketch* page = GetCurrentPage();
  DocSketchScope scope(page);
  if (!g_CurrentSketch) return;
  // From here to ViewBuf_EndPaint the context is in the middle of a paint, so nothing in between
  // may return early.
  ViewBuf_BeginPaint(&m_context, &area, &clip);
  Sketch_Draw(&m_context, &area);
  m_pending = kEmptyPending;
  if (CScribbleDoc* doc = GetDoc()) {
    doc->m_repaintRequested = false;
    doc->m_motionFrameAtLastPaint = page->redraw.steps;
  }
  Gdi_SelectClipRgn(m_context.currentDc, nullptr);
  ViewBuf_EndPaint(&m_context, &area);
}

void CTRVView::BlitUpdateRect(const CRect& paint) {
  if (paint.IsRectEmpty() || !m_context.windowDc) return;
  CRect r = paint;
  r.InflateRect(1, 1);
  if (m_context.backDc) {
    // The window DC draws in device pixels for the copy.
    const GdiPoint org = Gdi_GetViewportOrg(m_context.windowDc);
    Gdi_SetViewportOrgEx(m_context.windowDc, 0, 0, nullptr);
    const GdiPoint backOrg = Gdi_GetViewportOrg(m_context.backDc);
    Gdi_SetViewportOrgEx(m_context.backDc, 0, 0, nullptr);
    Gdi_BitBlt(m_context.windowDc, r.left, r.top, r.Width(), r.Height(), m_context.backDc, r.left,
               r.top, kRopSrcCopy);
    // Both origins must be put back: later drawing in sketch coordinates depends on the scroll
    // shift that UpdateScrollRange set.
    Gdi_SetViewportOrgEx(m_context.backDc, backOrg.x, backOrg.y, nullptr);
    Gdi_SetViewportOrgEx(m_context.windowDc, org.x, org.y, nullptr);
  } else {
    ShortRect s;
    ClientRectToSketch(r, &s);
    // Without a back buffer there is nothing to copy, so the area is added to the pending one and
    // the sketch is drawn anew.
    Geom_RectUnion(&s, &m_pending);
    RenderPending();
  }
}

void CTRVView::OnDraw(CDC* dc) {
  // Tells RedrawPending not to call UpdateWindow while this paint runs.
  m_inPaint = true;
  Sketch* page = GetCurrentPage();
  if (page && !Geom_RectIsEmpty(&page->dirtyRect)) {
    DocSketchScope scope(page);
    // Outstanding changes are drawn first, so that the copy below does not show an outdated
    // picture. The pixels then go from the back buffer to the surface, and from the surface to the
    // widget.
    ViewBuf_RedrawDirty(1);
  }
  CRect paint;
  dc->GetClipBox(&paint);
  BlitUpdateRect(paint);
  if (QPainter* p = dc->GetPainter(); p && m_surface) {
    p->drawImage(paint.ToQRect(), GdiRaster_Image(m_surface), paint.ToQRect());
  }
  m_inPaint = false;
}

void CTRVView::OnPaint() {
  CPaintDC dc(this);
  OnDraw(&dc);
}

bool CTRVView::OnEraseBkgnd(CDC*) {
  // Reports the background as erased: OnDraw covers the whole update area, and a separate erase
  // would flicker.
  return true;
}

bool CTRVView::SyncVisibleRect() {
  CScribbleDoc* doc = GetDoc();
  Sketch* page = GetCurrentPage();
  if (!m_initialised || !doc || !page || !doc->IsActiveView(this)) return false;
  ClientRectToSketch(CRect(0, 0, m_context.clientRect.right, m_context.clientRect.bottom),
                     &page->visibleRect);
  return true;
}

void CTRVView::FadeTraceStep() {
  Sketch* page = GetCurrentPage();
  if (!page || Geom_RectIsEmpty(&page->traceBounds)) return;
  if (ViewBuf_FadeTraces(&m_context)) Invalidate(true);
}

Qt::CursorShape CTRVView::CursorOfShape(int32_t shape) {
  // The program's cursors by their roles, drawn by the desktop's theme.
  static const Qt::CursorShape kCursors[kPointerShapeCount] = {
      Qt::ArrowCursor,         // 0 arrow
      Qt::ArrowCursor,         // 1 horizontal arrow
      Qt::SizeAllCursor,       // 2 crossed double arrows
      Qt::PointingHandCursor,  // 3 pointing hand
      Qt::ArrowCursor,         // 4 arrow
      Qt::ArrowCursor,         // 5 horizontal arrow
      Qt::ArrowCursor,         // 6..9 outlined arrow
      Qt::ArrowCursor,        Qt::ArrowCursor,        Qt::ArrowCursor,
      Qt::PointingHandCursor,  // 10..12 pointing hands
      Qt::PointingHandCursor, Qt::PointingHandCursor,
      Qt::CrossCursor,       // 13 cross
      Qt::OpenHandCursor,    // 14 open hand
      Qt::ClosedHandCursor,  // 15 closed hand
      Qt::SizeAllCursor,     // 16 four-way arrow
      Qt::ForbiddenCursor,   // 17 slashed circle
  };
  // A shape number outside the table gives the arrow rather than a read past its end.
  return shape >= 0 && shape < kPointerShapeCount ? kCursors[shape] : Qt::ArrowCursor;
}

bool CTRVView::SetToolCursor() {
  if (Win_ProgressBusy()) {
    SetWidgetCursor(Qt::WaitCursor);
    return true;
  }
  CScribbleDoc* doc = GetDoc();
  // The tool's cursor appears only over the page the engine is working on. Other pages show the
  // arrow, and so does a document whose activating click is still held down. The busy cursor above
  // comes before both.
  if (GetCurrentPage() != g_ActiveSketch ||
      (doc && doc->m_activationClick && GetAsyncKeyState(VK_LBUTTON) < 0)) {
    SetWidgetCursor(Qt::ArrowCursor);
    return true;
  }
  SetWidgetCursor(CursorOfShape(Mouse_GetPointerShape()));
  return true;
}

bool CTRVView::OnSetCursor(CWnd*, unsigned, unsigned) {
  return SetToolCursor();
}

// --------------------------------------------------------- set-up and size

void CTRVView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  CScribbleDoc* doc = GetDoc();
  if (doc && !doc->GetActiveView()) doc->SetActiveView(this);
  if (doc && doc->GetActiveView() == this) doc->SetActiveView(this);
  Sketch* page = GetCurrentPage();
  DocSketchScope scope(page);
  EnsureWindowDC();
  ScrollToPageOrigin(page, false);
  // ScrollToPageOrigin with false moves only the bars; this call brings scrollOrigin and the DC
  // origins into line with them before anything is drawn.
  UpdateScrollRange();
  if (m_context.windowDc) ViewBuf_EnsureBuffers(&m_context);
  if (g_CurrentSketch) Sketch_RecomputeAll(0);
  // Until this is set, OnSize and SyncVisibleRect do nothing, as the DC and buffers may not exist.
  // It comes before SizeFrameToPage so that the size change caused there is handled.
  m_initialised = true;
  // The frame takes the page's size (the reader's call came before the
  // view existed).
  if (doc && doc->Container()) SizeFrameToPage(doc->Container());
}

void CTRVView::OnSize(unsigned type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  if (!m_initialised) return;
  DocSketchScope scope(GetCurrentPage());
  ResizeSurface();
  UpdateScrollRange();
  ViewBuf_EnsureBuffers(&m_context);
  if (m_context.windowDc && g_CurrentSketch) {
    // The pending area becomes the whole client area, since a newly made surface holds nothing of
    // the old picture.
    ClientRectToSketch(CRect(0, 0, cx, cy), &m_pending);
    Geom_RectUnion(&m_pending, &g_CurrentSketch->dirtyRect);
    ViewBuf_RedrawDirty(1);
  }
}

void CTRVView::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
  CScribbleDoc* doc = GetDoc();
  if (activate && doc && doc->GetCurrentPage()) {
    DocSketchScope scope(doc->GetCurrentPage());
    // The engine is switched only when another sketch was active, and the front document only when
    // the main frame does not already hold this one.
    if (g_ActiveSketch != g_CurrentSketch) Doc_ActivateSketch();
    if (App() && App()->MainFrame() && App()->MainFrame()->m_currentDocument != doc)
      doc->SetFrontDocument(true);
  }
  CView::OnActivateView(activate, activateView, deactiveView);
}

bool CTRVView::PreTranslateMessage(MSG* msg) {
  return CView::PreTranslateMessage(msg);
}

// ---------------------------------------------------------------- pointer

void CTRVView::ButtonDown(ShortPoint point, int32_t modifiers) {
  if (GetKeyState(VK_SHIFT) < 0) modifiers += 3;
  {
    DocSketchScope scope(GetCurrentPage());
    // The move comes first, so that the engine knows what lies under the pressed point even if no
    // mouse move arrived there.
    Mouse_Move(modifiers, point, 0);
    Mouse_ButtonDown(modifiers, point);
  }
  Host_IdleUpdate(0);
  if (CScribbleDoc* doc = GetDoc(); doc && !doc->IsActiveView(this)) {
    doc->SetActiveView(this);
    SyncVisibleRect();
  }
  SetToolCursor();
}

void CTRVView::OnLButtonDown(unsigned, CPoint point) {
  CScribbleDoc* doc = GetDoc();
  // This press is dropped whole: there is no capture and the engine hears nothing of it. The flag
  // is used up, so the next press works.
  if (doc && doc->m_swallowNextClick) {
    doc->m_swallowNextClick = false;
    return;
  }
  if (doc && doc->m_activationClick) {
    doc->m_activationClick = false;
    SetToolCursor();
  }
  SetCapture();
  int32_t modifiers = 0;
  if (GetAsyncKeyState(VK_MENU) < 0) {
    modifiers = 0x10;
    // Held until the button is released. Meanwhile the application's TrackHover leaves the capture
    // with this view, even when the pointer is over another one.
    m_altClick = true;
  }
  ButtonDown(DeviceToSketch(point), modifiers);
}

void CTRVView::OnLButtonUp(unsigned flags, CPoint point) {
  CScribbleDoc* doc = GetDoc();
  // OnLButtonDown clears this flag before it passes a press on. If it is still set here, the
  // release only counts as a pointer move, so the engine gets no button-up without its press.
  if (doc && doc->m_activationClick) {
    doc->m_activationClick = false;
    doc->m_swallowNextClick = false;
    PointerMoved(flags, point);
    return;
  }
  {
    DocSketchScope scope(GetCurrentPage());
    if (GetCapture()) ReleaseCapture();
    m_altClick = false;
    Mouse_ButtonUp((flags & MK_SHIFT) ? 3 : 0, DeviceToSketch(point));
    Host_IdleUpdate(0);
  }
  if (doc) doc->SetActiveView(this);
}

void CTRVView::OnLButtonDblClk(unsigned flags, CPoint point) {
  {
    DocSketchScope scope(GetCurrentPage());
    Mouse_DoubleClick((flags & MK_SHIFT) ? 3 : 0, DeviceToSketch(point));
  }
  Host_IdleUpdate(0);
}

void CTRVView::OnRButtonDown(unsigned, CPoint point) {
  {
    DocSketchScope scope(GetCurrentPage());
    // A right press is marked by 4, with the usual 3 for Shift added: 4 alone, 7 with Shift.
    Mouse_ButtonDown(GetKeyState(VK_SHIFT) < 0 ? 7 : 4, DeviceToSketch(point));
  }
  Host_IdleUpdate(0);
}

void CTRVView::OnMButtonDown(unsigned, CPoint) {
  DocSketchScope scope(GetCurrentPage());
  Key_HandleAction(3, 1);
}

void CTRVView::PointerMoved(unsigned flags, CPoint point) {
  Sketch* page = GetCurrentPage();
  // Moves over a page that is not the active sketch are ignored, so they cannot disturb the
  // engine's tracking.
  if (!page || page != g_ActiveSketch) return;
  int32_t modifiers = (flags & MK_SHIFT) ? 3 : 0;
  if (GetAsyncKeyState(VK_MENU) < 0) modifiers += 0x10;
  {
    DocSketchScope scope(page);
    Mouse_Move(modifiers, DeviceToSketch(point), 0);
  }
  Host_IdleUpdate(0);
  DocSketchScope scope(page);
  ViewBuf_RedrawDirty(1);
}

void CTRVView::OnMouseMove(unsigned flags, CPoint point) {
  CScribbleDoc* doc = GetDoc();
  // While the click that activated the document is held, moves are dropped, so that it does not
  // turn into a drag.
  if (doc && doc->m_activationClick && GetAsyncKeyState(VK_LBUTTON) < 0) return;
  PointerMoved(flags, point);
}

bool CTRVView::OnMouseWheel(unsigned flags, short delta, CPoint point) {
  if (!Host_IsToolboxVisible() || delta == 0) return CView::OnMouseWheel(flags, delta, point);
  DocSketchScope scope(GetCurrentPage());
  // One action for each 120 units, and a remainder counts as a full step: 240 gives two, while 40
  // gives one. Turning the other way sends action 5 in the same manner.
  for (int32_t d = delta; d > 0; d -= 120) Key_HandleAction(4, 1);
  for (int32_t d = delta; d < 0; d += 120) Key_HandleAction(5, 1);
  return true;
}

void CTRVView::OnChar(unsigned ch, unsigned, unsigned) {
  DocSketchScope scope(GetCurrentPage());
  ShellDoc_OnTypedChar(ch);
}

void CTRVView::OnEditClear() {
  // As in the other input handlers, the scope names this view's own page, because the engine call
  // takes no sketch argument.
  DocSketchScope scope(GetCurrentPage());
  Key_HandleAction(7, 0);
}

void CTRVView::OnBackspaceKey() {
  DocSketchScope scope(GetCurrentPage());
  Key_HandleAction(6, 0);
}

}  // namespace trv
