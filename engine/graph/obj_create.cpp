#include "engine/graph/obj_create.h"

#include <cmath>
#include <cstring>

#include "engine/base/mem.h"
#include "engine/base/prefs.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_recompute.h"
#include "engine/graph/obj_sketch.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "measure/calc_object.h"
#include "platform/colors.h"
#include "text/labels.h"

namespace {

// Duplicate rules of the construction types.
enum : int32_t {
  kDupNone = 0,
  kDupReversible = 4,    // parents may match in reverse order
  kDupIntersection = 5,  // reversible, also an existing common point
  kDupRotation = 6,      // equal data; whole turns answer the pre-image
  kDupReflection = 7,    // a reflection of a reflection answers the pre-image
  kDupFirstParent = 9,   // the same first parent is enough
  kDupMeasurement = 10,  // only among objects the system hid
  kDupCalculation = 11,  // the same, with an equal expression
};

constexpr double kTwoPi = 6.2831853071796;
// How near a whole number of turns a sum of rotations must come.
constexpr double kWholeTurnTolerance = 1e-12;

// Rules 2 and 3 (and rotations) compare the type data too.
bool NeedsEqualData(int32_t rule) {
  return rule == 2 || rule == 3 || rule == kDupRotation;
}

SketchObject* FirstOf(ObjList parents) {
  return static_cast<SketchObject*>(ObjList_At(parents, 0));
}

void ReleaseContext(int32_t kind, void* initContext) {
  if (!Obj_KindValid(kind)) return;
  if (KindInitFn init = ObjectKindTable[kind].init) init(nullptr, initContext);
}

void ReleaseInputs(ObjList parents, ObjList data, LabelBlock* labelBlock) {
  ObjList_Free(&parents);
  ObjList_Free(&data);
  if (labelBlock) Label_FreeBlock(labelBlock);
}

// Class of a new object: the type's default, resolved against its first
// parent, or the descriptor's for free objects and derivatives.
int32_t ClassOf(const CreationDescriptor* d, SketchObject* first) {
  if (d->type == kTypeFree || d->type == kTypeDerivative) return d->objClass;
  int32_t c = ConstructionTypeTable[d->type].defaultClass;
  if (c == kClassOfLocus) {
    if (!first) return kClassNone;
    return first->kind == kKindPoint ? kClassPathLocus : kClassLocus;
  }
  if (c == kClassOfFirstParent) {
    if (!first) return kClassNone;
    return Obj_GeneralClass(first->objClass);
  }
  return c;
}

// Obj_CheckStoredObject of a descriptor without an object depends on its
// type, kind and class and its parents' classes and kinds alone (through
// constant tables), and a document being read asks about the same few over
// and over: the last answers are kept, by those values.
struct StoredCheckKey {
  uint64_t head;     // type, kind, class, count
  uint64_t classes;  // the parents', 16 bits each
  uint64_t kinds;    // the parents', 8 bits each
  bool operator==(const StoredCheckKey&) const = default;
};
constexpr uint16_t kStoredCheckMemoParents = 4;
constexpr int kStoredCheckMemoSize = 4;
struct StoredCheckMemo {
  StoredCheckKey keys[kStoredCheckMemoSize];
  bool passes[kStoredCheckMemoSize];
  int used;
  int next;
};
thread_local StoredCheckMemo t_storedChecks;
// The key packs each code into its field's width.
static_assert(kCTypeCount <= 0x10000 && kClassCount <= 0x10000 && kKindCount <= 0x100);

bool StoredCheckPasses(const CreationDescriptor* d, SketchObject* const* items, uint16_t count) {
  auto small = [](int32_t v, int32_t limit) { return v >= 0 && v < limit; };
  bool keyed = count <= kStoredCheckMemoParents && small(d->type, kCTypeCount) &&
               small(d->kind, kKindCount) && small(d->objClass, kClassCount);
  StoredCheckKey key{};
  if (keyed) {
    key.head = static_cast<uint64_t>(d->type) | static_cast<uint64_t>(d->kind) << 16 |
               static_cast<uint64_t>(d->objClass) << 32 | uint64_t{count} << 48;
    for (uint16_t i = 0; i < count && keyed; ++i) {
      const SketchObject* p = items[i];
      keyed = p && small(p->objClass, kClassCount) && small(p->kind, kKindCount);
      if (!keyed) break;
      key.classes |= static_cast<uint64_t>(p->objClass) << (16 * i);
      key.kinds |= static_cast<uint64_t>(p->kind) << (8 * i);
    }
  }
  StoredCheckMemo& memo = t_storedChecks;
  if (keyed) {
    for (int i = 0; i < memo.used; ++i) {
      if (memo.keys[i] == key) return memo.passes[i];
    }
  }
  const bool passes = Obj_CheckStoredObject(d, items, count, nullptr) == 0;
  if (keyed) {
    memo.keys[memo.next] = key;
    memo.passes[memo.next] = passes;
    memo.next = (memo.next + 1) % kStoredCheckMemoSize;
    if (memo.used < kStoredCheckMemoSize) ++memo.used;
  }
  return passes;
}

// Whether the parents fit the type: the classes the type requires, enough
// of them, and the distinctness it asks for. A compute function reads its
// parents as the kinds their classes promise, so nothing else may be made.
bool ParentsFit(int32_t type, int32_t kind, int32_t objClass, ObjList parents) {
  uint16_t count;
  auto* items = reinterpret_cast<SketchObject* const*>(ObjList_Items(parents, &count));
  CreationDescriptor check = {};
  check.type = count ? type : kTypeFree;
  check.kind = kind;
  check.objClass = objClass;
  if (!StoredCheckPasses(&check, items, count)) return false;
  return count == 0 || CType_ParentsDistinct(type, items, count);
}

// An object inserted into the sketch goes last, so its parents must be in
// the sketch already for it to come after them.
bool ParentsInSketch(ObjList parents) {
  uint16_t count;
  auto* items = reinterpret_cast<SketchObject* const*>(ObjList_Items(parents, &count));
  for (uint16_t i = 0; i < count; ++i) {
    if (!Obj_IsInSketch(items[i])) return false;
  }
  return true;
}

double RotationAngle(ObjList data) {
  return std::atan2(ObjList_GetDouble(data, 0), ObjList_GetDouble(data, 2));
}

bool WholeTurns(double theta) {
  double whole;
  const double f = std::modf(std::fabs(theta / kTwoPi), &whole);
  return f < kWholeTurnTolerance || f > 1.0 - kWholeTurnTolerance;
}

// Rotations by fixed angles about one centre that add up to whole turns
// lead back to the object the first of them turned.
SketchObject* FindWholeTurn(ObjList parents, ObjList data) {
  double theta = RotationAngle(data);
  SketchObject* a = FirstOf(parents);
  SketchObject* centre = static_cast<SketchObject*>(ObjList_At(parents, 1));
  while (a) {
    if (WholeTurns(theta)) return a;
    if (a->type != kTypeRotateByFixedAngle || Obj_Parent(a, 1) != centre) return nullptr;
    theta += RotationAngle(a->data);
    a = Obj_Parent(a, 0);
  }
  return nullptr;
}

}  // namespace

