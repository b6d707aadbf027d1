// Pointer drags through the motion engine: each kind moves the planned
// objects from their start geometry and recomputes exactly what depends on
// them in construction order; undo and redo of a drag restore positions and
// the selection.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/doc/undo_replay.h"
#include "engine/kinds/point.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/undo.h"
#include "interact/toolbox.h"
#include "interact/tools.h"
#include "tests/interact/motion_fixture.h"

namespace {

class MotionDragTest : public MotionTest {
 protected:
  // a, b free; s = ab; m its midpoint; c a free point on its own; n the
  // midpoint of (m, c).
  void Build() {
    a = Point(100, 100);
    b = Point(200, 100);
    c = Point(300, 300);
    s = Make(kTypeSegment, {a, b});
    m = Make(kTypeMidpoint, {s});
    t = Make(kTypeSegment, {m, c});
    n = Make(kTypeMidpoint, {t});
    ASSERT_TRUE(a && b && c && s && m && t && n);
  }
  SketchObject *a = nullptr, *b = nullptr, *c = nullptr, *s = nullptr, *m = nullptr, *t = nullptr,
               *n = nullptr;
};

using Listed = std::vector<std::pair<SketchObject*, int32_t>>;

// Each kind of drag: the dragged point follows the pointer by its
// transformation, every step starting again from the start geometry, and the
// update list holds the moved point and its dependants in construction order
// (c, which depends on nothing that moves, is not listed).
TEST_F(MotionDragTest, EachKindRecomputesItsDependantsInConstructionOrder) {
  struct Case {
    const char* what;
    int32_t tool;
    int32_t label;
    double toX, toY;  // the pointer's last position, pressed at a
    double wantX, wantY;
  };
  // The centre is (100, 200): a sits 100 above it.
  const Case cases[] = {
      {"translate", kToolTranslate, kUndoLabelTranslate, 130, 90, 130, 90},
      {"rotate a quarter turn", kToolRotate, kUndoLabelRotate, 200, 200, 200, 200},
      {"dilate by one half", kToolDilate, kUndoLabelDilate, 100, 150, 100, 150},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Build();
    SketchObject* centre = Point(100, 200);
    ASSERT_EQ(Mark_Set(kMarkCentre, centre, 0), 1);
    ASSERT_EQ(Tool_SetType(k.tool), 1);
    const int32_t mode = k.tool == kToolRotate   ? kDragModeRotate
                         : k.tool == kToolDilate ? kDragModeDilate
                                                 : kDragModeTranslate;
    ASSERT_EQ(Drag({a}, 100, 100, k.label, mode), 1);
    // Wandering first: the last position alone counts.
    EXPECT_EQ(MoveTo(170, 40), 1);
    EXPECT_EQ(MoveTo(k.toX, k.toY), 1);
    EXPECT_NEAR(X(a), k.wantX, 1e-9);
    EXPECT_NEAR(Y(a), k.wantY, 1e-9);
    EXPECT_NEAR(X(m), (X(a) + 200) / 2, 1e-9);
    EXPECT_NEAR(X(n), (X(m) + 300) / 2, 1e-9);
    EXPECT_NEAR(Y(n), (Y(m) + 300) / 2, 1e-9);
    EXPECT_EQ(UpdateList(), (Listed{{a, kUpdateMoved},
                                    {s, kUpdateRecomputed},
                                    {m, kUpdateAllParentsMove},
                                    {t, kUpdateRecomputed},
                                    {n, kUpdateAllParentsMove}}));
    EXPECT_EQ(b->motionRole, kUpdateNone);
    EXPECT_EQ(c->motionRole, kUpdateNone);
    // The dirty area covers where the moved objects were and are.
    EXPECT_LE(sketch->dirtyRect.left, static_cast<int16_t>(std::fmin(X(a), 100) - 3));
    Motion_EndDrag();
    EXPECT_TRUE(UpdateList().empty());
    EXPECT_EQ(a->motionRole, kUpdateNone);
    Tool_SetType(kToolTranslate);
    for (SketchObject* o : {n, t, m, s, c, b, a, centre}) Obj_Destroy(o, 1, 1);
  }
}

// Each step recomputes the update list in one walk over its array; without
// the array (it could not be had) the walk through the list's links gives
// the same geometry and dirty area.
TEST_F(MotionDragTest, AStepWithoutTheUpdateArrayRecomputesTheSame) {
  struct Step {
    double ax, ay, mx, my, nx, ny;
    ShortRect dirty;
  };
  std::vector<Step> runs[2];
  for (int withArray = 1; withArray >= 0; --withArray) {
    SCOPED_TRACE(withArray);
    Build();
    ASSERT_EQ(Tool_SetType(kToolTranslate), 1);
    ASSERT_EQ(Drag({a}, 100, 100), 1);
    for (int i = 0; i < 3; ++i) {
      sketch->dirtyRect = kShortRectEmpty;
      EXPECT_EQ(MoveTo(110 + 20 * i, 90 - 10 * i), 1);
      MotionBlock& block = sketch->redraw.motion;
      // Built at the first step; taken away after it in the second run.
      if (withArray || i == 0) EXPECT_NE(block.updateEntries, nullptr);
      if (!withArray) {
        Mem_Free(block.updateEntries);
        block.updateEntries = nullptr;
      }
      runs[withArray].push_back({X(a), Y(a), X(m), Y(m), X(n), Y(n), sketch->dirtyRect});
    }
    Motion_EndDrag();
    EXPECT_EQ(sketch->redraw.motion.updateEntries, nullptr);
    for (SketchObject* o : {n, t, m, s, c, b, a}) Obj_Destroy(o, 1, 1);
  }
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (size_t i = 0; i < runs[0].size(); ++i) {
    SCOPED_TRACE(i);
    const Step& p = runs[1][i];
    const Step& q = runs[0][i];
    EXPECT_EQ(std::vector<double>({p.ax, p.ay, p.mx, p.my, p.nx, p.ny}),
              std::vector<double>({q.ax, q.ay, q.mx, q.my, q.nx, q.ny}));
    EXPECT_EQ(std::vector<int16_t>({p.dirty.left, p.dirty.top, p.dirty.right, p.dirty.bottom}),
              std::vector<int16_t>({q.dirty.left, q.dirty.top, q.dirty.right, q.dirty.bottom}));
  }
}

// Dragging a segment moves both its endpoints; the segment follows by
// recompute.
TEST_F(MotionDragTest, DraggingASegmentMovesItsEndpoints) {
  Build();
  ASSERT_EQ(Drag({s}, 150, 100), 1);
  EXPECT_EQ(MoveTo(150, 120), 1);
  EXPECT_EQ(Y(a), 120);
  EXPECT_EQ(Y(b), 120);
  EXPECT_EQ(X(c), 300);
  EXPECT_EQ(Y(m), 120);
  EXPECT_EQ(a->motionRole, kUpdateMoved);
  EXPECT_EQ(b->motionRole, kUpdateMoved);
  EXPECT_EQ(s->motionRole, kUpdateAllParentsMove);
}

// A rotation whose press point is the centre is the identity; with no
// drag list nothing starts and nothing is recorded.
TEST_F(MotionDragTest, RotatingFromTheCentreDoesNothing) {
  Build();
  ASSERT_EQ(Mark_Set(kMarkCentre, a, 0), 1);
  ASSERT_EQ(Tool_SetType(kToolRotate), 1);
  ASSERT_EQ(Drag({b}, 100, 100, kUndoLabelRotate, kDragModeRotate), 1);
  EXPECT_EQ(MoveTo(40, 170), 1);
  EXPECT_EQ(X(b), 200);
  EXPECT_EQ(Y(b), 100);
  Motion_EndDrag();
  const int groups = UndoGroups();
  const UndoHeader header{kUndoLabelTranslate, kUndoFormNone, 0, nullptr};
  EXPECT_EQ(Motion_BeginDrag(At(0, 0), nullptr, &header, nullptr), 0);
  EXPECT_EQ(UndoGroups(), groups);
  Tool_SetType(kToolTranslate);
}

// Undo puts every moved object back and selects what was selected; redo
// moves them again; the same group serves both.
TEST_F(MotionDragTest, UndoAndRedoOfADragRestorePositionsAndReselect) {
  Build();
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {c, b});
  SketchObject* on = Make(kTypePointOnPath, {circle}, Doubles({0.6, 0.8}));
  ASSERT_TRUE(circle && on);
  const double onX = X(on);
  const double onY = Y(on);
  Select({a, on});
  ASSERT_EQ(Drag({a, on}, 100, 100), 1);
  EXPECT_EQ(NewestItems(),
            (std::vector<uint32_t>{kUndoItemStatesMoves, kUndoItemKindGeometry, kUndoItemSelect}));
  EXPECT_EQ(MoveTo(60, 140), 1);
  Motion_EndDrag();
  EXPECT_EQ(X(a), 60);
  EXPECT_NE(X(on), onX);
  const double movedOnX = X(on);
  const double movedMX = X(m);
  Sel_Clear();

