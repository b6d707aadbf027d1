// Caption objects: the text tool's new caption takes its first text as one
// undoable creation, saves and opens byte for byte, and its text and wrap
// width change with undo and redo.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/mem.h"
#include "engine/model/kind_table.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "interact/caption_editing.h"
#include "platform/gdi/draw_port.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_recording.h"
#include "platform/render/view_context.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "tests/support/fake_host.h"
#include "text/captions.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/markup_para.h"
#include "text/text_objects.h"

namespace {

class CaptionObjectsTest : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    page->visibleRect = ShortRect{0, 0, 640, 480};
  }

  static MarkupNode* Parse(const std::string& utf8) {
    const std::string text = fake::Cp1253(utf8);
    MarkupNode* tree = nullptr;
    EXPECT_EQ(Markup_ParseString(&tree, text.c_str(), nullptr), kMarkupReadOk) << utf8;
    return tree;
  }
  static std::string Text(SketchObject* o) {
    MarkupNode* tree = TextBox_Part(o)->caption;
    std::string s(Markup_Serialise(tree, nullptr, nullptr), '\0');
    Markup_Serialise(tree, s.data(), nullptr);
    return fake::Utf8(s);
  }
  static bool InSketch(Sketch* s, SketchObject* o) {
    for (SketchObject* x = s->firstObject; x; x = x->next)
      if (x == o) return true;
    return false;
  }

  // A caption made as the text tool makes it, given its first text as the
  // editor gives it at the end.
  SketchObject* NewCaption(int16_t x, int16_t y, const std::string& markup) {
    SketchObject* o = Caption_CreateTextAt(ShortPoint{x, y}, 0, 0);
    EXPECT_NE(o, nullptr);
    if (!o) return nullptr;
    EXPECT_EQ(Caption_CommitNewText(o, Parse(markup), 0), 0);
    return o;
  }
};

TEST_F(CaptionObjectsTest, ANewCaptionSavesOpensAndUndoes) {
  const std::string markup = "<VL<H<T6xΓωνία ><S+1<T1xθ>><T6x και x>>>";
  SketchObject* o = NewCaption(60, 40, markup);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(Text(o), markup);
  EXPECT_TRUE(Sel_IsSelected(o));
  EXPECT_EQ(o->bounds.left, 60);
  EXPECT_EQ(o->bounds.top, 40);
  EXPECT_GT(o->bounds.right, 60 + 8);
  // A second one with a style run and a fraction.
  ASSERT_NE(NewCaption(200, 100, "<S#2</<T1x1><T1x2>>>"), nullptr);
  const Bytes first = Saved(doc);
  const Opened back = Open(first);
  ASSERT_EQ(back.status, kErrNone);
  Sketch* s = Doc_GetPage(back.doc, 0);
  {
    DocSketchScope scope(s);
    ASSERT_NE(s->firstObject, nullptr);
    SketchObject* read = s->firstObject;
    EXPECT_EQ(read->kind, kKindTextBox);
    EXPECT_EQ(Text(read), markup);
    EXPECT_EQ(read->bounds.left, 60);
    EXPECT_EQ(read->bounds.top, 40);
    EXPECT_EQ(Saved(back.doc), first);
  }
  // The creation is one undo step each way.
  EXPECT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(Undo_Replay(1), 0);
  EXPECT_FALSE(InSketch(page, o));
  EXPECT_EQ(Undo_Replay(0), 0);
  EXPECT_TRUE(InSketch(page, o));
  EXPECT_EQ(Text(o), markup);
}

// A changed text is one step: undo puts the old tree back and the box
// where it was, redo moves it again.
TEST_F(CaptionObjectsTest, ATextChangeUndoesAndRedoes) {
  SketchObject* o = NewCaption(100, 50, "<T5xfirst>");
  ASSERT_NE(o, nullptr);
  const int16_t right = o->bounds.right;
  ASSERT_EQ(Caption_CommitTextChange(o, Parse("<T6xsecond>"), -7), 0);
  EXPECT_EQ(Text(o), "<T6xsecond>");
  EXPECT_EQ(o->bounds.left, 93);
  const int16_t wide = o->bounds.right;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(Undo_Replay(1), 0);
    EXPECT_EQ(Text(o), "<T5xfirst>");
    EXPECT_EQ(o->bounds.left, 100);
    EXPECT_EQ(o->bounds.right, right);
    ASSERT_EQ(Undo_Replay(0), 0);
    EXPECT_EQ(Text(o), "<T6xsecond>");
    EXPECT_EQ(o->bounds.left, 93);
    EXPECT_EQ(o->bounds.right, wide);
  }
  // No tree, no change.
  EXPECT_EQ(Caption_CommitTextChange(o, nullptr, 0), kErrNotPossible);
}

