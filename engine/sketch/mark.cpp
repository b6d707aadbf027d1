/*
 * Keeps a sketch's marks in two forms: slots that each name one object, and bits that many objects
 * can carry, with a count per bit. Mark_Set fills a slot; filling the last slot of a larger group
 * derives the state of the group's header, empties rival angle or ratio groups and updates the
 * transformation defaults. Mark_OnObjectEvent keeps slots and headers in step as objects leave and
 * return. The sketch is g_CurrentSketch, except in Mark_ClearFor, which is handed one.
 */
#include "engine/sketch/mark.h"

#include "engine/base/codes.h"
#include "engine/model/current_sketch.h"
#include "engine/model/interact_hooks.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"

// clang-format off
const MarkSlotRow MarkSlotTable[21] = {
    {4, 7},    // 0 centre
    {7, 7},    // 1 mirror
    {0, 1},    // 2 vector (header)
    {4, 2},    // 3 vector head (the later point)
    {4, 6},    // 4 vector tail (the earlier point)
    {0, 9},    // 5 angle by three points (header)
    {4, 10},   // 6 last point of the angle
    {4, 10},   // 7 vertex
    {4, 14},   // 8 first point of the angle
    {44, 15},  // 9 angle measurement
    {46, 23},  // 10 ratio measurement
    {0, 17},   // 11 ratio of two segments (header)
    {7, 18},   // 12 denominator segment
    {7, 22},   // 13 numerator segment
    {0, 17},   // 14 ratio by three points (header)
    {4, 18},   // 15 third point C
    {4, 18},   // 16 second point B
    {4, 22},   // 17 first point A
    {43, 7},   // 18 first (older) distance
    {43, 7},   // 19 second (newest) distance
    {34, 7},   // 20 coordinate system
};
// clang-format on

namespace {

// While this is null, Mark_Animate gathers its objects but shows nothing.
MarkAnimator g_animator = nullptr;

constexpr uint32_t kFamilyFlags = kMarkFlagAngleFamily | kMarkFlagRatioFamily;

bool IsSlot(int32_t index) {
  return index >= 0 && index < kSketchMarkSlotCount;
}
bool IsBitMark(int32_t index) {
  return index >= kMarkFirstBit && index <= kMarkLastBit;
}
uint32_t BitOf(int32_t index) {
  return 1u << (index - kMarkFirstBit);
}
uint32_t Flags(int32_t slot) {
  return MarkSlotTable[slot].flags;
}

// Walks back to the slot that opens the group: from 4, the vector tail, to the header 2. It stops
// at slot 0 at the latest.
int32_t GroupFirst(int32_t slot) {
  while (slot > 0 && !(Flags(slot) & kMarkFlagGroupFirst)) --slot;
  return slot;
}

// The counterpart of GroupFirst: from header 11 it reaches 13, and it never passes the last table
// row.
int32_t GroupLast(int32_t slot) {
  while (slot < kSketchMarkSlotCount - 1 && !(Flags(slot) & kMarkFlagGroupLast)) ++slot;
  return slot;
}

// A group of one slot, such as the centre, has no separate header; the slot holds both object and
// state.
bool IsSingleGroup(int32_t slot) {
  const uint32_t both = kMarkFlagGroupFirst | kMarkFlagGroupLast;
  return (Flags(slot) & both) == both;
}

// Bit 15 of the mark word says whether any slot names the object.
void RefreshInSlotBit(Sketch* sketch, SketchObject* object) {
  if (!object) return;
  // An object can be in several slots at once, for example as a group's first member and in its
  // header, so the bit goes off only after a full scan finds none.
  for (const SketchMarkSlot& s : sketch->marks) {
    if (s.object == object) {
      object->markBits |= kObjMarkInSlot;
      return;
    }
  }
  object->markBits &= ~kObjMarkInSlot;
}

void EmptySlot(Sketch* sketch, int32_t slot) {
  SketchMarkSlot& s = sketch->marks[slot];
  SketchObject* former = s.object;
  s.object = nullptr;
  s.state = kMarkEmpty;
  // The slot must be empty by now, or the scan would find the object here and keep its bit.
  RefreshInSlotBit(sketch, former);
}

void InvalidateCoordSysGroups() {
  Doc_InvalidateGroup(11);
  Doc_InvalidateGroup(1);
  Doc_InvalidateGroup(12);
}

int32_t SetBitMark(Sketch* sketch, int32_t index, SketchObject* object) {
  const uint32_t bit = BitOf(index);
  // Marking an object twice counts it once. Mark_ForEach skips its scan on a count of 0, so bit
  // and count must change together.
  if (!(object->markBits & bit)) {
    ++sketch->bitMarkCounts[index - kMarkFirstBit];
    object->markBits |= bit;
  }
  return 1;
}

void DropBitMark(Sketch* sketch, int32_t index, SketchObject* object) {
  const uint32_t bit = BitOf(index);
  if (!(object->markBits & bit)) return;
  object->markBits &= ~bit;
  int32_t& count = sketch->bitMarkCounts[index - kMarkFirstBit];
  if (count > 0) --count;
}

// A choice field of the transformation defaults.
void SetChoice(XformField* fields, int32_t i, int32_t value) {
  Xform_SetFieldChoice(&fields[i], value);
}

}  // namespace

