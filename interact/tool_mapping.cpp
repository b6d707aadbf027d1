// The replay of a construction: mapping tables, making one step or one given
// in the target sketch, building tool sketches and pasting.
#include "interact/tool_mapping.h"

#include <cstring>

#include "docio/files/sketch_file.h"
#include "docio/record_transfer.h"
#include "docio/status.h"
#include "docio/stream.h"
#include "engine/base/mem.h"
#include "engine/commands/picture_paste.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_recompute.h"
#include "engine/graph/obj_sketch.h"
#include "engine/kinds/point.h"
#include "engine/kinds/xform.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/path_class.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "interact/tool_codes.h"
#include "text/labels.h"

// clang-format off
const PathKindRow PathKindTable[kPathKindCount] = {
    // points  construction type
    {2,        kTypeSegment},                 // 0 segment
    {2,        kTypeRay},                     // 1 ray
    {2,        kTypeLine},                    // 2 line
    {2,        kTypeCircleByCentreAndPoint},  // 3 circle
};
// clang-format on

namespace {

// A typed label goes along with exact copies and tool builds; when a tool is applied, only a
// "=..." text is turned into a new label of this state.
constexpr int32_t kLabelStateTyped = 7;
constexpr int32_t kMostLabelChars = 255;
constexpr int32_t kLabelStateFixed = 5;  // above: the given's label text passes on

// Read from the target sketch, so a caller sets the activity before the first step and keeps it
// until the last.
bool Exact(const Sketch* sketch) {
  return sketch->activity == kSketchActivityToolBuild2 || sketch->activity == kSketchActivityPaste;
}

// Segments, rays and lines measure places along their defining points alike.
bool StraightPath(const PathClass* path) {
  // Compares addresses, so the argument must point into PathClassTable itself; null matches no row
  // and gives false.
  return path == &PathClassTable[kPathSegment] || path == &PathClassTable[kPathRay] ||
         path == &PathClassTable[kPathLine];
}

// A class code out of range gives 5, which lies past the rows of PathKindTable, so the caller's
// range check skips it.
int32_t ToolPathKind(int32_t objectClass) {
  return Obj_ClassValid(objectClass) ? ObjectClassTable[objectClass].toolPathKind
                                     : kPathKindNotBuildable;
}

// The class a given of the source sketch must have.
int32_t GivenClassOf(const Sketch* source, const SketchObject* object) {
  // Givens stand in toolGivens in another order than in toolObjects, so the entry is found by
  // pointer and not by index.
  for (int32_t i = 0; i < source->toolGivenCount; ++i) {
    if (source->toolGivens[i].object == object) return source->toolGivens[i].objectClass;
  }
  // An object that is no given answers with its own class.
  return object->objClass;
}

// A copy of a label block with its own text; false when out of memory.
bool CopyLabel(const LabelBlock& from, LabelBlock* to) {
  *to = from;
  // A length above 0 means heap text. Otherwise the text sits inside the block and the assignment
  // above has already copied it.
  if (from.length <= 0) return true;
  auto* text = static_cast<char*>(Mem_Alloc(static_cast<size_t>(from.length) + 1, 0));
  // On failure `to` still points at the heap text of `from`, so the caller must drop the block
  // without freeing it.
  if (!text) return false;
  std::memcpy(text, from.text.heapText, static_cast<size_t>(from.length) + 1);
  to->text.heapText = text;
  return true;
}

// Copies the geometry of `from` into `to` through the kind's copy slot;
// false when the kind has none.
bool CopyGeometry(SketchObject* from, SketchObject* to) {
  // The slot works between objects of one kind only, hence the comparison of kinds.
  KindCopyFn copy = ObjectKindTable[from->kind].copy;
  if (!copy || from->kind != to->kind) return false;
  copy(from, to);
  return true;
}

// The state of an exact copy.
void TakeState(SketchObject* from, SketchObject* to) {
  // `exists` is copied last, so the source's value stands whatever the copying or recomputing of
  // the geometry did to it.
  to->textStyle = from->textStyle;
  to->labelBox = from->labelBox;
  to->selectable = from->selectable;
  if (!CopyGeometry(from, to)) Obj_Recompute(to, nullptr, 1);
  to->exists = from->exists;
}

// Files the result under the source object's given index, which must already be valid. Any status
// other than kCreationNew counts as a match with an existing object; UndoMade and the undo chain
// of a paste depend on that bit to leave such objects alone.
void Record(ToolMapping* mapping, const SketchObject* source, SketchObject* object,
            ObjCreationStatus status, uint16_t extra) {
  ToolMatch& entry = mapping->entries[source->givenIndex];
  entry.object = object;
  entry.flags = static_cast<uint16_t>((status ? kMatchExisting : 0) |
                                      (status & (kMatchShownAgain | kMatchReversed)) | extra);
}

}  // namespace

// ------------------------------------------------------------ mappings

