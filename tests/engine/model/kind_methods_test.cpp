// The shared kind methods: allocation of the header, chains, layers,
// text sizes, placement of new text-like objects, mapping of boxes and the
// deferral of value texts.
#include "engine/model/kind_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/model/ctype.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "tests/engine/base/mem_fixture.h"

namespace {

using ObjectHeaderAllocation = MemFixture;

TEST_F(ObjectHeaderAllocation, SetsTheValuesOfANewObject) {
  const CreationDescriptor d = {kTypeSegment, 1, 4, kKindStraight, 2, kClassSegment, 0x00123456};
  SketchObject* o = Obj_AllocHeader(kKindStraight, &d);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->type, 2);
  EXPECT_EQ(o->traced, 1);
  EXPECT_EQ(o->hiddenState, 4);
  EXPECT_EQ(o->kind, kKindStraight);
  EXPECT_EQ(o->lineWeight, 2);
  EXPECT_EQ(o->colour, 0x00123456u);
  for (SketchObject* link :
       {o->prev, o->next, o->nextSelected, o->layerNext, o->layerPrev, o->updateNext}) {
    EXPECT_EQ(link, kObjUnlinked);
  }
  EXPECT_EQ(o->scratch, nullptr);
  EXPECT_EQ(o->dragRecord, nullptr);
  EXPECT_EQ(o->parents | o->children | o->data, 0u);
  EXPECT_EQ(o->markBits | o->visitStamp, 0u);
  EXPECT_EQ(o->changeCounter | o->toolPreview | o->exists | o->motionRole, 0);
  EXPECT_EQ(o->colourState, 0);
  EXPECT_EQ(o->selectable, 1);
  EXPECT_EQ(o->givenIndex, -1);
  EXPECT_EQ(o->label.state, 0);
  EXPECT_EQ(o->label.length, 0);
  EXPECT_TRUE(Geom_RectIsEmpty(&o->bounds));
  // The whole kind record is there to write, and starts zero: nothing that
  // reads a field before the kind's init sets it sees old heap bytes.
  const auto* kindBytes = reinterpret_cast<const uint8_t*>(o) + sizeof(SketchObject);
  const size_t kindSize = ObjectKindTable[kKindStraight].size - sizeof(SketchObject);
  EXPECT_EQ(std::count(kindBytes, kindBytes + kindSize, 0), static_cast<ptrdiff_t>(kindSize));
  Obj_KindRecord<StraightObject>(o)->geometry.visibleEnds[1].y = 7;
  Mem_Free(o);

  EXPECT_EQ(Obj_AllocHeader(18, &d), nullptr);
  EXPECT_EQ(Obj_AllocHeader(-1, &d), nullptr);
  Mem_FreeReserve();
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(Obj_AllocHeader(kKindPoint, &d), nullptr);
}

TEST(ObjectChains, ReverseChain) {
  SketchObject objects[4] = {};
  SketchObject* first = nullptr;
  Obj_ReverseChain(&first);
  EXPECT_EQ(first, nullptr);
  for (int i = 0; i < 3; ++i) objects[i].scratch = &objects[i + 1];
  first = &objects[0];
  Obj_ReverseChain(&first);
  EXPECT_EQ(first, &objects[3]);
  EXPECT_EQ(objects[3].scratch, &objects[2]);
  EXPECT_EQ(objects[1].scratch, &objects[0]);
  EXPECT_EQ(objects[0].scratch, nullptr);
}

TEST(TextSize, StepsThroughTheSizes) {
  const struct {
    int32_t size, step, expected;
  } cases[] = {{10, 1, 12},   {128, 1, 128}, {7, 1, 8},    {200, -1, 128}, {9, -1, 8},
               {8, -1, 8},    {7, -1, 7},    {11, 1, 12},  {11, -1, 10},   {72, 1, 128},
               {200, 1, 200}, {12, 0, 12},   {36, -5, 24}, {64, 3, 72}};
  for (const auto& c : cases) {
    EXPECT_EQ(Obj_StepTextSize(c.size, c.step), c.expected) << c.size << " by " << c.step;
  }
}

