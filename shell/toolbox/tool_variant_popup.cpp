/*
 * Puts a strip of tool buttons on screen as a popup and reports which cell was under the pointer
 * when it went away. Run shows the strip and waits in a nested event loop; mouse moves keep m_hot
 * up to date, and the first key or button event leads through Close to hideEvent, which ends the
 * loop so that Run can return m_hot. ShowAt, mouseMoveEvent and paintEvent each work out positions
 * from m_orientation and m_count, so a change to the layout has to be made in all three.
 */
#include "shell/toolbox/tool_variant_popup.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "engine/doc/sketch.h"
#include "engine/model/current_sketch.h"
#include "interact/toolbox.h"
#include "platform/render/view_buffers.h"

namespace {

std::function<void(CToolVariantPopup*)> g_shownHook;

constexpr int kImageWidth = 20;
constexpr int kImageHeight = 19;

// A rectangle's edges: top and left in one colour, bottom and right in another.
void Draw3dRect(QPainter& p, int x, int y, int w, int h, const QColor& topLeft,
                const QColor& bottomRight) {
  // The top and left lines stop one pixel short, so the top right and bottom left corners take the
  // second colour.
  p.fillRect(x, y, w - 1, 1, topLeft);
  p.fillRect(x, y, 1, h - 1, topLeft);
  p.fillRect(x + w - 1, y, 1, h, bottomRight);
  p.fillRect(x, y + h - 1, w, 1, bottomRight);
}

}  // namespace

CToolVariantPopup::CToolVariantPopup(QWidget* owner, int group, QPoint anchor, int orientation,
                                     const QImage& images)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_group(group),
      m_anchor(anchor),
      m_orientation(orientation),
      m_images(images) {
  // OpenPopup keeps the popup on the stack and Run reads m_hot after it has hidden, so Qt must not
  // delete it on closing.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMouseTracking(true);
  m_pump.setInterval(0);
  QObject::connect(&m_pump, &QTimer::timeout, [this] { PumpIdle(); });
}

void CToolVariantPopup::SetShownHook(std::function<void(CToolVariantPopup*)> hook) {
  g_shownHook = std::move(hook);
}

void CToolVariantPopup::ShowAt() {
  m_count = Toolbox_GroupSize(m_group);
  m_anchor.rx() += 1;
  QRect r;
  const int n = m_count;
  if (m_orientation == kOpensRight) {
    // There are n + 1 cells plus 7 pixels of border: with three variants 28 * 3 + 35 = 119 = 28 *
    // 4 + 7.
    r = QRect(m_anchor.x() + 2, m_anchor.y(), kCellWidth * n + 35, 2 * kFrame + 30);
  } else if (m_orientation == kOpensLeft) {
    const int width = kCellWidth * n + 35;
    // Cell 0 is the rightmost here. For a button whose left edge is L the anchor comes in as L -
    // 7, so three variants put the strip at L - 88 and cell 0, 85 further on, at L - 3, the same
    // place as when the strip opens right.
    r = QRect(m_anchor.x() - width + 37, m_anchor.y(), width, 2 * kFrame + 30);
  } else {
    const int height = kCellHeight * n + 36;
    // A strip that would run off the work area opens higher.
    const QScreen* screen = QGuiApplication::screenAt(m_anchor);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const int bottom = screen ? screen->availableGeometry().bottom() + 1 : 1 << 20;
    if (m_anchor.y() + height > bottom) m_anchor.setY(bottom - height);
    r = QRect(m_anchor.x() + 2, m_anchor.y() + 1, 2 * kFrame + 29, height);
  }
  setGeometry(r);
  m_hot = 0;
  m_pumping = true;
  show();
}

int CToolVariantPopup::Run() {
  ShowAt();
  if (g_shownHook) g_shownHook(this);
  // The hook may already have closed the strip; waiting then would never end, because hideEvent
  // has run with no loop to quit.
  if (isVisible()) {
    // Until the strip hides itself (or is hidden).
    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    // The loop is a local, so a later hideEvent must not find it.
    m_loop = nullptr;
  }
  return m_hot;
}

void CToolVariantPopup::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (m_loop) m_loop->quit();
}

void CToolVariantPopup::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  grabMouse();
  grabKeyboard();
  m_pump.start();
}

void CToolVariantPopup::Close() {
  releaseMouse();
  releaseKeyboard();
  m_pumping = false;
  m_pump.stop();
  hide();
}

