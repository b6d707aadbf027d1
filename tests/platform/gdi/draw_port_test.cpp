// The drawing port on the recording backend with the fixed-metric font
// engine: the font and pen caches across levels, fitting characters, symbol
// widths, the caret line and its moves between views, metrics while a
// metafile is drawn, ports made around plain DCs, the caption editor's mouse
// helpers, and markup laid out and drawn through the port.
#include "platform/gdi/draw_port.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/doc/sketch.h"
#include "engine/model/current_sketch.h"
#include "engine/model/sketch_record.h"
#include "engine/pending/stand_in.h"
#include "platform/colors.h"
#include "platform/gdi/draw_targets.h"
#include "platform/gdi/font_table.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_recording.h"
#include "platform/render/render_state.h"
#include "platform/render/view_context.h"
#include "tests/support/fake_host.h"
#include "tests/support/gdi_balance.h"
#include "tests/support/test_editor.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/text_editor.h"
#include "text/text_module.h"
#include "text/text_port.h"

namespace {

GdiDc* g_desktopLog = nullptr;

GdiDc* MakeDesktop() {
  GdiRecOptions o = GdiRec_DefaultOptions("desktop");
  GdiDc* dc = GdiRec_CreateDc(&o);
  GdiRec_ShareLog(dc, g_desktopLog);
  return dc;
}

int Count(const std::vector<std::string>& log, const std::string& what) {
  int n = 0;
  for (const std::string& line : log) n += line.find(what) != std::string::npos;
  return n;
}

class DrawPortTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    GdiRecOptions o = GdiRec_DefaultOptions("log");
    g_desktopLog = GdiRec_CreateDc(&o);
    Gdi_SetScreenDcFactory(MakeDesktop);
    o = GdiRec_DefaultOptions("view");
    holder.dc = GdiRec_CreateDc(&o);
    port.holder = &holder;
    port.style = TextStyle{1, 20, 1, 1, 1, 1, 1, 1, 1, 1, 0};
  }
  void TearDown() override {
    Port_ResetForTests();
    DrawTarget_SetWmf(0);
    Gdi_SetScreenDcFactory(nullptr);
    Gdi_DeleteDC(holder.dc);
    Gdi_DeleteDC(g_desktopLog);
    HostTest::TearDown();
  }
  int32_t LiveFonts() const { return Port_LiveObjectCount(); }

  PortDcHolder holder{};
  DrawPort port{};
};

// Two runs in one style but two colours make one font; a new size makes a
// second, deleted with its level; the outermost level deletes everything
// the port made and puts the DC's pen back.
TEST_F(DrawPortTest, LevelsOwnTheFontsAndPensMadeInThem) {
  GdiBalance balance(holder.dc);
  GdiObject* pen = Gdi_GetCurrentObject(holder.dc, kGdiObjPen);
  Port_BeginDrawing(&port);
  Port_SelectStyleFont(&port);
  port.style.red = 256;
  Port_SelectStyleFont(&port);
  EXPECT_EQ(LiveFonts(), 1);
  Port_Push(&port);
  port.style.pointSize = 30;
  Port_SelectStyleFont(&port);
  EXPECT_EQ(LiveFonts(), 2);
  Port_SelectPen(&port, 1, 2);
  Port_SelectPen(&port, 2, 1);  // the same pen: cached
  EXPECT_EQ(LiveFonts(), 3);
  Port_Pop(&port);
  EXPECT_EQ(LiveFonts(), 1);
  // The older font serves again after the level closed.
  port.style.pointSize = 20;
  Port_SelectStyleFont(&port);
  EXPECT_EQ(LiveFonts(), 1);
  Port_SelectPen(&port, 3, 1);
  Port_EndDrawing(&port);
  EXPECT_EQ(LiveFonts(), 0);
  EXPECT_EQ(Gdi_GetCurrentObject(holder.dc, kGdiObjPen), pen);
  EXPECT_TRUE(balance.Check());
}

TEST_F(DrawPortTest, FittingCountsACharacterMoreThanHalfLeft) {
  Port_BeginDrawing(&port);
  Port_SelectStyleFont(&port);
  int32_t advance = 0;
  Port_TextWidth(&port, "a", 1, &advance);
  ASSERT_GT(advance, 2);
  const struct {
    int32_t width;
    int32_t count;
    int32_t cut;
  } cases[] = {
      {0, 0, 1},
      {advance / 2, 0, 1},
      {advance / 2 + 1 + advance % 2, 1, 0},  // past the middle of the first
      {advance, 1, 1},                        // the first fits, none of the second
      {3 * advance + advance / 2 + 1 + advance % 2, 4, 0},
      {10 * advance, 5, 0},  // beyond the end
  };
  for (const auto& c : cases) {
    int32_t count = -1, cut = -1;
    Port_FitChars("abcde", 5, &port, c.width, &count, &cut);
    EXPECT_EQ(count, c.count) << c.width;
    EXPECT_EQ(cut, c.cut) << c.width;
  }
  // A run past the stack buffer measures on the heap.
  const std::string longer(400, 'x');
  int32_t count = -1, cut = -1;
  Port_FitChars(longer.data(), 400, &port, 10 * advance, &count, &cut);
  EXPECT_EQ(count, 10);
  Port_EndDrawing(&port);
}

