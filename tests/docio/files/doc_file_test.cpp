#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <sys/resource.h>

#include "docio/files/doc_styles.h"
#include "engine/doc/tool_list.h"
#include "engine/kinds/locus.h"
#include "engine/kinds/picture.h"
#include "engine/kinds/picture_data.h"
#include "engine/kinds/point.h"
#include "tests/docio/docio_fixture.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "tests/engine/base/mem_fixture.h"
#include "tests/measure/calc_fixture.h"
#include "tests/platform/gdi/dib_builder.h"
#include "text/labels.h"
#include "text/text_objects.h"

namespace {

// The bytes of a page document around a page body, built without the writer.
Bytes Document(const Bytes& body, uint16_t pages = 1) {
  ByteWriter w;
  w.Text("TRV4").Record(kTagDocHeader, Body({4, pages, 0, 0, 0, 0, 1, 4, 0, 640, 480, 3, 0, 0}));
  // Prologue: page, version 4, oldest 4, actions {1, 1, 2}, three empty
  // counted strings.
  ByteWriter prologue;
  prologue.U16(1).U16(4).U16(4).U16(1).U16(1).U16(2).U32(0);
  for (int i = 0; i < 3; ++i) prologue.U16(0).U16(0);
  for (uint16_t i = 0; i < pages; ++i) {
    w.Record(kTagItemPrologue, prologue.Get()).Raw(body).Record(kTagItemEnd);
  }
  w.Record(kTagDocEnd);
  return w.Get();
}

// A page body holding `count` objects given as their records.
Bytes Page(uint32_t count, const Bytes& objects, const Bytes& after = {}) {
  ByteWriter header;
  header.U32(0).U16(0).U16(0).U16(0x8001).U16(0).U32(0).U16(1).U16(1).U16(0).U16(0).U32(count);
  header.U32(0).U32(0);
  ByteWriter w;
  w.Record(kTagPageHeader, header.Get()).Raw(objects).Raw(after).Record(kTagPageEnd);
  return w.Get();
}

Bytes ObjectHeader(uint16_t type, uint16_t kind, uint16_t cls, uint8_t r = 0, uint8_t g = 0,
                   uint8_t b = 0) {
  ByteWriter w;
  w.U16(type).U16(0).U16(0).U16(kind).U16(cls).U16(1).U16(r | (g << 8)).U16(b);
  return w.Get();
}

Bytes FreePoint(double x, double y) {
  ByteWriter geometry;
  geometry.F64(x).F64(y);
  ByteWriter w;
  w.Record(kTagObjectHeader, ObjectHeader(0, 1, 4, 255, 0, 0))
      .Record(kTagGeometryBase + 1, geometry.Get())
      .Record(kTagObjectEnd);
  return w.Get();
}

// A segment whose header gives this kind and class (file codes).
Bytes SegmentAs(uint16_t kind, uint16_t cls, uint32_t a, uint32_t b) {
  ByteWriter parents;
  parents.U32(2).U32(a).U32(b);
  ByteWriter w;
  w.Record(kTagObjectHeader, ObjectHeader(2, kind, cls, 0, 0, 128))
      .Record(kTagParents, parents.Get())
      .Record(kTagObjectEnd);
  return w.Get();
}

Bytes Segment(uint32_t a, uint32_t b) {
  return SegmentAs(2, 14, a, b);
}

}  // namespace

// A document written as bytes opens to its objects: two free points and the
// segment between them, with their colours and geometry.
TEST_F(DocFileTest, OpensDocumentWrittenAsBytes) {
  ByteWriter objects;
  objects.Raw(FreePoint(10, 20)).Raw(FreePoint(110.5, -220)).Raw(Segment(1, 2));
  ByteWriter selection;
  selection.U32(3).U32(1);
  ByteWriter after;
  after.Record(kTagSelection, selection.Get());
  const Opened o = Open(Document(Page(3, objects.Get(), after.Get())));
  ASSERT_EQ(o.status, kErrNone);
  EXPECT_EQ(o.copy, 0);
  ASSERT_EQ(Doc_PageCount(o.doc), 1);
  EXPECT_EQ(o.doc->windowWidth, 640);
  EXPECT_EQ(o.doc->modified, 0);
  Sketch* s = Doc_GetPage(o.doc, 0);
  DocSketchScope scope(s);
  EXPECT_EQ(s->pageId, 0x8001);
  const std::vector<SketchObject*> all = Objects(s);
  ASSERT_EQ(all.size(), 3u);
  const auto* a = reinterpret_cast<PointObject*>(all[0]);
  const auto* b = reinterpret_cast<PointObject*>(all[1]);
  EXPECT_EQ(a->x, 10);
  EXPECT_EQ(a->y, 20);
  EXPECT_EQ(b->x, 110.5);
  EXPECT_EQ(b->y, -220);
  EXPECT_EQ(all[0]->colour, 0x0000FFu);
  EXPECT_EQ(all[2]->type, kTypeSegment);
  EXPECT_EQ(all[2]->colour, 0x800000u);
  EXPECT_EQ(Obj_Parent(all[2], 0), all[0]);
  EXPECT_EQ(Obj_Parent(all[2], 1), all[1]);
  EXPECT_EQ(all[2]->exists, 1);  // computed from its parents after reading
  // Selected in the stored order: the segment first, so it is the older.
  EXPECT_TRUE(Sel_IsSelected(all[2]));
  EXPECT_TRUE(Sel_IsSelected(all[0]));
  EXPECT_FALSE(Sel_IsSelected(all[1]));
  EXPECT_EQ(s->selection, all[0]);
}

