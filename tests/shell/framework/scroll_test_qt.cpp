// Scroll bars, the splitter and the page tabs.
#include "tests/shell/framework/fw_testapp_qt.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <climits>

namespace fwtest {
namespace {

using namespace fw;
using Strings = std::vector<std::string>;

// The page is limited to max - min + 1 values. The position is then held between min and max -
// (page - 1), or max itself when the page is 0.
TEST(FwScrollInfo, SetScrollInfoClampsThePageAndThePosition) {
  struct Values {
    int32_t min, max;
    uint32_t page;
    int32_t pos;
  };
  struct Row {
    Values before;
    // Says which fields of the request count. The others keep their value from before, so the
    // zeros in the SIF_PAGE row's range are ignored.
    unsigned mask;
    Values request;
    Values after;
  };
  // Worked through: 0..40 with page 10 stops at 40 - 9 = 31. For 10..5 the maximum is raised to
  // 10, leaving one value, so page 3 becomes 1 and position 7 becomes 10. The last two rows span
  // all 2^32 values, a count that does not fit in 32 bits; with page 0xFFFFFFFF the last position
  // is INT_MAX - 0xFFFFFFFE = INT_MIN + 1.
  const Row rows[] = {
      // before                 mask                    request             after
      {{0, 0, 0, 0}, SIF_ALL, {0, 100, 10, 50}, {0, 100, 10, 50}},
      {{0, 0, 0, 0}, SIF_ALL, {0, 100, 10, 95}, {0, 100, 10, 91}},  // max - (page - 1)
      {{0, 0, 0, 0}, SIF_ALL, {0, 100, 10, -5}, {0, 100, 10, 0}},
      {{0, 0, 0, 0}, SIF_ALL, {0, 100, 0, 100}, {0, 100, 0, 100}},  // no page: up to max
      {{0, 0, 0, 0}, SIF_ALL, {0, 100, 1, 100}, {0, 100, 1, 100}},
      {{0, 0, 0, 0}, SIF_ALL, {0, 100, 200, 40}, {0, 100, 101, 0}},  // page at most the range
      {{0, 0, 0, 0}, SIF_ALL, {-50, 50, 20, 40}, {-50, 50, 20, 31}},
      {{0, 100, 0, 95},
       SIF_PAGE,
       {0, 0, 10, 0},
       {0, 100, 10, 91}},  // a new page moves the position
      {{0, 100, 10, 50}, SIF_POS, {0, 0, 0, 99}, {0, 100, 10, 91}},
      {{0, 100, 10, 50}, SIF_RANGE, {0, 40, 0, 0}, {0, 40, 10, 31}},
      {{0, 0, 0, 0}, SIF_ALL, {10, 5, 3, 7}, {10, 10, 1, 10}},  // an upside-down range
      {{0, 0, 0, 0}, SIF_ALL, {INT_MIN, INT_MAX, 0, 7}, {INT_MIN, INT_MAX, 0, 7}},
      {{0, 0, 0, 0},
       SIF_ALL,
       {INT_MIN, INT_MAX, 0xFFFFFFFFu, 7},
       {INT_MIN, INT_MAX, 0xFFFFFFFFu, INT_MIN + 1}},
  };
  for (const Row& row : rows) {
    SCROLLINFO state;
    state.nMin = row.before.min;
    state.nMax = row.before.max;
    state.nPage = row.before.page;
    state.nPos = row.before.pos;
    SCROLLINFO request;
    request.fMask = row.mask;
    request.nMin = row.request.min;
    request.nMax = row.request.max;
    request.nPage = row.request.page;
    request.nPos = row.request.pos;
    // The position returned must be the one stored in state, after limiting, not the one asked
    // for.
    const int32_t pos = ApplyScrollInfo(state, request);
    EXPECT_EQ(pos, row.after.pos) << row.request.min << ".." << row.request.max;
    EXPECT_EQ(state.nMin, row.after.min);
    EXPECT_EQ(state.nMax, row.after.max);
    EXPECT_EQ(state.nPage, row.after.page);
    EXPECT_EQ(state.nPos, row.after.pos);
  }
}

class FwScrollTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    m_doc = NewDocument();
    ASSERT_NE(m_doc, nullptr);
    m_view = ViewOf(m_doc);
    m_app->Main()->MDIMaximize(FrameOf(m_doc));
    // Lets the layout that follows from maximizing settle before a test measures or clicks
    // anything. The log is cleared after that, so it starts empty.
    RunUntilIdle();
    Log().clear();
  }
  TestDoc* m_doc = nullptr;
  TestView* m_view = nullptr;
};

