// The Parametric Color command driven through its dialog's answers: one
// coloured copy per selected object in one undo step with the sources
// hidden, colours that follow their values, the options remembered for the
// next use, the copies stored and opened again, and the refusals that change
// nothing.
#include "engine/commands/param_color_command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/doc/doc.h"
#include "engine/doc/undo_replay.h"
#include "engine/graph/obj_recompute.h"
#include "engine/model/current_sketch.h"
#include "engine/sketch/selection.h"
#include "measure/param_color.h"
#include "measure/parameters.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "tests/engine/base/mem_fixture.h"
#include "tests/measure/calc_fixture.h"

namespace {

struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

class ParamColorCommandTest : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    page->visibleRect = {0, 0, 640, 480};
    a = Point(100, 100);
    b = Point(200, 100);
    c = Point(150, 180);
    polygon = Make(kTypePolygon, {a, b, c});
    ASSERT_NE(polygon, nullptr);
  }

  SketchObject* Value(double v) {
    ObjCreationStatus status = -1;
    SketchObject* o =
        calc_test::Create(kTypeCalculation, calc_test::Number(v), 0, kCalcExprCalculation, &status);
    EXPECT_NE(o, nullptr);
    return o;
  }
  void Select(std::initializer_list<SketchObject*> objects) {
    Sel_Clear();
    for (SketchObject* o : objects) Sel_Add(o);
  }
  void SetValue(SketchObject* p, double v) {
    ASSERT_EQ(Param_SetValue(p, v, 0), 0);
    p->scratch = nullptr;
    SketchObject* chain = p;
    if (Obj_CollectAffected(&chain, 1) > 0) Obj_RecomputeChain(chain, 1, nullptr);
  }
  // The dialog answers once: `edit` sees the record and changes it.
  void Answer(std::function<void(ParamColorRecord*)> edit, int32_t ok = 1) {
    fake::DialogAnswer answer;
    answer.result = ok;
    answer.edit = [edit](void* record, HostApplyCallback) {
      if (edit) edit(static_cast<ParamColorRecord*>(record));
    };
    host.dialogAnswers.push_back(answer);
  }
  static void Choose(ParamColorRecord* r, int32_t form, int32_t mode, double lo, double hi) {
    r->fields[kParamColorFieldForm].value.i = form;
    r->fields[kParamColorFieldRangeMode].value.i = mode;
    r->fields[kParamColorFieldMinimum].value.d = lo;
    r->fields[kParamColorFieldMaximum].value.d = hi;
  }
  std::vector<SketchObject*> Copies(Sketch* s) const {
    std::vector<SketchObject*> copies;
    for (SketchObject* o : Objects(s)) {
      if (o->type == kTypeParametricColour) copies.push_back(o);
    }
    return copies;
  }
  static Rgb ColourOf(const SketchObject* o) {
    return {static_cast<int>(o->colour & 0xFF), static_cast<int>((o->colour >> 8) & 0xFF),
            static_cast<int>((o->colour >> 16) & 0xFF)};
  }
  static Rgb Spectrum(double v, double lo, double hi, int32_t mode, int32_t spectrum) {
    uint8_t rgb[3];
    ParamColor_SpectrumToRgb(v, lo, hi, mode, spectrum, rgb);
    return {rgb[0], rgb[1], rgb[2]};
  }

  SketchObject* a = nullptr;
  SketchObject* b = nullptr;
  SketchObject* c = nullptr;
  SketchObject* polygon = nullptr;
};