// A sketch list of text boxes, buttons and points, newest last.
class Placement : public ::testing::Test {
 protected:
  SketchObject* Add(int32_t kind, ShortRect bounds, int32_t hidden = 0) {
    objects.emplace_back();
    SketchObject* o = &objects.back();
    const CreationDescriptor d = {kTypeFree, 0, hidden, kind, 1, kClassCaption, 0};
    Obj_InitHeader(o, kind, &d);
    o->bounds = bounds;
    o->prev = newest;
    newest = o;
    return o;
  }
  ShortPoint Place(int32_t kind) {
    ShortPoint p = {-1, -1};
    Obj_AutoPlaceIn(&p, kind, &visible, newest);
    return p;
  }
  // Places `count` text boxes one after another.
  ShortPoint PlaceBoxes(int count) {
    ShortPoint p{};
    for (int i = 0; i < count; ++i) {
      p = Place(kKindTextBox);
      Add(kKindTextBox, {p.x, p.y, static_cast<int16_t>(p.x + 60), static_cast<int16_t>(p.y + 15)});
    }
    return p;
  }

  std::deque<SketchObject> objects;
  SketchObject* newest = nullptr;
  ShortRect visible = {100, 200, 600, 500};
};

TEST_F(Placement, FirstBoxAtTheTopLeftThenBelowTheLast) {
  EXPECT_EQ(Place(kKindTextBox).x, 110);
  EXPECT_EQ(Place(kKindTextBox).y, 205);
  Add(kKindTextBox, {110, 205, 170, 225});
  const ShortPoint second = Place(kKindTextBox);
  EXPECT_EQ(second.x, 110);
  EXPECT_EQ(second.y, 226);
  // Buttons keep a larger gap and look only at their own class first.
  Add(kKindButton, {300, 300, 350, 320});
  const ShortPoint button = Place(kKindButton);
  EXPECT_EQ(button.x, 300);
  EXPECT_EQ(button.y, 323);
}

TEST_F(Placement, ObjectsInTheWayAndHiddenOrUnplacedOnes) {
  Add(kKindPoint, {105, 200, 200, 260});      // points are not in the way
  Add(kKindTextBox, {90, 190, 140, 240}, 1);  // nor are hidden objects
  EXPECT_EQ(Place(kKindTextBox).y, 205);
  Add(kKindMeasurement, {130, 210, 160, 230});  // shown: the box goes below it
  const ShortPoint p = Place(kKindTextBox);
  EXPECT_EQ(p.x, 130);
  EXPECT_EQ(p.y, 231);
}

TEST_F(Placement, NewColumnsWhenAColumnIsFullAndTheStartWhenAllAre) {
  // 300 pixels hold 18 boxes of 15 + 1 from y = 205; the next column starts
  // a fifth of the width (100) to the right.
  EXPECT_EQ(PlaceBoxes(18).y, 205 + 17 * 16);
  const ShortPoint nextColumn = PlaceBoxes(1);
  EXPECT_EQ(nextColumn.x, 210);
  EXPECT_EQ(nextColumn.y, 205);
  // Five columns fit (the last starts at 510, 510 + 60 <= 600); then the
  // area is full.
  PlaceBoxes(18 * 4 - 1);
  const ShortPoint full = Place(kKindTextBox);
  EXPECT_EQ(full.x, 110);
  EXPECT_EQ(full.y, 205);
}

TEST_F(Placement, NarrowOrMissingViews) {
  visible = {0, 0, 3, 3};
  EXPECT_EQ(Place(kKindTextBox).x, 10);
  ShortPoint p = {0, 0};
  Obj_AutoPlaceIn(&p, kKindButton, nullptr, newest);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 5);
}

