// The resize table: anchored rows, the two groups that share the height
// change, centring on odd and even widths, missing controls.
#include "dialogs/resize_layout.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A window of controls by id.
struct FakeWindow {
  std::map<uint16_t, DlgRect> rects;
  DlgControlRects Ops() {
    return DlgControlRects{this,
                           [](void* w, uint16_t id, DlgRect* r) -> int32_t {
                             auto& m = static_cast<FakeWindow*>(w)->rects;
                             auto it = m.find(id);
                             if (it == m.end()) return 0;
                             *r = it->second;
                             return 1;
                           },
                           [](void* w, uint16_t id, const DlgRect* r) {
                             static_cast<FakeWindow*>(w)->rects[id] = *r;
                           }};
  }
};

TEST(ResizeLayoutTest, AnchoredRowsFollowTheChange) {
  FakeWindow w;
  w.rects = {{10, {5, 5, 95, 20}}, {11, {60, 80, 95, 95}}, {12, {5, 30, 95, 70}}};
  const ResizeLayoutRow rows[] = {
      {10, kResizeStretchRight, 500},  // a minimum height outside a group is not used
      {11, kResizeMoveRight | kResizeMoveDown, 0},
      {12, kResizeStretchRight | kResizeStretchDown, 0},
      {99, kResizeMoveDown, 0},  // no such control
      {0, 0, 0},
  };
  DlgSize previous = {100, 100};
  const DlgControlRects ops = w.Ops();
  Dlg_ApplyResizeLayout(&ops, rows, &previous, 130, 90);
  EXPECT_EQ(w.rects[10], (DlgRect{5, 5, 125, 20}));
  EXPECT_EQ(w.rects[11], (DlgRect{90, 70, 125, 85}));
  EXPECT_EQ(w.rects[12], (DlgRect{5, 30, 125, 60}));
  EXPECT_EQ(w.rects.count(99), 0u);
  EXPECT_EQ(previous.cx, 130);
  EXPECT_EQ(previous.cy, 90);
  // A null table changes nothing, not even the size.
  Dlg_ApplyResizeLayout(&ops, nullptr, &previous, 10, 10);
  EXPECT_EQ(previous.cx, 130);
}

TEST(ResizeLayoutTest, TheGroupListedLastTakesTheHeightDownToItsMinimum) {
  // Two lists of the upper group over controls of the lower group; the
  // upper group's run comes last, so it decides.
  const ResizeLayoutRow rows[] = {
      {4, kResizeStretchDown | kResizeGroup2, 0},
      {1, kResizeStretchRight | kResizeStretchDown | kResizeGroup1, 36},
      {2, kResizeStretchRight | kResizeStretchDown | kResizeGroup1, 36},
      {3, kResizeMoveDown | kResizeGroup2, 0},
      {0, 0, 0},
  };
  auto start = []() {
    FakeWindow w;
    w.rects = {
        {1, {0, 0, 100, 50}}, {2, {0, 0, 100, 60}}, {3, {0, 70, 100, 90}}, {4, {0, 100, 100, 120}}};
    return w;
  };
  struct Case {
    int32_t newHeight;
    int32_t g1;  // what the upper lists grow by
  };
  // Growing: the upper group takes it all. Shrinking by 30: the 50-pixel
  // list would drop to 20, so it is held at 36 (g1 = -14) and the lower
  // group takes the other -16.
  for (const Case& c : {Case{200, 60}, Case{110, -14}}) {
    FakeWindow w = start();
    DlgSize previous = {100, 140};
    const DlgControlRects ops = w.Ops();
    Dlg_ApplyResizeLayout(&ops, rows, &previous, 100, c.newHeight);
    const int32_t dy = c.newHeight - 140;
    const int32_t g2 = dy - c.g1;
    EXPECT_EQ(w.rects[1].bottom, 50 + c.g1) << c.newHeight;
    EXPECT_EQ(w.rects[2].bottom, 60 + c.g1) << c.newHeight;
    EXPECT_EQ(w.rects[3], (DlgRect{0, 70 + c.g1, 100, 90 + c.g1 + g2})) << c.newHeight;
    EXPECT_EQ(w.rects[4], (DlgRect{0, 100 + c.g1, 100, 120 + dy})) << c.newHeight;
  }
}

TEST(ResizeLayoutTest, CentredControlsMoveByTheChangeOfHalfTheSize) {
  struct Case {
    int32_t from;
    int32_t to;
    int32_t moved;
  };
  const Case cases[] = {
      {100, 101, 0}, {101, 102, 1}, {100, 99, -1}, {101, 100, 0}, {100, 140, 20}, {7, 0, -3},
  };
  const ResizeLayoutRow rows[] = {{5, kResizeCentreX | kResizeCentreY, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    FakeWindow w;
    w.rects = {{5, {40, 40, 60, 60}}};
    DlgSize previous = {c.from, c.from};
    const DlgControlRects ops = w.Ops();
    Dlg_ApplyResizeLayout(&ops, rows, &previous, c.to, c.to);
    EXPECT_EQ(w.rects[5], (DlgRect{40 + c.moved, 40 + c.moved, 60 + c.moved, 60 + c.moved}))
        << c.from << " -> " << c.to;
  }
}

}  // namespace
