// The renderers' shared rules: faded colours, pen colours and widths of the
// colour states, the fill colours of interiors, the selection hatch and the
// highlight pens of the layers.
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "tests/platform/render/render_fixture.h"

namespace {

constexpr ColorRef Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return Win_Rgb(r, g, b);
}

using RenderStateTest = RenderTest;

TEST_F(RenderStateTest, FadingMovesEachByteTowardThePageBackground) {
  const ColorRef c = Rgb(200, 40, 0);
  struct Case {
    ColorRef background;
    int32_t level;
    ColorRef expected;
  } cases[] = {
      {kWhite, 0, c},                                                       // nothing
      {kWhite, 20, kWhite},                                                 // the background
      {kWhite, 10, Rgb((200 + 255) / 2, (40 + 255) / 2, 255 / 2)},          // halfway
      {kBlack, 15, Rgb(5 * 200 / 20, 5 * 40 / 20, 0)},                      // the dimmed level
      {Rgb(0, 0, 100), 5, Rgb(15 * 200 / 20, 15 * 40 / 20, 5 * 100 / 20)},  // any colour
  };
  for (const Case& k : cases) {
    SetBackground(k.background);
    Render_SetFadeLevel(k.level);
    ColorRef got = c;
    Render_FadeColor(&got);
    EXPECT_EQ(got, k.expected) << k.level;
  }
}

TEST_F(RenderStateTest, PenColoursOfTheColourStates) {
  const ColorRef c = Rgb(0, 0, 200);
  Render_SetFadeLevel(10);
  const ColorRef faded10 = Rgb(127, 127, (10 * 255 + 10 * 200) / 20);
  // Faded, then dimmed: twice.
  const uint32_t f = (15 * 255 + 5 * 127) / 20;
  const ColorRef fadedThenDimmed = Rgb(f, f, (15 * 255 + 5 * Win_Blue(faded10)) / 20);
  EXPECT_EQ(Render_PenColor(&context, c, kRenderFading, 1), faded10);
  EXPECT_EQ(Render_PenColor(&context, c, kRenderFading | kRenderDimmed, 1), fadedThenDimmed);
  EXPECT_EQ(Render_PenColor(&context, c, kRenderHot | kRenderFading, 1), kHot);

  // Permanent traces go halfway to white on a light page; fading ones, and
  // parametric-colour images, keep their colour.
  sketch->prefs.traceFading = 0;
  EXPECT_EQ(Render_PenColor(&context, c, kRenderTraceLook, 1), Rgb(127, 127, 227));
  EXPECT_EQ(Render_PenColor(&context, c, kRenderTraceLook, 0), c);
  SetBackground(kBlack);
  EXPECT_EQ(Render_PenColor(&context, c, kRenderTraceLook, 1), Rgb(0, 0, 100));
  sketch->prefs.traceFading = 5;
  EXPECT_EQ(Render_PenColor(&context, c, kRenderTraceLook, 1), c);
}

