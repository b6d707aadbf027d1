// The framework layer's foundations: points, sizes and rectangles in the
// framework's conventions (right and bottom edges exclusive), run-time class
// information for the "is a" tests and dynamic creation of documents, frames
// and views, and the identifiers, styles and codes that the program's classes
// pass to the layer.
//
// The layer (namespace fw) stands in for the application framework the
// program's window, document and view classes were written against. It is a
// small library over Qt 6 Widgets, not an emulation of a windowing system:
// there are no window handles or message queues. It keeps only the
// conventions the program relies on: command identifiers, virtual-key codes,
// modifier and button flags, style bits and the order in which overridable
// functions are called.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>

namespace fw {

// ---------------------------------------------------------------------------
// Scalar types of the framework's signatures.

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR

constexpr WPARAM MakeWParam(unsigned low, unsigned high) {
  return static_cast<WPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
constexpr unsigned LowWord(std::uintptr_t v) {
  return static_cast<unsigned>(v & 0xFFFFu);
}
constexpr unsigned HighWord(std::uintptr_t v) {
  return static_cast<unsigned>((v >> 16) & 0xFFFFu);
}

// a * b / c rounded to nearest, halves away from zero; -1 when c is 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// ---------------------------------------------------------------------------
// Geometry.

struct CSize {
  int32_t cx = 0;
  int32_t cy = 0;
  constexpr CSize() = default;
  constexpr CSize(int32_t x, int32_t y) : cx(x), cy(y) {}
  friend constexpr bool operator==(const CSize&, const CSize&) = default;
};

struct CPoint {
  int32_t x = 0;
  int32_t y = 0;
  constexpr CPoint() = default;
  constexpr CPoint(int32_t px, int32_t py) : x(px), y(py) {}
  explicit CPoint(const QPoint& p) : x(p.x()), y(p.y()) {}
  QPoint ToQPoint() const { return QPoint(x, y); }
  void Offset(int32_t dx, int32_t dy) { x += dx, y += dy; }
  friend constexpr bool operator==(const CPoint&, const CPoint&) = default;
};

// left and top inside, right and bottom just outside.
struct CRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  constexpr CRect() = default;
  constexpr CRect(int32_t l, int32_t t, int32_t r, int32_t b)
      : left(l), top(t), right(r), bottom(b) {}
  explicit CRect(const QRect& r)
      : left(r.x()), top(r.y()), right(r.x() + r.width()), bottom(r.y() + r.height()) {}
  QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void SetRect(int32_t l, int32_t t, int32_t r, int32_t b) { *this = CRect(l, t, r, b); }
  void SetRectEmpty() { *this = CRect(); }
  void OffsetRect(int32_t dx, int32_t dy) { left += dx, right += dx, top += dy, bottom += dy; }
  void InflateRect(int32_t dx, int32_t dy) { left -= dx, right += dx, top -= dy, bottom += dy; }
  void DeflateRect(int32_t dx, int32_t dy) { InflateRect(-dx, -dy); }
  // The intersection; empty (all zero) when the two do not overlap.
  bool IntersectRect(const CRect& a, const CRect& b);
  // The smallest rectangle holding both; an empty one counts as nothing.
  bool UnionRect(const CRect& a, const CRect& b);
  friend constexpr bool operator==(const CRect&, const CRect&) = default;
};

// ---------------------------------------------------------------------------
// Run-time classes. Every framework class and every program class that a
// Part tests with "is a" declares one; classes that templates create also
// carry a factory.

class CObject;

struct CRuntimeClass {
  const char* m_lpszClassName;
  const CRuntimeClass* m_pBaseClass;
  CObject* (*m_pfnCreateObject)();  // null: no dynamic creation