// One value over a polygon and a point: two copies of their kinds in one
// undo step, the sources hidden by the system, the values deselected; the
// colours follow the value; undo and redo give the saved bytes back; the
// copies are stored and read back with their colour.
TEST_F(ParamColorCommandTest, OneValueColoursACopyOfEachObject) {
  SketchObject* t = Value(2);
  Select({t, polygon, a});
  const Bytes before = Saved(doc);
  Answer([](ParamColorRecord* r) {
    // As at program start.
    EXPECT_EQ(r->fields[kParamColorFieldForm].value.i, 0);
    EXPECT_EQ(r->fields[kParamColorFieldRangeMode].value.i, kParamColorBounce);
    EXPECT_EQ(r->fields[kParamColorFieldMinimum].value.d, 0);
    EXPECT_EQ(r->fields[kParamColorFieldMaximum].value.d, 1);
    Choose(r, 0, kParamColorClamp, 0, 10);
  });
  EXPECT_EQ(ParamColor_Command(0), 1);
  const Bytes made = Saved(doc);
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].kind, kDialogParamColor);
  EXPECT_EQ(host.dialogs[0].helpTopic, kHelpParamColor);
  const std::vector<SketchObject*> copies = Copies(page);
  ASSERT_EQ(copies.size(), 2u);
  for (SketchObject* copy : copies) {
    SketchObject* source = Obj_Parent(copy, 0);
    SCOPED_TRACE(source == polygon ? "polygon" : "point");
    EXPECT_TRUE(source == polygon || source == a);
    EXPECT_EQ(copy->kind, source->kind);
    EXPECT_EQ(copy->objClass, source->objClass);
    EXPECT_EQ(Obj_Parent(copy, 1), t);
    EXPECT_EQ(source->hiddenState, kHiddenBySystem);
    EXPECT_EQ(ParamColor_TargetOf(copy), source);
    EXPECT_TRUE(Sel_IsSelected(copy));
    EXPECT_EQ(copy->exists, 1);
    EXPECT_EQ(ObjList_GetWord(copy->data, 0), kParamColorSpectrum | kParamColorClamp);
    EXPECT_EQ(ColourOf(copy), Spectrum(2, 0, 10, kParamColorClamp, 1));
  }
  EXPECT_FALSE(Sel_IsSelected(t));
  EXPECT_EQ(ParamColor_TargetOf(polygon), nullptr);

  SetValue(t, 9);
  EXPECT_EQ(ColourOf(copies[0]), Spectrum(9, 0, 10, kParamColorClamp, 1));
  EXPECT_NE(ColourOf(copies[0]), Spectrum(2, 0, 10, kParamColorClamp, 1));
  const Bytes after = Saved(doc);

  const Opened back = Open(after);
  ASSERT_EQ(back.status, 0) << back.message;
  {
    DocSketchScope scope(Doc_GetPage(back.doc, 0));
    const std::vector<SketchObject*> read = Copies(Doc_GetPage(back.doc, 0));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(ColourOf(read[0]), Spectrum(9, 0, 10, kParamColorClamp, 1));
    EXPECT_EQ(read[1]->kind, copies[1]->kind);
    EXPECT_EQ(ObjList_GetWord(read[0]->data, 0), kParamColorSpectrum | kParamColorClamp);
    EXPECT_DOUBLE_EQ(ObjList_GetDouble(read[0]->data, 3), 10);
    // Read back, the copy follows its value again.
    SketchObject* value = Obj_Parent(read[0], 1);
    SetValue(value, 4);
    EXPECT_EQ(ColourOf(read[0]), Spectrum(4, 0, 10, kParamColorClamp, 1));
  }
  Doc_SetCurrentSketch(page, nullptr);

  SetValue(t, 2);
  ASSERT_EQ(Undo_Command(0), 0);
  EXPECT_TRUE(Saved(doc) == before) << "undo";
  EXPECT_TRUE(Copies(page).empty());
  EXPECT_EQ(polygon->hiddenState, kHiddenShown);
  ASSERT_EQ(Undo_Command(1), 0);
  // The copies come back in the order they were made.
  EXPECT_TRUE(Saved(doc) == made) << "redo";
  EXPECT_EQ(Copies(page).size(), 2u);
  // Hidden by the system again: Show All Hidden leaves it alone.
  EXPECT_EQ(polygon->hiddenState, kHiddenBySystem);
  EXPECT_EQ(page->hiddenCount, 0);
}

