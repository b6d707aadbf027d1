// The web page for the applet: its text, written from the page's layout,
// statement by statement; objects the applet cannot show are left out with
// what is built on them, and selected.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "docio/files/html_export.h"
#include "docio/safe_save.h"
#include "engine/base/geom_packed.h"
#include "engine/graph/obj_destroy.h"
#include "engine/kinds/locus.h"
#include "engine/sketch/selection.h"
#include "interact/anim_settings.h"
#include "interact/buttons.h"
#include "platform/gdi/metrics.h"
#include "tests/docio/docio_fixture.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "tests/measure/calc_fixture.h"
#include "text/captions.h"
#include "text/labels.h"
#include "text/markup.h"
#include "text/text_editor.h"
#include "text/text_objects.h"

namespace {

class HtmlExportTest : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    page->visibleRect = {10, 20, 650, 500};
    page->prefs.angleUnit = 1;
    page->prefs.colors[7] = 0x80FFC0;  // the background: red C0, green FF, blue 80
  }

  // The page as the export writes it, and its result.
  std::string Exported(int32_t* result, const char* fileName = "sketch.trv") {
    StreamHandle h = 0;
    EXPECT_EQ(Stream_OpenMemory(0, &h), kErrNone);
    *result = Html_ExportSketch(h, doc, fileName);
    Stream_Close(h, nullptr);
    uint32_t length = 0;
    void* block = Stream_TakeMemory(h, &length);
    std::string text = block ? std::string(static_cast<const char*>(block), length) : "";
    Mem_Free(block);
    return text;
  }

  static bool ChromiumInstalled() {
    return std::system("command -v chromium >/dev/null 2>&1") == 0;
  }
  // The page as headless Chromium reads it, and what it logged.
  static void LoadInChromium(TempFolder& folder, const std::string& path, std::string* page,
                             std::string* messages) {
    const std::string dom = folder.File("dom.txt"), log = folder.File("log.txt");
    const std::string command =
        "timeout 120 chromium --headless=new --no-sandbox --disable-gpu "
        "--enable-logging=stderr --v=0 --dump-dom 'file://" +
        path + "' >'" + dom + "' 2>'" + log + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<uint8_t> d = ReadWholeFile(dom), l = ReadWholeFile(log);
    page->assign(d.begin(), d.end());
    messages->assign(l.begin(), l.end());
  }

  static std::string Page(const std::string& title, const char* units,
                          const std::string& construction) {
    return "<!--This file created by Trivarium 4.07-->\r\n<HTML>\r\n<TITLE>" + title +
           "</TITLE></HEAD><BODY>\r\n<P><HR SIZE=\"4\">Trivarium<HR SIZE=\"4\"></P>\r\n"
           "<H4 ALIGN=CENTER><APPLET CODE=\"TRV.class\"  ARCHIVE=\"jtr4.jar\" CODEBASE=\"jtr\" "
           "WIDTH=640 HEIGHT=480 ALIGN=CENTER>" +
           units +
           "<PARAM NAME=BackRed VALUE=192>\r\n<PARAM NAME=BackGreen VALUE=255>\r\n"
           "<PARAM NAME=BackBlue VALUE=128>\r\n<PARAM NAME=Construction VALUE=\"\r\n" +
           construction +
           "\">\r\nSorry, this page requires a Java-compatible web browser.</APPLET>\r\n"
           "<P ALIGN=CENTER>" +
           title + "</P></H4>\r\n</BODY>\r\n</HTML>\r\n";
  }
};

constexpr char kDegrees[] =
    "<PARAM NAME=MeasureInDegrees VALUE=1><PARAM NAME=DirectedAngles VALUE=0>\r\n";

