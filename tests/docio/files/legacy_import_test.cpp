// Documents of the previous format, written byte by byte in both byte
// orders, open as copies to the objects they describe; damaged ones give
// the warning or refusal their damage calls for.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "docio/files/legacy_import.h"
#include "engine/base/geom_angle.h"
#include "engine/base/geom_packed.h"
#include "engine/base/prefs.h"
#include "engine/kinds/locus.h"
#include "engine/kinds/point.h"
#include "engine/model/kind_records.h"
#include "engine/model/sketch_record.h"
#include "interact/anim_settings.h"
#include "interact/cmd_exec.h"
#include "measure/table.h"
#include "measure/values/measure.h"
#include "platform/gdi/font_table.h"
#include "platform/services.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "tests/docio/files/legacy_writer.h"
#include "tests/support/test_fonts.h"
#include "text/labels.h"
#include "text/text_objects.h"

using namespace legacy_test;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// A page of every kind the import reads: three free points, the three
// straights through two of them, a circle, the segment's midpoint, a polygon and a
// circle interior, and a point on the circle.
std::vector<OldObject> EveryKind() {
  std::vector<OldObject> o;
  OldObject a = FreePoint(100, 80, "A", 0);  // white: black untraced points were drawn white
  a.fontStyle = 1 | 4 | 0x10;                // bold, underlined, and a bit without a field
  a.fontSize = 15;
  o.push_back(a);
  OldObject b = FreePoint(200, 80, "", 0);
  b.traced = 1;  // a traced one stays black
  b.hidden = 1;
  o.push_back(b);
  o.push_back(FreePoint(150, 160, "C\xE9", 6));  // a light red: drawn in its group's darkest
  o.push_back(Straight(2, 1, 2));
  o.push_back(Straight(1, 1, 3));
  OldObject line = Straight(0, 2, 3);
  line.weight = 1;
  o.push_back(line);
  o.push_back(OldCircle(-1, 1, 2));
  OldObject mid;
  mid.typeCode = 7;
  mid.constructionCode = kOldMidpoint;
  mid.data = PointData(0, 0);
  mid.parents = {4};  // of the segment
  o.push_back(mid);
  OldObject poly;
  poly.typeCode = 10;
  poly.kindCode = 5;
  poly.colour = 6;  // interiors keep their shade
  poly.constructionCode = kOldPolygon;
  poly.data = InteriorData(3, 1.5f, 0);
  poly.parents = {1, 2, 3};
  o.push_back(poly);
  OldObject on;
  on.typeCode = 3;
  on.constructionCode = kOldPointOnObject;
  on.data = PointData(100, 200);
  on.parents = {7};
  o.push_back(on);
  return o;
}

// A page of buttons over two points, a circle and a point on it.
std::vector<OldObject> Buttons() {
  std::vector<OldObject> o = {FreePoint(100, 80), FreePoint(200, 80)};
  o.push_back(OldCircle(1, 1, 2));
  o.push_back(OldPointOn(100, 180, 3));
  o.push_back(Button(2, 0, {1}));                  // hide A
  o.push_back(Button(1, 0, {2}, {}, 6));           // show B, six bytes more
  o.push_back(Button(0, 0x0200, {1, 2}));          // move, fast
  o.push_back(Button(3, 1, {4}, {{4, 3, 1, 1}}));  // animate P on the circle
  o.push_back(Button(4, 0, {5, 6}));               // present hide and show
  return o;
}

class LegacyImportTest : public DocFileTest {};

TEST_F(LegacyImportTest, APageOfEveryKindOpensAsACopyInBothByteOrders) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "Windows");
    OldHeader header;
    header.snap = 1;
    const Opened o = Open(OldWriter(big).Document(header, EveryKind()));
    ASSERT_EQ(o.status, kErrOlderFormat);
    ASSERT_NE(o.doc, nullptr);
    EXPECT_EQ(o.copy, 1);
    EXPECT_EQ(DocFile_IsModified(o.doc), 1);
    ASSERT_EQ(Doc_PageCount(o.doc), 1);
    Sketch* s = Doc_GetPage(o.doc, 0);
    Doc_SetCurrentSketch(s, nullptr);  // its lists live in its pool
    const std::vector<SketchObject*> all = Objects(s);
    ASSERT_EQ(all.size(), 10u);
    const int32_t types[] = {kTypeFree,
                             kTypeFree,
                             kTypeFree,
                             kTypeSegment,
                             kTypeRay,
                             kTypeLine,
                             kTypeCircleByCentreAndPoint,
                             kTypeMidpoint,
                             kTypePolygon,
                             kTypePointOnPath};
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->type, types[i]) << i;
    SketchObject *a = all[0], *b = all[1], *c = all[2];
    // The old program listed a straight's points the other way round.
    EXPECT_EQ(ObjList_At(all[3]->parents, 0), b);
    EXPECT_EQ(ObjList_At(all[3]->parents, 1), a);
    EXPECT_EQ(ObjList_At(all[4]->parents, 0), c);
    const auto* pa = reinterpret_cast<PointObject*>(a);
    EXPECT_EQ(pa->x, 100);
    EXPECT_EQ(pa->y, 80);
    const auto* mid = reinterpret_cast<PointObject*>(all[7]);
    EXPECT_DOUBLE_EQ(mid->x, 150);
    EXPECT_DOUBLE_EQ(mid->y, 80);
    // On the circle about A through B, wherever the old position put it.
    const auto* on = reinterpret_cast<PointObject*>(all[9]);
    EXPECT_EQ(all[9]->exists, 1);
    EXPECT_NEAR(std::hypot(on->x - 100, on->y - 80), 100, 1e-6);
    // Labels, in the program's encoding; a shown label kept its place by
    // its centre, so it moves by half its size.
    int32_t length = 0;
    EXPECT_STREQ(Label_GetText(a, 0, &length), "A");
    EXPECT_EQ(a->label.shown, 1);
    ASSERT_GT(a->labelBox.width, 1);
    ASSERT_GT(a->labelBox.height, 1);
    EXPECT_EQ(a->label.offsetX, 5 - a->labelBox.width / 2);
    EXPECT_EQ(a->label.offsetY, -7 - a->labelBox.height / 2);
    EXPECT_EQ(b->label.shown, 0);
    // The record's font fields in the label's style: the size in this
    // program's points on Windows, bold and underlined, the rest plain.
    EXPECT_EQ(a->textStyle.pointSize, big ? 15 : 20);
    EXPECT_EQ(a->textStyle.bold, kStyleOn);
    EXPECT_EQ(a->textStyle.italic, kStyleOff);
    EXPECT_EQ(a->textStyle.underline, kStyleOn);
    for (int32_t f : {kStyleDecoration, kStyleWidth, kStyleRed, kStyleGreen, kStyleBlue}) {
      EXPECT_EQ(TextStyle_Get(&a->textStyle, f), kStyleOff) << f;
    }
    EXPECT_EQ(a->textStyle.scriptLevel, 0);
    // Unknown sizes take 12 points.
    EXPECT_EQ(c->textStyle.pointSize, 12);
    // The looks: colours from the old palette, hidden, traced, thick.
    EXPECT_EQ(a->colour, kWhite);
    EXPECT_EQ(b->colour, 0u);
    EXPECT_EQ(b->traced, 1);
    EXPECT_NE(b->hiddenState, 0);
    EXPECT_EQ(a->hiddenState, 0);
    EXPECT_EQ(c->colour, 0x0000C0u);
    EXPECT_EQ(all[8]->colour, 0x6060FFu);
    EXPECT_EQ(all[5]->lineWeight, 2);
    EXPECT_EQ(all[3]->lineWeight, 1);
    // The page's settings from the header.
    EXPECT_EQ(s->prefs.angleUnit, 1);
    EXPECT_EQ(s->prefs.distanceUnit, 1);
    EXPECT_EQ(s->prefs.precision[0], 2);
    EXPECT_EQ(s->prefs.precision[1], 1);
    EXPECT_EQ(s->prefs.precision[2], 3);
    EXPECT_EQ(s->prefs.colors[7], kWhite);
    if (big) {
      // The frame's rectangle less its border, at the window's position.
      EXPECT_EQ(s->visibleRect.left, 10);
      EXPECT_EQ(s->visibleRect.top, 30);
      EXPECT_EQ(s->visibleRect.right, 10 + 584);
      EXPECT_EQ(s->visibleRect.bottom, 30 + 384);
      EXPECT_EQ(o.doc->windowWidth, 584);
      EXPECT_EQ(o.doc->windowHeight, 384);
    } else {
      EXPECT_EQ(s->visibleRect.left, 10);
      EXPECT_EQ(s->visibleRect.top, 20);
      EXPECT_EQ(s->visibleRect.right, 410);
      EXPECT_EQ(s->visibleRect.bottom, 320);
      EXPECT_EQ(o.doc->windowWidth, 400);
    }
  }
}

