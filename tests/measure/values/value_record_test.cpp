// The stored value part of measurements: a document with every measurement
// saves and opens again byte for byte, records of the older versions read
// as they were written, damaged ones are refused, and running out of memory
// while a measurement is made, saved or read leaves nothing behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "measure/values/measure.h"
#include "measure/values/value_caption.h"
#include "tests/docio/docio_fixture.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "tests/engine/base/mem_fixture.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/markup_leaf.h"

namespace {

// A caption record as the file holds it: the two-part block (version 2 on)
// or its compact form (version 1), around a counted text.
Bytes CaptionBlock(int32_t version, int16_t x, int16_t y, const std::string& text) {
  ByteWriter counted;
  counted.U16(static_cast<uint32_t>(text.size())).Text(text.c_str());
  Bytes part = counted.Get();
  part.push_back(0);  // the NUL
  ByteWriter w;
  if (version == 1) {
    if (part.size() % 2) part.push_back(0);
    w.U16(static_cast<uint16_t>(x)).U16(static_cast<uint16_t>(y)).Raw(part);
  } else {
    while (part.size() % 4) part.push_back(0);
    w.U32(kTagCaption).U32(static_cast<uint32_t>(12 + 4 + part.size())).U32(4);
    w.U16(static_cast<uint16_t>(x)).U16(static_cast<uint16_t>(y)).Raw(part);
  }
  Bytes b = w.Get();
  while (b.size() % 4) b.push_back(0);
  return b;
}

Bytes Join(const Bytes& a, const Bytes& b) {
  Bytes all = a;
  all.insert(all.end(), b.begin(), b.end());
  return all;
}

std::string TextOf(MarkupNode* tree) {
  if (!tree) return "<none>";
  const size_t n = Markup_Serialise(tree, nullptr, nullptr);
  std::string s(n, '\0');
  Markup_Serialise(tree, s.data(), nullptr);
  return s;
}

class ValueRecordTest : public DocFileTest {
 protected:
  static ValuePart& V(SketchObject* m) { return reinterpret_cast<MeasureObject*>(m)->value; }

  // Reads the record bytes (a file side of the version) into a pending
  // value, as the document reader does: *pending holds what was read.
  static ErrorCode Read(const Bytes& record, int32_t version, PendingValue* pending) {
    Bytes bytes = record;
    const RecContext context{kSketchItemPage, version, version};
    RecordTransfer t{};
    t.mode = kRecModeSizeQuery;
    Rec_SetBytesSide(&t.source, kRecSideFile, bytes.data(), static_cast<int32_t>(bytes.size()),
                     &context);
    Rec_SetSide(&t.destination, kRecSideImage);
    EXPECT_EQ(Measure_TransferKindData(&t), kErrNone);
    EXPECT_EQ(t.destination.length, static_cast<int32_t>(sizeof(PendingValue)));
    *pending = PendingValue{};
    t.mode = kRecModeTransfer;
    Rec_SetBytesSide(&t.destination, kRecSideImage, reinterpret_cast<uint8_t*>(pending),
                     static_cast<int32_t>(sizeof *pending), nullptr);
    return Measure_TransferKindData(&t);
  }

  // The record the writer makes of a live value object in a version.
  static Bytes Write(SketchObject* object, int32_t version) {
    return Write(Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(object)), version);
  }
  // ... or of a live object's or a pending value's side.
  static Bytes Write(const RecSide& source, int32_t version) {
    const RecContext context{kSketchItemPage, version, version};
    RecordTransfer t{};
    t.mode = kRecModeSizeQuery;
    t.source = source;
    t.destination = Rec_MakeSide(kRecSideFile);
    t.destination.context = context;
    EXPECT_EQ(Measure_TransferKindData(&t), kErrNone);
    Bytes out(static_cast<size_t>(t.destination.length), 0xEE);
    t.mode = kRecModeTransfer;
    t.destination.data = out.data();
    EXPECT_EQ(Measure_TransferKindData(&t), kErrNone);
    return out;
  }

