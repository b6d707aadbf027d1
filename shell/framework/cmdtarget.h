// Command targets, message maps and command-UI updates.
//
// A command (a menu item, an accelerator, a control notification, a tool-bar
// button) is a number. Each command target class has a static message map, a
// table of {kind, code, first id, last id, handler} rows written with the
// ON_* macros, chained to its base class's map. OnCmdMsg looks a command up
// in the map chain of one target; the classes derived from CCmdTarget pass
// it on in the framework's order:
//
//   main MDI frame -> its active child frame -> the child's active view ->
//   the view's document -> the document's template -> the child frame's own
//   map -> the application -> (back in the main frame) the main frame's own
//   map -> the application again.
//
// Update handlers (ON_UPDATE_COMMAND_UI) run through the same route with a
// CCmdUI that the handler enables, checks or relabels. When nothing on the
// route enables a command and auto-disable is asked for, the command is
// enabled exactly when some target on the route has a handler for it.
//
// Window messages are not in the maps: they are virtual handlers of CWnd.
#pragma once

#include "shell/framework/fw_base.h"

#include <QString>

class QWidget;

namespace fw {

class CCmdTarget;
class CMenu;
class CWnd;

// Codes OnCmdMsg is called with. Control notifications use their own
// (non-negative) notification codes.
enum : int {
  CN_COMMAND = 0,
  CN_UPDATE_COMMAND_UI = -1,
  CN_NOTIFY = -2,
};

// Control notification codes (the high word of a command's wParam).
enum : int {
  BN_CLICKED = 0,
  CBN_SELCHANGE = 1,
  LBN_SELCHANGE = 1,
  LBN_DBLCLK = 2,
  CBN_DROPDOWN = 7,
  CBN_CLOSEUP = 8,
  EN_SETFOCUS = 0x0100,
  EN_KILLFOCUS = 0x0200,
  EN_CHANGE = 0x0300,
};

// Notification codes of WM_NOTIFY-style notifications.
enum : int {
  NM_CLICK = -2,
  NM_DBLCLK = -3,
  NM_RCLICK = -5,
  TCN_SELCHANGE = -551,
  TCN_SELCHANGING = -552,
  TBN_DROPDOWN = -710,
};

struct NMHDR {
  QWidget* hwndFrom = nullptr;
  unsigned idFrom = 0;
  int code = 0;
};

// TBN_DROPDOWN: the command of the pressed button.
struct NMTOOLBAR {
  NMHDR hdr;
  int iItem = 0;
};

struct AFX_NOTIFY {
  LRESULT* pResult = nullptr;
  NMHDR* pNMHDR = nullptr;
};

// Filled instead of calling the handler when OnCmdMsg is asked only whether
// a handler exists.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget = nullptr;
};

// ---------------------------------------------------------------------------
// Message maps.

enum class MapKind : unsigned char {
  End,
  Command,        // a command, or a BN_CLICKED notification; handler ()
  CommandRange,   // handler (unsigned id)
  CommandEx,      // handler (unsigned id) -> bool: false routes on
  Control,        // one notification code; handler ()
  UpdateUI,       // handler (CCmdUI*)
  UpdateUIRange,  // handler (CCmdUI*)
  Notify,         // handler (NMHDR*, LRESULT*)
  NotifyRange,    // handler (unsigned id, NMHDR*, LRESULT*)
};

struct MessageMapEntry {
  MapKind kind;
  int code;
  unsigned first;
  unsigned last;
  // Calls the handler on the target; the result is whether it handled it.
  bool (*call)(CCmdTarget* target, unsigned id, void* extra);
};

struct MessageMap {
  const MessageMap* (*base)();  // null for the root
  const MessageMapEntry* entries;
};

// In the class: DECLARE_MESSAGE_MAP() (leaves the access at protected).
#define DECLARE_MESSAGE_MAP()                         \
 protected:                                           \
  static const ::fw::MessageMap* GetThisMessageMap(); \
  const ::fw::MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                          \
  const ::fw::MessageMap* theClass::GetMessageMap() const {             \
    return GetThisMessageMap();                                         \
  }                                                                     \
  const ::fw::MessageMap* theClass::GetThisMessageMap() {               \
    using ThisClass = theClass;                                         \
    using TheBaseClass = baseClass;                                     \
    static_assert(sizeof(ThisClass*) > 0 && sizeof(TheBaseClass*) > 0); \
    static const ::fw::MessageMapEntry entries[] = {
#define END_MESSAGE_MAP()                                                          \
  { ::fw::MapKind::End, 0, 0, 0, nullptr }                                         \
  }                                                                                \
  ;                                                                                \
  static const ::fw::MessageMap map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                                     \
  }

// A handler row's caller: a captureless lambda, so that the row is constant.
#define FW_CALL_(...)                                        \
  [](::fw::CCmdTarget* t_, unsigned id_, void* x_) -> bool { \
    (void)t_, (void)id_, (void)x_;                           \
    __VA_ARGS__                                              \
  }

#define ON_COMMAND(id, memberFxn)                                        \
  {                                                                      \
    ::fw::MapKind::Command, 0, unsigned(id), unsigned(id),               \
        FW_CALL_(static_cast<ThisClass*>(t_)->memberFxn(); return true;) \
  }                                                                      \
  ,

#define ON_COMMAND_RANGE(idFirst, idLast, memberFxn)                        \
  {                                                                         \
    ::fw::MapKind::CommandRange, 0, unsigned(idFirst), unsigned(idLast),    \
        FW_CALL_(static_cast<ThisClass*>(t_)->memberFxn(id_); return true;) \
  }                                                                         \
  ,