TEST_F(DrawPortTest, SymbolWidthsOfTheDrawnGlyphsAndUnknownCodes) {
  Port_BeginDrawing(&port);
  EXPECT_EQ(Port_SymbolWidth(&port, kSymbolParallel, 16), 14);
  EXPECT_EQ(Port_SymbolWidth(&port, kSymbolCircledDot, 16), 16);
  EXPECT_EQ(Port_SymbolWidth(&port, kSymbolTriangle, 16), 16);
  const int32_t question = Port_SymbolWidth(&port, '?', 16);
  EXPECT_GT(question, 0);
  for (int32_t code : {0, 255, 300}) EXPECT_EQ(Port_SymbolWidth(&port, code, 16), question);
  Port_EndDrawing(&port);
  EXPECT_EQ(LiveFonts(), 0);
}

// A metafile cannot measure: metrics come from a desktop DC.
TEST_F(DrawPortTest, MetafilesMeasureOnTheScreen) {
  Port_BeginDrawing(&port);
  Port_SelectStyleFont(&port);
  int32_t ascent = 0, descent = 0, leading = 0;
  Port_GetFontMetrics(&port, &ascent, &descent, &leading);
  int32_t width = 0;
  Port_TextWidth(&port, "abc", 3, &width);
  DrawTarget_SetWmf(1);
  GdiRec_ClearLog(g_desktopLog);
  int32_t a2 = 0, d2 = 0, l2 = 0, w2 = 0;
  Port_GetFontMetrics(&port, &a2, &d2, &l2);
  Port_TextWidth(&port, "abc", 3, &w2);
  EXPECT_EQ(a2, ascent);
  EXPECT_EQ(d2, descent);
  EXPECT_EQ(w2, width);
  EXPECT_GT(GdiRec_Log(g_desktopLog).size(), 0u);
  DrawTarget_SetWmf(0);
  Port_EndDrawing(&port);
}

TEST_F(DrawPortTest, TheCaretLineInvertsAndDrawnTwiceLeavesNoTrace) {
  Port_DrawCaretLine(&port, ShortPoint{5, 5}, ShortPoint{5, 20}, 0);
  EXPECT_EQ(Count(GdiRec_Log(holder.dc), "LineTo"), 0);  // no caret DC
  Port_BeginCaretDC(holder.dc);
  EXPECT_EQ(Port_IsEditingCaption(), 1);
  GdiRec_ClearLog(holder.dc);
  Port_DrawCaretLine(&port, ShortPoint{5, 5}, ShortPoint{5, 20}, 0);
  Port_DrawCaretLine(&port, ShortPoint{5, 5}, ShortPoint{5, 20}, 0);
  const std::vector<std::string> lines = GdiRec_Drawing(holder.dc);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], lines[1]);
  EXPECT_NE(lines[0].find("rop=NOT"), std::string::npos) << lines[0];
  EXPECT_EQ(Gdi_GetROP2(holder.dc), kR2CopyPen);  // put back
  Port_EndCaretDC();
  EXPECT_EQ(Port_IsEditingCaption(), 0);
}

// The caret follows the editor to another view's window: the editor hides
// its caret first, and later lines go to the new DC only. Outside editing
// there is no caret DC to move.
std::vector<std::pair<std::string, const void*>> g_standIns;
int32_t NoteStandIn(const char* name, const void* object, int32_t, int32_t answer) {
  g_standIns.emplace_back(name, object);
  return answer;
}

