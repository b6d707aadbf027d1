// Device-context state, objects and their rules, mapping and clipping, on
// the recording backend.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/base/mem.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_backend.h"
#include "platform/gdi/gdi_recording.h"
#include "tests/engine/base/mem_fixture.h"
#include "tests/support/gdi_balance.h"

namespace {

// Checks device-context state through a DC whose backend needs no real display. The fixture makes
// a new DC for each test that uses it, so those tests start from default state and read results
// back through the layer's own getters. Later tests use other set-ups: one group makes allocations
// fail on purpose, and the last borrows screen DCs through a factory that counts what it makes.
// Live object and DC counts are the shared measure of ownership, so a test that compares them
// takes its baseline first and must give back whatever it created.
class GdiStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiRecOptions o = GdiRec_DefaultOptions("view");
    dc = GdiRec_CreateDc(&o);
  }
  void TearDown() override { Gdi_DeleteDC(dc); }
  GdiDc* dc = nullptr;
};

TEST_F(GdiStateTest, SavedStatesRestoreByAbsoluteAndRelativeLevel) {
  struct Case {
    int32_t level;
    int32_t result;
    int32_t depthAfter;
    ColorRef colorAfter;  // text colours 1, 2, 3 were current when depths 1, 2, 3 were saved
  };
  // A positive level names a save by its number and a negative one counts back from the newest;
  // either way that save and the ones above it are gone afterwards. With three saves, level 2
  // leaves depth 1 and colour 2, and -3 reaches the same save as 1. Zero, 4 and -4 name no save,
  // so they return 0 and leave depth 3 and colour 4.
  const Case cases[] = {
      {-1, 1, 2, 3}, {-3, 1, 0, 1}, {1, 1, 0, 1}, {3, 1, 2, 3},
      {2, 1, 1, 2},  {0, 0, 3, 4},  {4, 0, 3, 4}, {-4, 0, 3, 4},
  };
  // The refused levels leave all three saves in place, so each case first drains the stack;
  // otherwise the next SaveDC would not return 1.
  for (const Case& c : cases) {
    while (Gdi_SaveDepth(dc) > 0) Gdi_RestoreDC(dc, -1);
    for (ColorRef color = 1; color <= 3; ++color) {
      Gdi_SetTextColor(dc, color);
      EXPECT_EQ(Gdi_SaveDC(dc), static_cast<int32_t>(color));
    }
    // Colour 4 is never saved, so reading it back shows that a refused restore changed nothing.
    Gdi_SetTextColor(dc, 4);
    EXPECT_EQ(Gdi_RestoreDC(dc, c.level), c.result) << c.level;
    EXPECT_EQ(Gdi_SaveDepth(dc), c.depthAfter) << c.level;
    EXPECT_EQ(Gdi_GetTextColor(dc), c.colorAfter) << c.level;
  }
}