void Translate(const double* in, double* out, int32_t count, const XformParams* params) {
  const double* by = reinterpret_cast<const double*>(params);
  for (int32_t i = 0; i < count; ++i) {
    out[2 * i] = in[2 * i] + by[0];
    out[2 * i + 1] = in[2 * i + 1] + by[1];
  }
}

TEST(MapTextBox, MovesByTheRoundedOffset) {
  const struct {
    double dx, dy;
    int16_t expectX, expectY;
  } cases[] = {{10.6, 0, 11, 0}, {10.4, -0.5, 10, 0}, {-10.6, -1.5, -11, -1}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    SketchObject source{}, image{};
    source.bounds = image.bounds = {100, 100, 161, 120};
    const double by[2] = {c.dx, c.dy};
    Obj_MapTextBoxPosition(&source, &image, reinterpret_cast<const XformParams*>(by), Translate);
    EXPECT_EQ(image.bounds.left, 100 + c.expectX) << c.dx;
    EXPECT_EQ(image.bounds.right, 161 + c.expectX);
    EXPECT_EQ(image.bounds.top, 100 + c.expectY) << c.dy;
  }
  // Far moves are limited and the box does not wrap around.
  SketchObject source{}, image{};
  source.bounds = image.bounds = {30000, 0, 32000, 20};
  const double far[2] = {1e9, NAN};
  Obj_MapTextBoxPosition(&source, &image, reinterpret_cast<const XformParams*>(far), Translate);
  EXPECT_EQ(image.bounds.right, 32767);
  EXPECT_EQ(image.bounds.left, 32767);
  EXPECT_EQ(image.bounds.top, 0);
}

// Objects whose parent and child lists live in a real pool.
class WithPool : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ObjListPool_Create(&pool, 256));
    previous = ObjListPool_Select(pool);
  }
  void TearDown() override {
    ObjListPool_Destroy();
    ObjListPool_Select(previous);
  }
  SketchObject* Make(int32_t type, int32_t kind, int32_t hidden = 0) {
    storage.emplace_back();
    SketchObject* o = &storage.back().header;
    const CreationDescriptor d = {type, 0, hidden, kind, 1, kClassAny, 0};
    Obj_InitHeader(o, kind, &d);
    return o;
  }
  void Link(SketchObject* parent, SketchObject* child) {
    ASSERT_TRUE(ObjList_Append(&child->parents, parent));
    ASSERT_TRUE(ObjList_Append(&parent->children, child));
  }

  ObjListPool* pool = nullptr;
  ObjListPool* previous = nullptr;
  std::deque<LocusObject> storage;  // large enough for every kind used here
};

using ObjLayer = WithPool;

TEST_F(ObjLayer, DerivedLayers) {
  SketchObject* point = Make(kTypeFree, kKindPoint);
  SketchObject* segment = Make(kTypeSegment, kKindStraight);
  SketchObject* ofPoint = Make(kTypeIterationImage, kKindIterImage);
  SketchObject* ofSegment = Make(kTypeIterationImage, kKindIterImage);
  SketchObject* ofImage = Make(kTypeIterationImage, kKindIterImage);
  Link(point, ofPoint);
  Link(segment, ofSegment);
  Link(ofPoint, ofImage);
  EXPECT_EQ(Obj_GetLayer(point), 11);
  EXPECT_EQ(Obj_GetLayer(ofPoint), 10);
  EXPECT_EQ(Obj_GetLayer(ofSegment), 6);
  EXPECT_EQ(Obj_GetLayer(ofImage), 10);
  SketchObject* locus = Make(kTypeLocus, kKindLocus);
  Obj_KindRecord<LocusObject>(locus)->layer = 3;
  EXPECT_EQ(Obj_GetLayer(locus), 3);
  EXPECT_EQ(Obj_GetLayer(Make(kTypeIterationImage, kKindIterImage)), 0);  // no source: not drawn
  EXPECT_EQ(Obj_IsIntersectable(segment), 1);
  EXPECT_EQ(Obj_IsIntersectable(point), 0);
}

using ValueTextDeferral = WithPool;