// The width handle of a selected text box: the drag never goes below 10,
// the end fits the paragraph to its widest line, undo restores the width.
TEST_F(CaptionObjectsTest, TheWidthHandle) {
  SketchObject* o = NewCaption(100, 50, "<VL<H<T1xi><T2x i>>>");
  ASSERT_NE(o, nullptr);
  MarkupNode*& caption = TextBox_Part(o)->caption;
  // The editor hands back the paragraph with the width it was given.
  Markup_SetWrapWidth(&caption, 640 / 3, 1);
  Obj_RelayoutText(o, 1);
  const int32_t before = Markup_GetWrapWidth(caption, nullptr);
  EXPECT_EQ(before, 640 / 3);
  const ShortPoint corner{o->bounds.right, o->bounds.bottom};
  EXPECT_EQ(Caption_HitWidthHandle(o, ShortPoint{static_cast<int16_t>(corner.x - 3), corner.y}), 1);
  EXPECT_EQ(Caption_HitWidthHandle(o, ShortPoint{static_cast<int16_t>(corner.x - 8), corner.y}), 0);
  Sel_Remove(o);
  EXPECT_EQ(Caption_HitWidthHandle(o, corner), 0);  // only while selected
  Sel_Add(o);
  ASSERT_EQ(Caption_BeginWidthDrag(o, corner), 1);
  Caption_DragWidth(ShortPoint{20, corner.y});  // far left of the box
  EXPECT_EQ(Markup_GetWrapWidth(caption, nullptr), 10);
  Caption_EndWidthDrag();
  const int32_t fitted = Markup_GetWrapWidth(caption, nullptr);
  EXPECT_LE(fitted, 10 + 20);
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(Markup_GetWrapWidth(caption, nullptr), before);
  EXPECT_EQ(o->bounds.left, 100);
  ASSERT_EQ(Undo_Replay(0), 0);
  EXPECT_EQ(Markup_GetWrapWidth(caption, nullptr), fitted);
}

// A style change on a caption: its caption style takes the fields set,
// its colour follows the style's colour, a size step reaches both styles,
// and the box is laid out again at the new size.
TEST_F(CaptionObjectsTest, AStyleChangeReachesTheCaptionAndItsColour) {
  SketchObject* o = NewCaption(100, 50, "<T4xnote>");
  ASSERT_NE(o, nullptr);
  TextPart* text = TextBox_Part(o);
  text->captionStyle.pointSize = o->textStyle.pointSize = 12;
  Obj_RelayoutText(o, 0);
  const int16_t height = static_cast<int16_t>(o->bounds.bottom - o->bounds.top);
  const uint32_t colour = o->colour;
  page->dirtyRect = kShortRectEmpty;

  TextStyle bold{};
  bold.bold = kStyleOn;
  Obj_ApplyTextStyleChange(o, &bold, 0);
  EXPECT_EQ(o->textStyle.bold, kStyleOn);
  EXPECT_EQ(text->captionStyle.bold, kStyleOn);
  EXPECT_EQ(o->colour, colour);  // no colour in the change
  EXPECT_FALSE(Geom_RectIsEmpty(&page->dirtyRect));

  TextStyle red{};
  red.red = 256;
  red.green = 1;
  red.blue = 1;
  Obj_ApplyTextStyleChange(o, &red, 1);
  EXPECT_EQ(o->colour, 0x0000FFu);
  EXPECT_EQ(text->captionStyle.red, 256);
  EXPECT_EQ(o->textStyle.pointSize, 14);
  EXPECT_EQ(text->captionStyle.pointSize, 14);
  EXPECT_GT(o->bounds.bottom - o->bounds.top, height);
  EXPECT_EQ(o->textStyle.bold, kStyleOn);  // earlier fields stay
}

