// The object model over the record layer: the stored header through record
// transfer, blocks of an object's fields, the bounds record, type data in
// data lists and the value-block hooks.
#include "engine/model/object_record.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "docio/codec.h"
#include "docio/record.h"
#include "docio/record_drivers.h"
#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "engine/model/object_header.h"
#include "tests/engine/doc/sketch_test_util.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The current sketch's default colours by colour class.
const uint32_t kColours[kDisplayColorCount] = {0x000001, 0x000002, 0x000003, 0x000004,
                                               0x000005, 0x000006, 0x000007, 0x000008,
                                               0x000009, 0x00000A, 0x00000B, 0x00000C};

// The contexts the tests run under. The first selects the 16-byte native record, and the other
// three, each with a version of 1, select the 12-byte handheld one.
const RecContext kNative{1, 4, 4};
const RecContext kHandheld{1, 1, 1};
const RecContext kHandheldItem{1, 1, 4};  // either context word marks the handheld form
const RecContext kVersion1Document{1, 4, 1};

// One version of 1 is enough: a version 1 item in a later document, or a later item in a version 1
// document, still takes the shorter form.
bool IsHandheld(const RecContext& c) {
  return c.itemVersion == 1 || c.docVersion == 1;
}

// Object storage of the kind's full size, freed at the end of the test.
struct MemFree {
  // Storage from Obj_AllocHeader goes back through Mem_Free, so the plain delete that unique_ptr
  // uses by default would not match it. Lists hanging on the object are not released here; a test
  // that fills parents or data frees them itself.
  void operator()(SketchObject* o) const { Mem_Free(o); }
};
using ObjectPtr = std::unique_ptr<SketchObject, MemFree>;

// Returns an empty pointer when the allocation fails. As the class is set after the header is
// initialised, a test can also ask for an object with no class.
ObjectPtr NewObject(int32_t type, int32_t kind, int32_t objClass, int32_t hidden = 0,
                    int32_t weight = 1, uint32_t colour = 0x00332211, int32_t traced = 0) {
  const CreationDescriptor d = {type, traced, hidden, kind, weight, objClass, colour};
  ObjectPtr o(Obj_AllocHeader(kind, &d));
  if (o) o->objClass = objClass;
  return o;
}

// The values must stand in the member order of CreationDescriptor, which is not the order of the
// stored record: here traced comes before the hidden state, and there it comes after.
CreationDescriptor FieldsOf(const SketchObject& o) {
  return {o.type, o.traced, o.hiddenState, o.kind, o.lineWeight, o.objClass, o.colour};
}

// Compares the seven header fields by value. Other parts of an object, such as its bounds, need
// checks of their own.
bool SameFields(const CreationDescriptor& a, const CreationDescriptor& b) {
  return a.type == b.type && a.traced == b.traced && a.hiddenState == b.hiddenState &&
         a.kind == b.kind && a.lineWeight == b.lineWeight && a.objClass == b.objClass &&
         a.colour == b.colour;
}

// An object side carries the object's address as an integer, so the object must stay alive until
// the transfer is over.
RecSide ObjectSide(void* object) {
  return Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(object));
}

// The side points into the vector, so the vector must not be resized or destroyed while the side
// is in use. A swap also writes back through this pointer.
RecSide BytesSide(int32_t kind, Bytes* bytes, const RecContext& context) {
  return Rec_MakeBytesSide(kind, bytes->data(), static_cast<int32_t>(bytes->size()), &context);
}

// Size query, then transfer into a buffer of the size told; guard bytes
// behind it must stay as they were. Empty when the size query told nothing.
Bytes Store(RecConverter converter, RecSide source, int32_t destinationKind,
            const RecContext& context, ErrorCode* status) {
  // The query runs with a destination that has a kind and a context but no buffer; the converter
  // answers in the destination's length.
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  t.source = source;
  t.destination = Rec_MakeSide(destinationKind);
  t.destination.context = context;
  *status = converter(&t);
  const int32_t size = t.destination.length;
  // A fatal status or a negative length leaves nothing to allocate, so the transfer is not tried,
  // and the caller gets an empty record with the status of the query.
  if (Rec_IsFatalStatus(*status) || size < 0) return {};
  Bytes out(static_cast<size_t>(size) + 8, 0xEE);
  // The same struct is used for the second call, so the length found by the query stays in place
  // and only the mode and the buffer change. The status of this call replaces that of the query.
  t.mode = kRecModeTransfer;
  t.destination.data = out.data();
  *status = converter(&t);
  for (size_t i = static_cast<size_t>(size); i < out.size(); ++i) {
    EXPECT_EQ(out[i], 0xEE) << "written past the size the query told";
  }
  out.resize(static_cast<size_t>(size));
  return out;
}