int32_t Script_InitMappingFixed(ToolMapping* mapping, int32_t givens, int32_t objects,
                                int32_t extra) {
  *mapping = ToolMapping{};
  // The limit comes from ToolMatch::next, a 16-bit index. An empty source is refused too, so a
  // successful mapping has at least one entry.
  const int32_t size = objects + extra;
  if (size <= 0 || size > INT16_MAX) return 0;
  auto* entries = static_cast<ToolMatch*>(Mem_Alloc(sizeof(ToolMatch) * size, kMemZero));
  if (!entries) return 0;
  // Zeroed memory already means no object and no flags, but a zero in `next` would name entry 0,
  // so the end mark is written out.
  for (int32_t i = 0; i < size; ++i) entries[i].next = kMatchChainEnd;
  *mapping = ToolMapping{nullptr, givens, objects, size, entries};
  return 1;
}

// A tool with a segment given and a circle given asks for 2 + 2 = 4 extra slots; if it has 5
// objects, the table gets 9 entries and the slots are 5 to 8.
int32_t Script_InitMapping(ToolMapping* mapping, Sketch* source, int32_t withExtraSlots) {
  int32_t extra = 0;
  for (int32_t i = 0; withExtraSlots && i < source->toolGivenCount; ++i) {
    const int32_t kind = ToolPathKind(source->toolGivens[i].objectClass);
    if (kind >= 0 && kind < kPathKindCount) extra += PathKindTable[kind].points;
  }
  if (!Script_InitMappingFixed(mapping, source->toolGivenCount, source->toolObjectCount, extra))
    return 0;
  // Set only now because Script_InitMappingFixed overwrites the whole mapping and leaves the
  // source null.
  mapping->source = source;
  // A tool sketch read from a body has its objects in order but not their
  // indexes yet.
  for (int32_t i = 0; i < source->toolObjectCount; ++i) source->toolObjects[i]->givenIndex = i;
  return 1;
}

// Frees the table alone; the objects it names stay with their sketch. A mapping that is all zero
// may be passed, as Script_BuildToolSketch does when its set-up fails early.
void Script_FreeMapping(ToolMapping* mapping) {
  Mem_Free(mapping->entries);
  *mapping = ToolMapping{};
}

int32_t Script_SourceListItems(const ToolMapping* mapping, ObjList list, uintptr_t** items,
                               uint16_t* count) {
  *items = nullptr;
  *count = 0;
  // A list is looked up in the selected pool. The switch is needed only when the source is not the
  // current sketch; without a source the current pool serves.
  ObjListPool* pool =
      mapping->source && mapping->source != g_CurrentSketch ? mapping->source->pool : nullptr;
  ObjListPool* previous = pool ? ObjListPool_Select(pool) : nullptr;
  uint16_t n = 0;
  void** cells = list ? ObjList_Items(list, &n) : nullptr;
  uintptr_t* copy = nullptr;
  if (n) copy = static_cast<uintptr_t*>(Mem_Alloc(sizeof(uintptr_t) * n, 0));
  // The cells belong to the source's pool, so they are copied before the previous pool is selected
  // again.
  if (copy) std::memcpy(copy, cells, sizeof(uintptr_t) * n);
  if (pool) ObjListPool_Select(previous);
  // Tested after the pool is switched back, so a failed allocation also leaves the caller's pool
  // selected.
  if (n && !copy) return 0;
  *items = copy;
  *count = n;
  return 1;
}

// Builds the result in a local buffer and copies it over `text` at the end, because a label may be
// longer than the reference it replaces and would overwrite text not yet read.
void Script_ExpandGivenRefs(const ToolMapping* mapping, char* text, int32_t capacity) {
  if (capacity <= 0) return;
  char out[kMostLabelChars + 1];
  // One byte is kept for the terminator: a capacity of 20 leaves room for 19 characters, and 255
  // is the most whatever the capacity.
  const int32_t room = capacity - 1 < kMostLabelChars ? capacity - 1 : kMostLabelChars;
  int32_t n = 0;
  auto put = [&](const char* from, int32_t length) {
    for (int32_t i = 0; i < length && n < room; ++i) out[n++] = from[i];
  };
  const Sketch* source = mapping->source;
  for (const char* p = text; *p;) {
    const char* close = *p == '{' ? std::strchr(p + 1, '}') : nullptr;
    int32_t ref = 0;
    bool digits = close && close > p + 1;
    for (const char* d = p + 1; digits && d < close; ++d) {
      // The test on `ref` ends the number once it has passed the object count, so long digit
      // strings cannot overflow: with 12 objects, "{9999}" is given up at the third digit, when
      // `ref` is 99.
      digits = *d >= '0' && *d <= '9' && ref <= mapping->objectCount;
      ref = ref * 10 + (*d - '0');
    }
    // Only the brace is copied, and scanning goes on right behind it. So in "{a{2}}" the outer
    // braces stay and the inner "{2}" is still replaced. Without a source nothing is replaced.
    if (!digits || !source || ref < 1 || ref > mapping->objectCount) {
      put(p, 1);
      ++p;
      continue;
    }
    SketchObject* object = nullptr;
    // References to givens count in toolGivens order, so they go through the given's index;
    // references to steps name the entry directly. If toolGivens[0] is object 1 of two givens,
    // "{1}" reads entry 1 while "{3}" reads entry 2.
    if (ref <= mapping->givenCount && ref <= source->toolGivenCount) {
      object = mapping->entries[source->toolGivens[ref - 1].object->givenIndex].object;
    } else if (ref > mapping->givenCount) {
      object = mapping->entries[ref - 1].object;
    }
    if (object) {
      int32_t length = 0;
      const char* label = Label_GetText(object, 0, &length);
      put(label, length);
    } else {
      put("?", 1);
    }
    p = close + 1;
  }
  out[n] = 0;
  std::memcpy(text, out, static_cast<size_t>(n) + 1);
}

