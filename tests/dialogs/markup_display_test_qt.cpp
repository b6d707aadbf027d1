// Markup in dialog controls, drawn for real on the raster backend through
// the drawing port: a display centres its tree inside its 2-pixel margin
// and makes a tree that does not fit smaller, at most four script levels,
// then clips it; a markup menu's rows are measured from their trees and
// draw the check mark and the text where the row says.
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "dialogs/markup_display_qt.h"
#include "platform/gdi/draw_port.h"
#include "tests/support/fake_host.h"
#include "text/markup.h"
#include "text/markup_format.h"

namespace {

struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

// The bounding box of the dark pixels.
Ink DarkPixels(const QImage& image, QRect within = QRect()) {
  if (within.isNull()) within = image.rect();
  Ink ink;
  for (int y = within.top(); y <= within.bottom(); ++y) {
    for (int x = within.left(); x <= within.right(); ++x) {
      if (qGray(image.pixel(x, y)) >= 128) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      ++ink.count;
    }
  }
  return ink;
}

MarkupNode* Parse(const char* text) {
  MarkupNode* tree = nullptr;
  EXPECT_EQ(Markup_ParseString(&tree, text, nullptr), kMarkupReadOk) << text;
  return tree;
}

class MarkupDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    previous = TextPort_Install(Port_Ops());
    display.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    QPalette pal = display.palette();
    pal.setColor(QPalette::Button, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    display.setPalette(pal);
  }
  void TearDown() override {
    display.SetMarkup(nullptr);
    TextPort_Install(previous);
    Port_ResetForTests();
    EXPECT_EQ(Port_LiveObjectCount(), 0);
  }
  const TextPortOps* previous = nullptr;
  CMarkupDisplay display{nullptr};
};

TEST_F(MarkupDisplayTest, AFittingTreeIsCentredInTheControl) {
  display.resize(160, 30);
  ASSERT_TRUE(display.SetMarkup(Parse("<H<T3xABC><T3x123>>")));
  MarkupDisplayPlace place{};
  const QImage picture = display.Render(&place);
  ASSERT_EQ(picture.size(), QSize(160, 30));
  EXPECT_EQ(place.scriptLevel, 0);
  // Centred in the area inside the margin: 2 + (156 - width) / 2, the
  // baseline below the middle by half the difference of ascent and descent.
  EXPECT_EQ(place.x, 2 + (156 - place.width) / 2);
  const Ink ink = DarkPixels(picture);
  ASSERT_GT(ink.count, 20);
  EXPECT_GE(ink.left, place.x);
  EXPECT_LE(ink.right, place.x + place.width);
  EXPECT_LE(ink.bottom, place.y + 3);  // the text stands on its baseline
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 80, 4);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 15, 4);
}

TEST_F(MarkupDisplayTest, ATooLargeTreeShrinksAtMostFourLevelsAndIsClipped) {
  display.resize(160, 30);
  ASSERT_TRUE(display.SetMarkup(Parse("<T3xABC>")));
  MarkupDisplayPlace normal{};
  display.Render(&normal);
  // Wider than the control: smaller script levels, until the fifth layout.
  ASSERT_TRUE(
      display.SetMarkup(Parse("<T34xABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ>")));
  MarkupDisplayPlace shrunk{};
  const QImage picture = display.Render(&shrunk);
  EXPECT_EQ(shrunk.scriptLevel, 4);
  EXPECT_GT(shrunk.width, 156);
  EXPECT_LT(shrunk.height, normal.height);
  // Nothing is drawn in the margin.
  const Ink all = DarkPixels(picture);
  ASSERT_GT(all.count, 0);
  EXPECT_GE(all.left, 2);
  EXPECT_LE(all.right, 157);
  // A tree a little too wide fits after a step and stops there.
  const int count = 156 * 3 / normal.width + 2;
  std::string text = "<T" + QByteArray::number(count, 16).toStdString() + "x";
  for (int i = 0; i < count; ++i) text += static_cast<char>('A' + i % 3);
  ASSERT_TRUE(display.SetMarkup(Parse((text + ">").c_str())));
  MarkupDisplayPlace once{};
  display.Render(&once);
  EXPECT_GE(once.scriptLevel, 1);
  EXPECT_LT(once.scriptLevel, 4);
  EXPECT_LT(once.width, 156);
}

TEST_F(MarkupDisplayTest, NoTreeDrawsNothing) {
  display.resize(60, 20);
  EXPECT_FALSE(display.SetMarkup(nullptr));
  MarkupDisplayPlace place{-1, -1, -1, -1, -1};
  EXPECT_EQ(DarkPixels(display.Render(&place)).count, 0);
  EXPECT_EQ(place.x, 0);  // untouched drawing: nothing placed
}

TEST_F(MarkupDisplayTest, MenuRowsAreMeasuredFromTheirTreesAndDrawTheCheckMark) {
  MarkupNode* plain = Parse("<T2xAB>");
  MarkupNode* checked = Parse("<T2xAB>");
  CMarkupMenu menu;
  menu.Append(plain, 100);
  menu.Append(checked, 101, false, true);
  const QFont font(QStringLiteral("DejaVu Sans"), 9);
  const QSize row = menu.MeasureItem(0, font);
  EXPECT_EQ(row.height(), plain->box.ascent + plain->box.descent + 6);
  EXPECT_EQ(row.width(), kMarkupMenuCheckWidth + plain->box.width + 4);
  const QImage unchecked = menu.DrawItem(0, font, 80, false);
  const QImage ticked = menu.DrawItem(1, font, 80, false);
  ASSERT_EQ(unchecked.size(), QSize(80, row.height()));
  // The check mark's box holds ink only when checked; the text starts
  // right of it.
  const QRect checkBox(2, 4, kMarkupMenuCheckWidth - 1, row.height() - 5);
  EXPECT_EQ(DarkPixels(unchecked, checkBox).count, 0);
  EXPECT_GT(DarkPixels(ticked, checkBox).count, 3);
  const Ink text = DarkPixels(unchecked);
  ASSERT_GT(text.count, 0);
  EXPECT_GE(text.left, kMarkupMenuCheckWidth + 3);
  // A selected row is filled in the highlight colour.
  const QImage selected = menu.DrawItem(0, font, 80, true);
  EXPECT_EQ(QColor(selected.pixel(79, 1)).rgb(), QPalette().color(QPalette::Highlight).rgb());
  Markup_Destroy(plain);
  Markup_Destroy(checked);
}

}  // namespace