// Transfer from a record or image to the destination.
ErrorCode Load(RecConverter converter, Bytes* source, int32_t sourceKind, const RecContext& context,
               RecSide destination, RecordTransfer* done = nullptr) {
  // Only the two sides are filled in. The mode keeps its zero value, which the loads here count on
  // being the plain transfer.
  RecordTransfer t{};
  t.source = BytesSide(sourceKind, source, context);
  t.destination = destination;
  const ErrorCode status = converter(&t);
  // The converter works on its own copy of the transfer and may leave results in it, such as the
  // handle of a new list in destination.word. A caller that needs them passes done.
  if (done) *done = t;
  return status;
}

// A current sketch (its lists and default colours), the stream slots and
// the object model's hooks.
class ObjectRecordTest : public SketchTest {
 protected:
  // The colours are copied in before the sketch becomes the current one, and the hooks are
  // installed last. Handheld and short records carry no colour, so the expected values in the
  // tests depend on kColours being the current defaults.
  void SetUp() override {
    SketchTest::SetUp();
    ASSERT_EQ(Stream_InitSlots(), 1);
    Sketch* sketch = NewSketch();
    ASSERT_NE(sketch, nullptr);
    std::memcpy(sketch->prefs.colors, kColours, sizeof kColours);
    Doc_SetCurrentSketch(sketch, nullptr);
    Obj_InstallRecordHooks();
  }
  // The hooks, the colour source and the current sketch outlive a single test unless they are
  // reset. They are cleared before the base class tears down its part, so that none of them still
  // refers to this test's sketch.
  void TearDown() override {
    Rec_SetValueHooks(nullptr);
    Obj_SetDefaultColourSource(nullptr);
    Doc_SetCurrentSketch(nullptr, nullptr);
    Stream_FreeSlots();
    SketchTest::TearDown();
  }
};

// ---- the stored header

// Every form, both memory sides: the transfer writes what the codec writes,
// byte for byte, and what it reads writes back the same.
TEST_F(ObjectRecordTest, HeaderRoundTripsThroughEverySide) {
  struct Row {
    int32_t type, kind, objClass, hidden, weight;
    uint32_t colour;
    int32_t traced;
  };
  const Row rows[] = {
      {0, kKindPoint, 4, 0, 1, 0x00332211, 0},         {2, kKindStraight, 14, 4, 2, 0x00FF00FF, 1},
      {15, kKindPoint, 10, 1, 0, 0x00010203, 0},       {66, kKindButton, 20, 0, 1, 0x00ABCDEF, 0},
      {79, kKindCircle, 22, 1, 2, 0x00CCBBAA, 1},  // file code 75: not in the handheld form
      {80, kKindCalculation, 59, 0, 1, 0x00808080, 0},
  };
  for (const RecContext& context : {kNative, kHandheld, kHandheldItem, kVersion1Document}) {
    const bool handheld = IsHandheld(context);
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << "type " << row.type << " context " << context.itemVersion
                                      << "/" << context.docVersion);
      ObjectPtr o = NewObject(row.type, row.kind, row.objClass, row.hidden, row.weight, row.colour,
                              row.traced);
      ASSERT_TRUE(o);
      uint8_t codec[kObjHeaderRecordSize];
      size_t written = 0;
      // The codec is called directly to get the reference bytes: version 1 with the compatible
      // flag for a handheld context, version 2 without it for a native one. The transfer has to
      // choose the same from the context alone.
      const int32_t codecStatus =
          Obj_WriteHeader(o.get(), handheld ? 1 : 2, handheld, codec, sizeof codec, &written);

      ErrorCode status;
      Bytes record = Store(Obj_TransferHeader, ObjectSide(o.get()), kRecSideFile, context, &status);
      EXPECT_EQ(status, codecStatus);
      // Types 79 and 80 have file codes 75 and 78, which the handheld form cannot hold, so in the
      // three handheld contexts these rows end here.
      if (codecStatus >= 9) {
        EXPECT_EQ(status, kErrCannotStore);
        continue;
      }
      ASSERT_EQ(record, Bytes(codec, codec + written));
      EXPECT_EQ(record.size(), handheld ? 12u : 16u);

      // Object to image to record.
      Bytes image = Store(Obj_TransferHeader, ObjectSide(o.get()), kRecSideImage, context, &status);
      EXPECT_EQ(status, kErrNone);
      ASSERT_EQ(image.size(), Obj_HeaderImageSize());
      // The image holds the memory form of the fields. Writing it out must give the same bytes as
      // writing the object, or a header saved in two steps would differ from one saved in a single
      // step.
      EXPECT_EQ(Store(Obj_TransferHeader, BytesSide(kRecSideImage, &image, context), kRecSideFile,
                      context, &status),
                record);

      // Record to object, and record to image to record.
      CreationDescriptor expected = FieldsOf(*o);
      // The handheld record drops the colour, so what comes back is the sketch's default for the
      // kind and not the colour the object had.
      if (handheld) expected.colour = kColours[ObjectKindTable[row.kind].colourClass];
      // The target begins as a free point with other values, so a field that the load failed to
      // set would show up in the comparison for most rows.
      ObjectPtr back = NewObject(kTypeFree, kKindPoint, kClassPoint);
      EXPECT_EQ(Load(Obj_TransferHeader, &record, kRecSideFile, context, ObjectSide(back.get())),
                kErrNone);
      EXPECT_TRUE(SameFields(FieldsOf(*back), expected));
      CreationDescriptor read{};
      Bytes readImage(sizeof read, 0);
      EXPECT_EQ(Load(Obj_TransferHeader, &record, kRecSideFile, context,
                     BytesSide(kRecSideImage, &readImage, context)),
                kErrNone);
      // The image has the layout of a CreationDescriptor, so its bytes can be copied straight into
      // one.
      std::memcpy(&read, readImage.data(), sizeof read);
      EXPECT_TRUE(SameFields(read, expected));
      // This also holds for handheld contexts, where the image now has the default colour: the
      // colour is not written, so the record is unchanged.
      EXPECT_EQ(Store(Obj_TransferHeader, BytesSide(kRecSideImage, &readImage, context),
                      kRecSideFile, context, &status),
                record);
    }
  }
}