// Every kind the engine has, free and constructed, saved and opened again,
// writes the same bytes, in the native and in the handheld form.
TEST_F(DocFileTest, EveryKindRoundTripsByteForByte) {
  SketchObject* a = Point(10, 20);
  SketchObject* b = Point(110, 220);
  SketchObject* c = Point(-50, 30.25);
  SketchObject* d = Point(200, -40);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  SketchObject* line = Make(kTypeLine, {a, c});
  Make(kTypeRay, {b, c});
  Make(kTypeMidpoint, {ab});
  Make(kTypePerpendicular, {d, line});
  Make(kTypeParallel, {b, line});
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {a, b});
  Make(kTypeCircleInterior, {circle});
  Make(kTypeStraightCurveIntersection1, {line, circle});
  Make(kTypePolygon, {a, b, d});
  SketchObject* arc = Make(kTypeArcThroughPoints, {a, c, b});
  Make(kTypeSector, {arc});
  Make(kTypeArcSegment, {arc});
  SketchObject* on = Make(kTypePointOnPath, {circle}, Doubles({0.25}));
  Make(kTypeReflection, {circle, line});
  Make(kTypeTranslateByVector, {arc, a, b});
  // Axes through two points, one of each orientation.
  SketchObject* axes[2] = {};
  for (int32_t horizontal : {1, 0}) {
    ObjCreationStatus status = -1;
    axes[1 - horizontal] =
        Obj_Create(kTypeAxisFromPoints, &horizontal, List({a, d}), 0, 1, 0, &status);
    ASSERT_NE(axes[1 - horizontal], nullptr);
  }
  // A polar coordinate system on them, with a point plotted in it.
  {
    int32_t form = 0;
    ObjCreationStatus status = -1;
    SketchObject* system =
        Obj_Create(kTypeCoordSystem, &form, List({axes[0], axes[1]}), 0, 1, 0, &status);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(Make(kTypePlottedPolar, {system}, Doubles({2, 0.5})), nullptr);
    // Readouts: coordinates, polar coordinates, a line's and a circle's equation.
    ASSERT_NE(Make(kTypeCoordinates, {c, system}), nullptr);
    ASSERT_NE(Make(kTypePolarCoordinates, {c, system}), nullptr);
    ASSERT_NE(Make(kTypeLineEquation, {line, system}), nullptr);
    ASSERT_NE(Make(kTypeCircleEquation, {circle, system}), nullptr);
    // A function plotted in it over [-2, 3] with 40 samples, and a point on
    // the plot.
    ObjCreationStatus made = -1;
    SketchObject* f = calc_test::Create(kTypeFunction, "x^2", List({}), kCalcExprYofX, &made);
    ASSERT_NE(f, nullptr);
    SketchObject* plot = Make(kTypeFunctionPlot, {f, system});
    ASSERT_NE(plot, nullptr);
    auto* L = reinterpret_cast<LocusObject*>(plot);
    L->t0 = -2;
    L->t1 = 3;
    ASSERT_EQ(Locus_SetSampleCount(plot, 40), 1);
    ASSERT_EQ(plot->exists, 1);
    ASSERT_NE(Make(kTypePointOnPath, {plot}, Doubles({0.5})), nullptr);
  }
  // Pictures: a free one and one hung from a point, with their bitmaps.
  const Bytes dib = DibBuilder::Info(3, 2, 24).Bytes();
  for (SketchObject* anchor : {static_cast<SketchObject*>(nullptr), c}) {
    int16_t size[4] = {30, 20, 3, 2};
    const CreationDescriptor d{
        anchor ? kTypePictureAnchored : kTypeFree, 0, 0, kKindPicture, 1, kClassPicture, 0};
    ObjCreationStatus status = -1;
    SketchObject* pic =
        Obj_CreateFromDescriptor(&d, size, anchor ? List({anchor}) : 0, 0, nullptr, &status, 0);
    ASSERT_NE(pic, nullptr);
    pic->bounds = {5, 6, 35, 26};
    Picture_Of(pic)->dib = PictureBlock_New(dib.data(), dib.size());
    if (anchor) Obj_Recompute(pic, nullptr, 1);
  }
  b->selectable = 0;
  // A free polygon (as a tool or an image leaves one): its vertex arrays
  // are sized from its geometry record when read.
  {
    const CreationDescriptor d{kTypeFree, 0, 0, kKindPolygon, 1, kClassPolygonInterior, 0};
    ObjCreationStatus status = -1;
    SketchObject* poly = Obj_CreateFromDescriptor(&d, reinterpret_cast<void*>(uintptr_t{4}), 0, 0,
                                                  nullptr, &status, 0);
    ASSERT_NE(poly, nullptr);
    auto* p = reinterpret_cast<PolygonObject*>(poly);
    const double xy[4][2] = {{0, 0}, {40, 0}, {40, 30}, {0, 30.5}};
    for (int i = 0; i < 4; ++i) p->vertices[i] = {xy[i][0], xy[i][1]};
    poly->exists = 1;
  }
  page->name = static_cast<char*>(Mem_Alloc(8, 0));
  std::strcpy(page->name, "Page 1");
  page->prefs.traceFading = -7;
  page->labelCounters[kKindPoint].position = 5;
  Sel_Add(on);
  Sel_Add(ab);
  doc->windowWidth = 640;
  doc->windowHeight = 480;
  const size_t count = Objects(page).size();
  // The handheld form has no arcs and no pictures: they and what is built
  // on them are left out (10), and the rest is numbered without gaps.
  const size_t leftOut = 6;

  for (int32_t handheld : {0, 1}) {
    SCOPED_TRACE(handheld ? "handheld" : "native");
    Bytes first;
    ASSERT_EQ(Save(doc, handheld, &first), handheld ? kErrCannotStore : kErrNone);
    const Opened o = Open(first);
    ASSERT_EQ(o.status, handheld ? kErrOlderWriter : kErrNone);
    ASSERT_NE(o.doc, nullptr);
    Sketch* s = Doc_GetPage(o.doc, 0);
    EXPECT_EQ(Objects(s).size(), handheld ? count - leftOut : count);
    EXPECT_EQ(s->prefs.traceFading, -7);
    EXPECT_EQ(s->labelCounters[kKindPoint].position, 5);
    if (!handheld) {
      std::vector<SketchObject*> pictures, axes, polygons;
      for (SketchObject* o : Objects(s)) {
        if (o->kind == kKindPicture) pictures.push_back(o);
        if (o->kind == kKindAxis) axes.push_back(o);
        if (o->kind == kKindPolygon && o->type == kTypeFree) polygons.push_back(o);
      }
      ASSERT_EQ(pictures.size(), 2u);
      const PictureBlock* block = Picture_Dib(Picture_Of(pictures[1]));
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(Bytes(PictureBlock_Bytes(block), PictureBlock_Bytes(block) + block->size), dib);
      EXPECT_EQ(Objects(s)[1]->selectable, 0);
      ASSERT_EQ(axes.size(), 2u);
      const SketchObject* system = nullptr;
      for (SketchObject* o : Objects(s)) {
        if (o->kind == kKindCoordSys) system = o;
      }
      ASSERT_NE(system, nullptr);
      EXPECT_EQ(reinterpret_cast<const CoordSysObject*>(system)->gridForm, 0);
      EXPECT_EQ(system->exists, 1);
      int readouts = 0;
      for (SketchObject* o : Objects(s)) {
        if (o->kind == kKindTextBox && o->exists && TextBox_Part(o)->caption) ++readouts;
      }
      EXPECT_EQ(readouts, 4);
      const SketchObject* plot = nullptr;
      for (SketchObject* o : Objects(s)) {
        if (o->type == kTypeFunctionPlot) plot = o;
      }
      ASSERT_NE(plot, nullptr);
      {
        DocSketchScope scope(s);  // the parents live in the page's own lists
        EXPECT_EQ(Obj_Parent(plot, 1), system);
      }
      EXPECT_EQ(plot->exists, 1);
      const auto* L = reinterpret_cast<const LocusObject*>(plot);
      EXPECT_EQ(L->t0, -2);
      EXPECT_EQ(L->t1, 3);
      EXPECT_EQ(L->sampleCount, 40);
      ASSERT_NE(plot->next, nullptr);
      EXPECT_EQ(plot->next->type, kTypePointOnPath);
      EXPECT_EQ(plot->next->exists, 1);
      EXPECT_EQ(reinterpret_cast<const AxisObject*>(axes[0])->horizontal, 1);
      EXPECT_EQ(reinterpret_cast<const AxisObject*>(axes[1])->horizontal, 0);
      ASSERT_EQ(polygons.size(), 1u);
      const auto* poly = reinterpret_cast<const PolygonObject*>(polygons[0]);
      ASSERT_EQ(poly->count, 4);
      EXPECT_EQ(poly->vertices[3].y, 30.5);
    }
    const Bytes second = Saved(o.doc, handheld);
    EXPECT_EQ(first, second);
  }
}

// Reading a stored label takes no placeholder number: after opening, every
// sequence's next "#n" is a new sketch's, however many labels were read.
TEST_F(DocFileTest, ReadingLabelsTakesNoPlaceholderNumbers) {
  for (double x : {1.0, 2.0, 3.0}) Point(x, 0)->label.state = kLabelStateShown;
  LabelCounter fresh[kLabelCounterCount];
  Label_InitCounters(fresh);
  const Bytes file = Saved(doc);
  const Opened o = Open(file);
  ASSERT_EQ(o.status, kErrNone);
  Sketch* s = Doc_GetPage(o.doc, 0);
  ASSERT_EQ(Objects(s).size(), 3u);
  for (int32_t k = 0; k < kLabelCounterCount; ++k) {
    EXPECT_EQ(s->labelCounters[k].number, fresh[k].number) << "sequence " << k;
  }
  EXPECT_EQ(Saved(o.doc), file);
}