  bool IsDerivedFrom(const CRuntimeClass* base) const;
  CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

class CObject {
 public:
  virtual ~CObject() = default;
  static const CRuntimeClass classCObject;
  virtual const CRuntimeClass* GetRuntimeClass() const { return &classCObject; }
  bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
};

#define RUNTIME_CLASS(theClass) (&theClass::class##theClass)

#define DECLARE_DYNAMIC(theClass)                   \
 public:                                            \
  static const ::fw::CRuntimeClass class##theClass; \
  const ::fw::CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(theClass) \
  DECLARE_DYNAMIC(theClass)         \
  static ::fw::CObject* CreateObject();

#define IMPLEMENT_RUNTIMECLASS_(theClass, baseClass, factory)                                 \
  const ::fw::CRuntimeClass theClass::class##theClass = {#theClass, RUNTIME_CLASS(baseClass), \
                                                         factory};                            \
  const ::fw::CRuntimeClass* theClass::GetRuntimeClass() const {                              \
    return &class##theClass;                                                                  \
  }

#define IMPLEMENT_DYNAMIC(theClass, baseClass) IMPLEMENT_RUNTIMECLASS_(theClass, baseClass, nullptr)

#define IMPLEMENT_DYNCREATE(theClass, baseClass) \
  ::fw::CObject* theClass::CreateObject() {      \
    return new theClass;                         \
  }                                              \
  IMPLEMENT_RUNTIMECLASS_(theClass, baseClass, &theClass::CreateObject)

// ---------------------------------------------------------------------------
// Command identifiers the layer itself handles or sends.

enum : unsigned {
  ID_SEPARATOR = 0,
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
  IDHELP = 9,

  ID_FILE_NEW = 0xE100,
  ID_FILE_OPEN = 0xE101,
  ID_FILE_CLOSE = 0xE102,
  ID_FILE_SAVE = 0xE103,
  ID_FILE_SAVE_AS = 0xE104,
  ID_FILE_PAGE_SETUP = 0xE105,
  ID_FILE_PRINT_SETUP = 0xE106,
  ID_FILE_PRINT = 0xE107,
  ID_FILE_PRINT_DIRECT = 0xE108,
  ID_FILE_PRINT_PREVIEW = 0xE109,
  ID_FILE_SAVE_COPY_AS = 0xE10B,
  ID_FILE_SEND_MAIL = 0xE10C,
  ID_FILE_MRU_FILE1 = 0xE110,
  ID_FILE_MRU_FILE16 = 0xE11F,
  ID_EDIT_CLEAR = 0xE120,
  ID_EDIT_COPY = 0xE122,
  ID_WINDOW_NEW = 0xE130,
  ID_WINDOW_ARRANGE = 0xE131,
  ID_WINDOW_CASCADE = 0xE132,
  ID_WINDOW_TILE_HORZ = 0xE133,
  ID_WINDOW_TILE_VERT = 0xE134,
  ID_APP_ABOUT = 0xE140,
  ID_APP_EXIT = 0xE141,
  ID_HELP_FINDER = 0xE143,
  ID_CONTEXT_HELP = 0xE145,
  ID_HELP = 0xE146,
  ID_DEFAULT_HELP = 0xE147,

  // Child window identifiers of frames.
  AFX_IDW_TOOLBAR = 0xE800,
  AFX_IDW_STATUS_BAR = 0xE801,
  AFX_IDW_DOCKBAR_TOP = 0xE81B,
  AFX_IDW_DOCKBAR_LEFT = 0xE81C,
  AFX_IDW_DOCKBAR_RIGHT = 0xE81D,
  AFX_IDW_DOCKBAR_BOTTOM = 0xE81E,
  AFX_IDW_DOCKBAR_FLOAT = 0xE81F,
  AFX_IDW_PANE_FIRST = 0xE900,
  AFX_IDW_PANE_LAST = 0xE9FF,
  AFX_IDW_HSCROLL_FIRST = 0xEA00,
  AFX_IDW_VSCROLL_FIRST = 0xEB00,
  AFX_IDW_SIZE_BOX = 0xEC00,

  // Framework strings; the program may give its own texts (CWinApp::LoadFrameworkString).
  AFX_IDS_OPENFILE = 0xF000,
  AFX_IDS_SAVEFILE = 0xF001,
  AFX_IDS_ALLFILTER = 0xF002,
  AFX_IDS_UNTITLED = 0xF003,
  AFX_IDS_SAVEFILECOPY = 0xF004,
  AFX_IDS_IDLEMESSAGE = 0xE001,
  AFX_IDP_FAILED_TO_OPEN_DOC = 0xF101,
  AFX_IDP_FAILED_TO_SAVE_DOC = 0xF102,
  AFX_IDP_ASK_TO_SAVE = 0xF103,
  AFX_IDP_COMMAND_FAILURE = 0xF109,
  AFX_IDP_FAILED_TO_START_PRINT = 0xF10A,