TEST_F(DrawPortTest, SwitchingTheCaretDcHidesTheCaretAndMovesItsLines) {
  GdiRecOptions o = GdiRec_DefaultOptions("other");
  GdiDc* other = GdiRec_CreateDc(&o);
  TextEditor* editor = TestEditor_New();
  ASSERT_NE(editor, nullptr);
  g_standIns.clear();
  StandIn_SetObserver(NoteStandIn);
  auto lines = [](GdiDc* dc) { return Count(GdiRec_Drawing(dc), "LineTo"); };
  const ShortPoint from{5, 5}, to{5, 20};

  Port_SwitchCaretDC(editor, other);  // not editing
  Port_DrawCaretLine(&port, from, to, 0);
  EXPECT_EQ(lines(other), 0);
  EXPECT_TRUE(g_standIns.empty());

  Port_BeginCaretDC(holder.dc);
  Port_DrawCaretLine(&port, from, to, 0);
  EXPECT_EQ(lines(holder.dc), 1);
  // A shown caret is erased on the old DC before the switch.
  editor->caretShown = 1;
  Port_SwitchCaretDC(editor, other);
  EXPECT_EQ(editor->caretShown, 0);
  EXPECT_EQ(lines(holder.dc), 2);
  EXPECT_EQ(Port_IsEditingCaption(), 1);
  Port_DrawCaretLine(&port, from, to, 0);
  EXPECT_EQ(lines(holder.dc), 2);
  EXPECT_EQ(lines(other), 1);

  Port_EndCaretDC();
  Port_DrawCaretLine(&port, from, to, 0);
  EXPECT_EQ(lines(other), 1);
  StandIn_SetObserver(nullptr);
  TestEditor_Free(editor);
  Gdi_DeleteDC(other);
}