// Three values as hue, saturation and value: the value selected first is
// the hue. The options chosen are where the next use of either dialog
// starts: the range for both, the forms each their own.
TEST_F(ParamColorCommandTest, ThreeValuesAndTheOptionsRemembered) {
  SketchObject* hue = Value(1);  // hue exactly 1 is the end of the last sector
  SketchObject* saturation = Value(0.5);
  SketchObject* value = Value(0.8);
  Select({hue, saturation, value, polygon});
  Answer([](ParamColorRecord* r) { Choose(r, 1, kParamColorClamp, 0, 1); });
  EXPECT_EQ(ParamColor_Command(0), 1);
  EXPECT_EQ(host.dialogs.back().kind, kDialogParamColor3);
  EXPECT_EQ(host.dialogs.back().helpTopic, kHelpParamColor3);
  const std::vector<SketchObject*> copies = Copies(page);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(Obj_Parent(copies[0], 3), hue);
  EXPECT_EQ(ObjList_GetWord(copies[0]->data, 0), kParamColorHsv | kParamColorClamp);
  // v, v(1 - s), v: the magenta that the last sector gives at its end.
  EXPECT_EQ(ColourOf(copies[0]), (Rgb{204, 102, 204}));

  // A chain of copies has the first source at its root.
  Select({hue, saturation, value, copies[0]});
  Answer([](ParamColorRecord* r) {
    EXPECT_EQ(r->fields[kParamColorFieldForm].value.i, 1);
    EXPECT_EQ(r->fields[kParamColorFieldRangeMode].value.i, kParamColorClamp);
    Choose(r, 0, kParamColorWrap, -2, 2);
  });
  EXPECT_EQ(ParamColor_Command(0), 1);
  SketchObject* second = Copies(page).back();
  EXPECT_EQ(Obj_Parent(second, 0), copies[0]);
  EXPECT_EQ(ParamColor_TargetOf(second), polygon);
  EXPECT_EQ(ObjList_GetWord(second->data, 0), kParamColorRgb | kParamColorWrap);

  Select({hue, b});
  Answer(
      [](ParamColorRecord* r) {
        EXPECT_EQ(r->fields[kParamColorFieldForm].value.i, 0);  // the one-value record's own
        EXPECT_EQ(r->fields[kParamColorFieldRangeMode].value.i, kParamColorBounce);
        EXPECT_EQ(r->fields[kParamColorFieldMinimum].value.d, -2);
        EXPECT_EQ(r->fields[kParamColorFieldMaximum].value.d, 2);
      },
      0);
  EXPECT_EQ(ParamColor_Command(0), 0);
}

// Nothing colourable, two values, Cancel and an empty range change
// nothing; a cancelled or empty range is not remembered.
TEST_F(ParamColorCommandTest, RefusalsChangeNothing) {
  SketchObject* p = Value(1);
  SketchObject* q = Value(2);
  const Bytes before = Saved(doc);
  struct Case {
    const char* what;
    std::vector<SketchObject*> selected;
    bool asks;
    int32_t ok;
    double lo, hi;
  };
  const Case cases[] = {
      {"values only", {p, q}, false, 1, 0, 5},      {"two values", {p, q, polygon}, false, 1, 0, 5},
      {"no value", {polygon}, false, 1, 0, 5},      {"cancel", {p, polygon}, true, 0, 0, 5},
      {"empty range", {p, polygon}, true, 1, 3, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Sel_Clear();
    for (SketchObject* o : k.selected) Sel_Add(o);
    const size_t runs = host.dialogs.size();
    Answer(
        [&](ParamColorRecord* r) {
          EXPECT_EQ(r->fields[kParamColorFieldMaximum].value.d, 1);
          Choose(r, 0, kParamColorClamp, k.lo, k.hi);
        },
        k.ok);
    EXPECT_EQ(ParamColor_Command(0), 0);
    EXPECT_EQ(host.dialogs.size(), runs + (k.asks ? 1 : 0));
    if (!k.asks) host.dialogAnswers.clear();
    EXPECT_TRUE(Copies(page).empty());
    for (SketchObject* o : k.selected) EXPECT_TRUE(Sel_IsSelected(o));
  }
  Sel_Clear();
  EXPECT_TRUE(Saved(doc) == before);
}

// Memory running out at any allocation of the command leaves the document
// as it was, selection included; once there is enough, the copies are made.
TEST_F(ParamColorCommandTest, OutOfMemoryChangesNothing) {
  SketchObject* t = Value(2);
  Select({t, polygon, a});
  const Bytes before = Saved(doc);
  const int64_t failures = ForEachFailingAllocation(
      [&] {
        Select({t, polygon, a});
        Answer([](ParamColorRecord* r) { Choose(r, 0, kParamColorClamp, 0, 10); });
      },
      [&] { return ParamColor_Command(0) == 1 ? 0 : 1; },
      [&](int32_t) {
        host.dialogAnswers.clear();
        EXPECT_TRUE(Copies(page).empty());
        EXPECT_EQ(polygon->hiddenState, kHiddenShown);
        EXPECT_TRUE(Saved(doc) == before);
      });
  EXPECT_GT(failures, 0);
  EXPECT_EQ(Copies(page).size(), 2u);
}

}  // namespace
