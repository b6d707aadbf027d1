/*
 * Routes the mouse while a picking dialog runs its modal loop, so that sketch objects can be
 * picked into it. Begin and End count nested loops and share one application-wide event filter.
 * For a mouse event the filter looks up the innermost dialog, then lets the event through,
 * swallows it, or turns the locator's sketch point into a hover or a pick.
 */
#include "dialogs/pick_filter_qt.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "dialogs/menu_button_qt.h"
#include "dialogs/trv_dialog_qt.h"
#include "engine/doc/picking.h"
#include "engine/model/current_sketch.h"
#include "platform/render/view_buffers.h"

namespace {

DlgPickViewLocator g_locator = nullptr;
int g_depth = 0;

bool IsMouseEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

// Qt sends the second press of a double click as MouseButtonDblClick in place of MouseButtonPress,
// so both count.
bool IsPress(QEvent::Type type) {
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
}

void RedrawDirty() {
  if (g_CurrentSketch) ViewBuf_RedrawDirty(1);
}

// The candidate's highlight goes, at once.
void ClearHover() {
  Pick_ClearHover();
  RedrawDirty();
}

// The event is the dialog's own: its window, a child, or a popup window
// (a menu button's menu, a list) that is open over it.
bool BelongsToDialog(const QWidget* widget, const QWidget* dialog) {
  if (!widget || !dialog) return false;
  if (widget == dialog || dialog->isAncestorOf(widget)) return true;
  const QWidget* window = widget->window();
  return window && (window->windowFlags() & Qt::WindowType_Mask) == Qt::Popup;
}

class PickFilter : public QObject {
 public:
  bool eventFilter(QObject* object, QEvent* event) override {
    // Qt also sends mouse events to window objects that are not widgets. They pass through, and
    // the cast below relies on this test.
    if (!IsMouseEvent(event->type()) || !object->isWidgetType()) return false;
    CTRVDialog* dialog = Dlg_InnermostModal();
    if (!dialog || !dialog->IsPickingDialog() || !dialog->m_hWnd) return false;
    auto* widget = static_cast<QWidget*>(object);
    if (Dlg_IsListOpen() || BelongsToDialog(widget, dialog->m_hWnd)) {
      // The test spares a redraw for each move over the dialog.
      if (Pick_Candidate()) ClearHover();
      return false;
    }
    const QEvent::Type type = event->type();
    if (!dialog->IsPickingEnabled()) {
      // Swallowed all the same: the rest of the program waits for the dialog.
      if (IsPress(type)) QApplication::beep();
      return true;
    }
    ShortPoint point = {0, 0};
    const QPoint global = type == QEvent::Wheel
                              ? static_cast<QWheelEvent*>(event)->globalPosition().toPoint()
                              : static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    if (!g_CurrentSketch || !g_locator || !g_locator(widget, global, &point)) {
      ClearHover();
      if (IsPress(type)) QApplication::beep();
      return true;
    }
    if (type == QEvent::MouseMove) {
      const bool candidate = Pick_HoverAt(point) != 0;
      RedrawDirty();
      widget->setCursor(candidate ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    } else if (type == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      PickApplyFn apply = nullptr;
      if (!Pick_ClickAt(point, &apply)) {
        QApplication::beep();
      } else {
        dialog->ApplyPickedObject(apply);
        RedrawDirty();
      }
    }
    return true;
  }
};

PickFilter* g_filter = nullptr;

}  // namespace

void Dlg_SetPickViewLocator(DlgPickViewLocator locator) {
  g_locator = locator;
}

void Dlg_BeginPickFilter() {
  // The count goes up even with no application, so each Begin still pairs with its End.
  if (g_depth++ > 0 || !qApp) return;
  // Installed last, it runs before the framework's filter, which would
  // refuse the disabled main window's events.
  g_filter = new PickFilter;
  qApp->installEventFilter(g_filter);
}

// After two Begins the first End brings the count to 1 and leaves the filter installed; the second
// removes it. An End without a Begin is ignored.
void Dlg_EndPickFilter() {
  if (g_depth == 0 || --g_depth > 0) return;
  if (g_filter && qApp) qApp->removeEventFilter(g_filter);
  delete g_filter;
  g_filter = nullptr;
}

bool Dlg_PickFilterActive() {
  return g_filter != nullptr;
}