// Saved states' slots are reused by later saves: each restore gives back
// exactly what its own save held (clip, objects), never a slot's earlier
// state, and a slot given up holds nothing.
TEST_F(GdiStateTest, SavesAfterRestoresGiveBackTheirOwnState) {
  struct Round {
    int32_t depth;  // saves before the one checked
    GdiRect clip;   // set before the checked save; right 0: no clip
    GdiRect box;    // the clip box after the restore
  };
  // The order of rounds matters. The second saves no clip where the first saved one, and the
  // fourth saves no clip at the second level, where the third round had left a 599 by 399 clip. A
  // stale clip would show up as a box smaller than 640 by 480.
  const Round rounds[] = {
      {0, {10, 20, 100, 200}, {10, 20, 100, 200}},
      {0, {0, 0, 0, 0}, {0, 0, 640, 480}},
      {2, {5, 6, 7, 8}, {5, 6, 7, 8}},
      {1, {0, 0, 0, 0}, {0, 0, 640, 480}},
      {0, {30, 0, 60, 10}, {30, 0, 60, 10}},
  };
  for (const Round& r : rounds) {
    // Labels a failure with depth and left edge in one number: the third round reads 2005.
    SCOPED_TRACE(r.depth * 1000 + r.clip.left);
    for (int32_t i = 0; i < r.depth; ++i) {
      Gdi_IntersectClipRect(dc, 0, 0, 600 - i, 400 - i);
      Gdi_SaveDC(dc);
    }
    // Drops the clip left by the preceding saves, which would otherwise narrow the checked one:
    // the fourth round would report 600 by 400 instead of the whole surface.
    Gdi_SelectClipRgn(dc, nullptr);
    if (r.clip.right > 0) {
      Gdi_IntersectClipRect(dc, r.clip.left, r.clip.top, r.clip.right, r.clip.bottom);
    }
    // The pen is selected before the save and replaced after it, so only the saved state holds it
    // and only the restore can bring it back.
    GdiObject* pen = Gdi_CreatePen(kPsSolid, 0, 0xFF);
    GdiObject* stock = Gdi_SelectObject(dc, pen);
    EXPECT_EQ(Gdi_SaveDC(dc), r.depth + 1);
    Gdi_SelectObject(dc, stock);
    // Puts a clip in force that differs from every expected box, so a restore that forgot the clip
    // would be noticed.
    GdiObject* region = Gdi_CreateRectRgn(1, 2, 3, 4);
    Gdi_SelectClipRgn(dc, region);
    Gdi_DeleteObject(region);
    EXPECT_EQ(Gdi_RestoreDC(dc, -1), 1);
    GdiRect box{};
    Gdi_GetClipBox(dc, &box);
    EXPECT_EQ(box.left, r.box.left);
    EXPECT_EQ(box.top, r.box.top);
    EXPECT_EQ(box.right, r.box.right);
    EXPECT_EQ(box.bottom, r.box.bottom);
    EXPECT_EQ(Gdi_GetCurrentObject(dc, kGdiObjPen), pen);
    // The restore made the pen current again, so it has to be deselected once more before it can
    // be deleted.
    Gdi_SelectObject(dc, stock);
    EXPECT_EQ(Gdi_DeleteObject(pen), 1);  // no slot still holds it
    while (Gdi_SaveDepth(dc) > 0) Gdi_RestoreDC(dc, -1);
    // Draining the stack brings back the clip of the oldest save, which must not carry over into
    // the next round's intersections.
    Gdi_SelectClipRgn(dc, nullptr);
  }
}

TEST_F(GdiStateTest, ObjectsInUseCannotBeDeleted) {
  const int32_t live = Gdi_LiveObjectCount();
  GdiObject* pen = Gdi_CreatePen(kPsSolid, 0, 0xFF);
  EXPECT_EQ(Gdi_LiveObjectCount(), live + 1);
  // Selecting returns the object that was current, here the default pen; the caller needs it to
  // deselect its own pen later.
  GdiObject* previous = Gdi_SelectObject(dc, pen);
  EXPECT_EQ(previous, Gdi_GetStockObject(kStockBlackPen));
  EXPECT_EQ(Gdi_DeleteObject(pen), 0);  // selected
  Gdi_SaveDC(dc);
  Gdi_SelectObject(dc, previous);
  EXPECT_EQ(Gdi_DeleteObject(pen), 0);  // held by the saved state
  // The restore moves the pen from the saved state back into the DC, so it is still in use until
  // the next select replaces it.
  Gdi_RestoreDC(dc, -1);
  EXPECT_EQ(Gdi_GetCurrentObject(dc, kGdiObjPen), pen);
  Gdi_SelectObject(dc, previous);
  EXPECT_EQ(Gdi_DeleteObject(pen), 1);
  EXPECT_EQ(Gdi_LiveObjectCount(), live);
  // Stock objects and null are refused with 0, so a caller may pass on whatever a select returned
  // without checking for a stock object.
  EXPECT_EQ(Gdi_DeleteObject(Gdi_GetStockObject(kStockNullBrush)), 0);
  EXPECT_EQ(Gdi_DeleteObject(nullptr), 0);
}

