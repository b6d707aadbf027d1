#include <cstring>
#include <vector>

#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "engine/base/rand.h"
#include "engine/model/object_record.h"
#include "tests/engine/kinds/polygon_test_util.h"

namespace {

const RecContext kNative{1, 4, 4};

RecordTransfer Transfer(int32_t mode, RecSide source, RecSide destination) {
  RecordTransfer t{};
  t.mode = mode;
  t.source = source;
  t.destination = destination;
  return t;
}

RecSide ObjectSide(SketchObject* o) {
  return Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(o));
}

RecSide Bytes(int32_t kind, std::vector<uint8_t>& b, int32_t length) {
  return Rec_MakeBytesSide(kind, b.data(), length, &kNative);
}

// A file record of n vertices (i, -i) holding `length` bytes (the count
// word says n whatever the length).
std::vector<uint8_t> FileRecord(uint32_t n, size_t length) {
  std::vector<uint8_t> b(std::max<size_t>(length, 4));
  Codec_PutU32(b.data(), n);
  for (uint32_t i = 0; i < n && 4 + 16 * i + 16 <= b.size(); ++i) {
    Codec_PutF64(b.data() + 4 + 16 * i, i);
    Codec_PutF64(b.data() + 12 + 16 * i, -double(i));
  }
  return b;
}

}  // namespace

class PolygonRecordTest : public PolygonTest {
 protected:
  // A free polygon of n vertices, not computed.
  SketchObject* Free(uint32_t n) {
    auto* o = New<PolygonObject>(kKindPolygon, 0, 0);
    EXPECT_EQ(Poly_Init(&o->header, reinterpret_cast<void*>(uintptr_t{n})), 1);
    made_.push_back(&o->header);
    return &o->header;
  }
  void TearDown() override {
    for (SketchObject* o : made_) Poly_Destroy(o);
    PolygonTest::TearDown();
  }
  std::vector<SketchObject*> made_;
};

// Sizes: 16 n + 8 in a memory image, 16 n + 4 on file; the file record is
// the count word and the vertices as little-endian doubles, and reading it
// back gives the vertices and their pixel geometry.
TEST_F(PolygonRecordTest, FileRoundTrip) {
  SketchObject* triangle = Polygon({{1.5, 2}, {30, 0}, {0, 40.25}});
  RecordTransfer q = Transfer(kRecModeSizeQuery, ObjectSide(triangle), Rec_MakeSide(kRecSideFile));
  ASSERT_EQ(Poly_TransferGeometry(&q), kErrNone);
  EXPECT_EQ(q.destination.length, 52);
  q.destination = Rec_MakeSide(kRecSideImage);
  ASSERT_EQ(Poly_TransferGeometry(&q), kErrNone);
  EXPECT_EQ(q.destination.length, 56);
  EXPECT_EQ(Obj_KindDataSize(triangle), 56u);

  std::vector<uint8_t> record(52);
  RecordTransfer w =
      Transfer(kRecModeTransfer, ObjectSide(triangle), Bytes(kRecSideFile, record, 52));
  ASSERT_EQ(Poly_TransferGeometry(&w), kErrNone);
  EXPECT_EQ(Codec_GetU32(record.data()), 3u);
  EXPECT_EQ(Codec_GetF64(record.data() + 4), 1.5);
  EXPECT_EQ(Codec_GetF64(record.data() + 44), 40.25);

  SketchObject* copy = Free(3);
  RecordTransfer r = Transfer(kRecModeTransfer, Bytes(kRecSideFile, record, 52), ObjectSide(copy));
  ASSERT_EQ(Poly_TransferGeometry(&r), kErrNone);
  EXPECT_EQ(Rec(copy)->vertices[2].y, 40.25);
  EXPECT_EQ(Rec(copy)->pixelVertices[0].x, 2);
  EXPECT_EQ(copy->exists, 1);
  EXPECT_EQ(copy->bounds.bottom, 42);
}

