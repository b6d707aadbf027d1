#include <cstring>
#include <functional>
#include <string>

#include "tests/engine/graph/obj_fixture.h"

namespace {

constexpr double kQuarterTurn = 1.5707963267949;

}  // namespace

// Making an object equal to one that exists answers the existing one, with
// the status telling how it matched, and records nothing.
TEST_F(ObjTest, DuplicatesAnswerTheExistingObject) {
  struct Case {
    std::string name;
    // Builds the scene, makes the second object; answers {expected, made}.
    std::function<std::pair<SketchObject*, SketchObject*>()> run;
    ObjCreationStatus status;
  };
  const Case cases[] = {
      {"segment AB again",
       [&] {
         SketchObject* a = Point(0, 0);
         SketchObject* b = Point(10, 0);
         SketchObject* ab = Make(kTypeSegment, {a, b});
         return std::pair{ab, Make(kTypeSegment, {a, b})};
       },
       kCreationExisting},
      {"segment BA",
       [&] {
         SketchObject* a = Point(0, 0);
         SketchObject* b = Point(10, 0);
         SketchObject* ab = Make(kTypeSegment, {a, b});
         return std::pair{ab, Make(kTypeSegment, {b, a})};
       },
       kCreationExisting | kCreationReversed},
      {"midpoint of the same segment",
       [&] {
         SketchObject* ab = Make(kTypeSegment, {Point(0, 0), Point(10, 0)});
         SketchObject* m = Make(kTypeMidpoint, {ab});
         return std::pair{m, Make(kTypeMidpoint, {ab})};
       },
       kCreationExisting},
      {"intersection of two lines through a common point",
       [&] {
         SketchObject* p = Point(0, 0);
         SketchObject* pq = Make(kTypeSegment, {p, Point(10, 0)});
         SketchObject* rp = Make(kTypeSegment, {Point(0, 10), p});
         return std::pair{p, Make(kTypeStraightsIntersection, {pq, rp})};
       },
       kCreationExisting},
      {"intersection with a line through a point on the other line",
       [&] {
         SketchObject* ab = Make(kTypeSegment, {Point(0, 0), Point(10, 0)});
         SketchObject* p = Make(kTypePointOnPath, {ab});
         SketchObject* pq = Make(kTypeSegment, {p, Point(5, 5)});
         return std::pair{p, Make(kTypeStraightsIntersection, {ab, pq})};
       },
       kCreationExisting},
      {"four quarter turns about one centre",
       [&] {
         SketchObject* p = Point(10, 0);
         SketchObject* c = Point(0, 0);
         SketchObject* r = p;
         for (int i = 0; i < 3; ++i)
           r = Make(kTypeRotateByFixedAngle, {r, c}, RotationData(kQuarterTurn));
         return std::pair{p, Make(kTypeRotateByFixedAngle, {r, c}, RotationData(kQuarterTurn))};
       },
       kCreationExisting},
      {"a full turn",
       [&] {
         SketchObject* p = Point(10, 0);
         SketchObject* c = Point(0, 0);
         return std::pair{p, Make(kTypeRotateByFixedAngle, {p, c}, RotationData(4 * kQuarterTurn))};
       },
       kCreationExisting},
      {"the same rotation again",
       [&] {
         SketchObject* p = Point(10, 0);
         SketchObject* c = Point(0, 0);
         SketchObject* r = Make(kTypeRotateByFixedAngle, {p, c}, RotationData(0.5));
         return std::pair{r, Make(kTypeRotateByFixedAngle, {p, c}, RotationData(0.5))};
       },
       kCreationExisting},
      {"a reflection of a reflection in the same mirror",
       [&] {
         SketchObject* p = Point(3, 4);
         SketchObject* mirror = Make(kTypeSegment, {Point(0, 0), Point(10, 0)});
         SketchObject* r = Make(kTypeReflection, {p, mirror});
         return std::pair{p, Make(kTypeReflection, {r, mirror})};
       },
       kCreationExisting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int groups = UndoGroups();
    const auto [expected, made] = c.run();
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(made, expected);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(UndoGroups(), groups);
    CheckGraph();
  }
}

// Objects that only look alike are made anew.
TEST_F(ObjTest, DifferentObjectsAreMade) {
  struct Case {
    std::string name;
    std::function<std::pair<SketchObject*, SketchObject*>()> run;  // {earlier, made}
  };
  const Case cases[] = {
      {"circle with centre and point swapped",
       [&] {
         SketchObject* a = Point(0, 0);
         SketchObject* b = Point(10, 0);
         SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {a, b});
         return std::pair{circle, Make(kTypeCircleByCentreAndPoint, {b, a})};
       }},
      {"three quarter turns",
       [&] {
         SketchObject* p = Point(10, 0);
         SketchObject* c = Point(0, 0);
         SketchObject* r = Make(kTypeRotateByFixedAngle, {p, c}, RotationData(kQuarterTurn));
         r = Make(kTypeRotateByFixedAngle, {r, c}, RotationData(kQuarterTurn));
         return std::pair{p, Make(kTypeRotateByFixedAngle, {r, c}, RotationData(kQuarterTurn))};
       }},
      {"quarter turns about different centres",
       [&] {
         SketchObject* p = Point(10, 0);
         SketchObject* r = p;
         for (int i = 0; i < 3; ++i) {
           r = Make(kTypeRotateByFixedAngle, {r, Point(i, 0)}, RotationData(kQuarterTurn));
         }
         return std::pair{
             p, Make(kTypeRotateByFixedAngle, {r, Point(9, 9)}, RotationData(kQuarterTurn))};
       }},
      {"a reflection of a reflection in another mirror",
       [&] {
         SketchObject* p = Point(3, 4);
         SketchObject* m1 = Make(kTypeSegment, {Point(0, 0), Point(10, 0)});
         SketchObject* m2 = Make(kTypeSegment, {Point(0, 1), Point(10, 2)});
         SketchObject* r = Make(kTypeReflection, {p, m1});
         return std::pair{p, Make(kTypeReflection, {r, m2})};
       }},
      {"intersection of lines without a common defining point",
       [&] {
         SketchObject* ab = Make(kTypeSegment, {Point(0, 0), Point(10, 0)});
         SketchObject* cd = Make(kTypeSegment, {Point(0, 5), Point(5, -5)});
         return std::pair{ab, Make(kTypeStraightsIntersection, {ab, cd})};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [earlier, made] = c.run();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, earlier);
    EXPECT_EQ(status, kCreationNew);
    EXPECT_EQ(sketch->lastObject, made);
    CheckGraph();
  }
}

// A hidden duplicate is shown again (bit 2), and only that is recorded; a
// shown one is reused without a record.
TEST_F(ObjTest, HiddenDuplicateIsShownAgain) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  for (int32_t hidden : {kHiddenByUser, kHiddenBySystem}) {
    SCOPED_TRACE(hidden);
    Obj_ApplyHidden(ab, hidden, 0);
    EXPECT_EQ(sketch->hiddenCount, hidden == kHiddenByUser ? 1 : 0);
    const int groups = UndoGroups();
    EXPECT_EQ(Make(kTypeSegment, {b, a}, 0, 1), ab);
    EXPECT_EQ(status, kCreationExisting | kCreationReversed | kCreationShown);
    EXPECT_EQ(ab->hiddenState, kHiddenShown);
    EXPECT_EQ(sketch->hiddenCount, 0);
    ASSERT_EQ(UndoGroups(), groups + 1);
    EXPECT_EQ(sketch->undoNewestDone->label, kUndoLabelShow);
    EXPECT_EQ(NewestItems(), std::vector<uint32_t>{kUndoItemShown});

    EXPECT_EQ(Make(kTypeSegment, {a, b}, 0, 1), ab);
    EXPECT_EQ(status, kCreationExisting);
    EXPECT_EQ(UndoGroups(), groups + 1);
  }
  CheckGraph();
}

