// Pointer drags: their start, the pointer's position, the per-tick move of
// the planned steps from the saved start geometry, and the undo group
// written when a drag or an animation starts.
#include <cstring>

#include "engine/base/geom_angle.h"
#include "engine/base/mem.h"
#include "engine/doc/mark_defaults.h"
#include "engine/doc/sketch.h"
#include "engine/kinds/point.h"
#include "engine/kinds/straight.h"
#include "engine/kinds/xform.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "engine/model/object_record.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/mark.h"
#include "interact/motion.h"
#include "interact/toolbox.h"
#include "interact/tools.h"
#include "interact/ui_items.h"
#include "measure/parameters.h"

namespace {

// Runs one pointer drag from press to release on the state in g_Drag and the current sketch's
// motion block. Motion_BeginDrag records the press, holds competing motions, saves the start
// geometry and writes the undo group. Motion_TrackPointer merely stores a position;
// Motion_ApplyDrag then restores the saved geometry and maps it by the whole transformation since
// the press. Motion_EndDrag releases it all and also cleans up after a failed start. The saved
// buffer has no index, so saving and applying must walk the drag list in the same order with the
// same kDragMoved test.
constexpr double kSnapTolerance = 100;

struct Point2 {
  double x;
  double y;
};

Point2 Unpack(ShortPoint p) {
  return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

// The entry holds its parameters as words, two to a double, hence the bytewise copy.
void ReadParams(const DragEntry* e, double* out) {
  std::memcpy(out, e->params, sizeof(double) * kDragParamDoubles);
}

void WriteParams(DragEntry* e, const double* in) {
  std::memcpy(e->params, in, sizeof(double) * kDragParamDoubles);
}

// The assertion checks the size alone; the field order must also match the slots that
// DragParameters fills.
XformParams ToXform(const double* p) {
  XformParams x{};
  static_assert(sizeof(XformParams) == sizeof(double) * kDragParamDoubles);
  std::memcpy(&x, p, sizeof x);
  return x;
}

// The drag's own transformation from the start to the current pointer.
void DragParameters(double* p) {
  // Slots 0 and 1 hold the shift, 2 and 3 sine and cosine, 4 the factor, 5 and 6 the centre. Slots
  // the current kind does not use stay zero.
  for (int i = 0; i < kDragParamDoubles; ++i) p[i] = 0;
  if (g_Drag.transformKind == kDragModeTranslate) {
    // A press at (100, 50) with the pointer now at (130, 45) gives the shift (30, -5).
    p[0] = g_Drag.currentX - g_Drag.startX;
    p[1] = g_Drag.currentY - g_Drag.startY;
    return;
  }
  const GeomPoint a{g_Drag.startX - g_Drag.centreX, g_Drag.startY - g_Drag.centreY};
  const GeomPoint b{g_Drag.currentX - g_Drag.centreX, g_Drag.currentY - g_Drag.centreY};
  const GeomPoint origin{0, 0};
  p[5] = g_Drag.centreX;
  p[6] = g_Drag.centreY;
  if (g_Drag.transformKind == kDragModeRotate) {
    double cosine = 1;
    double sine = 0;
    if (!Geom_AngleOfThreePoints(&a, &origin, &b, nullptr, nullptr, &cosine, &sine, nullptr)) {
      // Without a usable angle the rotation becomes the identity, so the objects stay at their
      // start geometry for this tick.
      cosine = 1;
      sine = 0;
    }
    p[2] = sine;
    p[3] = cosine;
  } else {
    double factor = 1;
    if (!Geom_AngleOfThreePoints(&a, &origin, &b, nullptr, &factor, nullptr, nullptr, nullptr))
      factor = 1;
    p[4] = factor;
  }
}

// Asks a motion's type for its targets by rising index until one is the object or no more are
// announced. Targets driven as values do not count, so dragging a parameter's object does not
// suspend its sweep.
void HoldMotionsOf(SketchObject* object) {
  for (Motion* m = g_CurrentSketch->redraw.motion.motionHead; m; m = m->next) {
    if (m->stopPending) break;
    for (int32_t i = 0;; ++i) {
      SketchObject* o = nullptr;
      int32_t driven = 0;
      const int32_t more = MotionTypeTable[m->type].target(m, i, &o, &driven);
      // Tested before the answer in more, because the last target arrives together with a 0.
      if (o == object && !driven) {
        m->held = 1;
        if (MotionTypeTable[m->type].hold) MotionTypeTable[m->type].hold(m, 1);
        break;
      }
      if (!more) break;
    }
  }
}

void ReleaseHeld() {
  if (!g_CurrentSketch) return;
  for (Motion* m = g_CurrentSketch->redraw.motion.motionHead; m; m = m->next) {
    // A motion marked as stopped is only waiting to be freed, so its type is not called again.
    if (!m->held || m->stopPending) continue;
    m->held = 0;
    if (MotionTypeTable[m->type].hold) MotionTypeTable[m->type].hold(m, 0);
  }
}

// Measures first, then copies the moved objects' images back to back. Moved objects of 16 and 24
// bytes need 40 bytes, the second starting at offset 16, whatever unmoved entries lie between
// them.
ErrorCode SaveStartGeometry() {
  size_t size = 0;
  for (DragEntry* e = g_Drag.dragList; e->object; ++e) {
    if (e->flags & kDragMoved) size += Obj_KindDataSize(e->object);
  }
  // At least one byte is requested, because Motion_ApplyDrag takes a null buffer to mean that no
  // drag is ready.
  g_Drag.savedGeometry = static_cast<uint8_t*>(Mem_Alloc(size ? size : 1, 0));
  if (!g_Drag.savedGeometry) return kErrOutOfMemory;
  uint8_t* cursor = g_Drag.savedGeometry;
  for (DragEntry* e = g_Drag.dragList; e->object; ++e) {
    if (!(e->flags & kDragMoved)) continue;
    const uint32_t n = Obj_KindDataSize(e->object);
    Obj_TransferKindImage(e->object, cursor, n, kRecModeTransfer, 0);
    cursor += n;
  }
  return kErrNone;
}

}  // namespace

void Motion_HoldForDrag(DragEntry* list) {
  if (!list) return;
  for (DragEntry* e = list; e->object; ++e) {
    if (!(e->flags & kDragMoved)) continue;
    HoldMotionsOf(e->object);
    // A dragged point on a path also shifts when its path does, so the motions that move the path
    // are held too. The path is planned as if it were dragged itself, and the recursion follows
    // further paths found in that plan.
    if (e->object->type != kTypePointOnPath) continue;
    SketchObject* path = Point_ParentAt(e->object, 0);
    if (!path) continue;
    // Planning starts with an empty scratch link, and the old link is put back so that a chain
    // running through this object survives.
    SketchObject* savedLink = path->scratch;
    path->scratch = nullptr;
    DragEntry* steps = nullptr;
    DragPlanEntry* plan = nullptr;
    const int planned = DepGraph_PlanDrag(path, kDragModeTranslate, &steps, &plan);
    path->scratch = savedLink;
    if (!planned) continue;
    Motion_HoldForDrag(steps);
    Mem_Free(steps);
    Mem_Free(plan);
  }
}

int32_t Motion_BeginDrag(ShortPoint pressPoint, DragEntry* dragList, const UndoHeader* label,
                         SketchObject* axis) {
  // An unfinished drag must end before g_Drag is overwritten, or its buffers would leak and its
  // motions stay held.
  if (g_Drag.dragging) Motion_EndDrag();
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || !dragList) {
    Mem_Free(dragList);
    return 0;
  }
  const Point2 press = Unpack(pressPoint);
  g_Drag.axis = axis;
  bool canStart = true;
  if (axis) {
    const ShortPoint pixel{static_cast<int16_t>(press.x), static_cast<int16_t>(press.y)};
    if (!Straight_HitAxisTick(axis, pixel, &g_Drag.axisFactor, &g_Drag.axisOffset)) {
      // The drag is not registered yet at this point, so the list is freed here instead of through
      // Motion_EndDrag.
      g_Drag.axis = nullptr;
      Mem_Free(dragList);
      return 0;
    }
    // A tick drag is a translation too: Motion_TrackPointer turns the pointer into the position
    // that gives the right shift.
    g_Drag.transformKind = kDragModeTranslate;
  } else {
    const int32_t tool = Tool_GetType();
    g_Drag.transformKind = tool == kToolRotate   ? kDragModeRotate
                           : tool == kToolDilate ? kDragModeDilate
                                                 : kDragModeTranslate;
    if (g_Drag.transformKind != kDragModeTranslate) {
      SketchObject* centre = Mark_GetCentre(g_Drag.transformKind);
      if (centre && centre->kind == kKindPoint) {
        const auto* p = Obj_KindRecord<PointObject>(centre);
        // The centre is copied at the press, so the transformation keeps its centre even if that
        // point moves during the drag.
        g_Drag.centreX = p->x;
        g_Drag.centreY = p->y;
      } else {
        // The function goes on without a centre so that the list gets registered and
        // Motion_EndDrag can free it.
        canStart = false;
      }
    }
  }
  g_Drag.dragging = 1;
  g_Drag.dragList = dragList;
  // Must be set before Motion_SaveUndoSnapshot, whose rebuild of the update list is what picks up
  // the drag entries.
  g_Drag.replanPending = 1;
  SketchObject* system = Mark_SetObject(kMarkCoordSys);
  sketch->redraw.motion.snapDrag = !axis && sketch->snapPoints && system && system->exists;
  g_Drag.startX = g_Drag.currentX = press.x;
  g_Drag.startY = g_Drag.currentY = press.y;
  if (canStart) {
    Motion_InvalidateUpdateList();
    Motion_HoldForDrag(dragList);
    // The undo group is written only once the start geometry is saved. If either fails, control
    // falls through to Motion_EndDrag, which frees the list and releases the held motions.
    if (SaveStartGeometry() == kErrNone &&
        Motion_SaveUndoSnapshot(label, sketch->selection) == kErrNone) {
      Sketch_StartRedrawTask(sketch);
      return 1;
    }
  }
  Motion_EndDrag();
  return 0;
}