// The reader's way: the record through a stream into a descriptor.
TEST_F(ObjectRecordTest, HeaderRecordThroughTheStreamDrivers) {
  ObjectPtr o = NewObject(kTypeSegment, kKindStraight, kClassSegment, 0, 2, 0x00405060, 1);
  StreamHandle h = 0;
  ASSERT_EQ(Stream_OpenMemory(0, &h), kErrNone);
  // Two records of different length go into the stream one after the other, 16 bytes and then 12.
  // They must be read back in the same order, since the context passed to the reader decides which
  // form it expects.
  ASSERT_EQ(SketchFile_WriteObjectRecord(Obj_StreamHeaderRecord, o.get(), h, 2000, &kNative),
            kErrNone);
  ASSERT_EQ(SketchFile_WriteObjectRecord(Obj_StreamHeaderRecord, o.get(), h, 2000, &kHandheld),
            kErrNone);
  ASSERT_EQ(Stream_Seek(h, 0, 0), kErrNone);
  for (const RecContext& context : {kNative, kHandheld}) {
    CreationDescriptor d{};
    EXPECT_EQ(SketchFile_ReadIntoImage(Obj_StreamHeaderRecord, &context,
                                       reinterpret_cast<uint8_t*>(&d), h, 2000),
              kErrNone);
    CreationDescriptor expected = FieldsOf(*o);
    // A straight object's colour class is 1, so the stored 0x00405060 is lost in the handheld
    // record and the second table entry is read instead.
    if (IsHandheld(context)) expected.colour = kColours[1];
    EXPECT_TRUE(SameFields(d, expected));
  }
  // Closing the handle does not end the use of a memory stream; its memory is released by the
  // separate call that follows.
  EXPECT_EQ(Stream_Close(h, nullptr), kErrNone);
  Stream_FreeMemory(h);
}

// A swap exchanges the header fields of a live object with those in an image, so one image can
// serve to go back and forth between two states.
TEST_F(ObjectRecordTest, HeaderSwapExchangesLiveFieldsAndImage) {
  ObjectPtr live = NewObject(kTypeSegment, kKindStraight, kClassSegment, 0, 1, 0x00111111, 0);
  ObjectPtr saved =
      NewObject(kTypePerpendicular, kKindStraight, kClassPerpendicular, 1, 2, 0x00222222, 1);
  live->bounds = {1, 2, 3, 4};
  ErrorCode status;
  Bytes image = Store(Obj_TransferHeader, ObjectSide(saved.get()), kRecSideImage, kNative, &status);
  ASSERT_EQ(status, kErrNone);
  const CreationDescriptor before = FieldsOf(*live);
  // After the first round the object has the saved fields and the image the old ones; the second
  // round brings both back to where they began. A transfer that merely copied one way would fail
  // on the image in round 0.
  for (int round = 0; round < 2; ++round) {
    RecordTransfer t{};
    t.mode = kRecModeSwap;
    t.source = BytesSide(kRecSideImage, &image, kNative);
    t.destination = ObjectSide(live.get());
    ASSERT_EQ(Obj_TransferHeader(&t), kErrNone);
    CreationDescriptor inImage;
    std::memcpy(&inImage, image.data(), sizeof inImage);
    EXPECT_TRUE(SameFields(FieldsOf(*live), round == 0 ? FieldsOf(*saved) : before));
    EXPECT_TRUE(SameFields(inImage, round == 0 ? before : FieldsOf(*saved)));
  }
  EXPECT_EQ(live->bounds.right, 3);  // the rest of the object is not touched

  // A record is no saved copy.
  Bytes record(16, 0);
  RecordTransfer t{};
  t.mode = kRecModeSwap;
  t.source = BytesSide(kRecSideFile, &record, kNative);
  t.destination = ObjectSide(live.get());
  EXPECT_EQ(Obj_TransferHeader(&t), kErrNotPossible);
}

