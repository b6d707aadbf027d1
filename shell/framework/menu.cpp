/*
 * Builds window menus on QMenu: an item is a QAction whose id, data and layout flags are kept as
 * properties, and CMenu objects are found from their QMenu through a shared registry. Showing,
 * hiding and hovering popups drives one shared loop record, from which the owner window hears of
 * loop start, popup opening, selection and loop end. A chosen command goes to the owner as a
 * posted command, or back to the caller of TrackPopupMenu. Menus with column breaks are tracked in
 * a hand-drawn grid. A menu bar's container must be given its owner through SetMenuOwner before
 * its popups can notify anyone.
 */
#include "shell/framework/menu.h"

#include "shell/framework/app.h"
#include "shell/framework/dc.h"
#include "shell/framework/modal.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <vector>

namespace fw {

// Hands out the ownership flags of a CMenu by reference, so that the free functions here can clear
// them as well as read them. Owns means that the destructor destroys the QMenu; Temporary marks a
// wrapper made by FromHandle, which is deleted together with its menu.
struct MenuAccess {
  static bool& Owns(CMenu* m) { return m->m_bOwns; }
  static bool& Temporary(CMenu* m) { return m->m_bTemporary; }
};

namespace {

// ---------------------------------------------------------------------------
// Item records kept on the actions.

constexpr const char* kIdProp = "fwId";
constexpr const char* kDataProp = "fwData";
constexpr const char* kFlagsProp = "fwFlags";  // MF_OWNERDRAW, MF_MENUBARBREAK, MF_MENUBREAK
// Prefix of the text given to an owner-drawn item. A style option carries the item's text but not
// its action, so the number after the prefix is what leads the style back to the action.
constexpr const char* kOwnerDrawKey = "\x01fwod:";

// Separators give 0 and items with a submenu give kMenuNoItem, so callers can treat both values as
// "no command". An action without the property also reads as 0.
unsigned ItemId(const QAction* a) {
  if (a->isSeparator()) return 0;
  if (a->menu()) return kMenuNoItem;
  return a->property(kIdProp).toUInt();
}

// Holds just the three flags that a QAction has no state for; StateOf derives the others from the
// action itself.
unsigned ItemFlags(const QAction* a) {
  return a->property(kFlagsProp).toUInt();
}
uintptr_t ItemData(const QAction* a) {
  return static_cast<uintptr_t>(a->property(kDataProp).toULongLong());
}

// Owner-drawn actions by the number in their text. The guarded pointer turns null when an action
// is deleted, so an old key yields null and not a dangling pointer.
QHash<int, QPointer<QAction>>& OwnerDrawn() {
  static QHash<int, QPointer<QAction>> actions;
  return actions;
}

// Turns an item's text back into its action: the prefix followed by "12" looks up key 12. Ordinary
// text, or a rest that is not a number, gives null, and the item is then drawn the normal way.
QAction* OwnerDrawnAction(const QString& text) {
  if (!text.startsWith(QLatin1String(kOwnerDrawKey))) return nullptr;
  bool ok = false;
  const int key = text.mid(int(qstrlen(kOwnerDrawKey))).toInt(&ok);
  return ok ? OwnerDrawn().value(key).data() : nullptr;
}

// ---------------------------------------------------------------------------
// Which window a menu belongs to, and the running menu loop.

struct Owner {
  // Guards wnd, which is a plain pointer and may outlive its window.
  QPointer<QWidget> widget;
  CWnd* wnd = nullptr;
  // The window is handed out only while its widget lives and still maps to the same CWnd. The
  // stored pointer is compared and not dereferenced, so a stale one does no harm here. Callers ask
  // again after running handlers, because those may destroy the window.
  CWnd* Get() const { return widget && CWnd::FromHandle(widget) == wnd ? wnd : nullptr; }
};

// Owners by outermost menu, filled by SetMenuOwner. Submenus have no entry of their own and are
// looked up through RootOf.
QHash<const QMenu*, Owner>& RootOwners() {
  static QHash<const QMenu*, Owner> owners;
  return owners;
}

// For a container menu, the menu bar that shows the container's items.
QHash<const QMenu*, QPointer<QMenuBar>>& Mirrors() {
  static QHash<const QMenu*, QPointer<QMenuBar>> mirrors;
  return mirrors;
}

// State of the menu loop in progress. One record serves the whole program; TrackPopupMenu saves
// and restores it, so that a popup tracked from inside another loop can nest.
struct MenuLoop {
  bool active = false;
  // True for a loop run by TrackPopupMenu, which ends it itself; false for one started by a menu
  // bar's popup.
  bool track = false;
  bool notify = true;
  Owner owner;
  QPointer<QMenu> root;
  // Popups now showing. In a menu bar's loop, reaching zero leads to a delayed check that may end
  // the loop.
  int openPopups = 0;
};

MenuLoop& Loop() {
  static MenuLoop loop;
  return loop;
}

// Relies on SetItem making a submenu the child of the menu that holds it; a menu with any other
// parent, or none, counts as a root.
QMenu* ParentMenu(const QMenu* m) {
  return qobject_cast<QMenu*>(m->parentWidget());
}

QMenu* RootOf(QMenu* m) {
  while (QMenu* up = ParentMenu(m)) m = up;
  return m;
}

// While a loop runs its owner wins over the registered one, because a tracked popup need not have
// an entry in RootOwners.
CWnd* OwnerOf(QMenu* m) {
  if (Loop().active) return Loop().owner.Get();
  return RootOwners().value(RootOf(m)).Get();
}

// Position of the item that opens this menu, as OnInitMenuPopup expects it; a root menu, or one
// not found in its parent, reports 0.
int IndexInParent(const QMenu* m) {
  const QMenu* parent = ParentMenu(m);
  if (parent == nullptr) return 0;
  const QList<QAction*> actions = parent->actions();
  for (int i = 0; i < actions.size(); ++i) {
    if (actions[i]->menu() == m) return i;
  }
  return 0;
}

// Rebuilds the flag word from the live action. For a submenu the item count goes into the second
// byte: an enabled submenu of 3 items gives MF_POPUP with 0x300 added. The count is capped at 255
// so that it cannot spill out of that byte.
unsigned StateOf(const QAction* a) {
  unsigned state = ItemFlags(a) & (MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK);
  if (a->isSeparator()) state |= MF_SEPARATOR;
  if (!a->isEnabled()) state |= MF_GRAYED;
  if (a->isCheckable() && a->isChecked()) state |= MF_CHECKED;
  if (QMenu* sub = a->menu())
    state |= MF_POPUP | (unsigned(std::min<qsizetype>(sub->actions().size(), 255)) << 8);
  return state;
}

// Bar and container share the same QAction objects, so a new text, check or enabled state shows
// without this call. It is needed after items are added, removed or modified, and it rebuilds the
// bar in the container's order.
void SyncMirror(const QMenu* container) {
  QPointer<QMenuBar> bar = Mirrors().value(container);
  if (!bar) return;
  bar->clear();
  for (QAction* a : container->actions()) bar->addAction(a);
}

// Takes what it needs from the record and resets it before calling the owner, so that a handler
// which opens another menu finds no loop running. A second call does nothing.
void EndLoop() {
  MenuLoop& loop = Loop();
  if (!loop.active) return;
  CWnd* owner = loop.owner.Get();
  const bool notify = loop.notify;
  const bool track = loop.track;
  loop = MenuLoop();
  if (notify && owner) {
    owner->OnMenuSelect(0xFFFF, 0xFFFF, nullptr);
    owner->OnExitMenuLoop(track);
  }
}

// Runs on aboutToShow, before the popup is visible, so the owner can still change its items.
// TrackPopupMenu has already marked the loop active, so the opening branch below serves menu bars.
void PopupShown(QMenu* m) {
  MenuLoop& loop = Loop();
  if (!loop.active) {
    // The first popup of a menu bar's loop.
    QMenu* root = RootOf(m);
    loop.active = true;
    loop.track = false;
    loop.notify = true;
    loop.owner = RootOwners().value(root);
    loop.root = root;
    loop.openPopups = 0;
    if (CWnd* owner = loop.owner.Get()) {
      owner->OnEnterMenuLoop(false);
      owner->OnInitMenu(CMenu::FromHandle(root));
    }
  }
  ++loop.openPopups;
  // The owner is looked up anew, since the handlers called above may have closed it.
  if (CWnd* owner = loop.owner.Get(); owner && loop.notify)
    owner->OnInitMenuPopup(CMenu::FromHandle(m), static_cast<unsigned>(IndexInParent(m)), false);
}

// Example: going from one bar menu to the next takes openPopups from 1 to 0 and queues the check;
// the next popup raises it to 1 again before the check runs, so the loop goes on.
void PopupHidden(QMenu*) {
  MenuLoop& loop = Loop();
  if (!loop.active) return;
  if (--loop.openPopups > 0 || loop.track) return;
  // Moving from one menu of the bar to the next closes one popup before the
  // next opens: the loop ends only if none has opened by then.
  QMetaObject::invokeMethod(
      qApp,
      []() {
        // The state is tested again because a tracking call may have taken over the record between
        // queuing and running.
        if (Loop().active && !Loop().track && Loop().openPopups <= 0) EndLoop();
      },
      Qt::QueuedConnection);
}

// Tells the owner which item is highlighted. An item with a submenu is reported by its position in
// the menu, since it has no command id.
void ItemHovered(QMenu* m, QAction* a) {
  MenuLoop& loop = Loop();
  CWnd* owner = loop.active && loop.notify ? loop.owner.Get() : nullptr;
  if (owner == nullptr || a == nullptr) return;
  unsigned id = ItemId(a);
  if (a->menu()) id = static_cast<unsigned>(m->actions().indexOf(a));
  owner->OnMenuSelect(id, StateOf(a) | MF_HILITE, CMenu::FromHandle(m));
}

// Finds the owner through the root menu and not through the loop, so a command also gets through
// when no popup is open, for instance from a shortcut. It depends on NewItem having made the menu
// the action's parent.
void ItemTriggered(QAction* a) {
  if (Loop().track) return;  // the tracking call hands the command on itself
  auto* menu = qobject_cast<QMenu*>(a->parent());
  if (menu == nullptr) return;
  Owner owner = RootOwners().value(RootOf(menu));
  const unsigned id = ItemId(a);
  if (id == 0 || id == kMenuNoItem || owner.Get() == nullptr) return;
  detail::PostCommandMessage(owner.widget, id, 0);
}

// ---------------------------------------------------------------------------
// Owner drawing through a style on the menus that hold owner-drawn items.

class OwnerDrawStyle : public QProxyStyle {
 public:
  // Lets the owner window paint an item recognised by the key in its text. Items without a key, or
  // whose owner has gone, fall through to the wrapped style, so one menu can mix both kinds.
  void drawControl(ControlElement element, const QStyleOption* opt, QPainter* p,
                   const QWidget* w) const override {
    if (element == CE_MenuItem) {
      const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt);
      QAction* a = mi ? OwnerDrawnAction(mi->text) : nullptr;
      auto* menu = qobject_cast<QMenu*>(const_cast<QWidget*>(w));
      CWnd* owner = a && menu ? OwnerOf(menu) : nullptr;
      if (owner != nullptr) {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_MENU;
        dis.itemID = ItemId(a);
        dis.itemAction = ODA_DRAWENTIRE;
        if (mi->state & State_Selected) dis.itemState |= ODS_SELECTED;
        if (!(mi->state & State_Enabled)) dis.itemState |= ODS_GRAYED | ODS_DISABLED;
        if (a->isCheckable() && a->isChecked()) dis.itemState |= ODS_CHECKED;
        dis.hwndItem = menu;
        dis.rcItem = CRect(mi->rect);
        dis.itemData = ItemData(a);
        // Saving and restoring keeps the pens, fonts or clipping that the owner sets from reaching
        // the next item, which is drawn with the same painter.
        p->save();
        CDC dc(p, menu);
        dis.pDC = &dc;
        owner->OnDrawItem(0, &dis);
        p->restore();
        return;
      }
    }
    QProxyStyle::drawControl(element, opt, p, w);
  }

