// Record 2311, the stored expression of a calculation or function: written
// from an object, read into the pending expression objects are made from,
// in the current and in the compatible form; damaged and unusual records;
// memory running out; and documents holding calculations and functions.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "measure/parameters.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "tests/engine/base/mem_fixture.h"
#include "tests/measure/calc_fixture.h"
#include "text/labels.h"
#include "text/markup_format.h"

namespace {

constexpr int32_t kNativeVersion = 4;
constexpr int32_t kCompatVersion = 1;

RecContext Context(int32_t itemVersion) {
  return RecContext{kDocItemPage, itemVersion, itemVersion == kCompatVersion ? 1 : kDocVersion};
}

// The record of the object's kind data as a document stores it (or, with
// the value part's converter, of its value part alone).
ErrorCode Write(SketchObject* object, int32_t itemVersion, Bytes* out,
                RecordConverterFn convert = Calc_TransferKindData) {
  const RecContext context = Context(itemVersion);
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(object));
  t.destination = Rec_MakeBytesSide(kRecSideFile, nullptr, -1, &context);
  ErrorCode status = convert(&t);
  if (Rec_IsFatalStatus(status) || t.destination.length < 0) return status;
  out->assign(static_cast<size_t>(t.destination.length), 0);
  t.mode = kRecModeTransfer;
  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(object));
  t.destination =
      Rec_MakeBytesSide(kRecSideFile, out->data(), static_cast<int32_t>(out->size()), &context);
  return convert(&t);
}

// The pending expression a stored record reads into, as the reader makes it.
ErrorCode Read(const Bytes& record, int32_t itemVersion, PendingExpression* pending) {
  const RecContext context = Context(itemVersion);
  Bytes copy = record;  // exactly the record: a read past it is caught
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  t.source =
      Rec_MakeBytesSide(kRecSideFile, copy.data(), static_cast<int32_t>(copy.size()), &context);
  t.destination = Rec_MakeSide(kRecSideImage);
  ErrorCode status = Calc_TransferKindData(&t);
  EXPECT_EQ(t.destination.length, static_cast<int32_t>(sizeof(PendingExpression)));
  if (status != kErrNone) return status;
  *pending = PendingExpression{};
  t.mode = kRecModeTransfer;
  t.destination = Rec_MakeBytesSide(kRecSideImage, reinterpret_cast<uint8_t*>(pending),
                                    sizeof(PendingExpression), nullptr);
  return Calc_TransferKindData(&t);
}

// Where the expression starts in a written record: after the value part.
uint32_t ValueEnd(const Bytes& record, int32_t itemVersion) {
  const RecContext context = Context(itemVersion);
  Bytes copy = record;
  const RecSide side =
      Rec_MakeBytesSide(kRecSideFile, copy.data(), static_cast<int32_t>(copy.size()), &context);
  uint32_t end = 0;
  EXPECT_EQ(Measure_ValueRecordEnd(&side, &end), kErrNone);
  return end;
}

// The two-part block of an expression.
Bytes Block(uint32_t fixedLength, const Bytes& fixed, const Bytes& tokens) {
  ByteWriter w;
  w.U32(kCalcRecordTag).U32(12 + fixedLength + static_cast<uint32_t>(tokens.size()));
  w.U32(fixedLength).Raw(fixed).Raw(tokens);
  return w.Get();
}

Bytes Fixed(uint16_t count, uint16_t type, uint16_t flags, const double (&values)[5]) {
  ByteWriter w;
  w.U16(count).U16(type).U16(flags).U16(0).F64(values[kParamIncrement]);
  for (int i = 0; i < kParamIncrement; ++i) w.F64(values[i]);
  return w.Get();
}