TEST_F(GdiStateTest, ABitmapLivesInOneMemoryDcAtATime) {
  GdiDc* a = Gdi_CreateCompatibleDC(dc);
  GdiDc* b = Gdi_CreateCompatibleDC(dc);
  GdiObject* bitmap = Gdi_CreateCompatibleBitmap(dc, 4, 4);
  GdiObject* stock = Gdi_SelectObject(a, bitmap);
  ASSERT_NE(stock, nullptr);
  // A refused select returns null, unlike a successful one, which returns the bitmap that was
  // there before.
  EXPECT_EQ(Gdi_SelectObject(b, bitmap), nullptr);
  EXPECT_EQ(Gdi_SelectObject(dc, bitmap), nullptr);  // not a memory DC
  // A new memory DC makes monochrome bitmaps until it has a colour one.
  GdiObject* mono = Gdi_CreateCompatibleBitmap(b, 2, 2);
  GdiBitmapInfo info{};
  Gdi_GetBitmapInfo(mono, &info);
  EXPECT_EQ(info.bitsPixel, 1);
  Gdi_DeleteObject(mono);
  Gdi_DeleteDC(a);  // gives the bitmap up
  // This select also gives the second DC a colour bitmap, which is why the next compatible bitmap
  // has 32 bits per pixel where the earlier one had 1.
  EXPECT_NE(Gdi_SelectObject(b, bitmap), nullptr);
  GdiObject* colour = Gdi_CreateCompatibleBitmap(b, 2, 2);
  Gdi_GetBitmapInfo(colour, &info);
  EXPECT_EQ(info.bitsPixel, 32);
  Gdi_DeleteObject(colour);
  // The DC goes first because it still holds the bitmap, and deleting a selected object returns 0.
  Gdi_DeleteDC(b);
  EXPECT_EQ(Gdi_DeleteObject(bitmap), 1);
}

TEST_F(GdiStateTest, BalanceNoticesWhatACallLeftBehind) {
  // Taken before the brush is made, so the brush counts as left behind until it is deleted.
  GdiBalance balance(dc);
  GdiObject* brush = Gdi_CreateSolidBrush(0xFF);
  Gdi_SaveDC(dc);
  Gdi_SelectObject(dc, brush);
  EXPECT_FALSE(balance.Check());
  // Restoring undoes both the save and the brush's selection, which leaves the brush free to be
  // deleted.
  Gdi_RestoreDC(dc, -1);
  EXPECT_FALSE(balance.Check());  // the brush is still alive
  Gdi_DeleteObject(brush);
  EXPECT_TRUE(balance.Check());
}

TEST_F(GdiStateTest, BrushOriginIsTakenModuloEight) {
  struct Case {
    GdiPoint in, out;
  };
  // The result lies in 0 to 7 for negative input too, unlike C++'s % operator: -13 becomes 3
  // because -13 + 16 = 3, and -8 becomes 0.
  const Case cases[] = {
      {{3, 5}, {3, 5}}, {{8, 17}, {0, 1}}, {{-1, -8}, {7, 0}}, {{-13, -3}, {3, 5}}};
  for (const Case& c : cases) {
    Gdi_SetBrushOrgEx(dc, c.in.x, c.in.y, nullptr);
    GdiPoint now{};
    // The setter hands back the origin it replaces, so setting zero is how the stored value is
    // read.
    Gdi_SetBrushOrgEx(dc, 0, 0, &now);
    EXPECT_EQ(now.x, c.out.x) << c.in.x;
    EXPECT_EQ(now.y, c.out.y) << c.in.y;
  }
}

