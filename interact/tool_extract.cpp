// Extracting constructions from the selection: New Tool and the copy of the
// selection.
#include "interact/tool_extract.h"

#include <cstdio>
#include <cstring>
#include "docio/files/sketch_file.h"
#include "docio/stream.h"
#include "engine/base/alert.h"
#include "engine/base/mem.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/doc/tool_list.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/sketch/selection.h"
#include "interact/script_view.h"
#include "interact/tool_codes.h"
#include "interact/tool_mapping.h"
#include "platform/host.h"
#include "platform/resource.h"

namespace {

// Splits the current sketch's selection into givens and the steps built on them, then hands that
// list to Script_BuildToolSketch, which yields a separate sketch. New Tool classifies objects in
// one pass in construction order, makes the required classes as general as the steps allow, asks
// for a name and stores the tool in its document. Copying instead spreads marks through parents
// and children with a queue and keeps each object's exact class. Both routes mark objects through
// visitStamp with values reserved from the sketch's visitCounter, and their comparisons depend on
// the order of those values. In the entry list the givens always come before the steps.
constexpr uint32_t kStrProposedToolName = 1390;
constexpr uint32_t kStrNewToolTitle = 1430;

// The five stamps of a New Tool classification, oldest first.
struct Stamps {
  uint32_t candidate;  // s1: selected, or a pulled-in parent
  uint32_t implied;    // s2: determined by the set, used only when a result needs it
  uint32_t given;      // s3
  uint32_t step;       // s4: an intermediate step
  uint32_t result;     // s5
};

// Reserves five consecutive stamps above the counter: from 40 it returns 41 to 45 and leaves the
// counter at 45. Stamps left by earlier passes are then below candidate, so no clearing pass is
// needed and `>= candidate` means "reached by this run".
Stamps TakeStamps(Sketch* sketch) {
  const uint32_t base = sketch->visitCounter;
  sketch->visitCounter += 5;
  return {base + 1, base + 2, base + 3, base + 4, base + 5};
}

// Every parent is in the set (stamped s1 or later), save one at the type's
// pull-in position, which is pulled in as a candidate when the test holds.
bool AllParentsInSet(SketchObject* object, const Stamps& s) {
  uint16_t count;
  SketchObject** parents = Obj_Parents(object, &count);
  // An object without parents can't be a step. When selected it stays a candidate, and it becomes
  // a given only if some result uses it.
  if (count == 0) return false;
  const int32_t pullIn = ConstructionTypeTable[object->type].coordSysParent;
  SketchObject* pulled = nullptr;
  for (uint16_t i = 0; i < count; ++i) {
    if (parents[i]->visitStamp >= s.candidate) continue;
    // The pull-in position counts from 1, so a table value of 0 matches no parent.
    if (i + 1 != pullIn) return false;
    pulled = parents[i];
  }
  // Stamped only after the whole loop has passed, so an object that fails on a later parent
  // doesn't pull anything in.
  if (pulled) pulled->visitStamp = s.candidate;
  return true;
}

// Walks up from a result and keeps only what it needs: candidates become givens, and implied
// objects become steps whose own parents are followed in turn. Restamping before the count and the
// recursion means a parent shared by several results is counted once. Parents that are already
// results are left alone. *results counts intermediate steps too, because it sizes the entry
// array.
void ClassifyParents(SketchObject* result, const Stamps& s, int32_t* givens, int32_t* results) {
  uint16_t count;
  SketchObject** parents = Obj_Parents(result, &count);
  for (uint16_t i = 0; i < count; ++i) {
    SketchObject* p = parents[i];
    if (p->visitStamp == s.candidate) {
      p->visitStamp = s.given;
      ++*givens;
    } else if (p->visitStamp == s.implied) {
      p->visitStamp = s.step;
      ++*results;
      ClassifyParents(p, s, givens, results);
    }
  }
}

bool IsUnion(int32_t c) {
  return c >= kClassFirstUnion && c <= kClassLast;
}

// A union is-a a class when both its members are.
bool UnionIsA(int32_t u, int32_t c) {
  return Obj_ClassIsA(ObjectClassTable[u].parent, c) &&
         Obj_ClassIsA(ObjectClassTable[u].shapeClass, c);
}

// The table's shape class for the object's own class; an invalid class number falls back to
// kClassAny instead of indexing the table.
int32_t ShapeClassOf(const SketchObject* object) {
  return Obj_ClassValid(object->objClass) ? ObjectClassTable[object->objClass].shapeClass
                                          : kClassAny;
}

// Narrows the entry's class by one more requirement; zero or negative means no requirement. When
// the two can't both be met, the entry falls back to its object's own shape class.
void Combine(ExtractEntry* entry, int32_t requirement) {
  if (requirement <= 0) return;
  const int32_t c = Extract_CombineClasses(entry->requiredClass, requirement);
  entry->requiredClass = c ? c : ShapeClassOf(entry->object);
}

// The new tool shows in the script view under a provisional name while the
// user names it; Cancel shows the view's previous tool again and frees the
// new one (104, reported).
ErrorCode NameNewTool(Sketch* tool, Sketch** out) {
  DocContainer* previousOwner = nullptr;
  Sketch* previous = Script_GetViewedTool(&previousOwner);
  Script_ShowTool(tool, g_ActiveContainer);
  char provisional[kToolNameSize];
  if (Res_LoadString(kStrNewToolTitle, provisional, sizeof provisional)) {
    Script_SetViewTitle(tool, provisional);
  }
  // The selection is saved before the dialog and rebuilt in the same order once a name has been
  // given.
  ObjList results = 0;
  uint16_t count = 0;
  const int kept = Sel_GetArray(&count, &results, 0);
  char name[kToolNameSize];
  if (!Win_AskNewToolName(name)) {
    ObjList_Free(&results);
    // The view is pointed back at the previous tool before the new one is freed, so it doesn't
    // keep showing a freed sketch.
    Script_ShowTool(previous, previousOwner);
    Sketch_Free(tool);
    *out = nullptr;
    // This code tells the executor to stay silent about the failure.
    return kErrReported;
  }
  ErrorCode error = Sketch_SetName(tool, name) ? kErrOutOfMemory : kErrNone;
  if (kept) {
    Sel_Clear();
    for (uint16_t i = 0; i < count; ++i)
      Sel_Add(static_cast<SketchObject*>(ObjList_At(results, i)));
    ObjList_Free(&results);
  }
  if (error != kErrNone) {
    Script_ShowTool(previous, previousOwner);
    Sketch_Free(tool);
    *out = nullptr;
  }
  return error;
}

}  // namespace