class CalcRecordTest : public CalcTest {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    p = Create(kTypeCalculation, "2.5");
    ASSERT_NE(p, nullptr);
    ParameterBlock& block = Obj_KindRecord<CalcObject>(p)->parameter;
    block.flags = 5;
    const double values[5] = {-3, 7.25, 0.5, 2, 0.125};
    std::memcpy(block.values, values, sizeof values);
    c = Create(kTypeCalculation, "2*$0+sqrt($0)", {p});
    f = Create(kTypeFunction, "$0*x^2", {p}, kCalcExprRofTheta);
    ASSERT_TRUE(c && f);
  }

  // A new object of the object's type, kind data and parents made from the
  // pending expression, as the reader makes one.
  SketchObject* Remake(SketchObject* like, PendingExpression* pending) {
    const CreationDescriptor d = {like->type,     0, kHiddenShown, kKindCalculation, 1,
                                  like->objClass, 0};
    ObjList parents = 0;
    uint16_t n = 0;
    SketchObject** items = Obj_Parents(like, &n);
    for (uint16_t i = 0; i < n; ++i) EXPECT_TRUE(ObjList_Append(&parents, items[i]));
    ObjCreationStatus created = -1;
    return Obj_CreateFromDescriptor(&d, pending, parents, 0, nullptr, &created, 0);
  }

  SketchObject* p = nullptr;
  SketchObject* c = nullptr;
  SketchObject* f = nullptr;
};

// The value part comes first, as a measurement's: the caption record
// (tag 2300 but in the compatible form) and its tail.
TEST_F(CalcRecordTest, TheRecordHoldsTheExpressionAfterTheValuePart) {
  for (int32_t version : {kNativeVersion, kCompatVersion}) {
    SCOPED_TRACE(version);
    for (SketchObject* o : {p, c, f}) {
      Bytes record;
      Bytes value;
      ASSERT_EQ(Write(o, version, &record), kErrNone);
      ASSERT_EQ(Write(o, version, &value, Measure_TransferKindData), kErrNone);
      ASSERT_EQ(ValueEnd(record, version), value.size());
      EXPECT_EQ(Bytes(record.begin(), record.begin() + value.size()), value);
      EXPECT_EQ(Codec_GetU32(value.data()) == kTagCaption, version == kNativeVersion);
    }
  }
  Bytes record;
  ASSERT_EQ(Write(p, kNativeVersion, &record), kErrNone);
  const uint32_t end = ValueEnd(record, kNativeVersion);
  ASSERT_LE(end, record.size());
  const double values[5] = {-3, 7.25, 0.5, 2, 0.125};
  EXPECT_EQ(Bytes(record.begin() + end, record.end()),
            Block(kCalcRecordFixedBytes, Fixed(3, kCalcExprCalculation, 5, values),
                  Body({2, kCalcTokenPoint, 5})));
  ASSERT_EQ(Write(f, kCompatVersion, &record), kErrNone);
  EXPECT_EQ(Bytes(record.begin() + ValueEnd(record, kCompatVersion), record.end()),
            Body({kCalcExprRofTheta, 5, kCalcTokenValue, Calc_OperatorToken(kCalcOpTimes),
                  kCalcTokenVariable, Calc_OperatorToken(kCalcOpPower), 2}));
}

// Written, read into a pending expression, made into an object and written
// again, each object's record comes back byte for byte; the compatible
// form holds no parameter block, which a parameter then takes anew.
TEST_F(CalcRecordTest, RecordsRoundTripByteForByte) {
  for (int32_t version : {kNativeVersion, kCompatVersion}) {
    SCOPED_TRACE(version == kCompatVersion ? "compatible form" : "current form");
    for (SketchObject* o : {p, c, f}) {
      Bytes first;
      ASSERT_EQ(Write(o, version, &first), kErrNone);
      PendingExpression pending{};
      ASSERT_EQ(Read(first, version, &pending), kErrNone);
      EXPECT_EQ(pending.expressionType, Calc(o)->expressionType);
      EXPECT_EQ(pending.tokenCount, Calc(o)->tokenCount);
      SketchObject* again = Remake(o, &pending);
      ASSERT_NE(again, nullptr);
      EXPECT_EQ(TokensOf(again), TokensOf(o));
      EXPECT_EQ(Parents(again), Parents(o));
      Bytes second;
      ASSERT_EQ(Write(again, version, &second), kErrNone);
      EXPECT_EQ(second, first);
      if (o == p) {
        const ParameterBlock& block = Calc(again)->parameter;
        EXPECT_EQ(block.flags, version == kNativeVersion ? 5 : 2);
        EXPECT_EQ(block.values[kParamUpper], version == kNativeVersion ? 7.25 : 100);
      }
    }
  }
}

