// Making iterations: parents and dependants, images, the pruning of a final
// rule and its one undo group, the failures; adjusting them: the depth
// keys, display, seed and random mode, with and without refresh.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/geom_angle.h"
#include "engine/base/mem.h"
#include "engine/commands/iter_create.h"
#include "engine/doc/undo_replay.h"
#include "measure/table.h"
#include "tests/engine/kinds/iteration_test_util.h"

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

class IterCreateTest : public IterTest {
 protected:
  // The spiral: P goes to P turned by 20 degrees about O and scaled by 0.8;
  // a segment from O to the image, and a hidden midpoint of O and P that
  // leads to nothing.
  void BuildSpiral() {
    O = Point(200, 200);
    P = Point(300, 200);
    turned = Make(kTypeRotateByFixedAngle, {P, O}, RotationData(20 * kPi / 180));
    image = Make(kTypeDilateByFixedRatio, {turned, O}, Doubles({0.8}));
    spoke = Make(kTypeSegment, {O, image});
    SketchObject* s = Make(kTypeSegment, {O, P});
    loose = Make(kTypeMidpoint, {s});
    ASSERT_TRUE(turned && image && spoke && loose);
    ASSERT_EQ(Obj_ApplyHidden(loose, kHiddenByUser, 0), 0);
    ASSERT_EQ(Obj_ApplyHidden(s, kHiddenByUser, 0), 0);
  }

  IterCreateRequest Request(std::initializer_list<SketchObject*> parents, uint16_t m, uint16_t n,
                            uint32_t depth, int32_t preview = 0) {
    IterCreateRequest r{};
    r.parents = List(parents);
    r.preImageCount = m;
    r.mapCount = n;
    r.depth = depth;
    r.preview = preview;
    return r;
  }

  static uint32_t Depth(SketchObject* rule) { return Obj_KindRecord<IterRuleObject>(rule)->depth; }

  SketchObject* O = nullptr;
  SketchObject* P = nullptr;
  SketchObject* turned = nullptr;
  SketchObject* image = nullptr;
  SketchObject* spoke = nullptr;
  SketchObject* loose = nullptr;
};

// A final rule keeps the dependants that lead to its map image or to an
// image's source, gets images of its shown traceable dependants and is one
// undo group; undone, everything goes. A preview keeps every dependant and
// records nothing.
TEST_F(IterCreateTest, FinalRulesArePrunedAndUndoneAsOne) {
  BuildSpiral();
  const std::vector<SketchObject*> before = Objects();
  const int groups = UndoGroups();

  IterCreateRequest preview = Request({P, image}, 1, 1, 5, 1);
  SketchObject* rule = Iter_Create(&preview);
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(UndoGroups(), groups);
  const std::vector<SketchObject*> all = Parents(rule);
  EXPECT_NE(std::find(all.begin(), all.end(), loose), all.end());
  ASSERT_EQ(Children(rule).size(), 3u);  // turned, image, spoke
  for (SketchObject* c : Children(rule)) EXPECT_TRUE(c->colourState & 0x04);  // dimmed
  EXPECT_EQ(preview.pointsPresent, 1);
  EXPECT_EQ(preview.madeNonPoints, 1);
  Iter_Delete(rule);
  EXPECT_EQ(Objects(), before);

  IterCreateRequest final = Request({P, image}, 1, 1, 5);
  rule = Iter_Create(&final);
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(Parents(rule), (std::vector<SketchObject*>{P, image, turned, image, spoke}));
  const std::vector<SketchObject*> images = Children(rule);
  ASSERT_EQ(images.size(), 3u);
  for (SketchObject* c : images) {
    EXPECT_FALSE(c->colourState & 0x04);
    EXPECT_EQ(c->exists, 1);
    EXPECT_EQ(Of(c)->sampleCount, 5);
  }
  EXPECT_EQ(Obj_Parent(images[1], 0), image);
  EXPECT_EQ(UndoGroups(), groups + 1);
  EXPECT_EQ(NewestItems(), (std::vector<uint32_t>{kUndoItemCreated}));
  CheckGraph();
  EXPECT_EQ(Undo_Command(0), 0);
  EXPECT_EQ(Objects(), before);
  CheckGraph();
}