  static MarkupNode* Parse(const char* text) {
    MarkupNode* tree = nullptr;
    EXPECT_LE(Markup_ParseString(&tree, text, nullptr), kMarkupReadWarning);
    return tree;
  }

  // A page with one measurement of every kind but those on coordinate
  // systems, which cannot be stored yet; some show their value only, some
  // their label, one its own caption, with precisions of every form.
  std::vector<SketchObject*> EveryMeasurement() {
    SketchObject* a = Point(10, 20);
    SketchObject* b = Point(110, 220);
    SketchObject* c = Point(-50, 30.25);
    SketchObject* d = Point(200, -40);
    SketchObject* ab = Make(kTypeSegment, {a, b});
    SketchObject* cd = Make(kTypeSegment, {c, d});
    SketchObject* line = Make(kTypeLine, {a, c});
    SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {a, b});
    SketchObject* disc = Make(kTypeCircleInterior, {circle});
    SketchObject* triangle = Make(kTypePolygon, {a, b, d});
    SketchObject* arc = Make(kTypeArcThroughPoints, {a, c, b});
    SketchObject* sector = Make(kTypeSector, {arc});
    SketchObject* segment = Make(kTypeArcSegment, {arc});
    std::vector<SketchObject*> m = {
        Make(kTypeLength, {ab}),
        Make(kTypeDistance, {a, d}),
        Make(kTypeDistancePointStraight, {d, line}),
        Make(kTypePerimeter, {triangle}),
        Make(kTypePerimeter, {sector}),
        Make(kTypeCircumference, {disc}),
        Make(kTypeAngle, {b, a, d}),
        Make(kTypeArea, {circle}),
        Make(kTypeArea, {triangle}),
        Make(kTypeArea, {segment}),
        Make(kTypeArcAngle, {arc}),
        Make(kTypeArcAngle, {circle, c, d}),
        Make(kTypeArcAngle, {circle, c, d, b}),
        Make(kTypeArcLength, {sector}),
        Make(kTypeArcLength, {circle, c, d}),
        Make(kTypeArcLength, {circle, c, d, b}),
        Make(kTypeSlope, {line}),
        Make(kTypeRadius, {arc}),
        Make(kTypeRatio, {ab, cd}),
        Make(kTypeRatio, {a, b, c}),
    };
    const int32_t precisions[] = {-1, 0, 2, 5};
    for (size_t i = 0; i < m.size(); ++i) {
      ValuePart& v = V(m[i]);
      v.precision = precisions[i % 4];
      m[i]->bounds.left = static_cast<int16_t>(20 + 3 * i);
      m[i]->bounds.top = static_cast<int16_t>(-7 * static_cast<int32_t>(i));
      // Through the mode's own call, so that the caption is built as a user
      // would see it (a label shown as the name is assigned then).
      Measure_SetCaptionMode(m[i], i % 4 == 2 ? kCaptionModeValueOnly : static_cast<int32_t>(i % 4),
                             nullptr);
    }
    Measure_SetCaptionMode(m[1], kCaptionModeCustom, Parse("<H<T3xAB ><S#2<T2xis>>>"));
    return m;
  }
};

TEST_F(ValueRecordTest, EveryMeasurementSavesAndOpensByteForByte) {
  const std::vector<SketchObject*> made = EveryMeasurement();
  const Bytes first = Saved(doc);
  const Opened o = Open(first);
  ASSERT_EQ(o.status, kErrNone);
  Sketch* s = Doc_GetPage(o.doc, 0);
  DocSketchScope scope(s);
  std::vector<SketchObject*> back;
  for (SketchObject* object : Objects(s)) {
    if (object->kind == kKindMeasurement) back.push_back(object);
  }
  ASSERT_EQ(back.size(), made.size());
  for (size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back[i]->type, made[i]->type);
    EXPECT_EQ(V(back[i]).precision, V(made[i]).precision);
    EXPECT_EQ(V(back[i]).captionMode, V(made[i]).captionMode);
    EXPECT_EQ(V(back[i]).captionItem, V(made[i]).captionItem);
    EXPECT_EQ(V(made[i]).defined, 1);
    EXPECT_EQ(V(back[i]).defined, 1);
    EXPECT_EQ(V(back[i]).value, V(made[i]).value);  // computed again after reading
    EXPECT_EQ(back[i]->bounds.left, made[i]->bounds.left);
    EXPECT_EQ(back[i]->bounds.top, made[i]->bounds.top);
  }
  EXPECT_EQ(TextOf(V(back[1]).customCaption), "<H<T3xAB ><S#2<T2xis>>>");
  EXPECT_EQ(V(back[0]).customCaption, nullptr);
  EXPECT_EQ(Saved(o.doc), first);
  // As a seed of the document fuzz target: its first byte asks for a
  // document read and both round trips.
  if (const char* seed = std::getenv("TRV_MEASURE_SEED")) WriteWholeFile(seed, Join({2}, first));
}