// A new object records a construct group with the object and, when objects
// are selected, the selection to restore, oldest first.
TEST_F(ObjTest, CreationRecordsOneGroup) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  Sel_Add(b);
  Sel_Add(a);
  SketchObject* ab = Make(kTypeSegment, {a, b}, 0, 1);
  ASSERT_NE(ab, nullptr);
  EXPECT_EQ(status, kCreationNew);
  ASSERT_EQ(UndoGroups(), 1);
  const UndoRecord* group = sketch->undoNewestDone;
  EXPECT_EQ(group->label, kUndoLabelConstruct);
  EXPECT_EQ(group->form, 2 * kClassSegment - 2);
  EXPECT_EQ(NewestItems(), (std::vector<uint32_t>{kUndoItemCreated, kUndoItemRestoreSelection}));
  const uint8_t* created = Undo_FirstItem(group);
  EXPECT_EQ(Undo_ItemObject(created, 0), ab);
  const uint8_t* selection = Undo_NextItem(created);
  ASSERT_EQ(Undo_ItemLength(selection), 2 * sizeof(void*));
  EXPECT_EQ(Undo_ItemObject(selection, 0), b);
  EXPECT_EQ(Undo_ItemObject(selection, 1), a);
}

// Parents that do not fit the type make nothing, and the lists handed over
// are freed (the leak check sees them otherwise).
TEST_F(ObjTest, ParentsThatDoNotFitMakeNothing) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  SketchObject* outside = Obj_Create(kTypeFree, nullptr, 0, 0, 0, 0, &status);
  ASSERT_NE(outside, nullptr);
  struct Case {
    const char* name;
    int32_t type;
    std::vector<SketchObject*> parents;
  };
  const Case cases[] = {
      {"segment from a point to itself", kTypeSegment, {a, a}},
      {"segment from a segment", kTypeSegment, {ab, b}},
      {"midpoint of a point", kTypeMidpoint, {a}},
      {"segment with one parent", kTypeSegment, {a}},
      {"free object with a parent", kTypeFree, {a}},
      {"segment to a point out of the sketch", kTypeSegment, {a, outside}},
  };
  const size_t before = Objects().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjList parents = 0;
    for (SketchObject* p : c.parents) ObjList_Append(&parents, p);
    EXPECT_EQ(Obj_Create(c.type, nullptr, parents, Doubles({1.0}), 1, 1, &status), nullptr);
    EXPECT_EQ(Objects().size(), before);
  }
  EXPECT_EQ(UndoGroups(), 0);
  CheckGraph();
  Obj_Destroy(outside, 0, 1);
}

