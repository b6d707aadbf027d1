// The objects the roles stand for when nothing is marked: the centre (from
// other marks, the point nearest the window centre, or a new point), the
// mirror nearest the window centre and the coordinate system.
#include "engine/doc/mark_defaults.h"
#include "engine/kinds/coord_system.h"
#include "tests/engine/sketch/mark_test_util.h"

namespace {

// Without a view the window centre is (100, 100).
TEST_F(MarkTest, CentreIsTheMarkedOneOrTheNearestPointMarkedAndShown) {
  SketchObject* far = Point(0, 0);
  SketchObject* near = Point(90, 95);
  SketchObject* tie = Point(110, 105);  // as near: the earlier one wins
  (void)far;
  (void)tie;
  EXPECT_EQ(Mark_GetCentre(0), near);
  EXPECT_EQ(Slot(kMarkCentre).object, near);
  EXPECT_EQ(Count("ViewBuf_AnimateMark"), 1);
  calls().clear();
  EXPECT_EQ(Mark_GetCentre(1), near);  // marked now: no flash again
  EXPECT_EQ(Count("ViewBuf_AnimateMark"), 0);

  // A shown point wins over a nearer hidden one; with no shown point the
  // hidden one is taken and shown.
  Mark_ClearIndex(kMarkCentre);
  SketchObject* hidden = Point(100, 100);
  Obj_ApplyHidden(hidden, kHiddenByUser, 0);
  EXPECT_EQ(Mark_GetCentre(0), near);
  Mark_ClearIndex(kMarkCentre);
  for (SketchObject* o : {far, near, tie}) Obj_DestroyWithDependants(o);
  EXPECT_EQ(Mark_GetCentre(0), hidden);
  EXPECT_EQ(hidden->hiddenState, kHiddenShown);
}

TEST_F(MarkTest, CentreComesFromTheMarkedAngleOrRatioByTheTransformation) {
  SketchObject* nearest = Point(100, 100);
  SketchObject* anglePts[3] = {Point(0, 0), Point(10, 0), Point(10, 10)};
  SketchObject* ratioPts[3] = {Point(0, 20), Point(10, 20), Point(30, 20)};
  MarkGroup(kMarkAngle3, {anglePts[0], anglePts[1], anglePts[2]});
  struct Case {
    int32_t transformation;
    bool ratio;
    SketchObject* centre;
  } cases[] = {
      {1, false, anglePts[1]},  // rotation: the angle's vertex
      {2, false, anglePts[1]},  // dilation: the angle too, when no ratio
      {0, false, nearest},      // translation: no derived centre
      {1, true, anglePts[1]},   // rotation: the angle before the ratio
      {2, true, ratioPts[2]},   // dilation: the ratio's first point A
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transformation);
    if (c.ratio) MarkGroup(kMarkRatio3, {ratioPts[0], ratioPts[1], ratioPts[2]});
    Mark_ClearIndex(kMarkCentre);
    EXPECT_EQ(Mark_GetCentre(c.transformation), c.centre);
    EXPECT_EQ(Slot(kMarkCentre).object, c.centre);
  }
  // A vertex hidden by the user is taken only when no shown centre offers.
  Mark_ClearIndex(kMarkCentre);
  Mark_ClearIndex(kMarkRatio3);
  for (int32_t i = 14; i <= 17; ++i) Mark_ClearIndex(i);
  Obj_ApplyHidden(anglePts[1], kHiddenByUser, 0);
  EXPECT_EQ(Mark_GetCentre(1), anglePts[1]);
  EXPECT_EQ(anglePts[1]->hiddenState, kHiddenShown);
}

TEST_F(MarkTest, CentreOfAnEmptySketchIsANewPointAtTheWindowCentreOrNone) {
  SketchObject* c = Mark_GetCentre(1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(X(c), 100);
  EXPECT_EQ(Y(c), 100);
  EXPECT_EQ(Mark_SetObject(kMarkCentre), c);
  EXPECT_EQ(UndoGroups(), 1);  // the new point can be undone

  Obj_DestroyWithDependants(c);
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(Mark_GetCentre(1), nullptr);
  Mem_TestFailReset();
  EXPECT_EQ(sketch->firstObject, nullptr);
  EXPECT_EQ(Slot(kMarkCentre).object, nullptr);
}

TEST_F(MarkTest, MirrorIsTheNearestLineShownFirst) {
  SketchObject* far = Make(kTypeSegment, {Point(0, 0), Point(50, 0)});         // 100 away
  SketchObject* near = Make(kTypeSegment, {Point(0, 90), Point(50, 90)});      // 10
  SketchObject* vertical = Make(kTypeSegment, {Point(94, 0), Point(94, 50)});  // 6
  SketchObject* sloped = Make(kTypeSegment, {Point(0, 0), Point(10, 10)});     // 0
  Obj_ApplyHidden(sloped, kHiddenByUser, 0);
  (void)far;
  (void)near;
  EXPECT_EQ(Mark_GetMirror(), vertical);
  EXPECT_EQ(Slot(kMarkMirror).object, vertical);
  EXPECT_EQ(Mark_GetMirror(), vertical);
  Mark_ClearIndex(kMarkMirror);
  for (SketchObject* o : {far, near, vertical}) Obj_DestroyWithDependants(o);
  EXPECT_EQ(Mark_GetMirror(), sloped);  // hidden by the user: second pass
  EXPECT_EQ(sloped->hiddenState, kHiddenShown);
  Obj_DestroyWithDependants(sloped);
  EXPECT_EQ(Mark_GetMirror(), nullptr);
}

TEST_F(MarkTest, CoordinateSystemFoundShownFirstElseTheLastHidden) {
  SketchObject* hidden1 = CoordSys(kHiddenByUser);
  SketchObject* hidden2 = CoordSys(kHiddenByUser);
  int32_t created = -1;
  (void)hidden1;
  EXPECT_EQ(Mark_GetCoordSystem(1, 0, &created, 0, 0), hidden2);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(Slot(kMarkCoordSys).object, nullptr);  // found, not marked
  SketchObject* shown = CoordSys();
  EXPECT_EQ(Mark_GetCoordSystem(1, 0, &created, 0, 0), shown);

  Obj_DestroyWithDependants(shown);
  EXPECT_EQ(Mark_GetCoordSystem(1, 1, &created, 0, 0), hidden2);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(hidden2->hiddenState, kHiddenShown);
  EXPECT_EQ(Slot(kMarkCoordSys).object, hidden2);
  EXPECT_EQ(Mark_GetCoordSystem(1, 1, &created, 0, 0), hidden2);  // the marked one
  EXPECT_EQ(created, 0);
  EXPECT_EQ(Mark_FindCoordSystem(1, 0, &created, 1, 0, 0), hidden1);  // skipping it

  // None at all: a new one is built (as one change group) and marked.
  Obj_DestroyWithDependants(hidden1);
  Obj_DestroyWithDependants(hidden2);
  EXPECT_EQ(Mark_GetCoordSystem(1, 0, &created, 0, 0), nullptr);
  const int groups = UndoGroups();
  SketchObject* made = Mark_GetCoordSystem(kGridRectangular, 1, &created, 0, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->kind, kKindCoordSys);
  EXPECT_EQ(reinterpret_cast<CoordSysObject*>(made)->gridForm, kGridRectangular);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(Slot(kMarkCoordSys).object, made);
  EXPECT_EQ(UndoGroups(), groups + 1);
}

}  // namespace