// The compact form knows only the generated name and precisions up to 4;
// what it keeps saves the same bytes again.
TEST_F(ValueRecordTest, TheCompactFormKeepsGeneratedNamesAndClampsPrecision) {
  SketchObject* a = Point(10, 20);
  SketchObject* b = Point(110, 220);
  SketchObject* length = Make(kTypeLength, {Make(kTypeSegment, {a, b})});
  SketchObject* distance = Make(kTypeDistance, {a, b});
  V(length).precision = 5;
  V(distance).precision = 3;
  V(distance).captionMode = kCaptionModeCustom;
  V(distance).customCaption = Parse("<T4xname>");
  Bytes first;
  ASSERT_EQ(Save(doc, 1, &first), kErrHandheldForm);
  const Opened o = Open(first);
  ASSERT_NE(o.doc, nullptr);
  Sketch* s = Doc_GetPage(o.doc, 0);
  DocSketchScope scope(s);
  std::vector<SketchObject*> back;
  for (SketchObject* object : Objects(s)) {
    if (object->kind == kKindMeasurement) back.push_back(object);
  }
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(V(back[0]).precision, 4);
  EXPECT_EQ(V(back[1]).precision, 3);
  for (SketchObject* m : back) {
    EXPECT_EQ(V(m).captionMode, kCaptionModeGenerated);
    EXPECT_EQ(V(m).customCaption, nullptr);
  }
  Bytes second;
  ASSERT_EQ(Save(o.doc, 1, &second), kErrHandheldForm);
  EXPECT_EQ(second, first);
}

// The tails as each version writes them.
TEST_F(ValueRecordTest, TheTailOfEachVersion) {
  SketchObject* m = Make(kTypeDistance, {Point(0, 0), Point(30, 40)});
  m->bounds.left = 12;
  m->bounds.top = -3;
  V(m).precision = 7;
  V(m).captionMode = kCaptionModeCustom;
  V(m).customCaption = Parse("<T2xAB>");
  // Version 4: the own caption as markup, then {6, mode, precision}.
  EXPECT_EQ(Write(m, 4),
            Join(CaptionBlock(4, 12, -3, "<T2xAB>"), Body({6, kCaptionModeCustom, 7, 0})));
  // Version 2 stores its captions as plain text: no own caption there.
  EXPECT_EQ(Write(m, 2), Join(CaptionBlock(2, 12, -3, ""), Body({6, kCaptionModeCustom, 7, 0})));
  // Version 1: compact, the generated name, the precision clamped to 4.
  EXPECT_EQ(Write(m, 1), Join(CaptionBlock(1, 12, -3, ""), Body({0, 0, 1, 4})));
  uint32_t end = 0;
  const Bytes current = Write(m, 4);
  Bytes bytes = current;
  const RecContext context{kSketchItemPage, 4, 4};
  RecSide side =
      Rec_MakeBytesSide(kRecSideFile, bytes.data(), static_cast<int32_t>(bytes.size()), &context);
  EXPECT_EQ(Measure_ValueRecordEnd(&side, &end), kErrNone);
  EXPECT_EQ(end, current.size());
  const RecSide image = Rec_MakeSide(kRecSideImage);
  EXPECT_EQ(Measure_ValueRecordEnd(&image, &end), kErrNone);
  EXPECT_EQ(end, sizeof(PendingValue));
}

