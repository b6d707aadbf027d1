// Menus by position, as the program builds and changes them.
//
// A CMenu is a handle on a QMenu: a popup, or the container of a frame's
// menu bar (the frame's QMenuBar shows the container's items). Items are
// addressed by position or by command (searching submenus too), and carry a
// command id (0 for separators; a popup's is -1), a text with "&" mnemonics
// and an optional "\t" shortcut text, item data, and the grey, check,
// owner-draw and column-break flags.
//
// Menu loops tell the owner window what happens, as the framework does:
// OnEnterMenuLoop and OnInitMenu (the menu bar, or the tracked popup) when
// the first popup of a loop opens, OnInitMenuPopup for every popup before it
// shows, OnMenuSelect while the pointer or the keys move over items, and
// OnMenuSelect(0xFFFF) and OnExitMenuLoop once the last popup has closed. A
// chosen item's command is posted to the owner after the loop has ended.
//
// Owner-drawn items are measured and painted by the owner's OnMeasureItem
// and OnDrawItem. A popup with column breaks (MF_MENUBARBREAK) is tracked as
// a grid of columns with keyboard navigation.
#pragma once

#include "shell/framework/wnd.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QString>

namespace fw {

enum : unsigned {
  MF_STRING = 0x0000,
  MF_ENABLED = 0x0000,
  MF_UNCHECKED = 0x0000,
  MF_BYCOMMAND = 0x0000,
  MF_GRAYED = 0x0001,
  MF_DISABLED = 0x0002,
  MF_CHECKED = 0x0008,
  MF_POPUP = 0x0010,
  MF_MENUBARBREAK = 0x0020,
  MF_MENUBREAK = 0x0040,
  MF_HILITE = 0x0080,
  MF_OWNERDRAW = 0x0100,
  MF_BYPOSITION = 0x0400,
  MF_SEPARATOR = 0x0800,
};

enum : unsigned {
  TPM_LEFTALIGN = 0x0000,
  TPM_RIGHTBUTTON = 0x0002,
  TPM_CENTERALIGN = 0x0004,
  TPM_RIGHTALIGN = 0x0008,
  TPM_TOPALIGN = 0x0000,
  TPM_VCENTERALIGN = 0x0010,
  TPM_BOTTOMALIGN = 0x0020,
  TPM_NONOTIFY = 0x0080,
  TPM_RETURNCMD = 0x0100,
};

constexpr unsigned kMenuNoItem = 0xFFFFFFFFu;

// The data of an owner-drawn item, where other items have their text.
struct MenuItemData {
  uintptr_t value = 0;
};

class CMenu : public CObject {
 public:
  CMenu();
  ~CMenu() override;  // destroys the menu it still owns
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  // Cleared when the menu goes, whoever deletes it.
  QMenu* m_hMenu = nullptr;
  QMenu* GetSafeHmenu() const { return m_hMenu; }

  // The CMenu of a menu: the program's when it made it, else one kept with
  // the menu for its life.
  static CMenu* FromHandle(QMenu* menu);

  bool CreateMenu();       // a menu bar's container
  bool CreatePopupMenu();  // a popup
  bool DestroyMenu();      // with its submenus
  bool Attach(QMenu* menu);
  QMenu* Detach();

  int GetMenuItemCount() const;
  // 0 for a separator, kMenuNoItem for a popup or a position out of range.
  unsigned GetMenuItemID(int pos) const;
  // MF_* flags of the item (a popup's item count in the high byte), or
  // kMenuNoItem when there is no such item.
  unsigned GetMenuState(unsigned idOrPos, unsigned flags) const;
  QString GetMenuString(unsigned idOrPos, unsigned flags) const;
  CMenu* GetSubMenu(int pos) const;

  // idOrSubMenu: a command id, or with MF_POPUP the submenu's handle
  // (reinterpret_cast of its QMenu*). Position -1 (by position) appends.
  bool InsertMenu(unsigned pos, unsigned flags, uintptr_t idOrSubMenu = 0,
                  const QString& text = QString());
  bool AppendMenu(unsigned flags, uintptr_t idOrSubMenu = 0, const QString& text = QString());
  // Owner-drawn items carry data instead of a text (MF_OWNERDRAW).
  bool InsertMenu(unsigned pos, unsigned flags, uintptr_t id, MenuItemData data);
  bool AppendMenu(unsigned flags, uintptr_t id, MenuItemData data);
  bool ModifyMenu(unsigned pos, unsigned flags, uintptr_t idOrSubMenu = 0,
                  const QString& text = QString());
  bool DeleteMenu(unsigned pos, unsigned flags);  // a popup item's submenu is destroyed
  bool RemoveMenu(unsigned pos, unsigned flags);  // a popup item's submenu survives
  // The previous MF_GRAYED state, or kMenuNoItem.
  unsigned EnableMenuItem(unsigned idOrPos, unsigned enable);
  // The previous MF_CHECKED state, or kMenuNoItem.
  unsigned CheckMenuItem(unsigned idOrPos, unsigned check);
  bool SetMenuItemText(unsigned pos, const QString& text);  // by position; keeps the state
  uintptr_t GetMenuItemData(unsigned idOrPos, unsigned flags) const;
  bool SetMenuItemData(unsigned idOrPos, unsigned flags, uintptr_t data);

  // Runs the popup at screen (x, y) for owner. With TPM_RETURNCMD the
  // result is the chosen command (0 for none); otherwise the command is
  // posted to the owner and the result is 1.
  unsigned TrackPopupMenu(unsigned flags, int x, int y, CWnd* owner, const CRect* rect = nullptr);

 private:
  bool m_bOwns = false;
  bool m_bTemporary = false;
  friend struct MenuAccess;
};

namespace detail {
// The frame whose menu bar shows the container; it gets the notifications.
void SetMenuOwner(QMenu* container, CWnd* owner);
// The bar shows the container's items, kept in step with later changes
// (null container: shows nothing).
void MirrorMenuBar(QMenuBar* bar, QMenu* container);
// The QAction of an item, or null.
QAction* MenuItemAction(QMenu* menu, unsigned idOrPos, unsigned flags, QMenu** holder = nullptr);
}  // namespace detail

}  // namespace fw