namespace {

// Gives the object the text as a label the user typed.
bool SetUserLabel(SketchObject* object, const char* text) {
  // The new heap text is allocated before the old label is freed, so running out of memory leaves
  // the object's label as it was.
  const size_t length = std::strlen(text);
  LabelBlock& label = object->label;
  char* heap = nullptr;
  if (length >= sizeof label.text.inlineText) {
    heap = static_cast<char*>(Mem_Alloc(length + 1, 0));
    if (!heap) return false;
    std::memcpy(heap, text, length + 1);
  }
  // Saved across Label_FreeBlock so that giving a new text does not change whether the label is
  // shown.
  const int32_t shown = label.shown;
  Label_FreeBlock(&label);
  if (heap) {
    label.text.heapText = heap;
    // Set for heap text only, in line with CopyLabel, which takes a positive length as the sign of
    // heap text.
    label.length = static_cast<int16_t>(length);
  } else {
    std::memcpy(label.text.inlineText, text, length + 1);
  }
  label.shown = shown;
  label.state = kLabelStateTyped;
  return true;
}

}  // namespace

// ------------------------------------------------------------ one step

// The source's variable kind data (polygon vertices and the like) as a
// memory image for the new object's init, read in the source's own pool.
// kErrNone with no image when the kind keeps none.
ErrorCode CopyKindImage(const ToolMapping* mapping, SketchObject* source, uint8_t** image) {
  *image = nullptr;
  // The converter runs twice: a size query to learn the length of the image, then the transfer
  // into a block of that size.
  const RecordConverterFn convert = ObjectKindTable[source->kind].variableRecord;
  if (!convert) return kErrNone;
  ObjListPool* pool =
      mapping->source && mapping->source != g_CurrentSketch ? mapping->source->pool : nullptr;
  ObjListPool* previous = pool ? ObjListPool_Select(pool) : nullptr;
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(source));
  t.destination = Rec_MakeSide(kRecSideImage);
  ErrorCode status = convert(&t);
  const int32_t size = t.destination.length;
  if (!Rec_IsFatalStatus(status) && size >= 0) {
    *image = static_cast<uint8_t*>(Mem_Alloc(static_cast<size_t>(size) + 8, kMemZero));
    if (!*image) {
      status = kErrOutOfMemory;
    } else {
      t.mode = kRecModeTransfer;
      // The converter got `t` by address in the first pass, so both sides are set up afresh for
      // the second.
      t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(source));
      t.destination = Rec_MakeBytesSide(kRecSideImage, *image, size, nullptr);
      status = convert(&t);
    }
  } else if (!Rec_IsFatalStatus(status)) {
    // A size below zero without a fatal status cannot be allocated and is reported as damaged
    // data.
    status = kErrDamaged;
  }
  if (pool) ObjListPool_Select(previous);
  // Only fatal statuses count as failure; a lesser one still returns the image with kErrNone.
  if (Rec_IsFatalStatus(status)) {
    Mem_Free(*image);
    *image = nullptr;
    return status;
  }
  return kErrNone;
}