// A live value part copied for a new object, as a tool copies its source:
// an empty caption at the object's place in its caption style and a copy of
// its own caption; the pending value writes the object's record, and so does
// the measurement made from it. Out of memory leaves nothing in the image.
TEST_F(ValueRecordTest, ACopyForANewObjectWritesTheSameRecord) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(30, 40);
  SketchObject* m = Make(kTypeDistance, {a, b});
  m->bounds.left = 12;
  m->bounds.top = -3;
  V(m).precision = 3;
  V(m).captionMode = kCaptionModeCustom;
  V(m).customCaption = Parse("<T2xAB>");
  V(m).text.captionStyle.pointSize = 17;
  PendingValue pending{};
  auto copy = [&] {
    RecordTransfer t{};
    t.mode = kRecModeSizeQuery;
    t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(m));
    t.destination = Rec_MakeSide(kRecSideImage);
    EXPECT_EQ(Measure_TransferKindData(&t), kErrNone);
    EXPECT_EQ(t.destination.length, static_cast<int32_t>(sizeof pending));
    t.mode = kRecModeTransfer;
    t.destination = Rec_MakeBytesSide(kRecSideImage, reinterpret_cast<uint8_t*>(&pending),
                                      static_cast<int32_t>(sizeof pending), nullptr);
    return Measure_TransferKindData(&t);
  };
  const int64_t failures = ForEachFailingAllocation([&] { pending = PendingValue{}; }, copy,
                                                    [&](int32_t status) {
                                                      EXPECT_EQ(status, kErrOutOfMemory);
                                                      EXPECT_EQ(pending.caption.tree, nullptr);
                                                      EXPECT_EQ(pending.customCaption, nullptr);
                                                    });
  EXPECT_GE(failures, 2);
  EXPECT_EQ(TextOf(pending.caption.tree), "<0>");
  EXPECT_EQ(pending.caption.x, 12);
  EXPECT_EQ(pending.caption.y, -3);
  EXPECT_EQ(pending.caption.style.pointSize, 17);
  EXPECT_EQ(pending.precision, 3);
  EXPECT_EQ(pending.captionMode, kCaptionModeCustom);
  ASSERT_NE(pending.customCaption, V(m).customCaption);
  EXPECT_EQ(TextOf(pending.customCaption), "<T2xAB>");
  const RecSide image = Rec_MakeBytesSide(kRecSideImage, reinterpret_cast<uint8_t*>(&pending),
                                          static_cast<int32_t>(sizeof pending), nullptr);
  for (int32_t version : {4, 2, 1}) {
    SCOPED_TRACE(version);
    EXPECT_EQ(Write(image, version), Write(m, version));
  }
  ObjCreationStatus status = -1;
  SketchObject* again = Obj_Create(kTypeDistance, &pending, List({a, b}), 0, 1, 0, &status);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Write(again, 4), Write(m, 4));
  EXPECT_EQ(V(again).value, V(m).value);

  RecordTransfer swap{};
  swap.mode = kRecModeSwap;
  swap.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(m));
  swap.destination = image;
  EXPECT_EQ(Measure_TransferKindData(&swap), kErrNotPossible);
}