// Drawn on the port only (a view repainting its back buffer), the caret
// line goes to the port's DC when the caret is in that view's window, and
// nowhere when it is in another view's window or there is no caret.
TEST_F(DrawPortTest, TheCaretLineOnThePortOnlyIsDrawnInTheViewWithTheCaret) {
  GdiRecOptions o = GdiRec_DefaultOptions("back");
  GdiDc* back = GdiRec_CreateDc(&o);
  o = GdiRec_DefaultOptions("window");
  GdiDc* window = GdiRec_CreateDc(&o);
  o = GdiRec_DefaultOptions("other window");
  GdiDc* otherWindow = GdiRec_CreateDc(&o);
  ViewContext view{};
  view.currentDc = back;
  view.windowDc = window;
  DrawPort viewPort{};
  viewPort.holder = &view;
  auto lines = [](GdiDc* dc) { return Count(GdiRec_Drawing(dc), "LineTo"); };
  const ShortPoint from{5, 5}, to{5, 20};

  struct Case {
    const char* what;
    GdiDc* caretDc;
    int backLines;
  };
  const Case cases[] = {
      {"no caret", nullptr, 0},
      {"the caret in this view", window, 1},
      {"the caret in another view", otherWindow, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (GdiDc* dc : {back, window, otherWindow}) GdiRec_ClearLog(dc);
    if (c.caretDc) Port_BeginCaretDC(c.caretDc);
    Port_DrawCaretLine(&viewPort, from, to, 1);
    EXPECT_EQ(lines(back), c.backLines);
    EXPECT_EQ(lines(window), 0);
    EXPECT_EQ(lines(otherWindow), 0);
    Port_EndCaretDC();
  }
  // Not on the port only: on the caret DC, whichever view draws.
  Port_BeginCaretDC(otherWindow);
  Port_DrawCaretLine(&viewPort, from, to, 0);
  EXPECT_EQ(lines(otherWindow), 1);
  EXPECT_EQ(lines(back), 0);
  Port_EndCaretDC();
  for (GdiDc* dc : {back, window, otherWindow}) Gdi_DeleteDC(dc);
}

// A port around a plain DC takes the DC's font as an explicit style, made
// bold and 2 points larger when emphasised; its view context holds the DC
// and, with a front sketch, that sketch's highlight colours.
TEST_F(DrawPortTest, APortAroundAPlainDcTakesItsFontAndTheFrontSketchsColours) {
  GdiObject* font = Font_CreateForStyle(&port.style, nullptr);
  ASSERT_NE(font, nullptr);
  GdiObject* old = Gdi_SelectObject(holder.dc, font);
  GdiTextMetric tm{};
  ASSERT_TRUE(Gdi_GetTextMetrics(holder.dc, &tm));
  const auto size = static_cast<int16_t>(tm.height - tm.internalLeading);
  char face[kLfFaceSize] = {};
  Gdi_GetTextFace(holder.dc, sizeof face, face);
  const auto fontNumber = static_cast<int16_t>(Font_FindByName(face) + 1);

  DrawPort made{};
  ViewContext context{};
  context.hotColor = Win_Rgb(1, 2, 3);  // cleared
  Port_InitFromDC(&made, &context, holder.dc, 0);
  EXPECT_EQ(made.holder, &context);
  EXPECT_EQ(context.currentDc, holder.dc);
  EXPECT_EQ(context.hotColor, 0u);  // no front sketch: none chosen
  const TextStyle plain{fontNumber, size, 1, 1, 1, 1, 1, 1, 1, 1, 0};
  EXPECT_EQ(std::memcmp(&made.style, &plain, sizeof plain), 0);
  EXPECT_EQ(made.x, 0);
  EXPECT_EQ(made.y, 0);

  Sketch* front = Sketch_Create(0, nullptr);
  ASSERT_NE(front, nullptr);
  front->prefs.colors[kRenderBackgroundColorClass] = Win_Rgb(0, 0, 0);
  front->prefs.colors[kRenderHighlightColorClass] = Win_Rgb(255, 0, 0);
  g_ActiveSketch = front;
  Port_InitFromDC(&made, &context, holder.dc, 1);
  g_ActiveSketch = nullptr;
  ColorRef contrast = 0, hot = 0;
  Win_PickHighlightColors(Win_Rgb(0, 0, 0), Win_Rgb(255, 0, 0), &contrast, &hot);
  EXPECT_EQ(context.contrastColor, contrast);
  EXPECT_EQ(context.hotColor, hot);
  TextStyle emphasised = plain;
  emphasised.bold = kStyleOn;
  emphasised.pointSize = static_cast<int16_t>(size + 2);
  EXPECT_EQ(std::memcmp(&made.style, &emphasised, sizeof emphasised), 0);

  Sketch_Free(front);
  Gdi_SelectObject(holder.dc, old);
  Gdi_DeleteObject(font);
}

// The caption editor's tracking loop runs while the host reports the
// primary button down; the pointer comes in sketch coordinates cut to 16
// bits.
TEST_F(DrawPortTest, TheCaptionEditorsMouseHelpersAskTheHost) {
  host.primaryButtonAnswers = {1, 1, 0};
  int32_t passes = 0;
  while (Port_IsPrimaryButtonDown()) ++passes;
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(Port_IsPrimaryButtonDown(), 0);
  host.primaryButtonDown = true;
  EXPECT_EQ(Port_IsPrimaryButtonDown(), 1);

  const struct {
    HostPoint cursor;
    ShortPoint expected;
  } cases[] = {
      {{12, -7}, {12, -7}},
      {{32767, -32768}, {32767, -32768}},
      {{65536 + 5, -65536 - 9}, {5, -9}},  // cut, not clamped
      {{40000, 0}, {-25536, 0}},
  };
  for (const auto& c : cases) {
    host.cursor = c.cursor;
    ShortPoint p{1, 1};
    Port_GetCursorPoint(&p);
    EXPECT_EQ(p.x, c.expected.x) << c.cursor.x;
    EXPECT_EQ(p.y, c.expected.y) << c.cursor.y;
  }
}

TEST_F(DrawPortTest, GlyphsAreDrawnWithLinesAndBalanced) {
  GdiBalance balance(holder.dc);
  port.x = 10;
  port.y = 40;
  Port_BeginDrawing(&port);
  for (int32_t code : {int32_t{kSymbolCircledDot}, int32_t{kSymbolParallel},
                       int32_t{kSymbolTriangle}, int32_t{'a'}}) {
    Port_DrawSymbol(&port, code, 16);
  }
  Port_EndDrawing(&port);
  EXPECT_TRUE(balance.Check());
  const std::vector<std::string>& log = GdiRec_Log(holder.dc);
  EXPECT_GE(Count(log, "Ellipse("), 1);
  EXPECT_EQ(Count(log, "Polyline("), 1);
  EXPECT_GE(Count(log, "TextOut("), 1);
}

// Markup through the installed port: laid out once, drawn as text runs.
TEST_F(DrawPortTest, MarkupDrawsThroughThePort) {
  TextPort_Install(Port_Ops());
  MarkupNode* tree = nullptr;
  ASSERT_EQ(Markup_ParseString(&tree, "<H<T2xab></<T1x1><T1x2>>>", nullptr), kMarkupReadOk);
  port.x = 20;
  port.y = 50;
  GdiBalance balance(holder.dc);
  ASSERT_TRUE(Markup_Layout(tree, &port));
  Markup_Draw(tree, &port);
  EXPECT_TRUE(balance.Check());
  EXPECT_EQ(LiveFonts(), 0);
  const std::vector<std::string> drawing = GdiRec_Drawing(holder.dc);
  EXPECT_EQ(Count(drawing, "DrawText(\"ab\""), 1);
  EXPECT_EQ(Count(drawing, "DrawText(\"1\""), 1);
  Markup_Destroy(tree);
  TextPort_Install(nullptr);
}

}  // namespace