// The other platform's window loses the scroll bar's 32 pixels when its
// header says so; the Windows one keeps its stored size.
TEST_F(LegacyImportTest, TheOtherPlatformsNarrowBarTakesItsWidth) {
  OldHeader header;
  header.narrowBar = 1;
  const Opened o = Open(OldWriter(true).Document(header, {FreePoint(1, 2)}));
  ASSERT_EQ(o.status, kErrOlderFormat);
  EXPECT_EQ(o.doc->windowWidth, 552);
  EXPECT_EQ(o.doc->windowHeight, 384);
}

// A long import shows its progress window, stepped before each object by
// the stream's position / 16 against the file's size / 16.
TEST_F(LegacyImportTest, TheProgressWindowStepsBeforeEachObject) {
  struct Case {
    bool big;
    uint32_t header, record;  // bytes before the first object, and of each free point
  };
  for (const Case c : {Case{false, 4 + 322, 116 + 12}, Case{true, 4 + 356, 136 + 12}}) {
    SCOPED_TRACE(c.big ? "big-endian" : "Windows");
    host.progressWindows.clear();
    // A slow machine: every clock reading is a second later.
    host.tickAdvance = 1000;
    const std::vector<OldObject> points = {FreePoint(1, 2), FreePoint(3, 4), FreePoint(5, 6),
                                           FreePoint(7, 8), FreePoint(9, 10)};
    const Bytes bytes = OldWriter(c.big).Document(OldHeader{}, points);
    const Opened o = Open(bytes);
    host.tickAdvance = 0;
    ASSERT_EQ(o.status, kErrOlderFormat);
    ASSERT_EQ(host.progressWindows.size(), 1u);
    const HostProgressWindow& w = *host.progressWindows[0];
    EXPECT_EQ(w.range, static_cast<int32_t>(bytes.size() / 16));
    EXPECT_FALSE(w.open);
    // The first step opens the window; each later one sets its bar.
    std::vector<int32_t> expected;
    for (uint32_t n = 2; n <= points.size(); ++n) {
      expected.push_back(static_cast<int32_t>((c.header + (n - 1) * c.record) / 16));
    }
    EXPECT_EQ(w.positions, expected);
  }
}