namespace {

Bytes Objects3() {
  ByteWriter w;
  w.Raw(FreePoint(10, 20)).Raw(FreePoint(110, 220)).Raw(Segment(1, 2));
  return w.Get();
}

Bytes ParentRecord(std::initializer_list<uint32_t> words) {
  ByteWriter w;
  for (uint32_t v : words) w.U32(v);
  return w.Get();
}

Bytes SegmentWithParents(const Bytes& parents) {
  ByteWriter w;
  w.Record(kTagObjectHeader, ObjectHeader(2, 2, 14))
      .Record(kTagParents, parents)
      .Record(kTagObjectEnd);
  return w.Get();
}

Bytes WithObject(const Bytes& last) {
  ByteWriter w;
  w.Raw(FreePoint(10, 20)).Raw(FreePoint(110, 220)).Raw(last);
  return w.Get();
}

Bytes PointWithHeader(const Bytes& header) {
  ByteWriter geometry;
  geometry.F64(1).F64(2);
  ByteWriter w;
  w.Record(kTagObjectHeader, header)
      .Record(kTagGeometryBase + 1, geometry.Get())
      .Record(kTagObjectEnd);
  return w.Get();
}

Bytes HeaderRecordOf(size_t length) {
  ByteWriter w;
  w.Text("TRV4");
  Bytes header = Body({4, 1, 0, 0, 0, 0, 1, 4, 0, 640, 480, 3, 0, 0, 0});
  header.resize(length);
  ByteWriter prologue;
  prologue.U16(1).U16(4).U16(4).U16(1).U16(1).U16(2).U32(0);
  for (int i = 0; i < 3; ++i) prologue.U16(0).U16(0);
  w.Record(kTagDocHeader, header)
      .Record(kTagItemPrologue, prologue.Get())
      .Raw(Page(3, Objects3()))
      .Record(kTagItemEnd)
      .Record(kTagDocEnd);
  return w.Get();
}

// A tool body holding `count` objects and then its givens record.
Bytes ToolBody(uint32_t count, const Bytes& objects, const Bytes& givens) {
  ByteWriter header;
  header.U32(0).U16(0).U16(0).U16(0x8001).U16(0).U32(0).U16(1).U16(1).U16(0).U16(0).U32(count);
  header.U32(0).U32(0);
  ByteWriter w;
  w.Record(kTagToolHeader, header.Get()).Raw(objects).Raw(givens).Record(kTagToolEnd);
  return w.Get();
}

Bytes Givens(std::initializer_list<uint32_t> words) {
  ByteWriter w;
  for (uint32_t v : words) w.U32(v);
  ByteWriter r;
  r.Record(kTagToolGivens, w.Get());
  return r.Get();
}

// A page document with one tool item of the version after its page.
Bytes DocumentWithTool(const Bytes& page, const Bytes& tool, uint16_t version = 4) {
  ByteWriter w;
  w.Text("TRV4").Record(kTagDocHeader, Body({4, 1, 1, 0, 0, 0, 1, 4, 0, 640, 480, 3, 0, 0}));
  ByteWriter pagePrologue;
  pagePrologue.U16(1).U16(4).U16(4).U16(3).U16(3).U16(2).U32(0);
  for (int i = 0; i < 3; ++i) pagePrologue.U16(0).U16(0);
  ByteWriter toolPrologue;
  toolPrologue.U16(2).U16(version).U16(version).U16(3).U16(3).U16(4).U32(0);
  for (int i = 0; i < 3; ++i) toolPrologue.U16(0).U16(0);
  w.Record(kTagItemPrologue, pagePrologue.Get()).Raw(page).Record(kTagItemEnd);
  w.Record(kTagItemPrologue, toolPrologue.Get()).Raw(tool).Record(kTagItemEnd);
  w.Record(kTagDocEnd);
  return w.Get();
}

}  // namespace