// Merges two requirements on one object. Zero means either that no class fits or that one of the
// numbers is invalid, so callers need a fallback, as Combine has.
int32_t Extract_CombineClasses(int32_t a, int32_t b) {
  if (a == b) return a;
  if (!Obj_ClassValid(a) || !Obj_ClassValid(b)) return 0;
  const bool ua = IsUnion(a);
  const bool ub = IsUnion(b);
  // Between two plain classes the higher number wins without an is-a test (3 and 7 give 7), so the
  // result depends on how the classes are numbered.
  if (!ua && !ub) return a > b ? a : b;
  if (ua && ub) {
    if (UnionIsA(a, b)) return a;
    if (UnionIsA(b, a)) return b;
    return 0;
  }
  const int32_t p = ua ? b : a;
  const int32_t u = ua ? a : b;
  if (Obj_ClassIsA(p, u)) return p;
  // A union keeps its two members in the parent and shapeClass fields. If both satisfy the plain
  // class, the union is already narrow enough; if just one does, the answer narrows to that
  // member.
  const int32_t x = ObjectClassTable[u].parent;
  const int32_t y = ObjectClassTable[u].shapeClass;
  const bool xp = Obj_ClassIsA(x, p) != 0;
  const bool yp = Obj_ClassIsA(y, p) != 0;
  if (xp && yp) return u;
  if (xp) return x;
  if (yp) return y;
  return 0;
}

