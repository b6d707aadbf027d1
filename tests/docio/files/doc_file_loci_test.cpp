// Documents with loci and function plots: they save and open byte for byte
// and sample as before; their kind data records are checked before anything
// is allocated from them; memory running out while opening or saving leaks
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/base/prefs.h"
#include "engine/commands/coord_define.h"
#include "engine/kinds/coord_system.h"
#include "engine/kinds/locus.h"
#include "engine/kinds/point_family.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "tests/engine/base/mem_fixture.h"
#include "tests/measure/calc_fixture.h"
#include "tests/support/rect_compare.h"
#include "text/labels.h"

class DocFileLociTest : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    savedPrefs_ = g_Prefs;
    g_Prefs.locusSamples = 300;
    g_Prefs.maxSamples = 10000;
  }
  void TearDown() override {
    DocFileTest::TearDown();
    g_Prefs = savedPrefs_;
  }

  // A locus of a midpoint along a circle (77 samples, drawn as points) with
  // a point on it, and a locus of circles along a segment.
  void BuildLoci() {
    SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(100, 100), Point(150, 100)});
    SketchObject* on = Make(kTypePointOnPath, {circle}, Doubles({1, 0}));
    SketchObject* s = Make(kTypeSegment, {on, Point(300, 60)});
    SketchObject* m = Make(kTypeMidpoint, {s});
    curve = Make(kTypeLocus, {m, circle, on, s, m});
    ASSERT_NE(curve, nullptr);
    auto* L = reinterpret_cast<LocusObject*>(curve);
    L->drawnAsPoints = 1;
    Locus_UpdateLayer(curve);
    ASSERT_EQ(Locus_SetSampleCount(curve, 77), 1);
    onCurve = Make(kTypePointOnPath, {curve}, Doubles({0.25}));
    ASSERT_NE(onCurve, nullptr);
    SketchObject* segment = Make(kTypeSegment, {Point(0, 0), Point(90, 0)});
    SketchObject* driver = Make(kTypePointOnPath, {segment}, Doubles({0.5}));
    SketchObject* c = Make(kTypeCircleByCentreAndPoint, {driver, Point(0, 40)});
    ASSERT_NE(Make(kTypeLocus, {c, segment, driver, c}), nullptr);
  }

  // A coordinate system as Define Coordinate System makes one, a function
  // labelled f, its plot over [-3, 2.5] with 60 samples, labelled with its
  // equation, and a point on the plot.
  void BuildPlot() {
    page->visibleRect = {0, 0, 640, 480};
    system = Coord_DefineCoordSystem(0, 0, 0, kGridSquare, nullptr, nullptr);
    ASSERT_NE(system, nullptr);
    ObjCreationStatus status = -1;
    SketchObject* f = calc_test::Create(kTypeFunction, "x^2/4-1", List({}), kCalcExprYofX, &status);
    ASSERT_NE(f, nullptr);
    Obj_Recompute(f, nullptr, 1);
    Label_SetUserText(f, "f", 0);
    curve = Make(kTypeFunctionPlot, {f, system});
    ASSERT_NE(curve, nullptr);
    auto* L = reinterpret_cast<LocusObject*>(curve);
    L->t0 = -3;
    L->t1 = 2.5;
    ASSERT_EQ(Locus_SetSampleCount(curve, 60), 1);
    Obj_Recompute(curve, nullptr, 1);
    ASSERT_EQ(curve->exists, 1);
    Label_SetShown(curve, 1, nullptr, 0);
    onCurve = Make(kTypePointOnPath, {curve}, Doubles({0.25}));
    ASSERT_NE(onCurve, nullptr);
    ASSERT_EQ(onCurve->exists, 1);
  }

  static std::vector<SketchObject*> Loci(Sketch* s) {
    std::vector<SketchObject*> all;
    for (SketchObject* o : Objects(s)) {
      if (o->kind == kKindLocus) all.push_back(o);
    }
    return all;
  }

  static Bytes SamplesOf(SketchObject* o) {
    const auto* L = reinterpret_cast<const LocusObject*>(o);
    return Bytes(L->samples, L->samples + size_t{L->sampleSize} * L->sampleCount);
  }

  // The bytes with the body of the first record 2306 changed.
  static Bytes Patched(const Bytes& file, void (*patch)(uint8_t* body)) {
    const uint8_t head[8] = {32, 0, 0, 0, 0x02, 0x09, 0, 0};
    auto at = std::search(file.begin(), file.end(), head, head + 8);
    EXPECT_NE(at, file.end());
    Bytes out = file;
    if (at != file.end()) patch(out.data() + (at - file.begin()) + 8);
    return out;
  }

  SketchObject* curve = nullptr;
  SketchObject* onCurve = nullptr;
  SketchObject* system = nullptr;

 private:
  Preferences savedPrefs_{};
};

