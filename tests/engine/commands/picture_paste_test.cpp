/*
 * Builds small in-memory images, pastes them through Picture_PasteImage and checks the picture
 * object that results. The selection at the time of the call decides the type, parents and bounds.
 * The call takes over the image's block whether it succeeds or fails and leaves dib null, so each
 * paste needs a fresh image. The second test replays the paste through undo and redo, then makes
 * allocation fail.
 */
#include "engine/commands/picture_paste.h"
#include "engine/base/mem.h"
#include "engine/kinds/picture.h"
#include "engine/pending/picture_images.h"
#include "tests/engine/kinds/picture_test_util.h"

class PicturePasteTest : public PictureTest {
 protected:
  // The block is 64 bytes whatever w and h are, so only the stated size is meaningful, not the
  // pixels.
  static PictureImage Image(int16_t w, int16_t h) { return {nullptr, Mem_Alloc(64, 0), w, h}; }
};

// What is selected decides how the image is placed: between two points,
// hung from one at its natural size, or free.
TEST_F(PicturePasteTest, AnchorsFromTheSelection) {
  SketchObject* a = Point(10, 20);
  SketchObject* b = Point(110, 220);
  SketchObject* segment = Make(kTypeSegment, {a, b});
  ASSERT_TRUE(a && b && segment);
  struct Case {
    const char* what;
    std::vector<SketchObject*> selected;
    int32_t type;
    size_t parents;
  };
  const Case cases[] = {
      {"two points", {a, b}, kTypePictureBetweenPoints, 2},
      {"one point", {b}, kTypePictureAnchored, 1},
      {"a segment", {segment}, kTypeFree, 0},
      {"a point after a segment", {segment, a}, kTypeFree, 0},
      {"three points", {a, b, Point(5, 5)}, kTypeFree, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Pictures from earlier cases stay in the sketch, so each case sets its own selection from
    // empty.
    Sel_Clear();
    for (SketchObject* o : k.selected) Sel_Add(o);
    PictureImage image = Image(64, 48);
    SketchObject* pic = Picture_PasteImage(&image);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(image.dib, nullptr);  // the picture owns it
    EXPECT_EQ(pic->type, k.type);
    EXPECT_EQ(pic->objClass, kClassPicture);
    EXPECT_EQ(Children(pic).size(), 0u);
    EXPECT_EQ(P(pic)->naturalWidth, 64);
    EXPECT_EQ(P(pic)->naturalHeight, 48);
    EXPECT_NE(P(pic)->dib, nullptr);
    uint16_t n = 0;
    ObjList_GetCount(pic->parents, &n);
    EXPECT_EQ(n, k.parents);
    if (k.type == kTypePictureBetweenPoints) {
      EXPECT_EQ(pic->bounds, (ShortRect{10, 20, 110, 220}));
    }
    if (k.type == kTypePictureAnchored) {
      // The point is the top left corner: 110 + 64 = 174 and 220 + 48 = 268.
      EXPECT_EQ(pic->bounds, (ShortRect{110, 220, 174, 268}));
    }
    if (k.type == kTypeFree) {
      EXPECT_EQ(pic->bounds.right - pic->bounds.left, 64);
      EXPECT_EQ(pic->bounds.bottom - pic->bounds.top, 48);
    }
    EXPECT_EQ(pic->exists, 1);
    EXPECT_EQ(sketch->undoNewestDone->label, kUndoLabelConstruct);
  }
  CheckGraph();
}

// Undo of a paste removes the picture; a failed creation frees the image.
TEST_F(PicturePasteTest, UndoAndFailure) {
  PictureImage image = Image(30, 30);
  SketchObject* pic = Picture_PasteImage(&image);
  ASSERT_NE(pic, nullptr);
  // Replay with 1 undoes and with 0 redoes, so the object count goes to 0 and back to 1.
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(Objects().size(), 0u);
  ASSERT_EQ(Undo_Replay(0), 0);
  EXPECT_EQ(Objects().size(), 1u);

  image = Image(30, 30);
  // Set only after Image has allocated its block, so the failure falls inside the paste.
  Mem_TestFailCalls(1, -1);
  SketchObject* none = Picture_PasteImage(&image);
  Mem_TestFailReset();
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(image.dib, nullptr);  // freed, or the leak checker says so
  EXPECT_EQ(Objects().size(), 1u);

  // Nothing on the clipboard: nothing pasted.
  EXPECT_EQ(Picture_PasteFromClipboard(), 0);
}
