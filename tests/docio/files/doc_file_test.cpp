#include <cstring>

#include "engine/kinds/picture.h"
#include "engine/kinds/picture_data.h"
#include "engine/kinds/point.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "tests/platform/gdi/dib_builder.h"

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

Bytes Segment(uint32_t a, uint32_t b) {
  ByteWriter parents;
  parents.U32(2).U32(a).U32(b);
  ByteWriter w;
  w.Record(kTagObjectHeader, ObjectHeader(2, 2, 14, 0, 0, 128))
      .Record(kTagParents, parents.Get())
      .Record(kTagObjectEnd);
  return w.Get();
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
  for (int32_t horizontal : {1, 0}) {
    ObjCreationStatus status = -1;
    ASSERT_NE(Obj_Create(kTypeAxisFromPoints, &horizontal, List({a, d}), 0, 1, 0, &status),
              nullptr);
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
      const std::vector<SketchObject*> all = Objects(s);
      const SketchObject* pic = all[all.size() - 1];
      ASSERT_EQ(pic->kind, kKindPicture);
      const PictureBlock* block = Picture_Dib(Picture_Of(const_cast<SketchObject*>(pic)));
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(Bytes(PictureBlock_Bytes(block), PictureBlock_Bytes(block) + block->size), dib);
      EXPECT_EQ(all[1]->selectable, 0);
      const auto* vertical = reinterpret_cast<const AxisObject*>(all[all.size() - 3]);
      const auto* horizontal = reinterpret_cast<const AxisObject*>(all[all.size() - 4]);
      EXPECT_EQ(horizontal->horizontal, 1);
      EXPECT_EQ(vertical->horizontal, 0);
    }
    const Bytes second = Saved(o.doc, handheld);
    EXPECT_EQ(first, second);
  }
}
