// The document windows in the main window, offscreen: where new and opened
// windows go, Window > Cascade and Tile, the size a document keeps in its
// file, Close from a window's own menu, showing and hiding the toolbox (and
// the profile keeping it), and the program's icon on its windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "docio/files/doc_file.h"
#include "engine/doc/doc.h"
#include "interact/toolbox.h"
#include "interact/ui_items.h"
#include "platform/host.h"
#include "tests/app/app_fixture_qt.h"

namespace {

using namespace fw;
using apptest::AppTest;
using trv::CScribbleDoc;

constexpr int32_t kRowShowToolbox = 76;

class WindowsTest : public AppTest {
 protected:
  // The windows lie on one diagonal, a constant step apart, one size.
  static void ExpectCascade(const std::vector<QMdiSubWindow*>& windows) {
    ASSERT_GE(windows.size(), 2u);
    const int step = windows[1]->x() - windows[0]->x();
    EXPECT_GT(step, 0);
    for (size_t i = 0; i < windows.size(); ++i) {
      EXPECT_EQ(windows[i]->pos(), windows[0]->pos() + QPoint(int(i) * step, int(i) * step)) << i;
      EXPECT_EQ(windows[i]->size(), windows[0]->size()) << i;
    }
  }
  // Pixels of the icon's red vertices at the left end of a window's title bar.
  static int IconPixelsInTitleBar(QMdiSubWindow* sub) {
    const QImage shot = sub->grab().toImage();
    if (const char* png = std::getenv("TRV_WINDOW_PNG")) shot.save(QString::fromLocal8Bit(png));
    const int title = sub->widget()->geometry().top();
    int coloured = 0;
    for (int y = 0; y < title; ++y)
      for (int x = 0; x < std::min(title + 8, shot.width()); ++x) {
        const QColor c = shot.pixelColor(x, y);
        if (c.red() > 180 && c.green() < 110 && c.blue() < 110) ++coloured;
      }
    return coloured;
  }
  void CloseFront() {
    DocFile_SetModified(Front()->Container(), 0);
    Front()->GetActiveView()->GetParentFrame()->SendCommand(ID_FILE_CLOSE);
    RunUntilIdle();
  }
};

TEST_F(WindowsTest, NewWindowsCascadeInsideTheAreaAndCascadeAndTileArrangeThem) {
  CScribbleDoc* first = Front();
  Command(ID_FILE_NEW);
  Command(ID_FILE_NEW);
  // An opened document takes the free place too.
  SaveAs(Path("dritto.trv"));
  CloseFront();
  ASSERT_NE(Open(Path("dritto.trv")), nullptr);
  ASSERT_EQ(Windows(QMdiArea::CreationOrder).size(), 3u);
  ExpectAllInside();
  ExpectCascade(Windows(QMdiArea::CreationOrder));
  const QSize cascaded = SubOf(first)->size();

  // Scattered, Cascade puts them back on the diagonal at the size new
  // windows get, bottom-most first, the front window last and still in
  // front; a maximised one is restored first.
  CScribbleDoc* front = Front();
  struct Scatter {
    const char* what;
    bool maximise;
  };
  for (const Scatter& scatter : {Scatter{"one outside: the area scrolls", false},
                                 Scatter{"the front one maximised", true}}) {
    SCOPED_TRACE(scatter.what);
    SubOf(first)->move(Visible().right() - 20, Visible().bottom() - 20);
    SubOf(first)->resize(900, 700);
    if (scatter.maximise) SubOf(front)->showMaximized();
    RunUntilIdle();
    if (!scatter.maximise) EXPECT_TRUE(Area()->horizontalScrollBar()->isVisible());
    Command(ID_WINDOW_CASCADE);
    EXPECT_FALSE(SubOf(front)->isMaximized());
    EXPECT_FALSE(Area()->horizontalScrollBar()->isVisible());
    ExpectAllInside();
    const std::vector<QMdiSubWindow*> stacked = Windows(QMdiArea::StackingOrder);
    ExpectCascade(stacked);
    EXPECT_EQ(stacked.front()->pos(), Visible().topLeft());
    EXPECT_EQ(stacked.front()->size(), cascaded);
    EXPECT_EQ(stacked.back(), SubOf(front));
    EXPECT_EQ(Front(), front);
  }

  // Tiling: the windows share the area without overlapping, the front one
  // first; horizontally they lie one above the other, vertically side by
  // side.
  struct Case {
    unsigned command;
    bool aboveEachOther;
  };
  for (const Case& c : {Case{ID_WINDOW_TILE_HORZ, true}, Case{ID_WINDOW_TILE_VERT, false}}) {
    SCOPED_TRACE(c.command);
    Command(c.command);
    ExpectAllInside();
    std::vector<QMdiSubWindow*> tiles = Windows(QMdiArea::StackingOrder);
    std::reverse(tiles.begin(), tiles.end());
    EXPECT_EQ(tiles.front(), SubOf(front));
    EXPECT_EQ(SubOf(front)->pos(), Visible().topLeft());
    int covered = 0;
    for (size_t i = 0; i < tiles.size(); ++i) {
      const QRect r = tiles[i]->geometry();
      covered += r.width() * r.height();
      for (size_t j = i + 1; j < tiles.size(); ++j)
        EXPECT_FALSE(r.intersects(tiles[j]->geometry())) << i << " and " << j;
      if (c.aboveEachOther) {
        EXPECT_EQ(r.width(), Visible().width());
      } else {
        EXPECT_EQ(r.height(), Visible().height());
      }
    }
    EXPECT_EQ(covered, Visible().width() * Visible().height());
  }

  // The Window items are there while a document window is.
  CTestCmdUI state;
  state.m_nID = ID_WINDOW_CASCADE;
  state.DoUpdate(&Frame(), false);
  EXPECT_TRUE(state.m_bEnabled);
  while (m_app->m_pDocManager->GetOpenDocumentCount() > 0) CloseFront();
  CTestCmdUI none;
  none.m_nID = ID_WINDOW_TILE_HORZ;
  none.DoUpdate(&Frame(), false);
  EXPECT_FALSE(none.m_bEnabled);
  // With the area empty again, the next window starts the cascade over.
  Command(ID_FILE_NEW);
  EXPECT_EQ(SubOf(Front())->pos(), Visible().topLeft());
}

TEST_F(WindowsTest, ADocumentReopensAtTheSizeItWasSavedWithNoLargerThanTheArea) {
  Command(ID_FILE_NEW);  // the reopened window is not the first one
  struct Case {
    const char* file;
    QSize window;  // the window's size when saved; empty: a page larger than the area
  };
  for (const Case& c : {Case{"small.trv", QSize(300, 250)}, Case{"large.trv", QSize()}}) {
    SCOPED_TRACE(c.file);
    CScribbleDoc* doc = Front();
    if (c.window.isValid()) {
      SubOf(doc)->resize(c.window);
      RunUntilIdle();
    } else {
      doc->Container()->windowWidth = 3000;
      doc->Container()->windowHeight = 2000;
    }
    const int16_t width = doc->Container()->windowWidth;
    const int16_t height = doc->Container()->windowHeight;
    SaveAs(Path(c.file));
    CloseFront();
    CScribbleDoc* again = Open(Path(c.file));
    ASSERT_NE(again, nullptr);
    QMdiSubWindow* sub = SubOf(again);
    ExpectAllInside();
    if (c.window.isValid()) {
      EXPECT_EQ(sub->size(), c.window);
      EXPECT_EQ(again->Container()->windowWidth, width);
      EXPECT_EQ(again->Container()->windowHeight, height);
    } else {
      // Clamped to the area, and moved back into it.
      EXPECT_EQ(sub->geometry(), Visible());
      EXPECT_LT(again->Container()->windowWidth, Visible().width());
    }
    Command(ID_FILE_NEW);
  }
}

TEST_F(WindowsTest, CloseInAWindowsOwnMenuClosesItsDocumentAskingFirstWhenModified) {
  CScribbleDoc* first = Front();
  Command(ID_FILE_NEW);
  CScribbleDoc* second = Front();
  auto closeItem = [](CScribbleDoc* doc) -> QAction* {
    for (QAction* a : SubOf(doc)->systemMenu()->actions())
      if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_F4)) return a;
    return nullptr;
  };
  // The window behind: its own document goes, the front one stays.
  ASSERT_NE(closeItem(first), nullptr);
  closeItem(first)->trigger();
  RunUntilIdle();
  ASSERT_EQ(m_app->m_pDocManager->GetOpenDocumentCount(), 1);
  EXPECT_EQ(Front(), second);

  // A modified document asks first: Cancel keeps it, No closes it.
  DocFile_SetModified(second->Container(), 1);
  m_modal->messageBoxAnswers.push_back(IDCANCEL);
  closeItem(second)->trigger();
  RunUntilIdle();
  ASSERT_EQ(m_modal->messageBoxes.size(), 1u);
  EXPECT_TRUE(m_modal->messageBoxes[0].text.contains(second->GetTitle()));
  EXPECT_EQ(m_app->m_pDocManager->GetOpenDocumentCount(), 1);
  m_modal->messageBoxAnswers.push_back(IDNO);
  closeItem(second)->trigger();
  RunUntilIdle();
  EXPECT_EQ(m_modal->messageBoxes.size(), 2u);
  EXPECT_EQ(m_app->m_pDocManager->GetOpenDocumentCount(), 0);
}

