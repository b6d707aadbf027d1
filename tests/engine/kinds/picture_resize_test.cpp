#include "engine/sketch/undo.h"
#include "tests/engine/kinds/picture_test_util.h"

class PictureResizeTest : public PictureTest {
 protected:
  void TearDown() override {
    Picture_EndResize();
    PictureTest::TearDown();
  }
};

// Which handles a picture has: free ones both, hung ones the bottom-right
// one, stretched ones none; handles are clamped into small pictures.
TEST_F(PictureResizeTest, Handles) {
  SketchObject* free = FreePicture({10, 20, 110, 80});
  ASSERT_NE(free, nullptr);
  ShortRect r{};
  ASSERT_TRUE(Picture_TopLeftHandle(free, &r));
  EXPECT_EQ(r, (ShortRect{11, 21, 14, 24}));
  ASSERT_TRUE(Picture_BottomRightHandle(free, &r));
  EXPECT_EQ(r, (ShortRect{106, 76, 109, 79}));

  SketchObject* hung = Picture(kTypePictureAnchored, {Point(0, 0)}, 50, 50, 50, 50);
  ASSERT_NE(hung, nullptr);
  EXPECT_FALSE(Picture_TopLeftHandle(hung, &r));
  EXPECT_TRUE(Picture_BottomRightHandle(hung, &r));
  SketchObject* stretched =
      Picture(kTypePictureBetweenPoints, {Point(0, 0), Point(30, 30)}, 0, 0, 0, 0);
  ASSERT_NE(stretched, nullptr);
  EXPECT_FALSE(Picture_TopLeftHandle(stretched, &r));
  EXPECT_FALSE(Picture_BottomRightHandle(stretched, &r));

  // A picture 2 pixels wide: the handle is squeezed into it.
  SketchObject* thin = FreePicture({10, 10, 12, 40});
  ASSERT_TRUE(Picture_TopLeftHandle(thin, &r));
  EXPECT_EQ(r, (ShortRect{11, 11, 12, 14}));
  ASSERT_TRUE(Picture_BottomRightHandle(thin, &r));
  EXPECT_EQ(r, (ShortRect{10, 36, 11, 39}));
  EXPECT_LT(r.left, r.right);
}

// Handles are hit only on a selected picture, the top-left one first.
TEST_F(PictureResizeTest, HitHandle) {
  SketchObject* pic = FreePicture({10, 10, 16, 16});  // the two handles overlap
  ASSERT_NE(pic, nullptr);
  int which = -1;
  EXPECT_FALSE(Picture_HitHandle(pic, {12, 12}, &which));
  Sel_Add(pic);
  ASSERT_TRUE(Picture_HitHandle(pic, {12, 12}, &which));
  EXPECT_EQ(which, 1);
  ASSERT_TRUE(Picture_HitHandle(pic, {15, 15}, &which));
  EXPECT_EQ(which, 0);
  EXPECT_FALSE(Picture_HitHandle(pic, {9, 12}, &which));
  EXPECT_FALSE(Picture_HitHandle(pic, {16, 16}, &which));
}