TEST_F(ValueTextDeferral, DependsOnDepthVisibilityAndReaders) {
  SketchObject* shown = Make(kTypeLength, kKindMeasurement);
  SketchObject* hidden = Make(kTypeLength, kKindMeasurement, 1);
  const struct {
    uint16_t depth;
    SketchObject* object;
    int32_t defer, stale;
  } alone[] = {{0, shown, 0, 0}, {0, hidden, 1, 1}, {1, shown, 1, 1}, {2, shown, 1, 0}};
  for (const auto& c : alone) {
    Obj_SampleDepth = c.depth;
    int32_t stale = -1;
    EXPECT_EQ(Obj_DeferValueText(c.object, &stale), c.defer) << c.depth;
    if (c.defer) {
      EXPECT_EQ(stale, c.stale);
    }
  }
  // A hidden text that reads the value, read in turn by a shown text.
  SketchObject* hiddenReader = Make(kTypeMergedText, kKindTextBox, 1);
  SketchObject* shownReader = Make(kTypeCaptionAtPoint, kKindTextBox);
  SketchObject* notAReader = Make(kTypeSegment, kKindStraight);
  Link(hidden, notAReader);
  Obj_SampleDepth = 0;
  EXPECT_EQ(Obj_HasShownTextReader(hidden), 0);
  Link(hidden, hiddenReader);
  EXPECT_EQ(Obj_HasShownTextReader(hidden), 0);
  Link(hiddenReader, shownReader);
  EXPECT_EQ(Obj_HasShownTextReader(hidden), 1);
  int32_t stale = -1;
  EXPECT_EQ(Obj_DeferValueText(hidden, &stale), 0);
  Obj_SampleDepth = 1;
  EXPECT_EQ(Obj_DeferValueText(hidden, &stale), 0);
  Obj_SampleDepth = 2;
  EXPECT_EQ(Obj_DeferValueText(hidden, &stale), 1);
  EXPECT_EQ(stale, 0);
  Obj_SampleDepth = 0;
}

// Hidden readers of hidden readers: texts merged into one another, or a
// lattice of them read from a file. Each reader is searched once, without
// a call per level.
TEST_F(ValueTextDeferral, ReaderSearchSurvivesDeepAndDiamondShapedChains) {
  SketchObject* value = Make(kTypeLength, kKindMeasurement, 1);
  // Forty levels of two hidden readers, each reading both of the level
  // above: 2^40 paths from the value to the bottom.
  SketchObject* level[2] = {value, value};
  for (int i = 0; i < 40; ++i) {
    SketchObject* next[2] = {Make(kTypeMergedText, kKindTextBox, kHiddenBySystem),
                             Make(kTypeMergedText, kKindTextBox, kHiddenBySystem)};
    for (SketchObject* child : next) {
      Link(level[0], child);
      if (level[1] != level[0]) Link(level[1], child);
    }
    level[0] = next[0];
    level[1] = next[1];
  }
  EXPECT_EQ(Obj_HasShownTextReader(value), 0);
  // A long chain of hidden readers below, then one shown reader at its end.
  std::vector<SketchObject> chain(100000);
  SketchObject* last = level[1];
  for (SketchObject& o : chain) {
    const CreationDescriptor d = {kTypeMergedText,  0, kHiddenBySystem, kKindTextBox, 1,
                                  kClassMergedText, 0};
    Obj_InitHeader(&o, kKindTextBox, &d);
    Link(last, &o);
    last = &o;
  }
  EXPECT_EQ(Obj_HasShownTextReader(value), 0);
  // Without memory for the search the text is refreshed rather than left stale.
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(Obj_HasShownTextReader(value), 1);
  Mem_TestFailReset();
  SketchObject* shown = Make(kTypeCaptionAtPoint, kKindTextBox);
  Link(last, shown);
  EXPECT_EQ(Obj_HasShownTextReader(value), 1);
  int32_t stale = -1;
  EXPECT_EQ(Obj_DeferValueText(value, &stale), 0);
}

}  // namespace