TEST_F(FwScrollTest, TheSplittersBarsNotifyTheViewAndMoveOnlyWhenTheViewSaysSo) {
  CScrollBar* bar = m_view->GetScrollBarCtrl(SB_VERT);
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(m_view->GetScrollBarCtrl(SB_HORZ), nullptr);
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  info.nMin = 0;
  info.nMax = 200;
  info.nPage = 50;
  info.nPos = 30;
  m_view->SetScrollInfo(SB_VERT, &info);
  QScrollBar* qbar = bar->GetBarWidget();
  EXPECT_EQ(qbar->minimum(), 0);
  // Qt's maximum is the last position that can be reached, while nMax is the last value of the
  // range: 200 - (50 - 1) = 151.
  EXPECT_EQ(qbar->maximum(), 151);
  EXPECT_EQ(qbar->pageStep(), 50);
  EXPECT_EQ(qbar->value(), 30);

  // The three actions log the codes 1 (a line down), 2 (a page up) and 7 (to the end), each
  // followed by 8, which closes the scroll.
  qbar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  qbar->triggerAction(QAbstractSlider::SliderPageStepSub);
  qbar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(Log(), (Strings{"vscroll 1 30 bar", "vscroll 8 30 bar", "vscroll 2 30 bar",
                            "vscroll 8 30 bar", "vscroll 7 30 bar", "vscroll 8 30 bar"}));
  // The test view only logs the notices, so the bar must still stand at 30 after all three
  // actions.
  EXPECT_EQ(qbar->value(), 30);

  // Dragging the thumb: it follows the pointer, the position does not change.
  Log().clear();
  // With the slider held down, setSliderPosition() acts as the user's drag: the tracked position
  // becomes 80 while the bar's own stays 30.
  qbar->setSliderDown(true);
  qbar->setSliderPosition(80);
  SCROLLINFO track;
  m_view->GetScrollInfo(SB_VERT, &track, SIF_POS | SIF_TRACKPOS);
  EXPECT_EQ(track.nPos, 30);
  EXPECT_EQ(track.nTrackPos, 80);
  qbar->setSliderDown(false);
  // Code 5 reports the drag and 4 the release, both with the thumb's 80. The closing 8 carries 30,
  // the position that never changed.
  EXPECT_EQ(Log(), (Strings{"vscroll 5 80 bar", "vscroll 4 80 bar", "vscroll 8 30 bar"}));
  EXPECT_EQ(qbar->value(), 30);
  // SetScrollPos() returns the position from before the call, and this time the bar does move,
  // because the program asked for it.
  EXPECT_EQ(m_view->SetScrollPos(SB_VERT, 60), 30);
  EXPECT_EQ(qbar->value(), 60);
}