// Damaged and hostile documents open with the right warning (as a copy, with
// what could be read) or are refused with the right error.
TEST_F(DocFileTest, DamagedDocuments) {
  ByteWriter unknown;
  unknown.Record(8500, Body({1, 2}));
  ByteWriter twoFonts;
  twoFonts.Raw(FreePoint(1, 1))
      .Record(kTagFontRef, Body({0, 0x41}))
      .Record(kTagFontRef, Body({0, 0x42}))
      .Raw(FreePoint(2, 2))
      .Raw(Segment(1, 2));
  ByteWriter unknownType;
  unknownType.Raw(FreePoint(10, 20))
      .Raw(FreePoint(110, 220))
      .Record(kTagObjectHeader, ObjectHeader(200, 2, 14))
      .Record(kTagParents, ParentRecord({2, 1, 2}))
      .Record(kTagObjectEnd);
  ByteWriter dependant;  // a segment on a dropped segment is dropped too
  dependant.Raw(unknownType.Get())
      .Record(kTagObjectHeader, ObjectHeader(1, 1, 11))
      .Record(kTagParents, ParentRecord({1, 3}))
      .Record(kTagObjectEnd);
  ByteWriter wrongClass;  // a segment between a point and a segment
  wrongClass.Raw(Objects3()).Raw(Segment(1, 3));
  ByteWriter shortGeometry;
  shortGeometry.Record(kTagObjectHeader, ObjectHeader(0, 1, 4))
      .Record(kTagGeometryBase + 1, Body({0, 0, 0, 0}))
      .Record(kTagObjectEnd);
  ByteWriter noEnd;
  noEnd.Record(kTagPageHeader, Bytes(36, 0));
  ByteWriter hugeName;
  hugeName.U32(0x7FFFFFF0).U32(kTagSketchName);
  ByteWriter cutPage;  // the page's header claims three objects, one is there
  {
    ByteWriter header;
    header.U32(0).U32(0).U32(0).U32(0).U16(1).U16(1).U32(0).U32(3).U32(0).U32(0);
    cutPage.Text("TRV4").Record(kTagDocHeader,
                                Body({4, 1, 0, 0, 0, 0, 1, 4, 0, 640, 480, 3, 0, 0}));
    ByteWriter prologue;
    prologue.U16(1).U16(4).U16(4).U16(1).U16(1).U16(2).U32(0);
    for (int i = 0; i < 3; ++i) prologue.U16(0).U16(0);
    cutPage.Record(kTagItemPrologue, prologue.Get())
        .Record(kTagPageHeader, header.Get())
        .Raw(FreePoint(1, 2));
  }
  auto pageWith = [](uint32_t count, const Bytes& objects) {
    return Document(Page(count, objects));
  };
  auto magic = [](std::initializer_list<uint8_t> b) { return Bytes(b); };

  struct Case {
    const char* what;
    Bytes file;
    ErrorCode status;
    size_t objects;  // on the page, when it opens
  } cases[] = {
      {"clean", pageWith(3, Objects3()), kErrNone, 3},
      {"parent number 0", pageWith(3, WithObject(Segment(0, 2))), kErrDamaged, 0},
      {"parent is the object itself", pageWith(3, WithObject(Segment(1, 3))), kErrDamaged, 0},
      {"parent beyond the table", pageWith(3, WithObject(Segment(1, 9))), kErrDamaged, 0},
      {"parent of the wrong class", pageWith(4, wrongClass.Get()), kErrDroppedObject, 3},
      {"parents repeated", pageWith(3, WithObject(Segment(1, 1))), kErrDroppedObject, 2},
      {"segment of the point kind", pageWith(3, WithObject(SegmentAs(1, 14, 1, 2))),
       kErrDroppedObject, 2},
      {"segment of a point's class", pageWith(3, WithObject(SegmentAs(2, 4, 1, 2))),
       kErrDroppedObject, 2},
      {"free point of a segment's class",
       pageWith(3, WithObject(PointWithHeader(ObjectHeader(0, 1, 14)))), kErrDroppedObject, 2},
      {"free circle of a point's class",
       pageWith(3, WithObject(PointWithHeader(ObjectHeader(0, 3, 4)))), kErrDroppedObject, 2},
      {"parent list of 2 bytes", pageWith(3, WithObject(SegmentWithParents(Body({0})))),
       kErrDamaged, 0},
      {"parent list of 6 bytes", pageWith(3, WithObject(SegmentWithParents(Body({1, 0, 1})))),
       kErrDamaged, 0},
      {"parent count beyond the list",
       pageWith(3, WithObject(SegmentWithParents(ParentRecord({3, 1, 2})))), kErrDamaged, 0},
      {"parent list longer than its count",
       pageWith(3, WithObject(SegmentWithParents(ParentRecord({2, 1, 2, 7})))), kErrLongRecord, 3},
      {"too few parents", pageWith(3, WithObject(SegmentWithParents(ParentRecord({1, 1})))),
       kErrDroppedObject, 2},
      {"object count too large", pageWith(4, Objects3()), kErrDamaged, 0},
      {"object count too small", pageWith(2, Objects3()), kErrDamaged, 0},
      {"object count negative", pageWith(0xFFFFFFFF, Objects3()), kErrDamaged, 0},
      {"object count huge", pageWith(0x40000000, Objects3()), kErrDamaged, 0},
      {"object header of 8 bytes", pageWith(1, PointWithHeader(Body({0, 0, 0, 1}))), kErrDamaged,
       0},
      {"object header of 14 bytes", pageWith(1, PointWithHeader(Body({0, 0, 0, 1, 4, 1, 7}))),
       kErrShortRecord, 1},
      {"object header of 20 bytes",
       pageWith(1, PointWithHeader(Body({0, 0, 0, 1, 4, 1, 0, 0, 0, 0}))), kErrLongRecord, 1},
      {"unknown construction type", pageWith(3, unknownType.Get()), kErrDroppedObject, 2},
      {"built on a dropped object", pageWith(4, dependant.Get()), kErrDroppedObject, 2},
      {"unknown record between objects",
       pageWith(3,
                [&] {
                  ByteWriter w;
                  w.Raw(FreePoint(1, 1)).Raw(unknown.Get()).Raw(FreePoint(2, 2)).Raw(Segment(1, 2));
                  return w.Get();
                }()),
       kErrLongRecord, 3},
      {"fonts after the first object", pageWith(3, twoFonts.Get()), kErrLongRecord, 3},
      {"short point geometry", pageWith(1, shortGeometry.Get()), kErrDamaged, 0},
      {"page without its end record", Document(noEnd.Get()), kErrDroppedObject, 0},
      {"huge name", Document(Page(0, hugeName.Get())), kErrDamaged, 0},
      {"cut inside the page", cutPage.Get(), kErrDroppedObject, 1},
      {"header of 26 bytes", HeaderRecordOf(26), kErrNone, 3},
      {"header of 30 bytes", HeaderRecordOf(30), kErrLongRecord, 3},
      {"not a document", magic({'P', 'K', 3, 4, 0, 0}), kErrNotDocument, 0},
      {"empty file", magic({}), kErrNotDocument, 0},
      {"other platform, version 9", magic({0, 0, 1, 2, 0, 9}), kErrTooOld, 0},
      {"other platform, version 13", magic({0, 0, 1, 2, 0, 13}), kErrOtherVersion, 0},
      {"older tool file", magic({'T', 'R', 'V', 'c', 0, 0}), kErrOtherVersion, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Opened o = Open(k.file);
    EXPECT_EQ(o.status, k.status);
    if (Rec_IsFatalStatus(k.status)) {
      EXPECT_EQ(o.doc, nullptr);
      continue;
    }
    ASSERT_NE(o.doc, nullptr);
    EXPECT_EQ(o.copy, k.status != kErrNone);
    EXPECT_EQ(DocFile_IsModified(o.doc), k.status != kErrNone);
    ASSERT_EQ(Doc_PageCount(o.doc), 1);
    EXPECT_EQ(Objects(Doc_GetPage(o.doc, 0)).size(), k.objects);
  }

  // Tool items beside a clean page: a damaged tool refuses the document; a
  // tool older than this program reads, or one cut short, is left out and
  // the document opens as a copy.
  const Bytes page3 = Page(3, Objects3());
  const Bytes cleanTool = ToolBody(3, Objects3(), Givens({2, 2, 1}));
  Bytes cutTool = DocumentWithTool(page3, cleanTool);
  cutTool.resize(cutTool.size() - 8 * 3 - 10);  // inside the givens record
  struct ToolCase {
    const char* what;
    Bytes file;
    ErrorCode status;
    int32_t tools;
  } toolCases[] = {
      {"clean tool", DocumentWithTool(page3, cleanTool), kErrNone, 1},
      {"tool item of version 3", DocumentWithTool(page3, cleanTool, 3), kErrSkippedItem, 0},
      {"tool without its givens", DocumentWithTool(page3, ToolBody(3, Objects3(), {})), kErrDamaged,
       0},
      {"tool without objects", DocumentWithTool(page3, ToolBody(0, {}, Givens({0}))), kErrDamaged,
       0},
      {"tool givens fewer than its free points",
       DocumentWithTool(page3, ToolBody(3, Objects3(), Givens({1, 1}))), kErrDamaged, 0},
      {"tool given of no object",
       DocumentWithTool(page3, ToolBody(3, Objects3(), Givens({2, 1, 9}))), kErrDamaged, 0},
      {"tool givens count beyond the record",
       DocumentWithTool(page3, ToolBody(3, Objects3(), Givens({5, 1, 2}))), kErrDamaged, 0},
      {"tool given repeated",
       DocumentWithTool(page3, ToolBody(3, Objects3(), Givens({3, 1, 2, 1}))), kErrDamaged, 0},
      {"tool cut short", cutTool, kErrDroppedObject, 0},
  };
  for (const ToolCase& k : toolCases) {
    SCOPED_TRACE(k.what);
    const Opened o = Open(k.file);
    EXPECT_EQ(o.status, k.status);
    if (Rec_IsFatalStatus(k.status)) {
      EXPECT_EQ(o.doc, nullptr);
      continue;
    }
    ASSERT_NE(o.doc, nullptr);
    EXPECT_EQ(o.copy, k.status != kErrNone);
    ASSERT_EQ(Doc_PageCount(o.doc), 1);
    EXPECT_EQ(Objects(Doc_GetPage(o.doc, 0)).size(), 3u);
    const auto* list = static_cast<const ToolList*>(o.doc->collections[kDocCollectionTools].items);
    ASSERT_EQ(Script_ToolCount(list), k.tools);
    if (k.tools) {
      EXPECT_EQ(list->entries[0].tool->toolGivenCount, 2);
      EXPECT_EQ(list->entries[0].tool->toolGivens[0].object, list->entries[0].tool->toolObjects[1]);
    }
  }
}

// A plain string ends at its record's end when it has no NUL.
TEST_F(DocFileTest, NameWithoutItsNul) {
  ByteWriter name;
  name.Record(kTagSketchName, Bytes({'a', 'b', 'c', 'd'}));
  const Opened o = Open(Document(Page(0, name.Get())));
  ASSERT_EQ(o.status, kErrNone);
  EXPECT_STREQ(Doc_GetPage(o.doc, 0)->name, "abcd");
}

// A document cut at any byte opens with what was read before the cut or is
// refused; it never crashes or reads past the bytes.
TEST_F(DocFileTest, CutAtEveryByte) {
  SketchObject* a = Point(10, 20);
  SketchObject* b = Point(110, 220);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  Make(kTypeMidpoint, {ab});
  Make(kTypeCircleByCentreAndPoint, {a, b});
  ASSERT_EQ(Doc_AddNewPage(doc, nullptr, kDocCollectionPages, nullptr), 0);
  const Bytes full = Saved(doc);
  size_t boundaries = 0;
  for (size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE(cut);
    const Opened o = Open(Bytes(full.begin(), full.begin() + static_cast<ptrdiff_t>(cut)));
    // Without its end record (the last 8 bytes) the document is whole.
    const bool whole = cut >= full.size() - kRecordHeaderSize;
    EXPECT_EQ(o.status == kErrNone, whole);
    if (Rec_IsFatalStatus(o.status)) {
      EXPECT_EQ(o.doc, nullptr);
      continue;
    }
    ++boundaries;
    ASSERT_NE(o.doc, nullptr);
    EXPECT_EQ(o.copy, whole ? 0 : 1);
    EXPECT_LE(Objects(Doc_GetPage(o.doc, 0)).size(), 5u);
    for (DocContainer* c : opened) Doc_FreeContainer(c);
    opened.clear();
  }
  // Most cuts fall after the first page has begun and open as a copy.
  EXPECT_GT(boundaries, full.size() / 2);
}

// A file that ends before the items its header announces is cut short: it
// opens with the items it holds (or, without a page, is refused), and the
// reader meets the end once and stops there, rather than once for every
// item still announced (up to 4 x 65535 of them).
TEST_F(DocFileTest, EndBeforeTheAnnouncedItems) {
  std::vector<SketchFileReport> reports;
  SketchFile_SetReportSink(
      [](const SketchFileReport* r, void* into) {
        static_cast<std::vector<SketchFileReport>*>(into)->push_back(*r);
      },
      &reports);
  const Bytes one = Document(Page(1, FreePoint(10, 20)));
  // Everything before the end record, then nothing; and the header alone.
  const Bytes cut(one.begin(), one.end() - kRecordHeaderSize);
  const Bytes headerOnly(one.begin(), one.begin() + 4 + kRecordHeaderSize + kDocHeaderBytes);
  struct Case {
    const char* what;
    Bytes file;
    ErrorCode status;
    size_t pages;
  } cases[] = {
      {"one page of 65535", cut, kErrDroppedObject, 1},
      {"no page of 65535", headerOnly, kErrDamaged, 0},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(k.what);
    Codec_PutU16(&k.file[4 + kRecordHeaderSize + 2], 0xFFFF);  // pages
    Codec_PutU16(&k.file[4 + kRecordHeaderSize + 6], 0xFFFF);  // menu records
    reports.clear();
    const Opened o = Open(k.file);
    EXPECT_EQ(o.status, k.status);
    EXPECT_EQ(o.doc ? static_cast<size_t>(Doc_PageCount(o.doc)) : 0u, k.pages);
    const auto ends = std::count_if(reports.begin(), reports.end(), [](const SketchFileReport& r) {
      return r.tag == kTagItemPrologue && r.status == kErrEndOfStream;
    });
    EXPECT_EQ(ends, 1);
  }
  SketchFile_SetReportSink(nullptr, nullptr);
}

// A record whose tag is 0 is a record like any other, not the end of the
// file: where a prologue or a page's end record belongs it is damage, and
// inside an item that is skipped it is skipped with the rest.
TEST_F(DocFileTest, RecordsOfTagZero) {
  ByteWriter zero;
  zero.Record(0, Body({7}));
  auto prologue = [](uint16_t kind) {
    ByteWriter p;
    p.U16(kind).U16(4).U16(4).U16(3).U16(3).U16(2).U32(0);
    for (int i = 0; i < 3; ++i) p.U16(0).U16(0);
    return p.Get();
  };
  // Items after the header that announces them, and the end record.
  auto items = [&](std::initializer_list<Bytes> bodies, uint16_t kind2 = 1) {
    ByteWriter w;
    const auto n = static_cast<uint16_t>(bodies.size());
    w.Text("TRV4").Record(kTagDocHeader, Body({4, n, 0, 0, 0, 0, 1, 4, 0, 640, 480, 3, 0, 0}));
    uint16_t i = 0;
    for (const Bytes& body : bodies) {
      w.Record(kTagItemPrologue, prologue(i++ == 1 ? kind2 : 1)).Raw(body).Record(kTagItemEnd);
    }
    w.Record(kTagDocEnd);
    return w.Get();
  };
  const Bytes point = Page(1, FreePoint(10, 20));
  Bytes secondPrologue = items({point});
  // The second item's prologue, announced, is a record of tag 0.
  Codec_PutU16(&secondPrologue[4 + kRecordHeaderSize + 2], 2);
  secondPrologue.insert(secondPrologue.end() - kRecordHeaderSize, zero.Get().begin(),
                        zero.Get().end());
  // A page's object, then the record of tag 0 where its end record belongs.
  Bytes pointThenZero = Page(1, FreePoint(10, 20), zero.Get());
  pointThenZero.resize(pointThenZero.size() - kRecordHeaderSize);
  struct Case {
    const char* what;
    Bytes file;
    ErrorCode status;
    size_t pages;
  } cases[] = {
      {"where a prologue belongs", secondPrologue, kErrDamaged, 0},
      {"inside an item of an unknown kind", items({point, zero.Get(), point}, 7), kErrSkippedItem,
       2},
      {"where a page's end record belongs", items({pointThenZero}), kErrDamaged, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Opened o = Open(k.file);
    EXPECT_EQ(o.status, k.status);
    EXPECT_EQ(o.doc ? static_cast<size_t>(Doc_PageCount(o.doc)) : 0u, k.pages);
  }
  // The body alone, as a pasted sketch is read: not cut short but damaged.
  const Bytes& body = pointThenZero;
  void* block = Mem_Alloc(body.size(), 0);
  std::memcpy(block, body.data(), body.size());
  StreamHandle h = 0;
  ASSERT_EQ(Stream_OpenOnBuffer(block, static_cast<uint32_t>(body.size()), &h), kErrNone);
  const RecContext context{kSketchItemPage, 4, 4};
  Sketch* sketch = nullptr;
  int32_t encoding = 3;
  EXPECT_EQ(SketchFile_Read(h, &sketch, doc, nullptr, 0, &context, nullptr, &encoding),
            kErrDamaged);
  EXPECT_EQ(sketch, nullptr);
  if (sketch) {
    sketch->owner = nullptr;
    Sketch_Free(sketch);
  }
  Stream_FreeMemory(h);
}

namespace {

class DocSaveTest : public DocFileTest {
 protected:
  void TearDown() override {
    Stream_TestFailFileOpsReset();
    DocFileTest::TearDown();
  }
  // Names in the folder, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  TempFolder folder;
};

}  // namespace

// Saved to a file and opened from it (file streams pad odd records), a
// document reads back as it was written.
TEST_F(DocSaveTest, SavesAndOpensFiles) {
  SketchObject* a = Point(1, 2);
  Make(kTypeSegment, {a, Point(3, 4)});
  page->name = static_cast<char*>(Mem_Alloc(4, 0));
  std::strcpy(page->name, "odd");  // an odd record body on file
  const std::string path = folder.File("doc.trv");
  DocFile_SetModified(doc, 1);
  ASSERT_EQ(DocFile_SaveFile(path.c_str(), doc, 0), kErrNone);
  EXPECT_EQ(DocFile_IsModified(doc), 0);
  DocContainer* back = nullptr;
  int32_t copy = 0;
  char* message = nullptr;
  ASSERT_EQ(DocFile_OpenFile(path.c_str(), &back, &copy, nullptr, &message, 0), kErrNone);
  opened.push_back(back);
  EXPECT_EQ(copy, 0);
  EXPECT_EQ(Objects(Doc_GetPage(back, 0)).size(), 3u);
  EXPECT_STREQ(Doc_GetPage(back, 0)->name, "odd");
  const std::string again = folder.File("again.trv");
  ASSERT_EQ(DocFile_SaveFile(again.c_str(), back, 0), kErrNone);
  EXPECT_EQ(ReadWholeFile(path), ReadWholeFile(again));
  EXPECT_EQ(
      DocFile_OpenFile(folder.File("missing.trv").c_str(), &back, &copy, nullptr, &message, 0),
      kErrNoSuchFile);
}

// The desktop opens through the same stream: the file is read into memory
// at once, so a document of many records costs as few file operations as a
// small one (the desktop once made a system call per record).
TEST_F(DocSaveTest, OpeningReadsTheFileAtOnce) {
  const std::string small = folder.File("small.trv");
  const std::string large = folder.File("large.trv");
  Point(1, 2);
  ASSERT_EQ(DocFile_SaveFile(small.c_str(), doc, 0), kErrNone);
  SketchObject* last = Point(0, 0);
  for (int i = 0; i < 200; ++i) {
    SketchObject* next = Point(i, i);
    Make(kTypeSegment, {last, next});
    last = next;
  }
  ASSERT_EQ(DocFile_SaveFile(large.c_str(), doc, 0), kErrNone);
  int64_t operations[2] = {};
  const std::string* paths[2] = {&small, &large};
  for (int k = 0; k < 2; ++k) {
    Stream_TestFailFileOps(kFileOpAll, 0, 0, 0);  // counts, fails nothing
    StreamHandle h = 0;
    ASSERT_EQ(DocFile_OpenReadStream(paths[k]->c_str(), &h), kErrNone);
    EXPECT_EQ(Stream_Kind(h), kStreamMemory);
    DocContainer* back = nullptr;
    int32_t copy = 0;
    char* message = nullptr;
    EXPECT_EQ(DocFile_Read(h, &back, &copy, nullptr, &message, 0), kErrNone);
    opened.push_back(back);
    DocFile_CloseReadStream(h);
    operations[k] = Stream_TestFileOpCount();
    EXPECT_EQ(Stream_OpenCount(), 0);
  }
  EXPECT_EQ(Objects(Doc_GetPage(opened[1], 0)).size(), 402u);
  EXPECT_EQ(operations[1], operations[0]);
  EXPECT_LE(operations[1], 8);
}

namespace {

// What a cut at a given byte of a saved file keeps, from the file's records
// walked as a file holds them (odd bodies padded): each item's kind, where
// its prologue ends (a page begins there), where each object of a page ends
// (its record 2007), and where a tool (its givens) or a menu record is whole.
struct SavedItem {
  int32_t kind;
  size_t begins;
  std::vector<size_t> objectEnds;
  size_t whole;
};

std::vector<SavedItem> ItemsOf(const Bytes& file) {
  std::vector<SavedItem> items;
  for (size_t at = 4 + kRecordHeaderSize + kDocHeaderBytes;
       at + kRecordHeaderSize <= file.size();) {
    const uint32_t length = Codec_GetU32(&file[at]);
    const uint32_t tag = Codec_GetU32(&file[at + 4]);
    const size_t end = at + kRecordHeaderSize + length + (length & 1);
    if (tag == kTagItemPrologue) {
      items.push_back({Codec_GetU16(&file[at + kRecordHeaderSize]), end, {}, 0});
    } else if (!items.empty()) {
      SavedItem& item = items.back();
      if (item.kind == kDocItemPage && tag == kTagObjectEnd) item.objectEnds.push_back(end);
      if (tag == kTagToolGivens || tag == kTagMenuRecord) item.whole = end;
    }
    at = end;
  }
  return items;
}

// An object as the reader rebuilds it: type, kind, class, parents by their
// place on the page, and the geometry of a free point.
std::string Signature(Sketch* page, SketchObject* o) {
  std::vector<SketchObject*> all;
  for (SketchObject* p = page->firstObject; p; p = p->next) all.push_back(p);
  std::string text =
      std::to_string(o->type) + " " + std::to_string(o->kind) + " " + std::to_string(o->objClass);
  uint16_t n = 0;
  SketchObject** parents = Obj_Parents(o, &n);
  for (uint16_t i = 0; i < n; ++i) {
    text += " p" + std::to_string(std::find(all.begin(), all.end(), parents[i]) - all.begin());
  }
  if (o->type == kTypeFree && o->kind == kKindPoint) {
    const auto* point = reinterpret_cast<const PointObject*>(o);
    char xy[64];
    std::snprintf(xy, sizeof xy, " %.17g %.17g", point->x, point->y);
    text += xy;
  }
  return text;
}

std::vector<std::string> Signatures(Sketch* page) {
  DocSketchScope scope(page);  // parents live in the page's own lists
  std::vector<std::string> out;
  for (SketchObject* o = page->firstObject; o; o = o->next) out.push_back(Signature(page, o));
  return out;
}

struct ReportSeen {
  ErrorCode status;
  uint32_t position;
};

void CollectReport(const SketchFileReport* report, void* context) {
  static_cast<std::vector<ReportSeen>*>(context)->push_back({report->status, report->position});
}

}  // namespace

// Our own document - pages of several objects, a custom tool and a menu
// record - saved and then cut at every byte: a cut is reported as a cut,
// never as a newer version, and opens as a copy with every object read
// before it; only a file cut before its first page began is refused.
TEST_F(DocSaveTest, CutFilesOpenWithWhatWasReadBeforeTheCut) {
  SketchObject* a = Point(10, 20);
  SketchObject* b = Point(110, 220);
  SketchObject* c = Point(-30, 75.5);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  Make(kTypeMidpoint, {ab});
  Make(kTypeCircleByCentreAndPoint, {a, c});
  Make(kTypePerpendicular, {c, ab});
  Sketch_SetName(page, "first");
  Sel_Add(ab);
  ASSERT_EQ(Doc_AddNewPage(doc, nullptr, kDocCollectionPages, nullptr), 0);
  Sketch* second = Doc_GetPage(doc, 1);
  {
    DocSketchScope scope(second);
    SketchObject* p = Point(1, 2);
    Make(kTypeSegment, {p, Point(3, 4)});
    Make(kTypeCircleByCentreAndPoint, {p, Point(5, 6)});
  }
  Sketch* tool = Sketch_Create(0, nullptr);
  ASSERT_NE(tool, nullptr);
  {
    DocSketchScope scope(tool);
    SketchObject* p = Point(1, 2);
    Make(kTypeSegment, {p, Point(3, 4)});
    tool->toolGivens = static_cast<SketchToolGiven*>(Mem_Alloc(2 * sizeof(SketchToolGiven), 0));
    tool->toolGivens[0] = {p, kClassPoint};
    tool->toolGivens[1] = {p->next, kClassPoint};
    tool->toolGivenCount = 2;
  }
  ToolListEntry entry = {tool, 0, 0, 0};
  ASSERT_EQ(Doc_InsertItem(doc, &entry, kDocCollectionTools, nullptr), 0);
  ASSERT_EQ(Doc_AddExtraRecord(doc, "a menu", 6), 0);
  Doc_SetCurrentSketch(page, nullptr);

  const std::string path = folder.File("whole.trv");
  ASSERT_EQ(DocFile_SaveFile(path.c_str(), doc, 0), kErrNone);
  const Bytes full = ReadWholeFile(path);
  const std::vector<SavedItem> items = ItemsOf(full);
  ASSERT_EQ(items.size(), 4u);
  ASSERT_EQ(items[0].objectEnds.size(), 7u);
  ASSERT_GT(items[0].objectEnds.front(), 700u);  // 700 falls inside the first page
  const std::vector<std::string> expected[2] = {Signatures(page), Signatures(second)};
  ASSERT_EQ(expected[0].size(), 7u);

  const std::string cutPath = folder.File("cut.trv");
  std::vector<ReportSeen> reports;
  SketchFile_SetReportSink(CollectReport, &reports);
  for (size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE(cut);
    const Bytes bytes(full.begin(), full.begin() + static_cast<ptrdiff_t>(cut));
    WriteWholeFile(cutPath, bytes);
    reports.clear();
    DocContainer* back = nullptr;
    int32_t copy = 0;
    char* message = nullptr;
    const ErrorCode status = DocFile_OpenFile(cutPath.c_str(), &back, &copy, nullptr, &message, 0);
    if (back) opened.push_back(back);
    EXPECT_EQ(message, nullptr) << message;  // no prologue's message applies
    Mem_Free(message);
    EXPECT_NE(status, kErrSkippedItem);
    EXPECT_NE(status, kErrOtherVersion);
    EXPECT_EQ(ReadWholeFile(cutPath), bytes);
    // Without its end record (the last 8 bytes) the document is whole.
    const bool whole = cut >= full.size() - kRecordHeaderSize;
    if (cut < items[0].begins) {
      EXPECT_EQ(status, cut < 4 ? kErrNotDocument : kErrDamaged);
      EXPECT_EQ(back, nullptr);
      continue;
    }
    ASSERT_EQ(status, whole ? kErrNone : kErrDroppedObject);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(copy, whole ? 0 : 1);
    EXPECT_EQ(DocFile_IsModified(back), whole ? 0 : 1);
    if (!whole) {
      // The reader's own account says where the file ended.
      const bool seen = std::any_of(reports.begin(), reports.end(), [&](const ReportSeen& r) {
        return r.status == kErrEndOfStream && r.position > 0 && r.position <= cut;
      });
      EXPECT_TRUE(seen);
    }
    int32_t pages = 0;
    for (int32_t k = 0; k < 2; ++k) {
      if (items[k].begins > cut) continue;
      ++pages;
      ASSERT_LT(k, Doc_PageCount(back));
      const auto kept =
          static_cast<size_t>(std::count_if(items[k].objectEnds.begin(), items[k].objectEnds.end(),
                                            [&](size_t end) { return end <= cut; }));
      const std::vector<std::string> prefix(expected[k].begin(),
                                            expected[k].begin() + static_cast<ptrdiff_t>(kept));
      EXPECT_EQ(Signatures(Doc_GetPage(back, k)), prefix) << "page " << k + 1;
    }
    EXPECT_EQ(Doc_PageCount(back), pages);
    const auto* tools = static_cast<const ToolList*>(back->collections[kDocCollectionTools].items);
    EXPECT_EQ(Script_ToolCount(tools), items[2].whole <= cut ? 1 : 0);
    EXPECT_EQ(back->collections[kDocCollectionExtras].count, items[3].whole <= cut ? 1 : 0);
    for (DocContainer* o : opened) Doc_FreeContainer(o);
    opened.clear();
  }
  SketchFile_SetReportSink(nullptr, nullptr);
}

// A failure at any file operation of a save, or a disk that fills up and
// stays full, leaves the old document as it was and no temporary file.
TEST_F(DocSaveTest, FailedSavesLeaveTheOldDocument) {
  SketchObject* a = Point(1, 2);
  for (int i = 0; i < 6; ++i) Make(kTypeMidpoint, {Make(kTypeSegment, {a, Point(i, 3 * i)})});
  const std::string path = folder.File("doc.trv");
  const Bytes old = {'o', 'l', 'd'};
  WriteWholeFile(path, old);
  Stream_TestFailFileOps(kFileOpAll, 0, 0, 0);
  ASSERT_EQ(DocFile_SaveFile(path.c_str(), doc, 0), kErrNone);
  const int64_t steps = Stream_TestFileOpCount();
  const Bytes saved = ReadWholeFile(path);
  ASSERT_GT(saved.size(), 1000u);
  for (int64_t step = 1; step <= steps; ++step) {
    SCOPED_TRACE(step);
    WriteWholeFile(path, old);
    DocFile_SetModified(doc, 1);
    Stream_TestFailFileOps(kFileOpAll, step, 1, EIO);
    const ErrorCode status = DocFile_SaveFile(path.c_str(), doc, 0);
    Stream_TestFailFileOpsReset();
    if (Rec_IsFatalStatus(status)) {
      EXPECT_EQ(ReadWholeFile(path), old);
      EXPECT_EQ(DocFile_IsModified(doc), 1);
    } else {
      EXPECT_EQ(ReadWholeFile(path), saved);  // only a step past the commit
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"doc.trv"});
  }
  const uint32_t writing = kFileOpWrite | kFileOpFlush | kFileOpSync | kFileOpClose;
  Stream_TestFailFileOps(writing, 0, 0, 0);
  ASSERT_EQ(DocFile_SaveFile(path.c_str(), doc, 0), kErrNone);
  const int64_t writes = Stream_TestFileOpCount();
  for (int64_t n = 1; n <= writes; ++n) {
    SCOPED_TRACE(n);
    WriteWholeFile(path, old);
    Stream_TestFailFileOps(writing, n, -1, ENOSPC);
    EXPECT_EQ(DocFile_SaveFile(path.c_str(), doc, 0), kErrDiskFull);
    Stream_TestFailFileOpsReset();
    EXPECT_EQ(ReadWholeFile(path), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"doc.trv"});
  }
}

