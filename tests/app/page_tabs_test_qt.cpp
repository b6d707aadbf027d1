// The page tabs of a document window, offscreen: one page shows no tabs, two
// show both with their whole names, and the divider between the tabs and the horizontal
// scroll bar is dragged to widen, close and reopen the strip, which the
// document then remembers.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <cstdlib>

#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/model/current_sketch.h"
#include "platform/qt_text_qt.h"
#include "tests/app/app_fixture_qt.h"

namespace {

using namespace fw;
using apptest::AppTest;
using trv::CScribbleDoc;
using trv::CTrvSplitter;

class PageTabsTest : public AppTest {
 protected:
  CTrvSplitter* Splitter() const { return SplitterOf(Front()); }
  QWidget* Widget() const { return Splitter()->m_hWnd; }
  QPoint DividerCentre() const {
    const CRect r = Splitter()->DividerRect();
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  int BarLeft() const {
    CWnd* bar = Splitter()->GetDlgItem(AFX_IDW_HSCROLL_FIRST);
    CRect r;
    bar->GetWindowRect(&r);
    Splitter()->ScreenToClient(&r);
    return r.left;
  }
  int TabControlWidth() const { return Splitter()->Tabs()->m_hWnd->width(); }
  void Send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, Widget()->mapToGlobal(at),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
    QCoreApplication::sendEvent(Widget(), &e);
    RunUntilIdle();
  }
  // Drags the divider from where it is to x, through a few steps.
  void DragDividerTo(int x) {
    const QPoint from = DividerCentre();
    Send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= 3; ++i)
      Send(QEvent::MouseMove, QPoint(from.x() + (x - from.x()) * i / 3, from.y()), Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, QPoint(x, from.y()), Qt::NoButton);
  }
  void NamePage(const char* utf8) {
    Sketch* page = Front()->GetCurrentPage();
    Sketch_SetName(page, Cp1253_FromQString(QString::fromUtf8(utf8)).c_str());
    Front()->RebuildPageTabs();
    RunUntilIdle();
  }
  // A second, unnamed page: the tabs come with it.
  void AddPage() {
    void* page = nullptr;
    ASSERT_EQ(Doc_AddNewPage(Front()->Container(), &page, 1, Front()->Host()), 0);
    Front()->RebuildPageTabs();
    RunUntilIdle();
  }
};

TEST_F(PageTabsTest, OnePageShowsNoTabsTwoShowBothWithTheirWholeNames) {
  NamePage("Σχήμα");
  CTrvSplitter* s = Splitter();
  ASSERT_EQ(s->Tabs()->GetItemCount(), 1);
  EXPECT_FALSE(s->Tabs()->IsWindowVisible());
  EXPECT_EQ(BarLeft(), 0);  // the scroll bar takes the whole width

  AddPage();
  ASSERT_EQ(s->Tabs()->GetItemCount(), 2);
  EXPECT_TRUE(s->Tabs()->IsWindowVisible());
  CRect tab;
  s->Tabs()->GetItemRect(0, &tab);
  // The tab holds the name, and the strip the tab.
  const QFontMetrics fm(s->Tabs()->m_hWnd->font());
  EXPECT_GE(tab.Width(), fm.horizontalAdvance(QString::fromUtf8("Σχήμα")) + 9);
  CRect last;
  s->Tabs()->GetItemRect(1, &last);
  EXPECT_GE(TabControlWidth(), last.right);
  EXPECT_EQ(s->TabWidth(), last.right + 8);
  EXPECT_EQ(BarLeft(), s->TabWidth());
  if (const char* png = std::getenv("TRV_PAGE_TABS_PNG"))
    EXPECT_TRUE(Front()->GetActiveView()->GetParentFrame()->m_hWnd->grab().save(
        QString::fromLocal8Bit(png)));
}

TEST_F(PageTabsTest, TheDividerWidensClosesAndReopensTheStrip) {
  NamePage("Σχήμα");
  AddPage();
  CTrvSplitter* s = Splitter();
  DocContainer* c = Front()->Container();
  // Wider: the tab width follows the pointer, the scroll bar moves with it.
  DragDividerTo(200);
  EXPECT_FALSE(s->IsDraggingDivider());
  EXPECT_EQ(s->TabWidth(), 202);
  EXPECT_TRUE(s->Tabs()->IsWindowVisible());
  EXPECT_EQ(BarLeft(), 202);  // after the divider
  EXPECT_EQ(TabControlWidth(), 202 - s->m_cxSplitter);
  EXPECT_EQ(c->showPageTabs, 1);

  // Never closer than 20 pixels to the pane's right end.
  const int pane = Front()->GetActiveView()->m_hWnd->width();
  DragDividerTo(pane + 300);
  EXPECT_LE(s->TabWidth(), pane - 20 + 2);

  // Far to the left: the strip closes and the document remembers it, also
  // when its tabs are made again.
  DragDividerTo(0);
  EXPECT_EQ(s->TabWidth(), 7);
  EXPECT_FALSE(s->Tabs()->IsWindowVisible());
  EXPECT_EQ(c->showPageTabs, 0);
  Front()->RebuildPageTabs();
  EXPECT_FALSE(s->Tabs()->IsWindowVisible());

  // Out again: open, at least as wide as its first tab and the start of
  // the next want.
  DragDividerTo(60);
  CRect tab;
  s->Tabs()->GetItemRect(0, &tab);
  EXPECT_TRUE(s->Tabs()->IsWindowVisible());
  EXPECT_EQ(s->TabWidth(), std::max(62, int(tab.right) + 9 + 30));
  EXPECT_EQ(c->showPageTabs, 1);
}

TEST_F(PageTabsTest, NewWindowMetricsRemakeTheTabFontAndFitTheStripToItsTabs) {
  NamePage("Σχήμα");
  AddPage();
  CTrvSplitter* s = Splitter();
  const int pixels = s->Tabs()->m_hWnd->font().pixelSize();
  DragDividerTo(300);
  ASSERT_EQ(s->TabWidth(), 302);
  QFont big = s->Tabs()->m_hWnd->font();
  big.setPixelSize(pixels * 3);
  s->Tabs()->SetFont(big, false);
  s->OnSettingChange(42, QString());
  EXPECT_EQ(s->Tabs()->m_hWnd->font().pixelSize(), pixels);
  CRect last;
  s->Tabs()->GetItemRect(1, &last);
  EXPECT_EQ(s->TabWidth(), last.right + 8);
  // A closed strip stays closed.
  DragDividerTo(0);
  s->OnSettingChange(42, QString());
  EXPECT_EQ(s->TabWidth(), 7);
  EXPECT_FALSE(s->Tabs()->IsWindowVisible());
}

TEST_F(PageTabsTest, OnlyTheDividerAnswersTheSplittersHitTest) {
  CTrvSplitter* s = Splitter();
  EXPECT_EQ(s->HitTest(CPoint(DividerCentre().x(), DividerCentre().y())),
            int(CSplitterWnd::hSplitterBox));
  InputState::SetKeyDown(VK_LBUTTON, true);
  EXPECT_EQ(s->HitTest(CPoint(DividerCentre().x(), DividerCentre().y())), 10);
  InputState::SetKeyDown(VK_LBUTTON, false);
  const CRect r = s->DividerRect();
  EXPECT_EQ(s->HitTest(CPoint(r.right + 40, r.top + 2)), int(CSplitterWnd::noHit));
  EXPECT_EQ(s->HitTest(CPoint(r.left, r.top - 30)), int(CSplitterWnd::noHit));
}

}  // namespace