// Older records: version 1 {text length, -, generated, precision} and
// version 2 {tail length, text length, -, generated, precision}, around a
// plain caption text; the name text without its trailing blanks and "="
// decides the caption mode.
TEST_F(ValueRecordTest, RecordsOfVersionsOneAndTwo) {
  struct Case {
    const char* what;
    int32_t version;
    std::string text;
    Bytes tail;
    ErrorCode status;
    int32_t mode;
    int32_t precision;
    const char* own;  // the own caption's markup, or null
  };
  const Case cases[] = {
      {"v2 name", 2, "m AB = ", Body({10, 7, 0, 0, 3}), kErrNone, kCaptionModeCustom, 3,
       "<T4xm AB>"},
      {"v2 value only", 2, "  =", Body({10, 3, 0, 0, 2}), kErrNone, kCaptionModeValueOnly, 2,
       nullptr},
      {"v2 generated", 2, "m AB = ", Body({10, 7, 0, 1, 1}), kErrNone, kCaptionModeGenerated, 1,
       nullptr},
      {"v2 name longer than the text", 2, "AB", Body({10, 9, 0, 0, 1}), kErrNone,
       kCaptionModeGenerated, 1, nullptr},
      {"v2 part of the text", 2, "len= 3.5", Body({10, 4, 0, 0, 0}), kErrNone, kCaptionModeCustom,
       0, "<T3xlen>"},
      {"v1 name", 1, "Len=", Body({4, 0, 0, 2}), kErrNone, kCaptionModeCustom, 2, "<T3xLen>"},
      {"v1 generated, precision clamped", 1, "", Body({0, 0, 1, 7}), kErrNone,
       kCaptionModeGenerated, 5, nullptr},
      {"v1 short tail", 1, "", Body({0, 0}), kErrShortRecord, kCaptionModeGenerated, -99, nullptr},
      {"v4 own caption", 4, "<T3xabc>", Body({6, 2, 4, 0}), kErrNone, kCaptionModeCustom, 4,
       "<T3xabc>"},
      {"v4 mode and precision clamped", 4, "<0>", Body({6, 9, 0xFFFB, 0}), kErrNone,
       kCaptionModeLabel, -1, nullptr},
      {"v4 precision above 5", 4, "<0>", Body({6, 1, 9, 0}), kErrNone, kCaptionModeValueOnly, 5,
       nullptr},
      {"v4 longer tail", 4, "<0>", Body({8, 1, 2, 0}), kErrLongRecord, kCaptionModeValueOnly, 2,
       nullptr},
      {"v4 tail cut", 4, "<0>", Body({6, 1}), kErrShortRecord, kCaptionModeValueOnly, -99, nullptr},
  };
  const int32_t byDefault = Measure_DefaultPrecision(0, 0, 1);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PendingValue p{};
    Bytes record = Join(CaptionBlock(k.version, -20, 300, k.text), k.tail);
    while (record.size() % 4) record.push_back(0);
    ASSERT_EQ(Read(record, k.version, &p), k.status);
    EXPECT_EQ(p.caption.x, -20);
    EXPECT_EQ(p.caption.y, 300);
    EXPECT_EQ(p.captionMode, k.mode);
    EXPECT_EQ(p.precision, k.precision == -99 ? byDefault : k.precision);
    ASSERT_NE(p.caption.tree, nullptr);
    EXPECT_EQ(TextOf(p.caption.tree), "<0>");
    EXPECT_EQ(TextOf(p.customCaption), k.own ? k.own : "<none>");
    uint32_t end = 0;
    Bytes bytes = record;
    const RecContext context{kSketchItemPage, k.version, k.version};
    RecSide side =
        Rec_MakeBytesSide(kRecSideFile, bytes.data(), static_cast<int32_t>(bytes.size()), &context);
    const ErrorCode ended = Measure_ValueRecordEnd(&side, &end);
    EXPECT_EQ(ended, k.status == kErrShortRecord ? kErrShortRecord : kErrNone);
    EXPECT_LE(end, record.size());
    Measure_ReleasePendingValue(&p);
  }
}

