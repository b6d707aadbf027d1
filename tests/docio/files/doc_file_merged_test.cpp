// Documents with merged texts: saved and opened, a merged text and a text
// merged to a point show what they showed, their parts stay hidden, their
// values follow their measurements again, and a second save gives the same
// bytes; opening with memory running out leaks nothing.
#include <gtest/gtest.h>

#include <string>

#include "engine/commands/text_merge.h"
#include "engine/model/current_sketch.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "tests/support/rect_compare.h"
#include "text/captions.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/merged_texts.h"
#include "text/text_objects.h"

namespace {

// Builds merged texts on the fixture's page and checks them in a reopened copy. Caption turns
// markup into a text object, Select fills the selection that Cmd_MergeText works on, OfType finds
// the result by type, and Plain flattens its markup to a string for comparison. One test then
// moves a point in the copy, and the other reopens the bytes while allocations fail.
class DocFileMergedTest : public DocFileTest {
 protected:
  SketchObject* Caption(const char* markup, int16_t x, int16_t y) {
    SketchObject* box = Caption_CreateTextAt(ShortPoint{x, y}, 0, 0);
    EXPECT_NE(box, nullptr);
    MarkupNode* tree = nullptr;
    EXPECT_EQ(Markup_ParseString(&tree, markup, nullptr), kMarkupReadOk);
    EXPECT_EQ(Caption_CommitNewText(box, tree, 0), 0);
    return box;
  }

  static void Select(std::initializer_list<SketchObject*> objects) {
    Sel_Clear();
    for (SketchObject* o : objects) Sel_Add(o);
  }

  // Serialises twice with the same options: without a buffer to get the length, then into a string
  // of that size.
  static std::string Plain(SketchObject* object) {
    TextPart* text = TextBox_Part(object);
    MarkupWriteOptions options{};
    options.flags = kMarkupWritePlain;
    std::string s(Markup_Serialise(text->caption, nullptr, &options), '\0');
    Markup_Serialise(text->caption, s.data(), &options);
    return s;
  }

  // Gives the first match in list order, or nullptr, so a lookup is unambiguous only while the
  // page holds one object of that type.
  static SketchObject* OfType(Sketch* s, int32_t type) {
    for (SketchObject* o : Objects(s)) {
      if (o->type == type) return o;
    }
    return nullptr;
  }
};

TEST_F(DocFileMergedTest, MergedTextsOpenAsSavedAndStayLive) {
  page->visibleRect = {0, 0, 640, 480};
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(100, 0);
  SketchObject* length = Make(kTypeDistance, {a, b});
  // The number after T counts the characters after the x: "Side: " is 6, with its trailing space.
  SketchObject* caption = Caption("<T6xSide: >", 40, 30);
  Select({caption, length});
  ASSERT_EQ(Cmd_MergeText(0), 0);
  SketchObject* label = Caption("<T1xP>", 200, 200);
  Select({label, Point(300, 120)});
  ASSERT_EQ(Cmd_MergeText(1), 0);
  const std::string merged = Plain(OfType(page, kTypeMergedText));
  const ShortRect attachedBox = OfType(page, kTypeCaptionAtPoint)->bounds;

  const Bytes first = Saved(doc);
  const Opened o = Open(first);
  ASSERT_FALSE(Rec_IsFatalStatus(o.status));
  ASSERT_NE(o.doc, nullptr);
  Sketch* back = Doc_GetPage(o.doc, 0);
  // Parents are looked up in the current sketch's lists, so the opened page must be current before
  // Obj_Parent and the recompute below.
  Doc_SetCurrentSketch(back, nullptr);
  SketchObject* text = OfType(back, kTypeMergedText);
  SketchObject* attached = OfType(back, kTypeCaptionAtPoint);
  ASSERT_NE(text, nullptr);
  ASSERT_NE(attached, nullptr);
  EXPECT_EQ(Plain(text), merged);
  EXPECT_EQ(Plain(attached), "P");
  EXPECT_EQ(attached->bounds, attachedBox);
  for (SketchObject* part : {Obj_Parent(text, 0), Obj_Parent(text, 1), Obj_Parent(attached, 1)}) {
    EXPECT_EQ(part->hiddenState, kHiddenBySystem);
  }
  // Compared before the point moves, since the edit below would change the saved bytes.
  EXPECT_EQ(Saved(o.doc), first);

  // The opened text follows its measurement.
  SketchObject* distance = Obj_Parent(text, 1);
  auto* end = Obj_KindRecord<PointObject>(Obj_Parent(distance, 1));
  end->x = 250;
  // Writing x recomputes nothing by itself; the moved point starts the chain, which gains its
  // dependents and is then recomputed.
  SketchObject* chain = Obj_Parent(distance, 1);
  chain->scratch = nullptr;
  Obj_CollectAffected(&chain, 1);
  Obj_RecomputeChain(chain, 1, nullptr);
  EXPECT_NE(Plain(text), merged);
  EXPECT_EQ(Plain(text).substr(0, 6), "Side: ");
}

TEST_F(DocFileMergedTest, OpeningMergedTextsWithMemoryRunningOutLeaksNothing) {
  page->visibleRect = {0, 0, 640, 480};
  SketchObject* length = Make(kTypeDistance, {Point(0, 0), Point(100, 0)});
  SketchObject* caption = Caption("<T5x=x{1}>", 40, 30);
  Select({caption, length});
  ASSERT_EQ(Cmd_MergeText(0), 0);
  // Above zero shows that at least one run really met a failed allocation.
  EXPECT_GT(OpenWithFailingAllocations(Saved(doc)), 0);
}

}  // namespace
