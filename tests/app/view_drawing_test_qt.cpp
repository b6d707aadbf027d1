// What the sketch view shows while the mouse tools work, offscreen with the
// real view: the arrow's rubber band and the text tool's box where the drag
// is, and after any tool ends nothing on screen that the sketch does not
// hold.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cstdlib>

#include "engine/sketch/selection.h"
#include "interact/mouse.h"
#include "platform/menus/menu_build.h"
#include "shell/toolbox/toolbox_commands.h"
#include "tests/app/app_fixture_qt.h"

namespace {

using namespace fw;
using apptest::AppTest;
using apptest::ViewPixelsEqualFreshRendering;

constexpr QRgb kPaper = 0xFFFFFF;
constexpr QRgb kInk = 0x000000;  // the contrast colour on a white page

QRgb PixelAt(const QImage& image, int x, int y) {
  return image.pixel(x, y) & 0xFFFFFF;
}

// The rectangle between two corners, its right and bottom edges left out as
// a rectangle's are (inclusive pixel coordinates).
QRect Between(QPoint a, QPoint b) {
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
}

class ViewDrawingTest : public AppTest {
 protected:
  // The objects of the page that are no tool's preview.
  size_t Made() const {
    size_t n = 0;
    for (const SketchObject* o : Objects()) n += !o->toolPreview;
    return n;
  }
  // The frame the dispatcher tracks, in client pixels; empty when none.
  QRect TrackedFrame(int32_t* dotted = nullptr) {
    ShortRect frame;
    if (!Mouse_GetFeedbackFrame(&frame, dotted)) return QRect();
    const CRect r = View()->SketchRectToClient(frame);
    return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)).adjusted(0, 0, -1, -1);
  }
  // The ink of the outline of r (its first and last pixel rows and columns)
  // on the view: how many of its pixels are ink and how many paper.
  void CountOutline(const QRect& r, int* ink, int* paper) {
    const QImage shown = View()->WindowSurface();
    *ink = *paper = 0;
    auto count = [&](int x, int y) {
      const QRgb c = PixelAt(shown, x, y);
      *ink += c == kInk;
      *paper += c == kPaper;
    };
    for (int x = r.left(); x <= r.right(); ++x) {
      count(x, r.top());
      count(x, r.bottom());
    }
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
      count(r.left(), y);
      count(r.right(), y);
    }
  }
};

// While the arrow drags over empty space, a dashed frame in the contrast
// colour shows the rectangle being selected, exactly where the press and
// the pointer are; each move takes the old frame away, and the release
// takes the last one away, leaving what a fresh paint of the sketch shows.
TEST_F(ViewDrawingTest, TheArrowsRubberBandIsDrawnWhereTheDragIsAndLeavesNothingBehind) {
  FreePoint(150, 140);
  FreePoint(400, 320);
  RunUntilIdle();
  ASSERT_TRUE(ViewPixelsEqualFreshRendering(View()));
  const QPoint from(100, 80);
  Press(from);
  for (QPoint to :
       {QPoint(190, 170), QPoint(260, 230), QPoint(130, 110), QPoint(40, 30), QPoint(220, 50)}) {
    SCOPED_TRACE(testing::Message() << "to " << to.x() << ", " << to.y());
    MoveTo(to);
    int32_t dotted = -1;
    const QRect frame = TrackedFrame(&dotted);
    EXPECT_EQ(dotted, 0);
    EXPECT_EQ(frame, Between(from, to));
    EXPECT_TRUE(ViewPixelsEqualFreshRendering(View()));
    int ink = 0, paper = 0;
    CountOutline(frame, &ink, &paper);
    EXPECT_GT(ink, paper) << "dashes";
    EXPECT_GT(paper, 0) << "gaps between the dashes";
    const QImage shown = View()->WindowSurface();
    EXPECT_EQ(PixelAt(shown, frame.left(), frame.top()), kInk) << "a dash starts at the corner";
    EXPECT_EQ(PixelAt(shown, frame.left() - 1, frame.top()), kPaper);
    EXPECT_EQ(PixelAt(shown, frame.left() + 1, frame.top() + 1), kPaper);
    EXPECT_EQ(PixelAt(shown, frame.right() + 1, frame.bottom()), kPaper);
    if (const char* png = std::getenv("TRV_MARQUEE_PNG"); png && to == QPoint(260, 230))
      EXPECT_TRUE(m_app->m_pMainWnd->m_hWnd->grab().save(QString::fromLocal8Bit(png)));
  }
  const QRect last = TrackedFrame();
  Release(QPoint(220, 50));
  EXPECT_TRUE(TrackedFrame().isNull());
  EXPECT_TRUE(ViewPixelsEqualFreshRendering(View()));
  int ink = 0, paper = 0;
  CountOutline(last, &ink, &paper);
  EXPECT_EQ(ink, 0);
}

