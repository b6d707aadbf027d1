/*
 * Checks the stored object header in both directions: Obj_WriteHeader turns a live object into
 * bytes, and Obj_ReadHeader turns bytes into a CreationDescriptor. MakeObject builds the object
 * and Write returns just the bytes reported as written, so the tests can compare whole records
 * along with their statuses. The version sets the length, 12 bytes for version 1 and 16 for
 * version 2, which adds the colour; the compatible flag narrows which types, kinds and classes may
 * be stored. A status of 9 or more means that no header came out, while a smaller nonzero status
 * comes with usable fields.
 */
#include "engine/model/object_header.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/model/ctype.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A sketch's colour table indexed by colour class.
const uint32_t kColours[11] = {0x000001, 0x000002, 0x000003, 0x000004, 0x000005, 0x000006,
                               0x000007, 0x000008, 0x000009, 0x00000A, 0x00000B};

// The class is assigned again after Obj_InitHeader, so the object holds exactly the class asked
// for, even kClassNone or kClassUnknown in the refusal cases.
SketchObject MakeObject(int32_t type, int32_t kind, int32_t objClass, int32_t hidden = 0,
                        int32_t weight = 1, uint32_t colour = 0x00332211, int32_t traced = 0) {
  SketchObject o;
  const CreationDescriptor d = {type, traced, hidden, kind, weight, objClass, colour};
  Obj_InitHeader(&o, kind, &d);
  o.objClass = objClass;
  return o;
}

// The buffer is larger than the longest form, 16 bytes, and is cut to the length the writer
// reports. A refused object therefore comes back as an empty vector, and a byte counted but not
// set would show as 0xEE.
Bytes Write(const SketchObject& o, int32_t version, int32_t compatible, int32_t* status) {
  Bytes out(32, 0xEE);
  size_t written = 0;
  *status = Obj_WriteHeader(&o, version, compatible, out.data(), out.size(), &written);
  out.resize(written);
  return out;
}

TEST(ObjectHeader, WritesTheStoredLayout) {
  // Type 79 (file code 75), kind 3 (a circle's image), class 22 (file id 28).
  const SketchObject o =
      MakeObject(kTypeParametricColour, kKindCircle, kClassCircle, 1, 2, 0x00CCBBAA, 1);
  int32_t status;
  // Six little-endian words come first: type code, hidden state, traced flag, kind, class id and
  // line weight. The colour follows from its low byte up, so 0x00CCBBAA is stored as AA BB CC 00.
  // Version 1 stops after the line weight.
  EXPECT_EQ(Write(o, 2, 0, &status),
            (Bytes{75, 0, 1, 0, 1, 0, 3, 0, 28, 0, 2, 0, 0xAA, 0xBB, 0xCC, 0}));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Write(o, 1, 0, &status), (Bytes{75, 0, 1, 0, 1, 0, 3, 0, 28, 0, 2, 0}));
}

// Objects written in each form read back as they were, and their bytes
// write back byte for byte.
TEST(ObjectHeader, RoundTripsInEveryForm) {
  const SketchObject objects[] = {
      MakeObject(kTypeFree, kKindPoint, kClassPoint),
      MakeObject(kTypeSegment, kKindStraight, kClassSegment, 4, 2, 0x00FF00FF, 1),
      MakeObject(kTypePointOnPath, kKindPoint, kClassPointOnPath, 1, 0, 0x00010203),
      MakeObject(kTypeActionButton, kKindButton, kClassButton, 0, 1, 0x00ABCDEF),
      MakeObject(kTypeIterationTable, kKindTable, kClassIterationTable, 3, 1, 0),
      MakeObject(kTypeDerivative, kKindCalculation, kClassApproxDerivative, 0, 1, 0x00808080),
  };
  const struct { int32_t version, compatible; } forms[] = {{1, 0}, {2, 0}, {1, 1}, {2, 1}};
  for (const auto& form : forms) {
    for (const SketchObject& o : objects) {
      SCOPED_TRACE(testing::Message() << "version " << form.version << " compatible "
                                      << form.compatible << " type " << o.type);
      int32_t status;
      const Bytes bytes = Write(o, form.version, form.compatible, &status);
      // The compatible form has no room for file codes above 74. The derivative, with file code
      // 78, is therefore refused with status 10 in the last two forms and stored in the first two.
      const bool storable = !form.compatible || ConstructionTypeTable[o.type].fileCode <= 74;
      if (!storable) {
        EXPECT_EQ(status, 10);
        EXPECT_TRUE(bytes.empty());
        continue;
      }
      ASSERT_EQ(status, 0);
      ASSERT_EQ(bytes.size(), form.version > 1 ? 16u : 12u);
      CreationDescriptor d;
      ASSERT_EQ(Obj_ReadHeader(bytes.data(), bytes.size(), form.version, kColours, &d), 0);
      EXPECT_EQ(d.type, o.type);
      EXPECT_EQ(d.kind, o.kind);
      EXPECT_EQ(d.objClass, o.objClass);
      EXPECT_EQ(d.hiddenState, o.hiddenState);
      EXPECT_EQ(d.lineWeight, o.lineWeight);
      EXPECT_EQ(d.traced, o.traced);
      // A version 1 record carries no colour, so the reader fills it in from the table passed to
      // it, by the colour class of the kind.
      const uint32_t expected =
          form.version > 1 ? o.colour : kColours[ObjectKindTable[o.kind].colourClass];
      EXPECT_EQ(d.colour, expected);

      // The original colour is passed on instead of the one read. In version 1 it does not reach
      // the bytes, and in version 2 the check above has shown the two to be equal.
      SketchObject again =
          MakeObject(d.type, d.kind, d.objClass, d.hiddenState, d.lineWeight, o.colour, d.traced);
      int32_t status2;
      EXPECT_EQ(Write(again, form.version, form.compatible, &status2), bytes);
    }
  }
}