  ASSERT_EQ(Undo_Replay(1), kErrNone);
  EXPECT_EQ(X(a), 100);
  EXPECT_EQ(Y(a), 100);
  EXPECT_EQ(X(m), 150);
  EXPECT_EQ(X(n), 225);
  EXPECT_EQ(X(on), onX);  // bit for bit, back on its circle
  EXPECT_EQ(Y(on), onY);
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{on, a}));  // in the order selected
  EXPECT_EQ(a->bounds.left, 97);

  ASSERT_EQ(Undo_Replay(0), kErrNone);
  EXPECT_EQ(X(a), 60);
  EXPECT_EQ(Y(a), 140);
  EXPECT_EQ(X(m), movedMX);
  EXPECT_DOUBLE_EQ(X(on), movedOnX);
  EXPECT_EQ(Selection().size(), 2u);
  ASSERT_EQ(Undo_Replay(1), kErrNone);
  EXPECT_EQ(X(a), 100);
}

// Out of memory while saving the start geometry or the undo group: the drag
// does not start, nothing is recorded and nothing leaks.
TEST_F(MotionDragTest, ADragThatCannotSaveDoesNotStart) {
  Build();
  const int groups = UndoGroups();
  DragEntry* plan = nullptr;
  const UndoHeader header{kUndoLabelTranslate, kUndoFormNone, 0, nullptr};
  const int64_t failures =
      ForEachFailingAllocation([&] { plan = Plan({a}); },
                               [&] {
                                 if (!Motion_BeginDrag(At(100, 100), plan, &header, nullptr))
                                   return 1;
                                 Motion_EndDrag();
                                 return 0;
                               },
                               [&](int32_t) {
                                 EXPECT_EQ(g_Drag.dragging, 0);
                                 EXPECT_EQ(g_Drag.dragList, nullptr);
                                 EXPECT_EQ(UndoGroups(), groups);
                                 EXPECT_TRUE(UpdateList().empty());
                               });
  EXPECT_GE(failures, 2);
}