// Records of the wrong length or count are answered with a status and
// copy nothing beyond the object's arrays.
TEST_F(PolygonRecordTest, DamagedFileRecords) {
  struct Case {
    const char* what;
    uint32_t countWord;
    int32_t length;
    uint32_t objectCount;
    ErrorCode status;
    bool copied;
  };
  const Case cases[] = {
      {"exact", 3, 52, 3, kErrNone, true},
      {"one byte short", 3, 51, 3, kErrDamaged, false},
      {"only the count", 3, 4, 3, kErrDamaged, false},
      {"shorter than the count", 3, 2, 3, kErrDamaged, false},
      {"empty", 3, 0, 3, kErrDamaged, false},
      {"longer", 3, 60, 3, kErrLongRecord, true},
      {"count beyond the bytes", 0xFFFF, 52, 3, kErrDamaged, false},
      {"high bits of the count ignored", 0x50003, 52, 3, kErrNone, true},
      {"count differs from the object's", 2, 36, 3, kErrDamaged, false},
      {"no vertices into no vertices", 0, 4, 0, kErrNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> record = FileRecord(c.countWord & 0xFFFF, static_cast<size_t>(c.length));
    if (record.size() >= 4) Codec_PutU32(record.data(), c.countWord);
    SketchObject* target = Free(c.objectCount);
    for (uint32_t i = 0; i < c.objectCount; ++i) SetVertex(target, i, 77, 77);
    RecordTransfer r =
        Transfer(kRecModeTransfer, Bytes(kRecSideFile, record, c.length), ObjectSide(target));
    EXPECT_EQ(Poly_TransferGeometry(&r), c.status);
    if (c.objectCount > 2) EXPECT_EQ(Rec(target)->vertices[2].x, c.copied ? 2 : 77);
  }
}

// Random bytes of any length into a polygon of 4 vertices: some status,
// no read or write out of bounds.
TEST_F(PolygonRecordTest, RandomRecordsAreSafe) {
  Rand_SetSeed(3);
  SketchObject* target = Free(4);
  for (int round = 0; round < 300; ++round) {
    const int32_t length = Rand_Next() % 90;
    std::vector<uint8_t> record(static_cast<size_t>(length));
    for (uint8_t& b : record) b = static_cast<uint8_t>(Rand_Next());
    if (round % 3 == 0 && length >= 4) Codec_PutU32(record.data(), 4);
    for (int32_t kind : {kRecSideFile, kRecSideImage}) {
      RecordTransfer r =
          Transfer(kRecModeTransfer, Bytes(kind, record, length), ObjectSide(target));
      const ErrorCode status = static_cast<ErrorCode>(Poly_TransferGeometry(&r));
      const bool fits = length >= (kind == kRecSideFile ? 68 : 72);
      if (!fits) EXPECT_NE(status, kErrNone);
    }
  }
}

// Memory images keep the 16-bit count and the points; undo's swap trades
// the object's points with the saved ones, and the advance flag moves both
// sides on by the record.
TEST_F(PolygonRecordTest, ImageCopySwapAndAdvance) {
  SketchObject* square = Square();
  std::vector<uint8_t> image(72, 0xEE);
  RecordTransfer w =
      Transfer(kRecModeTransfer, ObjectSide(square), Bytes(kRecSideImage, image, 72));
  w.advance = 1;
  ASSERT_EQ(Poly_TransferGeometry(&w), kErrNone);
  EXPECT_EQ(Codec_GetU16(image.data()), 4);
  EXPECT_EQ(image[7], 0);
  EXPECT_EQ(w.destination.data, image.data() + 72);
  double y2;
  std::memcpy(&y2, image.data() + 8 + 16 * 2 + 8, 8);
  EXPECT_EQ(y2, 100);

  // Saved points shifted by 1000 in x.
  for (int i = 0; i < 4; ++i) {
    double x;
    std::memcpy(&x, image.data() + 8 + 16 * i, 8);
    x += 1000;
    std::memcpy(image.data() + 8 + 16 * i, &x, 8);
  }
  RecordTransfer s = Transfer(kRecModeSwap, Bytes(kRecSideImage, image, 72), ObjectSide(square));
  ASSERT_EQ(Poly_TransferGeometry(&s), kErrNone);
  EXPECT_EQ(Rec(square)->vertices[1].x, 1100);
  EXPECT_EQ(Rec(square)->pixelVertices[1].x, 1100);
  double saved;
  std::memcpy(&saved, image.data() + 8 + 16, 8);
  EXPECT_EQ(saved, 100);

  // No swap against a file record; an image short of its points is damaged.
  std::vector<uint8_t> record = FileRecord(4, 68);
  RecordTransfer f = Transfer(kRecModeSwap, Bytes(kRecSideFile, record, 68), ObjectSide(square));
  EXPECT_EQ(Poly_TransferGeometry(&f), kErrNotPossible);
  RecordTransfer shortImage =
      Transfer(kRecModeTransfer, Bytes(kRecSideImage, image, 40), ObjectSide(square));
  EXPECT_EQ(Poly_TransferGeometry(&shortImage), kErrDamaged);

  // A destination image or record of known length too small for the points
  // is refused, and nothing is written past it.
  std::vector<uint8_t> small(8 + 64, 0xEE);
  RecordTransfer into =
      Transfer(kRecModeTransfer, ObjectSide(square), Bytes(kRecSideImage, small, 8));
  EXPECT_EQ(Poly_TransferGeometry(&into), kErrNotPossible);
  RecordTransfer toFile =
      Transfer(kRecModeTransfer, ObjectSide(square), Bytes(kRecSideFile, small, 67));
  EXPECT_EQ(Poly_TransferGeometry(&toFile), kErrNotPossible);
  EXPECT_EQ(small, std::vector<uint8_t>(72, 0xEE));
}

// A point on a polygon stores {fraction, edge} as 16 bytes after the type
// word, and reads back the same.
TEST_F(PolygonRecordTest, StoredParameterOfAPointOnThePolygon) {
  Rec_SetValueHooks(Obj_RecordValueHooks());
  SketchObject* square = Square();
  ObjList data = Doubles({0.625, 0});
  ObjList_SetWord(data, 2, 3);
  SketchObject* p = FakePoint(0, 0, kTypePointOnPath, data);
  SetParents(p, {square});

  RecordTransfer q = Transfer(kRecModeSizeQuery, ObjectSide(p), Rec_MakeSide(kRecSideFile));
  ASSERT_EQ(Point_ConvertPathParameter(&q), kErrNone);
  ASSERT_EQ(q.destination.length, 20);
  std::vector<uint8_t> record(20);
  RecordTransfer w = Transfer(kRecModeTransfer, ObjectSide(p), Bytes(kRecSideFile, record, 20));
  ASSERT_EQ(Point_ConvertPathParameter(&w), kErrNone);
  EXPECT_EQ(Codec_GetF64(record.data() + 4), 0.625);
  EXPECT_EQ(Codec_GetU32(record.data() + 12), 3u);

  RecordTransfer r = Transfer(kRecModeTransfer, Bytes(kRecSideFile, record, 20),
                              Rec_MakeObjectSide(kRecAddrListOut, 0));
  ASSERT_EQ(Point_ConvertPathParameter(&r), kErrNone);
  ObjList list = static_cast<ObjList>(r.destination.word);
  EXPECT_EQ(ObjList_GetDouble(list, 0), 0.625);
  EXPECT_EQ(ObjList_GetWord(list, 2), 3u);
  ObjList_Free(&list);

  // A truncated block is refused.
  RecordTransfer t = Transfer(kRecModeTransfer, Bytes(kRecSideFile, record, 10),
                              Rec_MakeObjectSide(kRecAddrListOut, 0));
  EXPECT_NE(Point_ConvertPathParameter(&t), kErrNone);
  ObjList_Free(&p->parents);
}