// Swaps the source's parents for their entries in the mapping, copies data words, label and kind
// data, and lets Obj_CreateFromDescriptor make or find the object. Parents must be recorded before
// their children, so callers replay in array order.
ErrorCode Script_InstantiateObject(ToolMapping* mapping, SketchObject* source, SketchObject** out) {
  *out = nullptr;
  Sketch* target = g_CurrentSketch;
  const bool exact = Exact(target);
  const bool building = target->activity == kSketchActivityToolBuild1;
  const bool applying = target->activity == kSketchActivityToolApply;
  CreationDescriptor d = {source->type,       source->traced,   source->hiddenState, source->kind,
                          source->lineWeight, source->objClass, source->colour};
  ObjList parents = 0;
  ObjList data = 0;
  bool firstReversed = false;
  bool principalReversed = false;
  SketchObject* sourcePath = nullptr;  // the source's first parent, in its own sketch
  // Position of the one parent whose reversed match is handed on to this object's own entry.
  const int32_t principal = ConstructionTypeTable[source->type].sourceParent;
  uint16_t count = 0;
  uintptr_t* items = nullptr;
  if (source->type != kTypeFree) {
    if (!Script_SourceListItems(mapping, source->parents, &items, &count)) return kErrOutOfMemory;
    // The block is reused: each source parent is replaced in place by the object standing for it,
    // so whatever is needed from the source parent is taken before the cell is overwritten.
    auto** mapped = reinterpret_cast<SketchObject**>(items);
    for (uint16_t i = 0; i < count; ++i) {
      // An index outside the table, such as the -1 left after a replay, counts as having no
      // object.
      const int32_t index = mapped[i]->givenIndex;
      SketchObject* made =
          index >= 0 && index < mapping->size ? mapping->entries[index].object : nullptr;
      if (!made) {
        Mem_Free(items);
        return kErrStepNotDistinct;  // a parent outside the replay: nothing to build on
      }
      const bool reversed = (mapping->entries[index].flags & kMatchReversed) != 0;
      if (i == 0) {
        firstReversed = reversed;
        sourcePath = mapped[0];
      }
      if (i == principal) principalReversed = reversed;
      mapped[i] = made;
    }
    // Different source parents can stand for one target object when two givens were matched to the
    // same one, so this is checked on the mapped parents.
    if (!CType_ParentsDistinct(source->type, mapped, count)) {
      Mem_Free(items);
      return kErrStepNotDistinct;
    }
    bool ok = ObjList_New(count, 0, &parents) != 0;
    for (uint16_t i = 0; ok && i < count; ++i) ok = ObjList_Append(&parents, mapped[i]) != 0;
    if (ok && source->type == kTypePointOnPath && applying) {
      // The tool keeps its point's place on its own path; the new point
      // takes the same place on the new path when the two paths measure
      // places alike, else it starts at the start of its path.
      const PathClass* path = Point_PathClassOf(mapped[0]);
      const PathClass* toolPath = sourcePath ? Point_PathClassOf(sourcePath) : nullptr;
      uintptr_t* words = nullptr;
      uint16_t n = 0;
      ok = !source->data || Script_SourceListItems(mapping, source->data, &words, &n) != 0;
      // Going from a segment to a ray keeps the stored words; going from a segment to a circle
      // writes zeros. The word counts must agree as well, since words[w] is read for every word
      // the new path stores.
      const bool same = path && n == path->storedWords &&
                        (toolPath == path || (StraightPath(path) && StraightPath(toolPath)));
      for (int32_t w = 0; ok && path && w < path->storedWords; ++w)
        ok = ObjList_AppendWord(&data, same ? static_cast<uint32_t>(words[w]) : 0) != 0;
      Mem_Free(words);
    } else if (ok && source->data) {
      uintptr_t* words = nullptr;
      uint16_t n = 0;
      ok = Script_SourceListItems(mapping, source->data, &words, &n) != 0;
      for (uint16_t w = 0; ok && w < n; ++w)
        ok = ObjList_AppendWord(&data, static_cast<uint32_t>(words[w])) != 0;
      Mem_Free(words);
    }
    Mem_Free(items);
    if (!ok) {
      ObjList_Free(&parents);
      ObjList_Free(&data);
      return kErrOutOfMemory;
    }
  }
  // On a first parent matched in reverse the two intersections change places, so the type is
  // switched to keep the same one. The else matters: a second plain test would switch the type
  // straight back.
  if (firstReversed && d.type == kTypeStraightCurveIntersection1) {
    d.type = kTypeStraightCurveIntersection2;
  } else if (firstReversed && d.type == kTypeStraightCurveIntersection2) {
    d.type = kTypeStraightCurveIntersection1;
  }
  LabelBlock label;
  LabelBlock* labelBlock = nullptr;
  // While a tool is applied, a typed label is not copied here, since the new object gets either an
  // expanded "=..." text or a label of its own.
  if (source->label.autoMatched ||
      ((exact || building) && source->label.state == kLabelStateTyped)) {
    if (!CopyLabel(source->label, &label)) {
      ObjList_Free(&parents);
      ObjList_Free(&data);
      return kErrOutOfMemory;
    }
    labelBlock = &label;
  }
  uint8_t* kindImage = nullptr;
  // Nothing has been created so far, so a failure has only the two lists and the label copy to
  // release.
  const ErrorCode copied = CopyKindImage(mapping, source, &kindImage);
  if (copied != kErrNone) {
    ObjList_Free(&parents);
    ObjList_Free(&data);
    if (labelBlock) Label_FreeBlock(labelBlock);
    return copied;
  }
  ObjCreationStatus status = kCreationNew;
  // A tool build passes 0, so that each step becomes an object of its own. The other activities,
  // exact copies included, pass 1 and may get back an object that is already there, reported
  // through `status`.
  SketchObject* object =
      Obj_CreateFromDescriptor(&d, kindImage, parents, data, labelBlock, &status, building ? 0 : 1);
  Mem_Free(kindImage);
  if (!object) return kErrOutOfMemory;
  // A picture keeps its image when it is free or copied exactly.
  if (status == kCreationNew && object->kind == kKindPicture &&
      (exact || source->type == kTypeFree))
    Picture_CopyImage(object, source);
  // A reversed match passes on to objects built along the same parent.
  const uint16_t extra = principalReversed ? kMatchReversed : 0;
  // An object that was already there keeps its state, label and geometry. While a tool is built
  // neither branch below runs, so its steps are not computed here.
  if (status == kCreationNew) {
    object->selectable = source->selectable;
    if (exact) {
      TakeState(source, object);
    } else if (applying) {
      // A label "=..." names the object after what the tool was applied to.
      int32_t length = 0;
      const char* text = Label_GetText(source, 0, &length);
      // A lone "=" names nothing, hence the length above 1. With the label "={1}'" and given 1
      // matched to an object labelled A, the new object is labelled A'.
      if (length > 1 && text[0] == '=') {
        char expanded[kMostLabelChars + 1];
        const int32_t kept = length - 1 < kMostLabelChars ? length - 1 : kMostLabelChars;
        std::memcpy(expanded, text + 1, static_cast<size_t>(kept));
        expanded[kept] = 0;
        Script_ExpandGivenRefs(mapping, expanded, sizeof expanded);
        if (!SetUserLabel(object, expanded)) {
          // The object is not recorded yet, so the caller's clean-up could not find it; it has to
          // be destroyed here.
          Obj_Destroy(object, 1, 1);
          return kErrOutOfMemory;
        }
      }
      Obj_Recompute(object, nullptr, 1);
      if (object->kind == kKindPoint) Label_AutoLabelNewPoint(object);
    }
  }
  Record(mapping, source, object, status, extra);
  *out = object;
  return kErrNone;
}