// No dependant, a pre-image depending on another, or only points while
// points are left out: no rule, and nothing left behind.
TEST_F(IterCreateTest, RulesThatCannotBeMadeLeaveNothing) {
  BuildSpiral();
  SketchObject* lone = Point(10, 10);
  const std::vector<SketchObject*> before = Objects();
  IterCreateRequest noDependant = Request({lone, lone}, 1, 1, 3);
  EXPECT_EQ(Iter_Create(&noDependant), nullptr);
  IterCreateRequest dependent = Request({P, image, image, image}, 2, 1, 3);
  EXPECT_EQ(Iter_Create(&dependent), nullptr);
  // Only points would be images once the spoke is hidden.
  ASSERT_EQ(Obj_ApplyHidden(spoke, kHiddenByUser, 0), 0);
  const std::vector<SketchObject*> hidden = Objects();
  IterCreateRequest pointsOnly = Request({P, image}, 1, 1, 3);
  pointsOnly.nonPointOnly = 1;
  EXPECT_EQ(Iter_Create(&pointsOnly), nullptr);
  EXPECT_EQ(pointsOnly.pointsPresent, 1);
  EXPECT_EQ(Objects(), hidden);
  EXPECT_EQ(Objects().size(), before.size());
  CheckGraph();
}

// The depth keys: '+' and '-' step every rule behind the selection once,
// the image counts follow; '-' at depth 1 asks nothing. A change to the
// current depth, or of the seed without random positions, recomputes
// nothing.
TEST_F(IterCreateTest, DepthStepsAndPropertyChanges) {
  BuildSpiral();
  IterCreateRequest r = Request({P, image}, 1, 1, 2);
  SketchObject* rule = Iter_Create(&r);
  ASSERT_NE(rule, nullptr);
  const std::vector<SketchObject*> images = Children(rule);
  Sel_Add(images[0]);
  Sel_Add(images[2]);
  EXPECT_EQ(Iter_AdjustSelected(kIterPropDepth, 1), 1);
  EXPECT_EQ(Depth(rule), 3u);  // once, though two of its images are selected
  EXPECT_EQ(Of(images[1])->sampleCount, 3);
  EXPECT_EQ(Iter_AdjustSelected(kIterPropDepth, -2), 1);
  EXPECT_EQ(Depth(rule), 1u);
  EXPECT_EQ(Of(images[1])->sampleCount, 1);
  EXPECT_EQ(Iter_AdjustSelected(kIterPropDepth, -1), 0);
  EXPECT_EQ(Depth(rule), 1u);

  const int32_t counter = rule->changeCounter;
  EXPECT_EQ(Iter_SetImageProperty(rule, kIterPropDepth, 1), 0);
  EXPECT_EQ(Iter_SetImageProperty(rule, kIterPropSeed, 99), 1);
  EXPECT_EQ(Obj_KindRecord<IterRuleObject>(rule)->seed, 99u);
  EXPECT_EQ(Iter_SetImageProperty(rule, kIterPropFinalOnly, 1), 1);
  EXPECT_EQ(rule->changeCounter, counter);
  // Batched, the depth and display are refreshed once, at the end.
  EXPECT_EQ(Iter_SetImageProperty(rule, kIterPropBeginBatch, 0), 0);
  EXPECT_EQ(Iter_SetImageProperty(rule, kIterPropFinalOnly, 0), 1);
  EXPECT_EQ(Iter_SetImageProperty(rule, kIterPropDepth, 4), 1);
  EXPECT_EQ(rule->changeCounter, counter);
  EXPECT_EQ(Iter_SetImageProperty(rule, kIterPropEndBatch, 0), 1);
  EXPECT_EQ(rule->changeCounter, counter + 1);
  EXPECT_EQ(Of(images[1])->sampleCount, 4);
  EXPECT_EQ(Iter_SetImageProperty(rule, kIterPropEndBatch, 0), 0);

  // A depth far past the limit is lowered to it at once.
  g_Prefs.maxIterationSamples = 50;
  EXPECT_EQ(Iter_SetImageProperty(rule, kIterPropDepth, 4000000000u), 1);
  EXPECT_EQ(Depth(rule), 50u);
  EXPECT_EQ(Of(images[1])->sampleCount, 50);
  g_Prefs.maxIterationSamples = 4000;
  EXPECT_EQ(Iter_SetImageProperty(rule, kIterPropDepth, 4), 1);

  // A custom tool's given changes without a refresh.
  rule->givenIndex = 0;
  EXPECT_EQ(Iter_SetImageProperty(rule, kIterPropDepth, 7), 1);
  EXPECT_EQ(rule->changeCounter, counter + 3);
  rule->givenIndex = -1;
}