void Extract_GeneraliseGivens(ExtractEntry* entries, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    entries[i].requiredClass = kClassAny;
    // givenIndex is borrowed as a reverse lookup from object to entry, and is set to -1 for every
    // entry before returning.
    entries[i].object->givenIndex = i;  // the entry of an object, while this runs
  }
  auto entryOf = [&](SketchObject* o) -> ExtractEntry* {
    const int32_t i = o->givenIndex;
    // Objects outside the list may hold any givenIndex, so the entry must also point back to the
    // same object.
    return i >= 0 && i < count && entries[i].object == o ? &entries[i] : nullptr;
  };
  // Runs from last to first because steps follow the objects they are built on. By the time a step
  // is visited, every later step using it has already added its requirements.
  for (int32_t i = count - 1; i >= 0; --i) {
    ExtractEntry& step = entries[i];
    if (step.role == kExtractGiven) continue;
    SketchObject* o = step.object;
    const int32_t defaultClass = ConstructionTypeTable[o->type].defaultClass;
    // A default class that is a union adds no requirement here. A type that takes its class from
    // its first parent starts from kClassPreImage instead.
    if (defaultClass < kClassFirstUnion || defaultClass == kClassOfFirstParent)
      Combine(&step, defaultClass == kClassOfFirstParent ? kClassPreImage : defaultClass);
    uint16_t n;
    SketchObject** parents = Obj_Parents(o, &n);
    for (uint16_t k = 0; k < n; ++k) {
      ExtractEntry* parent = entryOf(parents[k]);
      if (!parent) continue;
      Combine(parent, CType_RequiredClass(o->type, n, k, ShapeClassOf(parents[k]), o));
    }
    // Such a step has the class of its first parent, so whatever later steps demanded of it is
    // passed on to that parent.
    if (defaultClass == kClassOfFirstParent && n) {
      if (ExtractEntry* first = entryOf(parents[0])) Combine(first, step.requiredClass);
    }
  }
  for (int32_t i = 0; i < count; ++i) entries[i].object->givenIndex = -1;
}