namespace {

// A field of /proc/self/status in kilobytes (-1 when not there).
long StatusKilobytes(const char* name) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long value = -1;
  const size_t n = std::strlen(name);
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, name, n) == 0) value = std::atol(line + n);
  }
  std::fclose(f);
  return value;
}

// Starts the process's peak size again from its present size, so that what
// one step held is told apart from what earlier tests of the same run held;
// false when the system cannot.
bool ResetPeakSize() {
  std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return false;
  const bool written = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && written && StatusKilobytes("VmHWM:") >= 0;
}

}  // namespace

// A sparse file whose records claim bodies of a gigabyte: each claim is
// judged by what its record kind may hold before anything is allocated (or
// stepped over unread), and the zeros after it are damage.
TEST_F(DocSaveTest, HugeClaimsInASparseFile) {
  constexpr uint32_t kClaim = 1u << 30;
  struct Case {
    const char* what;
    uint32_t tag;
    bool inPicture;
    ErrorCode status;
  } cases[] = {
      {"object header", kTagObjectHeader, false, kErrDamaged},
      {"sketch name", kTagSketchName, false, kErrDamaged},
      {"unknown extra record", 8500, false, kErrDamaged},
      {"preference record", 10002, false, kErrDamaged},
      {"bitmap of a picture", 8002, true, kErrDamaged},
      {"metafile of a picture", 8000, true, kErrDamaged},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ByteWriter objects;
    if (k.inPicture) {
      ByteWriter size;
      size.U32(30).U32(20).U32(3).U32(2);
      ByteWriter bounds;
      bounds.U16(0).U16(0).U16(30).U16(20);
      objects.Record(kTagObjectHeader, ObjectHeader(0, 16, 78))
          .Record(kTagKindDataBase + 16, size.Get())
          .Record(kTagGeometryBase + 16, bounds.Get())
          .Record(kTagObjectEnd);
    }
    ByteWriter header;
    header.U32(0).U32(0).U32(0).U32(0).U16(1).U16(1).U32(0).U32(k.inPicture ? 2 : 1).U32(0).U32(0);
    ByteWriter w;
    w.Text("TRV4").Record(kTagDocHeader, Body({4, 1, 0, 0, 0, 0, 1, 4, 0, 640, 480, 3, 0, 0}));
    ByteWriter prologue;
    prologue.U16(1).U16(4).U16(4).U16(1).U16(1).U16(2).U32(0);
    for (int i = 0; i < 3; ++i) prologue.U16(0).U16(0);
    w.Record(kTagItemPrologue, prologue.Get()).Record(kTagPageHeader, header.Get());
    Bytes bytes = w.Get();
    if (k.inPicture) {
      const Bytes o = objects.Get();
      // The picture's records up to its end record, then the claim.
      bytes.insert(bytes.end(), o.begin(), o.end() - kRecordHeaderSize);
    }
    ByteWriter claim;
    claim.U32(kClaim).U32(k.tag);
    const Bytes c = claim.Get();
    bytes.insert(bytes.end(), c.begin(), c.end());
    const std::string path = folder.File("sparse.trv");
    WriteWholeFile(path, bytes);
    std::filesystem::resize_file(path, bytes.size() + kClaim + 64);
    DocContainer* back = nullptr;
    int32_t copy = 0;
    char* message = nullptr;
    const bool peakReset = ResetPeakSize();
    const long before = StatusKilobytes("VmRSS:");
    const ErrorCode status = DocFile_OpenFile(path.c_str(), &back, &copy, nullptr, &message, 0);
    // Nothing near the claim was ever held: the peak size grew by far less
    // than the claim (in kilobytes). Without a way to start the peak again,
    // the whole process's peak, which earlier tests of a run raise too.
    if (peakReset) {
      EXPECT_LT(StatusKilobytes("VmHWM:") - before, 256 * 1024);
    } else {
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      EXPECT_LT(usage.ru_maxrss, 900 * 1024);
    }
    Mem_Free(message);
    if (back) opened.push_back(back);
    EXPECT_EQ(status, k.status);
    std::filesystem::remove(path);
  }
}