#define ON_COMMAND_EX(id, memberFxn)                                  \
  {                                                                   \
    ::fw::MapKind::CommandEx, 0, unsigned(id), unsigned(id),          \
        FW_CALL_(return static_cast<ThisClass*>(t_)->memberFxn(id_);) \
  }                                                                   \
  ,

#define ON_COMMAND_EX_RANGE(idFirst, idLast, memberFxn)               \
  {                                                                   \
    ::fw::MapKind::CommandEx, 0, unsigned(idFirst), unsigned(idLast), \
        FW_CALL_(return static_cast<ThisClass*>(t_)->memberFxn(id_);) \
  }                                                                   \
  ,

#define ON_CONTROL(notifyCode, id, memberFxn)                            \
  {                                                                      \
    ::fw::MapKind::Control, int(notifyCode), unsigned(id), unsigned(id), \
        FW_CALL_(static_cast<ThisClass*>(t_)->memberFxn(); return true;) \
  }                                                                      \
  ,

#define ON_BN_CLICKED(id, memberFxn) ON_COMMAND(id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(::fw::EN_CHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(::fw::CBN_SELCHANGE, id, memberFxn)

#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                              \
  {                                                                                      \
    ::fw::MapKind::UpdateUI, 0, unsigned(id), unsigned(id),                              \
        FW_CALL_(static_cast<ThisClass*>(t_)->memberFxn(static_cast<::fw::CCmdUI*>(x_)); \
                 return true;)                                                           \
  }                                                                                      \
  ,

#define ON_UPDATE_COMMAND_UI_RANGE(idFirst, idLast, memberFxn)                           \
  {                                                                                      \
    ::fw::MapKind::UpdateUIRange, 0, unsigned(idFirst), unsigned(idLast),                \
        FW_CALL_(static_cast<ThisClass*>(t_)->memberFxn(static_cast<::fw::CCmdUI*>(x_)); \
                 return true;)                                                           \
  }                                                                                      \
  ,

#define ON_NOTIFY(notifyCode, id, memberFxn)                                                    \
  {                                                                                             \
    ::fw::MapKind::Notify, int(notifyCode), unsigned(id), unsigned(id),                         \
        FW_CALL_(auto* n_ = static_cast<::fw::AFX_NOTIFY*>(x_);                                 \
                 static_cast<ThisClass*>(t_)->memberFxn(n_->pNMHDR, n_->pResult); return true;) \
  }                                                                                             \
  ,

#define ON_NOTIFY_RANGE(notifyCode, idFirst, idLast, memberFxn)                        \
  {                                                                                    \
    ::fw::MapKind::NotifyRange, int(notifyCode), unsigned(idFirst), unsigned(idLast),  \
        FW_CALL_(auto* n_ = static_cast<::fw::AFX_NOTIFY*>(x_);                        \
                 static_cast<ThisClass*>(t_)->memberFxn(id_, n_->pNMHDR, n_->pResult); \
                 return true;)                                                         \
  }                                                                                    \
  ,

// ---------------------------------------------------------------------------
// Command targets.

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  // Looks the command up in this target's map chain. With info given, only
  // answers whether a handler exists (info->pTarget names it).
  virtual bool OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // The wait cursor, counted (the last End restores the previous cursor).
  void BeginWaitCursor();
  void EndWaitCursor();

 protected:
  static const MessageMap* GetThisMessageMap();
  virtual const MessageMap* GetMessageMap() const;
};

// Runs the map chain of one target (no routing beyond it).
bool DispatchCmdMsg(CCmdTarget* target, const MessageMap* map, unsigned nID, int nCode,
                    void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

// ---------------------------------------------------------------------------
// Command-UI updates.

class CCmdUI {
 public:
  virtual ~CCmdUI() = default;

  unsigned m_nID = 0;
  unsigned m_nIndex = 0;  // position in the menu, or index in the bar
  unsigned m_nIndexMax = 0;
  CMenu* m_pMenu = nullptr;     // a menu item's menu
  CMenu* m_pSubMenu = nullptr;  // set when the item is a popup (its first item's id is routed)
  CWnd* m_pOther = nullptr;     // a bar or a control
  bool m_bEnableChanged = false;
  bool m_bContinueRouting = false;

  virtual void Enable(bool on = true);
  virtual void SetCheck(int check = 1);  // 0 off, 1 on, 2 indeterminate
  virtual void SetRadio(bool on = true) { SetCheck(on ? 1 : 0); }
  virtual void SetText(const QString& text);
  void ContinueRouting() { m_bContinueRouting = true; }

  // Routes the update through the target; then, when disableIfNoHandler and
  // no handler enabled the item, enables it exactly when a command handler
  // exists on the route. The result is whether an update handler ran.
  bool DoUpdate(CCmdTarget* target, bool disableIfNoHandler);
};

// A CCmdUI that only records what the update handlers asked for.
class CTestCmdUI : public CCmdUI {
 public:
  bool m_bEnabled = true;
  int m_nCheck = -1;  // -1: not set
  bool m_bTextSet = false;
  QString m_strText;
  void Enable(bool on = true) override {
    m_bEnabled = on;
    m_bEnableChanged = true;
  }
  void SetCheck(int check = 1) override { m_nCheck = check; }
  void SetText(const QString& text) override {
    m_bTextSet = true;
    m_strText = text;
  }
};

}  // namespace fw