// Two free points and their segment: numbered statements, the segment's
// parents in reverse order, labels quoted in the applet's way and every
// text escaped for the page.
TEST_F(HtmlExportTest, PointsAndASegmentMakeNumberedStatements) {
  SketchObject* a = Point(100.5, 50);
  SketchObject* b = Point(210, 120);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  ASSERT_NE(ab, nullptr);
  Label_SetUserText(a, "A'B", 0);
  a->label.shown = 1;
  Label_SetUserText(b, "C;\"<&>", 0);
  b->label.shown = 1;
  ab->colour = 0x0000FF;
  ab->lineWeight = 2;
  page->name = static_cast<char*>(Mem_Alloc(32, 0));
  std::strcpy(page->name, "Page <1> & \"x\"");
  int32_t result = 0;
  const std::string text = Exported(&result);
  EXPECT_EQ(result, kErrHtmlExported);
  EXPECT_EQ(text, Page("Page &lt;1&gt; &amp; &quot;x&quot;", kDegrees,
                       "{1} Point(90.5,30)[label('A''B')];\r\n"
                       "{2} Point(200,100)[label('C:''''&lt;&amp;&gt;')];\r\n"
                       "{3} Segment(2,1)[red,thick];\r\n"));
  EXPECT_EQ(Sel_Count(), 0u);
}

// The title falls back on the file name up to its last dot, then on the
// applet's name; directed degrees and radians write their own units.
TEST_F(HtmlExportTest, AnEmptyPageWritesTheHeadAndTheFoot) {
  struct Case {
    int32_t angleUnit;
    const char* fileName;
    const char* title;
    const char* units;
  } cases[] = {
      {1, "my.page.html", "my.page", kDegrees},
      {2, "a&b", "a&amp;b", "<PARAM NAME=MeasureInDegrees VALUE=1>\r\n"},
      {0, "", "Java Trivarium", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.fileName);
    page->prefs.angleUnit = k.angleUnit;
    int32_t result = 0;
    EXPECT_EQ(Exported(&result, k.fileName), Page(k.title, k.units, ""));
    EXPECT_EQ(result, kErrHtmlExported);
  }
}

// A point that may not be dragged is fixed; what the applet cannot show is
// left out with what is built on it, both selected afterwards, and the
// statements after them keep counting from the last one written.
TEST_F(HtmlExportTest, ObjectsTheAppletCannotShowAreLeftOutAndSelected) {
  SketchObject* a = Point(20, 30);
  SketchObject* b = Point(120, 30);
  SketchObject* c = Point(70, 100);
  b->selectable = 0;
  SketchObject* arc = Make(kTypeArcThroughPoints, {a, c, b});
  ASSERT_NE(arc, nullptr);
  SketchObject* on = Make(kTypePointOnPath, {arc}, Doubles({0.5}));
  ASSERT_NE(on, nullptr);
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {c, a});
  ASSERT_NE(circle, nullptr);
  circle->colour = 0x336699;
  circle->hiddenState = kHiddenByUser;
  int32_t result = 0;
  const std::string text = Exported(&result);
  EXPECT_EQ(result, kErrHtmlPartial);
  EXPECT_EQ(text, Page("sketch", kDegrees,
                       "{1} Point(10,10);\r\n"
                       "{2} FixedPoint(110,10);\r\n"
                       "{3} Point(60,80);\r\n"
                       "{4} Circle(3,1)[hidden];\r\n"));
  EXPECT_EQ(Sel_Count(), 2u);
  EXPECT_TRUE(Sel_IsSelected(arc));
  EXPECT_TRUE(Sel_IsSelected(on));
  // Shown, the circle's colour is written as it is.
  circle->hiddenState = kHiddenShown;
  EXPECT_NE(Exported(&result).find("{4} Circle(3,1)[color(153,102,51)];"), std::string::npos);
}

// A text is placed by its first baseline and written whole, quoted in the
// applet's way and escaped for the page.
TEST_F(HtmlExportTest, ATextIsWrittenWholeAtItsBaseline) {
  const char* typed = "x<y;'z'";
  CaptionRecord record{TextEd_PlainTextToTree(typed, std::strlen(typed), 1), {}, 60, 70};
  TextStyle_Fill(&record.style, 1);
  record.style.font = 1;
  record.style.pointSize = 12;
  const CreationDescriptor d{kTypeFree, 0, 0, kKindTextBox, 1, kClassText, 0};
  ObjCreationStatus status = -1;
  SketchObject* text = Obj_CreateFromDescriptor(&d, &record, 0, 0, nullptr, &status, 0);
  ASSERT_NE(text, nullptr);
  Obj_RelayoutText(text, 0);
  const int32_t ascent = TextBox_Part(text)->caption->box.ascent;
  int32_t result = 0;
  const std::string page = Exported(&result);
  EXPECT_EQ(result, kErrHtmlExported);
  const std::string statement =
      "{1} FixedText(50," + std::to_string(50 + ascent) + ",'x&lt;y:''z''')[black];\r\n";
  EXPECT_NE(page.find(statement), std::string::npos) << page;
}