// `index` counts in toolObjects, where the givens come first, and not in toolGivens.
ErrorCode Script_InstantiateGiven(ToolMapping* mapping, int32_t index, SketchObject** out,
                                  int32_t exact) {
  *out = nullptr;
  Sketch* source = mapping->source;
  SketchObject* given = source->toolObjects[index];
  CreationDescriptor d = {kTypeFree,    given->traced,     given->hiddenState,
                          given->kind,  given->lineWeight, Obj_GeneralClass(given->objClass),
                          given->colour};
  // The class asked for by the tool; it can differ from the class of the object the given was
  // taken from.
  const int32_t givenClass = GivenClassOf(source, given);
  if (!exact) {
    // A placeholder: a free point where the class allows one, else an
    // object of the given's own kind, so that the steps' parents carry the
    // geometry their classes promise.
    d.kind = Obj_ClassFitsKind(givenClass, kKindPoint) ? kKindPoint : given->kind;
    d.objClass = d.kind == kKindPoint ? kClassPoint : Obj_GeneralClass(given->objClass);
    d.hiddenState = kHiddenShown;
  }
  LabelBlock label;
  LabelBlock* labelBlock = nullptr;
  // A tool's given also hands on label states other than typed, as long as they lie above
  // kLabelStateFixed.
  const bool passLabel =
      exact ? given->label.state == kLabelStateTyped : given->label.state > kLabelStateFixed;
  if (passLabel || given->label.autoMatched) {
    if (!CopyLabel(given->label, &label)) return kErrOutOfMemory;
    labelBlock = &label;
  }
  // An exact copy takes the given's variable kind data; a placeholder is
  // made from nothing.
  uint8_t* kindImage = nullptr;
  const ErrorCode copied =
      exact && d.kind == given->kind ? CopyKindImage(mapping, given, &kindImage) : kErrNone;
  if (copied != kErrNone) {
    if (labelBlock) Label_FreeBlock(labelBlock);
    return copied;
  }
  ObjCreationStatus status = kCreationNew;
  // Equal objects are not looked for: each given needs an object of its own, which a paste can
  // then move without touching what was in the sketch.
  SketchObject* object =
      Obj_CreateFromDescriptor(&d, kindImage, 0, 0, labelBlock, &status, /*findDuplicates=*/0);
  Mem_Free(kindImage);
  if (!object) return kErrOutOfMemory;
  if (exact) {
    TakeState(given, object);
    if (object->kind == kKindPicture) Picture_CopyImage(object, given);
  } else {
    // Creation used the general class; the class the tool requires is put on only afterwards.
    object->objClass = givenClass;
    object->exists = 0;
  }
  Record(mapping, given, object, kCreationNew, 0);
  *out = object;
  return kErrNone;
}

// ------------------------------------------------------------ tool sketches

namespace {

// The fixed label of another given equal to the text, if any.
bool TakenByFixedGiven(const ToolMapping* mapping, const SketchObject* self, const char* text,
                       int32_t length) {
  for (int32_t k = 0; k < mapping->givenCount; ++k) {
    SketchObject* other = mapping->entries[k].object;
    // Givens below kLabelStateSequence are passed over, because Script_AssignGivenLabels will
    // replace their labels anyway.
    if (!other || other == self || other->label.state < kLabelStateSequence) continue;
    int32_t otherLength = 0;
    const char* label = Label_GetText(other, 0, &otherLength);
    if (otherLength == length && std::memcmp(label, text, static_cast<size_t>(length)) == 0)
      return true;
  }
  return false;
}

}  // namespace