// The check of a parent list answers by the parents' classes and kinds as
// they are now, whatever was asked before with the same objects or the same
// types: answers alternate, a parent changes class between two asks, and
// more lists are asked about than are ever kept.
TEST_F(ObjTest, ParentsAreCheckedAsTheyAreNow) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* c = Point(0, 10);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  ASSERT_NE(ab, nullptr);
  struct Step {
    const char* name;
    int32_t bClass;  // b's class for this step
    int32_t type;
    std::vector<SketchObject*> parents;
    bool made;
  };
  const Step steps[] = {
      {"segment", kClassPoint, kTypeSegment, {b, c}, true},
      {"segment to a point posing as a circle", kClassCircle, kTypeSegment, {b, c}, false},
      {"the same, the point a point again", kClassPoint, kTypeSegment, {b, c}, true},
      {"line", kClassPoint, kTypeLine, {a, c}, true},
      {"ray", kClassPoint, kTypeRay, {c, a}, true},
      {"midpoint", kClassPoint, kTypeMidpoint, {ab}, true},
      {"midpoint of a point", kClassPoint, kTypeMidpoint, {a}, false},
      {"segment of a segment", kClassPoint, kTypeSegment, {ab, c}, false},
      {"ray from a point posing as a circle", kClassCircle, kTypeRay, {b, a}, false},
      {"ray again", kClassPoint, kTypeRay, {b, a}, true},
      {"segment once more", kClassPoint, kTypeSegment, {c, b}, true},
      {"and refused once more", kClassCircle, kTypeSegment, {c, b}, false},
      {"line back", kClassPoint, kTypeLine, {a, c}, true},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Step& step : steps) {
      SCOPED_TRACE(testing::Message() << step.name << ", round " << round);
      b->objClass = step.bClass;
      ObjList parents = 0;
      for (SketchObject* p : step.parents) ObjList_Append(&parents, p);
      SketchObject* made = Obj_Create(step.type, nullptr, parents, 0, 1, 0, &status);
      EXPECT_EQ(made != nullptr, step.made);
    }
  }
  b->objClass = kClassPoint;
  CheckGraph();
}

