// Text-like objects on the page: the caption drawn inside the box's margins
// through the installed drawing port, the hot frame, and the selected look
// (frame, fill, and the width handle of a plain text box only), every object
// released and the DC's saved state as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/draw_port.h"
#include "platform/render/text_render.h"
#include "tests/platform/render/render_fixture.h"
#include "text/markup_format.h"
#include "text/text_objects.h"
#include "text/text_port.h"

namespace {

class TextRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    TextPort_Install(Port_Ops());
  }
  void TearDown() override {
    TextPort_Install(nullptr);
    for (SketchObject* o : made_) Markup_Destroy(TextBox_Part(o)->caption);
    RenderTest::TearDown();
  }

  // A text-like object of the kind with a caption, its box at (50, 40).
  SketchObject* WithCaption(int32_t kind, int32_t objClass, const char* markup) {
    SketchObject* o = kind == kKindTextBox ? &New<TextBoxObject>(kind, objClass, kBlack)->header
                                           : &New<MeasureObject>(kind, objClass, kBlack)->header;
    o->bounds = {50, 40, 120, 60};
    TextPart* text = TextBox_Part(o);
    EXPECT_EQ(Markup_ParseString(&text->caption, markup, nullptr), kMarkupReadOk);
    text->captionStyle = TextStyle{1, 12, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    made_.push_back(o);
    return o;
  }

  static int Count(const std::vector<std::string>& lines, const std::string& start) {
    int n = 0;
    for (const std::string& line : lines) n += line.rfind(start, 0) == 0 ? 1 : 0;
    return n;
  }

 private:
  std::vector<SketchObject*> made_;
};

TEST_F(TextRenderTest, TheCaptionInsideTheMarginsAndTheHotFrame) {
  SketchObject* m = WithCaption(kKindMeasurement, kClassDistanceMeasure, "<T4x3.97>");
  GdiBalance balance(dc);
  Render_DrawTextLike(&context, m);
  EXPECT_TRUE(balance.Check());
  std::vector<std::string> drawn = Drawn();
  ASSERT_EQ(Count(drawn, "DrawText(\"3.97\""), 1);
  // Left of the box plus the value text's margin.
  const std::string at =
      "DrawText(\"3.97\"," + std::to_string(50 + Win_Metric(kMetricTextMarginRight));
  EXPECT_EQ(Count(drawn, at), 1) << drawn[0];
  EXPECT_EQ(Count(drawn, "Rectangle("), 0);

  Clear();
  m->colourState = kRenderHot;
  Render_DrawTextLike(&context, m);
  EXPECT_TRUE(balance.Check());
  drawn = Drawn();
  EXPECT_EQ(drawn.back(), "Rectangle(48,38,122,62) pen=SOLID/3/ff0000 brush=NULL rop=COPYPEN");
}

TEST_F(TextRenderTest, TheSelectedLook) {
  SketchObject* m = WithCaption(kKindMeasurement, kClassDistanceMeasure, "<T1x5>");
  SketchObject* box = WithCaption(kKindTextBox, kClassCaption, "<T4xnote>");
  box->type = kTypeFree;
  box->selectable = 1;
  box->nextSelected = nullptr;  // in the selection chain
  GdiBalance balance(dc);
  Render_DrawTextLikeSelected(&context, m);
  EXPECT_TRUE(balance.Check());
  std::vector<std::string> drawn = Drawn();
  ASSERT_GE(drawn.size(), 3u);
  // The contrast frame just outside, the fill of the box, then the text.
  EXPECT_EQ(drawn[0].rfind("Rectangle(49,39,121,61) pen=SOLID/0/000000 brush=NULL", 0), 0u)
      << drawn[0];
  EXPECT_EQ(drawn[1].rfind("Rectangle(50,40,120,60) pen=SOLID/0/ffffff brush=SOLID/", 0), 0u)
      << drawn[1];
  EXPECT_EQ(Count(drawn, "DrawText(\"5\""), 1);
  EXPECT_EQ(Count(drawn, "Rectangle("), 2);  // no handle on a measurement

  Clear();
  Render_DrawTextLikeSelected(&context, box);
  EXPECT_TRUE(balance.Check());
  drawn = Drawn();
  EXPECT_EQ(Count(drawn, "Rectangle(116,56,121,61)"), 1);  // the 5 x 5 handle
  EXPECT_EQ(Count(drawn, "DrawText(\"note\""), 1);
}

}  // namespace