ErrorCode Script_ExtractTool(Sketch** out) {
  *out = nullptr;
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return kErrNoTool;
  // Example: free points A and B and their segment are selected. The points have no parents and
  // stay candidates; the segment has both parents in the set, so it becomes a result and turns
  // them into givens. That gives 2 givens and 1 result.
  const Stamps s = TakeStamps(sketch);
  for (SketchObject* o = sketch->selection; o; o = o->nextSelected) o->visitStamp = s.candidate;
  int32_t givens = 0;
  int32_t results = 0;
  int32_t includeUndefined = -1;  // not asked yet
  for (SketchObject* o = sketch->firstObject; o; o = o->next) {
    const bool candidate = o->visitStamp == s.candidate;
    if (candidate) {
      if (!AllParentsInSet(o, s)) continue;
    } else if (o->visitStamp >= s.candidate) {
      // Already stamped in this run, so it has its place and must not be classified again.
      continue;
    } else {
      const bool implied = o->hiddenState != kHiddenShown || o->exists ||
                           (ConstructionTypeTable[o->type].flags & kCTypeIterationRule);
      if (!AllParentsInSet(o, s)) continue;
      if (implied) {
        // Only noted for now: it enters the tool as an intermediate step if a later result is
        // built on it, and otherwise stays out.
        o->visitStamp = s.implied;
        continue;
      }
      // Asked at most once per extraction, at the first unselected, shown object that is undefined
      // now but follows from the set. After a refusal such objects keep their old stamp, so what
      // is built on them normally fails the parent test too.
      if (includeUndefined < 0) includeUndefined = Alert_Ask(kErrIncludeUndefined, 0, 0);
      if (!includeUndefined) continue;
    }
    o->visitStamp = s.result;
    ++results;
    ClassifyParents(o, s, &givens, &results);
  }
  if (givens == 0 && results == 0) return kErrNoTool;

  // These counts must match the stamps exactly, since the array is sized from them and the steps
  // are taken to start at index givens.
  const int32_t count = givens + results;
  auto* entries = static_cast<ExtractEntry*>(Mem_Alloc(sizeof(ExtractEntry) * count, kMemZero));
  if (!entries) return kErrOutOfMemory;
  int32_t n = 0;
  // Selected givens are entered in selection order, which sets their order in the entry list.
  for (SketchObject* o = sketch->selection; o; o = o->nextSelected) {
    if (o->visitStamp == s.given) entries[n++] = {o, kClassAny, kExtractGiven, o->hiddenState};
  }
  // Pulled-in parents are givens too; the givens stay ahead of the steps.
  for (SketchObject* o = sketch->firstObject; o; o = o->next) {
    if (o->visitStamp == s.given && !Sel_IsSelected(o))
      entries[n++] = {o, kClassAny, kExtractGiven, o->hiddenState};
  }
  for (SketchObject* o = sketch->firstObject; o; o = o->next) {
    if (o->visitStamp == s.result) {
      entries[n++] = {o, kClassAny, kExtractResult, o->hiddenState};
    } else if (o->visitStamp == s.step) {
      // Whatever the reason an intermediate step is hidden, it enters the tool as hidden by the
      // user; results keep their own state.
      const int32_t hidden = o->hiddenState != kHiddenShown ? kHiddenByUser : kHiddenShown;
      entries[n++] = {o, kClassAny, kExtractIntermediate, hidden};
    }
  }
  Extract_GeneraliseGivens(entries, n);
  for (int32_t i = givens; i < n; ++i) {
    SketchObject* o = entries[i].object;
    if (entries[i].role == kExtractResult && o->exists && o->hiddenState == kHiddenShown)
      Sel_Add(o);
  }
  const ErrorCode error = Script_BuildToolSketch(entries, 0, givens, n, nullptr, out);
  Mem_Free(entries);
  return error == kErrNone ? NameNewTool(*out, out) : error;
}

int32_t Win_AskNewToolName(char* buffer) {
  const ToolList* list =
      g_ActiveContainer
          ? static_cast<const ToolList*>(g_ActiveContainer->collections[kDocCollectionTools].items)
          : nullptr;
  char pattern[kToolNameSize];
  if (!Res_LoadString(kStrProposedToolName, pattern, sizeof pattern)) pattern[0] = '\0';
  char proposed[kToolNameSize];
  // With numbers 1 and 2 already taken, the third try is proposed. Without a tool list the first
  // proposal stands.
  for (int n = 1;; ++n) {
    std::snprintf(proposed, sizeof proposed, pattern, n);
    if (!list || ToolSel_IsToolNameUnique(list, proposed)) break;
  }
  for (;;) {
    // Each retry starts again from the proposed name, not from the one just refused.
    std::memcpy(buffer, proposed, sizeof proposed);
    if (!Host_AskToolName(buffer, kToolNameSize)) return 0;
    buffer[kToolNameSize - 1] = '\0';
    if (!list || ToolSel_IsToolNameUnique(list, buffer)) return 1;
    Alert_Show(kErrToolNameUsed, 0);
  }
}