  // The size the owner measures replaces the style's own result entirely, with no margins added.
  QSize sizeFromContents(ContentsType type, const QStyleOption* opt, const QSize& size,
                         const QWidget* w) const override {
    if (type == CT_MenuItem) {
      const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt);
      QAction* a = mi ? OwnerDrawnAction(mi->text) : nullptr;
      auto* menu = qobject_cast<QMenu*>(const_cast<QWidget*>(w));
      CWnd* owner = a && menu ? OwnerOf(menu) : nullptr;
      if (owner != nullptr) {
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_MENU;
        mis.itemID = ItemId(a);
        mis.itemData = ItemData(a);
        owner->OnMeasureItem(0, &mis);
        return QSize(int(mis.itemWidth), int(mis.itemHeight));
      }
    }
    return QProxyStyle::sizeFromContents(type, opt, size, w);
  }
};

// One style object serves all owner-drawn menus. setStyle does not take ownership, so the
// application is made its parent; the guarded pointer lets a new one be made if that application
// object has been destroyed.
QStyle* OwnerDrawStyleInstance() {
  static QPointer<OwnerDrawStyle> style;
  if (!style) {
    style = new OwnerDrawStyle;
    style->setParent(qApp);
  }
  return style;
}

// ---------------------------------------------------------------------------
// Making menus and items.

