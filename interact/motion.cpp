// The motion list of the current sketch, its update list, the tick and the
// motion commands.
#include "interact/motion.h"

#include <cmath>
#include <vector>

#include "engine/base/mem.h"
#include "engine/base/prefs.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/locus.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/graph_walk.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/selection.h"
#include "interact/buttons.h"
#include "interact/mode_bits.h"
#include "interact/ui_items.h"
#include "platform/host.h"
#include "platform/render/view_buffers.h"

// There is one drag for the whole program. It counts for the current sketch only while that sketch
// is also the active one, which DragRunsHere tests.
DragState g_Drag{};
// Counts linked motions over all sketches. A motion that is only marked to stop still counts until
// StopOne really unlinks it.
int32_t g_RunningMotionCount = 0;

namespace {

// Needs a current sketch; it does not test for one.
MotionBlock* Block() {
  return &g_CurrentSketch->redraw.motion;
}

bool DragRunsHere() {
  return g_Drag.dragging && g_CurrentIsActive;
}

void PostGroups() {
  if (!g_CurrentIsActive) return;
  Ui_InvalidateGroup(kMotionGroupMode);
  Ui_InvalidateGroup(kMotionGroupRunning);
}

// Role of parent position i for the child in translate mode.
int32_t RoleOf(const SketchObject* child, uint32_t i) {
  // Parent positions 0 to 3 have a role of their own and all later ones share the fifth entry, so
  // position 6 reads entry 4.
  return ConstructionTypeTable[child->type].dragRoles[kDragModeTranslate][i < 4 ? i : 4];
}

bool IsTextLike(const SketchObject* o) {
  return Obj_KindValid(o->kind) && ObjectKindTable[o->kind].textBox;
}

bool IsConstrainedPoint(const SketchObject* o) {
  return ConstructionTypeTable[o->type].flags & kCTypeDraggedOnParent;
}

// Gives a mover its state: 4 or 6, or for a driven target 7 or 8.
void MarkMover(SketchObject* o, int32_t driven, int32_t* count, SketchObject** firstPoint) {
  // A driven mark overrides an earlier one, while an undriven target keeps the state it already
  // has. The count rises on every call, so an object reached by both the drag and a motion counts
  // twice.
  if (driven) {
    o->motionRole = o->motionRole == kUpdateTextDragged ? kUpdateTextDriven : kUpdateDriven;
  } else if (o->motionRole == kUpdateNone) {
    o->motionRole = IsTextLike(o) ? kUpdateTextDragged : kUpdateMoved;
  }
  // Any point: a locus's driver is most often a point on a path.
  if (*count == 0 && o->kind == kKindPoint) *firstPoint = o;
  ++*count;
}

// Clearing the owner makes a second call harmless. That happens when a motion is first marked to
// stop and later purged, and the button's run must end only once.
void ReleaseButton(Motion* m) {
  if (m->ownerButton) Button_EndRun(m->ownerButton);
  m->ownerButton = nullptr;
}

void OnListEmpty() {
  MotionBlock* b = Block();
  // Without this, the next motion started in the sketch would begin paused.
  b->paused = 0;
  if (g_CurrentIsActive) {
    Mode_Clear(kModeMotionsRun | kModeMotionsPaused);
    Ui_InvalidateGroup(kMotionGroupMode);
  }
  Ui_InvalidateGroup(kMotionGroupRunning);
}

void Unlink(Motion* m) {
  for (Motion** link = &Block()->motionHead; *link; link = &(*link)->next) {
    if (*link == m) {
      *link = m->next;
      break;
    }
  }
  // The mark for "in no list" differs from null, which is the next pointer of the last motion in
  // the list.
  m->next = kMotionUnlinked;
}

void StopOne(Motion* m) {
  MotionBlock* b = Block();
  // While busy is above 0 some caller is walking the motions, and freeing one would leave that
  // walk with a dead pointer. The motion is only marked, its button is released at once, and
  // PurgeStopped does the rest when busy is back at 0.
  if (b->busy > 0) {
    m->stopPending = 1;
    b->stopPending = 1;
    ReleaseButton(m);
    return;
  }
  PostGroups();
  if (--g_RunningMotionCount == 0) Ui_InvalidateGroup(kMotionGroupRunning);
  Motion_InvalidateUpdateList();
  Unlink(m);
  ReleaseButton(m);
  Motion_Release(m);
  if (!b->motionHead) OnListEmpty();
}

// Call this only with busy at 0; otherwise StopOne would merely mark the motions again. The next
// pointer is read first because StopOne frees the motion.
void PurgeStopped() {
  MotionBlock* b = Block();
  if (!b->stopPending) return;
  b->stopPending = 0;
  Motion* m = b->motionHead;
  while (m) {
    Motion* next = m->next;
    if (m->stopPending) StopOne(m);
    m = next;
  }
}

// Target i of the motion; nonzero while more follow.
int32_t TargetOf(Motion* m, int32_t i, SketchObject** object, int32_t* driven) {
  *object = nullptr;
  if (driven) *driven = 0;
  return MotionTypeTable[m->type].target(m, i, object, driven);
}

template <typename Visit>
void ForEachTarget(Motion* m, Visit visit) {
  // The object and the "more follow" result are independent: an empty target is skipped without
  // ending the walk, and the last target is visited before the loop stops.
  for (int32_t i = 0;; ++i) {
    SketchObject* o = nullptr;
    int32_t driven = 0;
    const int32_t more = TargetOf(m, i, &o, &driven);
    if (o) visit(o, driven);
    if (!more) break;
  }
}

// The first live motion that drives the object.
Motion* FindDriver(SketchObject* object, Motion* except) {
  // Motions marked to stop are passed over, so their targets already count as free although the
  // motions are still linked.
  for (Motion* m = Block()->motionHead; m; m = m->next) {
    if (m == except || m->stopPending) continue;
    bool drives = false;
    ForEachTarget(m, [&](SketchObject* o, int32_t) { drives = drives || o == object; });
    if (drives) return m;
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- shared helpers

double Motion_SpeedUnit() {
  // The fallback also keeps the unit above 0, which Motion_GetSpeedRange needs because it divides
  // by it.
  return g_Prefs.motionSpeedUnit > 0 ? g_Prefs.motionSpeedUnit : 0.6;
}

double Motion_ClampSpeed(double speed) {
  const double unit = Motion_SpeedUnit();
  const double low = unit * kMotionSpeedMin;
  const double high = unit * kMotionSpeedMax;
  const double magnitude = std::fabs(speed);
  // The limits apply to the magnitude and the sign is kept. A speed of 0 is not negative, so it
  // becomes the lowest forward speed.
  if (magnitude < low) return speed < 0 ? -low : low;
  if (magnitude > high) return speed < 0 ? -high : high;
  return speed;
}

// The new motion is in no list yet. Handing it to Motion_Start passes on its ownership, even when
// the start fails; a motion never started goes to Motion_Free. Null means an unknown type or no
// memory.
Motion* Motion_Create(SketchObject* target, SketchObject* driver, int32_t type, int32_t mode,
                      int32_t direction, const double* speed) {
  if (type < 0 || type >= kMotionTypeCount) return nullptr;
  auto* m = static_cast<Motion*>(Mem_Alloc(sizeof(Motion), 0));
  if (!m) return nullptr;
  *m = Motion{};
  m->stopPending = 0;
  m->target = target;
  m->type = type;
  m->scratchNext = kMotionUnlinked;
  m->next = kMotionUnlinked;
  MotionTypeTable[type].init(m, driver, type, mode, direction, speed);
  return m;
}

// Leaves the owner button alone, so StopOne and Motion_Free release the button before they come
// here.
void Motion_Release(Motion* m) {
  if (MotionTypeTable[m->type].destroy) MotionTypeTable[m->type].destroy(m);
  Mem_Free(m);
}

void Motion_Free(Motion* m) {
  if (!m) return;
  ReleaseButton(m);
  Motion_Release(m);
}

// ---------------------------------------------------------------- update list

void Motion_InvalidateUpdateList() {
  if (!g_CurrentSketch) return;
  MotionBlock* b = Block();
  // A stale list has already been taken apart, so there are no links or roles left to reset.
  if (b->updateStale) return;
  SketchObject* o = b->updateHead;
  while (o && o != kObjUnlinked) {
    SketchObject* next = o->updateNext;
    o->updateNext = kObjUnlinked;
    o->motionRole = kUpdateNone;
    o = next;
  }
  b->updateHead = nullptr;
  Mem_Free(b->updateEntries);
  b->updateEntries = nullptr;
  b->updateStale = 1;
}

namespace {

// The update list as an array, so that each frame recomputes it in one walk
// that asks for records ahead; null when the array cannot be had.
void* ListUpdateEntries(SketchObject* head) {
  size_t count = 0;
  for (SketchObject* o = head; o; o = o->updateNext) ++count;
  if (count == 0) return nullptr;
  // One entry more than the count is allocated for the null entry that ends the array.
  auto* entries = static_cast<RecomputeEntry*>(Mem_Alloc((count + 1) * sizeof(RecomputeEntry), 0));
  if (!entries) return nullptr;
  RecomputeEntry* e = entries;
  for (SketchObject* o = head; o; o = o->updateNext) {
    const uint16_t flags = o->motionRole == kUpdateExistsOnly ? kRecomputeEntryExistenceOnly : 0;
    *e++ = {o, flags};
  }
  *e = {nullptr, 0};
  return entries;
}

}  // namespace

// First marks the objects moved by the drag and the motions, then walks the sketch's objects once
// and passes the movement from parents to children. A child reads the roles its parents have at
// that moment, so parents must stand before their children in the sketch's list. With onlyNew,
// only new motions and a drag waiting for its new plan are taken.
void Motion_RebuildUpdateList(int32_t onlyNew) {
  MotionBlock* b = Block();
  if (!b->updateStale) Motion_InvalidateUpdateList();
  b->builtAtChange = static_cast<int32_t>(g_CurrentSketch->constructionChanges);
  b->motionRect = kShortRectEmpty;

  int32_t count = 0;
  SketchObject* firstPoint = nullptr;
  if (DragRunsHere() && g_Drag.dragList && (!onlyNew || g_Drag.replanPending)) {
    g_Drag.replanPending = 0;
    for (DragEntry* e = g_Drag.dragList; e->object; ++e) {
      if (e->flags & kDragMoved) MarkMover(e->object, 0, &count, &firstPoint);
    }
  }
  for (Motion* m = b->motionHead; m; m = m->next) {
    if (m->stopPending || (onlyNew && !m->isNew)) continue;
    if (onlyNew) m->isNew = 0;
    ForEachTarget(
        m, [&](SketchObject* o, int32_t driven) { MarkMover(o, driven, &count, &firstPoint); });
  }
  // Set only when there is exactly one mover and it is a point; the locus test below relies on it.
  SketchObject* single = count == 1 ? firstPoint : nullptr;

  SketchObject** tail = &b->updateHead;
  if (count > 0) {
    for (SketchObject* o = g_CurrentSketch->firstObject; o; o = o->next) {
      uint16_t n = 0;
      SketchObject** parents = Obj_Parents(o, &n);
      bool some = false;
      bool all = n > 0;
      // Stops early once some is true and all is false, since further parents could change
      // neither.
      for (uint16_t i = 0; i < n && !(some && !all); ++i) {
        const int32_t state = parents[i]->motionRole;
        // A parent in the state kUpdateTextDragged passes no movement on to its children.
        if (state == kUpdateNone || state == kUpdateTextDragged) {
          all = false;
        } else if (RoleOf(o, i) != kDragRoleNone) {
          some = true;
        }
      }
      if (some) {
        if (o->motionRole == kUpdateMoved) {
          if (IsConstrainedPoint(o)) o->motionRole = kUpdateHeldOnParent;
        } else if (o->motionRole == kUpdateTextDragged) {
          o->motionRole = kUpdateMoved;
        } else if (o->motionRole == kUpdateNone) {
          // A locus whose driver is the only thing moving is left off the list, unless its range
          // follows the driver. Its role stays kUpdateNone, so it passes no movement on to its own
          // children either.
          if (o->type == kTypeLocus && single && n > 2 && parents[2] == single &&
              !Locus_RangeFollowsDriver(o)) {
            continue;
          }
          const uint32_t flags = ConstructionTypeTable[o->type].flags;
          if (flags & kCTypeFunction) {
            o->motionRole = kUpdateExistsOnly;
          } else {
            // With two parents that both move, the object gets kUpdateAllParentsMove; if one of
            // them stands still, it gets kUpdateRecomputed. A point constrained to its parent gets
            // the latter in both cases.
            o->motionRole =
                all && !(flags & kCTypeDraggedOnParent) ? kUpdateAllParentsMove : kUpdateRecomputed;
          }
        }
      }
      if (o->motionRole == kUpdateNone) continue;
      *tail = o;
      // Appending at the tail keeps the sketch's order, so each frame recomputes parents before
      // the children that use them.
      tail = &o->updateNext;
      // The rectangle starts with the present bounds, so the first frame also redraws the places
      // the objects leave.
      if (o->motionRole != kUpdateExistsOnly) Obj_AddBoundsToRect(&b->motionRect, o);
    }
  }
  *tail = nullptr;
  b->updateEntries = ListUpdateEntries(b->updateHead);
  b->updateStale = 0;
}

void Motion_RefreshUpdateList() {
  if (!g_CurrentSketch) return;
  MotionBlock* b = Block();
  // A list can be out of date in two ways: it was taken apart, or the construction changed after
  // it was built.
  if (b->updateStale ||
      b->builtAtChange != static_cast<int32_t>(g_CurrentSketch->constructionChanges))
    Motion_RebuildUpdateList(0);
}

int32_t Motion_UpdateStateOf(const SketchObject* object) {
  return object ? object->motionRole : 0;
}

namespace {

void RecomputeUpdateList() {
  MotionBlock* b = Block();
  if (b->updateEntries) {
    Obj_RecomputeList(static_cast<const RecomputeEntry*>(b->updateEntries), &b->motionRect, 1);
    return;
  }
  // Used when the array could not be allocated. The rectangle from the previous frame is marked
  // dirty first, then emptied and filled with the new bounds, so both the old and the new places
  // are redrawn. It is kept as the old area for the next frame.
  Sketch_AddDirtyRect(&b->motionRect);
  b->motionRect = kShortRectEmpty;
  for (SketchObject* o = b->updateHead; o && o != kObjUnlinked; o = o->updateNext) {
    if (o->motionRole == kUpdateExistsOnly) {
      const int32_t existed = o->exists;
      ShortRect local = kShortRectEmpty;
      if (existed) Obj_AddBoundsToRect(&local, o);
      Obj_Recompute(o, &local, 1);
      // An object listed for existence only adds to the redrawn area just when it appears or
      // vanishes. Its old bounds were taken before the recompute, as they are needed if it
      // vanishes.
      if (o->exists != existed) Geom_RectUnion(&local, &b->motionRect);
    } else {
      Obj_Recompute(o, &b->motionRect, 1);
    }
  }
  Sketch_AddDirtyRect(&b->motionRect);
}

}  // namespace

// ---------------------------------------------------------------- the tick

void Motion_ApplyDrag();

// Advances one frame: the motions step, the drag is applied, the update list is recomputed, and
// stopped motions are purged. Returns 1 while something moves or the sketch is paused. A pause
// holds back the motions but not a drag.
int32_t Motion_Tick() {
  if (!g_CurrentSketch) return 0;
  MotionBlock* b = Block();
  Motion_RefreshUpdateList();
  int32_t moving = DragRunsHere() ? 1 : 0;
  if (!moving && !b->motionHead) return 0;
  // While this is raised, a step that stops motions only marks them, so the next pointer read in
  // the loop stays valid.
  ++b->busy;
  if (!b->paused) {
    ViewBuf_SyncVisibleRect(g_CurrentSketch);
    Motion* m = b->motionHead;
    while (m) {
      Motion* next = m->next;
      if (!m->held && !m->stopPending) {
        ForEachTarget(m, [](SketchObject* o, int32_t) { ++o->changeCounter; });
        if (!MotionTypeTable[m->type].step(m)) {
          StopOne(m);
        } else {
          moving = 1;
        }
      }
      m = next;
    }
  }
  if (DragRunsHere()) Motion_ApplyDrag();
  --b->busy;
  // Also runs when a motion has just ended, because its last step may have moved its targets. It
  // must come before the purge, since StopOne takes apart the list that still holds them.
  if (moving || b->stopPending) {
    Motion_RefreshUpdateList();
    RecomputeUpdateList();
  }
  if (b->busy == 0) PurgeStopped();
  if (moving) {
    ++b->frameCount;
    return 1;
  }
  return b->paused ? 1 : 0;
}

// ---------------------------------------------------------------- motions

ErrorCode Motion_Start(Motion* motion, SketchObject* button, int32_t* newTarget) {
  *newTarget = 0;
  PostGroups();
  motion->held = 0;
  motion->ownerButton = button;
  motion->isNew = 1;
  // The run is added before the type's start function is called, so that Motion_Free can end it
  // again if the start fails.
  if (button) Button_AddRun(button);
  if (MotionTypeTable[motion->type].start) {
    const ErrorCode code = MotionTypeTable[motion->type].start(motion);
    if (code != kErrNone) {
      Motion_Free(motion);
      return code;
    }
  }
  // An object has one driving motion at a time. The earlier motion is stopped as a whole, even if
  // it has other targets, and the new one takes over its isNew flag.
  ForEachTarget(motion, [&](SketchObject* o, int32_t) {
    Motion* other = FindDriver(o, motion);
    if (other) {
      motion->isNew = other->isNew;
      StopOne(other);
    } else {
      *newTarget = 1;
    }
  });
  Motion_InvalidateUpdateList();
  MotionBlock* b = Block();
  // Tested after the displaced motions are stopped. If the last of them emptied the list, the run
  // bit was cleared and must be set again here.
  if (g_CurrentIsActive && !b->motionHead) Mode_Set(kModeMotionsRun);
  motion->next = b->motionHead;
  b->motionHead = motion;
  if (DragRunsHere()) Motion_HoldForDrag(g_Drag.dragList);
  Sketch_StartRedrawTask(g_CurrentSketch);
  if (g_RunningMotionCount++ == 0) Ui_InvalidateGroup(kMotionGroupRunning);
  return kErrNone;
}

// Returns the motions chained through scratchNext. The chain lives in the motions themselves, so
// the next call overwrites it and it must be used up before then.
Motion* Motion_Collect(int32_t selectionOnly) {
  MotionBlock* b = Block();
  Motion* chain = nullptr;
  if (!selectionOnly) {
    for (Motion* m = b->motionHead; m; m = m->next) {
      m->scratchNext = chain;
      chain = m;
    }
    return chain;
  }
  // Counts the motions not yet chained, so the search can end as soon as all are found.
  int32_t left = 0;
  for (Motion* m = b->motionHead; m; m = m->next) {
    m->scratchNext = kMotionUnlinked;
    ++left;
  }
  Motion_RefreshUpdateList();
  const uint32_t stamp = ++g_CurrentSketch->visitCounter;
  std::vector<SketchObject*> stack;
  for (SketchObject* s = g_CurrentSketch->selection; s && left > 0; s = s->nextSelected) {
    stack.assign(1, s);
    while (!stack.empty() && left > 0) {
      SketchObject* o = stack.back();
      stack.pop_back();
      const int32_t state = o->motionRole;
      // From this state upward the object is looked up as a motion's target; in a lower state the
      // search climbs to its parents. A selected segment with one driven end thus leads to that
      // end point and on to its motion.
      if (state >= kUpdateTextDragged) {
        Motion* d = FindDriver(o, nullptr);
        // The unlinked mark shows that the motion is not chained yet. Chaining it twice would
        // break the chain when two selected objects lead to the same motion.
        if (d && d->scratchNext == kMotionUnlinked) {
          d->scratchNext = chain;
          chain = d;
          --left;
        }
      } else if (state != kUpdateNone && o->visitStamp != stamp) {
        o->visitStamp = stamp;
        uint16_t n = 0;
        SketchObject** parents = Obj_Parents(o, &n);
        for (uint16_t i = 0; i < n; ++i) stack.push_back(parents[i]);
      }
    }
  }
  return chain;
}

void Motion_Stop(int32_t flags) {
  if (!g_CurrentSketch) return;
  MotionBlock* b = Block();
  // Collected before the loop, because flag 1 adds the targets to the selection that flag 2 reads.
  Motion* chain = Motion_Collect(flags & 2);
  // Keeps the chained motions allocated while the loop follows scratchNext; the purge below frees
  // them.
  ++b->busy;
  for (Motion* m = chain; m; m = m->scratchNext) {
    if (m->stopPending) continue;
    if (flags & 1) {
      ForEachTarget(m, [](SketchObject* o, int32_t) {
        if (o->exists && o->hiddenState == kHiddenShown && !Sel_IsSelected(o)) Sel_Add(o);
      });
    }
    StopOne(m);
  }
  --b->busy;
  if (b->busy == 0) PurgeStopped();
}

void Motion_StopMotionsOf(SketchObject* object, int32_t others, int32_t parameters) {
  if (!g_CurrentSketch) return;
  MotionBlock* b = Block();
  ++b->busy;
  for (Motion* m = b->motionHead; m; m = m->next) {
    if (m->stopPending) continue;
    // The two switches split the motions by type: parameters governs kMotionParameter and others
    // governs all remaining types.
    const int32_t applies = m->type == kMotionParameter ? parameters : others;
    if (applies && MotionTypeTable[m->type].involves(m, object)) {
      StopOne(m);
    } else if (m->ownerButton == object) {
      // A motion that goes on although the object was its button loses the link, so it no longer
      // refers to that button.
      ReleaseButton(m);
    }
  }
  --b->busy;
  if (b->busy == 0) PurgeStopped();
  const int32_t state = object->motionRole;
  Motion_RefreshUpdateList();
  if (state) Motion_InvalidateUpdateList();
}

void Motion_StopMotionsOfButton(SketchObject* button) {
  MotionBlock* b = Block();
  ++b->busy;
  for (Motion* m = b->motionHead; m; m = m->next) {
    if (!m->stopPending && m->ownerButton == button) StopOne(m);
  }
  --b->busy;
  if (b->busy == 0) PurgeStopped();
}

namespace {

void StopInSketchVisit(DocContainer*, Sketch* sketch, void*) {
  if (!sketch) return;
  // Motion_Stop works on the current sketch, so each visited sketch is made current first; the
  // caller restores the earlier one after the walk.
  Doc_SetCurrentSketch(sketch, nullptr);
  Motion_Stop(0);
}

}  // namespace

int32_t Motion_StopInAllSketches(int32_t) {
  Sketch* was = g_CurrentSketch;
  Host_ForEachOpenDocument(StopInSketchVisit, nullptr);
  Doc_SetCurrentSketch(was, nullptr);
  return 0;
}

void Motion_SetSpeed(const double* speed, int32_t selectionOnly, int32_t relative) {
  // An absolute speed of 1 means three speed units, so with a unit of 0.6 the motions get 1.8. A
  // relative value is passed on unchanged.
  const double value = relative ? *speed : *speed * Motion_SpeedUnit() * 3;
  for (Motion* m = Motion_Collect(selectionOnly); m; m = m->scratchNext) {
    if (MotionTypeTable[m->type].setSpeed) MotionTypeTable[m->type].setSpeed(m, &value, relative);
  }
}

void Motion_Reverse(int32_t selectionOnly) {
  for (Motion* m = Motion_Collect(selectionOnly); m; m = m->scratchNext) {
    if (MotionTypeTable[m->type].reverse) MotionTypeTable[m->type].reverse(m);
  }
}

int32_t Motion_TogglePause(int32_t) {
  if (!g_CurrentSketch) return 0;
  MotionBlock* b = Block();
  b->paused = !b->paused;
  // The pause belongs to the sketch, while the mode bit mirrors only the active sketch.
  if (g_CurrentIsActive) {
    if (b->paused) {
      Mode_Set(kModeMotionsPaused);
    } else {
      Mode_Clear(kModeMotionsPaused);
    }
  }
  PostGroups();
  return 0;
}

namespace {

double SpeedOf(const Motion* m) {
  switch (m->type) {
    case kMotionAlongPath:
      return m->data.path.speed;
    case kMotionRandomWalk:
      return m->data.walk.speed;
    case kMotionRandomOnPath:
      return m->data.jump.speed;
    case kMotionUnitScale:
      return std::fabs(m->data.unit.speed);
    case kMotionMoveTo:
      return m->data.move.speed;
    default:
      return m->data.param.speed;
  }
}

}  // namespace

int32_t Motion_GetSpeedRange(int32_t selectionOnly, double* low, double* high,
                             int32_t* reversible) {
  *low = 0;
  *high = 0;
  *reversible = 0;
  if (!g_CurrentSketch) return 0;
  // The same factor as in Motion_SetSpeed, so a stored speed of 1.8 with a unit of 0.6 is reported
  // as 1.
  const double scale = Motion_SpeedUnit() * 3;
  int32_t found = 0;
  for (Motion* m = Motion_Collect(selectionOnly); m; m = m->scratchNext) {
    // A motion with speed 0 is left out altogether, so it affects neither the range nor whether
    // reversing is offered.
    const double s = SpeedOf(m);
    if (s == 0) continue;
    if (!found || s < *low) *low = s;
    if (!found || s > *high) *high = s;
    found = 1;
    if (m->type == kMotionAlongPath || (m->type == kMotionParameter && !m->data.param.random))
      *reversible = 1;
  }
  if (!found) return 0;
  *low /= scale;
  *high /= scale;
  return 1;
}

// Brings the run and pause bits in line with the sketch now active. Only differing bits are
// touched: going from running and paused to running alone clears the pause bit and sets nothing.
void Motion_SyncModeWithSketch(Sketch*, Sketch* active) {
  const uint16_t before = Mode_Bits() & (kModeMotionsRun | kModeMotionsPaused);
  uint16_t after = 0;
  if (active && active->redraw.motion.motionHead) after |= kModeMotionsRun;
  if (active && active->redraw.motion.paused) after |= kModeMotionsPaused;
  Mode_Clear(before & ~after);
  Mode_Set(after & ~before);
  if (before != after) {
    Ui_InvalidateGroup(kMotionGroupRunning);
    Ui_InvalidateGroup(kMotionGroupMode);
  }
}

// The value counts motions, so two motions in one sketch give 2.
int32_t Motion_RunningSketchCount() {
  return g_RunningMotionCount;
}

int32_t Motion_ListTargets(ObjList* out) {
  *out = 0;
  if (!g_CurrentSketch) return 0;
  for (Motion* m = Block()->motionHead; m; m = m->next) {
    if (m->stopPending) continue;
    ForEachTarget(m, [&](SketchObject* o, int32_t) {
      // The index test keeps an object that is reported more than once from being listed twice.
      if (o->exists && o->hiddenState == kHiddenShown && ObjList_IndexOf(*out, o) < 0)
        ObjList_Append(out, o);
    });
  }
  return *out ? 1 : 0;
}

void Motion_ResetForTests() {
  if (g_Drag.dragList) Mem_Free(g_Drag.dragList);
  if (g_Drag.savedGeometry) Mem_Free(g_Drag.savedGeometry);
  g_Drag = DragState{};
  g_RunningMotionCount = 0;
}
