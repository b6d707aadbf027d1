// Class tests, parent distinctness, required parent classes and the check of
// stored objects before they are made.
#include "engine/model/ctype.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"

namespace {

TEST(ObjClass, IsA) {
  const struct {
    int32_t c, required, expected;
  } cases[] = {
      {11, 4, 1},                // midpoint is a point
      {4, 11, 0},  {14, 68, 1},  // segment is a distance
      {43, 68, 1},               // distance measurement is a distance
      {16, 70, 1},               // circle interior is an interior, a member of area
      {68, 14, 0},               // a union is never a plain class
      {68, 68, 0}, {22, 72, 1},  // circle through the nested union 69
      {24, 72, 1}, {26, 73, 1}, {33, 7, 1}, {33, 14, 0}, {5, 5, 1},
      {0, 1, 0},   {75, 1, 0},  {4, 0, 0},  {4, 76, 0},
  };
  for (const auto& t : cases) {
    EXPECT_EQ(Obj_ClassIsA(t.c, t.required), t.expected) << t.c << " is a " << t.required;
  }
}

TEST(ObjClass, CommonClass) {
  const struct {
    int32_t a, b, expected;
  } cases[] = {{12, 13, 7}, {11, 40, 4},  {68, 68, 68}, {68, 69, 1},  {14, 68, 1},
               {22, 0, 22}, {14, 14, 14}, {24, 26, 23}, {59, 54, 54}, {4, 17, 1}};
  for (const auto& t : cases) {
    EXPECT_EQ(Obj_CommonClass(t.a, t.b), t.expected) << t.a << ", " << t.b;
    if (t.b) {
      EXPECT_EQ(Obj_CommonClass(t.b, t.a), t.expected);
    }
  }
  EXPECT_EQ(Obj_ClassFromFileId(23), 20);
  EXPECT_EQ(Obj_ClassFromFileId(20), kClassUnknown);
}

TEST(ObjClass, GeneralClassSkipsConstructionSpecificClasses) {
  EXPECT_EQ(Obj_GeneralClass(10), 4);   // point on a path
  EXPECT_EQ(Obj_GeneralClass(33), 12);  // axis -> line
  EXPECT_EQ(Obj_GeneralClass(39), 13);  // bisector -> ray
  EXPECT_EQ(Obj_GeneralClass(66), 1);   // table -> object
  EXPECT_EQ(Obj_GeneralClass(14), 14);
}

TEST(ObjClass, ClassFitsKind) {
  EXPECT_TRUE(Obj_ClassFitsKind(kClassPointOnPath, kKindPoint));
  EXPECT_FALSE(Obj_ClassFitsKind(kClassCircle, kKindPoint));  // a point posing as a circle
  EXPECT_TRUE(Obj_ClassFitsKind(kClassLine, kKindAxis));
  EXPECT_FALSE(Obj_ClassFitsKind(kClassAxis, kKindStraight));
  EXPECT_TRUE(
      Obj_ClassFitsKind(kClassDistanceMeasure, kKindCalculation));  // a calculation of a length
  EXPECT_FALSE(Obj_ClassFitsKind(kClassDistanceMeasure, kKindTextBox));
  EXPECT_TRUE(Obj_ClassFitsKind(kClassCoordinates, kKindTextBox));
  EXPECT_TRUE(Obj_ClassFitsKind(kClassDerivative, kKindCalculation));
  EXPECT_TRUE(Obj_ClassFitsKind(kClassCurve, kKindArc));  // a custom tool's given, generalised
  EXPECT_TRUE(Obj_ClassFitsKind(kClassCircleOrDisc, kKindCircle));
  EXPECT_FALSE(Obj_ClassFitsKind(kClassPoint, kKindCount));
  EXPECT_FALSE(Obj_ClassFitsKind(kClassNone, kKindPoint));
}

// Parents stand for objects by address only.
std::vector<SketchObject> g_objects(8);
SketchObject* const A = &g_objects[0];
SketchObject* const B = &g_objects[1];
SketchObject* const C = &g_objects[2];
SketchObject* const D = &g_objects[3];

TEST(CTypeDistinct, Masks) {
  using List = std::vector<SketchObject*>;
  const struct {
    int32_t type;  // its mask in the comment
    List parents;
    int32_t expected;
  } cases[] = {
      {8, {A, B, A}, 0},  // 0x1: three different objects
      {8, {A, B, C}, 1},
      {8, {A, B}, 0},
      {8, {A, A, B, B, A, C}, 1},
      {7, {A, B, B}, 0},  // 0x60C: parents 1 and 2 differ, parents 0 and 1 differ
      {7, {A, A, B}, 0},
      {7, {A, B, A}, 1},
      {26, {A, B, C, A}, 1},  // 0xE: parents 0, 1 and 2; a fourth is not compared
      {26, {A, B, A, D}, 0},
      {82, {A, B, B}, 0},
      {2, {A}, 1},  // 255
      {2, {A, A}, 0},
      {66, {A, B, C, B}, 0},
      {20, {A, A, B}, 0},  // 0x6: pre-image and the first point
      {20, {A, B, B}, 1},
      {81, {A, B, B}, 1},        // 0x6: circle and start point only
      {29, {A, B, C, D, D}, 1},  // 0x1C: parents 1, 2 and 3
      {29, {A, B, C, B, D}, 0},
      {32, {A, B, C, D, C}, 0},  // 0x38: parents 2, 3 and 4
      {32, {A, A, B, C, D}, 1},
      {35, {A, B, C, C}, 0},  // 0x18
      {1, {A, A}, 1},         // no mask
      {26, {A}, 1},           // groups reach only the parents that are there
      {7, {}, 1},
      {8, {}, 0},
      {-1, {A}, 0},
      {93, {A}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CType_ParentsDistinct(c.type, c.parents.data(), c.parents.size()), c.expected)
        << "type " << c.type << " with " << c.parents.size() << " parents";
  }
}

TEST(CTypeRequiredClass, WalksTheRequirementList) {
  const struct {
    int32_t type;
    uint32_t count, i;
    int32_t parentClass, expected;
  } cases[] = {
      {47, 1, 0, 23, 23},  // arc angle of one arc
      {47, 3, 0, 22, 22}, {47, 3, 1, 4, 4},
      {47, 3, 2, 4, 4},   {51, 2, 0, 14, 14},  // ratio of two segments
      {51, 2, 1, 14, 14}, {51, 3, 0, 4, 4},
      {51, 3, 2, 4, 4},   {52, 4, 3, 43, 28},  // value or function: a value
      {52, 4, 3, 54, 54}, {52, 4, 3, 4, 54},
      {39, 5, 0, 14, 14},  // any object, matched as its shape class
      {39, 5, 0, 39, 13}, {39, 5, 1, 14, 5},
      {39, 5, 2, 4, 4},   {39, 5, 4, 41, 12},
      {2, 2, 1, 4, 4},    {20, 3, 0, 14, 71},
      {20, 3, 2, 4, 4},   {35, 4, 3, 14, 14},
      {88, 3, 2, 34, 34}, {80, 1, 0, 54, 54},  // a derivative's one parent
      {80, 2, 1, 54, 54},                      // an exact derivative reads the functions
      {80, 3, 2, 43, 28},                      // and the values its source is built from
      {80, 3, 2, 4, 54},                       // a point is neither
      {90, 3, 2, 4, 0},                        // runs into the list's end
      {0, 1, 0, 4, 0},                         // free objects take no parents
      {16, 3, 2, 4, 1},                        // variable rule without an object: any
      {93, 1, 0, 4, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CType_RequiredClass(c.type, c.count, c.i, c.parentClass, nullptr), c.expected)
        << "type " << c.type << " parent " << c.i << " of " << c.count;
  }
}

// The whole check of a parent list answers what asking for each parent's
// required class in turn answers, for every fixed requirement (counts past
// the list's end and repeat markers included) and parents of every class.
TEST(CTypeParentsQualify, AgreesWithEachParentsRequiredClass) {
  std::vector<SketchObject> records(8);
  SketchObject* parents[8];
  for (int k = 0; k < 8; ++k) parents[k] = &records[k];
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  int qualified = 0, refused = 0;
  for (int32_t type = 0; type < kCTypeCount; ++type) {
    if (ConstructionTypeTable[type].requirementIndex == kRequirementVariable) continue;
    for (uint32_t count = 1; count <= 8; ++count) {
      for (int round = 0; round < 300; ++round) {
        // Mostly the required classes themselves, so that long lists qualify.
        for (uint32_t i = 0; i < count; ++i) {
          const int32_t wanted = CType_RequiredClass(type, count, i, kClassPoint, nullptr);
          const bool exact = next() % 4 != 0 && Obj_ClassValid(wanted) && wanted < kClassFirstUnion;
          records[i].objClass = exact ? wanted : static_cast<int32_t>(next() % kClassCount);
        }
        bool expected = true;
        for (uint32_t i = 0; i < count; ++i) {
          const int32_t c = records[i].objClass;
          expected = expected && Obj_ClassIsA(c, CType_RequiredClass(type, count, i, c, nullptr));
        }
        ASSERT_EQ(CType_ParentsQualify(type, parents, count, nullptr) != 0, expected)
            << "type " << type << " count " << count << " round " << round;
        ++(expected ? qualified : refused);
      }
    }
  }
  EXPECT_GT(qualified, 1000);
  EXPECT_GT(refused, 1000);
}

// Stored objects are checked with real records, so that a test would show
// a compute function reading a parent of the wrong kind.
class StoredObjectCheck : public ::testing::Test {
 protected:
  template <typename Record>
  SketchObject* Make(Record* r, int32_t type, int32_t kind, int32_t objClass) {
    const CreationDescriptor d = {type, 0, 0, kind, 1, objClass, 0};
    Obj_InitHeader(&r->header, kind, &d);
    r->header.objClass = objClass;
    return &r->header;
  }
  static CreationDescriptor Desc(int32_t type, int32_t kind, int32_t objClass) {
    return {type, 0, 0, kind, 1, objClass, 0};
  }
  int32_t Check(int32_t type, int32_t kind, int32_t objClass, std::vector<SketchObject*> parents) {
    const CreationDescriptor d = Desc(type, kind, objClass);
    return Obj_CheckStoredObject(&d, parents.data(), parents.size(), nullptr);
  }