ErrorCode Script_AssignGivenLabels(const ToolMapping* mapping) {
  bool coordSystemMet = false;
  // Runs backwards because Script_BuildToolSketch reverses the entries: the last entry is the
  // tool's first given and so draws first.
  for (int32_t k = mapping->givenCount - 1; k >= 0; --k) {
    SketchObject* given = mapping->entries[k].object;
    if (!given) continue;
    if (given->kind == kKindCoordSys && !coordSystemMet) {
      given->label.autoMatched = 1;
      coordSystemMet = true;
    }
    if (given->label.state >= kLabelStateSequence) continue;
    // Every draw gives a new text, so one more draw than there are givens
    // always finds a free one.
    char text[kLabelTextCapacity];
    int32_t length = 0;
    for (int32_t draw = 0; draw <= mapping->givenCount; ++draw) {
      length = Label_NextFromSequence(Label_SequenceOf(given), text);
      if (!TakenByFixedGiven(mapping, given, text, length)) break;
    }
    // The new state is set before the text is stored, so a failure must put the old one back. Once
    // set, it also makes this label visible to TakenByFixedGiven for the givens that follow.
    const int32_t state = given->label.state;
    given->label.state = kLabelStateSequence;
    if (Label_StoreText(given, text, 0) != kErrNone) {
      given->label.state = state;
      return kErrOutOfMemory;
    }
  }
  return kErrNone;
}

// Neighbours are swapped only when an unflagged given stands before a flagged one, which keeps the
// order inside each group: a b c d with b and d flagged becomes b d a c. toolObjects is not
// touched, so the given indexes stay valid.
void Script_SortGivens(Sketch* tool) {
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int32_t i = 0; i + 1 < tool->toolGivenCount; ++i) {
      SketchToolGiven& a = tool->toolGivens[i];
      SketchToolGiven& b = tool->toolGivens[i + 1];
      if (!a.object->label.autoMatched && b.object->label.autoMatched) {
        const SketchToolGiven t = a;
        a = b;
        b = t;
        swapped = true;
      }
    }
  }
}

// Lends the current sketch the arrays of a tool for the time of the replay, so that the same
// functions that apply a tool can read it as a source. They are taken off again at the end whether
// or not the build succeeded.
ErrorCode Script_BuildToolSketch(const ExtractEntry* entries, int32_t exact, int32_t givenCount,
                                 int32_t objectCount, const char* name, Sketch** out) {
  *out = nullptr;
  Sketch* source = g_CurrentSketch;
  if (!source || objectCount <= 0 || givenCount > objectCount) return kErrOutOfMemory;
  auto* objects = static_cast<SketchObject**>(Mem_Alloc(sizeof(SketchObject*) * objectCount, 0));
  // At least one cell is requested, so that null can only mean failure, even for a tool without
  // givens.
  auto* givens = static_cast<SketchToolGiven*>(
      Mem_Alloc(sizeof(SketchToolGiven) * (givenCount ? givenCount : 1), 0));
  if (!objects || !givens) {
    Mem_Free(objects);
    Mem_Free(givens);
    return kErrOutOfMemory;
  }
  for (int32_t i = 0; i < objectCount; ++i) {
    objects[i] = entries[i].object;
    objects[i]->givenIndex = i;
  }
  for (int32_t i = 0; i < givenCount; ++i) {
    // With given entries A, B, C the tool's givens become C, B, A; the object array keeps the
    // order of the entries.
    const ExtractEntry& e = entries[givenCount - 1 - i];
    givens[i] = SketchToolGiven{e.object, e.requiredClass};
  }
  source->toolObjects = objects;
  source->toolObjectCount = objectCount;
  source->toolGivens = givens;
  source->toolGivenCount = givenCount;

  ErrorCode error = kErrOutOfMemory;
  ToolMapping mapping{};
  Sketch* tool = Sketch_Create(0, nullptr);
  // The error stays at out of memory unless the sketch, its name and the mapping all succeed.
  if (tool && (!name || Sketch_SetName(tool, name) == 0) &&
      Script_InitMapping(&mapping, source, 0)) {
    // Makes the tool the current sketch for this block only, so new objects land in it while
    // parent and data lists are read from the pool of `source`.
    DocSketchScope scope(tool);
    tool->activity = exact ? kSketchActivityToolBuild2 : kSketchActivityToolBuild1;
    error = kErrNone;
    for (int32_t i = 0; error == kErrNone && i < objectCount; ++i) {
      SketchObject* made = nullptr;
      if (i < givenCount) {
        error = Script_InstantiateGiven(&mapping, i, &made, exact);
        // Labels are given once all givens exist, since each is compared with the others, and
        // before the first step is made.
        if (error == kErrNone && i == givenCount - 1) error = Script_AssignGivenLabels(&mapping);
      } else {
        SketchObject* step = objects[i];
        const int32_t hidden = step->hiddenState;
        // Script_InstantiateObject reads the hidden state from the source object, so the entry's
        // value is put there for the call and the object's own is restored even when the step
        // fails.
        step->hiddenState = entries[i].hiddenState;
        error = Script_InstantiateObject(&mapping, step, &made);
        step->hiddenState = hidden;
      }
    }
    tool->activity = kSketchActivityBuiltTool;
  }

  if (error == kErrNone) {
    auto* made = static_cast<SketchObject**>(Mem_Alloc(sizeof(SketchObject*) * objectCount, 0));
    auto* madeGivens = static_cast<SketchToolGiven*>(
        Mem_Alloc(sizeof(SketchToolGiven) * (givenCount ? givenCount : 1), 0));
    if (made && madeGivens) {
      for (int32_t i = 0; i < objectCount; ++i) {
        made[i] = mapping.entries[i].object;
        made[i]->givenIndex = i;
      }
      for (int32_t i = 0; i < givenCount; ++i) {
        // Leads from the source given through its index to its copy. This needs the indexes that
        // are cleared further down, so it must come before that loop.
        madeGivens[i] = {mapping.entries[givens[i].object->givenIndex].object,
                         givens[i].objectClass};
      }
      tool->toolObjects = made;
      tool->toolObjectCount = objectCount;
      tool->toolGivens = madeGivens;
      tool->toolGivenCount = givenCount;
      Script_SortGivens(tool);
    } else {
      Mem_Free(made);
      Mem_Free(madeGivens);
      error = kErrOutOfMemory;
    }
  }
  Script_FreeMapping(&mapping);
  // Freeing the sketch removes whatever steps had been made in it, so a failure leaves no
  // half-built tool.
  if (error != kErrNone) {
    Sketch_Free(tool);
    tool = nullptr;
  }
  // -1 marks the objects as belonging to no replay; Script_InstantiateObject would find no entry
  // for them.
  for (int32_t i = 0; i < objectCount; ++i) objects[i]->givenIndex = -1;
  source->toolObjects = nullptr;
  source->toolObjectCount = 0;
  source->toolGivens = nullptr;
  source->toolGivenCount = 0;
  Mem_Free(objects);
  Mem_Free(givens);
  *out = tool;
  return error;
}

