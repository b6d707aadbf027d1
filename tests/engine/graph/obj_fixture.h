// A current sketch to build objects in, with helpers that make points,
// segments and other objects by construction type, and a checker of the
// invariants of the object graph.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <unordered_set>
#include <vector>

#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/doc/undo_replay.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_recompute.h"
#include "engine/graph/obj_sketch.h"
#include "engine/model/ctype.h"
#include "engine/model/graph_walk.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "tests/engine/base/mem_fixture.h"
#include "tests/support/obj_lists.h"

class ObjTest : public MemFixture {
 protected:
  void SetUp() override {
    MemFixture::SetUp();
    sketch = Sketch_Create(0, nullptr);
    ASSERT_NE(sketch, nullptr);
    Doc_SetCurrentSketch(sketch, nullptr);
  }

  void TearDown() override {
    if (sketch) Sketch_Free(sketch);
    Doc_SetCurrentSketch(nullptr, nullptr);
    MemFixture::TearDown();
  }

  static ObjList List(std::initializer_list<SketchObject*> objects) {
    return TestObjectList(objects);
  }
  static ObjList Doubles(std::initializer_list<double> values) { return TestDoubleList(values); }

  // The data list of a rotation by a fixed angle (radians, counter-clockwise
  // as entered): sine (negated for the screen), cosine, shown angle, unit,
  // filler.
  static ObjList RotationData(double angle) {
    ObjList list = Doubles({-std::sin(angle), std::cos(angle), angle});
    ObjList_AppendWord(&list, 0);
    ObjList_AppendWord(&list, 0);
    return list;
  }

  SketchObject* Make(int32_t type, std::initializer_list<SketchObject*> parents, ObjList data = 0,
                     int recordUndo = 0) {
    status = -1;
    return Obj_Create(type, nullptr, List(parents), data, 1, recordUndo, &status);
  }

  // A free object of the given kind and class, made as a document reader
  // makes it: for kinds that no construction type builds yet.
  SketchObject* Object(int32_t kind, int32_t objClass, int32_t hidden = kHiddenShown) {
    const CreationDescriptor d = {kTypeFree, 0, hidden, kind, 1, objClass, 0};
    ObjCreationStatus st;
    SketchObject* o = Obj_CreateFromDescriptor(&d, nullptr, 0, 0, nullptr, &st, 0);
    EXPECT_NE(o, nullptr);
    if (o) o->exists = 1;
    return o;
  }

  SketchObject* Point(double x, double y) {
    SketchObject* p = Make(kTypeFree, {});
    if (p) MovePoint(p, x, y);
    return p;
  }

  // Extends a chain from the points q0 and q1 by `pairs` segments, each
  // joining the two latest points, and their midpoints; answers the last
  // midpoint (q1 when pairs is 0). `made` gets the new objects in order.
  SketchObject* SegmentMidpointChain(SketchObject* q0, SketchObject* q1, int pairs,
                                     std::vector<SketchObject*>* made = nullptr) {
    for (int i = 0; i < pairs; ++i) {
      SketchObject* s = Make(kTypeSegment, {q0, q1});
      q0 = q1;
      q1 = Make(kTypeMidpoint, {s});
      if (made) {
        made->push_back(s);
        made->push_back(q1);
      }
    }
    return q1;
  }

  static void MovePoint(SketchObject* p, double x, double y) {
    auto* point = reinterpret_cast<PointObject*>(p);
    point->x = x;
    point->y = y;
    p->exists = 1;
    const int16_t px = Geom_ToPixel(x);
    const int16_t py = Geom_ToPixel(y);
    p->bounds = {static_cast<int16_t>(px - 3), static_cast<int16_t>(py - 3),
                 static_cast<int16_t>(px + 4), static_cast<int16_t>(py + 4)};
  }

  static double X(SketchObject* p) { return reinterpret_cast<PointObject*>(p)->x; }
  static double Y(SketchObject* p) { return reinterpret_cast<PointObject*>(p)->y; }

  // The objects of the sketch in list order.
  std::vector<SketchObject*> Objects() const {
    std::vector<SketchObject*> all;
    for (SketchObject* o = sketch->firstObject; o; o = o->next) all.push_back(o);
    return all;
  }

  static std::vector<SketchObject*> Children(SketchObject* o) {
    std::vector<SketchObject*> all;
    uint16_t n;
    ObjList_GetCount(o->children, &n);
    for (uint16_t i = 0; i < n; ++i)
      all.push_back(static_cast<SketchObject*>(ObjList_At(o->children, i)));
    return all;
  }

  static std::vector<SketchObject*> Parents(SketchObject* o) {
    uint16_t n;
    SketchObject** p = Obj_Parents(o, &n);
    return std::vector<SketchObject*>(p, p + n);
  }

  // The children as a multiset: their order in the list may change.
  static std::vector<SketchObject*> SortedChildren(SketchObject* o) {
    std::vector<SketchObject*> all = Children(o);
    std::sort(all.begin(), all.end());
    return all;
  }

  static std::vector<SketchObject*> Selection() {
    std::vector<SketchObject*> all;
    for (SketchObject* o = g_CurrentSketch->selection; o; o = o->nextSelected) all.push_back(o);
    return all;
  }

  int UndoGroups() const {
    int n = 0;
    for (UndoRecord* g = sketch->undoNewestDone; g; g = g->older) ++n;
    return n;
  }

  // The item types of the newest done group, in order.
  std::vector<uint32_t> NewestItems() const {
    std::vector<uint32_t> types;
    if (!sketch->undoNewestDone) return types;
    for (const uint8_t* item = Undo_FirstItem(sketch->undoNewestDone);
         Undo_ItemType(item) != kUndoItemEnd; item = Undo_NextItem(item)) {
      types.push_back(Undo_ItemType(item));
    }
    return types;
  }

  // Every object after its parents; list links, children lists, layer rings
  // and the user-hidden count agree with one another.
  void CheckGraph() const {
    std::unordered_set<SketchObject*> seen;
    SketchObject* prev = nullptr;
    int32_t hidden = 0;
    for (SketchObject* o = sketch->firstObject; o; o = o->next) {
      ASSERT_EQ(o->prev, prev);
      uint16_t n;
      SketchObject** parents = Obj_Parents(o, &n);
      for (uint16_t i = 0; i < n; ++i) {
        ASSERT_TRUE(seen.count(parents[i])) << "a parent comes after its child";
        ASSERT_NE(ObjList_IndexOf(parents[i]->children, o), -1);
      }
      for (SketchObject* c : Children(o)) ASSERT_NE(ObjList_IndexOf(c->parents, o), -1);
      ASSERT_NE(o->layerNext, kObjUnlinked);
      ASSERT_EQ(o->layerNext->layerPrev, o);
      if (o->hiddenState == kHiddenByUser) ++hidden;
      seen.insert(o);
      prev = o;
    }
    ASSERT_EQ(sketch->lastObject, prev);
    ASSERT_EQ(sketch->hiddenCount, hidden);
    size_t inRings = 0;
    for (SketchObject* head : sketch->layerHeads) {
      if (!head) continue;
      SketchObject* o = head;
      do {
        ASSERT_TRUE(seen.count(o));
        ++inRings;
        o = o->layerNext;
      } while (o != head);
    }
    ASSERT_EQ(inRings, seen.size());
  }

  Sketch* sketch = nullptr;
  ObjCreationStatus status = -1;
};