// Damage is refused before anything is made of it: lengths past the record,
// a caption block of another tag or of a size no multiple of 4, a text that
// is no markup.
TEST_F(ValueRecordTest, DamagedRecordsAreRefused) {
  const Bytes good = Join(CaptionBlock(4, 0, 0, "<T1xa>"), Body({6, 0, 2, 0}));
  struct Case {
    const char* what;
    Bytes record;
    int32_t version;
    ErrorCode status;
  };
  Bytes wrongTag = good;
  wrongTag[0] = 0x01;
  Bytes notFour = good;
  Codec_PutU32(notFour.data() + 4, Codec_GetU32(notFour.data() + 4) - 2);
  Bytes past = good;
  Codec_PutU32(past.data() + 4, 4000);
  Bytes textPast = good;
  Codec_PutU16(textPast.data() + 16, 200);
  Bytes fixedShort = good;
  Codec_PutU32(fixedShort.data() + 8, 2);
  // Markup nested one level past what the reader takes.
  std::string nested;
  for (int i = 0; i <= kMarkupMaxNesting; ++i) nested += "<H";
  nested += "<0>" + std::string(kMarkupMaxNesting + 1, '>');
  const Case cases[] = {
      {"empty", {}, 4, kErrDamaged},
      {"header cut", Bytes(good.begin(), good.begin() + 10), 4, kErrDamaged},
      {"another tag", wrongTag, 4, kErrDamaged},
      {"size no multiple of 4", notFour, 4, kErrDamaged},
      {"block past the record", past, 4, kErrDamaged},
      {"text past the block", textPast, 4, kErrDamaged},
      {"no room for x and y", fixedShort, 4, kErrDamaged},
      {"compact, no counted text", Body({1, 2}), 1, kErrDamaged},
      {"compact, text past the record", Join(Body({1, 2, 50}), Bytes(4, 'a')), 1, kErrDamaged},
      {"no markup", Join(CaptionBlock(4, 0, 0, "<T9xa>"), Body({6, 0, 2, 0})), 4,
       kErrDroppedObject},
      {"nested too deep", Join(CaptionBlock(4, 0, 0, nested), Body({6, 0, 2, 0})), 4,
       kErrDroppedObject},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PendingValue p{};
    EXPECT_EQ(Read(k.record, k.version, &p), k.status);
    EXPECT_EQ(p.caption.tree, nullptr);
    EXPECT_EQ(p.customCaption, nullptr);
  }
}

// A measurement whose value part was read but whose header names a class
// of another kind is left out, its caption and own caption with it.
TEST_F(ValueRecordTest, AMeasurementLeftOutAfterItsValueReleasesIt) {
  SketchObject* m = Make(kTypeDistance, {Point(0, 0), Point(30, 40)});
  V(m).captionMode = kCaptionModeCustom;
  V(m).customCaption = Parse("<T4xname>");
  Bytes file = Saved(doc);
  // The header record of the measurement, {length 16, tag, body}: its kind
  // (offset 6) and its class id (offset 8, here a table's: 83).
  bool changed = false;
  for (size_t at = 0; at + 8 + 16 <= file.size(); ++at) {
    if (Codec_GetU32(file.data() + at) == 16 &&
        Codec_GetU32(file.data() + at + 4) == kTagObjectHeader &&
        Codec_GetU16(file.data() + at + 8 + 6) == kKindMeasurement) {
      Codec_PutU16(file.data() + at + 8 + 8, 83);
      changed = true;
    }
  }
  ASSERT_TRUE(changed);
  const Opened o = Open(file);
  EXPECT_EQ(o.status, kErrDroppedObject);
  ASSERT_NE(o.doc, nullptr);
  EXPECT_EQ(Objects(Doc_GetPage(o.doc, 0)).size(), 2u);  // the two points
}

// Making a measurement, saving a page of them and opening it again, with
// every allocation from one on refused: a failure leaves the sketch as it
// was (the leak check sees the rest).
TEST_F(ValueRecordTest, OutOfMemoryLeavesNothingBehind) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(30, 40);
  const size_t before = Objects(page).size();
  SketchObject* made = nullptr;
  ForEachFailingAllocation(
      [] {},
      [&] {
        ObjCreationStatus status = -1;
        made = Obj_Create(kTypeDistance, nullptr, List({a, b}), 0, 1, 0, &status);
        return made ? 0 : 1;
      },
      [&](int32_t) { EXPECT_EQ(Objects(page).size(), before); });
  ASSERT_NE(made, nullptr);
  V(made).captionMode = kCaptionModeCustom;
  V(made).customCaption = Parse("<T4xname>");
  Make(kTypeAngle, {b, a, Point(0, 50)});
  const Bytes file = Saved(doc);
  EXPECT_GT(SaveWithFailingAllocations(doc), 3);
  EXPECT_GT(OpenWithFailingAllocations(file), 5);
  EXPECT_EQ(Saved(doc), file);
}

}  // namespace