TEST_F(GdiStateTest, MappingConvertsBothWays) {
  struct Case {
    int32_t mode;
    GdiSize window, viewport;
    GdiPoint windowOrg, viewportOrg;
    GdiPoint logical, device;
  };
  // A device coordinate is (logical - window origin) * viewport extent / window extent + viewport
  // origin. Text mode ignores the extents: 7 - 10 - 4 = -7. The zoom row gives 10 * 1500 / 1000 -
  // 30 = -15. Halves go towards positive infinity, so 1.5 becomes 2 and -1.5 becomes -1. The
  // isotropic row has scales 4 and 2 and uses the smaller for both axes, so 5 becomes 10 twice.
  const Case cases[] = {
      {kMmText, {1, 1}, {1, 1}, {0, 0}, {0, 0}, {7, -3}, {7, -3}},
      {kMmText, {5, 5}, {9, 9}, {10, 20}, {-4, 2}, {7, 3}, {-7, -15}},
      // The view's zoom: window extent 1000, viewport the zoomed size.
      {kMmAnisotropic, {1000, 1000}, {1500, 2000}, {0, 0}, {-30, -40}, {10, 10}, {-15, -20}},
      {kMmAnisotropic, {2, 2}, {1, -1}, {0, 0}, {0, 0}, {3, 3}, {2, -1}},  // halves round up
      {kMmIsotropic, {10, 10}, {40, 20}, {0, 0}, {0, 0}, {5, 5}, {10, 10}},
  };
  for (const Case& c : cases) {
    Gdi_SetMapMode(dc, c.mode);
    Gdi_SetWindowExtEx(dc, c.window.cx, c.window.cy, nullptr);
    Gdi_SetViewportExtEx(dc, c.viewport.cx, c.viewport.cy, nullptr);
    Gdi_SetWindowOrgEx(dc, c.windowOrg.x, c.windowOrg.y, nullptr);
    Gdi_SetViewportOrgEx(dc, c.viewportOrg.x, c.viewportOrg.y, nullptr);
    GdiPoint p = c.logical;
    Gdi_LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, c.device.x) << c.mode;
    EXPECT_EQ(p.y, c.device.y) << c.mode;
  }
  // Back from device pixels.
  Gdi_SetMapMode(dc, kMmAnisotropic);
  Gdi_SetWindowExtEx(dc, 1000, 1000, nullptr);
  Gdi_SetViewportExtEx(dc, 2000, 2000, nullptr);
  Gdi_SetWindowOrgEx(dc, 0, 0, nullptr);
  Gdi_SetViewportOrgEx(dc, -30, 0, nullptr);
  // The inverse removes the viewport origin before scaling: (10 + 30) * 1000 / 2000 = 20 across,
  // and 10 / 2 = 5 down.
  GdiPoint p{10, 10};
  Gdi_DPtoLP(dc, &p, 1);
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, 5);
  EXPECT_EQ(Gdi_SetWindowExtEx(dc, 0, 10, nullptr), 0);  // a zero extent is refused
}

TEST_F(GdiStateTest, ClipBoxFollowsIntersectionsAndRegions) {
  GdiRect box{};
  ASSERT_EQ(Gdi_GetClipBox(dc, &box), 1);
  EXPECT_EQ(box.right, 640);
  Gdi_IntersectClipRect(dc, 10, 20, 100, 200);
  // Successive rectangles narrow the clip: the larger of each left and top and the smaller of each
  // right and bottom remain, giving 50, 20, 100, 150.
  Gdi_IntersectClipRect(dc, 50, 0, 300, 150);
  Gdi_GetClipBox(dc, &box);
  EXPECT_EQ(box.left, 50);
  EXPECT_EQ(box.top, 20);
  EXPECT_EQ(box.right, 100);
  EXPECT_EQ(box.bottom, 150);
  Gdi_IntersectClipRect(dc, 0, 0, 5, 5);
  EXPECT_EQ(Gdi_GetClipBox(dc, &box), 0);               // nothing left
  GdiObject* region = Gdi_CreateRectRgn(30, 40, 1, 2);  // corners in any order
  // Selecting a region returns the region itself, not a previous object, and it replaces the clip;
  // intersecting with the empty clip would have left nothing.
  EXPECT_EQ(Gdi_SelectObject(dc, region), region);
  Gdi_GetClipBox(dc, &box);
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.bottom, 40);
  Gdi_DeleteObject(region);  // the DC keeps a copy
  Gdi_GetClipBox(dc, &box);
  EXPECT_EQ(box.right, 30);
  // A null region removes the clip, so the box is the whole surface again.
  Gdi_SelectClipRgn(dc, nullptr);
  Gdi_GetClipBox(dc, &box);
  EXPECT_EQ(box.right, 640);
}