// A page header may announce 2^24 objects in a body of a few bytes: the
// reader keeps room for the objects it reads, not for what was announced.
TEST_F(DocFileTest, AnnouncedObjectsBeyondTheBody) {
  const Bytes whole = Document(Page(1u << 24, FreePoint(10, 20)));
  // Without the end records of the page, its item and the document.
  const Bytes file(whole.begin(), whole.end() - 3 * kRecordHeaderSize);
  const bool peakReset = ResetPeakSize();
  const long before = StatusKilobytes("VmRSS:");
  const Opened o = Open(file);
  if (peakReset) EXPECT_LT(StatusKilobytes("VmHWM:") - before, 16 * 1024);
  // Cut short after its one object, which it keeps.
  EXPECT_EQ(o.status, kErrDroppedObject);
  ASSERT_NE(o.doc, nullptr);
  EXPECT_EQ(Objects(Doc_GetPage(o.doc, 0)).size(), 1u);
}

// A file that does not start as a document is refused from its first bytes
// (33), before the rest is read into memory; the known magics of the older
// formats go on to the reader, which decides for them.
TEST_F(DocSaveTest, ANonDocumentIsRefusedFromItsFirstBytes) {
  struct Case {
    const char* what;
    Bytes bytes;
    ErrorCode status;
  } cases[] = {
      {"empty", {}, kErrNotDocument},
      {"shorter than the magic", {'T', 'R', 'V'}, kErrNotDocument},
      {"an archive", {'P', 'K', 3, 4, 20, 0}, kErrNotDocument},
      {"text", {'T', 'R', 'V', '5', '\n'}, kErrNotDocument},
      {"older format", {'T', 'R', 'V', 'k', 0, 0}, kErrOtherVersion},
      {"other platform, version 9", {0, 0, 1, 2, 0, 9}, kErrTooOld},
  };
  const std::string path = folder.File("file.trv");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    WriteWholeFile(path, k.bytes);
    DocContainer* back = nullptr;
    int32_t copy = 0;
    char* message = nullptr;
    EXPECT_EQ(DocFile_OpenFile(path.c_str(), &back, &copy, nullptr, &message, 0), k.status);
    EXPECT_EQ(back, nullptr);
    EXPECT_EQ(Stream_OpenCount(), 0);
  }

  // A large file of another program: nothing near its size is ever held.
  constexpr uint32_t kSize = 250u << 20;
  WriteWholeFile(path, {'P', 'K', 3, 4});
  std::filesystem::resize_file(path, kSize);
  const bool peakReset = ResetPeakSize();
  const long before = StatusKilobytes("VmRSS:");
  StreamHandle h = 0;
  EXPECT_EQ(DocFile_OpenReadStream(path.c_str(), &h), kErrNotDocument);
  EXPECT_EQ(h, 0);
  if (peakReset) {
    EXPECT_LT(StatusKilobytes("VmHWM:") - before, 32 * 1024);
  } else {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss, 900 * 1024);
  }
  std::filesystem::remove(path);
}