// The text tool's drag shows its box as a dotted frame until the release.
TEST_F(ViewDrawingTest, TheTextToolsBoxIsDrawnDottedWhileItIsDrawn) {
  ClickToolboxButton(kCmdTextTool);
  const QPoint from(120, 90), to(260, 170);
  Press(from);
  MoveTo(from + QPoint(30, 20));
  MoveTo(to);
  int32_t dotted = 0;
  const QRect frame = TrackedFrame(&dotted);
  EXPECT_EQ(dotted, 1);
  EXPECT_EQ(frame, Between(from, to));
  EXPECT_TRUE(ViewPixelsEqualFreshRendering(View()));
  int ink = 0, paper = 0;
  CountOutline(frame, &ink, &paper);
  // Dots of three pixels and gaps of three.
  EXPECT_GT(ink, 0);
  EXPECT_NEAR(ink, paper, 8);
  if (const char* png = std::getenv("TRV_TEXT_BOX_PNG"))
    EXPECT_TRUE(m_app->m_pMainWnd->m_hWnd->grab().save(QString::fromLocal8Bit(png)));
  Release(to);
  EXPECT_TRUE(TrackedFrame().isNull());
  // The new caption's editor opened; ending it with nothing typed removes
  // the caption and its frame.
  QTest::keyClick(ViewWidget(), Qt::Key_Escape);
  EXPECT_TRUE(ViewPixelsEqualFreshRendering(View()));
  CountOutline(frame, &ink, &paper);
  EXPECT_EQ(ink, 0);
}