// Damage and what cannot be mapped: the warning, the objects that stay, or
// a refusal; every case in both byte orders.
TEST_F(LegacyImportTest, DamagedDocumentsWarnOrAreRefused) {
  struct Case {
    const char* what;
    std::vector<OldObject> (*objects)(bool big);
    OldHeader header;
    ErrorCode status;
    size_t kept;
    size_t cutBy = 0;  // bytes cut off the end
  };
  OldHeader plain;
  OldHeader three;
  three.count = 3;
  OldHeader many;
  many.count = 16384;
  OldHeader v9;
  v9.version = 9;
  OldHeader v13;
  v13.version = 13;
  const Case cases[] = {
      {"an end record ends the objects early",
       [](bool) {
         OldObject e;
         e.kindCode = 255;
         return std::vector<OldObject>{FreePoint(1, 1), e, FreePoint(2, 2)};
       },
       three, kErrOlderFormat, 1},
      {"a kind code out of range stops after it",
       [](bool) {
         OldObject bad = FreePoint(5, 5);
         bad.kindCode = 16;
         return std::vector<OldObject>{FreePoint(1, 1), bad, FreePoint(2, 2)};
       },
       plain, kErrDroppedObject, 1},
      {"a construction code out of range stops after it",
       [](bool) {
         OldObject bad = FreePoint(5, 5);
         bad.constructionCode = 68;
         return std::vector<OldObject>{FreePoint(1, 1), bad, FreePoint(2, 2)};
       },
       plain, kErrDroppedObject, 1},
      {"a type code or traced code out of range stops after it",
       [](bool) {
         OldObject type = FreePoint(5, 5);
         type.typeCode = 41;
         OldObject traced = FreePoint(6, 6);
         traced.traced = 4;
         return std::vector<OldObject>{FreePoint(1, 1), type, traced};
       },
       plain, kErrDroppedObject, 1},
      {"a dropped object drops what is built on it",
       [](bool) {
         OldObject freeStraight = Straight(2, 1, 2);
         freeStraight.parents.clear();  // a straight cannot be free
         OldObject on;
         on.constructionCode = kOldPointOnObject;
         on.data = PointData(0, 0);
         on.parents = {3};
         OldObject onOn = on;
         onOn.parents = {4};
         return std::vector<OldObject>{FreePoint(1, 1),  FreePoint(2, 2), freeStraight, on, onOn,
                                       Straight(2, 1, 2)};
       },
       plain, kErrDroppedObject, 3},
      {"a kind without a counterpart is passed over by its size",
       [](bool big) {
         OldObject unknown;
         unknown.kindCode = 6;
         unknown.parents = {1};
         const Bytes body = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
         if (big) {
           unknown.raw = {0, 10, 0, 0};
         } else {
           unknown.totalSize = 116 + 10 + 2;
         }
         unknown.raw.insert(unknown.raw.end(), body.begin(), body.end());
         return std::vector<OldObject>{FreePoint(1, 1), unknown, FreePoint(2, 2)};
       },
       plain, kErrDroppedObject, 2},
      {"a size that cannot hold its record",
       [](bool big) {
         OldObject unknown;
         unknown.kindCode = 6;
         if (big) {
           unknown.raw = {0, 10, 0, 1};  // the second skip word must be 0
         } else {
           unknown.totalSize = 116;
         }
         return std::vector<OldObject>{FreePoint(1, 1), unknown};
       },
       plain, kErrDamaged, 0},
      {"a parent beyond the objects read so far",
       [](bool) {
         return std::vector<OldObject>{FreePoint(1, 1), Straight(2, 1, 3), FreePoint(2, 2)};
       },
       plain, kErrDamaged, 0},
      {"a parent of its own number",
       [](bool) {
         return std::vector<OldObject>{FreePoint(1, 1), Straight(2, 1, 2)};
       },
       plain, kErrDamaged, 0},
      {"no-parent numbers leave a straight too few parents",
       [](bool) {
         OldObject vector;
         vector.constructionCode = 46;  // arrangement p0 p1 p1
         vector.data = PointData(0, 0);
         vector.parents = {1, 0xFFFF};
         return std::vector<OldObject>{FreePoint(1, 1), Straight(2, 1, 0xFFFF), vector,
                                       FreePoint(2, 2)};
       },
       plain, kErrDroppedObject, 2},
      {"cut inside the third object",
       [](bool) {
         return std::vector<OldObject>{FreePoint(1, 1), FreePoint(2, 2), FreePoint(3, 3)};
       },
       plain, kErrDroppedObject, 2, 20},
      {"a measurement's sub-code out of range",
       [](bool big) {
         return std::vector<OldObject>{FreePoint(1, 1), FreePoint(2, 2),
                                       Measurement(big, 20, {1, 2}), FreePoint(3, 3)};
       },
       plain, kErrDroppedObject, 3},
      {"a free measurement other than a calculation",
       [](bool big) {
         return std::vector<OldObject>{Measurement(big, 1, {}), FreePoint(3, 3)};
       },
       plain, kErrDroppedObject, 1},
      {"a calculation referring past its parents",
       [](bool big) {
         return std::vector<OldObject>{FreePoint(1, 1), FreePoint(2, 2),
                                       Measurement(big, 1, {1, 2}),
                                       Calculation(big, {0xFF9B, 0xFFFF, 1}, {3}), FreePoint(3, 3)};
       },
       plain, kErrDroppedObject, 4},
      {"a calculation on a dropped measurement",
       [](bool big) {
         return std::vector<OldObject>{FreePoint(1, 1), Measurement(big, 20, {1, 1}),
                                       Calculation(big, {0xFF9C}, {2}), FreePoint(3, 3)};
       },
       plain, kErrDroppedObject, 2},
      {"a calculation with a code the old program never wrote",
       [](bool big) {
         return std::vector<OldObject>{Calculation(big, {1, 0xFFF0, 2}, {}), FreePoint(3, 3)};
       },
       plain, kErrDroppedObject, 1},
      {"a calculation of more than 40 codes",
       [](bool big) {
         return std::vector<OldObject>{FreePoint(3, 3),
                                       Calculation(big, std::vector<uint16_t>(41, 1), {})};
       },
       plain, kErrDamaged, 0},
      {"a measurement cut inside its texts",
       [](bool big) {
         return std::vector<OldObject>{FreePoint(1, 1), FreePoint(2, 2),
                                       Measurement(big, 1, {1, 2}, "AB")};
       },
       plain, kErrDroppedObject, 2, 6},
      {"a measurement's third text is passed over",
       [](bool big) {
         OldObject m = Measurement(big, 1, {1, 2}, "", "the old program's own");
         return std::vector<OldObject>{FreePoint(1, 1), FreePoint(2, 2), m};
       },
       plain, kErrLongRecord, 3},
      {"a button shorter than its header",
       [](bool) {
         OldObject b = Button(2, 0, {1}, {}, 0, -1);
         return std::vector<OldObject>{FreePoint(1, 1), b};
       },
       plain, kErrDamaged, 0},
      {"an animation of more targets than its size holds",
       [](bool) {
         OldObject b = Button(3, 2, {2}, {{2, 1, 0, 0}}, 0, 0);
         return std::vector<OldObject>{FreePoint(1, 1), FreePoint(2, 2), b};
       },
       plain, kErrDamaged, 0},
      {"a link button is passed over by its size",
       [](bool) {
         return std::vector<OldObject>{FreePoint(1, 1), Button(5, 0, {1}, {}, 9), FreePoint(2, 2)};
       },
       plain, kErrDroppedObject, 2},
      {"a button code without a meaning",
       [](bool) {
         return std::vector<OldObject>{FreePoint(1, 1), Button(7, 0, {1}), FreePoint(2, 2)};
       },
       plain, kErrDroppedObject, 2},
      {"an animation of an object not imported",
       [](bool) {
         return std::vector<OldObject>{FreePoint(1, 1), Button(3, 1, {1}, {{9, 1, 0, 0}}),
                                       FreePoint(2, 2)};
       },
       plain, kErrDroppedObject, 2},
      {"an animation at a speed without a meaning",
       [](bool) {
         std::vector<OldObject> o = Buttons();
         o[7] = Button(3, 1, {4}, {{4, 3, 3, 0}}, 4);
         return o;
       },
       plain, kErrDroppedObject, 8},
      {"an animation along an object that is no path",
       [](bool) {
         std::vector<OldObject> o = Buttons();
         o[7] = Button(3, 1, {1}, {{1, 2, 0, 0}});
         return o;
       },
       plain, kErrDroppedObject, 8},
      {"version 13", [](bool) { return std::vector<OldObject>{FreePoint(1, 1)}; }, v13,
       kErrOtherVersion, 0},
      {"cut inside the header", [](bool) { return std::vector<OldObject>{}; }, plain,
       kErrOtherVersion, 0, 100},
  };
  for (bool big : {false, true}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.what) + (big ? ", big-endian" : ", Windows"));
      Bytes file = OldWriter(big).Document(k.header, k.objects(big), k.cutBy == 0);
      file.resize(file.size() - k.cutBy);
      const Opened o = Open(file);
      EXPECT_EQ(o.status, k.status);
      if (Rec_IsFatalStatus(k.status)) {
        EXPECT_EQ(o.doc, nullptr);
        continue;
      }
      ASSERT_NE(o.doc, nullptr);
      EXPECT_EQ(o.copy, 1);
      ASSERT_EQ(Doc_PageCount(o.doc), 1);
      EXPECT_EQ(Objects(Doc_GetPage(o.doc, 0)).size(), k.kept);
    }
  }
  // Version 9 of the Windows form; the other platform's is refused by its
  // first bytes already.
  EXPECT_EQ(Open(OldWriter(false).Document(v9, {FreePoint(1, 1)})).status, kErrOtherVersion);
  EXPECT_EQ(Open(OldWriter(false).Document(many, {FreePoint(1, 1)})).status, kErrOtherVersion);
  OldHeader size;
  size.headerSize = 300;
  EXPECT_EQ(Open(OldWriter(false).Document(size, {FreePoint(1, 1)})).status, kErrOtherVersion);
}

// Measurements take their measure from the sub-code and their texts as
// labels; calculations convert their old expressions over their parents.
std::vector<OldObject> Values(bool big) {
  std::vector<OldObject> o;
  o.push_back(FreePoint(100, 80, "A"));
  o.push_back(FreePoint(200, 80, "B"));
  OldObject distance = Measurement(big, 1, {1, 2}, "AB = ");
  distance.colour = 6;  // values are black
  o.push_back(distance);
  o.push_back(Calculation(big, {0xFF9C, 0xFFFD, 2}, {3}));
  // A free one: 1.5 + 1, its text not a label.
  OldObject free = Calculation(big, {0xFFE8, 0x3FC0, 0, 0xFFFF, 1}, {}, "t");
  free.data[6] = U8(1);
  o.push_back(free);
  o.push_back(Measurement(big, 0, {4}));  // the length of no segment: dropped
  return o;
}