// '!' on a rule with points on paths among its images turns random
// positions on, then asks for new seeds; a random rule computes the same
// samples with the same seed and others with another.
TEST_F(IterCreateTest, RandomPositionsRepeatWithTheirSeed) {
  SketchObject* segments = IterTest_RandomIteration();
  ASSERT_NE(segments, nullptr);
  SketchObject* rule = Obj_Parent(segments, 1);
  ASSERT_NE(Obj_KindRecord<IterRuleObject>(rule)->randomBuffer, nullptr);
  auto bytes = [&] {
    const IterImageObject* im = Of(segments);
    return std::vector<uint8_t>(im->samples, im->samples + im->sampleCount * im->sampleSize);
  };
  const std::vector<uint8_t> same = bytes();
  Sel_Add(segments);
  EXPECT_EQ(Iter_AdjustSelected(2, 0), 1);
  EXPECT_EQ(Obj_KindRecord<IterRuleObject>(rule)->randomPositions, 1);
  const std::vector<uint8_t> first = bytes();
  EXPECT_NE(first, same);
  Recompute(rule);
  EXPECT_EQ(bytes(), first);
  const uint32_t seed = Obj_KindRecord<IterRuleObject>(rule)->seed;
  EXPECT_EQ(Iter_AdjustSelected(2, 0), 1);
  EXPECT_NE(Obj_KindRecord<IterRuleObject>(rule)->seed, seed);
  EXPECT_NE(bytes(), first);
  // The point on the circle is back where it was.
  SketchObject* q = Obj_Parent(rule, 1);
  EXPECT_NEAR(X(q), 260, 1e-9);
  EXPECT_NEAR(Y(q), 200, 1e-9);
}

// A tabulated iteration gets a table of its values, one row per step: step
// 0 the values before the first map, then one row per map applied. With
// more steps than rows it shows steps 0 to 18, a row of ellipses and the
// final step. Dragging a pre-image fills the rows again.
TEST_F(IterCreateTest, TabulatedIterationsFillTheirTable) {
  BuildSpiral();
  sketch->prefs.distanceUnit = kGeomDistancePixels;
  SketchObject* far = Make(kTypeDistance, {O, image});
  ASSERT_NE(far, nullptr);
  IterCreateRequest r = Request({P, image}, 1, 1, 4);
  r.tabulate = 1;
  SketchObject* rule = Iter_Create(&r);
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(r.valuesPresent, 1);
  SketchObject* table = nullptr;
  for (SketchObject* c : Children(rule)) {
    if (c->type == kTypeIterationTable) table = c;
  }
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Parents(table), (std::vector<SketchObject*>{rule, far}));
  auto column = [&](int32_t c) {
    std::vector<double> values;
    for (int32_t row = 2; row < Table_Of(table)->rowsInUse; ++row) {
      double v = 0;
      EXPECT_EQ(Table_CellNumber(table, row, c, &v), 1) << row;
      values.push_back(std::round(v * 100) / 100);
    }
    return values;
  };
  EXPECT_TRUE(table->exists);
  EXPECT_EQ(Table_Of(table)->rowsInUse, 7);
  EXPECT_EQ(column(1), (std::vector<double>{0, 1, 2, 3, 4}));
  EXPECT_EQ(column(2), (std::vector<double>{80, 64, 51.2, 40.96, 32.77}));
  size_t length = 0;
  char* text = Table_ToText(table, 1, 0, "\t", "\n", &length);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text, length).substr(0, 2), "n\t");
  Mem_Free(text);

  // Dragged, the pre-image's values change every row.
  MovePoint(P, 200, 300);
  SketchObject* first = P;
  P->scratch = nullptr;
  if (Obj_CollectAffected(&first, 1) > 0) Obj_RecomputeChain(first, 1, nullptr);
  EXPECT_EQ(column(2), (std::vector<double>{80, 64, 51.2, 40.96, 32.77}));  // a turn keeps lengths
  MovePoint(P, 200, 250);
  first = P;
  if (Obj_CollectAffected(&first, 1) > 0) Obj_RecomputeChain(first, 1, nullptr);
  EXPECT_EQ(column(2), (std::vector<double>{40, 32, 25.6, 20.48, 16.38}));

  // Thirty steps: 0 to 18, ellipses, the thirtieth.
  uint32_t depth = 30;
  Iter_LimitDepth(rule, &depth);
  Iter_Refresh(rule, 1);
  ASSERT_EQ(Table_Of(table)->rowsInUse, kTableIterationRows);
  std::vector<std::string> numbers;
  for (int32_t row = 2; row < kTableIterationRows; ++row) {
    MarkupNode* m = Table_Cell(table, row, 1)->markup;
    ASSERT_NE(m, nullptr) << row;
    size_t n = 0;
    char* plain = Table_PlainText(m, &n);
    numbers.emplace_back(plain, n);
    Mem_Free(plain);
  }
  EXPECT_EQ(numbers[0], "0");
  EXPECT_EQ(numbers[18], "18");
  EXPECT_EQ(numbers[19], "...");
  EXPECT_EQ(numbers[20], "30");
}