QHash<const QMenu*, CMenu*>& Handles() {
  // One CMenu per QMenu, so that FromHandle gives back the object that created or attached the
  // menu and not a second wrapper.
  static QHash<const QMenu*, CMenu*> handles;
  return handles;
}

// Wires a menu to the loop functions and to the registries. A QMenu made elsewhere and merely
// attached does not get these connections.
QMenu* NewMenu() {
  auto* menu = new QMenu;
  QObject::connect(menu, &QMenu::aboutToShow, [menu]() { PopupShown(menu); });
  QObject::connect(menu, &QMenu::aboutToHide, [menu]() { PopupHidden(menu); });
  QObject::connect(menu, &QMenu::hovered, [menu](QAction* a) { ItemHovered(menu, a); });
  // By now the QMenu part is already destroyed, so the pointer serves as a key and nothing more.
  // The handle is taken out of the registry and its m_hMenu cleared before a temporary wrapper is
  // deleted, so that its destructor finds nothing left to release.
  QObject::connect(menu, &QObject::destroyed, [menu]() {
    CMenu* handle = Handles().take(menu);
    RootOwners().remove(menu);
    Mirrors().remove(menu);
    if (handle != nullptr) {
      handle->m_hMenu = nullptr;
      MenuAccess::Owns(handle) = false;
      if (MenuAccess::Temporary(handle)) delete handle;
    }
  });
  return menu;
}

// Writes the whole state of an item and serves both new items and ModifyMenu, so it must also undo
// what an earlier kind of item left behind, such as the separator setting. A separator needs
// nothing past its flags and returns early.
void SetItem(QAction* a, unsigned flags, uintptr_t idOrSub, const QString& text, uintptr_t data) {
  a->setProperty(kFlagsProp, flags & (MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK));
  if (flags & MF_SEPARATOR) {
    a->setSeparator(true);
    return;
  }
  a->setSeparator(false);
  if (flags & MF_POPUP) {
    // With MF_POPUP the number is a QMenu pointer in disguise; otherwise it is the command id.
    auto* sub = reinterpret_cast<QMenu*>(idOrSub);
    // The window flags are passed along because setParent without them resets them, and the popup
    // would become an ordinary child widget inside its parent.
    if (auto* parent = qobject_cast<QMenu*>(a->parent())) {
      // A popup belongs to the menu that holds it (destroyed with it).
      sub->setParent(parent, sub->windowFlags());
    }
    a->setMenu(sub);
    a->setProperty(kIdProp, kMenuNoItem);
  } else {
    a->setProperty(kIdProp, static_cast<unsigned>(idOrSub));
  }
  if (flags & MF_OWNERDRAW) {
    // Numbers start at 1 and are not reused, so an item's text cannot lead to another item's
    // action. Modifying an item gives it a fresh number.
    static int nextKey = 0;
    const int key = ++nextKey;
    OwnerDrawn().insert(key, a);
    a->setText(QLatin1String(kOwnerDrawKey) + QString::number(key));
    a->setProperty(kDataProp, static_cast<qulonglong>(data));
    // The style is set on the holding menu once it gets its first such item; menus without one
    // keep the application's style.
    if (auto* menu = qobject_cast<QMenu*>(a->parent())) menu->setStyle(OwnerDrawStyleInstance());
  } else {
    a->setText(text);
  }
  a->setEnabled(!(flags & (MF_GRAYED | MF_DISABLED)));
  a->setCheckable((flags & MF_CHECKED) != 0);
  a->setChecked((flags & MF_CHECKED) != 0);
}