TEST_F(LegacyImportTest, MeasurementsAndCalculationsOpenInBothByteOrders) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "Windows");
    const Opened o = Open(OldWriter(big).Document(OldHeader{}, Values(big)));
    ASSERT_EQ(o.status, kErrDroppedObject);
    ASSERT_NE(o.doc, nullptr);
    Sketch* s = Doc_GetPage(o.doc, 0);
    Doc_SetCurrentSketch(s, nullptr);
    const std::vector<SketchObject*> all = Objects(s);
    ASSERT_EQ(all.size(), 5u);
    SketchObject *distance = all[2], *twice = all[3], *free = all[4];
    EXPECT_EQ(distance->type, kTypeDistance);
    EXPECT_EQ(distance->kind, kKindMeasurement);
    EXPECT_EQ(distance->colour, 0u);
    // The old program listed the two points the other way round.
    EXPECT_EQ(ObjList_At(distance->parents, 0), all[1]);
    const ValuePart* d = Measure_ValuePart(distance);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->defined, 1);
    EXPECT_GT(d->value, 0);
    EXPECT_EQ(d->captionMode, kCaptionModeLabel);
    EXPECT_EQ(d->precision, s->prefs.precision[0]);  // a distance's
    int32_t length = 0;
    EXPECT_STREQ(Label_GetText(distance, 0, &length), "AB");
    EXPECT_EQ(twice->kind, kKindCalculation);
    EXPECT_EQ(ObjList_At(twice->parents, 0), distance);
    const ValuePart* t = Measure_ValuePart(twice);
    EXPECT_EQ(t->captionMode, kCaptionModeGenerated);
    EXPECT_DOUBLE_EQ(t->value, 2 * d->value);
    EXPECT_EQ(free->type, kTypeFree);
    EXPECT_EQ(free->kind, kKindCalculation);
    EXPECT_DOUBLE_EQ(Measure_ValuePart(free)->value, 2.5);
    EXPECT_EQ(Measure_ValuePart(free)->captionMode, kCaptionModeGenerated);
  }
}

// Transformations take their fixed parameters from the record's two values
// in the old program's pixels (96 an inch on Windows, 72 on the other
// platform); a unit point its unit's pixels.
std::vector<OldObject> Transforms() {
  std::vector<OldObject> o;
  o.push_back(FreePoint(100, 80, "A"));
  o.push_back(FreePoint(200, 80, "B"));
  auto image = [](int code, std::vector<uint16_t> parents, float a, float b) {
    OldObject i;
    i.typeCode = 3;
    i.constructionCode = code;
    i.valueA = a;
    i.valueB = b;
    i.data = PointData(0, 0);
    i.parents = parents;
    return i;
  };
  o.push_back(image(13, {1}, 30, -20));                    // by a fixed vector
  o.push_back(image(14, {2, 1}, 1.5707963267948966f, 0));  // a quarter turn about A
  o.push_back(image(5, {2, 1}, 0.5f, 0));                  // halfway to A
  o.push_back(image(47, {1}, 3, 4));                       // by the polar vector (3, 4)
  OldObject unit = image(54, {1}, 0, 0);                   // a unit point from A, where it stood
  unit.data = PointData(150, 80);
  o.push_back(unit);
  return o;
}

TEST_F(LegacyImportTest, TransformationsTakeTheirFixedParameters) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "Windows");
    const Opened o = Open(OldWriter(big).Document(OldHeader{}, Transforms()));
    ASSERT_EQ(o.status, kErrOlderFormat);
    Sketch* s = Doc_GetPage(o.doc, 0);
    Doc_SetCurrentSketch(s, nullptr);
    const std::vector<SketchObject*> all = Objects(s);
    ASSERT_EQ(all.size(), 7u);
    auto at = [&](size_t i) {
      const auto* p = reinterpret_cast<PointObject*>(all[i]);
      return std::pair<double, double>(p->x, p->y);
    };
    double perUnit[kGeomDistanceUnitCount];
    Geom_PixelsPerUnit(g_Prefs.resolution, perUnit);
    const double k = perUnit[2] / (big ? 72.0 : 96.0);  // this program's pixels of an old one
    const int32_t types[] = {kTypeTranslateFixedXY, kTypeRotateByFixedAngle,
                             kTypeDilateByFixedRatio, kTypeTranslateFixedPolar,
                             kTypeHorizontalUnitPoint};
    struct Expected {
      double x, y;
    };
    // Upward positive, as in mathematics; angles anticlockwise.
    const Expected expected[] = {
        {100 + 30 * k, 80 + 20 * k}, {100, -20}, {150, 80}, {100 + 3 * k, 80 - 4 * k}, {150, 80}};
    for (size_t i = 2; i < all.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(all[i]->type, types[i - 2]);
      EXPECT_EQ(all[i]->exists, 1);
      EXPECT_NEAR(at(i).first, expected[i - 2].x, 1e-4);
      EXPECT_NEAR(at(i).second, expected[i - 2].y, 1e-4);
    }
  }
}

// Arcs and their interiors are made again from their parents; the stored
// geometry is passed over.
std::vector<OldObject> Arcs(bool big) {
  std::vector<OldObject> o = {FreePoint(100, 80), FreePoint(150, 30), FreePoint(200, 80)};
  OldObject arc;
  arc.typeCode = 26;
  arc.kindCode = 10;
  arc.constructionCode = 32;  // through three points
  arc.colour = 6;
  arc.data = ArcData(big);
  arc.parents = {1, 2, 3};
  o.push_back(arc);
  OldObject sector;
  sector.typeCode = 27;
  sector.kindCode = 11;
  sector.constructionCode = 35;
  sector.colour = 6;  // an interior keeps its shade
  sector.data = ArcData(big);
  sector.parents = {4};
  o.push_back(sector);
  o.push_back(FreePoint(1, 2));
  return o;
}

TEST_F(LegacyImportTest, ArcsAreMadeAgainFromTheirParents) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "Windows");
    const Opened o = Open(OldWriter(big).Document(OldHeader{}, Arcs(big)));
    ASSERT_EQ(o.status, kErrOlderFormat);
    Sketch* s = Doc_GetPage(o.doc, 0);
    Doc_SetCurrentSketch(s, nullptr);
    const std::vector<SketchObject*> all = Objects(s);
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[3]->type, kTypeArcThroughPoints);
    EXPECT_EQ(all[3]->kind, kKindArc);
    EXPECT_EQ(all[3]->exists, 1);
    EXPECT_EQ(all[3]->colour, 0x0000C0u);
    EXPECT_EQ(all[4]->type, kTypeSector);
    EXPECT_EQ(all[4]->kind, kKindArcInterior);
    EXPECT_EQ(ObjList_At(all[4]->parents, 0), all[3]);
    EXPECT_EQ(all[4]->colour, 0x6060FFu);
    const auto* last = reinterpret_cast<PointObject*>(all[5]);
    EXPECT_EQ(last->x, 1);  // read from where the arcs' data ends
    EXPECT_EQ(last->y, 2);
  }
}

// Action buttons: hide, show, move, animate and presentation, their options
// from the header, their place from the record's bounds; an animation's
// targets and motions from its entries.
TEST_F(LegacyImportTest, ActionButtonsTakeTheirActionsAndOptions) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "Windows");
    const Opened o = Open(OldWriter(big).Document(OldHeader{}, Buttons()));
    ASSERT_EQ(o.status, kErrOlderFormat);
    Sketch* s = Doc_GetPage(o.doc, 0);
    Doc_SetCurrentSketch(s, nullptr);
    const std::vector<SketchObject*> all = Objects(s);
    ASSERT_EQ(all.size(), 9u);
    struct Expected {
      int32_t action;
      int16_t option, second;
      std::vector<SketchObject*> targets;
    } expected[] = {{0, 0, 0, {all[0]}},
                    {1, 1, 0, {all[1]}},
                    {3, 2, 1, {all[1], all[0]}},  // the old program listed them the other way
                    {2, 0, 0, {all[3]}},
                    {7, 1, 0, {all[5], all[4]}}};
    for (size_t i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      SketchObject* button = all[4 + i];
      ASSERT_EQ(button->type, kTypeActionButton);
      const auto* b = Obj_KindRecord<ButtonObject>(button);
      EXPECT_EQ(b->actionKind, expected[i].action);
      EXPECT_EQ(b->option, expected[i].option);
      EXPECT_EQ(b->second, expected[i].second);
      EXPECT_EQ(b->x, 40);
      EXPECT_EQ(b->y, 50);
      EXPECT_EQ(button->label.shown, 0);
      int32_t length = 0;
      EXPECT_STREQ(Label_GetText(button, 0, &length), "Go");
      std::vector<SketchObject*> targets;
      uint16_t n = 0;
      ObjList_GetCount(button->parents, &n);
      for (uint16_t t = 0; t < n; ++t) {
        targets.push_back(static_cast<SketchObject*>(ObjList_At(button->parents, t)));
      }
      EXPECT_EQ(targets, expected[i].targets);
    }
    // Back and forth at the medium speed, over the default range.
    uint32_t settings[kAnimSettingsWords];
    Anim_DefaultSettings(settings);
    settings[0] = 2u << kAnimDirectionShift;
    settings[1] = Geom_PackFloat32(3);
    SketchObject* animate = all[7];
    for (uint32_t w = 0; w < kAnimSettingsWords; ++w) {
      EXPECT_EQ(ObjList_GetWord(animate->data, w), settings[w]) << w;
    }
  }
}