// What the record reads into the pending expression, with its status, for
// fixed parts of every length and records that claim what they do not hold.
TEST_F(CalcRecordTest, DamagedAndUnusualRecords) {
  Bytes written;
  ASSERT_EQ(Write(p, kNativeVersion, &written), kErrNone);
  const Bytes value(written.begin(), written.begin() + ValueEnd(written, kNativeVersion));
  const double all[5] = {-3, 7.25, 0.5, 2, 0.125};
  const Bytes full = Fixed(2, kCalcExprCalculation, 5, all);
  const Bytes tokens = Body({4, 2});
  auto cut = [&](size_t n) { return Bytes(full.begin(), full.begin() + n); };
  auto grown = [&] {
    Bytes b = full;
    b.insert(b.end(), 8, 0xAB);
    return b;
  };
  struct Case {
    const char* what;
    Bytes block;
    ErrorCode status;
    double period;  // the setting at the end of a full fixed part
    double increment;
  };
  Bytes wrongTag = Block(48, full, tokens);
  wrongTag[0] ^= 1;
  Bytes beyond = Block(48, full, tokens);
  beyond[4] += 2;
  Bytes trailing = Block(48, full, tokens);
  trailing.push_back(0);
  trailing.push_back(0);
  Bytes typed = full;
  typed[2] = 5;
  Bytes counted = full;
  counted[0] = 3;
  Bytes fewer = full;
  fewer[0] = 1;
  const Case cases[] = {
      {"the whole fixed part", Block(48, full, tokens), kErrNone, 2, 0.125},
      {"40 bytes: the last setting reads 0", Block(40, cut(40), tokens), kErrShortRecord, 0, 0.125},
      {"4 bytes: count and type", Block(4, cut(4), tokens), kErrShortRecord, 0, 0},
      {"56 bytes: the first 48 count", Block(56, grown(), tokens), kErrLongRecord, 2, 0.125},
      {"3 bytes", Block(3, cut(3), {}), kErrDamaged, 0, 0},
      {"no fixed part", Block(0, {}, {}), kErrDamaged, 0, 0},
      {"a type past the calculation", Block(48, typed, tokens), kErrDroppedObject, 0, 0},
      {"more tokens claimed than held", Block(48, counted, tokens), kErrDamaged, 0, 0},
      {"fewer tokens claimed than held", Block(48, fewer, tokens), kErrLongRecord, 2, 0.125},
      {"another tag", wrongTag, kErrDamaged, 0, 0},
      {"a block longer than the record", beyond, kErrDamaged, 0, 0},
      {"bytes after the block", trailing, kErrLongRecord, 2, 0.125},
      {"nothing after the value part", {}, kErrDamaged, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Bytes record = value;
    record.insert(record.end(), k.block.begin(), k.block.end());
    PendingExpression pending{};
    EXPECT_EQ(Read(record, kNativeVersion, &pending), k.status);
    if (Rec_IsFatalStatus(k.status) || k.status == kErrDroppedObject) {
      EXPECT_EQ(pending.tokens, nullptr);
      continue;
    }
    EXPECT_EQ(pending.expressionType, kCalcExprCalculation);
    EXPECT_EQ(pending.parameter.values[kParamPeriod], k.period);
    EXPECT_EQ(pending.parameter.values[kParamIncrement], k.increment);
    EXPECT_EQ(pending.parameter.flags, k.increment ? 5 : 0);
    ASSERT_GE(pending.tokenCount, 1);
    EXPECT_EQ(pending.tokens[0], 4);
    Calc_InitKindData(nullptr, &pending);
    EXPECT_EQ(pending.tokens, nullptr);
  }

  Bytes compat;
  ASSERT_EQ(Write(p, kCompatVersion, &compat), kErrNone);
  const Bytes compatValue(compat.begin(), compat.begin() + ValueEnd(compat, kCompatVersion));
  const Case compatCases[] = {
      {"the plain form", Body({kCalcExprCalculation, 2, 4, 2}), kErrNone, 0, 0},
      {"under 4 bytes", Body({kCalcExprCalculation}), kErrDamaged, 0, 0},
      {"more tokens claimed", Body({kCalcExprCalculation, 3, 4, 2}), kErrDamaged, 0, 0},
      {"a type past the calculation", Body({7, 2, 4, 2}), kErrDroppedObject, 0, 0},
  };
  for (const Case& k : compatCases) {
    SCOPED_TRACE(k.what);
    Bytes record = compatValue;
    record.insert(record.end(), k.block.begin(), k.block.end());
    PendingExpression pending{};
    EXPECT_EQ(Read(record, kCompatVersion, &pending), k.status);
    if (k.status != kErrNone) {
      EXPECT_EQ(pending.tokens, nullptr);
      continue;
    }
    EXPECT_EQ(pending.tokenCount, 2);
    EXPECT_EQ(pending.parameter.flags, 0);
    Calc_InitKindData(nullptr, &pending);
  }
}

// The compatible form cannot hold an expression type past 5 (a pending
// expression written as a record shows it).
TEST_F(CalcRecordTest, TheCompatibleFormRefusesWhatItCannotHold) {
  PendingExpression pending = calc_test::Pending("1");
  pending.expressionType = 6;
  const RecContext context = Context(kCompatVersion);
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  t.source = Rec_MakeBytesSide(kRecSideImage, reinterpret_cast<uint8_t*>(&pending), sizeof pending,
                               nullptr);
  t.destination = Rec_MakeBytesSide(kRecSideFile, nullptr, -1, &context);
  ASSERT_EQ(Calc_TransferKindData(&t), kErrNone);
  Bytes record(static_cast<size_t>(t.destination.length));
  t.mode = kRecModeTransfer;
  t.destination =
      Rec_MakeBytesSide(kRecSideFile, record.data(), static_cast<int32_t>(record.size()), &context);
  EXPECT_EQ(Calc_TransferKindData(&t), kErrCannotStore);
  pending.expressionType = kCalcExprCalculation;
  t.destination =
      Rec_MakeBytesSide(kRecSideFile, record.data(), static_cast<int32_t>(record.size()), &context);
  EXPECT_EQ(Calc_TransferKindData(&t), kErrNone);
  EXPECT_EQ(Bytes(record.end() - 6, record.end()), Body({kCalcExprCalculation, 1, 1}));
  Calc_InitKindData(nullptr, &pending);
}

// Reading a record and copying an object's kind data for a new object each
// allocate the token strip: when that fails, nothing is left in the image.
TEST_F(CalcRecordTest, TransfersOutOfMemoryLeaveNothingBehind) {
  Bytes record;
  ASSERT_EQ(Write(c, kNativeVersion, &record), kErrNone);
  PendingExpression pending{};
  const int64_t failures =
      ForEachFailingAllocation([&] { pending = PendingExpression{}; },
                               [&] { return Read(record, kNativeVersion, &pending); },
                               [&](int32_t result) {
                                 EXPECT_EQ(result, kErrOutOfMemory);
                                 EXPECT_EQ(pending.tokens, nullptr);
                               });
  EXPECT_GE(failures, 1);
  Calc_InitKindData(nullptr, &pending);

  std::vector<uint8_t> image(sizeof(PendingExpression));
  const int64_t copies = ForEachFailingAllocation(
      [&] { std::fill(image.begin(), image.end(), 0); },
      [&] {
        RecordTransfer t{};
        t.mode = kRecModeTransfer;
        t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(c));
        t.destination = Rec_MakeBytesSide(kRecSideImage, image.data(),
                                          static_cast<int32_t>(image.size()), nullptr);
        return Calc_TransferKindData(&t);
      },
      [&](int32_t result) {
        EXPECT_EQ(result, kErrOutOfMemory);
        PendingExpression left;
        std::memcpy(&left, image.data(), sizeof left);
        EXPECT_EQ(left.tokens, nullptr);
      });
  EXPECT_GE(copies, 1);
  PendingExpression copied;
  std::memcpy(&copied, image.data(), sizeof copied);
  EXPECT_EQ(copied.tokenCount, Calc(c)->tokenCount);
  Calc_InitKindData(nullptr, &copied);
}