// Returns 1 when the mark was set, and 0 without a sketch or object, for an unknown index, or when
// the object's class does not fit the slot; a required class of 0 accepts any object. Fill a
// group's closing slot last, because only that one recomputes the header.
int32_t Mark_Set(int32_t index, SketchObject* object, int32_t animate) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || !object) return 0;
  if (IsBitMark(index)) return SetBitMark(sketch, index, object);
  if (!IsSlot(index)) return 0;
  const int32_t required = MarkSlotTable[index].requiredClass;
  if (required != 0 && !Obj_ClassIsA(object->objClass, required)) return 0;

  if (index == kMarkDistance2) {
    // The newest distance pushes the one before it into the older slot;
    // the very first distance fills both.
    const SketchMarkSlot& newest = sketch->marks[kMarkDistance2];
    // Marking A, B and C in turn leaves slots 18 and 19 as (A, A), (A, B) and (B, C). The push has
    // to come before slot 19 is overwritten below.
    if (newest.object && newest.state == kMarkSet) {
      Mark_Set(kMarkDistance1, newest.object, 0);
    } else if (sketch->marks[kMarkDistance1].state == kMarkEmpty) {
      Mark_Set(kMarkDistance1, object, 0);
    }
  } else if (index == kMarkCoordSys) {
    InvalidateCoordSysGroups();
  }

  SketchMarkSlot& s = sketch->marks[index];
  if (s.object != object) {
    SketchObject* previous = s.object;
    s.object = object;
    s.state = kMarkSet;
    object->markBits |= kObjMarkInSlot;
    // The new object is already in the slot, so the previous one keeps its bit only if another
    // slot names it.
    RefreshInSlotBit(sketch, previous);
  }

  const uint32_t flags = Flags(index);
  bool recomputed = false;
  // Setting slot 3 leaves the vector's header 2 as it was; setting slot 4 recomputes it.
  if ((flags & kMarkFlagGroupLast) && !(flags & kMarkFlagGroupFirst)) {
    Mark_UpdateGroupState(index);
    recomputed = true;
  }
  // Rivals go only with the closing slot: filling 6 and 7 leaves a marked angle measurement in 9,
  // filling 8 empties it.
  if ((flags & kFamilyFlags) && (recomputed || IsSingleGroup(index))) Mark_ClearRivalGroups(index);
  if (animate) Mark_Animate(index);
  Xform_OnMarkChanged(index, kMarkSet);
  return 1;
}

void Mark_ClearFor(Sketch* sketch, int32_t index, SketchObject* object) {
  if (!sketch) return;
  // A slot is emptied whatever object is passed; a bit mark needs the object that carries it.
  if (IsSlot(index)) {
    EmptySlot(sketch, index);
  } else if (IsBitMark(index) && object) {
    DropBitMark(sketch, index, object);
  }
}

// data must point to the mark index, as Mark_ClearIndex passes it. The result is 1 whether or not
// the object had the mark.
int32_t Mark_ClearObjectCallback(SketchObject* object, void* data) {
  Mark_ClearFor(g_CurrentSketch, *static_cast<const int32_t*>(data), object);
  return 1;
}