void Motion_TrackPointer(ShortPoint point) {
  const Point2 p = Unpack(point);
  if (!g_Drag.axis) {
    g_Drag.currentX = p.x;
    g_Drag.currentY = p.y;
    return;
  }
  // A factor of zero marks the tick at the origin; it cannot set a scale, and the divisions below
  // would fail.
  if (!g_Drag.axis->exists || g_Drag.axis->kind != kKindAxis || g_Drag.axisFactor == 0) return;
  const auto* axis = Obj_KindRecord<AxisObject>(g_Drag.axis);
  // The pointer's travel is divided by the tick's value, so that the grabbed tick and not the unit
  // point follows the pointer. With the origin at 200, tick 2 grabbed at 300 and the pointer at
  // 320, currentX becomes (320 - 300) / 2 + 300 = 310: the unit point moves 10 and the tick 20.
  if (axis->horizontal) {
    g_Drag.currentX =
        (p.x - (g_Drag.axisOffset + axis->originX)) / g_Drag.axisFactor + g_Drag.startX;
    g_Drag.currentY = p.y;
  } else {
    // The tick's value runs with pixel y, down the screen, while the unit
    // point of a vertical axis lies above the origin: it moves the other way.
    g_Drag.currentY =
        g_Drag.startY - (p.y - (g_Drag.axisOffset + axis->originY)) / g_Drag.axisFactor;
    g_Drag.currentX = p.x;
  }
}