  // System commands.
  SC_SIZE = 0xF000,
  SC_MOVE = 0xF010,
  SC_MINIMIZE = 0xF020,
  SC_MAXIMIZE = 0xF030,
  SC_NEXTWINDOW = 0xF040,
  SC_PREVWINDOW = 0xF050,
  SC_CLOSE = 0xF060,
  SC_RESTORE = 0xF120,
};

// The kinds of messages a MSG can carry through PreTranslateMessage.
enum : unsigned {
  WM_NULL = 0x0000,
  WM_NCLBUTTONDOWN = 0x00A1,
  WM_NCMBUTTONDOWN = 0x00A7,
  WM_KEYFIRST = 0x0100,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_SYSCHAR = 0x0106,
  WM_KEYLAST = 0x0109,
  WM_COMMAND = 0x0111,
  WM_SYSCOMMAND = 0x0112,
  WM_TIMER = 0x0113,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_RBUTTONDBLCLK = 0x0206,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MBUTTONDBLCLK = 0x0209,
  WM_MOUSEWHEEL = 0x020A,
};

// Key and button state flags of mouse messages.
enum : unsigned {
  MK_LBUTTON = 0x0001,
  MK_RBUTTON = 0x0002,
  MK_SHIFT = 0x0004,
  MK_CONTROL = 0x0008,
  MK_MBUTTON = 0x0010,
};

// Key message flags (the high word of a key message's lParam).
enum : unsigned {
  KF_ALTDOWN = 0x2000,
  KF_REPEAT = 0x4000,
  KF_UP = 0x8000,
};

// Window styles the layer reads.
enum : uint32_t {
  WS_OVERLAPPED = 0x00000000,
  WS_POPUP = 0x80000000,
  WS_CHILD = 0x40000000,
  WS_VISIBLE = 0x10000000,
  WS_DISABLED = 0x08000000,
  WS_CAPTION = 0x00C00000,
  WS_VSCROLL = 0x00200000,
  WS_HSCROLL = 0x00100000,
  WS_SYSMENU = 0x00080000,
  WS_THICKFRAME = 0x00040000,
  WS_MINIMIZEBOX = 0x00020000,
  WS_MAXIMIZEBOX = 0x00010000,
  WS_OVERLAPPEDWINDOW = 0x00CF0000,
  FWS_ADDTOTITLE = 0x00008000,

  CBRS_FLOATING = 0x0001,
  CBRS_SIZE_FIXED = 0x0002,
  CBRS_SIZE_DYNAMIC = 0x0004,
  CBRS_HIDE_INPLACE = 0x0008,
  CBRS_TOOLTIPS = 0x0010,
  CBRS_FLYBY = 0x0020,
  CBRS_FLOAT_MULTI = 0x0040,
  CBRS_BORDER_LEFT = 0x0100,
  CBRS_BORDER_TOP = 0x0200,
  CBRS_BORDER_RIGHT = 0x0400,
  CBRS_BORDER_BOTTOM = 0x0800,
  CBRS_BORDER_ANY = 0x0F00,
  CBRS_ALIGN_LEFT = 0x1000,
  CBRS_ALIGN_TOP = 0x2000,
  CBRS_ALIGN_RIGHT = 0x4000,
  CBRS_ALIGN_BOTTOM = 0x8000,
  CBRS_ALIGN_ANY = 0xF000,
  CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM,
  CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT,
  CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM,
  CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP,

  SPLS_DYNAMIC_SPLIT = 0x0001,
};

// Show commands.
enum : int {
  SW_HIDE = 0,
  SW_SHOWNORMAL = 1,
  SW_SHOWMINIMIZED = 2,
  SW_SHOWMAXIMIZED = 3,
  SW_SHOWNOACTIVATE = 4,
  SW_SHOW = 5,
  SW_MINIMIZE = 6,
  SW_SHOWNA = 8,
  SW_RESTORE = 9,
};

// OnSize types.
enum : unsigned { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };

// Hit-test codes.
enum : int {
  HTNOWHERE = 0,
  HTCLIENT = 1,
  HTLEFT = 10,
  HTRIGHT = 11,
  HTTOP = 12,
  HTTOPLEFT = 13,
  HTTOPRIGHT = 14,
  HTBOTTOM = 15,
  HTBOTTOMLEFT = 16,
  HTBOTTOMRIGHT = 17,
};

}  // namespace fw