  void SetUp() override {
    p = Make(&pointP, 0, kKindPoint, 4);
    q = Make(&pointQ, 0, kKindPoint, 4);
    r = Make(&pointR, 0, kKindPoint, 4);
    seg = Make(&segment, 2, kKindStraight, 14);
    circ = Make(&circle, 3, kKindCircle, 22);
    arc = Make(&arcObj, 81, kKindArc, 24);
    fn = Make(&function, 75, kKindCalculation, 54);
    pointAsCircle = Make(&fakeCircle, 0, kKindPoint, 22);
  }

  PointObject pointP, pointQ, pointR, fakeCircle;
  StraightObject segment;
  CircleObject circle;
  ArcObject arcObj;
  CalcObject function;
  SketchObject *p, *q, *r, *seg, *circ, *arc, *fn, *pointAsCircle;
};

TEST_F(StoredObjectCheck, AcceptsWellFormedObjects) {
  EXPECT_EQ(Check(2, kKindStraight, 14, {p, q}), 0);
  EXPECT_EQ(Check(1, kKindPoint, 11, {seg}), 0);
  EXPECT_EQ(Check(10, kKindCircleInterior, 16, {circ}), 0);
  EXPECT_EQ(Check(47, kKindMeasurement, 44, {arc}), 0);
  EXPECT_EQ(Check(47, kKindMeasurement, 44, {circ, p, q}), 0);
  EXPECT_EQ(Check(20, kKindStraight, 14, {seg, p, q}), 0);  // image of a segment
  EXPECT_EQ(Check(38, kKindCircle, 22, {circ, seg}), 0);    // reflection of a circle
  EXPECT_EQ(Check(80, kKindCalculation, 59, {fn}), 0);
  EXPECT_EQ(Check(80, kKindCalculation, 58, {fn, fn}), 0);  // exact: what its source calls
  EXPECT_EQ(Check(0, kKindTextBox, 19, {}), 0);             // free objects of any kind
  EXPECT_EQ(Check(16, kKindIterRule, 51, {p, q, r}), 0);    // rule checked once made
  EXPECT_EQ(Check(8, kKindPolygon, 47, {p, q, r, p}), 0);
}

TEST_F(StoredObjectCheck, SkipsObjectsThatCannotBeComputed) {
  EXPECT_EQ(Check(2, kKindStraight, 14, {p}), 9);  // too few parents
  EXPECT_EQ(Check(20, kKindStraight, 14, {}), 9);  // image without pre-image
  EXPECT_EQ(Check(47, kKindMeasurement, 44, {circ, p}), 9);
  EXPECT_EQ(Check(2, kKindCircle, 14, {p, q}), 9);       // kind is not the type's
  EXPECT_EQ(Check(20, kKindPoint, 14, {seg, p, q}), 9);  // not the pre-image's image kind
  EXPECT_EQ(Check(1, kKindPoint, 11, {p}), 9);           // midpoint of a point
  EXPECT_EQ(Check(10, kKindCircleInterior, 16, {pointAsCircle}), 9);
  EXPECT_EQ(Check(0, kKindPoint, 22, {}), 9);  // class of another kind
  EXPECT_EQ(Check(80, kKindCalculation, 59, {fn, p}), 9);
  EXPECT_EQ(Check(80, kKindCalculation, 59, {p}), 9);
  EXPECT_EQ(Check(0, kKindPoint, 4, {p}), 9);  // a free object with a parent
}

TEST_F(StoredObjectCheck, ReportsDamage) {
  EXPECT_EQ(Check(93, kKindPoint, 4, {}), 35);
  EXPECT_EQ(Check(-1, kKindPoint, 4, {}), 35);
  EXPECT_EQ(Check(0, 18, 4, {}), 35);
  EXPECT_EQ(Check(0, kKindPoint, 0, {}), 35);
  EXPECT_EQ(Check(0, kKindPoint, 75, {}), 35);
  EXPECT_EQ(Check(2, kKindStraight, 14, {p, nullptr}), 35);
  const CreationDescriptor d = Desc(2, kKindStraight, 14);
  EXPECT_EQ(Obj_CheckStoredObject(&d, nullptr, 2, nullptr), 35);
}

TEST_F(StoredObjectCheck, VariableRuleIsAskedOnceTheObjectExists) {
  IterRuleObject rule{};
  SketchObject* made = Make(&rule, 16, kKindIterRule, 51);
  EXPECT_EQ(Obj_VariableParentRule(made), ConstructionTypeTable[kTypeIterationRule].parentRule);
  EXPECT_EQ(Obj_VariableParentRule(seg), nullptr);
  const CreationDescriptor d = Desc(16, kKindIterRule, 51);
  SketchObject* parents[] = {p, seg};
  EXPECT_EQ(Obj_CheckStoredObject(&d, parents, 2, made), 0);
}

TEST(CTypeComputeFree, LeavesFreeGeometryAlone) {
  PointObject point;
  const CreationDescriptor d = {kTypeFree, 0, 0, kKindPoint, 1, kClassPoint, 0};
  Obj_InitHeader(&point.header, kKindPoint, &d);
  point.header.exists = 1;
  point.x = 3;
  ConstructionTypeTable[kTypeFree].compute(&point.header, nullptr);
  EXPECT_EQ(point.header.exists, 1);
  EXPECT_EQ(point.x, 3);
}

}  // namespace