TEST_F(GdiStateTest, ModesRefuseCodesTheyDoNotHave) {
  // A successful set returns the previous mode, so 0 can only mean refusal; the getter below
  // confirms that the refused codes left the mode alone.
  EXPECT_EQ(Gdi_SetROP2(dc, kR2XorPen), kR2CopyPen);
  EXPECT_EQ(Gdi_SetROP2(dc, 0), 0);
  EXPECT_EQ(Gdi_SetROP2(dc, kR2Count), 0);
  EXPECT_EQ(Gdi_GetROP2(dc), kR2XorPen);
  EXPECT_EQ(Gdi_SetBkMode(dc, 3), 0);
  EXPECT_EQ(Gdi_GetBkMode(dc), kBkOpaque);
  EXPECT_EQ(Gdi_CreatePen(kPsStyleCount, 0, 0), nullptr);
  EXPECT_EQ(Gdi_CreateHatchBrush(-1, 0), nullptr);
  EXPECT_EQ(Gdi_GetStockObject(9), nullptr);
  EXPECT_EQ(Gdi_CreateCompatibleBitmap(dc, 0, 5), nullptr);
}

// Builds on the memory fixture instead of the DC one, so its tests create and delete their own DC.
class GdiFailingTest : public MemFixture {};

TEST_F(GdiFailingTest, FailedAllocationsMakeNothing) {
  GdiRecOptions o = GdiRec_DefaultOptions("view");
  GdiDc* dc = GdiRec_CreateDc(&o);
  const int32_t live = Gdi_LiveObjectCount();
  const int32_t dcs = Gdi_LiveDcCount();
  // The first number is the allocation call to refuse and the second how many to refuse from
  // there; -1 goes on until the reset. The DC is made before this, as it needs memory itself.
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(Gdi_CreatePen(kPsSolid, 0, 0), nullptr);
  EXPECT_EQ(Gdi_CreateSolidBrush(0), nullptr);
  EXPECT_EQ(Gdi_CreateCompatibleBitmap(dc, 10, 10), nullptr);
  EXPECT_EQ(Gdi_CreateCompatibleDC(dc), nullptr);
  GdiLogFont lf{};
  EXPECT_EQ(Gdi_CreateFontIndirect(&lf), nullptr);
  Mem_TestFailReset();
  EXPECT_EQ(Gdi_LiveObjectCount(), live);
  EXPECT_EQ(Gdi_LiveDcCount(), dcs);
  // The second allocation of a bitmap (its record after its pixels) fails too.
  Mem_TestFailCalls(2, 1);
  // By now the pixels have been granted, so this takes the path that has to undo a half-made
  // bitmap.
  EXPECT_EQ(Gdi_CreateCompatibleBitmap(dc, 10, 10), nullptr);
  Mem_TestFailReset();
  EXPECT_EQ(Gdi_LiveObjectCount(), live);
  Gdi_DeleteDC(dc);
}