// An animation of points that are not on their own paths: each such
// point is taken along its path by a hidden point on it and hidden moves
// and presentations, and the record's button presents the parts at once.
TEST_F(LegacyImportTest, AnimationsOfPointsOffTheirPathsAreRebuilt) {
  struct Case {
    const char* name;
    std::vector<AnimateEntry> entries;
    size_t objects;  // on the page after the import
  };
  const Case cases[] = {
      // A free point along the circle: Q, R, B1 to B6 and the button.
      {"a free point", {{1, 3, 2, 0}}, 4 + 8 + 1},
      // P on the circle stays one hidden animation; B along the segment.
      {"a point on its path and a free one", {{4, 3, 0, 0}, {2, 5, 1, 2}}, 5 + 1 + 8 + 1},
  };
  for (bool big : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(big ? "big-endian: " : "Windows: ") + c.name);
      std::vector<OldObject> objects = Buttons();
      objects.resize(4);  // A, B, the circle and P on it
      const bool segment = c.entries.size() > 1;
      if (segment) objects.push_back(Straight(2, 1, 2));
      std::vector<uint16_t> targets;
      for (const AnimateEntry& e : c.entries) targets.push_back(static_cast<uint16_t>(e.target));
      objects.push_back(Button(3, static_cast<uint32_t>(c.entries.size()), targets, c.entries));
      objects.push_back(FreePoint(7, 8));  // read after the button's data
      const Opened o = Open(OldWriter(big).Document(OldHeader{}, objects));
      ASSERT_EQ(o.status, kErrOlderFormat);
      Sketch* s = Doc_GetPage(o.doc, 0);
      Doc_SetCurrentSketch(s, nullptr);
      const std::vector<SketchObject*> all = Objects(s);
      ASSERT_EQ(all.size(), c.objects + 1);
      SketchObject *a = all[0], *b = all[1], *circle = all[2], *p = all[3];
      const auto targetsOf = [](SketchObject* o) {
        std::vector<SketchObject*> t;
        uint16_t n = 0;
        ObjList_GetCount(o->parents, &n);
        for (uint16_t i = 0; i < n; ++i)
          t.push_back(static_cast<SketchObject*>(ObjList_At(o->parents, i)));
        return t;
      };
      const auto button = [](SketchObject* o) { return Obj_KindRecord<ButtonObject>(o); };
      // The record's button, shown, where it stood, with its label.
      SketchObject* shown = all[c.objects - 1];
      ASSERT_EQ(shown->type, kTypeActionButton);
      EXPECT_EQ(shown->hiddenState, 0);
      EXPECT_EQ(button(shown)->actionKind, 7);
      EXPECT_EQ(button(shown)->option, 0);  // all at once
      EXPECT_EQ(button(shown)->x, 40);
      EXPECT_EQ(button(shown)->y, 50);
      int32_t length = 0;
      EXPECT_STREQ(Label_GetText(shown, 0, &length), "Go");
      // Everything else the conversion made is hidden by the program.
      const size_t first = segment ? 5 : 4;
      for (size_t i = first; i + 1 < c.objects; ++i) {
        EXPECT_EQ(all[i]->hiddenState, kHiddenBySystem) << i;
      }
      size_t at = first;
      std::vector<SketchObject*> parts;
      if (segment) {
        // P animated on its own circle, forward at speed 1.
        SketchObject* own = all[at++];
        EXPECT_EQ(button(own)->actionKind, 2);
        EXPECT_EQ(targetsOf(own), std::vector<SketchObject*>{p});
        parts.push_back(own);
      }
      SketchObject* moving = segment ? b : a;
      SketchObject* path = segment ? all[4] : circle;
      SketchObject *q = all[at], *r = all[at + 1], *b1 = all[at + 2], *b2 = all[at + 3];
      SketchObject *b3 = all[at + 4], *b4 = all[at + 5], *b5 = all[at + 6], *b6 = all[at + 7];
      EXPECT_EQ(q->type, kTypePointOnPath);
      EXPECT_EQ(targetsOf(q), std::vector<SketchObject*>{path});
      EXPECT_EQ(r->kind, kKindPoint);
      EXPECT_EQ(targetsOf(r), std::vector<SketchObject*>{q});
      const auto* qp = reinterpret_cast<PointObject*>(q);
      const auto* rp = reinterpret_cast<PointObject*>(r);
      EXPECT_NEAR(rp->x - qp->x, 0.001, 1e-9);
      EXPECT_NEAR(rp->y - qp->y, -0.001, 1e-9);  // up the page
      struct Part {
        SketchObject* object;
        int32_t action;
        int16_t option;
        std::vector<SketchObject*> targets;
      } expected[] = {{b1, 3, 3, {q, moving}}, {b2, 3, 3, {moving, r}}, {b3, 2, 0, {q}},
                      {b4, 3, 2, {moving, q}}, {b5, 7, 0, {b3, b4}},    {b6, 7, 1, {b1, b2, b5}}};
      for (const Part& e : expected) {
        ASSERT_EQ(e.object->type, kTypeActionButton);
        EXPECT_EQ(button(e.object)->actionKind, e.action);
        EXPECT_EQ(button(e.object)->option, e.option);
        EXPECT_EQ(targetsOf(e.object), e.targets);
      }
      EXPECT_EQ(button(b6)->second, 0);
      parts.push_back(b6);
      EXPECT_EQ(targetsOf(shown), parts);
      // The motion: the record's speed; along a path with ends, back and
      // forth (the segment's entry asked for once forward, kept once).
      uint32_t settings[kAnimSettingsWords];
      Anim_DefaultSettings(settings);
      settings[0] = segment ? (0x80000000u | (2u << kAnimDirectionShift)) : 0;
      settings[1] = Geom_PackFloat32(segment ? 3 : 5);
      for (uint32_t w = 0; w < kAnimSettingsWords; ++w) {
        EXPECT_EQ(ObjList_GetWord(b3->data, w), settings[w]) << w;
      }
      const auto* last = reinterpret_cast<PointObject*>(all.back());
      EXPECT_EQ(last->x, 7);
    }
  }
}

// A table keeps its rows of values, placed where it stood, without a
// label.
TEST_F(LegacyImportTest, TablesKeepTheirValues) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "Windows");
    std::vector<OldObject> objects = Values(big);
    objects.resize(3);  // A, B and their distance
    objects.push_back(Table(2.5f, {3}));
    const Opened o = Open(OldWriter(big).Document(OldHeader{}, objects));
    ASSERT_EQ(o.status, kErrOlderFormat);
    Sketch* s = Doc_GetPage(o.doc, 0);
    Doc_SetCurrentSketch(s, nullptr);
    const std::vector<SketchObject*> all = Objects(s);
    ASSERT_EQ(all.size(), 4u);
    SketchObject* table = all[3];
    EXPECT_EQ(table->kind, kKindTable);
    EXPECT_EQ(ObjList_At(table->parents, 0), all[2]);
    EXPECT_EQ(table->label.shown, 0);
    size_t length = 0;
    char* text = Table_ToText(table, 0, 1, ",", "\n", &length);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text, length).substr(0, 3), "2.5");
    Mem_Free(text);
  }
}