// ------------------------------------------------------------ documents

class CalcDocumentTest : public DocFileTest {
 protected:
  SketchObject* Create(int32_t type, const char* strip,
                       std::initializer_list<SketchObject*> parents,
                       int32_t form = kCalcExprCalculation) {
    ObjCreationStatus status = -1;
    SketchObject* o = calc_test::Create(type, strip, List(parents), form, &status);
    EXPECT_NE(o, nullptr) << strip;
    if (o) Obj_Recompute(o, nullptr, 1);
    return o;
  }

  // A page of calculations, a function, a calculation that calls it, a
  // parameter and a derivative.
  void Build() {
    a = Create(kTypeCalculation, "1+2", {});
    c = Create(kTypeCalculation, "$0*2+1", {a});
    f = Create(kTypeFunction, "$0*x^2", {a}, kCalcExprYofX);
    calls = Create(kTypeCalculation, "@0(2)+$1", {f, c});
    angle = Create(kTypeCalculation, "30{deg}", {});
    Create(kTypeCalculation, "sin($0)", {angle});
    Create(kTypeDerivative, "(@0(x+0.005)-@0(x-0.005))/0.01", {f}, kCalcExprYofX);
    Label_SetUserText(f, "f", 0);
    Label_SetUserText(a, "a", 0);
  }