// Also runs after a failed start, when the saved geometry may be missing.
void Motion_EndDrag() {
  ReleaseHeld();
  g_Drag.dragging = 0;
  g_Drag.axis = nullptr;
  Motion_InvalidateUpdateList();
  if (g_CurrentIsActive) {
    Ui_InvalidateGroup(kMotionGroupRunning);
    Ui_InvalidateGroup(kMotionGroupMode);
  }
  Mem_Free(g_Drag.savedGeometry);
  Mem_Free(g_Drag.dragList);
  // Motion_ApplyDrag tests these pointers, so a tick after the end does nothing.
  g_Drag.savedGeometry = nullptr;
  g_Drag.dragList = nullptr;
  if (g_CurrentSketch) g_CurrentSketch->redraw.motion.snapDrag = 0;
}

// Works through the plan in list order. An entry takes the drag's own parameters or its leader's,
// stores them for its followers, and is then moved if it is marked as moved.
void Motion_ApplyDrag() {
  if (!g_Drag.dragList || !g_Drag.savedGeometry) return;
  double own[kDragParamDoubles];
  DragParameters(own);
  const PointMappingFn mapping = XformOpTable[g_Drag.transformKind];
  const int32_t snap = g_CurrentSketch->redraw.motion.snapDrag;
  uint8_t* cursor = g_Drag.savedGeometry;
  DragEntry* list = g_Drag.dragList;
  for (DragEntry* e = list; e->object; ++e) {
    double p[kDragParamDoubles];
    const DragEntry* leader = e->leaderStep >= 0 ? &list[e->leaderStep] : nullptr;
    if ((e->flags & kDragPointer) || !leader) {
      std::memcpy(p, own, sizeof p);
    } else {
      // Reads what the leader's own turn stored in this tick, so a leader must stand before its
      // followers in the list.
      ReadParams(leader, p);
      // The leader's step is first passed through the inverse of the leader's own construction.
      if (e->through) {
        uint16_t n = 0;
        Xform_InverseMapPoints(g_Drag.transformKind, leader->object,
                               Obj_Parents(leader->object, &n), p);
      }
    }
    // Stored even for entries that do not move, since other entries may follow them.
    WriteParams(e, p);
    if (!(e->flags & kDragMoved)) continue;
    SketchObject* o = e->object;
    const uint32_t size = Obj_KindDataSize(o);
    // Restoring first makes the mapping absolute. If the pointer is 10 pixels from the press on
    // one tick and 15 on the next, the object ends at 15, not 25.
    Obj_TransferKindImage(o, cursor, size, kRecModeTransfer, 1);
    cursor += size;
    const KindMapFn map = ObjectKindTable[o->kind].map;
    if (map) {
      const XformParams x = ToXform(p);
      map(o, o, &x, mapping);
    }
    // Snapping comes after the mapping, and the next tick starts from the unsnapped image, so
    // snaps do not add up.
    if (snap && o->kind == kKindPoint) Point_SnapToGrid(o, kSnapTolerance);
    // Motions compare this counter to notice that their path or destination has changed.
    ++o->changeCounter;
  }
}

