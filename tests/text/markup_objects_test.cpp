// Markup built from objects: decorated labels, type-name prefixes, caption
// placeholders, lists and unit suffixes, compared in their text form.
#include "text/markup_objects.h"

#include <cstring>
#include <string>

#include "engine/base/mem.h"
#include "engine/start/engine.h"
#include "tests/engine/graph/obj_fixture.h"
#include "tests/support/fake_host.h"
#include "tests/text/markup_fixture.h"
#include "text/labels.h"
#include "text/markup_format.h"
#include "text/text_module.h"

namespace {

// Text module state is global to the program, so it is reset on both sides of each test. The two
// helpers keep the tests short: one gives an object a label typed by the user, the other asks for
// one placeholder and returns the answer as text.
class MarkupObjectsTest : public ObjTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because the counters started below live in the sketch it
    // provides. TearDown goes the other way round and resets the text module before the base.
    ObjTest::SetUp();
    Text_ResetForTests();
    Engine_LoadUiSymbols();
    Label_InitCounters(sketch->labelCounters);
  }
  void TearDown() override {
    Text_ResetForTests();
    ObjTest::TearDown();
  }
  // Literals here are UTF-8, while labels are held in code page 1253, where a Greek letter is one
  // byte. The lengths in the expected forms therefore count letters. The object is returned so
  // that the call can wrap its creation.
  SketchObject* Named(SketchObject* o, const std::string& utf8) {
    Label_SetUserText(o, fake::Cp1253(utf8).c_str(), 0);
    return o;
  }
  // A placeholder of a caption about the object.
  std::string Resolve(SketchObject* object, const std::string& placeholder, int32_t* code) {
    MarkupReadOptions options = {};
    options.resolve = Markup_ResolvePlaceholder;
    // The resolver learns which object the caption is about only through this pointer.
    options.user = object;
    MarkupNode* out = nullptr;
    *code =
        Markup_ResolvePlaceholder(&out, placeholder.data(), placeholder.size(), nullptr, &options);
    // A code above 1 is reported as the word null and the tree is left alone; with 0 or 1 the tree
    // goes on to be written.
    return *code > 1 ? "null" : Markup_TakeForm(out);
  }
};

TEST_F(MarkupObjectsTest, LabelsCarryTheirDecoration) {
  SketchObject* a = Named(Point(0, 0), "Α");
  SketchObject* b = Named(Point(50, 0), "Β[1]");
  SketchObject* segment = Make(kTypeSegment, {a, b});
  // Composed: a bar over both names, the subscript kept.
  EXPECT_EQ(Markup_TakeForm(Markup_BuildObjectLabel(segment, nullptr, -1, 0)),
            "<SO2<H<T1xΑ><-<T1xΒ><T1x1>>>>");
  // Typed by the user: plain.
  Named(segment, "σ");
  EXPECT_EQ(Markup_TakeForm(Markup_BuildObjectLabel(segment, nullptr, -1, 0)), "<T1xσ>");
  // The bracketed part of the point's own name turns into a subscript, just as it does inside the
  // composed segment label.
  EXPECT_EQ(Markup_TakeForm(Markup_BuildObjectLabel(b, nullptr, -1, 0)), "<-<T1xΒ><T1x1>>");
  // A circle gets a symbol in front of the names instead of a bar over them. The names stay in a
  // row of their own because the label is not normalised.
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {a, b});
  EXPECT_EQ(Markup_TakeForm(Markup_BuildObjectLabel(circle, nullptr, -1, 0)),
            "<H<!100><H<T1xΑ><-<T1xΒ><T1x1>>>>");
}