// Makes the menu the action's parent, which SetItem, ItemTriggered and InsertMenu rely on. The
// action is not yet in the menu's list: the caller inserts it.
QAction* NewItem(QMenu* menu, unsigned flags, uintptr_t idOrSub, const QString& text,
                 uintptr_t data) {
  auto* a = new QAction(menu);
  SetItem(a, flags, idOrSub, text, data);
  QObject::connect(a, &QAction::triggered, [a]() { ItemTriggered(a); });
  return a;
}

// The item and the menu holding it; by command, submenus are searched too.
QAction* FindItem(QMenu* menu, unsigned idOrPos, unsigned flags, QMenu** holder) {
  if (menu == nullptr) return nullptr;
  const QList<QAction*> actions = menu->actions();
  // A position counts in this menu alone, while the search by command below goes into submenus.
  if (flags & MF_BYPOSITION) {
    if (idOrPos >= unsigned(actions.size())) return nullptr;
    if (holder) *holder = menu;
    return actions[int(idOrPos)];
  }
  // Depth first, and the first match wins when an id occurs twice. Separators and submenu items
  // are passed over, so looking for id 0 cannot hit a separator. The holder may be a submenu,
  // which is why callers change that menu and not the one they started from.
  for (QAction* a : actions) {
    if (!a->isSeparator() && !a->menu() && ItemId(a) == idOrPos) {
      if (holder) *holder = menu;
      return a;
    }
    if (QMenu* sub = a->menu()) {
      if (QAction* found = FindItem(sub, idOrPos, flags, holder)) return found;
    }
  }
  return nullptr;
}