// A coordinate system is defined again from its origin and unit point; the
// old axes are the axes that definition makes, their labels placed along
// them from the old places, the snap option from the header.
std::vector<OldObject> CoordSystem() {
  std::vector<OldObject> o = {FreePoint(100, 200, "O")};
  OldObject unit;  // the unit point from O, where it stood
  unit.typeCode = 3;
  unit.constructionCode = 54;
  unit.data = PointData(160, 200);
  unit.parents = {1};
  o.push_back(unit);
  OldObject system;
  system.typeCode = 3;
  system.kindCode = 12;
  system.constructionCode = 50;  // from the origin and a unit point
  system.colour = 13;
  system.data = std::vector<Field>(16, U8(0));
  system.parents = {2, 1};
  o.push_back(system);
  for (int code : {52, 53}) {
    OldObject axis;
    axis.typeCode = 3;
    axis.kindCode = 13;
    axis.constructionCode = code;
    axis.hidden = code == 53;
    axis.labelShown = 1;
    axis.data = StraightData(0, 0.75);
    axis.parents = {3};
    o.push_back(axis);
  }
  return o;
}

TEST_F(LegacyImportTest, CoordinateSystemsAreDefinedAgainWithTheirAxes) {
  Interact_InstallHooks();
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "Windows");
    OldHeader header;
    header.snap = 1;
    const Opened o = Open(OldWriter(big).Document(header, CoordSystem()));
    ASSERT_EQ(o.status, kErrOlderFormat);
    Sketch* s = Doc_GetPage(o.doc, 0);
    Doc_SetCurrentSketch(s, nullptr);
    SketchObject* system = nullptr;
    std::vector<SketchObject*> axes;
    for (SketchObject* x : Objects(s)) {
      if (x->kind == kKindCoordSys) system = x;
      if (x->kind == kKindAxis) axes.push_back(x);
    }
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(axes.size(), 2u);
    const auto* c = reinterpret_cast<CoordSysObject*>(system);
    EXPECT_DOUBLE_EQ(c->originX, 100);
    EXPECT_DOUBLE_EQ(c->originY, 200);
    EXPECT_DOUBLE_EQ(c->unitX, 60);
    EXPECT_EQ(system->colour, 0x808080u);
    EXPECT_EQ(s->snapPoints, 1u);
    SketchObject* first = static_cast<SketchObject*>(ObjList_At(system->parents, 0));
    SketchObject* second = static_cast<SketchObject*>(ObjList_At(system->parents, 1));
    EXPECT_DOUBLE_EQ(first->label.anchor, 1.0);
    EXPECT_DOUBLE_EQ(second->label.anchor, 0.0);
    EXPECT_EQ(first->hiddenState, kHiddenShown);
    EXPECT_NE(second->hiddenState, kHiddenShown);
    EXPECT_EQ(first->label.shown, 1);
  }
  // Without the definition (a program without its commands) they are
  // dropped.
  Legacy_InstallHooks(nullptr);
  const Opened o = Open(OldWriter(false).Document(OldHeader{}, CoordSystem()));
  EXPECT_EQ(o.status, kErrDroppedObject);
  ASSERT_NE(o.doc, nullptr);
  EXPECT_EQ(Objects(Doc_GetPage(o.doc, 0)).size(), 2u);
  Interact_InstallHooks();
}

// A locus of a segment's midpoint as one end runs on a circle: made over
// the chain between them, its samples from the old count.
std::vector<OldObject> Locus(int samples, int continuous, std::vector<uint16_t> parents) {
  std::vector<OldObject> o = {FreePoint(100, 100), FreePoint(150, 100)};
  o.push_back(OldCircle(1, 1, 2));
  o.push_back(OldPointOn(100, 150, 3));
  o.push_back(FreePoint(300, 60));
  o.push_back(Straight(2, 5, 4));  // from P to the far point
  OldObject mid;
  mid.typeCode = 7;
  mid.constructionCode = kOldMidpoint;
  mid.data = PointData(0, 0);
  mid.parents = {6};
  o.push_back(mid);
  OldObject locus;
  locus.typeCode = 3;
  locus.kindCode = 14;
  locus.constructionCode = 63;
  locus.data = {U16(0), U16(static_cast<uint32_t>(samples)), U8(0), U8(continuous)};
  locus.parents = parents;
  o.push_back(locus);
  return o;
}

TEST_F(LegacyImportTest, LociAreMadeOverTheirChain) {
  Interact_InstallHooks();
  struct Case {
    int samples, continuous;
    int32_t expected, drawnAsPoints;
  } cases[] = {{50, 1, 300, 0}, {50, 0, 50, 1}, {120, 1, 120, 0}};
  for (bool big : {false, true}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(testing::Message()
                   << (big ? "big-endian " : "Windows ") << k.samples << " " << k.continuous);
      const Opened o =
          Open(OldWriter(big).Document(OldHeader{}, Locus(k.samples, k.continuous, {3, 4, 7})));
      ASSERT_EQ(o.status, kErrOlderFormat);
      Sketch* s = Doc_GetPage(o.doc, 0);
      Doc_SetCurrentSketch(s, nullptr);
      const std::vector<SketchObject*> all = Objects(s);
      ASSERT_EQ(all.size(), 8u);
      SketchObject* locus = all[7];
      EXPECT_EQ(locus->type, kTypeLocus);
      // Traced, path, driver.
      EXPECT_EQ(ObjList_At(locus->parents, 0), all[6]);
      EXPECT_EQ(ObjList_At(locus->parents, 1), all[2]);
      EXPECT_EQ(ObjList_At(locus->parents, 2), all[3]);
      const auto* L = Obj_KindRecord<LocusObject>(locus);
      EXPECT_EQ(L->sampleCount, k.expected);
      EXPECT_EQ(L->drawnAsPoints, k.drawnAsPoints);
      EXPECT_EQ(locus->exists, 1);
    }
  }
  // A traced object that does not move with the driver, and too few parents.
  const Opened unchained = Open(OldWriter(false).Document(OldHeader{}, Locus(50, 1, {3, 4, 5})));
  EXPECT_EQ(unchained.status, kErrDroppedObject);
  EXPECT_EQ(Open(OldWriter(false).Document(OldHeader{}, Locus(50, 1, {3, 4}))).status, kErrDamaged);
}