SketchObject* Obj_FindDuplicate(int32_t rule, ObjList parents, ObjList data, int32_t type,
                                void* initContext, int systemHidden, int* reversed) {
  *reversed = 0;
  if (rule == kDupNone) return nullptr;
  const bool valueRule = rule == kDupMeasurement || rule == kDupCalculation;
  if (valueRule && !systemHidden) return nullptr;
  SketchObject* first = FirstOf(parents);
  if (!first) return nullptr;
  uint16_t childCount;
  ObjList_GetCount(first->children, &childCount);
  for (uint16_t i = 0; i < childCount; ++i) {
    auto* c = static_cast<SketchObject*>(ObjList_At(first->children, i));
    if (c->type != type) continue;
    if (valueRule && c->hiddenState <= 1) continue;
    if (rule == kDupFirstParent) {
      if (Obj_Parent(c, 0) == first) return c;
      continue;
    }
    int rev = 0;
    const int allowReverse = rule == kDupReversible || rule == kDupIntersection;
    if (!ObjList_Equal(c->parents, parents, allowReverse, &rev)) continue;
    if (NeedsEqualData(rule) && !ObjList_Equal(c->data, data, 0, nullptr)) {
      continue;
    }
    if (rule == kDupCalculation && !Calc_ExpressionEquals(initContext, c)) continue;
    if (rule != kDupIntersection) *reversed = rev;
    return c;
  }
  switch (rule) {
    case kDupIntersection: {
      SketchObject* a = FirstOf(parents);
      SketchObject* b = static_cast<SketchObject*>(ObjList_At(parents, 1));
      SketchObject* point = nullptr;
      if (a && b && Obj_CommonIncidentPoint(a, b, &point)) return point;
      return nullptr;
    }
    case kDupRotation:
      return FindWholeTurn(parents, data);
    case kDupReflection: {
      SketchObject* mirror = static_cast<SketchObject*>(ObjList_At(parents, 1));
      if (first->type == kTypeReflection && Obj_Parent(first, 1) == mirror) {
        return Obj_Parent(first, 0);
      }
      return nullptr;
    }
    default:
      return nullptr;
  }
}