// Values, parameters, buttons and loci: value texts after their name,
// expressions in postfix form, a move button's speed, an animate button's
// lists, a locus's samples.
TEST_F(HtmlExportTest, ValuesButtonsAndLociWriteTheirArguments) {
  SketchObject* a = Point(20, 30);
  SketchObject* b = Point(120, 30);
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {a, b});
  SketchObject* on = Make(kTypePointOnPath, {circle}, Doubles({1, 0}));
  SketchObject* s = Make(kTypeSegment, {on, b});
  SketchObject* m = Make(kTypeMidpoint, {s});
  SketchObject* locus = Make(kTypeLocus, {m, circle, on, s, m});
  ASSERT_NE(locus, nullptr);
  ASSERT_EQ(Locus_SetSampleCount(locus, 77), 1);
  SketchObject* d = Make(kTypeDistance, {a, b});
  ObjCreationStatus status = -1;
  SketchObject* twice =
      calc_test::Create(kTypeCalculation, "2*$0", List({d}), kCalcExprCalculation, &status);
  ASSERT_NE(twice, nullptr);
  SketchObject* t = calc_test::Parameter(kClassParameter, 2.5, {});
  ASSERT_NE(t, nullptr);
  // Value texts as the page shows them; the applet takes what follows the
  // name.
  const auto caption = [](SketchObject* o, const char* plain) {
    TextPart* text = TextBox_Part(o);
    Markup_Destroy(text->caption);
    text->caption = TextEd_PlainTextToTree(plain, std::strlen(plain), 1);
    Obj_RelayoutText(o, 0);
  };
  caption(d, "AB = 100 px");
  caption(twice, "2 * AB =  200");
  caption(t, "t = 2.5");
  SketchObject* hide = Button_Create(0, List({b}), 0, 0, 0);
  SketchObject* move = Button_Create(3, List({a, b}), 0, 0, 0);
  ASSERT_NE(move, nullptr);
  Obj_KindRecord<ButtonObject>(move)->option = 1;  // medium
  ObjList motion = 0;
  uint32_t settings[kAnimSettingsWords];
  Anim_DefaultSettings(settings);
  settings[0] = kAnimOnceOnly;  // forward, once
  settings[1] = Geom_PackFloat32(3);
  for (uint32_t w : settings) ObjList_AppendWord(&motion, w);
  SketchObject* animate = Button_Create(2, List({on}), motion, 0, 0);
  ASSERT_NE(animate, nullptr);
  for (SketchObject* o = page->firstObject; o; o = o->next) o->colour = 0;
  for (SketchObject* o : {hide, move, animate}) Label_SetUserText(o, "Go", 0);
  // Texts stand at their first baseline, buttons at their corner.
  int16_t left = 30;
  for (SketchObject* o : {d, twice, t, hide, move, animate}) {
    o->bounds.left = left;
    o->bounds.top = 200;
    left += 100;
  }
  // Values are drawn inside their boxes by the value-text pair: a pair
  // unlike the text-box pair shows which one is taken.
  struct Margins {
    int32_t saved[4];
    Margins() {
      for (int32_t i = 0; i < 4; ++i) saved[i] = g_DrawingMetrics[kMetricTextMarginLeft + i];
      g_DrawingMetrics[kMetricTextMarginLeft] = 1;
      g_DrawingMetrics[kMetricTextMarginTop] = 2;
      g_DrawingMetrics[kMetricTextMarginRight] = 5;
      g_DrawingMetrics[kMetricTextMarginBottom] = 3;
    }
    ~Margins() {
      for (int32_t i = 0; i < 4; ++i) g_DrawingMetrics[kMetricTextMarginLeft + i] = saved[i];
    }
  } margins;
  const auto at = [&](SketchObject* o) {
    const TextPart* text = TextBox_Part(o);
    const int32_t baseline = text ? text->caption->box.ascent : 0;
    const int32_t dx = text ? 5 : 0, dy = text ? 3 : 0;
    return std::to_string(o->bounds.left - 10 + dx) + "," + std::to_string(180 + baseline + dy);
  };
  int32_t result = 0;
  EXPECT_EQ(Exported(&result), Page("sketch", kDegrees,
                                    "{1} Point(10,10);\r\n"
                                    "{2} Point(110,10);\r\n"
                                    "{3} Circle(1,2)[black];\r\n"
                                    "{4} Point on object(3,-1.5708)[black];\r\n"
                                    "{5} Segment(2,4)[black];\r\n"
                                    "{6} Midpoint(5)[black];\r\n"
                                    "{7} Locus(6,4,3,77)[black];\r\n"
                                    "{8} Distance(2,1," +
                                        at(d) +
                                        ",'100 px')[black];\r\n"
                                        "{9} Calculate(" +
                                        at(twice) +
                                        ",' 200','2 A*')(8)[black];\r\n"
                                        "{10} Parameter(2.5," +
                                        at(t) +
                                        ",'2.5')[black];\r\n"
                                        "{11} HideButton(" +
                                        at(hide) +
                                        ",'Go')(2)[black];\r\n"
                                        "{12} MoveButton(" +
                                        at(move) +
                                        ",3,'Go')(2,1)[black];\r\n"
                                        "{13} AnimateButton(" +
                                        at(animate) + ",'Go')(4,3)(3)(1)(1)[black];\r\n"));
  EXPECT_EQ(result, kErrHtmlExported);
  // Quotes, brackets and parentheses in the construction leave the page
  // whole for a browser.
  if (ChromiumInstalled()) {
    TempFolder folder;
    const std::string path = folder.File("values.html");
    int32_t ignored = 0;
    const std::string text = Exported(&ignored, "values.html");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    std::string page, messages;
    ASSERT_NO_FATAL_FAILURE(LoadInChromium(folder, path, &page, &messages));
    EXPECT_NE(page.find("{13} AnimateButton("), std::string::npos) << page;
    EXPECT_NE(page.find("<title>values</title>"), std::string::npos) << page;
    EXPECT_EQ(messages.find("CONSOLE"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("Uncaught"), std::string::npos) << messages;
  }

  // A value the applet has none of, and an animation of a point that is
  // on no path, are left out and selected.
  Measure_ValuePart(t)->defined = 0;
  ObjList still = 0;
  for (uint32_t w : settings) ObjList_AppendWord(&still, w);
  SketchObject* free = Button_Create(2, List({a}), still, 0, 0);
  ASSERT_NE(free, nullptr);
  const std::string partial = Exported(&result);
  EXPECT_EQ(result, kErrHtmlPartial);
  EXPECT_EQ(partial.find("Parameter("), std::string::npos);
  EXPECT_NE(partial.find("{12} AnimateButton("), std::string::npos);
  EXPECT_EQ(partial.find("{13}"), std::string::npos);
  EXPECT_EQ(Sel_Count(), 2u);
  EXPECT_TRUE(Sel_IsSelected(t));
  EXPECT_TRUE(Sel_IsSelected(free));
}