int32_t ToolSel_CreateToolFromSelection(int32_t) {
  DocContainer* container = g_CurrentSketch ? g_CurrentSketch->owner : nullptr;
  if (!container) return 0;
  Sketch* tool = nullptr;
  ErrorCode error = Script_ExtractTool(&tool);
  // Space is reserved before the tool is added. Until Script_AddTool succeeds the new sketch
  // belongs to this function, and the failure path below must free it.
  if (error == kErrNone && Doc_ReserveItems(container, kDocCollectionTools, 1) != 0)
    error = kErrOutOfMemory;
  auto** list = reinterpret_cast<ToolList**>(&container->collections[kDocCollectionTools].items);
  const ToolListEntry entry = {tool, 0, 0, 0};
  if (error == kErrNone && !Script_AddTool(list, &entry, 0)) error = kErrOutOfMemory;
  if (error != kErrNone) {
    // The view may still show the tool from the naming step, so it is emptied before the sketch is
    // freed.
    if (tool && Script_GetViewedTool(nullptr) == tool) Script_ShowTool(nullptr, nullptr);
    Sketch_Free(tool);  // built but not stored
    if (error != kErrReported) Alert_Show(error, 0);
    return 0;
  }
  Doc_InvalidateGroup(4);
  // The new tool is taken as the last entry: with 4 tools its index is 3.
  ToolSel_SetCurrentTool(*list, Script_ToolCount(*list) - 1);
  Script_ShowTool(tool, container);
  return 1;
}

// ------------------------------------------------------------ copying