void Obj_ApplyDefaultTextStyle(SketchObject* object) {
  const ObjectKind& kind = ObjectKindTable[object->kind];
  const int32_t layout = kind.layoutClass;
  if (layout < kLayoutLabel || layout > kLayoutTable) return;
  object->textStyle = g_Prefs.defaultTextStyles[layout];
  if (layout != kLayoutTextBox && layout != kLayoutValueCaption) return;
  const ColorRef colour = g_CurrentSketch->prefs.colors[kind.colourClass];
  Win_ColorToStyleChannels(&colour, &object->textStyle.red, &object->textStyle.green,
                           &object->textStyle.blue);
  if (kind.textOps && kind.textOps->setCaptionStyle) {
    kind.textOps->setCaptionStyle(object, &object->textStyle);
  }
}

SketchObject* Obj_RecordCreationUndo(SketchObject* object, int inserted, ObjCreationStatus status) {
  if ((status & kCreationExisting) && !(status & kCreationShown)) return object;
  const bool shown = (status & kCreationShown) != 0;
  const uint32_t type = shown ? kUndoItemShown : kUndoItemCreated;
  const uint32_t selected = Sel_Count();
  const UndoHeader header = {shown ? kUndoLabelShow : kUndoLabelConstruct, 2 * object->objClass - 2,
                             0, nullptr};
  uint8_t* cursor;
  UndoRecord* record = Undo_BeginRecord(
      &header, selected ? 2 : 1, Undo_ObjectBodySize(1) + Undo_ObjectBodySize(selected), &cursor);
  if (!record) {
    if (shown) {
      Obj_ApplyHidden(object, kHiddenByUser, 0);
    } else {
      Obj_Destroy(object, inserted, 1);
    }
    return nullptr;
  }
  Undo_PutItemHeader(&cursor, type, static_cast<uint32_t>(Undo_ObjectBodySize(1)));
  Undo_PutObject(&cursor, object);
  if (selected) {
    // Oldest first: the chain is newest first.
    Undo_PutItemHeader(&cursor, kUndoItemRestoreSelection,
                       static_cast<uint32_t>(Undo_ObjectBodySize(selected)));
    uint32_t i = selected;
    for (SketchObject* o = g_CurrentSketch->selection; o; o = o->nextSelected) {
      --i;
      std::memcpy(cursor + size_t{i} * sizeof o, &o, sizeof o);
    }
    cursor += Undo_ObjectBodySize(selected);
  }
  Undo_CommitRecord(record, 0);
  return object;
}