void Mark_ClearIndex(int32_t index) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return;
  // A slot that keeps only a state (a header of an incomplete group, or a
  // slot whose object was destroyed elsewhere) is cleared all the same.
  if (IsSlot(index) && !sketch->marks[index].object) {
    EmptySlot(sketch, index);
    return;
  }
  // For a bit mark this visits every carrier, and each visit lowers the count by one.
  Mark_ForEach(index, Mark_ClearObjectCallback, &index);
}

// Returns the callback's last answer, or 0 when no object carries the mark.
int32_t Mark_ForEach(int32_t index, MarkCallback callback, void* data) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return 0;
  if (IsSlot(index)) {
    SketchObject* object = sketch->marks[index].object;
    return object ? callback(object, data) : 0;
  }
  if (!IsBitMark(index)) return 0;
  // The count says how many objects carry the bit: none, no scan.
  if (!sketch->bitMarkCounts[index - kMarkFirstBit]) return 0;
  const uint32_t bit = BitOf(index);
  int32_t result = 0;
  // The callback may take the mark off or change the list at this object.
  for (SketchObject *o = sketch->firstObject, *next; o; o = next) {
    next = o->next;
    if (o->markBits & bit) result = callback(o, data);
  }
  return result;
}

int32_t Mark_HasBit(int32_t index, const SketchObject* object) {
  if (!object) return 0;
  if (IsBitMark(index)) return (object->markBits & BitOf(index)) ? 1 : 0;
  Sketch* sketch = g_CurrentSketch;
  // Only the object is compared, not the state, so one that was taken out but may return still
  // counts as the slot's holder.
  return sketch && IsSlot(index) && sketch->marks[index].object == object;
}

// A slot answers 0 or 1, while a bit mark answers how many objects carry it.
int32_t Mark_IsUsed(int32_t index) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return 0;
  if (IsSlot(index)) return sketch->marks[index].object != nullptr;
  if (IsBitMark(index)) return sketch->bitMarkCounts[index - kMarkFirstBit];
  return 0;
}

int32_t Mark_IsGroupEnd(int32_t slot) {
  return IsSlot(slot) && (Flags(slot) & kMarkFlagGroupLast) ? 1 : 0;
}

int32_t Mark_IsGroupComplete(int32_t slot) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || !IsSlot(slot)) return 0;
  // Any slot of the group may be asked, since the header answers for all of them.
  const SketchMarkSlot& header = sketch->marks[GroupFirst(slot)];
  return header.state == kMarkSet && header.object != nullptr;
}

SketchObject* Mark_SetObject(int32_t slot) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || !IsSlot(slot)) return nullptr;
  const SketchMarkSlot& s = sketch->marks[slot];
  // An object waiting in its slot to come back is not returned: the state must be set and the
  // object must exist.
  return s.state == kMarkSet && s.object && s.object->exists ? s.object : nullptr;
}

// Gives the header the lowest state among the members, and an object only when all of them are
// set. This needs kMarkEmpty to rank below the removed states 1 and 2, and kMarkSet above them.
void Mark_UpdateGroupState(int32_t slot) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || !IsSlot(slot)) return;
  if (IsSingleGroup(slot)) {
    Xform_OnMarkChanged(slot, sketch->marks[slot].state);
    return;
  }
  const int32_t first = GroupFirst(slot);
  const int32_t last = GroupLast(slot);
  int32_t state = kMarkSet;
  for (int32_t i = first + 1; i <= last; ++i) {
    if (sketch->marks[i].state < state) state = sketch->marks[i].state;
  }
  SketchMarkSlot& header = sketch->marks[first];
  SketchObject* former = header.object;
  if (state == kMarkEmpty) {
    // One empty member breaks up the whole group: if the vertex in slot 7 is destroyed, the
    // angle's points in 6 and 8 are emptied too.
    for (int32_t i = first + 1; i <= last; ++i) EmptySlot(sketch, i);
    header.object = nullptr;
  } else if (state == kMarkSet) {
    header.object = sketch->marks[first + 1].object;
  } else {
    // A member is only taken out. The members keep their objects, so the group can be completed
    // again when it returns.
    header.object = nullptr;
  }
  header.state = state;
  // Only the former object needs this; the new one already got its bit from its member slot.
  RefreshInSlotBit(sketch, former);
  Xform_OnMarkChanged(first, state);
}