// Bitmaps of every size, window-sized ones laid out for huge pages too:
// black in every pixel, written to their last one, freed whole; a refused
// allocation of their pixels or of their record makes nothing.
TEST_F(GdiFailingTest, BitmapsOfEverySizeAreBlackAndFreedWhole) {
  struct Size {
    int32_t width;
    int32_t height;
  } sizes[] = {{10, 10}, {511, 512}, {512, 512}, {670, 449}, {1024, 1024}, {1920, 1080}};
  GdiRecOptions o = GdiRec_DefaultOptions("view");
  GdiDc* dc = GdiRec_CreateDc(&o);
  const int32_t live = Gdi_LiveObjectCount();
  for (const Size& size : sizes) {
    // Each factor is widened before multiplying, so the product is not computed in 32-bit int.
    const size_t count = size_t(size.width) * size_t(size.height);
    GdiObject* bitmap = Gdi_CreateCompatibleBitmap(dc, size.width, size.height);
    ASSERT_NE(bitmap, nullptr) << size.width << " x " << size.height;
    size_t black = 0;
    // Counts matches instead of asserting on each pixel, so a failure gives one message and not up
    // to 2,073,600.
    for (size_t i = 0; i < count; ++i) black += bitmap->pixels[i] == 0xFF000000u;
    EXPECT_EQ(black, count) << size.width << " x " << size.height;
    bitmap->pixels[count - 1] = 0xFFFFFFFFu;
    EXPECT_EQ(Gdi_DeleteObject(bitmap), 1);
    // A bitmap takes two allocations, pixels and then record; each is refused in turn while the
    // other is granted.
    for (int64_t refused : {1, 2}) {
      Mem_TestFailCalls(refused, 1);
      EXPECT_EQ(Gdi_CreateCompatibleBitmap(dc, size.width, size.height), nullptr)
          << size.width << " x " << size.height << ", call " << refused << " refused";
      Mem_TestFailReset();
    }
    EXPECT_EQ(Gdi_LiveObjectCount(), live);
  }
  Gdi_DeleteDC(dc);
}

// The screen's DCs: one given back is kept for the next request.
int32_t g_screenDcsMade = 0;

// The counter tells a newly made DC from a reused one, which the caller could not see from the
// DC's state.
GdiDc* MakeScreenDc() {
  ++g_screenDcsMade;
  GdiRecOptions o = GdiRec_DefaultOptions("screen");
  return GdiRec_CreateDc(&o);
}

// Everything a caller can read of a DC's state.
std::string StateOf(GdiDc* dc) {
  GdiRect clip{};
  const int32_t clipKind = Gdi_GetClipBox(dc, &clip);
  const GdiPoint wo = Gdi_GetWindowOrg(dc), vo = Gdi_GetViewportOrg(dc),
                 at = Gdi_GetCurrentPosition(dc);
  const GdiSize we = Gdi_GetWindowExt(dc), ve = Gdi_GetViewportExt(dc);
  char text[400];
  // Pen, brush and font are written as 1 or 0 for being the stock default, so the text of two
  // different DCs can be compared.
  std::snprintf(text, sizeof text,
                "depth %d pen %d brush %d font %d text %06X bk %06X mode %d align %d map %d "
                "window %d,%d %dx%d viewport %d,%d %dx%d clip %d %d,%d,%d,%d at %d,%d",
                Gdi_SaveDepth(dc),
                Gdi_GetCurrentObject(dc, kGdiObjPen) == Gdi_GetStockObject(kStockBlackPen),
                Gdi_GetCurrentObject(dc, kGdiObjBrush) == Gdi_GetStockObject(kStockWhiteBrush),
                Gdi_GetCurrentObject(dc, kGdiObjFont) == Gdi_GetStockObject(kStockSystemFont),
                Gdi_GetTextColor(dc), Gdi_GetBkColor(dc), Gdi_GetBkMode(dc), Gdi_GetTextAlign(dc),
                Gdi_GetMapMode(dc), wo.x, wo.y, we.cx, we.cy, vo.x, vo.y, ve.cx, ve.cy, clipKind,
                clip.left, clip.top, clip.right, clip.bottom, at.x, at.y);
  return text;
}

