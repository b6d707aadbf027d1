// Invariants across the static tables: construction types, the parent
// requirement list, object kinds, object classes and path classes.
#include <gtest/gtest.h>

#include <cstddef>
#include <set>

#include "engine/kinds/xform.h"
#include "engine/model/ctype.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/path_class.h"

namespace {

// Leaves out 0, the union classes and the marker values that tell a row to take its class from
// elsewhere.
bool PlainClass(int32_t c) {
  return c >= 1 && c < kClassFirstUnion;
}

// Parent counts a stored object of the type may have that the compute
// function can work with: its minimum, and the count a leading 81 entry names.
std::set<uint32_t> ValidCounts(int32_t type) {
  const ConstructionType& row = ConstructionTypeTable[type];
  std::set<uint32_t> counts = {static_cast<uint32_t>(row.minParents)};
  // The variable marker is not a position in the list, so it has to be ruled out before the list
  // is indexed.
  if (row.requirementIndex != kRequirementVariable &&
      ParentRequirementList[row.requirementIndex] == kReqByCount) {
    // The entry right after kReqByCount is the parent count it applies to. The set drops it when
    // it equals the minimum.
    counts.insert(ParentRequirementList[row.requirementIndex + 1]);
  }
  return counts;
}

// Checks the mapping in both directions, so that types and file codes pair off one to one. A code
// used twice would make saved objects load as another type.
TEST(ConstructionTypes, EveryFileCodeRoundTrips) {
  std::set<int32_t> codes;
  for (int32_t t = 0; t < kCTypeCount; ++t) {
    const int32_t code = ConstructionTypeTable[t].fileCode;
    // The bounds are asserted before the code is looked up; a bad row ends the test here.
    ASSERT_GE(code, 0);
    ASSERT_LT(code, kCTypeFileCodeCount);
    EXPECT_EQ(CType_FromFileCode(code), t) << "type " << t;
    codes.insert(code);
  }
  // As many distinct codes as types means that no two types share one.
  EXPECT_EQ(codes.size(), static_cast<size_t>(kCTypeCount));
  // The reverse direction: each code below the limit must lead to a type that carries that same
  // code, so there are no gaps.
  for (uint32_t code = 0; code < kCTypeFileCodeCount; ++code) {
    EXPECT_EQ(ConstructionTypeTable[CType_FromFileCode(code)].fileCode, static_cast<int32_t>(code));
  }
}

TEST(ConstructionTypes, FileCodeMapEdges) {
  // Pins the places where the mapping jumps. Codes up to 15 equal the type, 16 to 75 lie four
  // below it (16 gives 20, 75 gives 79), and types 16 to 19 have the later codes 76, 89, 77 and
  // 88. From 93 on the answer is unknown, up to the largest unsigned value.
  const struct {
    uint32_t code;
    int32_t type;
  } cases[] = {{0, 0},
               {15, 15},
               {16, 20},
               {75, 79},
               {76, 16},
               {77, 18},
               {78, 80},
               {88, 19},
               {89, 17},
               {92, 92},
               {93, kCTypeUnknown},
               {65535, kCTypeUnknown},
               {0xFFFFFFFFu, kCTypeUnknown}};
  for (const auto& c : cases) EXPECT_EQ(CType_FromFileCode(c.code), c.type) << c.code;
}

// Bounds each column of the type table. Many of these numbers select a row or a case elsewhere, so
// a new type with a value out of range should fail here first.
TEST(ConstructionTypes, ColumnsInRange) {
  for (int32_t t = 0; t < kCTypeCount; ++t) {
    SCOPED_TRACE(t);
    const ConstructionType& row = ConstructionTypeTable[t];
    EXPECT_TRUE(Obj_KindValid(row.kind) || row.kind == kCTypeKindOfImage);
    EXPECT_TRUE(PlainClass(row.defaultClass) || row.defaultClass == kClassOfFirstParent ||
                row.defaultClass == kClassOfLocus);
    // Images take their kind and class from the pre-image, and only they do.
    EXPECT_EQ(row.kind == kCTypeKindOfImage, row.defaultClass == kClassOfFirstParent);
    EXPECT_TRUE(row.duplicateRule >= 0 && row.duplicateRule <= 11);
    EXPECT_TRUE(row.distinctMask >= 0 && row.distinctMask <= 0xFFFF);
    EXPECT_TRUE(row.xformVariant >= 0 && row.xformVariant <= kXformVariantNone);
    EXPECT_TRUE(row.measureRow >= 0 && row.measureRow <= 19);
    EXPECT_TRUE(row.coordSysParent >= 0 && row.coordSysParent <= 3);
    EXPECT_TRUE(row.sourceParent == 0 || row.sourceParent == 1 ||
                row.sourceParent == kSourceParentNone);
    EXPECT_GE(row.captionTemplate, kCaptionTemplateByText);
    EXPECT_NE(row.compute, nullptr);
    // Only the low 19 bits are defined as flags; a bit above them means a wrong constant in the
    // row.
    EXPECT_EQ(row.flags & ~0x7FFFFu, 0u);
    // The deletion group is a small number packed inside the flags, so it is shifted down before
    // it is compared with its largest value, 4.
    EXPECT_LE((row.flags & kCTypeDeletionGroupMask) >> kCTypeDeletionGroupShift, 4u);
    for (const auto& mode : row.dragRoles) {
      for (uint8_t role : mode) EXPECT_LE(role, kDragRoleNoDependency);
    }
    EXPECT_GE(row.minParents, 0);
    // The parent number counts from 1, and 0 means none. A row that names parent 3 must therefore
    // demand at least three parents, or an object could lack the one it reads.
    if (row.coordSysParent) {
      EXPECT_LE(row.coordSysParent, row.minParents);
    }
  }
}

TEST(ConstructionTypes, VariableRulesAndRequirementIndices) {
  for (int32_t t = 0; t < kCTypeCount; ++t) {
    SCOPED_TRACE(t);
    const ConstructionType& row = ConstructionTypeTable[t];
    // A row has either a rule function or a position in the requirement list, never both and never
    // neither.
    if (row.requirementIndex == kRequirementVariable) {
      EXPECT_NE(row.parentRule, nullptr);
    } else {
      EXPECT_EQ(row.parentRule, nullptr);
      EXPECT_GE(row.requirementIndex, 0);
      EXPECT_LT(row.requirementIndex, kParentRequirementCount);
    }
  }
  // These three types share one requirement entry, so a change to entry 108 affects all of them.
  for (int32_t t : {16, 17, 66}) EXPECT_EQ(ConstructionTypeTable[t].requirementIndex, 108);
}

// For every parent count a type's compute function works with, each parent
// is required to be of an existing class.
TEST(ConstructionTypes, RequirementsNameExistingClasses) {
  for (int32_t t = 0; t < kCTypeCount; ++t) {
    // Rows with a variable requirement are decided by their parentRule function and have no list
    // entry to walk.
    if (ConstructionTypeTable[t].requirementIndex == kRequirementVariable) continue;
    for (uint32_t n : ValidCounts(t)) {
      for (uint32_t i = 0; i < n; ++i) {
        // The class asked for may depend on the class of the parent offered, so three unlike
        // classes are tried at each position.
        for (int32_t parentClass : {kClassPoint, kClassValue, kClassSegment}) {
          const int32_t required = CType_RequiredClass(t, n, i, parentClass, nullptr);
          EXPECT_TRUE(Obj_ClassValid(required))
              << "type " << t << " count " << n << " parent " << i << " gives " << required;
        }
      }
    }
  }
}

// Each of these converters stands for one fixed variant. If the xformVariant column disagreed with
// it, converted records and the table would describe different transformations.
TEST(ConstructionTypes, FixedTransformationsStoreTheirOwnVariant) {
  const struct {
    RecordConverterFn converter;
    int32_t variant;
  } forwarders[] = {
      {CType_ConvertXform1, 1}, {CType_ConvertXform2, 2},   {CType_ConvertXform3, 3},
      {CType_ConvertXform5, 5}, {CType_ConvertXform6, 6},   {CType_ConvertXform7, 7},
      {CType_ConvertXform8, 8}, {CType_ConvertXform11, 11}, {CType_ConvertXform14, 14}};
  int found = 0;
  for (const ConstructionType& row : ConstructionTypeTable) {
    for (const auto& f : forwarders) {
      if (row.converter == f.converter) {
        EXPECT_EQ(row.xformVariant, f.variant);
        ++found;
      }
    }
  }
  // Without this count the test would pass even if no row used any of the converters.
  EXPECT_EQ(found, 9);
}

TEST(ConstructionTypes, DefaultClassFitsTheKind) {
  for (int32_t t = 0; t < kCTypeCount; ++t) {
    const ConstructionType& row = ConstructionTypeTable[t];
    // Marker classes name no class that could be compared with a kind. The locus and derivative
    // types are checked by hand after the loop, with the classes their objects can get.
    if (!PlainClass(row.defaultClass) || row.kind == kCTypeKindOfImage) continue;
    EXPECT_TRUE(Obj_ClassFitsKind(row.defaultClass, row.kind)) << "type " << t;
  }
  EXPECT_TRUE(Obj_ClassFitsKind(kClassPathLocus, ConstructionTypeTable[kTypeLocus].kind));
  EXPECT_TRUE(Obj_ClassFitsKind(kClassLocus, ConstructionTypeTable[kTypeLocus].kind));
  EXPECT_TRUE(
      Obj_ClassFitsKind(kClassApproxDerivative, ConstructionTypeTable[kTypeDerivative].kind));
}

TEST(ObjectKinds, CodesAndColumnsInRange) {
  for (int32_t k = 0; k < kKindCount; ++k) {
    SCOPED_TRACE(k);
    const ObjectKind& row = ObjectKindTable[k];
    // Kinds are stored under their own number, so reordering the table would change what existing
    // files mean.
    EXPECT_EQ(row.fileCode, k);
    EXPECT_EQ(Obj_KindFromFileCode(row.fileCode), k);
    // Each kind's record begins with the common object part and cannot be smaller than it.
    EXPECT_GE(row.size, sizeof(SketchObject));
    EXPECT_TRUE(Obj_KindValid(row.imageKind));
    // Taking the image kind twice must change nothing, so an image of an image keeps the kind of
    // the first image.
    EXPECT_EQ(ObjectKindTable[row.imageKind].imageKind, row.imageKind);
    EXPECT_TRUE(row.locusOpsRow >= 0 && row.locusOpsRow <= kLocusOpsNone);
    EXPECT_TRUE(row.layer >= 0 && row.layer <= kLayerDerived);
    const std::set<int32_t> layouts = {0, 1, 2, 3, 4, 7};
    EXPECT_TRUE(layouts.count(row.layoutClass));
    EXPECT_TRUE(row.placementClass == 0 || row.placementClass == 1 ||
                row.placementClass == kPlacementNone);
    EXPECT_TRUE(row.colourClass >= 0 && row.colourClass <= 10);
    EXPECT_NE(row.draw, nullptr);
    EXPECT_NE(row.hitPoint, nullptr);
    EXPECT_NE(row.hasLabel, nullptr);
    EXPECT_NE(row.convertTexts, nullptr);
    // Text operations exist for the kinds that hold a caption text.
    EXPECT_EQ(row.textOps != nullptr, k == 0 || k == 7 || k == 11 || k == 17);
  }
  // Kinds run up to 17, so 18 is the first code that must be refused.
  EXPECT_EQ(Obj_KindFromFileCode(18), kKindUnknown);
  EXPECT_EQ(Obj_KindFromFileCode(0xFFFF), kKindUnknown);
}

TEST(ObjectKinds, KindOfEveryTypeInRange) {
  for (int32_t t = 0; t < kCTypeCount; ++t) {
    for (int32_t k = 0; k < kKindCount; ++k) {
      // The parent is zeroed apart from its kind, which is all that this lookup may depend on.
      SketchObject parent{};
      parent.kind = k;
      const int32_t kind = CType_KindOf(t, &parent);
      EXPECT_TRUE(Obj_KindValid(kind)) << "type " << t << " parent kind " << k;
    }
  }
  SketchObject axis{};
  axis.kind = kKindAxis;
  // The kind follows the parent but is not copied from it: the image of an axis is a plain
  // straight object.
  EXPECT_EQ(CType_KindOf(38, &axis), kKindStraight);
  // Without a parent the kind cannot be told, and the answer is -1 instead of a read through null.
  EXPECT_EQ(CType_KindOf(38, nullptr), -1);
}

// Objects read one another's geometry through shared leading fields.
TEST(ObjectKinds, SharedRecordPrefixes) {
  // Only offsets are compared, so a field inserted or moved in one record must be matched in the
  // other one.
  EXPECT_EQ(offsetof(PointObject, x), offsetof(CircleObject, circle.cx));
  EXPECT_EQ(offsetof(PointObject, y), offsetof(CircleObject, circle.cy));
  EXPECT_EQ(offsetof(PointObject, x), offsetof(ArcObject, arc.cx));
  EXPECT_EQ(offsetof(StraightObject, geometry), offsetof(AxisObject, geometry));
  EXPECT_EQ(offsetof(MeasureObject, value), offsetof(CalcObject, value));
  EXPECT_EQ(offsetof(TextBoxObject, text), offsetof(MeasureObject, value.text));
  EXPECT_EQ(ObjectKindTable[kKindCircle].size, ObjectKindTable[kKindCircleInterior].size);
  EXPECT_EQ(ObjectKindTable[kKindArc].size, ObjectKindTable[kKindArcInterior].size);
}

TEST(ObjectClasses, HierarchyAndColumns) {
  // Class 0 is left out: it is the "no parent" value, not a class.
  for (int32_t c = 1; c <= kClassLast; ++c) {
    SCOPED_TRACE(c);
    const ObjectClass& row = ObjectClassTable[c];
    // A parent with a lower number than its child means that a walk up the hierarchy moves
    // downwards in number and must end; a cycle is impossible.
    EXPECT_LT(row.parent, c);
    EXPECT_TRUE(Obj_ClassValid(row.shapeClass));
    EXPECT_TRUE(row.pathClass >= kPathClassNone && row.pathClass < kPathClassCount);
    EXPECT_TRUE(row.toolPathKind >= 0 && row.toolPathKind <= 5);
    EXPECT_TRUE(row.flags == 0 || row.flags == kClassFlagSpecific);
    if (c < kClassFirstUnion) {
      // kClassAny is the root and the one plain class without a parent.
      EXPECT_TRUE(c == kClassAny ? row.parent == 0 : Obj_ClassValid(row.parent));
      EXPECT_TRUE(Obj_ClassIsA(c, row.shapeClass)) << "shape must be the class or an ancestor";
      // A path class may be given only to descendants of kClassPath, since its functions treat the
      // object as a path.
      if (row.pathClass != kPathClassNone) {
        EXPECT_TRUE(Obj_ClassIsA(c, kClassPath));
      }
      // Generalising a class must end at one without the specific flag.
      EXPECT_FALSE(ObjectClassTable[Obj_GeneralClass(c)].flags & kClassFlagSpecific);
    } else {
      EXPECT_TRUE(Obj_ClassValid(row.parent));
      // A union borrows the shape of a class numbered below it and has no path functions of its
      // own.
      EXPECT_LT(row.shapeClass, c);
      EXPECT_EQ(row.pathClass, kPathClassNone);
    }
  }
}

TEST(ObjectClasses, FileIdsRoundTrip) {
  std::set<int32_t> ids;
  for (int32_t c = 1; c <= kClassLast; ++c) {
    const int32_t id = ObjectClassTable[c].fileId;
    ASSERT_LT(id, kClassFileIdCount);
    EXPECT_EQ(Obj_ClassFromFileId(id), c);
    ids.insert(id);
  }
  // The round trip above rules out shared ids, so this is also the number of classes. A new class
  // changes it, and an id taken from the unused list has to leave that list.
  EXPECT_EQ(ids.size(), 74u);
  // Ids that no class has. They must read as unknown instead of landing on a neighbouring class.
  const std::set<uint32_t> unused = {0, 20, 21, 22, 24, 25, 26, 29, 30, 31, 32};
  for (uint32_t id = 0; id < 200; ++id) {
    const bool known = id < kClassFileIdCount && !unused.count(id);
    EXPECT_EQ(Obj_ClassFromFileId(id) != kClassUnknown, known) << id;
  }
}

TEST(PathClasses, RowsAreComplete) {
  for (int32_t p = 0; p < kPathClassCount; ++p) {
    SCOPED_TRACE(p);
    const PathClass& row = PathClassTable[p];
    // Counted in 32-bit words: 2 words hold one double and 4 hold two.
    EXPECT_TRUE(row.storedWords == 2 || row.storedWords == 4);
    // Each function must be present, so that callers can go through the row without testing for
    // null.
    EXPECT_TRUE(row.pointAt && row.placePoint && row.randomPoint && row.nearest && row.range &&
                row.sample && row.streamStored && row.endKind && row.lengthBetween &&
                row.storedFrom && row.span);
  }
  // Polygon boundaries and circles keep two doubles.
  EXPECT_EQ(PathClassTable[kPathPolygon].storedWords, 4);
  EXPECT_EQ(PathClassTable[kPathCircle].storedWords, 4);
  const int32_t ends[] = {kPathTwoEnds, kPathOneEnd, kPathNoEnd, kPathClosed, kPathClosed};
  // These five rows must answer without looking at the object, which is why nullptr will do. The
  // later rows are not asked here.
  for (int32_t p = 0; p < 5; ++p) EXPECT_EQ(PathClassTable[p].endKind(nullptr), ends[p]);
}

}  // namespace
