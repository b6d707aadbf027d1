// Control bars: tool bars, the status bar and dialog bars, docked in the
// frame's rows or floating in mini frames.
//
// A bar's size comes from its layout functions, which the layer calls as the
// framework does, so that a program's overrides keep their meaning:
// CalcFixedLayout(stretch, horizontal) for fixed bars; for bars with
// CBRS_SIZE_DYNAMIC, CalcDynamicLayout(length, mode) with LM_HORZDOCK or
// LM_VERTDOCK when docked, LM_MRUWIDTH when floated, and, when the user
// resizes a floating bar, the new width (LM_HORZ) or height (LM_LENGTHY)
// followed by LM_COMMIT; the bar then takes the size it answered.
//
// In idle time each bar brings its buttons up to date through the command
// route of its owner frame, disabling buttons without a handler (dialog
// bars: push buttons only). Commands and notifications of a bar's buttons
// and controls go to its owner.
#pragma once

#include "shell/framework/frame.h"
#include "shell/framework/wnd.h"

#include <QImage>
#include <QString>

#include <functional>

#include <vector>

class QFont;

namespace fw {

class CMiniFrameWnd;

enum : uint32_t {
  LM_STRETCH = 0x01,
  LM_HORZ = 0x02,
  LM_MRUWIDTH = 0x04,
  LM_HORZDOCK = 0x08,
  LM_VERTDOCK = 0x10,
  LM_LENGTHY = 0x20,
  LM_COMMIT = 0x40,
};

class CControlBar;

class CDockContext {
 public:
  explicit CDockContext(CControlBar* bar) : m_pBar(bar) {}
  virtual ~CDockContext() = default;
  CControlBar* m_pBar;
  // The user resized the bar's floating frame so that the bar would be
  // requested: the bar's size. A width change asks the bar's layout for that
  // width, otherwise for that height; the answer is then committed.
  virtual CSize Stretch(CSize requested, bool widthChanged);
};

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)

 public:
  CControlBar();
  ~CControlBar() override;

  bool m_bAutoDelete = false;
  CDockContext* m_pDockContext = nullptr;  // owned
  uint32_t m_dwDockStyle = 0;              // CBRS_ALIGN_* sides it may dock on
  CFrameWnd* m_pDockSite = nullptr;
  CMiniFrameWnd* m_pMiniFrame = nullptr;
  int m_cxLeftBorder = 2, m_cxRightBorder = 2, m_cyTopBorder = 2, m_cyBottomBorder = 2;

  uint32_t GetBarStyle() const { return m_dwBarStyle; }
  void SetBarStyle(uint32_t style) { m_dwBarStyle = style; }
  void EnableDocking(uint32_t style);
  bool IsFloating() const { return m_pMiniFrame != nullptr; }
  // The mini frame while floating, else the frame it docks in.
  CFrameWnd* GetDockingFrame() const;
  bool IsVisible() const;

  virtual CSize CalcFixedLayout(bool stretch, bool horz);
  virtual CSize CalcDynamicLayout(int length, uint32_t mode);
  virtual void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler);

  // The size for a dock side or for floating, through the layout functions.
  CSize SizeForDock(bool horz, bool stretch);
  CSize SizeForFloat();

  void OnIdleUpdateCmdUI() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnDrawItem(int idCtl, DRAWITEMSTRUCT* dis) override;
  void OnMeasureItem(int idCtl, MEASUREITEMSTRUCT* mis) override;
  void PostNcDestroy() override;
  void OnDestroy() override;

 protected:
  // Makes the bar's bridge widget in the parent frame's client area.
  bool CreateBar(CWnd* parent, uint32_t style, unsigned id);
  uint32_t m_dwBarStyle = 0;
};

// ---------------------------------------------------------------------------