// A type that takes parents, given none, makes a free object of its kind.
TEST_F(ObjTest, NoParentsMakeAFreeObject) {
  SketchObject* s = Make(kTypeSegment, {});
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->type, kTypeFree);
  EXPECT_EQ(s->kind, kKindStraight);
  EXPECT_EQ(s->objClass, kClassSegment);
  EXPECT_EQ(s->parents, 0u);
}

// A free object whose descriptor a reader has checked is made as one made
// from the same descriptor; a descriptor of another type is not taken as
// checked, and is resolved and checked as usual.
TEST_F(ObjTest, CheckedFreeObjectIsMadeAsFromItsDescriptor) {
  CreationDescriptor d = {kTypeFree, 1, kHiddenByUser, kKindPoint, 2, kClassPoint, 0x00FF00};
  ObjCreationStatus st = -1;
  SketchObject* usual = Obj_CreateFromDescriptor(&d, nullptr, 0, 0, nullptr, &st, 0);
  SketchObject* checked = Obj_CreateCheckedFree(&d, nullptr, 0, nullptr, &st);
  ASSERT_NE(usual, nullptr);
  ASSERT_NE(checked, nullptr);
  EXPECT_EQ(st, kCreationNew);
  for (SketchObject* o : {usual, checked}) {
    EXPECT_EQ(o->type, kTypeFree);
    EXPECT_EQ(o->kind, kKindPoint);
    EXPECT_EQ(o->objClass, kClassPoint);
    EXPECT_EQ(o->traced, 1);
    EXPECT_EQ(o->hiddenState, kHiddenByUser);
    EXPECT_EQ(o->lineWeight, 2);
    EXPECT_EQ(o->colour, 0x00FF00u);
  }
  EXPECT_EQ(checked->label.state, usual->label.state);
  EXPECT_EQ(std::memcmp(&checked->textStyle, &usual->textStyle, sizeof usual->textStyle), 0);
  EXPECT_EQ(Objects().back(), checked);

  d = {kTypeSegment, 0, kHiddenShown, kKindPoint, 1, kClassPoint, 0};
  SketchObject* segment = Obj_CreateCheckedFree(&d, nullptr, 0, nullptr, &st);
  ASSERT_NE(segment, nullptr);
  EXPECT_EQ(segment->type, kTypeFree);
  EXPECT_EQ(segment->kind, kKindStraight);
  EXPECT_EQ(segment->objClass, kClassSegment);
  CheckGraph();
}

// Measurements reuse one another only when the system makes them hidden.
TEST_F(ObjTest, MeasurementsReuseOnlySystemHiddenOnes) {
  SketchObject* p = Point(0, 0);
  SketchObject* line = Make(kTypeSegment, {Point(0, 10), Point(10, 10)});
  SketchObject* shown = Make(kTypeDistancePointStraight, {p, line});
  ASSERT_NE(shown, nullptr);
  SketchObject* second = Make(kTypeDistancePointStraight, {p, line});
  EXPECT_NE(second, shown);
  EXPECT_EQ(status, kCreationNew);

  CreationDescriptor d = {};
  d.type = kTypeDistancePointStraight;
  d.hiddenState = kHiddenBySystem;
  d.kind = kKindMeasurement;
  d.lineWeight = 1;
  SketchObject* hidden1 =
      Obj_CreateFromDescriptor(&d, nullptr, List({p, line}), 0, nullptr, &status, 1);
  ASSERT_NE(hidden1, nullptr);
  EXPECT_EQ(status, kCreationNew);
  EXPECT_NE(hidden1, shown);
  SketchObject* hidden2 =
      Obj_CreateFromDescriptor(&d, nullptr, List({p, line}), 0, nullptr, &status, 1);
  EXPECT_EQ(hidden2, hidden1);
  EXPECT_EQ(status, kCreationExisting);
  EXPECT_EQ(hidden1->hiddenState, kHiddenBySystem);

  SketchObject* third = Make(kTypeDistancePointStraight, {p, line});
  EXPECT_NE(third, hidden1);
  EXPECT_EQ(status, kCreationNew);
  CheckGraph();
}