TEST(ObjectHeader, RecordLengths) {
  const SketchObject o =
      MakeObject(kTypeCircleByCentreAndPoint, kKindCircle, kClassCircle, 0, 1, 0x00123456);
  int32_t status;
  Bytes full = Write(o, 2, 0, &status);
  // One 40-byte buffer serves all the lengths below, as the reader is told how much of it to use.
  // Under 12 bytes the status is 35. A version 2 record of 12 to 15 bytes gives 3, and anything
  // longer than its version's form gives 4.
  full.resize(40, 0x77);  // a later version's longer record
  const struct {
    size_t length;
    int32_t version, status;
    bool colourRead;
  } cases[] = {
      {0, 2, 35, false}, {11, 2, 35, false}, {11, 1, 35, false}, {12, 1, 0, false},
      {12, 2, 3, false}, {14, 2, 3, false},  {15, 2, 3, true},   {16, 2, 0, true},
      {16, 1, 4, false}, {17, 2, 4, true},   {40, 2, 4, true},   {40, 1, 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " bytes, version " << c.version);
    CreationDescriptor d;
    EXPECT_EQ(Obj_ReadHeader(full.data(), c.length, c.version, kColours, &d), c.status);
    if (c.status >= 9) continue;
    EXPECT_EQ(d.type, 3);
    // The colour needs bytes 12 to 14 only, so a 15-byte record still yields it, though reported
    // as short. With 12 or 14 bytes the circle's default is used, the third entry of the table.
    EXPECT_EQ(d.colour, c.colourRead ? 0x00123456u : kColours[2]);
  }
}

