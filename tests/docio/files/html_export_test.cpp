// The web page for the applet: its text, written from the page's layout,
// statement by statement; objects the applet cannot show are left out with
// what is built on them, and selected.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "docio/files/html_export.h"
#include "docio/safe_save.h"
#include "engine/sketch/selection.h"
#include "tests/docio/docio_fixture.h"
#include "tests/docio/files/doc_file_fixture.h"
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

  if (std::system("command -v chromium >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "chromium is not installed";
  }
  const std::string dom = folder.File("dom.txt"), log = folder.File("log.txt");
  const std::string command =
      "timeout 120 chromium --headless=new --no-sandbox --disable-gpu "
      "--enable-logging=stderr --v=0 --dump-dom 'file://" +
      path + "' >'" + dom + "' 2>'" + log + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::vector<uint8_t> d = ReadWholeFile(dom), l = ReadWholeFile(log);
  const std::string page(d.begin(), d.end()), messages(l.begin(), l.end());
  EXPECT_NE(page.find("<applet code=\"TRV.class\""), std::string::npos) << page;
  EXPECT_NE(page.find("{3} Segment(2,1)"), std::string::npos) << page;
  EXPECT_NE(page.find("<title>page</title>"), std::string::npos) << page;
  EXPECT_EQ(messages.find("CONSOLE"), std::string::npos) << messages;
  EXPECT_EQ(messages.find("Uncaught"), std::string::npos) << messages;
}

}  // namespace
