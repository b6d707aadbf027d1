// The groups of a point's children that a split keeps on one point.
#include <cstdint>

#include "engine/base/objlist.h"
#include "engine/commands/split.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"

namespace {

bool BindsParents(const SketchObject* o) {
  return o->type >= 0 && o->type < kCTypeCount &&
         (ConstructionTypeTable[o->type].flags & kCTypeBindsParents);
}

bool IsA(const SketchObject* o, int32_t objectClass) {
  return Obj_ClassIsA(o->objClass, objectClass) != 0;
}

// Labels one neighbour and passes the label on when it is an axis or a
// unit point that did not have it yet.
void LabelNeighbour(SketchObject* o, uint32_t label) {
  if (!o || o->visitStamp == label) return;
  if (IsA(o, kClassAxis) || IsA(o, kClassUnitPoint)) {
    Split_LabelAxisGroup(o, label);
  } else {
    o->visitStamp = label;
  }
}

}  // namespace

void Split_LabelAxisGroup(SketchObject* object, uint32_t label) {
  if (object->visitStamp == label) return;
  object->visitStamp = label;
  const bool axis = IsA(object, kClassAxis);
  const bool unitPoint = IsA(object, kClassUnitPoint);
  if (!axis && !unitPoint) return;
  uint16_t n = 0;
  ObjList_GetCount(object->children, &n);
  for (uint16_t i = 0; i < n; ++i) {
    auto* child = static_cast<SketchObject*>(ObjList_At(object->children, i));
    if (!child) continue;
    if (unitPoint && IsA(child, kClassAxis)) LabelNeighbour(child, label);
    if (axis && IsA(child, kClassCoordSys)) {
      child->visitStamp = label;
      uint16_t m = 0;
      SketchObject** axes = Obj_Parents(child, &m);
      for (uint16_t j = 0; j < m; ++j) {
        if (IsA(axes[j], kClassAxis)) LabelNeighbour(axes[j], label);
      }
    }
  }
  uint16_t m = 0;
  SketchObject** parents = Obj_Parents(object, &m);
  for (uint16_t j = 0; j < m; ++j) {
    SketchObject* p = parents[j];
    if (j == 0) {
      // The first parent (often the point being split) only takes the label.
      if (IsA(p, kClassUnitPoint)) {
        LabelNeighbour(p, label);
      } else {
        p->visitStamp = label;
      }
    } else if (IsA(p, kClassUnitPoint)) {
      LabelNeighbour(p, label);
    }
  }
}

void Split_Relabel(SketchObject* object, uint32_t from, uint32_t to) {
  if (from == to || !g_CurrentSketch) return;
  object->visitStamp = to;
  // Spread over the sketch until nothing changes: the labelled objects are
  // few (a point's children and their parents).
  for (bool changed = true; changed;) {
    changed = false;
    for (SketchObject* o = g_CurrentSketch->firstObject; o; o = o->next) {
      if (o->visitStamp != from) continue;
      bool reached = false;
      uint16_t n = 0;
      SketchObject** parents = Obj_Parents(o, &n);
      for (uint16_t i = 0; i < n && !reached; ++i) reached = parents[i]->visitStamp == to;
      ObjList_GetCount(o->children, &n);
      for (uint16_t i = 0; i < n && !reached; ++i) {
        auto* c = static_cast<SketchObject*>(ObjList_At(o->children, i));
        reached = c && c->visitStamp == to;
      }
      if (reached) {
        o->visitStamp = to;
        changed = true;
      }
    }
  }
}

void Split_FindGroups(SketchObject* point, int32_t* groups, uint32_t* base) {
  Sketch* sketch = g_CurrentSketch;
  *groups = 0;
  *base = sketch ? sketch->visitCounter : 0;
  if (!sketch) return;
  uint16_t n = 0;
  ObjList_GetCount(point->children, &n);
  for (uint16_t i = 0; i < n; ++i) {
    auto* c = static_cast<SketchObject*>(ObjList_At(point->children, i));
    if (!c || !BindsParents(c)) continue;
    uint32_t label = c->visitStamp;
    if (label <= *base) {
      label = ++sketch->visitCounter;
      ++*groups;
    }
    if (IsA(c, kClassAxis) || IsA(c, kClassUnitPoint)) {
      c->visitStamp = 0;  // so that the label passes on
      Split_LabelAxisGroup(c, label);
    } else {
      c->visitStamp = label;
    }
    uint16_t m = 0;
    SketchObject** parents = Obj_Parents(c, &m);
    for (uint16_t j = 0; j < m; ++j) {
      SketchObject* g = parents[j];
      if (g == point) continue;
      if (g->visitStamp > *base && g->visitStamp != label) {
        Split_Relabel(g, g->visitStamp, label);
        --*groups;
      }
      g->visitStamp = label;
    }
  }
  for (uint16_t i = 0; i < n; ++i) {
    auto* c = static_cast<SketchObject*>(ObjList_At(point->children, i));
    if (c && c->visitStamp <= *base) {
      // Each reference of an unlabelled child is a group of its own.
      ++*groups;
    }
  }
}

void Merge_SelectPointsFirst() {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return;
  // Each point met along the chain goes before the current head.
  SketchObject* points = nullptr;
  SketchObject* others = nullptr;
  SketchObject** othersEnd = &others;
  for (SketchObject* o = sketch->selection; o;) {
    SketchObject* next = o->nextSelected;
    if (IsA(o, kClassPoint)) {
      o->nextSelected = points;
      points = o;
    } else {
      o->nextSelected = nullptr;
      *othersEnd = o;
      othersEnd = &o->nextSelected;
    }
    o = next;
  }
  if (!points) {
    sketch->selection = others;
    return;
  }
  SketchObject* last = points;
  while (last->nextSelected) last = last->nextSelected;
  last->nextSelected = others;
  sketch->selection = points;
}
