// Scroll bar controls, the one-pane splitter that shares its scroll bars
// with its view, and the tab control of the page tabs.
//
// A CScrollBar keeps its state (minimum, maximum, page, position) itself,
// with the framework's clamp (ApplyScrollInfo), and shows it on a
// QScrollBar. As the framework's scroll bar control it never moves on its
// own: the user's clicks and drags become WM_HSCROLL / WM_VSCROLL codes
// (OnHScroll / OnVScroll of its parent) and the parent decides the new
// position; while the thumb is dragged, it follows the pointer.
//
// The splitter lays out its pane, its scroll bars and the split box the
// framework places at the left end of the horizontal bar; it never splits.
// It hands its bars' notifications to the pane, and a wheel turn its pane
// did not use becomes three line steps per notch.
#pragma once

#include "shell/framework/frame.h"
#include "shell/framework/wnd.h"

#include <QFont>
#include <QString>

#include <vector>

class QScrollBar;

namespace fw {

enum : uint32_t { SBS_HORZ = 0x0000, SBS_VERT = 0x0001 };

class CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)

 public:
  bool Create(uint32_t style, const CRect& rect, CWnd* parent, unsigned id);
  bool m_bAutoDelete = false;

  bool SetScrollInfo(SCROLLINFO* info, bool redraw = true);
  bool GetScrollInfo(SCROLLINFO* info, unsigned mask = SIF_ALL) const;
  int SetScrollPos(int pos, bool redraw = true);
  int GetScrollPos() const { return m_info.nPos; }
  void SetScrollRange(int minPos, int maxPos, bool redraw = true);
  void GetScrollRange(int* minPos, int* maxPos) const;
  int GetScrollLimit() const;
  bool IsHorizontal() const { return !(GetStyle() & SBS_VERT); }
  QScrollBar* GetBarWidget() const;

  void PostNcDestroy() override;

 private:
  void Show();
  void Notify(unsigned code, int pos);
  void OnAction(int action);
  void OnReleased();

  SCROLLINFO m_info;
  int m_track = 0;
  bool m_tracking = false;
  bool m_showing = false;
};

// ---------------------------------------------------------------------------

class CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)

 public:
  enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };
  // Hit codes.
  enum {
    noHit = 0,
    vSplitterBox = 1,
    hSplitterBox = 2,
    bothSplitterBox = 3,
    vSplitterBar1 = 101,
    hSplitterBar1 = 201,
    splitterIntersection1 = 301
  };

  CSplitterWnd();
  ~CSplitterWnd() override;

  // A splitter that could split dynamically (it never does): its scroll
  // bars and its first pane, of the context's view class.
  bool Create(CWnd* parent, int maxRows, int maxCols, CSize minPane, CCreateContext* context,
              uint32_t style = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT,
              unsigned id = AFX_IDW_PANE_FIRST);
  bool CreateView(int row, int col, const CRuntimeClass* viewClass, CSize size,
                  CCreateContext* context);
  CWnd* GetPane(int row, int col) const;
  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  void GetColumnInfo(int col, int& ideal, int& minimum) const;
  void SetColumnInfo(int col, int ideal, int minimum);
  void GetRowInfo(int row, int& ideal, int& minimum) const;
  void SetRowInfo(int row, int ideal, int minimum);
  void GetInsideRect(CRect& rect) const;

  virtual void RecalcLayout();
  // A null dc asks only that the area be repainted.
  virtual void OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect);
  virtual bool CreateScrollBarCtrl(uint32_t style, unsigned id);
  virtual int HitTest(CPoint point) const;
  virtual void GetHitRect(int hit, CRect& rect);
  void SetSplitCursor(int hit);
  // The split box's rectangle (where the framework would draw it).
  CRect SplitBoxRect() const;

  int m_nRows = 1, m_nCols = 1, m_nMaxRows = 1, m_nMaxCols = 1;
  int m_cxSplitter = 7, m_cySplitter = 7;
  int m_cxBorder = 2, m_cyBorder = 2;
  int m_cxSplitterGap = 7, m_cySplitterGap = 7;
  bool m_bHasHScroll = false, m_bHasVScroll = false;

  void OnPaint() override;
  void OnSize(unsigned type, int cx, int cy) override;
  void OnHScroll(unsigned code, unsigned pos, CScrollBar* bar) override;
  void OnVScroll(unsigned code, unsigned pos, CScrollBar* bar) override;
  bool OnMouseWheel(unsigned flags, short delta, CPoint point) override;
  void OnLButtonDown(unsigned flags, CPoint point) override;
  void OnMouseMove(unsigned flags, CPoint point) override;
  void OnSettingChange(unsigned flags, const QString& section) override;
  void PostNcDestroy() override;

  bool m_bAutoDelete = false;

 protected:
  struct RowColInfo {
    int nMinSize = 0;
    int nIdealSize = 0;
    int nCurSize = 0;
  };
  std::vector<RowColInfo> m_rowInfo;
  std::vector<RowColInfo> m_colInfo;
};

// ---------------------------------------------------------------------------

enum : uint32_t {
  TCS_BOTTOM = 0x0002,
  TCS_FIXEDWIDTH = 0x0400,
  TCS_OWNERDRAWFIXED = 0x2000,
  TCS_FOCUSNEVER = 0x8000,
};

enum : unsigned { TCIF_TEXT = 0x0001, TCIF_PARAM = 0x0008 };

struct TCITEM {
  unsigned mask = 0;
  QString pszText;
  LPARAM lParam = 0;
};

class CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)

 public:
  bool Create(uint32_t style, const CRect& rect, CWnd* parent, unsigned id);
  int InsertItem(int index, const QString& text, LPARAM param = 0);
  int InsertItem(int index, const TCITEM* item);
  bool DeleteItem(int index);
  bool DeleteAllItems();
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  bool GetItem(int index, TCITEM* item) const;
  bool SetItem(int index, const TCITEM* item);
  int GetCurSel() const { return m_current; }
  int SetCurSel(int index);  // no notification; the previous selection
  bool GetItemRect(int index, CRect* rect) const;
  CSize SetItemSize(CSize size);
  int SetMinTabWidth(int width);
  void SetFont(const QFont& font, bool redraw = true);
  // Draws an owner-drawn tab; the default asks the parent (OnDrawItem).
  virtual void DrawItem(DRAWITEMSTRUCT* dis);

  void OnPaint() override;
  void OnLButtonDown(unsigned flags, CPoint point) override;

 private:
  struct Item {
    QString text;
    LPARAM param = 0;
  };
  void Layout(std::vector<QRect>& rects) const;
  int HitItem(CPoint point) const;

  std::vector<Item> m_items;
  int m_current = -1;
  CSize m_itemSize;
  int m_minTabWidth = -1;
};

}  // namespace fw