// ---------------------------------------------------------------- the undo snapshot

ErrorCode Motion_SaveUndoSnapshot(const UndoHeader* label, SketchObject* selection) {
  // One pass over the rebuilt list sizes the group, and later passes fill it. Both must select the
  // same objects and count the same bytes, or the cursor leaves the space reserved.
  Motion_RebuildUpdateList(1);
  MotionBlock* b = &g_CurrentSketch->redraw.motion;
  uint32_t movers = 0;
  size_t geometry = 0;
  uint32_t values = 0;
  // The object item and the geometry item are written even when nothing moves.
  uint32_t items = 2;
  size_t body = 0;
  for (SketchObject* o = b->updateHead; o; o = o->updateNext) {
    switch (o->motionRole) {
      case kUpdateDriven:
      case kUpdateTextDriven:
        ++values;
        [[fallthrough]];
      case kUpdateTextDragged:
      case kUpdateMoved:
        ++movers;
        geometry += Obj_KindDataSize(o);
        break;
      case kUpdateHeldOnParent: {
        uint16_t words = 0;
        ObjList_GetCount(o->data, &words);
        ++items;
        // One pointer and four bytes per word: with 8-byte pointers, four stored words take 24
        // bytes.
        body += sizeof(void*) + 4u * words;
        break;
      }
      default:
        break;
    }
  }
  uint32_t selected = 0;
  for (SketchObject* s = selection; s; s = s->nextSelected) {
    if (s->hiddenState == kHiddenShown && s->exists) ++selected;
  }
  body += Undo_ObjectBodySize(movers) + geometry;
  if (values) {
    ++items;
    // One extra entry holds the null that ends the value list: three values take four entries.
    body += kUndoValueEntryBytes * (values + 1);
  }
  if (selected) {
    ++items;
    body += Undo_ObjectBodySize(selected);
  }
  uint8_t* cursor = nullptr;
  UndoRecord* group = Undo_BeginRecord(label, items, body, &cursor);
  if (!group) {
    // The list was rebuilt for new motions only, so both exits mark it stale and a full one is
    // built next time.
    Motion_InvalidateUpdateList();
    return kErrOutOfMemory;
  }
  // Must name the same states that the switch above counts as movers.
  auto isMover = [](const SketchObject* o) {
    const int32_t s = o->motionRole;
    return s == kUpdateTextDragged || s == kUpdateMoved || s == kUpdateDriven ||
           s == kUpdateTextDriven;
  };
  Undo_PutItemHeader(&cursor, kUndoItemStatesMoves,
                     static_cast<uint32_t>(Undo_ObjectBodySize(movers)));
  for (SketchObject* o = b->updateHead; o; o = o->updateNext) {
    if (isMover(o)) Undo_PutObject(&cursor, o);
  }
  // The images carry no object pointers, so they must follow the order of the object item just
  // written.
  Undo_PutItemHeader(&cursor, kUndoItemKindGeometry, static_cast<uint32_t>(geometry));
  for (SketchObject* o = b->updateHead; o; o = o->updateNext) {
    if (!isMover(o)) continue;
    const uint32_t n = Obj_KindDataSize(o);
    Obj_TransferKindImage(o, cursor, n, kRecModeTransfer, 0);
    cursor += n;
  }
  for (SketchObject* o = b->updateHead; o; o = o->updateNext) {
    if (o->motionRole != kUpdateHeldOnParent) continue;
    uint16_t words = 0;
    ObjList_GetCount(o->data, &words);
    Undo_PutItemHeader(&cursor, kUndoItemDataValues,
                       static_cast<uint32_t>(sizeof(void*) + 4u * words));
    Undo_PutObject(&cursor, o);
    for (uint16_t i = 0; i < words; ++i) {
      const uint32_t w = ObjList_GetWord(o->data, i);
      std::memcpy(cursor, &w, 4);
      cursor += 4;
    }
  }
  if (values) {
    Undo_PutItemHeader(&cursor, kUndoItemParameterValues,
                       static_cast<uint32_t>(kUndoValueEntryBytes * (values + 1)));
    for (SketchObject* o = b->updateHead; o; o = o->updateNext) {
      if (o->motionRole != kUpdateDriven && o->motionRole != kUpdateTextDriven) continue;
      Undo_PutValueEntry(&cursor, o, Param_GetValue(o));
    }
    Undo_PutValueEntry(&cursor, nullptr, 0);
  }
  if (selected) {
    // Oldest first, so that selecting them again keeps their order.
    Undo_PutItemHeader(&cursor, kUndoItemSelect,
                       static_cast<uint32_t>(Undo_ObjectBodySize(selected)));
    uint8_t* const start = cursor;
    cursor += Undo_ObjectBodySize(selected);
    // Filled from the back: a selection chain C, B, A is stored as A, B, C.
    uint8_t* back = cursor;
    for (SketchObject* s = selection; s; s = s->nextSelected) {
      if (s->hiddenState != kHiddenShown || !s->exists) continue;
      back -= sizeof(void*);
      std::memcpy(back, &s, sizeof s);
    }
    (void)start;
  }
  Undo_CommitRecord(group, 0);
  Motion_InvalidateUpdateList();
  return kErrNone;
}
