// Documents with iterations: they save and open byte for byte and compute
// the same images; the rule's record is read with the depth its older field
// gives, and a depth asking for more images than any rule may have opens
// with the deepest depth that fits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "docio/codec.h"
#include "engine/base/prefs.h"
#include "engine/kinds/iteration.h"
#include "tests/docio/files/doc_file_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;

ObjList RotationData(double angle) {
  ObjList list = TestDoubleList({-std::sin(angle), std::cos(angle), angle});
  ObjList_AppendWord(&list, 0);
  ObjList_AppendWord(&list, 0);
  return list;
}

}  // namespace

class DocFileIterationsTest : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    savedPrefs_ = g_Prefs;
    g_Prefs.maxIterationSamples = 4000;
  }
  void TearDown() override {
    DocFileTest::TearDown();
    g_Prefs = savedPrefs_;
  }

  // A tree of two maps at depth 3: the images of its trunk and of a tip.
  void BuildTree() {
    SketchObject* a = Point(300, 400);
    SketchObject* b = Point(300, 300);
    SketchObject* trunk = Make(kTypeSegment, {a, b});
    SketchObject* r1 = Make(kTypeRotateByFixedAngle, {a, b}, RotationData(kPi * 5 / 6));
    SketchObject* c1 = Make(kTypeDilateByFixedRatio, {r1, b}, Doubles({0.7}));
    SketchObject* r2 = Make(kTypeRotateByFixedAngle, {a, b}, RotationData(kPi * 7 / 6));
    SketchObject* c2 = Make(kTypeDilateByFixedRatio, {r2, b}, Doubles({0.7}));
    IterKindImage kind{2, 2, 3, 0, 0, 0xBEEF};
    ObjCreationStatus status = -1;
    rule = Obj_Create(kTypeIterationRule, &kind, List({a, b, b, c1, b, c2, trunk, r1, c1, r2, c2}),
                      0, 1, 0, &status);
    ASSERT_NE(rule, nullptr);
    ASSERT_NE(Make(kTypeIterationImage, {trunk, rule}), nullptr);
    ASSERT_NE(Make(kTypeIterationImage, {c1, rule}), nullptr);
    Obj_Recompute(rule, nullptr, 1);
    for (SketchObject* o = rule->next; o; o = o->next) Obj_Recompute(o, nullptr, 1);
  }

  static std::vector<SketchObject*> OfKind(Sketch* s, int32_t kind) {
    std::vector<SketchObject*> all;
    for (SketchObject* o : Objects(s)) {
      if (o->kind == kind) all.push_back(o);
    }
    return all;
  }

  static Bytes SamplesOf(SketchObject* o) {
    const auto* im = reinterpret_cast<const IterImageObject*>(o);
    return Bytes(im->samples, im->samples + size_t{im->sampleSize} * im->sampleCount);
  }

  // The bytes with the body of the first rule record changed.
  static Bytes Patched(const Bytes& file, void (*patch)(uint8_t* body)) {
    const uint8_t head[8] = {24, 0, 0, 0, 0x0A, 0x09, 0, 0};
    auto at = std::search(file.begin(), file.end(), head, head + 8);
    EXPECT_NE(at, file.end());
    Bytes out = file;
    if (at != file.end()) patch(out.data() + (at - file.begin()) + 8);
    return out;
  }

  SketchObject* rule = nullptr;

 private:
  Preferences savedPrefs_{};
};

// Saved and opened, the rule keeps its fields and its images sample as they
// did; saved again the document gives the same bytes.
TEST_F(DocFileIterationsTest, IterationsRoundTripByteForByte) {
  BuildTree();
  const std::vector<SketchObject*> images = OfKind(page, kKindIterImage);
  ASSERT_EQ(images.size(), 2u);
  const Bytes first = Saved(doc);
  const Opened o = Open(first);
  ASSERT_FALSE(Rec_IsFatalStatus(o.status)) << o.status;
  ASSERT_NE(o.doc, nullptr);
  Sketch* s = Doc_GetPage(o.doc, 0);
  EXPECT_EQ(Objects(s).size(), Objects(page).size());
  const std::vector<SketchObject*> rules = OfKind(s, kKindIterRule);
  ASSERT_EQ(rules.size(), 1u);
  const auto* a = Obj_KindRecord<IterRuleObject>(rule);
  const auto* b = Obj_KindRecord<IterRuleObject>(rules[0]);
  EXPECT_EQ(b->preImageCount, 2);
  EXPECT_EQ(b->mapCount, 2);
  EXPECT_EQ(b->depth, 3u);
  EXPECT_EQ(b->seed, a->seed);
  EXPECT_EQ(b->imageCount, 14);
  const std::vector<SketchObject*> back = OfKind(s, kKindIterImage);
  ASSERT_EQ(back.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back[i]->exists, 1);
    EXPECT_EQ(SamplesOf(back[i]), SamplesOf(images[i]));
  }
  EXPECT_EQ(Saved(o.doc), first);
}

// The older 16-bit depth stands in for a 32-bit depth of 0; a depth asking
// for more images than the limit opens with the deepest that fits (the count
// of 3 maps at depth 20 does not fit 32 bits).
TEST_F(DocFileIterationsTest, StoredDepthsAreBoundedBeforeAnythingIsAllocated) {
  BuildTree();
  const Bytes file = Saved(doc);
  struct Case {
    const char* what;
    void (*patch)(uint8_t* body);
    uint16_t maps;
    uint32_t depth;
  };
  const Case cases[] = {
      {"the older field", [](uint8_t* b) { Codec_PutU32(b + 16, 0), Codec_PutU16(b, 4); }, 2, 4},
      {"depth 2^32 - 1", [](uint8_t* b) { Codec_PutU32(b + 16, 0xFFFFFFFF); }, 2, 10},
      {"depth 20 of three maps",
       [](uint8_t* b) { Codec_PutU16(b + 8, 3), Codec_PutU32(b + 16, 20); }, 3, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Opened o = Open(Patched(file, c.patch));
    ASSERT_FALSE(Rec_IsFatalStatus(o.status)) << o.status;
    ASSERT_NE(o.doc, nullptr);
    const std::vector<SketchObject*> rules = OfKind(Doc_GetPage(o.doc, 0), kKindIterRule);
    ASSERT_EQ(rules.size(), 1u);
    const auto* r = Obj_KindRecord<IterRuleObject>(rules[0]);
    EXPECT_EQ(r->mapCount, c.maps);
    EXPECT_EQ(r->depth, c.depth);
    EXPECT_EQ(r->imageCount, Iter_ImageCount(c.depth, c.maps));
    EXPECT_LE(r->imageCount, 4000);
    for (SketchObject* image : OfKind(Doc_GetPage(o.doc, 0), kKindIterImage)) {
      EXPECT_LE(Obj_KindRecord<IterImageObject>(image)->sampleCount, 4000);
    }
  }
}