// Reading: short, long, clamped and unknown fields give their statuses; the
// object keeps its fields when it is left unread.
TEST_F(ObjectRecordTest, HeaderReadStatusesArriveThroughTheTransfer) {
  auto record = [](uint16_t type, uint16_t hidden, uint16_t kind, uint16_t classId, uint16_t weight,
                   size_t length) {
    // At least 16 bytes are built, because the writes below reach b[14]; the resize then cuts the
    // record to a length such as 11 or 0. Longer records keep 0x77 in the tail, which must not
    // affect the fields.
    Bytes b(std::max<size_t>(length, 16), 0x77);
    Codec_PutU16(b.data(), type);
    Codec_PutU16(b.data() + 2, hidden);
    Codec_PutU16(b.data() + 4, 1);
    Codec_PutU16(b.data() + 6, kind);
    Codec_PutU16(b.data() + 8, classId);
    Codec_PutU16(b.data() + 10, weight);
    b[12] = 0x10;
    b[13] = 0x20;
    b[14] = 0x30;
    b.resize(length);
    return b;
  };
  const uint32_t stored = 0x00302010;
  const uint32_t pointDefault = kColours[0];
  struct Case {
    Bytes bytes;
    RecContext context;
    ErrorCode status;
    int32_t hidden, weight;
    uint32_t colour;
  };
  // The length is judged against the context's form: 16 bytes are complete for a native record but
  // too long, status 4, for a handheld one. Where the status is 9 or 35 the object is left unread,
  // and the zeros in those rows are not compared.
  const Case cases[] = {
      {record(0, 0, 1, 4, 1, 16), kNative, 0, 0, 1, stored},
      {record(0, 0, 1, 4, 1, 0), kNative, 35, 0, 0, 0},
      {record(0, 0, 1, 4, 1, 11), kHandheld, 35, 0, 0, 0},
      {record(0, 0, 1, 4, 1, 12), kNative, 3, 0, 1, pointDefault},
      {record(0, 0, 1, 4, 1, 15), kNative, 3, 0, 1, stored},
      {record(0, 0, 1, 4, 1, 17), kNative, 4, 0, 1, stored},
      {record(0, 0, 1, 4, 1, 40), kNative, 4, 0, 1, stored},
      {record(0, 0, 1, 4, 1, 12), kHandheld, 0, 0, 1, pointDefault},
      {record(0, 0, 1, 4, 1, 16), kHandheld, 4, 0, 1, pointDefault},
      {record(0, 7, 1, 4, 1, 16), kNative, 4, 1, 1, stored},  // hidden by the user
      {record(0, 3, 1, 4, 3, 16), kNative, 4, 3, 1, stored},  // line weight 3 reads as 1
      {record(93, 0, 1, 4, 1, 16), kNative, 9, 0, 0, 0},      // unknown type
      {record(0, 0, 18, 4, 1, 16), kNative, 9, 0, 0, 0},      // unknown kind
      {record(16, 0, 1, 20, 1, 16), kNative, 9, 0, 0, 0},     // unknown class, no default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bytes.size() << " bytes, expected " << c.status);
    // The object starts as a segment with hidden state 2 and weight 2, values that no successful
    // case yields, so a field left behind by the load is noticed.
    ObjectPtr o = NewObject(kTypeSegment, kKindStraight, kClassSegment, 2, 2, 0x00ABCDEF, 0);
    const CreationDescriptor before = FieldsOf(*o);
    // Into a descriptor, as a reader takes it, aligned and not: the same
    // answer, and one left unread keeps what it held.
    for (size_t at : {size_t{0}, size_t{1}}) {
      SCOPED_TRACE(testing::Message() << "image at offset " << at);
      // At offset 1 the descriptor inside the image is not aligned. It is therefore filled and
      // read with memcpy, and the converter must not access it through a plain descriptor pointer
      // either.
      Bytes image(at + sizeof before, 0);
      std::memcpy(image.data() + at, &before, sizeof before);
      Bytes bytes = c.bytes;
      // The side covers just the descriptor and not the padding byte in front of it, as its length
      // must be that of the image.
      const RecSide side = Rec_MakeBytesSide(kRecSideImage, image.data() + at,
                                             static_cast<int32_t>(sizeof before), &c.context);
      ErrorCode status = kErrNone;
      // The status starts at none and keeps the worse of the two, so after a single load it is
      // that load's own status, warnings such as 3 and 4 included.
      Rec_KeepWorstStatus(&status, Load(Obj_TransferHeader, &bytes, kRecSideFile, c.context, side));
      EXPECT_EQ(status, c.status);
      CreationDescriptor read;
      std::memcpy(&read, image.data() + at, sizeof read);
      // From this status on the header was not accepted, and the earlier contents must still be
      // there in full, not partly overwritten by the fields read before the bad one.
      if (status >= kErrDroppedObject) {
        EXPECT_TRUE(SameFields(read, before));
        continue;
      }
      EXPECT_EQ(read.type, 0);
      EXPECT_EQ(read.kind, kKindPoint);
      EXPECT_EQ(read.objClass, kClassPoint);
      // The record builder stores 1 in the word at offset 4, while the target held 0, so this
      // shows that the traced flag was read.
      EXPECT_EQ(read.traced, 1);
      EXPECT_EQ(read.hiddenState, c.hidden);
      EXPECT_EQ(read.lineWeight, c.weight);
      EXPECT_EQ(read.colour, c.colour);
    }
    // The same bytes once more, now straight into a live object. Both kinds of destination have to
    // agree on the status and on the values.
    Bytes bytes = c.bytes;
    ErrorCode status = kErrNone;
    Rec_KeepWorstStatus(
        &status, Load(Obj_TransferHeader, &bytes, kRecSideFile, c.context, ObjectSide(o.get())));
    EXPECT_EQ(status, c.status);
    if (status >= kErrDroppedObject) {
      EXPECT_TRUE(SameFields(FieldsOf(*o), before));
      continue;
    }
    EXPECT_EQ(o->type, 0);
    EXPECT_EQ(o->kind, kKindPoint);
    EXPECT_EQ(o->traced, 1);
    EXPECT_EQ(o->hiddenState, c.hidden);
    EXPECT_EQ(o->lineWeight, c.weight);
    EXPECT_EQ(o->colour, c.colour);
  }
}

