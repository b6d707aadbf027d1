/*
 * Gives drawing code a device context over a QPainter, with a movable logical origin, device
 * measurements and a clip box. Bind comes before SetWindowOrg, since it records the starting
 * transform and puts the origin back to zero. CPaintDC makes its own painter on a window's client
 * widget, clips it to the area being painted and has a pending background erase handled before the
 * caller draws.
 */
#include "shell/framework/dc.h"

#include "shell/framework/wnd.h"

#include <QPaintEvent>
#include <QPrinter>
#include <QWidget>

namespace fw {

CDC::CDC(QPainter* painter, QPaintDevice* device, bool printing) : m_bPrinting(printing) {
  Bind(painter, device);
}

void CDC::Bind(QPainter* painter, QPaintDevice* device) {
  m_painter = painter;
  m_device = device;
  m_base = painter ? painter->worldTransform() : QTransform();
  m_windowOrg = CPoint();
}

CPoint CDC::SetWindowOrg(int x, int y) {
  const CPoint previous = m_windowOrg;
  m_windowOrg = CPoint(x, y);
  // Built from the transform saved by Bind, so a new origin replaces the last one instead of
  // adding to it. With origin (10, 20), logical point (10, 20) lands where (0, 0) did.
  if (m_painter) m_painter->setWorldTransform(QTransform::fromTranslate(-x, -y) * m_base);
  return previous;
}

int CDC::GetDeviceCaps(int index) const {
  if (m_device == nullptr) return 0;
  // Null for a device that is not a printer, which then reports its full size as the physical size
  // and offsets of 0.
  auto* printer = dynamic_cast<QPrinter*>(m_device);
  switch (index) {
    case HORZSIZE:
      return m_device->widthMM();
    case VERTSIZE:
      return m_device->heightMM();
    case HORZRES:
      return m_device->width();
    case VERTRES:
      return m_device->height();
    case BITSPIXEL:
      return m_device->depth();
    case LOGPIXELSX:
      return m_device->logicalDpiX();
    case LOGPIXELSY:
      return m_device->logicalDpiY();
    case PHYSICALWIDTH:
      return printer ? int(printer->paperRect(QPrinter::DevicePixel).width()) : m_device->width();
    case PHYSICALHEIGHT:
      return printer ? int(printer->paperRect(QPrinter::DevicePixel).height()) : m_device->height();
    case PHYSICALOFFSETX:
      return printer ? int(printer->pageRect(QPrinter::DevicePixel).left() -
                           printer->paperRect(QPrinter::DevicePixel).left())
                     : 0;
    case PHYSICALOFFSETY:
      return printer ? int(printer->pageRect(QPrinter::DevicePixel).top() -
                           printer->paperRect(QPrinter::DevicePixel).top())
                     : 0;
    default:
      return 0;
  }
}

void CDC::GetClipBox(CRect* rect) const {
  QRect device = m_device ? QRect(0, 0, m_device->width(), m_device->height()) : QRect();
  // Qt gives this rectangle in logical coordinates already; toAlignedRect rounds outward so that
  // partly covered pixels stay inside.
  if (m_painter && m_painter->hasClipping()) {
    *rect = CRect(m_painter->clipBoundingRect().toAlignedRect());
    return;
  }
  // Device area back into logical units.
  *rect = CRect(device.translated(m_windowOrg.x, m_windowOrg.y));
}

CPaintDC::CPaintDC(CWnd* wnd) {
  QWidget* client = wnd ? wnd->GetClientWidget() : nullptr;
  QRect area = client ? client->rect() : QRect();
  // Outside a paint event the whole client area counts as the area to paint.
  if (QEvent* e = wnd ? detail::CurrentEventOf(wnd) : nullptr; e && e->type() == QEvent::Paint)
    area = static_cast<QPaintEvent*>(e)->rect();
  m_ps.rcPaint = CRect(area);
  if (client != nullptr) {
    m_own = std::make_unique<QPainter>(client);
    Bind(m_own.get(), client);
    if (m_own->isActive()) m_own->setClipRect(area);
  }
  if (wnd != nullptr && WndAccess::ErasePending(wnd)) {
    // Cleared before the handler runs, so a CPaintDC made inside it does not erase again.
    WndAccess::ErasePending(wnd) = false;
    m_ps.fErase = !wnd->OnEraseBkgnd(this);
  }
}

CPaintDC::~CPaintDC() {
  if (m_own) m_own->end();
}

}  // namespace fw