// Looks and place of a new object: the first parent's colour and weight
// where the type inherits them, the sketch's colour of the kind otherwise;
// it comes last in the list and its parents list it as a child.
TEST_F(ObjTest, NewObjectIsLinkedIn) {
  SketchObject* a = Point(0, 0);
  a->colour = 0x123456;
  a->lineWeight = 2;
  SketchObject* c = Point(5, 5);
  SketchObject* r = Make(kTypeRotateByFixedAngle, {a, c}, RotationData(0.25));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->colour, 0x123456u);
  EXPECT_EQ(r->lineWeight, 2);
  EXPECT_EQ(r->objClass, kClassPoint);
  EXPECT_EQ(r->kind, kKindPoint);
  SketchObject* ac = Make(kTypeSegment, {a, c});
  EXPECT_EQ(ac->colour, sketch->prefs.colors[ObjectKindTable[kKindStraight].colourClass]);
  EXPECT_EQ(Children(a), (std::vector<SketchObject*>{r, ac}));
  EXPECT_EQ(Children(c), (std::vector<SketchObject*>{r, ac}));
  EXPECT_EQ(sketch->lastObject, ac);
  EXPECT_EQ(ac->prev, r);
  CheckGraph();
}

// An object made out of the sketch is not among its parents' children: a
// duplicate search does not answer it and destroying it leaves the parents'
// lists as they were.
TEST_F(ObjTest, AnObjectLeftOutOfTheSketchIsNoChildOfItsParents) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  SketchObject* loose = Obj_Create(kTypeSegment, nullptr, List({a, b}), 0, 0, 0, &status);
  ASSERT_NE(loose, nullptr);
  EXPECT_FALSE(Obj_IsInSketch(loose));
  EXPECT_EQ(Parents(loose), (std::vector<SketchObject*>{a, b}));
  EXPECT_TRUE(Children(a).empty());
  EXPECT_TRUE(Children(b).empty());
  SketchObject* s = Make(kTypeSegment, {a, b});
  EXPECT_EQ(status, kCreationNew);
  EXPECT_NE(s, loose);
  Obj_Destroy(loose, 0, 1);
  EXPECT_EQ(Children(a), (std::vector<SketchObject*>{s}));
  ASSERT_NO_FATAL_FAILURE(CheckGraph());
}

// Out of memory at any step leaves the sketch as it was; the undo group's
// failure destroys the new object. (The leak check sees what is not freed.)
TEST_F(ObjTest, CreationOutOfMemoryLeavesTheSketchAsItWas) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  ObjList parents = 0;
  ForEachFailingAllocation(
      [&] {
        parents = List({a, b});
        Mem_AllocReserve();
      },
      [&] {
        return Obj_Create(kTypeSegment, nullptr, parents, 0, 1, 1, &status) ? 0 : kErrOutOfMemory;
      },
      [&](int32_t) {
        EXPECT_EQ(Objects().size(), 2u);
        EXPECT_TRUE(Children(a).empty());
        EXPECT_TRUE(Children(b).empty());
        EXPECT_EQ(UndoGroups(), 0);
        CheckGraph();
      },
      false, 200);
  CheckGraph();
  EXPECT_EQ(UndoGroups(), 1);
}

// When the show group of a reused hidden object cannot be had, the object
// is hidden again, by the user, so it can still be shown.
TEST_F(ObjTest, ShowGroupOutOfMemoryHidesAgain) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  Obj_ApplyHidden(ab, kHiddenBySystem, 0);
  ObjList parents = List({a, b});
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(Obj_Create(kTypeSegment, nullptr, parents, 0, 1, 1, &status), nullptr);
  Mem_TestFailReset();
  EXPECT_EQ(ab->hiddenState, kHiddenByUser);
  EXPECT_EQ(sketch->hiddenCount, 1);
  EXPECT_EQ(UndoGroups(), 0);
  CheckGraph();
}