// Whatever ends a construction tool's application (another tool, Esc, or
// the application completed and the tool left), its preview goes from the
// screen with it: the view shows what the sketch holds, no point more.
TEST_F(ViewDrawingTest, WhenAToolEndsItsPreviewLeavesTheScreen) {
  struct Tool {
    const char* name;
    unsigned command;  // a toolbox button, else a straightedge variant
    bool button;
    int clicks;  // what one application takes
  };
  const Tool tools[] = {
      {"point", kCmdPointTool, true, 1},
      {"compass", kCmdCompassTool, true, 2},
      {"segment", kCmdStraightVariant0, false, 2},
      {"ray", kCmdStraightVariant0 + 1, false, 2},
      {"line", kCmdStraightVariant0 + 2, false, 2},
  };
  enum Ending { kOtherTool, kArrow, kEsc, kCompleted };
  const char* const endings[] = {"another tool", "the arrow", "Esc", "completed"};
  // A grid of six by six places that fits the view, whatever its size.
  const int stepX = (ViewWidget()->width() - 50) / 6, stepY = (ViewWidget()->height() - 40) / 6;
  ASSERT_GT(stepY, 30) << "the view is too small for the cases";
  int cell = 0;
  for (const Tool& tool : tools) {
    for (int clicks = 0; clicks < tool.clicks; ++clicks) {
      for (int ending : {kOtherTool, kArrow, kEsc, kCompleted}) {
        SCOPED_TRACE(testing::Message() << tool.name << " after " << clicks << " clicks, ended by "
                                        << endings[ending]);
        // Each case in a place of its own, away from what the others left.
        const QPoint a(20 + (cell % 6) * stepX, 20 + (cell / 6) * stepY), b = a + QPoint(24, 14);
        ++cell;
        const size_t before = Made();
        if (tool.button) {
          ClickToolboxButton(tool.command);
        } else {
          Command(tool.command);
        }
        // The pointer over the view: the preview follows it, and each click
        // places one more given.
        const QPoint stops[] = {a, b};
        for (int i = 0; i < clicks; ++i) {
          MoveTo(stops[i]);
          Click(stops[i]);
        }
        MoveTo(stops[clicks]);
        EXPECT_GT(Objects().size(), Made()) << "a preview is up";
        EXPECT_TRUE(ViewPixelsEqualFreshRendering(View()));
        switch (ending) {
          case kOtherTool:
            ClickToolboxButton(tool.command == kCmdCompassTool ? kCmdPointTool : kCmdCompassTool);
            break;
          case kArrow:
            ClickToolboxButton(kCmdArrowTool);
            break;
          case kEsc:
            QTest::keyClick(ViewWidget(), Qt::Key_Escape);
            RunUntilIdle();
            break;
          default:
            for (int i = clicks; i < tool.clicks; ++i) {
              MoveTo(stops[i]);
              Click(stops[i]);
            }
            ClickToolboxButton(kCmdArrowTool);
            break;
        }
        if (ending != kCompleted) EXPECT_EQ(Made(), before) << "nothing was made";
        EXPECT_TRUE(ViewPixelsEqualFreshRendering(View()));
      }
    }
  }
}

// A custom tool previews what its next given completes; Esc takes the
// preview from the screen and keeps the given already matched.
TEST_F(ViewDrawingTest, ACustomToolsPreviewLeavesTheScreenWithEsc) {
  // The tool: two points and the segment between them.
  ClickToolboxButton(kCmdPointTool);
  const QPoint a(100, 100), b(220, 110);
  for (QPoint at : {a, b}) Click(at);
  Command(kCmdStraightVariant0);
  Drag(a, b);
  ASSERT_EQ(Made(), 3u);
  {
    DocSketchScope scope(Page());
    Sel_Clear();
    for (SketchObject* o : Objects()) Sel_Add(o);
  }
  // The custom tools button's first item makes it (New Tool) and uses it.
  CToolBar& bar = m_app->MainFrame()->m_toolbox;
  CRect r;
  bar.GetItemRect(bar.CommandToIndex(kCmdCustomTools), &r);
  m_modal->popupAnswers.push_back(kMenuToolFirstId);
  m_modal->dialogAnswers.push_back(IDOK);  // New Tool keeps the name it proposes
  const QPoint button((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  QTest::mousePress(bar.m_hWnd, Qt::LeftButton, {}, button);
  RunUntilIdle();
  QTest::mouseRelease(bar.m_hWnd, Qt::LeftButton, {}, button);
  RunUntilIdle();
  ASSERT_EQ(Toolbox_ShellState().currentTool, kShellToolCustom);

  const QPoint c(120, 260), d(300, 240);
  MoveTo(c);
  Click(c);
  MoveTo(d);
  // The clicked point, and the segment to the pointer with its end point
  // as the preview.
  EXPECT_EQ(Made(), 4u);
  EXPECT_GE(Objects().size(), 6u);
  EXPECT_TRUE(ViewPixelsEqualFreshRendering(View()));
  QTest::keyClick(ViewWidget(), Qt::Key_Escape);
  RunUntilIdle();
  EXPECT_EQ(Objects().size(), 4u);
  EXPECT_EQ(Made(), 4u);
  EXPECT_TRUE(ViewPixelsEqualFreshRendering(View()));
}

}  // namespace