TEST(GdiScreenTest, AScreenDcGivenBackComesBackAsANewOne) {
  Gdi_SetScreenDcFactory(MakeScreenDc);
  // The counter is global, so it is reset here for the totals of 2 and 3 below to hold.
  g_screenDcsMade = 0;
  const int32_t dcs = Gdi_LiveDcCount(), objects = Gdi_LiveObjectCount();
  GdiDc* dc = Gdi_GetDesktopDC();
  const std::string fresh = StateOf(dc);
  GdiObject* pen = Gdi_CreatePen(kPsDash, 3, 0x0000FF);
  GdiObject* brush = Gdi_CreateSolidBrush(0x00FF00);
  GdiLogFont lf{};
  lf.height = -30;
  GdiObject* font = Gdi_CreateFontIndirect(&lf);
  Gdi_SelectObject(dc, pen);
  // Saved with the pen selected, and again further down with brush and font too, so the DC is
  // given back with two saves outstanding that hold objects.
  Gdi_SaveDC(dc);
  Gdi_SelectObject(dc, brush);
  Gdi_SelectObject(dc, font);
  Gdi_SetTextColor(dc, 0x123456);
  Gdi_SetBkColor(dc, 0x654321);
  Gdi_SetBkMode(dc, kBkTransparent);
  Gdi_SetTextAlign(dc, kTaBaseline);
  Gdi_SetMapMode(dc, kMmIsotropic);
  Gdi_SetWindowExtEx(dc, 100, 100, nullptr);
  Gdi_SetViewportExtEx(dc, 50, -50, nullptr);
  Gdi_SetWindowOrgEx(dc, 3, 4, nullptr);
  Gdi_SetViewportOrgEx(dc, 5, 6, nullptr);
  Gdi_IntersectClipRect(dc, 1, 1, 5, 5);
  Gdi_MoveToEx(dc, 7, 8, nullptr);
  Gdi_SaveDC(dc);
  // Guards the later comparison: had the calls above changed nothing, finding a fresh state would
  // prove nothing.
  ASSERT_NE(StateOf(dc), fresh);
  Gdi_ReleaseDesktopDC(dc);
  // A DC kept for reuse does not count as live.
  EXPECT_EQ(Gdi_LiveDcCount(), dcs);
  // It holds none of the objects it was given.
  EXPECT_EQ(Gdi_DeleteObject(pen), 1);
  EXPECT_EQ(Gdi_DeleteObject(brush), 1);
  EXPECT_EQ(Gdi_DeleteObject(font), 1);
  EXPECT_EQ(Gdi_LiveObjectCount(), objects);
  // The kept one comes back as new; while it is out, the next is made.
  GdiDc* kept = Gdi_GetDesktopDC();
  GdiDc* made = Gdi_GetDesktopDC();
  EXPECT_EQ(kept, dc);
  // The factory ran for the very first request and for the second of this pair; the kept DC needed
  // no call.
  EXPECT_EQ(g_screenDcsMade, 2);
  EXPECT_EQ(StateOf(kept), fresh);
  EXPECT_EQ(StateOf(made), fresh);
  EXPECT_EQ(Gdi_LiveDcCount(), dcs + 2);
  Gdi_ReleaseDesktopDC(made);
  Gdi_ReleaseDesktopDC(kept);
  EXPECT_EQ(Gdi_LiveDcCount(), dcs);
  // Another factory drops the kept one: the next request makes one.
  Gdi_SetScreenDcFactory(nullptr);
  Gdi_SetScreenDcFactory(MakeScreenDc);
  Gdi_ReleaseDesktopDC(Gdi_GetDesktopDC());
  EXPECT_EQ(g_screenDcsMade, 3);
  // Removing the factory also drops the DC kept by the last release and leaves nothing behind for
  // other tests.
  Gdi_SetScreenDcFactory(nullptr);
  EXPECT_EQ(Gdi_LiveDcCount(), dcs);
}

}  // namespace