// Decides in TrackPopupMenu between GridPopup and the normal QMenu. Just this menu's own items
// count, not those of its submenus.
bool HasColumnBreaks(const QMenu* menu) {
  for (const QAction* a : menu->actions()) {
    if (ItemFlags(a) & (MF_MENUBARBREAK | MF_MENUBREAK)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// A popup laid out in columns, for menus with column breaks.

class GridPopup : public QWidget {
 public:
  GridPopup(QMenu* menu, CWnd* owner, bool notify)
      : QWidget(nullptr, Qt::Popup),
        m_menu(menu),
        m_owner{owner ? owner->m_hWnd : nullptr, owner},
        m_notify(notify) {
    // Without tracking, moves arrive only while a button is down, and the highlight would not
    // follow the pointer.
    setMouseTracking(true);
    // The popup lives on the stack of TrackPopupMenu, so Qt must not delete it on closing.
    setAttribute(Qt::WA_DeleteOnClose, false);
    Layout();
  }

  // Shows the grid and waits in a local event loop; returns the chosen id, or 0 when dismissed.
  // The flags say which part of the popup lies at pos: with a width of 120 and x at 300,
  // TPM_RIGHTALIGN puts the left edge at 180 and TPM_CENTERALIGN at 240.
  unsigned Run(QPoint pos, unsigned flags) {
    QSize s = size();
    if (flags & TPM_RIGHTALIGN)
      pos.rx() -= s.width();
    else if (flags & TPM_CENTERALIGN)
      pos.rx() -= s.width() / 2;
    if (flags & TPM_BOTTOMALIGN)
      pos.ry() -= s.height();
    else if (flags & TPM_VCENTERALIGN)
      pos.ry() -= s.height() / 2;
    move(pos);
    QEventLoop loop;
    // Set before the popup is shown, since hideEvent ends the wait through this pointer.
    m_loop = &loop;
    show();
    setFocus(Qt::PopupFocusReason);
    {
      ModalLoopScope scope(LoopKind::Menu);
      loop.exec();
    }
    // Cleared before hide(), so that hideEvent leaves the finished loop alone.
    m_loop = nullptr;
    hide();
    return m_chosen;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    CWnd* owner = m_owner.Get();
    for (int i = 0; i < int(m_cells.size()); ++i) {
      const Cell& cell = m_cells[size_t(i)];
      QAction* a = cell.action;
      // An action deleted while the popup is open leaves an empty cell behind.
      if (!a) continue;
      const bool selected = i == m_current;
      if (a->isSeparator()) {
        const int y = cell.rect.center().y();
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(cell.rect.left() + 2, y, cell.rect.right() - 2, y);
        continue;
      }
      if ((ItemFlags(a) & MF_OWNERDRAW) && owner) {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_MENU;
        dis.itemID = ItemId(a);
        if (selected) dis.itemState |= ODS_SELECTED;
        if (!a->isEnabled()) dis.itemState |= ODS_GRAYED | ODS_DISABLED;
        if (a->isChecked()) dis.itemState |= ODS_CHECKED;
        dis.hwndItem = this;
        dis.rcItem = CRect(cell.rect);
        dis.itemData = ItemData(a);
        p.save();
        CDC dc(&p, this);
        dis.pDC = &dc;
        owner->OnDrawItem(0, &dis);
        p.restore();
        continue;
      }
      if (selected) p.fillRect(cell.rect, palette().highlight());
      p.setPen(palette().color(!a->isEnabled() ? QPalette::PlaceholderText
                               : selected      ? QPalette::HighlightedText
                                               : QPalette::WindowText));
      p.drawText(cell.rect.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::TextShowMnemonic,
                 a->text());
    }
    for (int x : m_columnLines) {
      p.setPen(palette().color(QPalette::Mid));
      p.drawLine(x, 0, x, height());
    }
  }

  // Off the cells CellAt gives -1, which clears the highlight.
  void mouseMoveEvent(QMouseEvent* e) override { Select(CellAt(e->position().toPoint())); }

  // A release outside the popup dismisses it. Inside, a release on a separator, a disabled item or
  // a gap is ignored and the popup stays open.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!rect().contains(e->position().toPoint())) {
      Finish(0);
      return;
    }
    const int cell = CellAt(e->position().toPoint());
    if (cell >= 0 && Choosable(cell)) Finish(ItemId(m_cells[size_t(cell)].action));
  }

  void keyPressEvent(QKeyEvent* e) override {
    switch (e->key()) {
      case Qt::Key_Escape:
        Finish(0);
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space:
        if (m_current >= 0 && Choosable(m_current))
          Finish(ItemId(m_cells[size_t(m_current)].action));
        return;
      case Qt::Key_Up:
        Step(0, -1);
        return;
      case Qt::Key_Down:
        Step(0, 1);
        return;
      case Qt::Key_Left:
        Step(-1, 0);
        return;
      case Qt::Key_Right:
        Step(1, 0);
        return;
      default:
        QWidget::keyPressEvent(e);
    }
  }

  // Ends the wait in Run however the popup came to be hidden, whether through Finish or because Qt
  // closed it.
  void hideEvent(QHideEvent*) override {
    if (m_loop) m_loop->quit();
  }

 private:
  // One item with its place in the grid. Cells are kept in the order of the menu's items, which is
  // also column by column from top to bottom.
  struct Cell {
    QPointer<QAction> action;
    QRect rect;
    int column = 0;
    int row = 0;
  };

  // Measures the items into columns first, then places them, since a column is as wide as its
  // widest item. Example: widths 50 and 70 with a bar break between them put the first column at x
  // 2, the line at 52 and the second column at 55; it ends at 125 and the popup is 127 wide.
  void Layout() {
    CWnd* owner = m_owner.Get();
    const QFontMetrics fm(font());
    std::vector<std::vector<QSize>> columns(1);
    std::vector<bool> barBreak(1, false);
    const QList<QAction*> actions = m_menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
      QAction* a = actions[i];
      const unsigned itemFlags = ItemFlags(a);
      // A break on the first item is ignored, as it would leave an empty column before it. Thus a
      // grid with any items has at least one in every column, which Step needs for its divisions.
      if (i > 0 && (itemFlags & (MF_MENUBARBREAK | MF_MENUBREAK))) {
        columns.emplace_back();
        barBreak.push_back((itemFlags & MF_MENUBARBREAK) != 0);
      }
      QSize size;
      if (a->isSeparator()) {
        size = QSize(8, 7);
      } else if ((itemFlags & MF_OWNERDRAW) && owner) {
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_MENU;
        mis.itemID = ItemId(a);
        mis.itemData = ItemData(a);
        owner->OnMeasureItem(0, &mis);
        size = QSize(int(mis.itemWidth), int(mis.itemHeight));
      } else {
        // The 16 extra pixels are the 8 that paintEvent leaves free on either side of the text.
        size = fm.size(Qt::TextShowMnemonic, a->text()) + QSize(16, 6);
      }
      Cell cell;
      cell.action = a;
      cell.column = int(columns.size()) - 1;
      cell.row = int(columns.back().size());
      m_cells.push_back(cell);
      columns.back().push_back(size);
    }
    int x = 2;
    int height = 0;
    // Walks m_cells in step with the column lists; this works because the first pass filled both
    // in the same order.
    size_t next = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
      if (c > 0 && barBreak[c]) {
        m_columnLines.push_back(x);
        x += 3;
      }
      int width = 0;
      for (const QSize& s : columns[c]) width = std::max(width, s.width());
      int y = 2;
      for (const QSize& s : columns[c]) {
        m_cells[next++].rect = QRect(x, y, width, s.height());
        y += s.height();
      }
      height = std::max(height, y);
      x += width;
    }
    m_columns = int(columns.size());
    resize(x + 2, height + 2);
  }

  int CellAt(QPoint p) const {
    for (int i = 0; i < int(m_cells.size()); ++i) {
      if (m_cells[size_t(i)].rect.contains(p)) return i;
    }
    return -1;
  }

  // Submenu items cannot be chosen, because the grid does not open submenus.
  bool Choosable(int i) const {
    const QAction* a = m_cells[size_t(i)].action;
    return a && !a->isSeparator() && a->isEnabled() && !a->menu();
  }

  int CellIndex(int column, int row) const {
    for (int i = 0; i < int(m_cells.size()); ++i) {
      if (m_cells[size_t(i)].column == column && m_cells[size_t(i)].row == row) return i;
    }
    return -1;
  }

  int RowsIn(int column) const {
    int rows = 0;
    for (const Cell& c : m_cells) {
      if (c.column == column) rows = std::max(rows, c.row + 1);
    }
    return rows;
  }

  // Moves the highlight by one column or one row and wraps at the edges. With nothing highlighted
  // it goes to the first item that can be chosen. Later steps skip separators but do stop on
  // disabled items, which Enter then ignores.
  void Step(int dc, int dr) {
    if (m_cells.empty()) return;
    if (m_current < 0) {
      for (int i = 0; i < int(m_cells.size()); ++i) {
        if (Choosable(i)) return Select(i);
      }
      return;
    }
    int column = m_cells[size_t(m_current)].column;
    int row = m_cells[size_t(m_current)].row;
    // Bounded by the number of cells, so a column with nothing but separators cannot keep it
    // looping.
    for (size_t guard = 0; guard < m_cells.size(); ++guard) {
      if (dc != 0) {
        // Adding the count keeps the left side from going negative: in 3 columns, left from column
        // 0 gives (0 - 1 + 3) % 3 = 2. The row is then cut to the new column's length, so row 6
        // becomes row 3 in a column of 4.
        column = (column + dc + m_columns) % m_columns;
        row = std::min(row, RowsIn(column) - 1);
      } else {
        const int rows = RowsIn(column);
        row = (row + dr + rows) % rows;
      }
      const int i = CellIndex(column, row);
      if (i >= 0 && !m_cells[size_t(i)].action->isSeparator()) return Select(i);
      if (dc != 0) dr = 1, dc = 0;  // land on the nearest item of the new column
    }
  }

  // Takes -1 for no highlight, of which the owner is not told. The early return keeps mouse moves
  // within one cell from repeating the notification.
  void Select(int i) {
    if (i == m_current) return;
    m_current = i;
    update();
    CWnd* owner = m_owner.Get();
    if (i >= 0 && owner && m_notify) {
      QAction* a = m_cells[size_t(i)].action;
      owner->OnMenuSelect(ItemId(a), StateOf(a) | MF_HILITE, CMenu::FromHandle(m_menu));
    }
  }

  // Hiding triggers hideEvent, which ends the loop in Run; Run then returns the id stored here.
  void Finish(unsigned chosen) {
    m_chosen = chosen;
    hide();
  }

  QMenu* m_menu;
  Owner m_owner;
  bool m_notify;
  std::vector<Cell> m_cells;
  // The x positions of the lines drawn before columns that begin with MF_MENUBARBREAK;
  // MF_MENUBREAK starts a column without a line.
  std::vector<int> m_columnLines;
  int m_columns = 1;
  int m_current = -1;
  unsigned m_chosen = 0;
  // Points to the local loop in Run and is null at other times.
  QEventLoop* m_loop = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------