// Rivals are the neighbouring slots of the same family. For slot 9 the run is 5 to 9, so the
// three-point angle in 5 to 8 is emptied. This works only while each family's rows stay together
// in MarkSlotTable.
void Mark_ClearRivalGroups(int32_t slot) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || !IsSlot(slot)) return;
  const uint32_t family = Flags(slot) & kFamilyFlags;
  if (!family) return;
  int32_t start = slot;
  while (start > 0 && (Flags(start - 1) & kFamilyFlags) == family) --start;
  int32_t end = slot;
  while (end < kSketchMarkSlotCount - 1 && (Flags(end + 1) & kFamilyFlags) == family) ++end;
  const int32_t first = GroupFirst(slot);
  const int32_t last = GroupLast(slot);
  for (int32_t i = start; i <= end; ++i) {
    if (i < first || i > last) EmptySlot(sketch, i);
  }
}

void Mark_Animate(int32_t slot) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || !Mark_IsGroupEnd(slot)) return;
  SketchObject* objects[kSketchMarkSlotCount];
  int32_t count = 0;
  for (int32_t i = GroupFirst(slot); i <= slot; ++i) {
    // Headers are skipped, so a vector hands over two objects, head before tail.
    if (!(Flags(i) & kMarkFlagHoldsObject)) continue;
    const SketchMarkSlot& s = sketch->marks[i];
    // A member that is not set is passed as null, which keeps the others at their positions.
    objects[count++] = s.state == kMarkSet ? s.object : nullptr;
  }
  if (g_animator) g_animator(slot, objects, count);
}

// Returns the animator it replaces, so that a caller can put it back later.
MarkAnimator Mark_InstallAnimator(MarkAnimator animator) {
  const MarkAnimator previous = g_animator;
  g_animator = animator;
  return previous;
}

// Event 0 makes the slots forget the object, 1 and 2 take it out but leave it in its slots with
// the event as state, and 3 sets those slots again. Bit marks are not restored by event 3.
void Mark_OnObjectEvent(SketchObject* object, int32_t event) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || !object) return;
  const bool removed = event == 1 || event == 2;

  // A coordinate system remembers whether it lost slot 20 to another one
  // when it was taken out, and takes the mark back when it returns. The
  // field its initialisation clears holds that flag.
  if (object->kind == kKindCoordSys) {
    auto* system = reinterpret_cast<CoordSysObject*>(object);
    if (removed) system->cleared = 0;
    if (event == 3 && system->cleared) Mark_Set(kMarkCoordSys, object, 0);
  }
  // The coordinate system check must come before this return: a system that lost slot 20 may come
  // back with no mark bits left.
  if (object->markBits == 0) return;

  if (sketch->marks[kMarkCoordSys].object == object) {
    InvalidateCoordSysGroups();
    if (removed) {
      int32_t created = 0;
      // Searches past the marked system without showing or defining one. If another is found it
      // takes slot 20, so the loop below no longer meets the leaving one there; otherwise the slot
      // keeps the leaving system with its removed state.
      if (SketchObject* other = Mark_FindCoordSystem(0, 0, &created, 1, 0, 0)) {
        if (object->kind == kKindCoordSys) reinterpret_cast<CoordSysObject*>(object)->cleared = 1;
        Mark_Set(kMarkCoordSys, other, 0);
      }
    }
  }

  for (int32_t i = 0; i < kSketchMarkSlotCount; ++i) {
    SketchMarkSlot& s = sketch->marks[i];
    if (s.object != object) continue;
    if (event == 0) {
      s.object = nullptr;
      s.state = kMarkEmpty;
    } else {
      // Event 1 on a vector's head gives slot 3 state 1, and header 2 then gets state 1 and no
      // object. Event 3 sets slot 3 again, and with the tail still set the header names the head
      // once more.
      s.state = removed ? event : kMarkSet;
    }
    Mark_UpdateGroupState(i);
  }
  // After events 1 and 2 the slots still name the object, so its bit stays, and that bit carries a
  // later event 3 past the early return above.
  if (event == 0 || event == 3) RefreshInSlotBit(sketch, object);

  for (int32_t index = kMarkFirstBit; index <= kMarkLastBit; ++index) {
    if (!(object->markBits & BitOf(index))) continue;
    // For the last bit the script hook decides: an answer of 0 keeps both the bit and its count.
    if (index == kMarkLastBit && !InteractHook_ScriptObjectEvent(object, event)) continue;
    if (event != 3) DropBitMark(sketch, index, object);
  }
}