TEST_F(MarkupObjectsTest, TypeNamesPrefixUndecoratedLabels) {
  SketchObject* a = Named(Point(0, 0), "Α");
  SketchObject* b = Named(Point(50, 0), "Β");
  SketchObject* segment = Make(kTypeSegment, {a, b});
  // With 0 the type name is added to a label that has no decoration, with -1 it is left out. The
  // length 8 is six letters, a space and the point's letter. The segment below already has its
  // bar, so 0 adds nothing to it.
  EXPECT_EQ(Markup_TakeForm(Markup_BuildObjectLabel(a, nullptr, 0, 0)), "<T8xΣημείο Α>");
  EXPECT_EQ(Markup_TakeForm(Markup_BuildObjectLabel(a, nullptr, -1, 0)), "<T1xΑ>");
  EXPECT_EQ(Markup_TakeForm(Markup_BuildObjectLabel(segment, nullptr, 0, 0)), "<SO2<T2xΑΒ>>");
  // A case form of 1 or more always names the type.
  const std::string named = Markup_TakeForm(Markup_BuildObjectLabel(segment, nullptr, 1, 0));
  EXPECT_NE(named.find("<SO2<T2xΑΒ>>"), std::string::npos) << named;
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. The wording of the case form itself is left open.
  EXPECT_EQ(named.rfind("<H<T", 0), 0u) << named;  // the name, then the label
}

TEST_F(MarkupObjectsTest, PlaceholdersNameTheObjectAndItsParents) {
  SketchObject* a = Named(Point(0, 0), "Α");
  SketchObject* b = Named(Point(50, 0), "Β");
  SketchObject* segment = Make(kTypeSegment, {a, b});
  Named(segment, "σ");
  int32_t code = -1;
  EXPECT_EQ(Resolve(segment, "0", &code), "<T1xσ>");
  // Digits from 1 up pick a parent and 0 is the object itself. A segment has two parents, so 3 is
  // out of range and gives a syntax error.
  EXPECT_EQ(Resolve(segment, "2", &code), "<T1xΒ>");
  EXPECT_EQ(Resolve(segment, "3", &code), "null");
  EXPECT_EQ(code, kMarkupReadSyntax);
  EXPECT_EQ(Resolve(segment, "12", &code), "<T1xΒ>");  // only the last digit stays
  EXPECT_EQ(Resolve(segment, "", &code), "null");
  EXPECT_EQ(Resolve(segment, "Q", &code), "null");
  // Markup after R is read and handed back as it is, while L1 gives parent 1 with its type name in
  // front.
  EXPECT_EQ(Resolve(segment, "R<T1xz>", &code), "<T1xz>");
  EXPECT_EQ(Resolve(segment, "L1", &code), "<T8xΣημείο Α>");
  EXPECT_EQ(code, kMarkupReadOk);
  EXPECT_EQ(Resolve(segment, "X1", &code), "null");  // not a coordinate system
  EXPECT_EQ(code, kMarkupReadSyntax);
}