enum : unsigned {
  TBBS_BUTTON = 0x0000,
  TBBS_SEPARATOR = 0x0001,
  TBBS_CHECKBOX = 0x0002,
  TBBS_DROPDOWN = 0x0008,  // pressing sends TBN_DROPDOWN instead of a command
  TBBS_CHECKED = 0x0100,
  TBBS_PRESSED = 0x0200,
  TBBS_DISABLED = 0x0400,
  TBBS_INDETERMINATE = 0x0800,
};

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)

 public:
  CToolBar();
  bool Create(CWnd* parent, uint32_t style = WS_CHILD | WS_VISIBLE | CBRS_TOP,
              unsigned id = AFX_IDW_TOOLBAR);
  // The images side by side, each of the image size.
  void SetBitmap(const QImage& strip);
  // The same, made when the bar first paints: a bar that starts hidden does
  // not pay for its images at start-up.
  void SetBitmapMaker(std::function<QImage()> make);
  bool LoadBitmap(unsigned id);
  // Commands in order (ID_SEPARATOR for a separator); button n shows image n
  // of the non-separators.
  bool SetButtons(const unsigned* ids, int count);
  void SetSizes(CSize button, CSize image);
  CSize GetButtonSize() const { return m_sizeButton; }
  int GetCount() const { return static_cast<int>(m_buttons.size()); }
  int CommandToIndex(unsigned id) const;
  unsigned GetItemID(int index) const;
  void GetItemRect(int index, CRect* rect) const;  // client coordinates
  unsigned GetButtonStyle(int index) const;
  void SetButtonStyle(int index, unsigned style);
  // image is the width for separators.
  void GetButtonInfo(int index, unsigned& id, unsigned& style, int& image) const;
  void SetButtonInfo(int index, unsigned id, unsigned style, int image);
  // A button wider than the others (0: the common width).
  void SetButtonWidth(int index, int width);
  bool PressButton(unsigned id, bool press);  // the pressed look
  bool ChangeBitmap(unsigned id, int image);  // another image for the button
  bool IsButtonPressed(unsigned id) const;

  CSize CalcFixedLayout(bool stretch, bool horz) override;
  CSize CalcDynamicLayout(int length, uint32_t mode) override;
  void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) override;

  void OnPaint() override;
  void OnLButtonDown(unsigned flags, CPoint point) override;
  void OnLButtonUp(unsigned flags, CPoint point) override;
  void OnMouseMove(unsigned flags, CPoint point) override;
  void OnLButtonDblClk(unsigned flags, CPoint point) override;
  bool OnWidgetEvent(QEvent* event) override;

 protected:
  struct Button {
    unsigned id = 0;
    unsigned style = TBBS_BUTTON;
    int image = 0;  // separator: its width
    int width = 0;  // 0: the common button width
    CRect rect;
    bool wrapped = false;
  };
  int ButtonWidth(const Button& b, bool horz) const;
  // Lays the buttons out in rows no wider than width (horizontal), or in one
  // column; returns the bar's size (borders included).
  CSize Layout(int width, bool horz, bool apply);
  int HitButton(CPoint point) const;
  void SetFlyBy(int index);

  std::vector<Button> m_buttons;
  QImage m_bitmap;
  std::function<QImage()> m_makeBitmap;  // until the first paint
  CSize m_sizeButton{23, 22};
  CSize m_sizeImage{16, 15};
  int m_nMRUWidth = 32767;
  int m_tracking = -1;  // the button held down
  int m_hot = -1;       // the button under the pointer (fly-by)
  QString m_flyBySaved;
};

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)

 public:
  bool Create(CWnd* parent, uint32_t style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
              unsigned id = AFX_IDW_STATUS_BAR);
  // ID_SEPARATOR makes the stretching pane.
  bool SetIndicators(const unsigned* ids, int count);
  bool SetPaneText(int index, const QString& text, bool update = true);
  QString GetPaneText(int index) const;
  int GetCount() const { return static_cast<int>(m_panes.size()); }
  void SetWindowText(const QString& text) override { SetPaneText(0, text); }
  QString GetWindowText() const override { return GetPaneText(0); }

  CSize CalcFixedLayout(bool stretch, bool horz) override;
  void OnPaint() override;

 private:
  struct Pane {
    unsigned id = 0;
    QString text;
  };
  std::vector<Pane> m_panes;
};

// ---------------------------------------------------------------------------
// Dialog templates: controls at rectangles in dialog units, placed through
// the dialog font's average character size.

struct DialogItem {
  enum Kind { Button, DefButton, CheckBox, RadioButton, Static, Edit, ComboBox, ListBox, GroupBox };
  unsigned id = 0;
  Kind kind = Static;
  uint32_t style = 0;
  CRect rect;  // dialog units
  QString text;
};

struct DialogTemplate {
  QString fontFace;
  int pointSize = 8;
  CSize size;  // dialog units
  std::vector<DialogItem> items;
};

// The average character width ((width of A-Z a-z + 26) / 52) and the height
// of the font, the dialog base units.
CSize DialogBaseUnits(const QFont& font);
// x and cx scale by the width / 4, y and cy by the height / 8.
CRect MapDialogRect(const CRect& dialogUnits, CSize baseUnits);

class CDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CDialogBar)

 public:
  bool Create(CWnd* parent, const DialogTemplate& tmpl, uint32_t style, unsigned id);
  CSize m_sizeDefault;
  CSize m_baseUnits;
  // The widget of a control of the template.
  QWidget* GetDlgItemWidget(unsigned id) const;

  CSize CalcFixedLayout(bool stretch, bool horz) override;
  void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) override;

 protected:
  // Makes one control; the default knows the kinds above and sends their
  // notifications (BN_CLICKED, EN_CHANGE, CBN_SELCHANGE, LBN_SELCHANGE,
  // LBN_DBLCLK) to the bar.
  virtual QWidget* CreateControl(const DialogItem& item, QWidget* parent);
};

// The enabling, checking and texts of controls that update handlers give.
class CControlCmdUI : public CCmdUI {
 public:
  QWidget* m_pControl = nullptr;
  void Enable(bool on = true) override;
  void SetCheck(int check = 1) override;
  void SetText(const QString& text) override;
};

// Runs the update handlers of every control of the window through target;
// only push buttons are disabled for want of a handler.
void UpdateDialogControls(CWnd* wnd, CCmdTarget* target, bool disableIfNoHandler);

}  // namespace fw