// Saved and opened, loci keep their records and sample as they did; saved
// again they give the same bytes, in both forms.
TEST_F(DocFileLociTest, LociRoundTripByteForByte) {
  BuildLoci();
  const std::vector<SketchObject*> loci = Loci(page);
  ASSERT_EQ(loci.size(), 2u);
  for (int32_t handheld : {0, 1}) {
    SCOPED_TRACE(handheld ? "handheld" : "native");
    Bytes first;
    ASSERT_FALSE(Rec_IsFatalStatus(Save(doc, handheld, &first)));
    const Opened o = Open(first);
    ASSERT_FALSE(Rec_IsFatalStatus(o.status));
    ASSERT_NE(o.doc, nullptr);
    Sketch* s = Doc_GetPage(o.doc, 0);
    EXPECT_EQ(Objects(s).size(), Objects(page).size());
    const std::vector<SketchObject*> back = Loci(s);
    ASSERT_EQ(back.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      const auto* a = reinterpret_cast<const LocusObject*>(loci[i]);
      const auto* b = reinterpret_cast<const LocusObject*>(back[i]);
      EXPECT_EQ(b->t0, a->t0);
      EXPECT_EQ(b->t1, a->t1);
      EXPECT_EQ(b->sampleCount, a->sampleCount);
      EXPECT_EQ(b->endKind, a->endKind);
      EXPECT_EQ(b->drawnAsPoints, a->drawnAsPoints);
      EXPECT_EQ(b->layer, a->layer);
      EXPECT_EQ(back[i]->objClass, loci[i]->objClass);
      EXPECT_EQ(back[i]->exists, 1);
      EXPECT_EQ(SamplesOf(back[i]), SamplesOf(loci[i]));
    }
    // The point on the first locus is where it was.
    SketchObject* point = back[0]->next;
    ASSERT_EQ(point->type, kTypePointOnPath);
    EXPECT_EQ(Obj_KindRecord<PointObject>(point)->x, Obj_KindRecord<PointObject>(onCurve)->x);
    EXPECT_EQ(Obj_KindRecord<PointObject>(point)->y, Obj_KindRecord<PointObject>(onCurve)->y);
    Bytes second;
    ASSERT_FALSE(Rec_IsFatalStatus(Save(o.doc, handheld, &second)));
    EXPECT_EQ(first, second);
  }
}