TEST_F(MarkupObjectsTest, ParentListsEndWithAndOrAnEllipsis) {
  std::vector<SketchObject*> v;
  const char* names[] = {"Α", "Β", "Γ", "Δ", "Ε", "Ζ", "Η"};
  // The points (0,0), (10,1), (20,4) and so on lie on a parabola, so no three of them are in line.
  for (int i = 0; i < 7; ++i) v.push_back(Named(Point(10.0 * i, i * i), names[i]));
  SketchObject* seven = Make(kTypePolygon, {v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
  SketchObject* three = Make(kTypePolygon, {v[0], v[1], v[2]});
  ASSERT_TRUE(seven && three);
  int32_t code = -1;
  // The last separator is the word for "and", the earlier ones are commas. With seven parents only
  // six names are written, and a comma and an ellipsis take the place of the last.
  EXPECT_EQ(Resolve(three, "@1", &code), "<H<T1xΑ><T2x, ><T1xΒ><T5x και ><T1xΓ>>");
  EXPECT_EQ(Resolve(seven, "@1", &code),
            "<H<T1xΑ><T2x, ><T1xΒ><T2x, ><T1xΓ><T2x, ><T1xΔ><T2x, ><T1xΕ><T2x, ><T1xΖ>"
            "<T2x, ><T3x...>>");
  EXPECT_EQ(Resolve(v[0], "@1", &code), "<H>");  // no parents: an empty list
  SketchObject* segment = Make(kTypeSegment, {v[0], v[1]});
  const std::string pairs = Resolve(segment, "@2", &code);
  EXPECT_EQ(pairs, "<H<H<T1xΑ><T1x ><!DE><T1x ><T1xΒ>>>");
}

TEST_F(MarkupObjectsTest, UnitSuffixesFollowTheSketchUnits) {
  sketch->prefs.distanceUnit = 1;
  sketch->prefs.angleUnit = 1;
  // The first argument is the power of the angle unit and the second that of the length unit. Both
  // at 0 leave an empty slot, and a power of 2 is written as a superscript on the length unit.
  EXPECT_EQ(Markup_TakeForm(Markup_BuildUnitSuffix(1, 0, nullptr, 0)),
            "<!B0>");  // degrees: the sign
  EXPECT_EQ(Markup_TakeForm(Markup_BuildUnitSuffix(0, 1, nullptr, 0)), "<T4x εκ.>");
  EXPECT_EQ(Markup_TakeForm(Markup_BuildUnitSuffix(0, 2, nullptr, 0)),
            "<H<T1x ><+<T4x εκ.><T1x2>>>");
  EXPECT_EQ(Markup_TakeForm(Markup_BuildUnitSuffix(0, 0, nullptr, 0)), "<0>");
  sketch->prefs.angleUnit = 0;
  // The last argument puts a symbol before the word for radians; without it the word and its
  // leading space stand alone.
  EXPECT_EQ(Markup_TakeForm(Markup_BuildUnitSuffix(1, 0, nullptr, 1)), "<H<!70><T8x ακτίνια>>");
  EXPECT_EQ(Markup_TakeForm(Markup_BuildUnitSuffix(1, 0, nullptr, 0)), "<T8x ακτίνια>");
  // Angle over length.
  const std::string ratio = Markup_TakeForm(Markup_BuildUnitSuffix(1, -1, nullptr, 0));
  EXPECT_NE(ratio.find("</"), std::string::npos) << ratio;
  MarkupUnitContext context = {1, 1};
  MarkupReadOptions options = {};
  // Here the user pointer leads to a unit context, not to a sketch object as in Resolve, so the
  // two resolvers cannot share their options.
  options.user = &context;
  MarkupNode* out = nullptr;
  EXPECT_EQ(Markup_ResolveUnitPlaceholder(&out, "x", 1, nullptr, &options), kMarkupReadSyntax);
  EXPECT_EQ(Markup_ResolveUnitPlaceholder(&out, "Ll", 2, nullptr, &options), kMarkupReadSyntax);
}

TEST_F(MarkupObjectsTest, LabelTextSplitsItsSubscript) {
  EXPECT_EQ(Markup_TakeForm(Markup_NewLabelText("A[12]", 5, -1)), "<-<T1xA><T2x12>>");
  // Brackets with nothing before them have no base to hang from, so the whole text stays a plain
  // run.
  EXPECT_EQ(Markup_TakeForm(Markup_NewLabelText("[1]", 3, -1)), "<T3x[1]>");
  EXPECT_EQ(Markup_TakeForm(Markup_NewLabelText("AB", 2, 0)), "<T2xAB>");
}

TEST_F(MarkupObjectsTest, OutOfMemoryBuildsNothing) {
  SketchObject* a = Named(Point(0, 0), "Α");
  SketchObject* b = Named(Point(50, 0), "Β");
  SketchObject* segment = Make(kTypeSegment, {a, b});
  int32_t length = 0;
  // The label text is asked for once while memory still works, before the first failing round.
  Label_GetText(segment, kLabelStateComposed, &length);
  // Each round lets one more allocation succeed before the failures begin, so the build is broken
  // off at a different point. Both a tree and null are accepted.
  for (int64_t from = 1; from < 40; ++from) {
    Mem_TestFailCalls(from, -1);
    MarkupNode* tree = Markup_BuildObjectLabel(segment, nullptr, 0, 0);
    Mem_TestFailReset();
    if (tree) Markup_Destroy(tree);  // the leak check sees partial trees freed
  }
}

}  // namespace