// A calculation on an old coordinate readout reads the point's coordinate
// through a hidden measurement in the import's system, one for both of
// its uses; without a system the document is damaged.
TEST_F(LegacyImportTest, CalculationsReadCoordinatesThroughHiddenMeasurements) {
  Interact_InstallHooks();
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "Windows");
    std::vector<OldObject> o = CoordSystem();  // 1 O, 2 its unit point, 3 the system, 4, 5 axes
    o.push_back(FreePoint(220, 140, "A"));
    o.push_back(Measurement(big, 16, {6, 3}, "A: "));  // its coordinates
    // x + x - y
    o.push_back(
        Calculation(big, {0xFED3, 0xFF9C, 0xFFFF, 0xFED3, 0xFF9C, 0xFFFE, 0xFED2, 0xFF9C}, {7}));
    const Opened opened = Open(OldWriter(big).Document(OldHeader{}, o));
    ASSERT_EQ(opened.status, kErrOlderFormat);
    Sketch* s = Doc_GetPage(opened.doc, 0);
    Doc_SetCurrentSketch(s, nullptr);
    SketchObject* calc = nullptr;
    std::vector<SketchObject*> readouts;
    for (SketchObject* x : Objects(s)) {
      if (x->kind == kKindCalculation) calc = x;
      if (x->type == kTypeXCoordinate || x->type == kTypeYCoordinate) readouts.push_back(x);
    }
    ASSERT_NE(calc, nullptr);
    ASSERT_EQ(readouts.size(), 2u);
    for (SketchObject* r : readouts) EXPECT_EQ(r->hiddenState, kHiddenBySystem);
    uint16_t n = 0;
    ObjList_GetCount(calc->parents, &n);
    EXPECT_EQ(n, 2u);  // the readout of the old object is read by no token
    // x = 2 units, y = 1 unit (up) from the origin at (100, 200), 60 pixels a unit.
    EXPECT_NEAR(Measure_ValuePart(calc)->value, 2 + 2 - 1, 1e-9);
  }
  std::vector<OldObject> none = {FreePoint(220, 140), FreePoint(100, 100)};
  OldObject twoParents = Straight(2, 1, 2);
  none.push_back(twoParents);
  none.push_back(Calculation(false, {0xFED3, 0xFF9C}, {3}));
  EXPECT_EQ(Open(OldWriter(false).Document(OldHeader{}, none)).status, kErrDamaged);
}

// A line at a value along an axis stands on two hidden points in the
// coordinate system, across the axis from each other.
TEST_F(LegacyImportTest, LinesAtAValueStandOnHiddenPoints) {
  Interact_InstallHooks();
  for (bool big : {false, true}) {
    for (int code : {57, 58}) {
      SCOPED_TRACE(testing::Message() << (big ? "big-endian " : "Windows ") << code);
      std::vector<OldObject> o = CoordSystem();  // origin (100, 200), 60 pixels a unit
      o.push_back(Calculation(big, {2}, {}));
      OldObject line = Straight(0, 6, 3);
      line.constructionCode = code;
      o.push_back(line);
      const Opened opened = Open(OldWriter(big).Document(OldHeader{}, o));
      ASSERT_EQ(opened.status, kErrOlderFormat);
      Sketch* s = Doc_GetPage(opened.doc, 0);
      Doc_SetCurrentSketch(s, nullptr);
      const std::vector<SketchObject*> all = Objects(s);
      SketchObject* last = all.back();
      ASSERT_EQ(last->type, kTypeLine);
      EXPECT_EQ(last->exists, 1);
      for (uint16_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto* p = static_cast<SketchObject*>(ObjList_At(last->parents, i));
        EXPECT_EQ(p->hiddenState, kHiddenBySystem);
        const auto* point = reinterpret_cast<PointObject*>(p);
        if (code == 57) {
          EXPECT_NEAR(point->x, 220, 1e-9);  // x = 2
        } else {
          EXPECT_NEAR(point->y, 80, 1e-9);  // y = 2, upwards
        }
      }
    }
  }
}

// Memory running out anywhere in an import gives up with 100 or keeps what
// was made, and leaks nothing.
TEST_F(LegacyImportTest, RunningOutOfMemoryLeaksNothing) {
  for (int page = 0; page < 12; ++page) {
    const bool big = page % 2 == 1;
    SCOPED_TRACE(big ? "big-endian" : "Windows");
    std::vector<OldObject> objectsOnFile = EveryKind();
    if (page >= 2 && page < 4) {
      objectsOnFile = Values(big);
      objectsOnFile.pop_back();  // every one imported
    }
    if (page >= 4 && page < 6) objectsOnFile = Transforms();
    if (page >= 6 && page < 8) objectsOnFile = Buttons();
    if (page >= 8 && page < 10) {
      objectsOnFile = Values(big);
      objectsOnFile.resize(3);
      objectsOnFile.push_back(Table(2.5f, {3}));
    }
    size_t expected = objectsOnFile.size();
    if (page >= 10) {
      // A free point animated along the circle: Q, R and B1 to B6 more.
      objectsOnFile = Buttons();
      objectsOnFile[7] = Button(3, 1, {1}, {{1, 3, 0, 0}});
      expected = objectsOnFile.size() + 8;
    }
    const Bytes file = OldWriter(big).Document(OldHeader{}, objectsOnFile);
    size_t objects = 0;
    StreamHandle h = 0;
    const int64_t failed = ForEachFailingAllocation(
        [&] {
          void* block = Mem_Alloc(file.size(), 0);
          std::memcpy(block, file.data(), file.size());
          ASSERT_EQ(Stream_OpenOnBuffer(block, static_cast<uint32_t>(file.size()), &h), kErrNone);
        },
        [&] {
          DocContainer* back = nullptr;
          int32_t copy = 0;
          char* message = nullptr;
          const ErrorCode status = DocFile_Read(h, &back, &copy, nullptr, &message, 0);
          Mem_Free(message);
          Stream_FreeMemory(h);
          objects = back ? Objects(Doc_GetPage(back, 0)).size() : 0;
          Doc_FreeContainer(back);
          return status == kErrOlderFormat ? 0 : static_cast<int32_t>(status);
        },
        [&](int32_t status) {
          EXPECT_TRUE(status == kErrOutOfMemory || status == kErrDroppedObject) << status;
          EXPECT_LT(objects, expected);
        },
        false);
    EXPECT_GT(failed, 0);
    EXPECT_EQ(objects, expected);
  }
}

// Text boxes keep their text, place and style: the old point sizes were
// of a 72-pixel inch on the other platform only; black whatever their
// colour. A size that does not hold the text is damage.
TEST_F(LegacyImportTest, TextBoxesKeepTheirTextPlaceAndStyle) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "Windows");
    OldObject box;
    SetTextBox(&box, big, "Hi\rthere", 6);
    box.bounds[0] = 30;
    box.bounds[1] = 40;
    box.bounds[2] = 200;
    box.bounds[3] = 60;
    box.fontStyle = 1 | 4;
    box.fontSize = 12;
    box.colour = 5;
    const Opened o = Open(OldWriter(big).Document(OldHeader{}, {box, FreePoint(1, 2)}));
    ASSERT_EQ(o.status, kErrOlderFormat);
    Sketch* s = Doc_GetPage(o.doc, 0);
    Doc_SetCurrentSketch(s, nullptr);
    const std::vector<SketchObject*> all = Objects(s);
    ASSERT_EQ(all.size(), 2u);
    SketchObject* t = all[0];
    EXPECT_EQ(t->type, kTypeFree);
    EXPECT_EQ(t->kind, kKindTextBox);
    EXPECT_EQ(t->colour, 0u);
    EXPECT_EQ(t->bounds.left, 30);
    EXPECT_EQ(t->bounds.top, 40);
    const TextPart* text = TextBox_Part(t);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->caption, nullptr);
    EXPECT_EQ(text->captionStyle.bold, 2);
    EXPECT_EQ(text->captionStyle.italic, 1);
    EXPECT_EQ(text->captionStyle.underline, 2);
    EXPECT_EQ(text->captionStyle.font, 1);
    EXPECT_EQ(text->captionStyle.pointSize, big ? 12 : 16);
  }
  OldObject box;
  SetTextBox(&box, true, "Hi", 0, -1);
  EXPECT_EQ(Open(OldWriter(true).Document(OldHeader{}, {box})).status, kErrDamaged);
}

// The font table at the end of a Windows document maps the old font
// numbers to this machine's fonts by their names; a number it does not
// name, a document without one and one cut inside it give font 1 with the
// other fields kept.
class LegacyFontTest : public LegacyImportTest {
 protected:
  void SetUp() override {
    LegacyImportTest::SetUp();
    TestFonts::Build({{"DejaVu Sans", kTestSwiss}, {"DejaVu Serif", kTestSwiss}});
  }
  void TearDown() override {
    LegacyImportTest::TearDown();
    TestFonts::Free();
  }
};