CMenu::CMenu() = default;

// An owner destroys the menu with it. Otherwise the menu lives on and just the registry entry
// goes, provided it still names this object and not one that attached the menu since.
CMenu::~CMenu() {
  if (m_bOwns && m_hMenu) {
    DestroyMenu();
  } else if (m_hMenu && Handles().value(m_hMenu) == this) {
    Handles().remove(m_hMenu);
  }
}

// Returns the registered object or makes a temporary one. The caller must not delete or keep a
// temporary: it goes when its menu is destroyed or when another CMenu attaches that menu.
CMenu* CMenu::FromHandle(QMenu* menu) {
  if (menu == nullptr) return nullptr;
  if (CMenu* handle = Handles().value(menu)) return handle;
  auto* handle = new CMenu;
  handle->m_hMenu = menu;
  handle->m_bTemporary = true;
  Handles().insert(menu, handle);
  return handle;
}

// A bar's menu is a popup menu too; it serves as a container whose items MirrorMenuBar shows in
// the real bar.
bool CMenu::CreateMenu() {
  return CreatePopupMenu();
}

bool CMenu::CreatePopupMenu() {
  if (m_hMenu) return false;
  QMenu* menu = NewMenu();
  Handles().insert(menu, this);
  m_hMenu = menu;
  m_bOwns = true;
  return true;
}

bool CMenu::DestroyMenu() {
  if (!m_hMenu) return false;
  QMenu* menu = m_hMenu;
  // The wrappers FromHandle made for its popups, and this one when it is
  // such a wrapper, go with the menus: nothing else would free them.
  for (QMenu* popup : menu->findChildren<QMenu*>()) {
    CMenu* handle = Handles().value(popup);
    if (handle && handle->m_bTemporary) {
      // Unregistering and clearing come before the deletion, so that the wrapper's destructor
      // leaves the popup alone; the popup is deleted with its parent below.
      Handles().remove(popup);
      handle->m_hMenu = nullptr;
      delete handle;
    }
  }
  const bool temporary = m_bTemporary;
  // Must come before the deletion. If this object were still registered, the destroyed handler
  // would delete a temporary wrapper and the "delete this" below would free it a second time.
  Detach();
  delete menu;  // its popups are its children and go with it
  if (temporary) delete this;
  return true;
}

// Takes ownership of the menu. A temporary wrapper of it is deleted, so pointers got earlier from
// FromHandle for this menu are no longer valid.
bool CMenu::Attach(QMenu* menu) {
  if (m_hMenu || menu == nullptr) return false;
  CMenu* previous = Handles().value(menu);
  if (previous && MenuAccess::Temporary(previous)) {
    previous->m_hMenu = nullptr;
    delete previous;
  }
  Handles().insert(menu, this);
  m_hMenu = menu;
  m_bOwns = true;
  return true;
}

// Gives up the menu without destroying it; the caller now has to see to its end.
QMenu* CMenu::Detach() {
  QMenu* menu = m_hMenu;
  if (menu && Handles().value(menu) == this) Handles().remove(menu);
  m_hMenu = nullptr;
  m_bOwns = false;
  return menu;
}

int CMenu::GetMenuItemCount() const {
  return m_hMenu ? int(m_hMenu->actions().size()) : -1;
}

// kMenuNoItem stands both for a position out of range and for an item with a submenu.
unsigned CMenu::GetMenuItemID(int pos) const {
  if (!m_hMenu || pos < 0 || pos >= m_hMenu->actions().size()) return kMenuNoItem;
  return ItemId(m_hMenu->actions()[pos]);
}

unsigned CMenu::GetMenuState(unsigned idOrPos, unsigned flags) const {
  QAction* a = FindItem(m_hMenu, idOrPos, flags, nullptr);
  return a ? StateOf(a) : kMenuNoItem;
}