// A function plot in a coordinate system that Define Coordinate System made,
// with a point on it, opens in both forms with its system, its domain, its
// sample count and its samples, and saves again to the same bytes.
TEST_F(DocFileLociTest, APlotInACoordinateSystemRoundTripsByteForByte) {
  BuildPlot();
  const std::vector<SketchObject*> made = Objects(page);
  const auto* a = reinterpret_cast<const LocusObject*>(curve);
  for (int32_t handheld : {0, 1}) {
    SCOPED_TRACE(handheld ? "handheld" : "native");
    const Bytes first = Saved(doc, handheld);
    const Opened o = Open(first);
    ASSERT_EQ(o.status, handheld ? kErrOlderWriter : kErrNone);
    ASSERT_NE(o.doc, nullptr);
    Sketch* s = Doc_GetPage(o.doc, 0);
    const std::vector<SketchObject*> read = Objects(s);
    ASSERT_EQ(read.size(), made.size());
    for (size_t i = 0; i < made.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(read[i]->type, made[i]->type);
      EXPECT_EQ(read[i]->objClass, made[i]->objClass);
      EXPECT_EQ(read[i]->exists, made[i]->exists);
    }
    const std::vector<SketchObject*> back = Loci(s);
    ASSERT_EQ(back.size(), 1u);
    // The same function and system, which live in each page's own lists.
    const auto at = [&](SketchObject* o) {
      return std::find(made.begin(), made.end(), o) - made.begin();
    };
    const ptrdiff_t function = at(Obj_Parent(curve, 0)), coords = at(system);
    {
      DocSketchScope scope(s);
      EXPECT_EQ(Obj_Parent(back[0], 0), read[function]);
      EXPECT_EQ(Obj_Parent(back[0], 1), read[coords]);
      // Labelled with its equation over the system's axes.
      int32_t length = 0;
      EXPECT_STREQ(Label_GetText(back[0], kLabelStateComposedOwn, &length), "y=f(x)");
    }
    const auto* b = reinterpret_cast<const LocusObject*>(back[0]);
    EXPECT_EQ(b->t0, -3);
    EXPECT_EQ(b->t1, 2.5);
    EXPECT_EQ(b->sampleCount, 60);
    EXPECT_EQ(b->form, a->form);
    EXPECT_EQ(b->startMark, a->startMark);
    EXPECT_EQ(b->endMark, a->endMark);
    EXPECT_EQ(back[0]->bounds, curve->bounds);
    EXPECT_EQ(SamplesOf(back[0]), SamplesOf(curve));
    EXPECT_EQ(back[0]->label.state, curve->label.state);
    SketchObject* point = back[0]->next;
    ASSERT_EQ(point->type, kTypePointOnPath);
    EXPECT_EQ(Obj_KindRecord<PointObject>(point)->x, Obj_KindRecord<PointObject>(onCurve)->x);
    EXPECT_EQ(Obj_KindRecord<PointObject>(point)->y, Obj_KindRecord<PointObject>(onCurve)->y);
    EXPECT_EQ(Saved(o.doc, handheld), first);
  }
}

// A stored count past every bound opens as the maximum; a form, an end kind
// or a domain that no locus has drops the locus and the point on it.
TEST_F(DocFileLociTest, StoredRecordsAreCheckedBeforeAnythingIsAllocated) {
  BuildLoci();
  const Bytes file = Saved(doc);
  const size_t count = Objects(page).size();
  struct Case {
    const char* what;
    void (*patch)(uint8_t* body);
    bool dropped;
  };
  const Case cases[] = {
      {"a count of 2^32 - 1", [](uint8_t* b) { Codec_PutU32(b + 16, 0xFFFFFFFF); }, false},
      {"form 9", [](uint8_t* b) { Codec_PutU16(b + 20, 9); }, true},
      {"end kind 7", [](uint8_t* b) { Codec_PutU16(b + 22, 7); }, true},
      {"a domain start that is no number",
       [](uint8_t* b) { Codec_PutF64(b, std::numeric_limits<double>::quiet_NaN()); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Opened o = Open(Patched(file, c.patch));
    ASSERT_FALSE(Rec_IsFatalStatus(o.status)) << o.status;
    ASSERT_NE(o.doc, nullptr);
    Sketch* s = Doc_GetPage(o.doc, 0);
    EXPECT_EQ(Objects(s).size(), c.dropped ? count - 2 : count);
    const std::vector<SketchObject*> loci = Loci(s);
    ASSERT_EQ(loci.size(), c.dropped ? 1u : 2u);
    if (!c.dropped) {
      EXPECT_EQ(reinterpret_cast<const LocusObject*>(loci[0])->sampleCount, 10000);
      EXPECT_EQ(loci[0]->exists, 1);
    }
  }
}

// With memory running out at any allocation, opening a document with loci
// gives up with 100 (or a warning for what it left out) and leaks nothing;
// saving gives up and leaves the document as it was.
TEST_F(DocFileLociTest, OutOfMemoryWhileOpeningAndSaving) {
  BuildLoci();
  const Bytes file = Saved(doc);
  EXPECT_GT(OpenWithFailingAllocations(file), 5);
  EXPECT_GT(SaveWithFailingAllocations(doc), 0);
  EXPECT_EQ(Saved(doc), file);
}