  static double Value(const SketchObject* o) { return Obj_KindRecord<CalcObject>(o)->value.value; }

  SketchObject* a = nullptr;
  SketchObject* c = nullptr;
  SketchObject* f = nullptr;
  SketchObject* calls = nullptr;
  SketchObject* angle = nullptr;
};

TEST_F(CalcDocumentTest, CalculationsAndFunctionsRoundTrip) {
  Build();
  const double value = Value(calls);
  EXPECT_EQ(value, 3 * 4 + 3 * 2 + 1);
  for (int32_t handheld : {0, 1}) {
    SCOPED_TRACE(handheld ? "handheld" : "native");
    Bytes first;
    // The handheld form has no parameters and no derivatives.
    ASSERT_EQ(Save(doc, handheld, &first), handheld ? kErrCannotStore : kErrNone);
    const Opened o = Open(first);
    ASSERT_EQ(o.status, handheld ? kErrOlderWriter : kErrNone);
    ASSERT_NE(o.doc, nullptr);
    const std::vector<SketchObject*> read = Objects(Doc_GetPage(o.doc, 0));
    ASSERT_EQ(read.size(), handheld ? 4u : 7u);
    // The page is computed once read: the calculation calls the function.
    EXPECT_EQ(Value(read[3]), value);
    EXPECT_EQ(read[1]->objClass, kClassNumberMeasure);
    EXPECT_EQ(read[2]->objClass, kClassFunction);
    if (!handheld) {
      EXPECT_EQ(read[4]->objClass, kClassAngleParameter);
      EXPECT_NEAR(Value(read[5]), 0.5, 1e-12);
      EXPECT_EQ(read[6]->objClass, kClassApproxDerivative);
    }
    const Bytes second = Saved(o.doc, handheld);
    EXPECT_EQ(first, second);
  }
}