// A motion of the point being dragged is held for the drag and resumes from
// where the drag left the point.
TEST_F(MotionDragTest, ADragHoldsTheMotionsOfWhatItMoves) {
  Build();
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {c, b});
  SketchObject* on = Make(kTypePointOnPath, {circle}, Doubles({1, 0}));
  const double r = std::hypot(100, 200);
  Motion* run = Start(on, circle, kMotionAlongPath, kMotionLoop, 1, 30);
  ASSERT_NE(run, nullptr);
  ASSERT_EQ(Drag({on}, X(on), Y(on)), 1);
  EXPECT_EQ(run->held, 1);
  EXPECT_EQ(MoveTo(300, 100), 1);
  EXPECT_NEAR(std::hypot(X(on) - 300, Y(on) - 300), r, 1e-9);  // held on its circle
  EXPECT_LT(Y(on), 100);
  const double x = X(on);
  const double y = Y(on);
  EXPECT_EQ(MoveTo(300, 120), 1);  // the held motion does not step meanwhile
  Motion_EndDrag();
  EXPECT_EQ(run->held, 0);
  const double x2 = X(on);
  const double y2 = Y(on);
  EXPECT_NE(std::make_pair(x2, y2), std::make_pair(x, y));
  Tick();
  // It goes on from where the drag left the point, 30 along the circle.
  EXPECT_NEAR(std::hypot(X(on) - x2, Y(on) - y2), 30, 0.1);
  Motion_Stop(0);
}

}  // namespace