// ------------------------------------------------------------ pasting

namespace {

constexpr int32_t kPasteStep = 20;

// Changes when the view moves by about a hundred units, while small scrolls mostly keep it: left
// 250, top 150 gives 2 ^ 1 = 3, left 300 still gives 3, and left 350 gives 3 ^ 1 = 2. Different
// positions can share a key.
int32_t WindowKey(const Sketch* sketch) {
  return ((sketch->visibleRect.left - 50) / 100) ^ ((sketch->visibleRect.top - 50) / 100);
}

// Destroys what a failed paste made, newest first; shows hidden again what
// it showed.
void UndoMade(ToolMapping* mapping, int32_t made) {
  // Going backwards removes objects before the parents they were built on. An object found again
  // by a later step carries kMatchExisting there, so it is destroyed once, through the entry that
  // made it.
  for (int32_t i = made - 1; i >= 0; --i) {
    ToolMatch& e = mapping->entries[i];
    if (!e.object) continue;
    if (!(e.flags & kMatchExisting)) {
      Obj_Destroy(e.object, 1, 1);
    } else if (e.flags & kMatchShownAgain) {
      Obj_ApplyHidden(e.object, kHiddenByUser, 0);
    }
    e.object = nullptr;
  }
}

}  // namespace

ErrorCode Paste_Instantiate(Sketch* pasted, const ShortRect* sourceBounds) {
  Sketch* target = g_CurrentSketch;
  if (!target || !pasted || pasted->toolObjectCount <= 0) return kErrNone;
  const int32_t key = WindowKey(target);
  // Once the view has moved, the cascade starts anew; a negative counter also becomes 0 and the
  // paste is centred.
  if (key != target->pasteKey) target->pasteCounter = 0;
  double dx;
  double dy;
  if (target->pasteCounter < 0) {
    // A negative counter measures from the original place and not from the centre of the view: -1
    // moves the copy by 20, -2 by 40.
    dx = dy = -kPasteStep * static_cast<double>(target->pasteCounter);
  } else {
    const ShortRect& v = target->visibleRect;
    // Brings the centre of the source to the centre of the view. For a view from 0 to 600 and
    // bounds from 100 to 200, dx is 300 - 150 = 150; a counter of 2 makes it 190.
    dx = (v.left + v.right) / 2.0 - (sourceBounds->left + sourceBounds->right) / 2.0;
    dy = (v.top + v.bottom) / 2.0 - (sourceBounds->top + sourceBounds->bottom) / 2.0;
    dx += kPasteStep * target->pasteCounter;
    dy += kPasteStep * target->pasteCounter;
  }
  ToolMapping mapping{};
  if (!Script_InitMapping(&mapping, pasted, 0)) return kErrOutOfMemory;
  XformParams shift = {};
  shift.dx = dx;
  shift.dy = dy;
  const int32_t activity = target->activity;
  // Turns on exact copying in the replay. No return lies between here and the line that restores
  // the activity.
  target->activity = kSketchActivityPaste;
  ErrorCode error = kErrNone;
  int32_t made = 0;
  for (; error == kErrNone && made < pasted->toolObjectCount; ++made) {
    SketchObject* object = nullptr;
    if (made < pasted->toolGivenCount) {
      error = Script_InstantiateGiven(&mapping, made, &object, 1);
      // Only givens are moved; the steps follow from them when they are recomputed below. The
      // object is null when the call failed.
      KindMapFn map = object ? ObjectKindTable[object->kind].map : nullptr;
      if (map) map(object, object, &shift, Xform_Translate);
    } else {
      error = Script_InstantiateObject(&mapping, pasted->toolObjects[made], &object);
    }
    // Leaves before `made` is raised, so it counts just the finished entries, which are the ones
    // UndoMade has to look at.
    if (error != kErrNone) break;
  }
  target->activity = activity;

  // The new objects, in order, each once.
  SketchObject* first = nullptr;
  SketchObject* last = nullptr;
  uint32_t count = 0;
  int32_t common = 0;
  if (error == kErrNone) {
    // A fresh stamp marks objects already put in the chain, so an object standing in two entries
    // is recorded once.
    const uint32_t stamp = ++target->visitCounter;
    for (int32_t i = 0; i < mapping.objectCount; ++i) {
      SketchObject* o = mapping.entries[i].object;
      if (mapping.entries[i].flags & kMatchExisting) continue;
      if (o->visitStamp == stamp) continue;
      o->visitStamp = stamp;
      // The new objects are linked through `scratch` in order of creation, with `first` as the
      // head handed to the undo record; null ends the chain.
      o->scratch = nullptr;
      (last ? last->scratch : first) = o;
      last = o;
      common = Obj_CommonClass(o->objClass, common);
      ++count;
    }
  }
  if (error == kErrNone && count) {
    // Each class has two neighbouring forms, one for a single object and one for several: class 3
    // gives 4 or 5.
    const int32_t form = count == 1 ? 2 * common - 2 : 2 * common - 1;
    const UndoHeader header = {kUndoLabelPaste, form, 0, nullptr};
    uint8_t* cursor;
    // The record is made before selection, counter and key are changed, so a failure here can
    // still be taken back completely.
    UndoRecord* record = Undo_BeginRecord(&header, 1, Undo_ObjectBodySize(count), &cursor);
    if (!record) {
      error = kErrOutOfMemory;
    } else {
      Undo_PutObjectChain(&cursor, count, first, kUndoItemCreated);
      Undo_CommitRecord(record, 0);
    }
  }
  if (error != kErrNone) {
    UndoMade(&mapping, made);
    Script_FreeMapping(&mapping);
    return error;
  }
  Sel_Clear();
  for (int32_t i = 0; i < mapping.objectCount; ++i) {
    SketchObject* o = mapping.entries[i].object;
    // Steps copied their geometry from the source and still lie where it was, while the givens
    // have been moved. Array order ensures that parents are up to date before the steps built on
    // them.
    if (i >= mapping.givenCount) Obj_Recompute(o, nullptr, 1);
    // Hidden objects and those that do not exist stay out of the selection; the last test covers
    // an object standing in more than one entry.
    if (o->exists && o->hiddenState == kHiddenShown && !Sel_IsSelected(o)) Sel_Add(o);
    Sketch_InvalidateObject(o);
  }
  Script_FreeMapping(&mapping);
  // Counts away from zero in either direction, so the next paste in the same view lands another 20
  // units on.
  target->pasteCounter += target->pasteCounter < 0 ? -1 : 1;
  target->pasteKey = key;
  return kErrNone;
}

ErrorCode Paste_FromBuffer(void* block, uint32_t size, const ShortRect* sourceBounds) {
  StreamHandle h = 0;
  ErrorCode status = Stream_OpenOnBuffer(block, size, &h);
  if (status != kErrNone) {
    // No stream has taken the block yet, so it is freed directly; on the other path
    // Stream_FreeMemory does it at the end.
    Mem_Free(block);
    return status;
  }
  Sketch* pasted = nullptr;
  const RecContext context = {kSketchItemTool, 4, 4};
  int32_t encoding = 0;
  status = SketchFile_Read(h, &pasted, nullptr, nullptr, 0, &context, nullptr, &encoding);
  // A status that is not fatal still lets the paste go ahead and is then replaced by its result.
  if (pasted && !Rec_IsFatalStatus(status)) {
    // Paste_Instantiate answers kErrNone for a sketch without objects, so an empty body is turned
    // into an error here.
    status = pasted->toolObjectCount > 0 ? Paste_Instantiate(pasted, sourceBounds) : kErrDamaged;
  }
  Sketch_Free(pasted);
  Stream_Close(h, nullptr);
  Stream_FreeMemory(h);
  return status;
}