// An owner-drawn item gives an empty string, because its text is the internal key and not a label.
QString CMenu::GetMenuString(unsigned idOrPos, unsigned flags) const {
  QAction* a = FindItem(m_hMenu, idOrPos, flags, nullptr);
  if (a == nullptr || a->isSeparator() || (ItemFlags(a) & MF_OWNERDRAW)) return QString();
  return a->text();
}

CMenu* CMenu::GetSubMenu(int pos) const {
  if (!m_hMenu || pos < 0 || pos >= m_hMenu->actions().size()) return nullptr;
  return FromHandle(m_hMenu->actions()[pos]->menu());
}

// Inserts before the item found, or at the end when the position is past the last item. By command
// the item may lie in a submenu, and the new one then goes into that submenu. An id that is not
// found fails, unless it is kMenuNoItem, which appends.
bool CMenu::InsertMenu(unsigned pos, unsigned flags, uintptr_t idOrSubMenu, const QString& text) {
  if (!m_hMenu) return false;
  if ((flags & MF_POPUP) && idOrSubMenu == 0) return false;
  QAction* before = nullptr;
  if (flags & MF_BYPOSITION) {
    const QList<QAction*> actions = m_hMenu->actions();
    if (pos < unsigned(actions.size())) before = actions[int(pos)];
  } else if (pos != kMenuNoItem) {
    before = FindItem(m_hMenu, pos, MF_BYCOMMAND, nullptr);
    if (before == nullptr) return false;
  }
  QMenu* holder = before ? qobject_cast<QMenu*>(before->parent()) : m_hMenu;
  if (holder == nullptr) holder = m_hMenu;
  QAction* a = NewItem(holder, flags & ~MF_BYPOSITION, idOrSubMenu, text, 0);
  holder->insertAction(before, a);
  SyncMirror(holder);
  return true;
}

bool CMenu::InsertMenu(unsigned pos, unsigned flags, uintptr_t id, MenuItemData data) {
  if (!m_hMenu) return false;
  QAction* before = nullptr;
  if (flags & MF_BYPOSITION) {
    const QList<QAction*> actions = m_hMenu->actions();
    if (pos < unsigned(actions.size())) before = actions[int(pos)];
  }
  QAction* a = NewItem(m_hMenu, (flags & ~MF_BYPOSITION) | MF_OWNERDRAW, id, QString(), data.value);
  m_hMenu->insertAction(before, a);
  SyncMirror(m_hMenu);
  return true;
}

// kMenuNoItem serves here as a position past the end, so the item is appended.
bool CMenu::AppendMenu(unsigned flags, uintptr_t idOrSubMenu, const QString& text) {
  return InsertMenu(kMenuNoItem, flags | MF_BYPOSITION, idOrSubMenu, text);
}

bool CMenu::AppendMenu(unsigned flags, uintptr_t id, MenuItemData data) {
  return InsertMenu(kMenuNoItem, flags | MF_BYPOSITION, id, data);
}

// Changes the existing QAction in place, so its position, its connections and its item data
// survive.
bool CMenu::ModifyMenu(unsigned pos, unsigned flags, uintptr_t idOrSubMenu, const QString& text) {
  QMenu* holder = nullptr;
  QAction* a = FindItem(m_hMenu, pos, flags, &holder);
  if (a == nullptr) return false;
  if (QMenu* old = a->menu(); old && !(flags & MF_POPUP)) {
    // The popup that the item stood for is destroyed, as when deleting it.
    a->setMenu(static_cast<QMenu*>(nullptr));
    delete old;
  }
  SetItem(a, flags & ~MF_BYPOSITION, idOrSubMenu, text, ItemData(a));
  SyncMirror(holder);
  return true;
}

// Destroys the item together with its submenu. The submenu is read first, because the action is
// gone by the time it is deleted.
bool CMenu::DeleteMenu(unsigned pos, unsigned flags) {
  QMenu* holder = nullptr;
  QAction* a = FindItem(m_hMenu, pos, flags, &holder);
  if (a == nullptr) return false;
  QMenu* sub = a->menu();
  holder->removeAction(a);
  delete a;
  delete sub;
  SyncMirror(holder);
  return true;
}

bool CMenu::RemoveMenu(unsigned pos, unsigned flags) {
  QMenu* holder = nullptr;
  QAction* a = FindItem(m_hMenu, pos, flags, &holder);
  if (a == nullptr) return false;
  if (QMenu* sub = a->menu()) {
    a->setMenu(static_cast<QMenu*>(nullptr));
    // Frees the submenu from its parent, so that it outlives the holding menu; unlike DeleteMenu,
    // this leaves it to whoever holds its handle.
    sub->setParent(nullptr, sub->windowFlags());
  }
  holder->removeAction(a);
  delete a;
  SyncMirror(holder);
  return true;
}

// The one flag word says both how to find the item and which state to set. Returns the former
// state, or kMenuNoItem when nothing is found. A mirrored bar needs no rebuild, since it shows the
// same action.
unsigned CMenu::EnableMenuItem(unsigned idOrPos, unsigned enable) {
  QAction* a = FindItem(m_hMenu, idOrPos, enable, nullptr);
  if (a == nullptr) return kMenuNoItem;
  const unsigned previous = a->isEnabled() ? MF_ENABLED : MF_GRAYED;
  a->setEnabled(!(enable & (MF_GRAYED | MF_DISABLED)));
  return previous;
}