namespace {

// A page item with the prologue's version, oldest reader version and
// actions, and a message for each situation.
Bytes PrologueDocument(uint16_t version, uint16_t oldest, uint16_t a1, uint16_t a2, uint16_t a3) {
  ByteWriter w;
  w.Text("TRV4").Record(kTagDocHeader, Body({4, 1, 0, 0, 0, 0, 1, 4, 0, 640, 480, 3, 0, 0}));
  ByteWriter prologue;
  prologue.U16(1).U16(version).U16(oldest).U16(a1).U16(a2).U16(a3).U32(0);
  for (const char* m : {"one", "two", "three"}) {
    const size_t n = std::strlen(m);
    prologue.U16(static_cast<uint16_t>(n)).Text(m).Raw(Bytes((n + 3) % 2 ? 2 : 1, 0));
  }
  w.Record(kTagItemPrologue, prologue.Get()).Raw(Page(3, Objects3())).Record(kTagItemEnd);
  w.Record(kTagDocEnd);
  return w.Get();
}

}  // namespace

// The prologue decides: a newer item that may be read opens as a copy with
// its third message; one that asks for a newer reader is refused (or
// skipped) with its second; the messages of the page prologue the writer
// writes depend on what else the document holds.
TEST_F(DocFileTest, ItemPrologueDecisions) {
  struct Case {
    const char* what;
    Bytes file;
    ErrorCode status;
    int32_t copy;
    const char* message;
    size_t objects;
  } cases[] = {
      {"current", PrologueDocument(4, 4, 1, 1, 2), kErrNone, 0, "", 3},
      {"newer, readable, copy", PrologueDocument(5, 4, 1, 1, 3), kErrNone, 1, "three", 3},
      {"newer, readable, untitled copy", PrologueDocument(5, 4, 1, 1, 2), kErrNone, 1, "three", 3},
      {"needs a newer reader: refused", PrologueDocument(5, 5, 1, 1, 2), kErrOtherVersion, 0, "",
       0},
      {"needs a newer reader: skipped", PrologueDocument(5, 5, 3, 3, 2), kErrOtherVersion, 0, "",
       0},
      {"an action out of range", PrologueDocument(5, 4, 1, 1, 9), kErrOtherVersion, 0, "", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Opened o = Open(k.file);
    EXPECT_EQ(o.status, k.status);
    EXPECT_EQ(o.copy, k.copy);
    EXPECT_EQ(o.message, k.message);
    if (o.doc) EXPECT_EQ(Objects(Doc_GetPage(o.doc, 0)).size(), k.objects);
  }

  // A single page: refuse when too new; with a menu record beside it: copy.
  auto actions = [](const Bytes& file) {
    const size_t at = 4 + 8 + kDocHeaderBytes + 8;  // the first prologue's body
    return std::vector<uint16_t>{Codec_GetU16(&file[at + 6]), Codec_GetU16(&file[at + 8]),
                                 Codec_GetU16(&file[at + 10])};
  };
  EXPECT_EQ(actions(Saved(doc)), (std::vector<uint16_t>{1, 1, 2}));
  ASSERT_EQ(Doc_AddExtraRecord(doc, "menu", 4), 0);
  EXPECT_EQ(actions(Saved(doc)), (std::vector<uint16_t>{3, 3, 2}));
}

// Pages in their order with their names and the current one, menu records
// byte for byte; the modified flag follows saves, reads and the pages' undo
// positions; a handheld save leaves it set.
TEST_F(DocFileTest, PagesMenusAndTheModifiedFlag) {
  Point(1, 1);
  ASSERT_EQ(Doc_AddNewPage(doc, nullptr, kDocCollectionPages, nullptr), 0);
  ASSERT_EQ(Doc_AddNewPage(doc, nullptr, kDocCollectionPages, nullptr), 0);
  Sketch_SetName(Doc_GetPage(doc, 1), "second");
  doc->currentPage = Doc_GetPage(doc, 2);
  ASSERT_EQ(Doc_AddExtraRecord(doc, "odd menu", 8), 0);
  ASSERT_EQ(Doc_AddExtraRecord(doc, "m", 1), 0);
  DocFile_SetModified(doc, 1);
  EXPECT_EQ(DocFile_IsModified(doc), 1);
  Bytes handheld;
  EXPECT_EQ(Save(doc, 1, &handheld), kErrHandheldForm);
  EXPECT_EQ(DocFile_IsModified(doc), 1);
  const Bytes file = Saved(doc);
  EXPECT_EQ(DocFile_IsModified(doc), 0);

  const Opened o = Open(file);
  ASSERT_EQ(o.status, kErrNone);
  EXPECT_EQ(DocFile_IsModified(o.doc), 0);
  ASSERT_EQ(Doc_PageCount(o.doc), 3);
  EXPECT_EQ(Objects(Doc_GetPage(o.doc, 0)).size(), 1u);
  EXPECT_STREQ(Doc_GetPage(o.doc, 1)->name, "second");
  EXPECT_EQ(o.doc->currentPage, Doc_GetPage(o.doc, 2));
  ASSERT_EQ(o.doc->collections[kDocCollectionExtras].count, 2);
  const auto* menus =
      static_cast<const DocExtraRecord*>(o.doc->collections[kDocCollectionExtras].items);
  EXPECT_EQ(Bytes(menus[0].data, menus[0].data + menus[0].length),
            Bytes({'o', 'd', 'd', ' ', 'm', 'e', 'n', 'u'}));
  EXPECT_EQ(Bytes(menus[1].data, menus[1].data + menus[1].length), Bytes({'m'}));
  EXPECT_EQ(Saved(o.doc), file);

  // An undo step not yet saved counts as a change; a container being freed
  // is left alone.
  Sketch* first = Doc_GetPage(o.doc, 0);
  first->undoSavedDone = reinterpret_cast<UndoRecord*>(first);
  EXPECT_EQ(DocFile_IsModified(o.doc), 1);
  first->undoSavedDone = first->undoNewestDone;
  o.doc->closing = 1;
  DocFile_SetModified(o.doc, 1);
  EXPECT_EQ(o.doc->modified, 0);
  o.doc->closing = 0;

  // A document of custom tools only has no pages to open.
  ByteWriter tools;
  tools.Text("TRV4").Record(kTagDocHeader, Body({4, 0, 1, 0, 0, 0, 1, 4, 0, 640, 480, 3, 0, 0}));
  ByteWriter prologue;
  prologue.U16(2).U16(4).U16(4).U16(3).U16(3).U16(4).U32(0);
  for (int i = 0; i < 3; ++i) prologue.U16(0).U16(0);
  tools.Record(kTagItemPrologue, prologue.Get()).Raw(ToolBody(3, Objects3(), Givens({2, 1, 2})));
  tools.Record(kTagItemEnd).Record(kTagDocEnd);
  EXPECT_EQ(Open(tools.Get()).status, kErrNoPages);
}

// A custom tool's body: no page records, its givens by number and its
// comment, ending with 1003; read back, the givens are the free objects.
TEST_F(DocFileTest, ToolBodiesRoundTrip) {
  Sketch* tool = Sketch_Create(0, nullptr);
  ASSERT_NE(tool, nullptr);
  {
    DocSketchScope scope(tool);
    SketchObject* a = Point(1, 2);
    SketchObject* b = Point(3, 4);
    Make(kTypeSegment, {a, b});
    tool->toolGivens = static_cast<SketchToolGiven*>(Mem_Alloc(2 * sizeof(SketchToolGiven), 0));
    tool->toolGivens[0] = {b, kClassPoint};
    tool->toolGivens[1] = {a, kClassPoint};
    tool->toolGivenCount = 2;
    tool->toolComment = static_cast<char*>(Mem_Alloc(6, 0));
    std::strcpy(tool->toolComment, "notes");
  }
  StreamHandle h = 0;
  ASSERT_EQ(Stream_OpenMemory(0, &h), kErrNone);
  ASSERT_EQ(SketchFile_WriteTool(h, tool, nullptr), kErrNone);
  uint32_t size = 0;
  Stream_Size(h, &size);
  Bytes bytes(size);
  Stream_Seek(h, 0, kStreamSeekSet);
  Stream_Read(h, bytes.data(), size);
  // Header 1002 first, 1003 last, no label states or build string.
  EXPECT_EQ(Codec_GetU32(&bytes[4]), kTagToolHeader);
  EXPECT_EQ(Codec_GetU32(&bytes[size - 4]), kTagToolEnd);
  for (size_t at = 0; at + 8 <= bytes.size();) {
    const uint32_t tag = Codec_GetU32(&bytes[at + 4]);
    EXPECT_TRUE(tag != kTagBuildString && tag != kTagNineteenthSequence && tag != kTagSelection);
    at += 8 + Codec_GetU32(&bytes[at]);
  }
  Stream_Seek(h, 0, kStreamSeekSet);
  const RecContext context{kSketchItemTool, 4, 4};
  Sketch* back = nullptr;
  int32_t encoding = 3;
  ASSERT_EQ(SketchFile_Read(h, &back, nullptr, nullptr, 0, &context, nullptr, &encoding), kErrNone);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->toolGivenCount, 2);
  EXPECT_EQ(back->toolObjectCount, 3);
  EXPECT_EQ(back->toolGivens[0].object, back->firstObject->next);  // b, then a
  EXPECT_EQ(back->toolGivens[1].object, back->firstObject);
  EXPECT_STREQ(back->toolComment, "notes");
  Stream_FreeMemory(h);
  Sketch_Free(back);
  Sketch_Free(tool);
}

// With memory running out at any allocation, opening gives up with 100 (or
// a warning for what it had to leave out) and leaks nothing; saving gives up
// with 100 and leaves the document as it was.
TEST_F(DocFileTest, OutOfMemoryAtEveryAllocation) {
  SketchObject* a = Point(1, 2);
  SketchObject* b = Point(3, 4);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  Make(kTypeMidpoint, {ab});
  Make(kTypeCircleByCentreAndPoint, {a, b});
  Sel_Add(ab);
  const Bytes file = Saved(doc);
  EXPECT_GT(OpenWithFailingAllocations(file), 5);
  EXPECT_GT(SaveWithFailingAllocations(doc), 0);
  EXPECT_EQ(Saved(doc), file);
}