// The move speed of each preset, and a speed the applet has no value for;
// an animate button's lists by its motion's direction and path.
TEST_F(HtmlExportTest, ButtonSpeedsAndAnimationsFollowTheirSettings) {
  SketchObject* a = Point(20, 30);
  SketchObject* b = Point(120, 30);
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {a, b});
  SketchObject* s = Make(kTypeSegment, {a, b});
  SketchObject* onCircle = Make(kTypePointOnPath, {circle}, Doubles({1, 0}));
  SketchObject* onSegment = Make(kTypePointOnPath, {s}, Doubles({0.5}));
  SketchObject* move = Button_Create(3, List({a, b}), 0, 0, 0);
  ASSERT_NE(move, nullptr);
  for (SketchObject* o = page->firstObject; o; o = o->next) o->colour = 0;
  struct Speed {
    int16_t option;
    const char* written;
  } speeds[] = {{0, "1"}, {1, "3"}, {2, "5"}, {3, "0"}};
  move->bounds.left = 50;
  move->bounds.top = 60;
  // Forward and back and forth on a circle and on a segment.
  struct Motion {
    uint32_t word0;
    float speed;
    const char* lists;
  } motions[] = {
      {0, 5, "(5,3,6,4)(5,5)(0,0)(1,1)"},
      {2u << kAnimDirectionShift, 0.5f, "(5,3,6,4)(1,1)(0,0)(0,0)"},
      {kAnimOnceOnly | (1u << kAnimDirectionShift), 12.7f, "(5,3,6,4)(12,12)(1,1)(0,1)"},
  };
  for (const Speed& k : speeds) {
    Obj_KindRecord<ButtonObject>(move)->option = k.option;
    int32_t result = 0;
    const std::string text = Exported(&result);
    EXPECT_NE(text.find(std::string("{7} MoveButton(40,40,") + k.written + ","), std::string::npos)
        << text;
  }
  for (const Motion& k : motions) {
    SCOPED_TRACE(k.lists);
    ObjList data = 0;
    for (SketchObject* target : {onCircle, onSegment}) {
      (void)target;
      uint32_t settings[kAnimSettingsWords];
      Anim_DefaultSettings(settings);
      settings[0] = k.word0;
      settings[1] = Geom_PackFloat32(k.speed);
      for (uint32_t w : settings) ObjList_AppendWord(&data, w);
    }
    SketchObject* animate = Button_Create(2, List({onCircle, onSegment}), data, 0, 0);
    ASSERT_NE(animate, nullptr);
    Label_SetUserText(animate, "Go", 0);
    int32_t result = 0;
    const std::string text = Exported(&result);
    EXPECT_NE(text.find(std::string("{8} AnimateButton(")), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("'Go')") + k.lists + "[black];"), std::string::npos) << text;
    Obj_DestroyWithDependants(animate);
  }
}