TEST_F(ObjectRecordTest, HeaderWriteStatusesArriveThroughTheTransfer) {
  struct Case {
    ObjectPtr object;
    RecContext context;
    ErrorCode status;
    uint16_t hidden, weight;
  };
  // The same clamping is seen from both sides: hidden state 5 and weight 3 become 1 and 1 with
  // status 5 in a handheld record, while the native record keeps them with status 0.
  Case cases[] = {
      {NewObject(kTypeDerivative, kKindCalculation, kClassApproxDerivative), kHandheld, 10, 0,
       0},  // file code 78
      {NewObject(kTypeIterationRule, kKindIterRule, kClassIterationRule), kHandheldItem, 10, 0,
       0},                                                                        // class id 64
      {NewObject(kTypeFree, kKindArc, kClassArc), kVersion1Document, 10, 0, 0},   // kind code 12
      {NewObject(kTypeFree, kKindPoint, kClassPoint, 5, 3), kHandheld, 5, 1, 1},  // clamped
      {NewObject(kTypeFree, kKindPoint, kClassPoint, 5, 3), kNative, 0, 5, 3},
      {NewObject(kTypeFree, kKindPoint, kClassNone), kNative, 10, 0, 0},  // no class
  };
  // The cases own their objects through a unique_ptr and cannot be copied, so the loop takes them
  // by reference.
  for (Case& c : cases) {
    ASSERT_TRUE(c.object);
    SCOPED_TRACE(testing::Message()
                 << "type " << c.object->type << " class " << c.object->objClass);
    ErrorCode status;
    const Bytes bytes =
        Store(Obj_TransferHeader, ObjectSide(c.object.get()), kRecSideFile, c.context, &status);
    EXPECT_EQ(status, c.status);
    // An object that cannot be stored gives no record, so there are no bytes to look at.
    if (status >= kErrDroppedObject) continue;
    ASSERT_EQ(bytes.size(), IsHandheld(c.context) ? 12u : 16u);
    // Offset 2 holds the hidden state and offset 10 the line weight, in both the 12-byte and the
    // 16-byte form.
    EXPECT_EQ(Codec_GetU16(bytes.data() + 2), c.hidden);
    EXPECT_EQ(Codec_GetU16(bytes.data() + 10), c.weight);
  }
}

// ---- blocks of an object's fields