// What other texts show of an object: a geometric object its label,
// owned by the caller and rebuilt only on a reset; a text box its own
// caption, not owned, plain for value 0 and in its style for value 1.
TEST_F(CaptionObjectsTest, TheValueTextsOfGeometricObjectsAndTextBoxes) {
  SketchObject* a = Point(10, 10);
  SketchObject* b = Point(90, 10);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  SketchObject* box = NewCaption(100, 50, "<T4xnote>");
  ASSERT_NE(box, nullptr);
  struct Case {
    SketchObject* object;
    int32_t merges, onRecompute, owned;
  };
  for (const Case& k : {Case{ab, 0, 0, 1}, Case{box, 1, 1, 0}}) {
    SCOPED_TRACE(k.object->kind);
    const ValueTextTable* table = ObjectKindTable[k.object->kind].valueTexts(k.object);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->canMergeAway(k.object), k.merges);
    EXPECT_EQ(table->valueCount(k.object), 2);
    for (int32_t index = 0; index < 2; ++index) {
      int32_t onRecompute = -1, onReset = -1;
      table->valueFlags(k.object, index, &onRecompute, &onReset);
      EXPECT_EQ(onRecompute, k.onRecompute);
      EXPECT_EQ(onReset, 1);
      int32_t dropFonts = -1, oneRow = -1, styled = -1, owned = -1;
      TextStyle style{};
      MarkupNode* tree =
          table->valueMarkup(k.object, index, &dropFonts, &oneRow, &styled, &style, &owned);
      ASSERT_NE(tree, nullptr);
      EXPECT_EQ(dropFonts, index == 0 ? 1 : 0);
      EXPECT_EQ(styled, index == 1 ? 1 : 0);
      EXPECT_EQ(owned, k.owned);
      if (k.owned) {
        // The segment's composed label with its bar.
        std::string s(Markup_Serialise(tree, nullptr, nullptr), '\0');
        Markup_Serialise(tree, s.data(), nullptr);
        EXPECT_EQ(s.substr(0, 4), "<SO2") << s;
        Markup_Destroy(tree);
      } else {
        EXPECT_EQ(tree, TextBox_Part(box)->caption);
      }
    }
  }
}

}  // namespace

// In-place editing needs a view; without memory it fails as out of memory
// at every step and leaves nothing taken for it (the copy, the caret's DC).
TEST_F(CaptionObjectsTest, BeginningAnEditWithoutMemoryLeavesNothingTaken) {
  SketchObject* o = NewCaption(60, 40, "<VL<T2xab>>");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(CapEdit_Begin(o, 0, 0), kErrNotPossible);  // no view
  GdiRecOptions options = GdiRec_DefaultOptions("window");
  GdiDc* window = GdiRec_CreateDc(&options);
  ViewContext view{};
  view.currentDc = window;
  view.windowDc = window;
  fake::Fake().viewContexts[page] = &view;
  int32_t code = -1;
  for (int64_t step = 1; step < 400; ++step) {
    Mem_TestFailCalls(step, -1);
    code = CapEdit_Begin(o, 0, 0);
    Mem_TestFailReset();
    if (code == 0) break;
    SCOPED_TRACE(step);
    EXPECT_EQ(code, kErrOutOfMemory);
    EXPECT_EQ(page->captionEditor, nullptr);
    EXPECT_EQ(Port_IsEditingCaption(), 0);
  }
  ASSERT_EQ(code, 0);
  ASSERT_NE(page->captionEditor, nullptr);
  EXPECT_EQ(CapEdit_Object(), o);
  TextEd_Destroy(page, 0);  // not kept: the caption stays as it was
  EXPECT_EQ(page->captionEditor, nullptr);
  EXPECT_EQ(Port_IsEditingCaption(), 0);
  EXPECT_EQ(Text(o), "<VL<T2xab>>");
  fake::Fake().viewContexts.erase(page);
  Gdi_DeleteDC(window);
}
