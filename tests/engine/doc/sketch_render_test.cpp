#include <string>
#include <vector>

#include "engine/doc/doc.h"
#include "tests/engine/doc/sketch_test_util.h"
#include "tests/support/recording_draw.h"

namespace {

using Drawing = std::vector<std::string>;

class RenderTest : public CurrentSketchTest {
 protected:
  SketchObject* Add(const char* name, int32_t kind, int32_t layer,
                    ShortRect bounds = {10, 10, 20, 20}) {
    SketchObject* o = AddObject(s, kind, layer, bounds);
    rec.Name(o, name);
    return o;
  }

  const ShortRect everywhere = {0, 0, 500, 500};
};

// Each layer shows its selection by its mode: highlights before the layer's
// objects (mode 0), after them (1), or after them in place of the selected
// objects (2). Highlighted objects wait for the end of their layer, at most
// two, the second drawn first.
TEST_F(RenderTest, ScreenDrawsLayerByLayerWithDeferredHighlights) {
  Select(s, Add("P1", kKindPolygon, 2));
  Add("P2", kKindPolygon, 2);
  Select(s, Add("A1", kKindAxis, 5));
  Add("A2", kKindAxis, 5);
  Select(s, Add("T1", kKindTable, 7));
  Add("T2", kKindTable, 7);
  SketchObject* x = Add("X", kKindPoint, 11);
  SketchObject* y = Add("Y", kKindPoint, 11);
  SketchObject* z = Add("Z", kKindPoint, 11);
  SketchObject* w = Add("W", kKindPoint, 11);
  for (SketchObject* o : {x, y, z}) o->colourState |= kColourStateHighlighted;
  ShowLabel(x, {0, -10, 8, 8});
  ShowLabel(w, {0, -10, 8, 8});
  w->traced = 1;
  w->motionRole = 1;

  Sketch_Draw(rec.Context(), &everywhere);
  EXPECT_EQ(rec.Drawing(), (Drawing{
                               "draw P1", "draw P2", "pen+ 2",  "look P1", "pen- 2",   // mode 1
                               "pen+ 5",  "look A1", "pen- 5",  "draw A1", "draw A2",  // mode 0
                               "draw T2", "pen+ 7",  "look T1", "pen- 7",              // mode 2
                               "label X", "draw Z",  "draw W",  "trace W", "label W",  // X, Y wait
                               "draw Y",  "draw X",
                           }));
}

TEST_F(RenderTest, OnlyObjectsMeetingTheGrownAreaAreDrawn) {
  Add("near", kKindPoint, 11, {80, 80, 94, 94});   // within 7 pixels of the area
  Add("apart", kKindPoint, 11, {80, 80, 93, 93});  // just outside the grown area
  SketchObject* labelled = Add("labelled", kKindPoint, 11, {300, 300, 310, 310});
  ShowLabel(labelled, {-200, -200, 10, 10});  // its label lies in the area
  Add("hidden", kKindPoint, 11, {150, 150, 160, 160})->hiddenState = kHiddenByUser;
  Add("undefined", kKindPoint, 11, {150, 150, 160, 160})->exists = 0;
  Add("inside", kKindPoint, 11, {150, 150, 160, 160});

  const ShortRect area = {100, 100, 200, 200};
  Sketch_Draw(nullptr, &area);
  EXPECT_EQ(rec.Drawing(),
            (Drawing{"draw near", "draw labelled", "label labelled", "draw inside"}));

  // The extents cover every shown object and label, wherever the area was.
  EXPECT_EQ(s->extents.left, 80);
  EXPECT_EQ(s->extents.top, 80);
  EXPECT_EQ(s->extents.right, 310);
  EXPECT_EQ(s->extents.bottom, 310);
  EXPECT_EQ(fake::CallCount("Host_ScheduleViewExtents"), 1);
  Sketch_Draw(nullptr, &area);
  EXPECT_EQ(fake::CallCount("Host_ScheduleViewExtents"), 1);  // unchanged
}

// Whether an object is drawn depends on where it shows (its bounds); the
// second extent only feeds the content extents. A grid covers everything
// but keeps an empty second extent; a line shows far beyond its two points.
TEST_F(RenderTest, ObjectsMeetTheAreaByTheirBoundsNotTheirSecondExtent) {
  SketchObject* grid = Add("grid", kKindCoordSys, 4, {-20000, -20000, 20000, 20000});
  grid->secondExtent = kShortRectEmpty;
  SketchObject* line = Add("line", kKindStraight, 6, {0, 150, 500, 160});
  line->secondExtent = {300, 300, 320, 320};  // its defining points, away from the area
  SketchObject* away = Add("away", kKindStraight, 6, {300, 300, 320, 320});
  away->secondExtent = {120, 120, 130, 130};

  for (int32_t mode : {kRenderScreen, kRenderPrint}) {
    rec.Clear();
    const ShortRect area = {100, 100, 200, 200};
    Sketch_Render(nullptr, &area, mode, 1.0);
    const char* verb = mode == kRenderScreen ? "draw " : "print ";
    EXPECT_EQ(rec.Drawing(), (Drawing{std::string(verb) + "grid", std::string(verb) + "line"}))
        << mode;
  }
  // The extents still come from the second extents.
  EXPECT_EQ(s->extents.left, 120);
  EXPECT_EQ(s->extents.top, 120);
  EXPECT_EQ(s->extents.right, 320);
  EXPECT_EQ(s->extents.bottom, 320);
}

TEST_F(RenderTest, EmptyAreaDrawsNothingExceptForAMetafile) {
  Select(s, Add("A", kKindPoint, 11, {0, 0, 4, 4}));
  s->extents = {1, 2, 3, 4};
  const ShortRect empty = {0, 0, 0, 0};
  Sketch_Draw(nullptr, &empty);
  Sketch_Print(nullptr, &empty, 1.0);
  EXPECT_TRUE(rec.Drawing().empty());
  EXPECT_EQ(s->extents.right, 3);

  // Grown by 7 pixels the empty area still meets objects near it.
  Sketch_Render(rec.MetafileContext(), &empty, kRenderMetafile, 1.0);
  EXPECT_EQ(rec.Drawing(), (Drawing{"group+", "print A", "group-"}));
}

TEST_F(RenderTest, PrintDrawsEveryShownObjectThroughItsPrintSlot) {
  SketchObject* a = Add("A", kKindPoint, 11);
  ShowLabel(a, {0, 0, 5, 5});
  Select(s, a);
  Add("rule", kKindIterRule, 3);  // a kind without a print slot
  Select(s, Add("P", kKindPolygon, 2));
  Add("Q", kKindPolygon, 2);
  Add("T", kKindTable, 7)->colourState |= kColourStateHighlighted;

  Sketch_Print(nullptr, &everywhere, 2.0);
  EXPECT_EQ(rec.Drawing(), (Drawing{"print P", "print Q", "print T", "print A", "label A"}));

  // The metafile of the selection groups each object.
  rec.Clear();
  Sketch_Render(rec.MetafileContext(), &everywhere, kRenderMetafile, 1.0);
  EXPECT_EQ(rec.Drawing(),
            (Drawing{"group+", "print P", "group-", "group+", "print A", "group-", "label A"}));

  // Neither touches the extents.
  EXPECT_EQ(fake::CallCount("Host_ScheduleViewExtents"), 0);
}

TEST_F(RenderTest, ExportMetafileRendersTheExtentsWithinTheVisibleRect) {
  Select(s, Add("in", kKindPoint, 11, {10, 10, 20, 20}));
  Select(s, Add("out", kKindPoint, 11, {600, 600, 610, 610}));
  s->extents = {10, 10, 610, 610};
  HostDoc doc;
  s->hostDocument = &doc;
  Sketch_ExportMetafile(rec.MetafileContext());
  EXPECT_EQ(rec.Drawing(), (Drawing{"group+", "print in", "group-"}));
  EXPECT_EQ(fake::CallCount("Host_UpdateVisibleRect"), 1);
  s->hostDocument = nullptr;
}

TEST_F(RenderTest, HighlightPenOnlyAroundSelectedObjectsInTheArea) {
  SketchObject* gone = Add("gone", kKindPolygon, 2);
  gone->exists = 0;
  Select(s, gone);
  Select(s, Add("far", kKindPolygon, 2, {300, 300, 310, 310}));
  Add("plain", kKindPolygon, 2);
  const ShortRect area = {0, 0, 100, 100};
  Sketch_DrawLayerHighlights(nullptr, &area, 2);
  EXPECT_TRUE(rec.Drawing().empty());
  Select(s, Add("near", kKindPolygon, 2));
  Sketch_DrawLayerHighlights(nullptr, &area, 2);
  EXPECT_EQ(rec.Drawing(), (Drawing{"pen+ 2", "look near", "pen- 2"}));
}

TEST_F(RenderTest, OverlayHooksRunOldestFirstAfterTheLayers) {
  Add("A", kKindPoint, 11);
  static std::vector<std::string>* order;
  std::vector<std::string> calls;
  order = &calls;
  struct NamedHook {
    DrawHook hook;
    const char* name;
    bool removeItself;
  };
  auto callback = [](DrawHook* hook, const ShortRect*, ViewContext*) {
    auto* named = reinterpret_cast<NamedHook*>(hook);
    order->push_back(named->name);
    if (named->removeItself) Obj_RemoveDrawHook(hook);
  };
  Sketch* other = NewSketch();
  NamedHook first{{}, "first", true};
  NamedHook second{{}, "second", false};
  NamedHook elsewhere{{}, "elsewhere", false};
  NamedHook third{{}, "third", false};
  Obj_AddDrawHook(&first.hook, callback, nullptr);
  Obj_AddDrawHook(&second.hook, callback, s);
  Obj_AddDrawHook(&elsewhere.hook, callback, other);
  Obj_AddDrawHook(&third.hook, callback, nullptr);

  Sketch_Draw(nullptr, &everywhere);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));
  calls.clear();
  Sketch_Draw(nullptr, &everywhere);
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "third"}));
  Obj_RemoveDrawHook(&second.hook);
  Obj_RemoveDrawHook(&elsewhere.hook);
  Obj_RemoveDrawHook(&third.hook);
  EXPECT_EQ(g_DrawHooks, nullptr);
}

}  // namespace
