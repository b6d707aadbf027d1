// What the sketch view shows while the mouse tools work, offscreen with the
// real view: the arrow's rubber band and the text tool's box where the drag
// is, and after any tool ends nothing on screen that the sketch does not
// hold.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cstdlib>

#include "interact/mouse.h"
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
  EXPECT_TRUE(ViewPixelsEqualFreshRendering(View()));
  CountOutline(frame, &ink, &paper);
  EXPECT_EQ(ink, 0);
}

}  // namespace
