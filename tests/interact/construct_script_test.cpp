// Constructing with the mouse from start to end, through the dispatcher's
// own entry points as a view calls them: three free points with the point
// tool, a segment with the straightedge, a circle with the compass, a line
// through two points, the intersection of the line and the circle from the
// Construct menu, selecting and deleting, then Undo and Redo. After each step
// the sketch holds exactly the expected objects and the menu rows show the
// right states.
// (While the construction tools are stand-ins the fixture carries out their
// clicks.)
#include <gtest/gtest.h>

#include <cmath>

#include "engine/model/kind_records.h"
#include "interact/mouse.h"
#include "tests/interact/mouse_fixture.h"

namespace {

constexpr int32_t kRowIntersection = 2;
constexpr int32_t kRowDelete = 30;

class ConstructScriptTest : public MouseTest {
 protected:
  std::vector<int32_t> Kinds() const {
    std::vector<int32_t> kinds;
    for (SketchObject* o : Objects()) kinds.push_back(o->type);
    return kinds;
  }

  SketchObject* At(int x, int y) const {
    return Mouse_HitTest(MouseTest::At(x, y), nullptr, 1, nullptr);
  }

  void ExpectRows(bool undo, bool redo, bool deleteRow) {
    Refresh();
    EXPECT_EQ(State(kRowUndo).enabled, undo ? 1 : 0);
    EXPECT_EQ(State(kRowRedo).enabled, redo ? 1 : 0);
    EXPECT_EQ(State(kRowDelete).enabled, deleteRow ? 1 : 0);
  }
};

TEST_F(ConstructScriptTest, PointsSegmentCircleLineIntersectionDeleteUndoRedo) {
  ExpectRows(false, false, false);
  // Three free points.
  ChooseTool(kToolPoint);
  const int pts[3][2] = {{250, 200}, {370, 200}, {280, 245}};
  for (const auto& p : pts) {
    MoveTo(p[0] - 20, p[1] - 20);
    MoveTo(p[0], p[1]);
    Click(p[0], p[1]);
  }
  ASSERT_EQ(Objects().size(), 3u);
  SketchObject* a = Objects()[0];
  SketchObject* b = Objects()[1];
  SketchObject* c = Objects()[2];
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{kTypeFree, kTypeFree, kTypeFree}));
  EXPECT_DOUBLE_EQ(X(c), 280);
  EXPECT_EQ(Selection(), std::vector<SketchObject*>{c});
  EXPECT_EQ(UndoGroups(), 3);
  ExpectRows(true, false, true);

  // A segment from A to B with the straightedge: press on A, drag, release on B.
  ChooseTool(kToolSegment);
  MoveTo(250, 200);
  Press(250, 200);
  MoveTo(300, 200);
  MoveTo(370, 200);
  Release(370, 200);
  ASSERT_EQ(Objects().size(), 4u);
  SketchObject* ab = Objects()[3];
  EXPECT_EQ(ab->type, kTypeSegment);
  EXPECT_EQ(Parents(ab), (std::vector<SketchObject*>{a, b}));

  // A circle about A through B with the compass: two clicks.
  ChooseTool(kToolCompass);
  MoveTo(250, 200);
  Click(250, 200);
  MoveTo(370, 200);
  Click(370, 200);
  ASSERT_EQ(Objects().size(), 5u);
  SketchObject* circle = Objects()[4];
  EXPECT_EQ(circle->type, kTypeCircleByCentreAndPoint);
  EXPECT_NEAR(reinterpret_cast<CircleObject*>(circle)->circle.radius, 120, 1e-9);

  // A line through A and C, the line chosen from the straightedges.
  ChooseTool(kToolLine);
  MoveTo(250, 200);
  Click(250, 200);
  MoveTo(280, 245);
  Click(280, 245);
  ASSERT_EQ(Objects().size(), 6u);
  SketchObject* line = Objects()[5];
  EXPECT_EQ(line->type, kTypeLine);
  EXPECT_EQ(UndoGroups(), 6);

  // Back to the arrow with Esc; select the line and the circle by clicks
  // away from every crossing, and intersect them from the Construct menu.
  EXPECT_EQ(Key_HandleAction(kKeyEsc, 0), 1);
  EXPECT_EQ(Tool_GetType(), kToolTranslate);
  Click(600, 20);  // empty space: nothing selected
  EXPECT_TRUE(Selection().empty());
  ExpectRows(true, false, false);
  EXPECT_EQ(At(220, 155), line);
  EXPECT_EQ(At(250, 320), circle);
  Click(220, 155);
  Click(250, 320);
  EXPECT_EQ(Selection().size(), 2u);
  Refresh();
  ASSERT_EQ(State(kRowIntersection).enabled, 1);
  ASSERT_EQ(Run(kRowIntersection), 1);
  ASSERT_EQ(Objects().size(), 8u);
  SketchObject* x1 = Objects()[6];
  SketchObject* x2 = Objects()[7];
  EXPECT_EQ(x1->type, kTypeStraightCurveIntersection1);
  EXPECT_EQ(x2->type, kTypeStraightCurveIntersection2);
  for (SketchObject* x : {x1, x2}) EXPECT_NEAR(std::hypot(X(x) - 250, Y(x) - 200), 120, 1e-9);
  EXPECT_EQ(UndoGroups(), 7);
  ExpectRows(true, false, true);

  // Select the circle alone and delete it: its intersection points go too.
  Click(600, 20);
  Click(250, 320);
  EXPECT_EQ(Selection(), std::vector<SketchObject*>{circle});
  ExpectRows(true, false, true);
  EXPECT_EQ(Key_HandleAction(kKeyDelete, 0), 1);
  EXPECT_EQ(Objects(), (std::vector<SketchObject*>{a, b, c, ab, line}));
  EXPECT_EQ(At(250, 320), nullptr);
  ExpectRows(true, false, false);

  // Undo brings the three back; Redo removes them again.
  ASSERT_EQ(Run(kRowUndo), 1);
  EXPECT_EQ(Objects().size(), 8u);
  EXPECT_EQ(At(250, 320), circle);
  ExpectRows(true, true, true);
  ASSERT_EQ(Run(kRowRedo), 1);
  EXPECT_EQ(Objects(), (std::vector<SketchObject*>{a, b, c, ab, line}));
  ExpectRows(true, false, false);
  CheckGraph();
}

}  // namespace