TEST_F(ObjectRecordTest, BoundsRecordInEveryMode) {
  ObjectPtr box = NewObject(kTypeFree, kKindTextBox, kClassText);
  ASSERT_TRUE(box);
  // The values cover a negative number, one that needs both bytes and the lowest 16-bit value.
  // They are stored low byte first: -3 as FD FF, 300 as 2C 01 and -32768 as 00 80.
  box->bounds = {-3, 4, 300, -32768};
  EXPECT_EQ(Obj_KindDataSize(box.get()), sizeof(ShortRect));
  EXPECT_EQ(Obj_KindDataSize(NewObject(kTypeFree, kKindLocus, kClassPathLocus).get()),
            0u);  // no fixed record

  ErrorCode status;
  Bytes record =
      Store(Obj_TransferBoundsRecord, ObjectSide(box.get()), kRecSideFile, kNative, &status);
  EXPECT_EQ(status, kErrNone);
  EXPECT_EQ(record, (Bytes{0xFD, 0xFF, 4, 0, 0x2C, 0x01, 0x00, 0x80}));

  struct Case {
    size_t length;
    ErrorCode status;
    int16_t bottom;
  };
  // With 6 of the 8 bytes, the first three coordinates are read and the bottom keeps its earlier
  // 99, with status 3. A ninth byte is ignored and gives status 4.
  for (const Case& c : {Case{8, 0, -32768}, Case{6, 3, 99}, Case{9, 4, -32768}}) {
    ObjectPtr back = NewObject(kTypeFree, kKindTextBox, kClassText);
    back->bounds = {0, 0, 0, 99};
    Bytes stored = record;
    stored.resize(c.length, 0x55);
    EXPECT_EQ(
        Load(Obj_TransferBoundsRecord, &stored, kRecSideFile, kNative, ObjectSide(back.get())),
        c.status)
        << c.length;
    EXPECT_EQ(back->bounds.left, -3);
    EXPECT_EQ(back->bounds.right, 300);
    EXPECT_EQ(back->bounds.bottom, c.bottom);
  }

  // The image holds the memory form; swapping it twice restores both.
  Bytes image =
      Store(Obj_TransferBoundsRecord, ObjectSide(box.get()), kRecSideImage, kNative, &status);
  ASSERT_EQ(image.size(), sizeof(ShortRect));
  // The box gets new bounds after the image was taken, so the swap has something to exchange: the
  // box returns to a right edge of 300, and the image takes over the 8.
  box->bounds = {7, 7, 8, 8};
  RecordTransfer t{};
  t.mode = kRecModeSwap;
  t.source = BytesSide(kRecSideImage, &image, kNative);
  t.destination = ObjectSide(box.get());
  ASSERT_EQ(Obj_TransferBoundsRecord(&t), kErrNone);
  EXPECT_EQ(box->bounds.right, 300);
  ShortRect inImage;
  std::memcpy(&inImage, image.data(), sizeof inImage);
  EXPECT_EQ(inImage.right, 8);
}

// A field whose stored form is narrower than its memory form: the image
// must hold the memory form, so its size is the memory size.
ErrorCode NarrowFlag(void* destination, const void* source, int32_t direction, const RecSide*) {
  int32_t flag;
  // Storing goes from the int32_t in memory to a 16-bit word, and loading goes the other way and
  // turns any nonzero word into 1. The memory side is copied with memcpy, so it need not be
  // aligned.
  if (direction == kRecStore) {
    std::memcpy(&flag, source, sizeof flag);
    Codec_PutU16(static_cast<uint8_t*>(destination), static_cast<uint16_t>(flag));
  } else {
    flag = Codec_GetU16(static_cast<const uint8_t*>(source)) != 0 ? 1 : 0;
    std::memcpy(destination, &flag, sizeof flag);
  }
  return kErrNone;
}

ErrorCode TransferHorizontal(RecordTransfer* t) {
  // The block is described by its offset in the kind record, its stored size of 2 bytes and its
  // memory size of 4. The two sizes must match what NarrowFlag reads and writes on each side.
  return Obj_TransferKindBlock(t, offsetof(AxisObject, horizontal), 2, sizeof(int32_t), NarrowFlag);
}

TEST_F(ObjectRecordTest, KindBlockSizesAndTwoStepConversion) {
  ObjectPtr axis = NewObject(kTypeAxisFromPoints, kKindAxis, kClassAxis);
  ASSERT_TRUE(axis);
  Obj_KindRecord<AxisObject>(axis.get())->horizontal = 1;
  ErrorCode status;
  Bytes image = Store(TransferHorizontal, ObjectSide(axis.get()), kRecSideImage, kNative, &status);
  EXPECT_EQ(status, kErrNone);
  // The image takes the 4 bytes of the memory form although the record has only 2. An image sized
  // like the record would be too small for the value NarrowFlag puts there when a record is loaded
  // into it.
  ASSERT_EQ(image.size(), sizeof(int32_t));
  Bytes record = Store(TransferHorizontal, BytesSide(kRecSideImage, &image, kNative), kRecSideFile,
                       kNative, &status);
  EXPECT_EQ(record, (Bytes{1, 0}));

  record = {5, 0};  // any nonzero word reads as 1
  Bytes readImage(sizeof(int32_t), 0);
  EXPECT_EQ(Load(TransferHorizontal, &record, kRecSideFile, kNative,
                 BytesSide(kRecSideImage, &readImage, kNative)),
            kErrNone);
  ObjectPtr back = NewObject(kTypeAxisFromPoints, kKindAxis, kClassAxis);
  Obj_KindRecord<AxisObject>(back.get())->horizontal = 0;
  EXPECT_EQ(Load(TransferHorizontal, &readImage, kRecSideImage, kNative, ObjectSide(back.get())),
            kErrNone);
  EXPECT_EQ(Obj_KindRecord<AxisObject>(back.get())->horizontal, 1);
  // Only the flag may change. The unit length, another field of the same kind record, must still
  // equal that of an axis set up in the same way.
  EXPECT_EQ(Obj_KindRecord<AxisObject>(back.get())->unitLength,
            Obj_KindRecord<AxisObject>(axis.get())->unitLength);

  // A block that does not lie inside the object's kind record is refused.
  ObjectPtr point = NewObject(kTypeFree, kKindPoint, kClassPoint);
  // A point is not an axis, and the flag's offset lies outside its kind record. The transfer has
  // to refuse before it touches memory, since the offset alone would lead past the point's own
  // data.
  RecordTransfer t{};
  t.source = ObjectSide(point.get());
  t.destination = BytesSide(kRecSideImage, &image, kNative);
  EXPECT_EQ(TransferHorizontal(&t), kErrNotPossible);
}