TEST(ObjectHeader, ReadingMapsAndClampsFields) {
  // A free point, hidden state and line weight set per case.
  auto record = [](uint16_t type, uint16_t hidden, uint16_t kind, uint16_t classId,
                   uint16_t weight) {
    // Only the type and class id are split over two bytes. Hidden state, kind and weight are cut
    // to their low byte, so 0xFFFF given for the kind is stored as 255.
    return Bytes{static_cast<uint8_t>(type),
                 static_cast<uint8_t>(type >> 8),
                 static_cast<uint8_t>(hidden),
                 0,
                 0,
                 0,
                 static_cast<uint8_t>(kind),
                 0,
                 static_cast<uint8_t>(classId),
                 static_cast<uint8_t>(classId >> 8),
                 static_cast<uint8_t>(weight),
                 0,
                 1,
                 2,
                 3,
                 0x5A};
  };
  const struct {
    Bytes bytes;
    int32_t status, type, objClass, hidden, weight;
  } cases[] = {
      {record(0, 0, 1, 4, 1), 0, 0, 4, 0, 1},
      {record(0, 7, 1, 4, 1), 4, 0, 4, 1, 1},  // hidden state 7: hidden by the user
      {record(0, 4, 1, 4, 3), 4, 0, 4, 4, 1},  // line weight 3 reads as 1
      {record(0, 2, 1, 4, 2), 0, 0, 4, 2, 2},
      {record(76, 0, 14, 20, 1), 0, 16, 51, 0, 1},  // unknown class: the type's default
      {record(16, 0, 1, 20, 1), 9, 0, 0, 0, 0},     // an image has no plain default class
      {record(35, 0, 6, 85, 1), 9, 0, 0, 0, 0},     // a locus's default is resolved later
      {record(93, 0, 1, 4, 1), 9, 0, 0, 0, 0},      // unknown type
      {record(0, 0, 18, 4, 1), 9, 0, 0, 0, 0},      // unknown kind
      {record(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF), 9, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    CreationDescriptor d;
    const int32_t status = Obj_ReadHeader(c.bytes.data(), c.bytes.size(), 2, kColours, &d);
    EXPECT_EQ(status, c.status) << "type code " << int(c.bytes[0]);
    // A rejected record's descriptor is not compared, so the zeros after status 9 in the table are
    // never checked.
    if (status >= 9) continue;
    EXPECT_EQ(d.type, c.type);
    EXPECT_EQ(d.objClass, c.objClass);
    EXPECT_EQ(d.hiddenState, c.hidden);
    EXPECT_EQ(d.lineWeight, c.weight);
    // The colour comes from the bytes 1, 2, 3; the 0x5A behind them must not show up in its top
    // byte.
    EXPECT_EQ(d.colour, 0x00030201u);
  }
}

// Status 10 refuses the object and leaves no bytes. Status 5 still writes a record, but with
// changed values: hidden state 5 and weight 3 both become 1 in the compatible form, while hidden
// state 4 and weight 2 fit as they are.
TEST(ObjectHeader, WritingRefusesWhatTheFormCannotHold) {
  const struct {
    SketchObject object;
    int32_t compatible, status;
    uint16_t hidden, weight;
  } cases[] = {
      {MakeObject(kTypeParametricColour, kKindPoint, kClassPoint), 1, 10, 0, 0},  // file code 75
      {MakeObject(kTypeDerivative, kKindCalculation, kClassApproxDerivative), 1, 10, 0,
       0},  // file code 78
      {MakeObject(kTypeIterationRule, kKindIterRule, kClassIterationRule), 1, 10, 0,
       0},                                                        // class id 64
      {MakeObject(kTypeFree, kKindArc, kClassArc), 1, 10, 0, 0},  // kind code 12
      {MakeObject(kTypeFree, kKindPoint, kClassPoint, 5, 3), 1, 5, 1,
       1},  // clamped for the handheld form
      {MakeObject(kTypeFree, kKindPoint, kClassPoint, 4, 2), 1, 0, 4, 2},
      {MakeObject(kTypeFree, kKindPoint, kClassPoint, 5, 3), 0, 0, 5,
       3},  // the native form keeps them
      {MakeObject(kTypeParametricColour, kKindPoint, kClassPoint), 0, 0, 0, 1},
      {MakeObject(kTypeFree, kKindPoint, kClassNone), 0, 10, 0, 0},  // no class
      {MakeObject(kTypeFree, kKindPoint, kClassUnknown), 0, 10, 0, 0},
      {MakeObject(kCTypeCount, kKindPoint, kClassPoint), 0, 10, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.object.type << " class " << c.object.objClass
                                    << " compatible " << c.compatible);
    int32_t status;
    const Bytes bytes = Write(c.object, 2, c.compatible, &status);
    EXPECT_EQ(status, c.status);
    if (status >= 9) {
      EXPECT_TRUE(bytes.empty());
      continue;
    }
    // The length follows the version and not the compatible flag, so version 2 gives 16 bytes for
    // both forms.
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes[2] | (bytes[3] << 8), c.hidden);
    EXPECT_EQ(bytes[10] | (bytes[11] << 8), c.weight);
  }
}

// The status stays 0 when the buffer is too small, so a caller has to look at the written count:
// 15 bytes cannot hold the 16 of version 2, and the preset 99 must become 0. Exactly 12 bytes are
// enough for version 1.
TEST(ObjectHeader, BufferTooSmallWritesNothing) {
  const SketchObject o = MakeObject(kTypeFree, kKindPoint, kClassPoint);
  uint8_t out[15];
  size_t written = 99;
  EXPECT_EQ(Obj_WriteHeader(&o, 2, 0, out, sizeof out, &written), 0);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(Obj_WriteHeader(&o, 1, 0, out, 12, &written), 0);
  EXPECT_EQ(written, 12u);
}

}  // namespace
