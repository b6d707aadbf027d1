// Sketches and hand-linked objects for the tests of the document and sketch
// code (object creation proper is not written yet).
#pragma once

#include <vector>

#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "tests/support/fake_host.h"
#include "tests/support/recording_draw.h"

class SketchTest : public HostTest {
 protected:
  void TearDown() override {
    for (DocContainer* c : containers_) Doc_FreeContainer(c);
    for (Sketch* s : sketches_) Sketch_Free(s);
  }

  // A sketch freed after the test (unless the test frees it and forgets it).
  Sketch* NewSketch(uint32_t poolWords = 0, DocContainer* owner = nullptr) {
    Sketch* s = Sketch_Create(poolWords, owner);
    EXPECT_NE(s, nullptr);
    sketches_.push_back(s);
    return s;
  }
  void Forget(Sketch* s) { std::erase(sketches_, s); }

  DocContainer* NewContainer(int32_t pages, HostDoc* doc = nullptr) {
    DocContainer* c = nullptr;
    EXPECT_EQ(Doc_CreateContainer(&c, doc), 0);
    for (int32_t i = 0; i < pages; ++i) EXPECT_EQ(Doc_AddNewPage(c, nullptr, 1, doc), 0);
    containers_.push_back(c);
    return c;
  }
  void Forget(DocContainer* c) { std::erase(containers_, c); }

  // An existing, shown object of the kind at the end of the sketch list and,
  // for a layer above 0, at the end of that layer's ring (walked from the
  // head through the previous-in-ring links).
  static SketchObject* AddObject(Sketch* s, int32_t kind, int32_t layer, ShortRect bounds) {
    const CreationDescriptor d = {kTypeFree, 0, kHiddenShown, kind, 1, kClassPoint, 0};
    SketchObject* o = Obj_AllocHeader(kind, &d);
    if (ObjectKindTable[kind].init) ObjectKindTable[kind].init(o, nullptr);
    o->exists = 1;
    o->bounds = bounds;
    o->secondExtent = bounds;
    o->labelBox = {0, 0, -1, 0};
    o->next = nullptr;
    o->prev = s->lastObject;
    if (s->lastObject) {
      s->lastObject->next = o;
    } else {
      s->firstObject = o;
    }
    s->lastObject = o;
    if (layer > 0) {
      SketchObject*& head = s->layerHeads[layer];
      if (!head) {
        head = o;
        o->layerPrev = o->layerNext = o;
      } else {
        SketchObject* last = head->layerNext;
        last->layerPrev = o;
        o->layerNext = last;
        o->layerPrev = head;
        head->layerNext = o;
      }
    }
    return o;
  }

  static void Select(Sketch* s, SketchObject* o) {
    o->nextSelected = s->selection;
    s->selection = o;
  }

  static void ShowLabel(SketchObject* o, LabelBox box) {
    o->label.shown = 1;
    o->labelBox = box;
  }

 private:
  std::vector<Sketch*> sketches_;
  std::vector<DocContainer*> containers_;
};

// One sketch, current and active, over a 500 x 500 visible rect, with the
// drawing recorded.
class CurrentSketchTest : public SketchTest {
 protected:
  void SetUp() override {
    SketchTest::SetUp();
    rec.Install();
    s = NewSketch();
    s->visibleRect = {0, 0, 500, 500};
    Doc_SetCurrentSketch(s, nullptr);
    Doc_ActivateSketch();
  }
  void TearDown() override {
    Doc_SetCurrentSketch(nullptr, nullptr);
    SketchTest::TearDown();
  }

  RecordingDraw rec;
  Sketch* s = nullptr;
};