// ---- type data in data lists

ObjList DataList(std::initializer_list<double> values, std::initializer_list<uint32_t> extra = {}) {
  // Each double takes two list words, the first four stored bytes and then the last four. The
  // extra words follow as they are, so one of them leaves a tail that is no whole double. The
  // caller frees the list.
  ObjList list = 0;
  for (double v : values) {
    uint8_t b[8];
    Codec_PutF64(b, v);
    EXPECT_EQ(ObjList_AppendWord(&list, Codec_GetU32(b)), 1);
    EXPECT_EQ(ObjList_AppendWord(&list, Codec_GetU32(b + 4)), 1);
  }
  for (uint32_t w : extra) EXPECT_EQ(ObjList_AppendWord(&list, w), 1);
  return list;
}

std::vector<double> Doubles(ObjList list) {
  uint16_t count = 0;
  ObjList_GetCount(list, &count);
  std::vector<double> values;
  // Steps over pairs of words and leaves out an odd one at the end: with 7 words it reads at cells
  // 0, 2 and 4 and stops, because a double at cell 6 would need an eighth word.
  for (uint32_t cell = 0; cell + 2 <= count; cell += 2)
    values.push_back(ObjList_GetDouble(list, cell));
  return values;
}

// Reads type data into a new data list; its doubles (the list is freed).
std::vector<double> LoadDoubles(RecConverter converter, Bytes record, const RecContext& context,
                                ErrorCode* status) {
  RecordTransfer done{};
  *status = Load(converter, &record, kRecSideFile, context, Rec_MakeObjectSide(kRecAddrListOut, 0),
                 &done);
  // The list-out side starts with no list, and the converter leaves the handle of the one it made
  // in the destination's word. The doubles are copied out before the list is freed.
  ObjList list = static_cast<ObjList>(done.destination.word);
  const std::vector<double> values = Doubles(list);
  ObjList_Free(&list);
  return values;
}

// Builds a record by hand: the four bytes that carry the type and class codes, then 8 bytes for
// each double. One value gives 12 bytes, three give 28.
Bytes TypeWordAndDoubles(Bytes typeWord, std::initializer_list<double> values) {
  for (double v : values) {
    uint8_t b[8];
    Codec_PutF64(b, v);
    typeWord.insert(typeWord.end(), b, b + 8);
  }
  return typeWord;
}

TEST_F(ObjectRecordTest, TypeDataRoundTripsAsDoublesAndPairs) {
  // A unit point (type 56, file code 52) whose first parent is an arc (class
  // 24, file id 67); three doubles and a word that is no whole double.
  ObjectPtr parent = NewObject(kTypeArcOnCircle, kKindArc, kClassArc);
  ObjectPtr o = NewObject(kTypeHorizontalUnitPoint, kKindPoint, kClassUnitPoint);
  // The list refers to the parent and does not own it, so the parent's own pointer has to outlive
  // the transfers. The class stored in the record is taken from this first parent.
  ASSERT_EQ(ObjList_Append(&o->parents, parent.get()), 1);
  // Seven words in all. The last is half a double, so the expected records do not contain it.
  o->data = DataList({1.5, -2.25, 1e300}, {0xDEADBEEF});

  const std::vector<double> all = {1.5, -2.25, 1e300};
  const std::vector<double> onePair = {1.5, -2.25};
  struct Case {
    RecConverter converter;
    RecContext context;
    Bytes record;
    std::vector<double> values;
  };
  // The pairs converter writes whole pairs only: of the three doubles it stores 1.5 and -2.25 and
  // leaves out 1e300, which has no partner. The other converter stores all three.
  const Case cases[] = {
      {CType_ConvertDoubles, kNative, TypeWordAndDoubles({52, 0, 67, 0}, {1.5, -2.25, 1e300}), all},
      {CType_ConvertDoubles, kHandheld, TypeWordAndDoubles({52, 28, 67, 0}, {1.5, -2.25, 1e300}),
       all},
      {CType_ConvertDoublePairs, kNative, TypeWordAndDoubles({52, 0, 67, 0}, {1.5, -2.25}),
       onePair},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.record.size() << " bytes");
    ErrorCode status;
    EXPECT_EQ(Store(c.converter, ObjectSide(o.get()), kRecSideFile, c.context, &status), c.record);
    EXPECT_EQ(status, kErrNone);

    // Two steps: object to image to record, record to image to object.
    Bytes image = Store(c.converter, ObjectSide(o.get()), kRecSideImage, c.context, &status);
    // The second step sees the image alone and not the object, so the type and parent class needed
    // for the first four bytes must be in the image already.
    EXPECT_EQ(Store(c.converter, BytesSide(kRecSideImage, &image, c.context), kRecSideFile,
                    c.context, &status),
              c.record);
    EXPECT_EQ(LoadDoubles(c.converter, c.record, c.context, &status), c.values);
    EXPECT_EQ(status, kErrNone);
  }
  // The object's deleter releases the object only, so both lists are freed here.
  ObjList_Free(&o->data);
  ObjList_Free(&o->parents);
}