// Measurements, calculations over them and functions on one page save and
// open byte for byte in both forms; what is read computes the same values
// and keeps the classes the units gave.
TEST_F(CalcDocumentTest, MeasurementsCalculationsAndFunctionsShareAPage) {
  SketchObject* p = Point(10, 20);
  SketchObject* q = Point(110, 220);
  SketchObject* r = Point(-50, 30);
  SketchObject* a = Make(kTypeDistance, {p, q});
  SketchObject* b = Make(kTypeDistance, {q, r});
  SketchObject* turn = Make(kTypeAngle, {p, q, r});
  ASSERT_TRUE(a && b && turn);
  ValuePart& own = Obj_KindRecord<MeasureObject>(b)->value;
  own.captionMode = kCaptionModeCustom;
  ASSERT_EQ(Markup_ParseString(&own.customCaption, "<T2xab>", nullptr), kMarkupReadOk);
  SketchObject* ratio = Create(kTypeCalculation, "$0/$1", {a, b});
  SketchObject* area = Create(kTypeCalculation, "$0*$1", {a, b});
  f = Create(kTypeFunction, "$0*x^2", {a}, kCalcExprYofX);
  calls = Create(kTypeCalculation, "@0(2)+$1", {f, turn});
  ASSERT_TRUE(ratio && area && f && calls);
  Label_SetUserText(f, "f", 0);
  EXPECT_DOUBLE_EQ(Value(calls), Value(a) * 4 + Obj_KindRecord<MeasureObject>(turn)->value.value);
  const std::vector<SketchObject*> made = Objects(page);
  for (int32_t handheld : {0, 1}) {
    SCOPED_TRACE(handheld ? "handheld" : "native");
    // The handheld form keeps no own caption.
    const Bytes first = Saved(doc, handheld);
    const Opened o = Open(first);
    ASSERT_NE(o.doc, nullptr);
    EXPECT_EQ(o.status, handheld ? kErrOlderWriter : kErrNone);
    const std::vector<SketchObject*> read = Objects(Doc_GetPage(o.doc, 0));
    ASSERT_EQ(read.size(), made.size());
    for (size_t i = 0; i < made.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(read[i]->kind, made[i]->kind);
      EXPECT_EQ(read[i]->type, made[i]->type);
      EXPECT_EQ(read[i]->objClass, made[i]->objClass);
      if (made[i]->kind == kKindPoint) continue;
      const ValuePart& was = Obj_KindRecord<MeasureObject>(made[i])->value;
      const ValuePart& is = Obj_KindRecord<MeasureObject>(read[i])->value;
      // A function holds no value of its own.
      EXPECT_EQ(was.defined, made[i] == f ? 0 : 1);
      EXPECT_EQ(is.defined, was.defined);
      EXPECT_DOUBLE_EQ(is.value, was.value);
    }
    EXPECT_EQ(ratio->objClass, kClassNumberMeasure);
    EXPECT_EQ(area->objClass, kClassAreaMeasure);
    EXPECT_EQ(Obj_KindRecord<MeasureObject>(read[4])->value.captionMode,
              handheld ? kCaptionModeGenerated : kCaptionModeCustom);
    EXPECT_EQ(Saved(o.doc, handheld), first);
  }
}

// A record whose tokens name what the object cannot use drops that object
// (and what is built on it) with warning 9; the document opens.
TEST_F(CalcDocumentTest, UnusableTokensDropTheObject) {
  Build();
  Bytes saved;
  ASSERT_EQ(Save(doc, 0, &saved), kErrNone);
  // c's tokens "$0*2+1", which no other object stores.
  const Bytes tokens = Body(
      {kCalcTokenValue, Calc_OperatorToken(kCalcOpTimes), 2, Calc_OperatorToken(kCalcOpPlus), 1});
  const auto at = std::search(saved.begin(), saved.end(), tokens.begin(), tokens.end());
  ASSERT_NE(at, saved.end());
  struct Case {
    const char* what;
    uint16_t token;
  };
  const Case cases[] = {
      {"a value past the parents", kCalcTokenValue + 5},
      {"a call of a value", kCalcTokenCall + 0},
      {"a word no strip holds", kCalcWordDerivative},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Bytes damaged = saved;
    const size_t i = static_cast<size_t>(at - saved.begin());
    damaged[i] = static_cast<uint8_t>(k.token);
    damaged[i + 1] = static_cast<uint8_t>(k.token >> 8);
    const Opened o = Open(damaged);
    EXPECT_EQ(o.status, kErrDroppedObject);
    ASSERT_NE(o.doc, nullptr);
    EXPECT_EQ(o.copy, 1);
    // c and the calculation built on it go; the rest stays.
    EXPECT_EQ(Objects(Doc_GetPage(o.doc, 0)).size(), 5u);
  }
}

}  // namespace