// As the document saves it: through a temporary file that replaces the
// target only when complete. A disk that fills up leaves no page behind.
// Where Chromium is installed, the page loads in it headless without a
// message in its console, the construction where the applet finds it.
TEST_F(HtmlExportTest, ThePageIsWrittenThroughTheSafeSaveAndLoadsInABrowser) {
  SketchObject* a = Point(100, 50);
  SketchObject* b = Point(210, 120);
  ASSERT_NE(Make(kTypeSegment, {a, b}), nullptr);
  Label_SetUserText(a, "<A&\"'>", 0);
  a->label.shown = 1;
  int32_t inMemory = 0;
  const std::string expected = Exported(&inMemory, "page.html");
  TempFolder folder;
  const auto save = [&](const std::string& path) {
    char temp[kStreamPathSize];
    StreamHandle h = 0;
    ErrorCode status = Stream_OpenTempForWrite(path.c_str(), temp, &h);
    if (status != kErrNone) return status;
    Rec_KeepWorstStatus(&status, static_cast<ErrorCode>(Html_ExportSketch(h, doc, "page.html")));
    return Stream_FinishSafeSave(h, path.c_str(), temp, status);
  };
  const std::string path = folder.File("page.html");
  ASSERT_EQ(save(path), kErrHtmlExported);
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
  Stream_TestFailFileOps(kFileOpWrite | kFileOpFlush, 1, -1, ENOSPC);
  EXPECT_TRUE(Rec_IsFatalStatus(save(folder.File("full.html"))));
  Stream_TestFailFileOpsReset();
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"page.html"});

  if (!ChromiumInstalled()) GTEST_SKIP() << "chromium is not installed";
  std::string page, messages;
  ASSERT_NO_FATAL_FAILURE(LoadInChromium(folder, path, &page, &messages));
  EXPECT_NE(page.find("<applet code=\"TRV.class\""), std::string::npos) << page;
  EXPECT_NE(page.find("{3} Segment(2,1)"), std::string::npos) << page;
  EXPECT_NE(page.find("<title>page</title>"), std::string::npos) << page;
  EXPECT_EQ(messages.find("CONSOLE"), std::string::npos) << messages;
  EXPECT_EQ(messages.find("Uncaught"), std::string::npos) << messages;
}

}  // namespace
