#include "tests/engine/kinds/picture_test_util.h"

#include "engine/kinds/picture.h"
#include "engine/kinds/xform.h"

// A hung picture keeps its size and puts its top-left corner at the point in
// pixel rounding; moving the point moves the picture.
TEST_F(PictureTest, AnchoredHangsFromThePoint) {
  SketchObject* a = Point(10.4, 20.6);
  SketchObject* pic = Picture(kTypePictureAnchored, {a}, 40, 30, 80, 60);
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->bounds, (ShortRect{10, 21, 50, 51}));
  EXPECT_EQ(pic->exists, 1);
  EXPECT_EQ(P(pic)->naturalWidth, 80);
  EXPECT_EQ(P(pic)->naturalHeight, 60);
  MovePoint(a, -5.5, 100);
  Obj_Recompute(pic, nullptr, 1);
  EXPECT_EQ(pic->bounds, (ShortRect{-5, 100, 35, 130}));
  // Without a size there is nothing to show.
  SketchObject* empty = Picture(kTypePictureAnchored, {a}, 0, 30, 0, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->exists, 0);
}

// A stretched picture is the box of its two points in either order; equal x
// or equal y leaves it without area, so it does not exist.
TEST_F(PictureTest, BetweenPointsIsTheBoxOfThePoints) {
  struct Case {
    double ax, ay, bx, by;
    ShortRect bounds;
    int16_t w, h;
    int32_t exists;
  };
  const Case cases[] = {
      {10, 20, 110, 70, {10, 20, 110, 70}, 100, 50, 1},
      {110.4, 70.5, 10, 20, {10, 20, 110, 71}, 100, 51, 1},
      {110, 20, 10, 70, {10, 20, 110, 70}, 100, 50, 1},
      {50, 20, 50.3, 70, {50, 20, 50, 70}, 0, 50, 0},
      {10, 40, 110, 39.6, {10, 40, 110, 40}, 100, 0, 0},
      {-40000, -40000, 40000, 40000, {-30000, -30000, 30000, 30000}, 32767, 32767, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ax);
    SketchObject* pic =
        Picture(kTypePictureBetweenPoints, {Point(k.ax, k.ay), Point(k.bx, k.by)}, 5, 5, 5, 5);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->bounds, k.bounds);
    EXPECT_EQ(P(pic)->width, k.w);
    EXPECT_EQ(P(pic)->height, k.h);
    EXPECT_EQ(pic->exists, k.exists);
  }
}

// A picture's image data goes with it; init without a size clears it, and a
// creation that is given up releases nothing of the caller's.
TEST_F(PictureTest, InitAndDestroy) {
  SketchObject* pic = FreePicture({0, 0, 10, 10});
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(P(pic)->metafile, nullptr);
  EXPECT_EQ(P(pic)->dib, nullptr);
  EXPECT_EQ(P(pic)->naturalWidth, 0);
  P(pic)->dib = Mem_Alloc(100, 0);
  ASSERT_NE(P(pic)->dib, nullptr);
  Picture_Destroy(pic);
  EXPECT_EQ(P(pic)->dib, nullptr);
  EXPECT_EQ(Picture_Init(nullptr, nullptr), 1);
}

// The kind's mapping moves the picture's box and keeps its size.
TEST_F(PictureTest, MappingMovesTheBox) {
  SketchObject* pic = FreePicture({10, 20, 50, 50});
  SketchObject* image = FreePicture({10, 20, 50, 50});
  ASSERT_TRUE(pic && image);
  auto shift = [](const double* s, double* d, int32_t count, const XformParams*) {
    if (count > 0) {
      d[0] = s[0] + 100;
      d[1] = s[1] - 7;
    }
  };
  ObjectKindTable[kKindPicture].map(pic, image, nullptr, shift);
  EXPECT_EQ(image->bounds, (ShortRect{110, 13, 150, 43}));
  EXPECT_EQ(ObjectKindTable[kKindPicture].imageKind, kKindPicture);
}
