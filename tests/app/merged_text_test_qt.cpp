// Merge Text in the real program: a caption and a length merged from the
// Edit menu draw as one text where the caption was, follow the length while
// the arrow drags an end of the side, and Undo brings the parts back.
// TRV_MERGED_PNG saves the window after the drag.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <string>

#include "engine/base/mem.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/sketch/selection.h"
#include "interact/caption_editing.h"
#include "tests/app/app_fixture_qt.h"
#include "text/captions.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/text_editor.h"
#include "text/text_objects.h"

namespace {

class MergedTextAppTest : public apptest::EndToEndTest {
 protected:
  static std::string Plain(SketchObject* object) {
    MarkupWriteOptions options{};
    options.flags = kMarkupWritePlain;
    size_t length = 0;
    char* text = Markup_SerialiseToHeap(TextBox_Part(object)->caption, &options, &length);
    std::string out(text ? text : "", length);
    Mem_Free(text);
    return out;
  }
  SketchObject* OfType(int32_t type) const {
    for (SketchObject* o : Objects())
      if (o->type == type) return o;
    return nullptr;
  }
};

TEST_F(MergedTextAppTest, AMergedTextFollowsItsLengthWhileTheArrowDrags) {
  SketchObject* a = FreePoint(100, 250);
  SketchObject* b = FreePoint(220, 250);
  SketchObject* length = Make(kTypeDistance, {a, b});
  ASSERT_NE(length, nullptr);
  SketchObject* caption = nullptr;
  {
    DocSketchScope scope(Page());
    caption = Caption_CreateTextAt(ShortPoint{60, 60}, 0, 0);
    ASSERT_NE(caption, nullptr);
    if (TextEditor* editor = Page()->captionEditor) {
      TextEd_InsertText(editor, "AB: ", 4);
      TextEd_Destroy(Page(), 1);
    }
    Sel_Clear();
    Sel_Add(caption);
    Sel_Add(length);
  }
  RunUntilIdle();
  Choose("Συγχώνευση κειμένου");
  SketchObject* merged = OfType(kTypeMergedText);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(caption->hiddenState, kHiddenBySystem);
  EXPECT_EQ(length->hiddenState, kHiddenBySystem);
  const std::string before = Plain(merged);
  EXPECT_EQ(before.substr(0, 4), "AB: ");
  EXPECT_EQ(merged->bounds.left, caption->bounds.left);

  // The arrow, the tool a document starts with, drags B.
  Drag(QPoint(220, 250), QPoint(340, 250));
  const std::string after = Plain(merged);
  EXPECT_NE(after, before);
  EXPECT_EQ(after.substr(0, 4), "AB: ");
  EXPECT_EQ(Obj_KindRecord<PointObject>(b)->x, 340);
  if (const char* png = std::getenv("TRV_MERGED_PNG")) {
    QApplication::processEvents();
    m_app->m_pMainWnd->m_hWnd->grab().save(QString::fromLocal8Bit(png));
  }
  EXPECT_TRUE(apptest::ViewPixelsEqualFreshRendering(View()));

  // Undo the drag, then the merge: the caption and the length show again.
  Choose("Αναίρεση");
  EXPECT_EQ(Plain(merged), before);
  Choose("Αναίρεση");
  EXPECT_EQ(OfType(kTypeMergedText), nullptr);
  EXPECT_EQ(caption->hiddenState, kHiddenShown);
  EXPECT_EQ(length->hiddenState, kHiddenShown);
}

}  // namespace