TEST_F(LegacyFontTest, TheFontTableMapsTheOldFontNumbers) {
  // The last face, which the table holds once.
  const int16_t serif = static_cast<int16_t>(Font_Count());
  ASSERT_GE(serif, 2);
  uint8_t ref[64] = {};
  ASSERT_GT(Font_GetStoredRef(ref, serif), 0);
  const std::string second(reinterpret_cast<const char*>(ref + 2));
  ASSERT_EQ(second, "DejaVu Serif");
  const auto box = [](int font, const char* text) {
    OldObject b;
    SetTextBox(&b, false, text);
    b.fontNumber = font;
    b.fontStyle = 1;
    b.fontSize = 12;
    return b;
  };
  const std::vector<OldObject> objects = {box(7, "seven"), box(9, "nine")};
  const Bytes table = OldWriter::FontTable({{3, "No Such Face At All"}, {7, second}});
  struct Case {
    const char* what;
    Bytes file;
    int16_t seven, nine;
  };
  Bytes cut =
      OldWriter(false).Block(77, {1, 2, 3}).Block(2001, table).Document(OldHeader{}, objects);
  cut.resize(cut.size() - 6 - 20);  // inside the font table
  const Case cases[] = {
      {"a table after another block",
       OldWriter(false).Block(77, {1, 2, 3}).Block(2001, table).Document(OldHeader{}, objects),
       serif, 1},
      {"no table", OldWriter(false).Document(OldHeader{}, objects), 1, 1},
      {"cut inside the table", cut, 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Opened o = Open(k.file);
    ASSERT_EQ(o.status, kErrOlderFormat);
    Sketch* s = Doc_GetPage(o.doc, 0);
    Doc_SetCurrentSketch(s, nullptr);
    const std::vector<SketchObject*> all = Objects(s);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(TextBox_Part(all[0])->captionStyle.font, k.seven);
    EXPECT_EQ(TextBox_Part(all[1])->captionStyle.font, k.nine);
    for (SketchObject* t : all) {
      EXPECT_EQ(TextBox_Part(t)->captionStyle.bold, 2);
      EXPECT_EQ(TextBox_Part(t)->captionStyle.pointSize, 16);
    }
  }
}

TEST(LegacyParents, ArrangementsOrderTheCollectedParents) {
  SketchObject* A = reinterpret_cast<SketchObject*>(0x10);
  SketchObject* B = reinterpret_cast<SketchObject*>(0x20);
  SketchObject* C = reinterpret_cast<SketchObject*>(0x30);
  SketchObject* D = reinterpret_cast<SketchObject*>(0x40);
  struct Case {
    int32_t arrangement;
    std::vector<SketchObject*> in, out;
  } cases[] = {
      {0, {A, B, C}, {A, B, C}},
      {1, {A, B, C}, {C, B, A}},
      {2, {A, B}, {A, B, B}},
      {3, {A, B, C, D}, {A, C, D, B}},
      {4, {A, B, C}, {B, A, C}},
      {5, {A, B, C}, {C, A, B, C}},
      {6, {A, B, C, D}, {C, A, B, D}},
      // Too few for the arrangement: none of them may be read past the list.
      {2, {A}, {}},
      {3, {A}, {}},
      {6, {A, B}, {}},
      {0, {}, {}},
      {7, {A, B}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.arrangement);
    SketchObject* list[8] = {};
    const int32_t n = Legacy_ArrangeParents(k.in.data(), static_cast<int32_t>(k.in.size()),
                                            k.arrangement, list, 8);
    if (k.out.empty()) {
      EXPECT_EQ(n, -1);
      continue;
    }
    ASSERT_EQ(n, static_cast<int32_t>(k.out.size()));
    EXPECT_EQ(std::vector<SketchObject*>(list, list + n), k.out);
  }
  SketchObject* small[2];
  SketchObject* in[2] = {A, B};
  EXPECT_EQ(Legacy_ArrangeParents(in, 2, 2, small, 2), -1);  // no room for three
}

TEST(LegacyPalette, SevenGroupsOfFourShadesAndWhite) {
  EXPECT_EQ(Legacy_PaletteColor(0), 0u);
  EXPECT_EQ(Legacy_PaletteColor(5), 0x0000FFu);
  EXPECT_EQ(Legacy_PaletteColor(14), 0xFF6060u);
  EXPECT_EQ(Legacy_PaletteColor(24), 0x00C0C0u);
  EXPECT_EQ(Legacy_PaletteColor(28), kWhite);
  EXPECT_EQ(Legacy_PaletteColor(29), 0u);
  EXPECT_EQ(Legacy_PaletteColor(255), 0u);
}

// The fuzz targets' seeds are what the writer above makes; with
// TRV_WRITE_LEGACY_SEEDS set they are written again.
TEST(LegacySeeds, TheFuzzSeedsAreTheWritersDocuments) {
  OldHeader three;
  three.count = 3;
  OldObject e;
  e.kindCode = 255;
  for (bool big : {false, true}) {
    OldObject box;
    SetTextBox(&box, big, "a\r\nb;c", 3);
    box.bounds[2] = 80;
    box.fontSize = 10;
    std::vector<OldObject> lineAtValue = CoordSystem();
    lineAtValue.push_back(Calculation(big, {2}, {}));
    lineAtValue.push_back(Straight(0, 6, 3));
    lineAtValue.back().constructionCode = 57;
    std::vector<OldObject> along = Buttons();
    along[7] = Button(3, 2, {1, 4}, {{1, 3, 1, 0}, {4, 3, 0, 2}});
    const std::string folder = big ? "fuzz/seeds/legacy_other" : "fuzz/seeds/legacy_windows";
    const std::pair<const char*, Bytes> seeds[] = {
        {"every_kind", OldWriter(big).Document(OldHeader{}, EveryKind())},
        {"end_record", OldWriter(big).Document(three, {FreePoint(1, 1), e, FreePoint(2, 2)})},
        {"text_box", OldWriter(big).Document(OldHeader{}, {box, FreePoint(1, 1)})},
        {"values", OldWriter(big).Document(OldHeader{}, Values(big))},
        {"transforms", OldWriter(big).Document(OldHeader{}, Transforms())},
        {"arcs", OldWriter(big).Document(OldHeader{}, Arcs(big))},
        {"buttons", OldWriter(big).Document(OldHeader{}, Buttons())},
        {"animate_along", OldWriter(big).Document(OldHeader{}, along)},
        {"line_at_value", OldWriter(big).Document(OldHeader{}, lineAtValue)},
        {"table", OldWriter(big).Document(OldHeader{}, {FreePoint(1, 1), Table(2.5f, {})})},
        {"coordinates", OldWriter(big).Document(OldHeader{}, CoordSystem())},
        {"locus", OldWriter(big).Document(OldHeader{}, Locus(50, 1, {3, 4, 7}))},
        {"fonts", OldWriter(big)
                      .Block(2001, OldWriter::FontTable({{7, "DejaVu Serif"}}))
                      .Document(OldHeader{}, {box, FreePoint(1, 1)})},
    };
    for (const auto& [name, bytes] : seeds) {
      SCOPED_TRACE(folder + "/" + name);
      const std::string path = folder + "/" + name;
      if (std::getenv("TRV_WRITE_LEGACY_SEEDS")) {
        std::filesystem::create_directories(folder);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
      }
      std::ifstream in(path, std::ios::binary);
      ASSERT_TRUE(in.good());
      const Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(stored, bytes);
    }
  }
}

}  // namespace