// The transformation defaults follow the marks they may take their values from.
void Xform_OnMarkChanged(int32_t slot, int32_t state) {
  XformParamBlock* block = g_CurrentSketch ? &g_CurrentSketch->xform : nullptr;
  if (!block) return;
  // Any state but set counts as gone, so the defaults fall back even while the object is only
  // taken out.
  const int32_t source = state == kMarkSet ? 1 : 0;
  switch (slot) {
    case kMarkVector:
      // The marked-vector choice is offered only while a vector is marked.
      SetChoice(block->fields, kXformFieldTranslationMode, source ? 2 : 0);
      block->fields[kXformFieldTranslationMode].a = source ? 2 : 1;
      break;
    case kMarkAngle3:
    case kMarkAngleMeasure:
      SetChoice(block->fields, kXformFieldPolarAngleSource, source);
      SetChoice(block->fields, kXformFieldRotationSource, source);
      break;
    case kMarkRatioMeasure:
    case kMarkRatio2:
    case kMarkRatio3:
      SetChoice(block->fields, kXformFieldRatioSource, source);
      break;
    case kMarkDistance1:
      SetChoice(block->fields, kXformFieldDistanceSource, source);
      break;
    case kMarkDistance2:
      SetChoice(block->fields, kXformFieldVerticalSource, source);
      break;
    default:
      break;
  }
}

namespace {

// Without hooks a system's own hidden state tells whether it shows, ShowSystem does nothing, and
// no new system can be defined.
const MarkCoordSysHooks* g_coordHooks = nullptr;

int32_t SystemShown(const SketchObject* system) {
  if (g_coordHooks) return g_coordHooks->isShown(system);
  return system->hiddenState == kHiddenShown ? 1 : 0;
}

void ShowSystem(SketchObject* system) {
  if (g_coordHooks) g_coordHooks->setShown(system, 1);
}

}  // namespace

void Mark_InstallCoordSysHooks(const MarkCoordSysHooks* hooks) {
  g_coordHooks = hooks;
}

// Prefers the marked system unless skipMarked is set, then the first shown one in list order, then
// the last hidden one. With create set, the one found is shown and marked, and one is defined only
// if none was found. created becomes 1 when a system was defined or a hidden one was to be shown.
SketchObject* Mark_FindCoordSystem(double value, int32_t create, int32_t* created,
                                   int32_t skipMarked, double x, double y) {
  if (created) *created = 0;
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return nullptr;
  if (!skipMarked) {
    if (SketchObject* marked = Mark_SetObject(kMarkCoordSys)) return marked;
  }
  SketchObject* marked = sketch->marks[kMarkCoordSys].object;
  SketchObject* found = nullptr;
  for (SketchObject* o = sketch->firstObject; o; o = o->next) {
    // The holder of slot 20 is passed over whatever its state, because Mark_OnObjectEvent asks
    // while the leaving system is still in the slot.
    if (o->kind != kKindCoordSys || !o->exists || o == marked) continue;
    found = o;  // the last hidden one unless a shown one comes
    if (SystemShown(o)) break;
  }
  if (found) {
    // Without create the search changes nothing, so the system returned may be hidden and
    // unmarked.
    if (!create) return found;
    if (!SystemShown(found)) {
      ShowSystem(found);
      if (created) *created = 1;
    }
    Mark_Set(kMarkCoordSys, found, 1);
    return found;
  }
  if (!create) return nullptr;
  // A null from define is returned as it is, with no mark set and created left at 0.
  SketchObject* system = g_coordHooks ? g_coordHooks->define(value, x, y) : nullptr;
  if (system) {
    Mark_Set(kMarkCoordSys, system, 0);
    if (created) *created = 1;
  }
  return system;
}

SketchObject* Mark_GetCoordSystem(double value, int32_t create, int32_t* created, double x,
                                  double y) {
  // With skipMarked 0, a system that is marked and exists is returned at once and value, x and y
  // go unused.
  return Mark_FindCoordSystem(value, create, created, 0, x, y);
}