unsigned CMenu::CheckMenuItem(unsigned idOrPos, unsigned check) {
  QAction* a = FindItem(m_hMenu, idOrPos, check, nullptr);
  if (a == nullptr) return kMenuNoItem;
  const unsigned previous = a->isCheckable() && a->isChecked() ? MF_CHECKED : MF_UNCHECKED;
  // An unchecked item shows no box, as a menu item without a check mark.
  const bool on = (check & MF_CHECKED) != 0;
  a->setCheckable(on);
  a->setChecked(on);
  return previous;
}

// Refuses owner-drawn items: overwriting their text would lose the key by which the style finds
// the action.
bool CMenu::SetMenuItemText(unsigned pos, const QString& text) {
  QAction* a = FindItem(m_hMenu, pos, MF_BYPOSITION, nullptr);
  if (a == nullptr || a->isSeparator() || (ItemFlags(a) & MF_OWNERDRAW)) return false;
  a->setText(text);
  return true;
}

uintptr_t CMenu::GetMenuItemData(unsigned idOrPos, unsigned flags) const {
  QAction* a = FindItem(m_hMenu, idOrPos, flags, nullptr);
  return a ? ItemData(a) : 0;
}

bool CMenu::SetMenuItemData(unsigned idOrPos, unsigned flags, uintptr_t data) {
  QAction* a = FindItem(m_hMenu, idOrPos, flags, nullptr);
  if (a == nullptr) return false;
  a->setProperty(kDataProp, static_cast<qulonglong>(data));
  return true;
}

// Shows the menu and waits for a choice. With TPM_RETURNCMD the result is the chosen id, or 0 for
// none; otherwise the id is posted to the owner and the result is 1 even when nothing was chosen.
// If the modal responder answers, no popup appears and the owner gets no loop notifications.
unsigned CMenu::TrackPopupMenu(unsigned flags, int x, int y, CWnd* owner, const CRect*) {
  if (!m_hMenu) return 0;
  const bool returnCmd = flags & TPM_RETURNCMD;
  const bool notify = !(flags & TPM_NONOTIFY);
  unsigned chosen = 0;
  ModalResponder* responder = GetModalResponder();
  if (!(responder && responder->AnswerTrackPopup(*this, flags, CPoint(x, y), chosen))) {
    // A handler of one menu loop may track another popup; the outer loop's state is put back
    // afterwards.
    const MenuLoop saved = Loop();
    MenuLoop& loop = Loop();
    loop = MenuLoop();
    loop.active = true;
    loop.track = true;
    loop.notify = notify;
    loop.owner = Owner{owner ? owner->m_hWnd : nullptr, owner};
    loop.root = m_hMenu;
    if (notify && owner) {
      owner->OnEnterMenuLoop(true);
      owner->OnInitMenu(this);
    }
    QPointer<QMenu> menu = m_hMenu;
    if (HasColumnBreaks(menu)) {
      // The grid is not a QMenu and sends no aboutToShow, so this notification is sent by hand. It
      // comes before GridPopup is built, because its constructor measures the items and the owner
      // may still change them here.
      if (notify && loop.owner.Get()) loop.owner.Get()->OnInitMenuPopup(this, 0, false);
      GridPopup grid(menu, owner, notify);
      chosen = grid.Run(QPoint(x, y), flags);
    } else {
      QPoint pos(x, y);
      const QSize size = menu->sizeHint();
      if (flags & TPM_RIGHTALIGN)
        pos.rx() -= size.width();
      else if (flags & TPM_CENTERALIGN)
        pos.rx() -= size.width() / 2;
      if (flags & TPM_BOTTOMALIGN)
        pos.ry() -= size.height();
      else if (flags & TPM_VCENTERALIGN)
        pos.ry() -= size.height() / 2;
      ModalLoopScope scope(LoopKind::Menu);
      // Opening the menu runs PopupShown, which sends OnInitMenuPopup on this path.
      QAction* a = menu->exec(pos);
      chosen = a ? ItemId(a) : 0;
      if (chosen == kMenuNoItem) chosen = 0;
    }
    // Asked from the loop record and not from the parameter, since the owner may have been
    // destroyed while the menu was open. It has to be read before the saved state replaces the
    // record.
    CWnd* stillOwner = Loop().owner.Get();
    Loop() = saved;
    if (notify && stillOwner) {
      stillOwner->OnMenuSelect(0xFFFF, 0xFFFF, nullptr);
      stillOwner->OnExitMenuLoop(true);
    }
  }
  if (returnCmd) return chosen;
  if (chosen != 0 && owner != nullptr) owner->PostCommand(chosen, 0);
  return 1;
}

namespace detail {

// The container should be the outermost menu, since lookups climb to the root first. A null owner
// removes the entry.
void SetMenuOwner(QMenu* container, CWnd* owner) {
  if (container == nullptr) return;
  if (owner) {
    RootOwners().insert(container, Owner{owner->m_hWnd, owner});
  } else {
    RootOwners().remove(container);
  }
}

void MirrorMenuBar(QMenuBar* bar, QMenu* container) {
  if (bar == nullptr) return;
  // Drops the bar's former container first, so that later changes to that menu no longer rebuild
  // this bar.
  for (auto it = Mirrors().begin(); it != Mirrors().end();) {
    if (it.value() == bar)
      it = Mirrors().erase(it);
    else
      ++it;
  }
  bar->clear();
  if (container == nullptr) return;
  Mirrors().insert(container, bar);
  SyncMirror(container);
}

QAction* MenuItemAction(QMenu* menu, unsigned idOrPos, unsigned flags, QMenu** holder) {
  return FindItem(menu, idOrPos, flags, holder);
}

}  // namespace detail

}  // namespace fw
