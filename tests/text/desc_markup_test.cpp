// Construction descriptions as markup: the step head, the bold name, the
// parents' words, the remark on hidden objects, the name of a given a tool
// matched by itself, placeholders in the wrong form, and definitions.
#include "text/desc_markup.h"

#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/start/engine.h"
#include "measure/calc.h"
#include "tests/measure/calc_fixture.h"
#include "tests/support/fake_host.h"
#include "tests/text/markup_fixture.h"
#include "text/labels.h"
#include "text/markup_objects.h"
#include "text/text_module.h"

namespace {

// Builds descriptions of small constructions and compares their serialised markup with literal
// text. Objects come from the calculator fixture.
class DescMarkupTest : public CalcTest {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    fake::Reset();
    Text_ResetForTests();
    // Loaded after the resets above, so that none of them can undo it.
    Engine_LoadUiSymbols();
  }
  void TearDown() override {
    Text_ResetForTests();
    CalcTest::TearDown();
  }
  // Converts the name to Windows-1253, one byte per Greek letter, and returns the object so that
  // creating and naming fit in one expression.
  static SketchObject* Named(SketchObject* object, const std::string& utf8) {
    Label_SetUserText(object, fake::Cp1253(utf8).c_str(), 0);
    return object;
  }
  // The tests hand the built tree over here and do not free it themselves.
  static std::string Form(MarkupNode* tree) { return Markup_TakeForm(tree); }
};

// The number after T in the expected markup is the run's length in hex: T26 holds the 38 bytes
// from " = " to "j.", and T8 holds "3. Έστω ". A changed wording needs a new count too.
TEST_F(DescMarkupTest, StepsNameTheObjectInBoldAndItsParents) {
  SketchObject* a = Named(Point(0, 0), "Α");
  SketchObject* b = Named(Point(100, 0), "Β");
  SketchObject* s = Named(Make(kTypeSegment, {a, b}), "j");
  SketchObject* m = Named(Make(kTypeMidpoint, {s}), "Μ");
  EXPECT_EQ(Form(Markup_BuildDescription(3, m)),
            "<H<T8x3. Έστω ><SW2<T1xΜ>><T26x = το μέσο του ευθύγραμμου τμήματος j.>>");
  EXPECT_EQ(Form(Markup_BuildDescription(1, a)),
            "<H<T3x1. ><SW2<T1xΑ>><T24x δεν εξαρτάται από άλλα αντικείμενα.>>");
  EXPECT_EQ(Form(Markup_BuildDescription(0, a)),  // step 0: no number
            "<H<SW2<T1xΑ>><T24x δεν εξαρτάται από άλλα αντικείμενα.>>");
  // Only the segment is hidden, not its end points, so the remark closing the sentence is about j
  // although it follows Β.
  Obj_ApplyHidden(s, kHiddenByUser, 0);
  EXPECT_EQ(Form(Markup_BuildDescription(2, s)),
            "<H<T3x2. ><SW2<T1xj>><T2Fx έχει άκρα το σημείο Α και το σημείο Β (κρυφό).>>");
}

// A given that a custom tool matched by itself is named between quotes.
TEST_F(DescMarkupTest, AMatchedGivenIsNamedBetweenQuotes) {
  SketchObject* a = Named(Point(0, 0), "Α");
  // The label fields are set by hand, as no tool runs in this test.
  a->label.state = 3;
  a->label.autoMatched = 1;
  EXPECT_EQ(Form(Markup_BuildFromTemplate(1, a, "<H<%1x&>>")),
            "<H<T1x\"><SW2R80G1L1<T1xΑ>><T1x\">>");
}

TEST_F(DescMarkupTest, PlaceholdersInTheWrongFormAreRefused) {
  SketchObject* a = Named(Point(0, 0), "Α");
  for (const char* bad : {"<%2x##>", "<%2x=1>", "<%2x**>", "<%3x^Ab>", "<%5x^A|gg>"}) {
    EXPECT_EQ(Markup_BuildFromTemplate(1, a, bad), nullptr) << bad;
  }
  // The level is global, so a refused template that left it raised would affect later builds.
  EXPECT_EQ(g_MarkupInlineLevel, 0);
}

// A function's definition; inside descriptions its expression reads in a
// row.
TEST_F(DescMarkupTest, DefinitionsOfFunctions) {
  SketchObject* f = Named(Create(kTypeFunction, "x/2+1", {}, kCalcExprYofX), "f");
  // The definition puts spaces around the equals sign, 12 bytes or hex C; the description below
  // writes the same function without them.
  EXPECT_EQ(Form(Markup_BuildDefinition(f)), "<TCxf(x) = x/2+1>");
  EXPECT_EQ(Form(Markup_BuildDescription(4, f)),
            "<H<T3x4. ><SW2<T1xf>><T18x ορίζεται ως f(x)=x/2+1.>>");
}

TEST_F(DescMarkupTest, OutOfMemoryGivesNoTree) {
  SketchObject* a = Named(Point(0, 0), "Α");
  SketchObject* b = Named(Point(100, 0), "Β");
  SketchObject* s = Named(Make(kTypeSegment, {a, b}), "j");
  // The second callback returns 1 when the build gave no tree, and 0 after freeing the tree of a
  // build that worked. The last one checks that the inline level is back at 0.
  ForEachFailingAllocation([] {},
                           [&] {
                             MarkupNode* tree = Markup_BuildDescription(2, s);
                             if (!tree) return 1;
                             Markup_Destroy(tree);
                             return 0;
                           },
                           [](int32_t) { EXPECT_EQ(g_MarkupInlineLevel, 0); });
}

}  // namespace