// Dragging keeps the grab offset and stops at 12 by 12 pixels; with keep
// aspect the height follows the natural ratio and the width snaps to the
// natural width within 5 pixels.
TEST_F(PictureResizeTest, ResizeTo) {
  struct Case {
    const char* what;
    ShortPoint grab;
    ShortPoint to;
    int keepAspect;
    ShortRect bounds;
  };
  // The picture is {100, 100, 300, 200}, natural size 200 by 100.
  const Case cases[] = {
      {"bottom-right", {298, 198}, {348, 248}, 0, {100, 100, 350, 250}},
      {"past the top-left", {298, 198}, {0, 0}, 0, {100, 100, 112, 112}},
      {"top-left", {102, 102}, {52, 82}, 0, {50, 80, 300, 200}},
      {"top-left past the other", {102, 102}, {500, 500}, 0, {288, 188, 300, 200}},
      {"aspect", {298, 198}, {398, 198}, 1, {100, 100, 400, 250}},
      {"snap", {298, 198}, {303, 130}, 1, {100, 100, 300, 200}},
      {"no snap", {298, 198}, {304, 130}, 1, {100, 100, 306, 203}},
      {"aspect top-left", {102, 102}, {2, 0}, 1, {0, 50, 300, 200}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SketchObject* pic = FreePicture({100, 100, 300, 200}, 200, 100);
    ASSERT_NE(pic, nullptr);
    Sel_Add(pic);
    ASSERT_TRUE(Picture_BeginResize(pic, k.grab));
    EXPECT_EQ(Picture_Resizing(), pic);
    Picture_ResizeTo(k.to, k.keepAspect);
    EXPECT_EQ(pic->bounds, k.bounds);
    EXPECT_EQ(P(pic)->width, k.bounds.right - k.bounds.left);
    EXPECT_EQ(P(pic)->height, k.bounds.bottom - k.bounds.top);
    Picture_EndResize();
    EXPECT_EQ(Picture_Resizing(), nullptr);
    Sel_Clear();
  }
}

// Keep aspect without a natural size resizes freely instead of dividing by 0;
// a drag to the far end of the pixel range does not wrap the corners.
TEST_F(PictureResizeTest, ResizeEdges) {
  SketchObject* pic = FreePicture({0, 0, 50, 50}, 0, 40);
  ASSERT_NE(pic, nullptr);
  Sel_Add(pic);
  ASSERT_TRUE(Picture_BeginResize(pic, {48, 48}));
  Picture_ResizeTo({80, 90}, 1);
  EXPECT_EQ(pic->bounds, (ShortRect{0, 0, 82, 92}));
  Picture_ResizeTo({32767, 32767}, 0);
  EXPECT_EQ(pic->bounds, (ShortRect{0, 0, 32767, 32767}));
  EXPECT_EQ(pic->exists, 1);
  Picture_EndResize();

  SketchObject* tall = FreePicture({-32000, -32000, -31900, -31900}, 1, 32767);
  Sel_Add(tall);
  ASSERT_TRUE(Picture_BeginResize(tall, {-31902, -31902}));
  Picture_ResizeTo({32767, 0}, 1);
  EXPECT_LE(tall->bounds.left, tall->bounds.right);
  EXPECT_LE(tall->bounds.top, tall->bounds.bottom);
  EXPECT_EQ(tall->bounds.bottom, 32767);

  // Missing the handles starts nothing.
  Picture_EndResize();
  EXPECT_FALSE(Picture_BeginResize(pic, {20, 20}));
  EXPECT_EQ(Picture_Resizing(), nullptr);
  Picture_ResizeTo({5, 5}, 0);  // nothing grabbed: nothing happens
}

// A resize is one undo group: undo restores the old corners, redo the new.
TEST_F(PictureResizeTest, UndoAndRedo) {
  SketchObject* pic = FreePicture({100, 100, 300, 200}, 200, 100);
  ASSERT_NE(pic, nullptr);
  Sel_Add(pic);
  ASSERT_TRUE(Picture_BeginResize(pic, {298, 198}));
  ASSERT_NE(sketch->undoNewestDone, nullptr);
  EXPECT_EQ(sketch->undoNewestDone->label, kUndoLabelResizePicture);
  Picture_ResizeTo({400, 260}, 0);
  Picture_EndResize();
  const ShortRect resized{100, 100, 402, 262};
  ASSERT_EQ(pic->bounds, resized);

  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(pic->bounds, (ShortRect{100, 100, 300, 200}));
  EXPECT_EQ(P(pic)->width, 200);
  EXPECT_EQ(P(pic)->height, 100);
  ASSERT_EQ(Undo_Replay(0), 0);
  EXPECT_EQ(pic->bounds, resized);
  EXPECT_EQ(P(pic)->width, 302);
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(pic->bounds, (ShortRect{100, 100, 300, 200}));
}

// Without memory for the undo group the drag still works.
TEST_F(PictureResizeTest, ResizeWithoutUndoMemory) {
  SketchObject* pic = FreePicture({0, 0, 100, 100});
  ASSERT_NE(pic, nullptr);
  Sel_Add(pic);
  UndoRecord* before = sketch->undoNewestDone;
  Mem_TestFailCalls(1, -1);
  const int began = Picture_BeginResize(pic, {98, 98});
  Mem_TestFailReset();
  ASSERT_TRUE(began);
  EXPECT_EQ(sketch->undoNewestDone, before);
  Picture_ResizeTo({150, 150}, 0);
  EXPECT_EQ(pic->bounds, (ShortRect{0, 0, 152, 152}));
}