TEST_F(ObjectRecordTest, TypeDataReadersRefuseWhatTheyCannotHold) {
  struct Case {
    RecConverter converter;
    Bytes record;
    ErrorCode status;
    std::vector<double> values;
  };
  // Three bytes do not even fill the type and class codes, which counts as damage, while four
  // bytes are a valid record with no values. The pairs reader keeps the first pair of three
  // doubles and reports the unpaired rest as a long record.
  const Case cases[] = {
      {CType_ConvertDoubles, {52, 0, 67}, kErrDamaged, {}},
      {CType_ConvertDoubles, {52, 0, 67, 0}, kErrNone, {}},
      {CType_ConvertDoubles, TypeWordAndDoubles({52, 0, 0, 0}, {2.0}), kErrNone, {2.0}},
      {CType_ConvertDoublePairs,
       TypeWordAndDoubles({52, 0, 0, 0}, {2.0, 3.0, 4.0}),
       kErrLongRecord,
       {2.0, 3.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.record.size() << " bytes");
    ErrorCode status;
    EXPECT_EQ(LoadDoubles(c.converter, c.record, kNative, &status), c.values);
    EXPECT_EQ(status, c.status);
  }

  // More words than a data list can hold.
  Bytes huge(4 + 4 * (size_t{kObjListMaxItems} + 1), 0);
  // The buffer holds the four leading bytes and one word more than kObjListMaxItems, the smallest
  // excess there can be. It is refused as damaged and not cut down to fit.
  EXPECT_EQ(Load(CType_ConvertDoubles, &huge, kRecSideFile, kNative,
                 Rec_MakeObjectSide(kRecAddrListOut, 0)),
            kErrDamaged);
  // An object without a data list has no type data to write.
  ObjectPtr bare = NewObject(kTypeHorizontalUnitPoint, kKindPoint, kClassUnitPoint);
  ErrorCode status;
  EXPECT_TRUE(
      Store(CType_ConvertDoubles, ObjectSide(bare.get()), kRecSideFile, kNative, &status).empty());
  EXPECT_EQ(status, kErrNotPossible);
}

// The hooks turn the stored codes into the engine's and back.
TEST_F(ObjectRecordTest, ValueBlockHooksMapFileCodes) {
  struct Case {
    Bytes typeWord;
    uint16_t type, objClass;
  };
  const Case cases[] = {
      {{88, 0, 23, 0}, 19, 20},     // file code 88 is type 19; class id 23 the button
      {{16, 0, 67, 0}, 20, 24},     // file code 16 is type 20
      {{93, 0, 20, 0}, 94, 76},     // neither is recognised
      {{0xFF, 0xFF, 0, 0}, 94, 0},  // no class carried
  };
  for (const Case& c : cases) {
    Bytes record = TypeWordAndDoubles(c.typeWord, {1.0});
    // The image is 12 bytes: the type and the class as 16-bit words, then the double at offset 4.
    // The first two have already been turned into the engine's own numbers, unlike the file codes
    // in the record.
    Bytes image(12, 0);
    EXPECT_EQ(Load(CType_ConvertDoubles, &record, kRecSideFile, kNative,
                   BytesSide(kRecSideImage, &image, kNative)),
              kErrNone);
    EXPECT_EQ(Codec_GetU16(image.data()), c.type);
    EXPECT_EQ(Codec_GetU16(image.data() + 2), c.objClass);
    EXPECT_EQ(Codec_GetF64(image.data() + 4), 1.0);
  }

  // A type or class without a file code is written as one that reads back
  // as not recognised; an object without parents carries no class.
  ObjectPtr o = NewObject(kTypeHorizontalUnitPoint, kKindPoint, kClassUnitPoint);
  o->data = DataList({4.0});
  ErrorCode status;
  EXPECT_EQ(Store(CType_ConvertDoubles, ObjectSide(o.get()), kRecSideFile, kNative, &status),
            TypeWordAndDoubles({52, 0, 0, 0}, {4.0}));
  // kCTypeCount is no real type and has no file code. The record then carries 94, a code that
  // CType_FromFileCode maps to kCTypeUnknown, so the values are still written and a reader does
  // not take them for another type.
  o->type = kCTypeCount;
  EXPECT_EQ(Store(CType_ConvertDoubles, ObjectSide(o.get()), kRecSideFile, kNative, &status),
            TypeWordAndDoubles({94, 0, 0, 0}, {4.0}));
  EXPECT_EQ(CType_FromFileCode(94), kCTypeUnknown);
  ObjList_Free(&o->data);
}

}  // namespace