void CToolVariantPopup::PumpIdle() {
  if (!m_pumping || !g_ActiveSketch) {
    m_pump.stop();
    return;
  }
  DocSketchScope scope(g_ActiveSketch);
  // One idle step runs per timer tick, so input is handled between steps; once a step returns 0
  // the timer stays off until the next showEvent.
  m_pumping = Sketch_RunIdleStep() != 0;
  ViewBuf_RedrawDirty(1);
  if (!m_pumping) m_pump.stop();
}

bool CToolVariantPopup::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      // Qt sends ShortcutOverride ahead of KeyPress, so one key can arrive here more than once;
      // the test lets only the first close the strip, and the rest are swallowed.
      if (isVisible()) Close();
      return true;
    default:
      return QWidget::event(event);
  }
}

void CToolVariantPopup::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  int hot;
  bool outside;
  if (m_orientation == kOpensDown) {
    hot = p.y() / kCellHeight;
    outside = p.x() < 0 || p.x() >= 32;
  } else {
    hot = m_orientation == kOpensRight ? p.x() / kCellWidth : m_count - p.x() / kCellWidth;
    outside = p.y() < 0 || p.y() > 30;
  }
  // Integer division rounds toward zero, so -5 / 28 is 0 and a pointer just before the strip would
  // count as a cell; the sign has to be tested separately.
  if (p.x() < 0 && m_orientation != kOpensDown) outside = true;
  if (p.y() < 0 && m_orientation == kOpensDown) outside = true;
  if (hot > m_count || hot < 0 || outside) hot = -1;
  if (hot != m_hot) {
    m_hot = hot;
    repaint();
  }
}

int CToolVariantPopup::ImageOfCell(int cell) const {
  int32_t selected = 0;
  int32_t popOut = 0;
  int32_t tool = 0;
  int32_t slot = 0;
  if (cell == 0) {
    // The group's own button is entry m_group of group 0. A tool left at 0 yields image -1, for
    // which PaintCell draws no picture.
    Toolbox_GetEntryInfo(0, m_group, &selected, &popOut, &tool, &slot);
  } else {
    Toolbox_GetEntryInfo(m_group, cell, &selected, &popOut, &tool, &slot);
  }
  return tool == kToolSlotId ? kToolCustom - 1 : tool - 1;
}

void CToolVariantPopup::PaintCell(QPainter& p, int image, int x, int y, bool pressed) {
  const QPalette& pal = palette();
  const int s = pressed ? 4 : 3;
  p.fillRect(x + 4, y + 5, 24, 25, pal.button());
  if (image >= 0 && !m_images.isNull())
    p.drawImage(QPoint(x + 3 + s, y + 5 + s),
                m_images.copy(image * kImageWidth, 0, kImageWidth, kImageHeight));
  const QColor text = pal.color(QPalette::ButtonText);
  const QColor light = pal.color(QPalette::Light);
  const QColor midlight = pal.color(QPalette::Midlight);
  const QColor shadow = pal.color(QPalette::Dark);
  if (pressed) {
    Draw3dRect(p, x + 2, y + 3, 28, 29, text, light);
    Draw3dRect(p, x + 3, y + 4, 26, 27, shadow, midlight);
  } else {
    Draw3dRect(p, x + 2, y + 3, 28, 29, light, text);
    Draw3dRect(p, x + 3, y + 4, 26, 27, midlight, shadow);
  }
}

void CToolVariantPopup::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  const QRect c = rect();
  Draw3dRect(p, c.x(), c.y(), c.width(), c.height(), pal.color(QPalette::Light),
             pal.color(QPalette::ButtonText));
  Draw3dRect(p, c.x() + 1, c.y() + 1, c.width() - 2, c.height() - 2, pal.color(QPalette::Midlight),
             pal.color(QPalette::Dark));
  p.fillRect(c.adjusted(2, 2, -2, -2), pal.button());
  const int n = m_count;
  for (int cell = 0; cell <= n; ++cell) {
    int x = 1;
    int y = 0;
    if (m_orientation == kOpensRight) {
      x = kCellWidth * cell + 1;
    } else if (m_orientation == kOpensLeft) {
      x = kCellWidth * (n - cell) + 1;
    } else {
      y = kCellHeight * cell;
    }
    PaintCell(p, ImageOfCell(cell), x, y, cell == m_hot);
  }
}