TEST_F(RenderStateTest, ObjectPensByStyleStateAndOutput) {
  struct Case {
    const char* what;
    int32_t printing, toDevice;
    double scale;
    uint32_t state;
    int32_t style;
    const char* pen;  // as the log describes it
    int32_t dashed;
  } cases[] = {
      {"thin", 0, 0, 1, 0, kRenderThin, "pen SOLID/0/c80000", 0},
      {"dotted", 0, 0, 1, 0, kRenderDotted, "pen DOT/0/c80000", 1},
      {"thick", 0, 0, 1, 0, kRenderThick, "pen SOLID/3/c80000", 0},
      {"hot dotted", 0, 0, 1, kRenderHot, kRenderDotted, "pen SOLID/2/ff0000", 1},
      {"hot thick", 0, 0, 1, kRenderHot, kRenderThick, "pen SOLID/5/ff0000", 0},
      {"thin in a metafile at 2.5", 1, 0, 2.5, 0, kRenderThin, "pen SOLID/1/c80000", 0},
      {"thin in a metafile at 6", 1, 0, 6, 0, kRenderThin, "pen SOLID/3/c80000", 0},
      {"thin on a printer", 1, 1, 4, 0, kRenderThin, "pen SOLID/0/c80000", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    DrawTarget_SetPrinting(k.printing, k.toDevice);
    DrawTarget_SetPrintScale(k.scale);
    GdiObject* pen = Render_CreateObjectPen(&context, Rgb(200, 0, 0), k.state, k.style, 1);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(GdiRec_Describe(pen), k.pen);
    EXPECT_EQ(g_RenderState.penDashed, k.dashed);
    GdiLogPen log;
    Gdi_GetLogPen(pen, &log);
    EXPECT_EQ(g_RenderState.penWidth, log.width);
    EXPECT_EQ(g_RenderState.penWidthF, float(log.width));
    Gdi_DeleteObject(pen);
  }
  // A thick pen in print takes the thick-line metric.
  DrawTarget_SetPrinting(1, 1);
  GdiObject* pen = Render_CreateObjectPen(&context, 0, 0, kRenderThick, 1);
  GdiLogPen log;
  Gdi_GetLogPen(pen, &log);
  EXPECT_EQ(log.width, Win_Metric(kMetricThickLine));
  Gdi_DeleteObject(pen);
}

TEST_F(RenderStateTest, InteriorFillColours) {
  const ColorRef c = Rgb(0, 100, 200);
  Render_SetFadeLevel(4);
  struct Case {
    uint32_t state;
    int32_t parametric;
    int32_t traceFading;
    int32_t level;  // expected fade, 0 none
    int32_t rop;
  } cases[] = {
      {0, 0, 0, 0, kR2MaskPen},
      {kRenderFading, 0, 0, 4, kR2MaskPen},
      {kRenderDimmed, 0, 0, 15, kR2MaskPen},
      {kRenderFading | kRenderDimmed, 0, 0, 4, kR2MaskPen},  // the fading wins
      {kRenderTraceLook, 0, 0, 10, kR2CopyPen},              // permanent traces paler
      {kRenderTraceLook, 1, 0, 0, kR2CopyPen},               // a parametric-colour image
      {kRenderTraceLook, 0, 3, 0, kR2CopyPen},               // fading traces
  };
  for (const Case& k : cases) {
    sketch->prefs.traceFading = k.traceFading;
    ColorRef got = c;
    int32_t rop = kR2MaskPen;
    Render_FillColor(&got, k.parametric, k.state, &rop);
    ColorRef expected = c;
    Render_FadeColorAt(&expected, k.level);
    EXPECT_EQ(got, expected) << k.state;
    EXPECT_EQ(rop, k.rop) << k.state;
  }
}

// The hatch stays visible over the object colour and the page highlight:
// the first rule that matches chooses it.
TEST_F(RenderStateTest, SelectionHatchRules) {
  struct Case {
    ColorRef colour;
    ColorRef highlight;
    const char* brush;
    int32_t rop;
  } cases[] = {
      // White against black, its complement: D > 128, E < 128.
      {Rgb(255, 255, 255), Rgb(0, 0, 0), "brush HATCHED/DIAGCROSS/000000", kR2NotXorPen},
      // Yellow under magenta: A = 255.
      {Rgb(255, 255, 0), Rgb(255, 0, 255), "brush HATCHED/DIAGCROSS/ff00ff", kR2MaskPen},
      // Dark blue under green: A = 100, MB = 255, SB = 255 -> the highlight's inverse.
      {Rgb(0, 0, 100), Rgb(0, 255, 0), "brush HATCHED/DIAGCROSS/ff00ff", kR2MergeNotPen},
      // Red under red: nothing beats, S = 255.
      {Rgb(255, 0, 0), Rgb(255, 0, 0), "brush HATCHED/DIAGCROSS/000000", kR2MergeNotPen},
      // White under white: S = 765.
      {Rgb(255, 255, 255), Rgb(255, 255, 255), "brush HATCHED/DIAGCROSS/000000", kR2MaskPen},
      // Black under magenta: MB = 255, SB = 510 -> the highlight's inverse.
      {Rgb(0, 0, 0), Rgb(255, 0, 255), "brush HATCHED/DIAGCROSS/00ff00", kR2MergeNotPen},
  };
  for (const Case& k : cases) {
    sketch->prefs.colors[kRenderHighlightColorClass] = k.highlight;
    GdiObject* brush = nullptr;
    Render_SelectionHatch(dc, k.colour, &brush);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(GdiRec_Describe(brush), k.brush) << std::hex << k.colour;
    EXPECT_EQ(Gdi_GetROP2(dc), k.rop) << std::hex << k.colour;
    Gdi_DeleteObject(brush);
  }
}

TEST_F(RenderStateTest, LayerHighlightPens) {
  struct Case {
    int32_t layer;
    std::vector<std::string> selected;
    float width;
  } cases[] = {
      {2, {"SelectObject(pen SOLID/1/ff00ff)"}, 1.0f},
      {3, {"SelectObject(pen SOLID/3/ff00ff)", "SelectObject(NULL_BRUSH)"}, 3.0f},
      {6, {"SelectObject(pen SOLID/7/ff00ff)", "SelectObject(NULL_BRUSH)"}, 7.0f},
      {11, {"SelectObject(pen SOLID/7/ff00ff)", "SelectObject(WHITE_BRUSH)"}, 1.0f},
      {7, {}, 1.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.layer);
    Render_ResetState();
    Clear();
    GdiBalance balance(dc);
    Render_SetLayerHighlightPen(&context, k.layer, 1);
    EXPECT_EQ(g_RenderState.penColor, kHighlight);
    EXPECT_EQ(g_RenderState.penWidthF, k.width);
    EXPECT_EQ(g_RenderState.highlightLayer, k.layer);
    std::vector<std::string> expected = {"SaveDC -> 1"};
    expected.insert(expected.end(), k.selected.begin(), k.selected.end());
    EXPECT_EQ(Calls(), expected);
    Render_SetLayerHighlightPen(&context, k.layer, 0);
    EXPECT_EQ(g_RenderState.highlightLayer, 0);
    EXPECT_TRUE(balance.Check());
  }
}

}  // namespace