TEST_F(FwScrollTest, AWheelTheViewLeavesScrollsThreeLinesANotch) {
  // A notch is 120 units, so -240 is two notches towards the user: 2 * 3 = 6 line-down notices and
  // a single closing one.
  QWheelEvent wheel(QPointF(5, 5), m_view->m_hWnd->mapToGlobal(QPointF(5, 5)), QPoint(),
                    QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  // Sent directly, not posted, so the notices are in the log when the call returns.
  QApplication::sendEvent(m_view->m_hWnd, &wheel);
  const Strings expected = {"vscroll 1 0 bar", "vscroll 1 0 bar", "vscroll 1 0 bar",
                            "vscroll 1 0 bar", "vscroll 1 0 bar", "vscroll 1 0 bar",
                            "vscroll 8 0 bar"};
  EXPECT_EQ(Log(), expected);
}

TEST_F(FwScrollTest, TheSplitterPlacesPaneBarsAndSplitBox) {
  TestSplitter& splitter = FrameOf(m_doc)->m_splitter;
  CRect client;
  splitter.GetClientRect(&client);
  CRect inside;
  splitter.GetInsideRect(inside);
  const int cx = GetSystemMetrics(SM_CXVSCROLL);
  const int cy = GetSystemMetrics(SM_CYHSCROLL);
  // The bars take cx at the right and cy at the bottom, and a border of 2 runs round what is left.
  // The single pane must fill this rectangle exactly.
  EXPECT_EQ(inside, CRect(2, 2, client.right - cx - 2, client.bottom - cy - 2));
  EXPECT_EQ(CRect(m_view->m_hWnd->geometry()), inside);
  const CRect vbar(splitter.GetDlgItem(AFX_IDW_VSCROLL_FIRST)->m_hWnd->geometry());
  const CRect hbar(splitter.GetDlgItem(AFX_IDW_HSCROLL_FIRST)->m_hWnd->geometry());
  // The vertical bar ends above the horizontal one, leaving the corner where the two would meet
  // free.
  EXPECT_EQ(vbar, CRect(client.right - cx, 0, client.right, client.bottom - cy));
  // The split box sits at the left end of the horizontal bar.
  EXPECT_EQ(hbar,
            CRect(splitter.m_cxSplitter, client.bottom - cy, inside.right + 2, client.bottom));
  // Two units in from the bottom left corner lies in the split box, beside the horizontal bar. The
  // point (50, 50) is inside the pane and hits nothing.
  EXPECT_EQ(splitter.HitTest(CPoint(2, client.bottom - 2)), int(CSplitterWnd::hSplitterBox));
  EXPECT_EQ(splitter.HitTest(CPoint(50, 50)), int(CSplitterWnd::noHit));
  int ideal = 0;
  int minimum = 0;
  splitter.GetColumnInfo(0, ideal, minimum);
  // With one column, its ideal width is the whole width inside the border.
  EXPECT_EQ(ideal, inside.Width());
  EXPECT_EQ(minimum, 10);
}

// Logs each request to draw a tab instead of painting it, so a test can check which tabs are
// drawn, in what order and which one is selected.
class RecordingTabs : public CTabCtrl {
 public:
  void DrawItem(DRAWITEMSTRUCT* dis) override {
    Note("draw tab " + std::to_string(dis->itemID) +
         ((dis->itemState & ODS_SELECTED) ? " selected" : ""));
  }
};

TEST_F(FwScrollTest, PageTabsTellTheirParentWhenTheUserPicksOne) {
  TestSplitter& splitter = FrameOf(m_doc)->m_splitter;
  RecordingTabs tabs;
  // The owner-draw style sends the painting to DrawItem(). The splitter is the parent, and so the
  // one told when the user picks a tab.
  ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE | TCS_BOTTOM | TCS_OWNERDRAWFIXED,
                          CRect(0, 0, 300, 24), &splitter, 57215));
  tabs.SetMinTabWidth(20);
  tabs.InsertItem(0, QStringLiteral("1"));
  tabs.InsertItem(1, QStringLiteral("second"), 5);
  tabs.InsertItem(2, QStringLiteral("3"));
  // The return value is the earlier selection: 0 shows that the first tab was already selected
  // once the tabs were in.
  EXPECT_EQ(tabs.SetCurSel(1), 0);  // no notification for the program's own choice
  EXPECT_TRUE(Log().empty());
  CRect first, third;
  tabs.GetItemRect(0, &first);
  tabs.GetItemRect(2, &third);
  EXPECT_GE(first.Width(), 20);
  EXPECT_GT(third.left, first.right);
  TCITEM item;
  // The mask names the fields to fill in. The 5 read back is the value given to InsertItem() for
  // that tab.
  item.mask = TCIF_PARAM | TCIF_TEXT;
  ASSERT_TRUE(tabs.GetItem(1, &item));
  EXPECT_EQ(item.lParam, 5);
  // The rectangle comes from the control itself, so the click lands on the third tab whatever
  // width the font gives the others. The notice carries its index from zero, 2.
  QTest::mouseClick(tabs.m_hWnd, Qt::LeftButton, {}, third.ToQRect().center());
  EXPECT_EQ(Log(), (Strings{"tab 2"}));
  Log().clear();
  // grab() paints the control before it returns, so the entries are there to compare. They also
  // show that the click moved the selection from tab 1 to tab 2.
  tabs.m_hWnd->grab();
  EXPECT_EQ(Log(), (Strings{"draw tab 0", "draw tab 1", "draw tab 2 selected"}));
}

}  // namespace
}  // namespace fwtest