class ToolboxVisibilityTest : public WindowsTest {
 protected:
  // The View menu's toolbox item, with its text as the menu shows it on
  // opening.
  QAction* ToolboxItem() {
    int32_t item = 0;
    if (!Ui_FindItemOfCommand(kRowShowToolbox, &item)) return nullptr;
    auto* menu = reinterpret_cast<QMenu*>(Ui_Item(item)->handle);
    if (!menu) return nullptr;
    emit menu->aboutToShow();
    QAction* action = menu->actions().value(Ui_Item(item)->position);
    emit menu->aboutToHide();
    RunUntilIdle();
    return action;
  }
  bool ToolboxShown() const { return !Frame().m_toolbox.m_hWnd->isHidden(); }
  void Choose(QAction* action) {
    action->trigger();
    RunUntilIdle();
  }
  std::pair<int32_t, int32_t> Selection() const {
    int32_t group = 0, index = 0;
    Toolbox_GetSelection(&group, &index);
    return {group, index};
  }
  // Whether a wheel notch over the view and the middle button over the
  // menu bar step the toolbox's selection.
  bool WheelSteps() {
    const auto before = Selection();
    QWidget* view = Front()->GetActiveView()->m_hWnd;
    QWheelEvent wheel(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    RunUntilIdle();
    return Selection() != before;
  }
  bool MiddleButtonSteps() {
    // The button steps through the variants of a group: the arrows.
    {
      DocSketchScope scope(Page());
      Toolbox_SelectEntry(1, 1);
    }
    const auto before = Selection();
    QWidget* bar = Frame().GetMenuBarWidget();
    const QPoint at(bar->width() - 5, bar->height() / 2);
    QTest::mousePress(bar, Qt::MiddleButton, {}, at);
    QTest::mouseRelease(bar, Qt::MiddleButton, {}, at);
    RunUntilIdle();
    return Selection() != before;
  }
};

TEST_F(ToolboxVisibilityTest, TheViewMenuHidesAndShowsTheToolboxAndTheNextStartKeepsIt) {
  const QString hide = QString::fromUtf8("Απόκρυψη Εργαλειο&θήκης");
  const QString show = QString::fromUtf8("Εμφάνιση Εργαλειο&θήκης");
  ASSERT_TRUE(ToolboxShown());
  EXPECT_EQ(Host_IsToolboxVisible(), 1);
  ASSERT_NE(ToolboxItem(), nullptr);
  EXPECT_EQ(ToolboxItem()->text(), hide);
  EXPECT_TRUE(WheelSteps());
  EXPECT_TRUE(MiddleButtonSteps());

  Choose(ToolboxItem());
  EXPECT_FALSE(ToolboxShown());
  EXPECT_EQ(Host_IsToolboxVisible(), 0);
  EXPECT_EQ(ToolboxItem()->text(), show);
  // The pane takes the toolbox's room.
  CRect pane;
  Frame().GetPaneRect(&pane);
  EXPECT_EQ(pane.left, 0);
  EXPECT_FALSE(WheelSteps());
  EXPECT_FALSE(MiddleButtonSteps());

  // The next start shows the toolbox as it was left, both ways.
  Stop();
  Start();
  EXPECT_FALSE(ToolboxShown());
  EXPECT_EQ(ToolboxItem()->text(), show);
  Choose(ToolboxItem());
  EXPECT_TRUE(ToolboxShown());
  EXPECT_EQ(ToolboxItem()->text(), hide);
  Stop();
  Start();
  EXPECT_TRUE(ToolboxShown());
  EXPECT_EQ(ToolboxItem()->text(), hide);
}

TEST_F(WindowsTest, TheProgramsWindowsShowItsIcon) {
  Command(ID_FILE_NEW);
  const QImage icon = trv::ProgramIcon().pixmap(32).toImage();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(QApplication::windowIcon().pixmap(32).toImage(), icon);
  EXPECT_EQ(Frame().m_hWnd->windowIcon().pixmap(32).toImage(), icon);
  for (QMdiSubWindow* sub : Windows(QMdiArea::CreationOrder))
    EXPECT_EQ(sub->windowIcon().pixmap(32).toImage(), icon);
  // Drawn in the document window's title bar, at its left end.
  EXPECT_GT(IconPixelsInTitleBar(SubOf(Front())), 0);
}

// Handing the icon to the window system decodes all its sizes: that waits
// until the main window has shown its first frame.
TEST_F(WindowsTest, TheMainWindowGetsItsIconAfterItsFirstFrame) {
  Stop();
  QApplication::setWindowIcon(QIcon());
  bool iconBeforeShow = true, exposedBeforeShow = true;
  m_beforeStart = [&](trv::CTrvApp& app) {
    app.m_startHook = [&](trv::CTrvApp& started) {
      iconBeforeShow = !QApplication::windowIcon().isNull() ||
                       !started.MainFrame()->m_hWnd->windowIcon().isNull();
      exposedBeforeShow = started.MainFrame()->m_hWnd->isVisible();
    };
  };
  Start();
  m_beforeStart = nullptr;
  EXPECT_FALSE(exposedBeforeShow);
  EXPECT_FALSE(iconBeforeShow);
  const QImage icon = trv::ProgramIcon().pixmap(32).toImage();
  EXPECT_EQ(QApplication::windowIcon().pixmap(32).toImage(), icon);
  EXPECT_EQ(Frame().m_hWnd->windowIcon().pixmap(32).toImage(), icon);
  // The document window made before that frame shows it too.
  const std::vector<QMdiSubWindow*> windows = Windows(QMdiArea::CreationOrder);
  ASSERT_FALSE(windows.empty());
  EXPECT_GT(IconPixelsInTitleBar(windows.front()), 0);
}

// Making the icon decodes all its sizes, which need not delay the window: a
// document window made before the first frame is given an icon whose sizes
// are made when it is first drawn, and which draws as the program's icon.
TEST_F(WindowsTest, NoIconIsDecodedBeforeTheWindowShows) {
  Stop();
  QApplication::setWindowIcon(QIcon());
  trv::ForgetProgramIconForTests();
  bool madeBeforeShow = true;
  m_beforeStart = [&](trv::CTrvApp& app) {
    app.m_startHook = [&](trv::CTrvApp&) { madeBeforeShow = trv::ProgramIconMade(); };
  };
  Start();
  m_beforeStart = nullptr;
  EXPECT_FALSE(madeBeforeShow);
  EXPECT_TRUE(trv::ProgramIconMade());
  const std::vector<QMdiSubWindow*> windows = Windows(QMdiArea::CreationOrder);
  ASSERT_FALSE(windows.empty());
  EXPECT_GT(IconPixelsInTitleBar(windows.front()), 0);

  trv::ForgetProgramIconForTests();
  trv::AppResources resources;
  const QIcon onDemand = resources.LoadIcon(trv::IDR_TRVTYPE);
  EXPECT_FALSE(onDemand.isNull());
  EXPECT_FALSE(trv::ProgramIconMade());
  const QIcon icon = trv::ProgramIcon();
  EXPECT_EQ(onDemand.availableSizes(), icon.availableSizes());
  const QIcon::Mode modes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
  for (int size : {16, 20, 32, 40, 100, 256, 300}) {
    for (QIcon::Mode mode : modes) {
      SCOPED_TRACE(testing::Message() << "size " << size << " mode " << int(mode));
      EXPECT_EQ(onDemand.actualSize(QSize(size, size), mode),
                icon.actualSize(QSize(size, size), mode));
      EXPECT_EQ(onDemand.pixmap(size, mode).toImage(), icon.pixmap(size, mode).toImage());
      // Painted into a rectangle that is not square, off the image's origin.
      QImage painted[2];
      for (int k = 0; k < 2; ++k) {
        painted[k] = QImage(size + 20, size + 10, QImage::Format_ARGB32_Premultiplied);
        painted[k].fill(Qt::transparent);
        QPainter painter(&painted[k]);
        (k ? icon : onDemand)
            .paint(&painter, QRect(3, 2, size + 10, size + 5), Qt::AlignCenter, mode);
      }
      EXPECT_EQ(painted[0], painted[1]);
    }
  }
  // A window given the icon now gets the made one itself.
  EXPECT_EQ(resources.LoadIcon(trv::IDR_TRVTYPE).cacheKey(), icon.cacheKey());
}

}  // namespace