namespace {

// Obj_CreateCore; `checked`: a free object whose descriptor the caller has
// checked with Obj_CheckStoredObject already, which is all ParentsFit would
// check again.
SketchObject* CreateObject(const CreationDescriptor* descriptor, void* initContext, ObjList parents,
                           ObjList data, LabelBlock* labelBlock, int insert, int recordUndo,
                           ObjCreationStatus* status, int findDuplicates, bool checked) {
  *status = kCreationNew;
  const int32_t type = descriptor->type;
  if (type < 0 || type >= kCTypeCount) {
    ReleaseInputs(parents, data, labelBlock);
    return nullptr;
  }
  SketchObject* first = FirstOf(parents);
  const int32_t kind = type == kTypeFree ? descriptor->kind : CType_KindOf(type, first);
  int32_t objClass = ClassOf(descriptor, first);
  checked = checked && type == kTypeFree && !parents;
  if (!Obj_KindValid(kind) || (!checked && !ParentsFit(type, kind, objClass, parents)) ||
      (insert && !ParentsInSketch(parents))) {
    ReleaseContext(kind, initContext);
    ReleaseInputs(parents, data, labelBlock);
    return nullptr;
  }

  SketchObject* object = nullptr;
  if (findDuplicates) {
    int reversed = 0;
    object = Obj_FindDuplicate(ConstructionTypeTable[type].duplicateRule, parents, data, type,
                               initContext, descriptor->hiddenState > 1, &reversed);
    if (object) {
      ReleaseInputs(parents, data, labelBlock);
      *status = reversed ? kCreationExisting | kCreationReversed : kCreationExisting;
      if (descriptor->hiddenState == kHiddenShown && object->hiddenState != kHiddenShown) {
        Obj_ApplyHidden(object, kHiddenShown, 0);
        *status |= kCreationShown;
      }
      ReleaseContext(kind, initContext);
    }
  }

  if (!object) {
    object = Obj_NewRecord(kind, descriptor);
    if (!object) {
      ReleaseContext(kind, initContext);
      ReleaseInputs(parents, data, labelBlock);
      return nullptr;
    }
    // The kind's fields start cleared (Obj_NewRecord), so that nothing
    // reads leftover bytes before the first compute or the kind's init fills
    // them.
    // An object left out of the sketch keeps its parents without being
    // among their children: a duplicate search could answer it and a
    // cascading delete would miss it.
    if (!insert) {
      uint16_t count = 0;
      ObjList_GetCount(parents, &count);
      if (count == 0) ObjList_Free(&parents);
      object->parents = parents;
    } else if (!Obj_AttachParents(object, parents)) {
      Obj_FreeRecord(object);
      ReleaseContext(kind, initContext);
      ReleaseInputs(0, data, labelBlock);
      return nullptr;
    }
    object->data = data;
    if (!object->parents) object->type = kTypeFree;
    object->objClass = objClass;
    object->textStyle = TextStyle{};
    object->labelBox = LabelBox{0, 0, -1, 0};
    if (ObjectKindTable[kind].layoutClass != kLayoutNoText) Obj_ApplyDefaultTextStyle(object);
    if (labelBlock) object->label = *labelBlock;
    if (KindInitFn init = ObjectKindTable[kind].init) {
      if (!init(object, initContext)) {
        Obj_Destroy(object, 0, 1);
        return nullptr;
      }
    }
    if (!labelBlock) Label_InitOnCreate(object, nullptr);
    if (insert) Obj_InsertIntoSketch(object, kObjInsertAtEnd);
  }
  if (recordUndo) return Obj_RecordCreationUndo(object, insert, *status);
  return object;
}

}  // namespace

SketchObject* Obj_CreateCore(const CreationDescriptor* descriptor, void* initContext,
                             ObjList parents, ObjList data, LabelBlock* labelBlock, int insert,
                             int recordUndo, ObjCreationStatus* status, int findDuplicates) {
  return CreateObject(descriptor, initContext, parents, data, labelBlock, insert, recordUndo,
                      status, findDuplicates, false);
}

SketchObject* Obj_CreateCheckedFree(const CreationDescriptor* descriptor, void* initContext,
                                    ObjList data, LabelBlock* labelBlock,
                                    ObjCreationStatus* status) {
  return CreateObject(descriptor, initContext, 0, data, labelBlock, 1, 0, status, 0, true);
}

SketchObject* Obj_CreateFromDescriptor(const CreationDescriptor* descriptor, void* initContext,
                                       ObjList parents, ObjList data, LabelBlock* labelBlock,
                                       ObjCreationStatus* status, int findDuplicates) {
  return Obj_CreateCore(descriptor, initContext, parents, data, labelBlock, 1, 0, status,
                        findDuplicates);
}

SketchObject* Obj_Create(int32_t type, void* initContext, ObjList parents, ObjList data, int insert,
                         int recordUndo, ObjCreationStatus* status) {
  CreationDescriptor d = {};
  d.type = type;
  d.objClass = type == kTypeDerivative ? kClassApproxDerivative : kClassPoint;
  d.lineWeight = 1;
  SketchObject* first = FirstOf(parents);
  d.kind = CType_KindOf(type, first);
  if (Obj_KindValid(d.kind)) {
    const ObjectKind& kind = ObjectKindTable[d.kind];
    const bool inherits = (ConstructionTypeTable[type].flags & kCTypeInheritsLook) && first;
    if (inherits) {
      d.lineWeight = first->lineWeight;
      d.colour = first->colour;
    } else {
      if (kind.stroked) d.lineWeight = Prefs_DefaultLineWeight();
      d.colour = g_CurrentSketch->prefs.colors[kind.colourClass];
    }
  }
  SketchObject* object =
      Obj_CreateCore(&d, initContext, parents, data, nullptr, insert, recordUndo, status, 1);
  // A new object is computed from its parents at once.
  if (object && *status == kCreationNew) Obj_Recompute(object, nullptr, 1);
  return object;
}