ErrorCode Copy_SelectionToSketch(int32_t includeAll, Sketch** out, ShortRect* bounds) {
  *out = nullptr;
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || !sketch->selection) return kErrNoTool;
  // The dependants that come along (every one, or those that do not exist
  // now), in construction order so that chains of them are reached.
  for (SketchObject* o = sketch->firstObject; o; o = o->next) {
    // Sel_Add changes what this test sees, so a dependant added earlier in the pass brings in its
    // own dependants further on. The added objects stay selected in the source sketch.
    if (Sel_IsSelected(o) || (!includeAll && o->exists)) continue;
    uint16_t n;
    SketchObject** parents = Obj_Parents(o, &n);
    for (uint16_t i = 0; i < n; ++i) {
      if (Sel_IsSelected(parents[i])) {
        Sel_Add(o);
        break;
      }
    }
  }
  uint32_t objects = 0;
  for (SketchObject* o = sketch->firstObject; o; o = o->next) ++objects;
  // Two slots per object are enough: an object is first queued with stamp b or a, and can be
  // queued only once more, with c.
  auto* queue = static_cast<SketchObject**>(Mem_Alloc(sizeof(SketchObject*) * 2 * objects, 0));
  if (!queue) return kErrOutOfMemory;
  // The values rise b, a, c. Stamp b marks an object merely reached as a child, a marks a possible
  // given, and c marks a construction to copy. Objects still at b when the queue empties are left
  // out of the copy.
  const uint32_t b = sketch->visitCounter + 1;
  const uint32_t a = b + 1;
  const uint32_t c = b + 2;
  sketch->visitCounter += 3;
  uint32_t head = 0;
  uint32_t tail = 0;
  auto push = [&](SketchObject* o, uint32_t stamp) {
    o->visitStamp = stamp;
    queue[tail++] = o;
  };
  for (SketchObject* o = sketch->firstObject; o; o = o->next) o->scratch = nullptr;
  for (SketchObject* o = sketch->selection; o; o = o->nextSelected) push(o, a);
  while (head < tail) {
    SketchObject* o = queue[head++];
    uint16_t nc;
    auto** children = reinterpret_cast<SketchObject**>(ObjList_Items(o->children, &nc));
    for (uint16_t i = 0; i < nc; ++i) {
      if (children[i]->visitStamp < b) {
        push(children[i], b);
      } else if (children[i]->visitStamp == a) {
        // A possible given turns out to depend on something reached, so it becomes a construction.
        // This catches the case where its parent was reached only after the object itself had been
        // examined.
        push(children[i], c);
      }
    }
    uint16_t np;
    SketchObject** parents = Obj_Parents(o, &np);
    if (o->visitStamp == a) {
      // Only free objects, points and pictures can stay givens, and only while none of their
      // parents has been reached. A selected segment on free points A and B therefore becomes c
      // and queues both points with a, where they stay: 2 givens, 3 entries.
      const bool loose = o->type == kTypeFree || o->kind == kKindPoint || o->kind == kKindPicture;
      bool fromSet = false;
      for (uint16_t i = 0; i < np; ++i) fromSet = fromSet || parents[i]->visitStamp >= b;
      if (!loose || fromSet) push(o, c);
    } else if (o->visitStamp == c) {
      for (uint16_t i = 0; i < np; ++i) {
        if (parents[i]->visitStamp < b) {
          // A construction needs all its parents: unreached ones come in as possible givens, and
          // ones reached only as children become constructions too.
          push(parents[i], a);
        } else if (parents[i]->visitStamp == b) {
          push(parents[i], c);
        }
      }
    }
  }
  Mem_Free(queue);

  int32_t givens = 0;
  int32_t count = 0;
  for (SketchObject* o = sketch->firstObject; o; o = o->next) {
    if (o->visitStamp == a) ++givens;
    if (o->visitStamp == a || o->visitStamp == c) ++count;
  }
  auto* entries = static_cast<ExtractEntry*>(Mem_Alloc(sizeof(ExtractEntry) * count, kMemZero));
  if (!entries) return kErrOutOfMemory;
  // Reversed by the build: the unselected givens in construction order,
  // then the selected ones in selection order.
  int32_t n = givens;
  // Both loops fill downward from index givens - 1. With unselected U and then S1 and S2 selected,
  // the array holds S2, S1, U.
  for (SketchObject* o = sketch->firstObject; o; o = o->next) {
    if (o->visitStamp == a && !Sel_IsSelected(o))
      entries[--n] = {o, o->objClass, kExtractGiven, o->hiddenState};
  }
  for (SketchObject* o = sketch->selection; o; o = o->nextSelected) {
    if (o->visitStamp == a) entries[--n] = {o, o->objClass, kExtractGiven, o->hiddenState};
  }
  n = givens;
  for (SketchObject* o = sketch->firstObject; o; o = o->next) {
    if (o->visitStamp != c) continue;
    // Objects copied only because the construction needs them are hidden in the copy.
    const int32_t hidden = Sel_IsSelected(o) ? o->hiddenState : kHiddenByUser;
    entries[n++] = {o, o->objClass, kExtractResult, hidden};
  }
  if (!Sketch_GetSelectionBounds(bounds, 0, 0)) *bounds = kShortRectEmpty;
  const ErrorCode error = Script_BuildToolSketch(entries, 1, givens, count, nullptr, out);
  Mem_Free(entries);
  return error;
}

// Writes the copy into a memory stream and hands over its block. The caller owns the block on
// success; on failure it stays null.
ErrorCode Copy_SelectionToBuffer(int32_t includeAll, void** block, uint32_t* size,
                                 ShortRect* bounds) {
  *block = nullptr;
  *size = 0;
  Sketch* copy = nullptr;
  ErrorCode error = Copy_SelectionToSketch(includeAll, &copy, bounds);
  if (error != kErrNone) return error;
  StreamHandle h = 0;
  error = Stream_OpenMemory(0, &h);
  if (error == kErrNone) {
    error = SketchFile_WriteTool(h, copy, nullptr);
    const ErrorCode closed = Stream_Close(h, nullptr);
    // kErrStreamClosed is the normal answer of a close and counts as success. An earlier write
    // error takes precedence over whatever the close returns.
    if (error == kErrNone) error = closed == kErrStreamClosed ? kErrNone : closed;
    if (error == kErrNone) {
      *block = Stream_TakeMemory(h, size);
      if (!*block) error = kErrOutOfMemory;
    }
    // Reached with an error only when the block was not handed over, so the stream's memory is
    // still to be released here.
    if (error != kErrNone) Stream_FreeMemory(h);
  }
  Sketch_Free(copy);
  return error;
}
