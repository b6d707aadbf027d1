// The construction tools in use: starting an application, tracking the
// pointer with a preview, matching givens by clicks, and committing or
// discarding the application.
#include "interact/tools.h"
#include "interact/script_view.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/alert.h"
#include "engine/base/engine_requests.h"
#include "engine/base/mem.h"
#include "engine/base/rand.h"
#include "engine/doc/sketch.h"
#include "engine/doc/tool_list.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_recompute.h"
#include "engine/graph/obj_sketch.h"
#include "engine/kinds/coord_system.h"
#include "engine/kinds/point.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/path_class.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "interact/cmd_state.h"
#include "interact/mode_bits.h"
#include "interact/mouse.h"
#include "interact/tool_codes.h"
#include "interact/toolbox.h"
#include "interact/ui_items.h"
#include "platform/status_hint.h"
#include "platform/strings.h"
#include "text/fmt.h"

namespace {

// Per built-in tool type 4..8: the class it constructs and how many objects
// one application builds at most.
struct ToolTypeRow {
  // Class the given takes on when a built-in tool starts, and the class shown in its construct
  // prompt.
  int32_t resultClass;
  // Sizes the mapping: the object itself plus room for clicked points. For a segment, 3 means one
  // entry for the segment and 3 - 1 = 2 extra entries.
  int32_t objectsBuilt;
};
// clang-format off
constexpr ToolTypeRow kToolTypeRows[5] = {
    // result class   objects built
    {kClassPoint,     1},  // point
    {kClassCircle,    3},  // compass
    {kClassSegment,   3},  // segment
    {kClassRay,       3},  // ray
    {kClassLine,      3},  // line
};
// clang-format on

constexpr int16_t kSmallMove = 7;
constexpr int32_t kToolTrackingState = 9;
constexpr int32_t kUnnamedToolItem = 1;  // string group 3

// The state with no application running. A givenIndex of -1 makes the preview and prompt functions
// return early, and kToolNoPointer in lastPointer.x means no position is known, whatever y holds.
ToolUseState InitialState() {
  ToolUseState s{};
  s.toolType = kToolTranslate;
  s.givenIndex = -1;
  s.chainHead = kMatchChainEnd;
  s.hover = kHoverIdle;
  s.lastPointer = {kToolNoPointer, 0};
  return s;
}

// The one application state, shared by all functions here. Hovering writes what the pointer
// designates into it, and clicking and previewing read it from there.
ToolUseState g_tool = InitialState();

// Guards the indexing of kToolTypeRows by toolType - kToolPoint: the segment tool, id 6, gives row
// 6 - 4 = 2. The ids from point to line must stay contiguous and in the order of the rows.
bool BuiltIn() {
  return g_tool.toolType >= kToolPoint && g_tool.toolType <= kToolLine;
}

// The mapping's entry array is the sign that an application runs. A custom tool type or a built-in
// one can be set while this is still false, for example when no sketch is active.
bool InUse() {
  return g_tool.mapping.entries != nullptr;
}

// No range check: callers make sure that an application is in use and that i came from the chain,
// a givenIndex or a loop over the mapping.
ToolMatch& Entry(int32_t i) {
  return g_tool.mapping.entries[i];
}

// Entries lie in three runs: givens below givenCount, then the tool's steps up to objectCount,
// then the points clicked while building paths. The last run is neither given nor step.
bool IsGivenEntry(int32_t i) {
  return i < g_tool.mapping.givenCount;
}

bool IsStepEntry(int32_t i) {
  return i >= g_tool.mapping.givenCount && i < g_tool.mapping.objectCount;
}

// The entry whose `next` leads to i, or -1 when i is the head.
int32_t ChainBefore(int32_t i) {
  // The chain is linked forward only, so finding a predecessor means walking from the head. An
  // index that is not in the chain gives -1 too.
  for (int32_t k = g_tool.chainHead; k != kMatchChainEnd; k = Entry(k).next) {
    if (Entry(k).next == i) return k;
  }
  return -1;
}

// Puts a clicked point ahead of the path it belongs to, so the chain stays in creation order. With
// a segment as entry 0 and points in entries 1 and 2, the chain goes from 0 to 1, 0 and then to 1,
// 2, 0.
void LinkBefore(int32_t slot, int32_t before) {
  const int32_t prev = ChainBefore(before);
  Entry(slot).next = static_cast<int16_t>(before);
  if (prev < 0) {
    g_tool.chainHead = static_cast<int16_t>(slot);
  } else {
    Entry(prev).next = static_cast<int16_t>(slot);
  }
}

// ------------------------------------------------------------ making objects

void MarkPreview(SketchObject* object, int32_t preview) {
  // The flag keeps the object from being found by label as a match while it is provisional. The
  // object is redrawn in both directions, when it becomes a preview and when it becomes permanent.
  object->toolPreview = preview;
  Sketch_InvalidateObject(object);
}

// Used for ghosts as well as for final points. The point is created without a position and moved
// there afterwards; null means that creation failed.
SketchObject* NewFreePoint(double x, double y) {
  ObjCreationStatus status = kCreationNew;
  SketchObject* point = Obj_Create(kTypeFree, nullptr, 0, 0, 1, 0, &status);
  if (!point) return nullptr;
  Point_MoveTo(point, x, y, 1, nullptr, 0);
  return point;
}

// A point of type 0 (free, at the position) or 15 (on the hovered path at
// its stored place); *status tells whether an equal point was reused.
SketchObject* Tool_MakePoint(int32_t type, ObjCreationStatus* status) {
  *status = kCreationNew;
  if (type == kTypeFree) return NewFreePoint(g_tool.lastX, g_tool.lastY);
  if (type != kTypePointOnPath) {
    // An intersection of the two designated paths.
    ObjList parents = 0;
    // The hover state must still hold both paths here. If building the list fails it is freed at
    // once; after it has gone to Obj_Create, this function no longer touches it.
    if (!ObjList_New(2, 0, &parents) || !ObjList_Append(&parents, g_tool.hoverObject) ||
        !ObjList_Append(&parents, g_tool.hoverSecond)) {
      ObjList_Free(&parents);
      return nullptr;
    }
    SketchObject* point = Obj_Create(type, nullptr, parents, 0, 1, 0, status);
    // A reused point keeps the label it has; a new one alone is given a label.
    if (point && *status == kCreationNew) Label_AutoLabelNewPoint(point);
    return point;
  }
  SketchObject* path = g_tool.hoverObject;
  const PathClass* pathClass = Point_PathClassOf(path);
  ObjList parents = 0;
  ObjList data = 0;
  bool ok = pathClass && ObjList_New(1, 0, &parents) && ObjList_Append(&parents, path);
  // The path class decides how many stored words describe a place on it, and Hover filled them in.
  // The loop stops at the first failed append, and both lists are then freed.
  for (int32_t w = 0; ok && w < pathClass->storedWords; ++w)
    ok = ObjList_AppendWord(&data, g_tool.hoverStored[w]) != 0;
  if (!ok) {
    ObjList_Free(&parents);
    ObjList_Free(&data);
    return nullptr;
  }
  SketchObject* point = Obj_Create(kTypePointOnPath, nullptr, parents, data, 1, 0, status);
  if (point && *status == kCreationNew) Label_AutoLabelNewPoint(point);
  return point;
}

// Takes an object the tool made out of the sketch; the area it was drawn
// in is repainted, so that the screen never shows what the sketch no
// longer holds.
void DestroyMade(SketchObject* object) {
  Sketch_InvalidateObject(object);
  Obj_Destroy(object, 1, 1);
}

// Clears the state's own pointer but not a mapping entry that may hold the same object. Callers
// whose entry can still refer to the ghost empty it first.
void DestroyGhost() {
  if (!g_tool.ghost) return;
  DestroyMade(g_tool.ghost);
  g_tool.ghost = nullptr;
}

// The previewed path has the ghost among its parents, so this has to run before DestroyGhost. It
// is kept outside the chain, hence its own pointer.
void DestroyPathPreview() {
  if (!g_tool.pathPreview) return;
  DestroyMade(g_tool.pathPreview);
  g_tool.pathPreview = nullptr;
}

// ------------------------------------------------------------ the preview

void SaveSequences() {
  // Taken as each given starts, before its ghost exists, so that everything made for the preview
  // falls after the saved point.
  Sketch* sketch = g_tool.sketch;
  std::memcpy(g_tool.savedLabelCounters, sketch->labelCounters, sizeof sketch->labelCounters);
  g_tool.savedSeed = Rand_GetSeed();
}

// Lets the real match draw the same labels and random numbers as the preview it replaces. Without
// it, each discarded preview would use up some of both.
void RestoreSequences() {
  Sketch* sketch = g_tool.sketch;
  std::memcpy(sketch->labelCounters, g_tool.savedLabelCounters, sizeof sketch->labelCounters);
  Rand_SetSeed(g_tool.savedSeed);
}

// From the current given along the chain: new preview objects go (the
// ghost stays, for the caller), objects shown for the preview are hidden
// again, the entries are emptied; then the label sequences and the random
// seed are as they were when the given started.
void Tool_DiscardPreview() {
  if (!InUse() || g_tool.givenIndex < 0) return;
  int32_t n = 0;
  for (int32_t k = g_tool.givenIndex; k != kMatchChainEnd; k = Entry(k).next) {
    // The stretch to empty ends at the next given, or at the end of the chain. Points clicked for
    // a path are linked ahead of their given, so they lie outside this stretch and survive.
    if (k != g_tool.givenIndex && IsGivenEntry(k)) break;
    ++n;
  }
  // Newest first, so that dependants go before their parents.
  for (int32_t j = n - 1; j >= 0; --j) {
    int32_t k = g_tool.givenIndex;
    // Walks from the given again for each entry, which needs neither back links nor memory. For
    // three entries j runs 2, 1, 0 and so visits the third, the second and the given itself.
    for (int32_t step = 0; step < j; ++step) k = Entry(k).next;
    ToolMatch& e = Entry(k);
    if (e.object && e.object != g_tool.ghost) {
      if (!(e.flags & kMatchExisting)) {
        DestroyMade(e.object);
      } else if (e.flags & kMatchShownAgain) {
        // The object was in the sketch before and had only been made visible, so it is hidden
        // again instead of destroyed.
        Obj_ApplyHidden(e.object, kHiddenByUser, 0);
      }
    }
    // Emptying the entry is what lets Tool_MatchGiven make the step again, as it passes over steps
    // that already have an object.
    e.object = nullptr;
    e.flags = 0;
  }
  RestoreSequences();
}

// Recomputes in chain order, where parents come before what depends on them. One rectangle gathers
// the changed area and is marked for repainting once at the end.
void Tool_RecomputePreview() {
  if (!InUse() || g_tool.givenIndex < 0) return;
  ShortRect rect = kShortRectEmpty;
  for (int32_t k = g_tool.givenIndex; k != kMatchChainEnd; k = Entry(k).next) {
    if (k != g_tool.givenIndex && IsGivenEntry(k)) break;
    SketchObject* o = Entry(k).object;
    // MoveGhost has already moved the ghost and had its area repainted, so it is passed over here.
    if (!o || (k == g_tool.givenIndex && o == g_tool.ghost)) continue;
    if (Entry(k).flags & kMatchExisting) continue;
    // The old bounds have to be taken before recomputing, or the place the object leaves would not
    // be repainted.
    Obj_AddBoundsToRect(&rect, o);
    Obj_Recompute(o, &rect, 1);
  }
  // The path over the clicked points and the ghost is not in the chain until it is finished, so it
  // is handled apart.
  if (g_tool.pathPreview) {
    Obj_AddBoundsToRect(&rect, g_tool.pathPreview);
    Obj_Recompute(g_tool.pathPreview, &rect, 1);
  }
  Sketch_AddDirtyRect(&rect);
}

// ------------------------------------------------------------ prompts

constexpr int32_t kPromptGroup = 15;  // the tools' given prompts
constexpr int32_t kPromptTextSize = 256;

// Items of the prompt group.
enum : int32_t {
  kPromptMatchGiven = 0,  // custom tools: "^B. ... ^A|h..."
  kPromptConstruct = 1,   // built-in tools: "... ^A|c..."
  kPromptFromPoint = 2,
  kPromptFromIntersection = 3,
  kPromptFromPointOn = 4,
  kPromptOnObject = 5,
  kPromptAtIntersection = 6,
  kPromptAtPointOn = 7,
  kPromptPointAtPoint = 8,
  kPromptPointAtIntersection = 9,
  kPromptPointOn = 10,
};

// One static provider. Comparing its address with the installed one tells whether the hint on
// display is still the tool's own.
HintProvider g_promptProvider;

// The number of the given being matched, counted from 1 separately among
// the auto-matched givens and the others; 0 when it is no given.
int32_t GivenNumber(const Sketch* tool, int32_t index) {
  // With one auto-matched given followed by two others, the auto-matched one is number 1 and the
  // others are 1 and 2, so the numbers count what the user has to click.
  int32_t autoMatched = 0, others = 0;
  for (int32_t k = 0; k < tool->toolGivenCount; ++k) {
    const SketchObject* given = tool->toolGivens[k].object;
    const int32_t number = given->label.autoMatched ? ++autoMatched : ++others;
    if (given->givenIndex == index) return number;
  }
  return 0;
}

// Expands the current prompt on request. A missing item, pattern or buffer leaves *out null;
// otherwise *out receives a newly allocated block that is not kept here.
void PromptText(char** out, const HintProvider*) {
  *out = nullptr;
  const ToolPrompt& prompt = g_tool.prompt;
  if (prompt.item < 0) return;
  char pattern[kPromptTextSize];
  if (!Win_LoadGroupStringN(kPromptGroup, prompt.item, pattern, kPromptTextSize)) return;
  auto* text = static_cast<char*>(Mem_Alloc(kPromptTextSize, 0));
  if (!text) return;
  char number[16] = "";
  TemplateArg args[2] = {{kArgTypeAndLabel, {.object = prompt.object}, 1},
                         {kArgText, {.text = number}, 0}};
  if (prompt.item == kPromptConstruct) {
    // The object being constructed does not exist yet, so the template is given its class instead.
    args[0] = {kArgTypeName, {.number = prompt.objectClass}, 0};
  } else if (!prompt.object) {
    // Empty text stands in for the object, so that the template is not handed a null object to
    // describe.
    args[0] = {kArgText, {.text = ""}, 0};
  }
  if (prompt.item == kPromptMatchGiven && InUse() && !BuiltIn()) {
    // The given is named as it stands in its own sketch.
    Sketch* tool = g_tool.mapping.source;
    std::snprintf(number, sizeof number, "%d",
                  static_cast<int>(GivenNumber(tool, g_tool.givenIndex)));
    // The given lives in the tool's sketch, so that sketch must be current for as long as the
    // template reads the given's label.
    DocSketchScope scope(tool);
    Fmt_ExpandTemplate(pattern, text, args, 2, kPromptTextSize);
  } else {
    Fmt_ExpandTemplate(pattern, text, args, 2, kPromptTextSize);
  }
  *out = text;
}

// The prompt for what the pointer designates now; installed only when its
// item, class or object changed.
void ShowPrompt() {
  if (!InUse() || g_tool.givenIndex < 0) return;
  const bool pointTool = g_tool.toolType == kToolPoint;
  const bool onPoint =
      g_tool.hover == kHoverObject && g_tool.hoverObject && g_tool.hoverObject->kind == kKindPoint;
  // Stays -1 when the pointer designates nothing the placement can use; the general prompt for the
  // given is then chosen below.
  int32_t item = -1;
  SketchObject* object = g_tool.hoverObject;
  switch (g_tool.placement) {
    case kPlacePoint:
      if (g_tool.hover == kHoverObject)
        item = onPoint && pointTool ? kPromptPointAtPoint : kPromptOnObject;
      if (g_tool.hover == kHoverIntersection)
        item = pointTool ? kPromptPointAtIntersection : kPromptAtIntersection;
      if (g_tool.hover == kHoverOnPath) item = pointTool ? kPromptPointOn : kPromptAtPointOn;
      break;
    case kPlacePathFirst:
    case kPlacePathBuilding:
      if (g_tool.hover == kHoverObject) item = onPoint ? kPromptFromPoint : kPromptOnObject;
      if (g_tool.hover == kHoverIntersection) item = kPromptFromIntersection;
      if (g_tool.hover == kHoverOnPath) item = kPromptFromPointOn;
      break;
    default:
      if (g_tool.hover == kHoverObject) item = kPromptOnObject;
      break;
  }
  if (item < 0) {
    item = BuiltIn() ? kPromptConstruct : kPromptMatchGiven;
    // Replaces the hovered object on purpose: a custom tool's prompt names the given out of the
    // tool's own sketch, and a built-in tool's prompt names a class and no object.
    object = BuiltIn() ? nullptr : g_tool.mapping.source->toolObjects[g_tool.givenIndex];
  }
  ToolPrompt& prompt = g_tool.prompt;
  // The provider is checked too, so the same prompt is put back if another hint has taken its
  // place in the meantime.
  if (prompt.item == item && prompt.objectClass == g_tool.givenClass && prompt.object == object &&
      Status_InstalledProvider() == &g_promptProvider)
    return;
  prompt.item = item;
  prompt.objectClass = g_tool.givenClass;
  prompt.object = object;
  g_promptProvider.text = PromptText;
  // The provider is the same object each time, so the key is given a new value whenever the prompt
  // changes.
  g_promptProvider.key = ++prompt.changes;
  Status_SetHint(&g_promptProvider, 0);
}

// Item -1 matches no real prompt, so the next ShowPrompt is sure to install one. A hint that
// somebody else has put up since is left alone.
void ClearPrompt() {
  g_tool.prompt.item = -1;
  g_tool.prompt.object = nullptr;
  if (Status_InstalledProvider() == &g_promptProvider) Status_ClearHint(0);
}

// Matches the current given and makes the steps that follow it in the
// creation chain, as a preview when asked. 0, or the error of a step.
ErrorCode Tool_MatchGiven(SketchObject* object, int32_t existing, int32_t shown, int32_t preview) {
  ToolMatch& given = Entry(g_tool.givenIndex);
  given.object = object;
  given.flags =
      static_cast<uint16_t>((existing ? kMatchExisting : 0) | (shown ? kMatchShownAgain : 0));
  // The given's link to the next entry is not touched, so the chain stays whole and the loop below
  // can follow it.
  g_tool.matchedNow = 1;
  // A built-in tool has a single given and no steps; the matched object is already the result.
  if (BuiltIn()) return kErrNone;
  Sketch* tool = g_tool.mapping.source;
  Sketch* sketch = g_tool.sketch;
  // The sketch is marked as applying a tool only while steps are made. An error ends the loop
  // instead of returning, so the old activity is put back in that case too.
  const int32_t activity = sketch->activity;
  sketch->activity = kSketchActivityToolApply;
  ErrorCode error = kErrNone;
  for (int32_t k = given.next; error == kErrNone && k != kMatchChainEnd && !IsGivenEntry(k);
       k = Entry(k).next) {
    // Steps completed earlier by automatic matching already have their object and must not be made
    // twice.
    if (!IsStepEntry(k) || Entry(k).object) continue;
    SketchObject* made = nullptr;
    error = Script_InstantiateObject(&g_tool.mapping, tool->toolObjects[k], &made);
    // A step can turn out to be an object the sketch already holds, which the entry's flag tells;
    // such an object is not marked as a preview.
    if (error == kErrNone && preview && !(Entry(k).flags & kMatchExisting)) MarkPreview(made, 1);
  }
  sketch->activity = activity;
  return error;
}

// ------------------------------------------------------------ placing

// Orders the creation chain: the matched givens and the steps they complete,
// then each given followed by the steps it completes. False when out of
// memory.
bool OrderChain(Sketch* tool) {
  // Take givens A and B and steps C on A and D on both. With nothing matched the chain is A, C, B,
  // D. With B matched automatically it is B, A, C, D, because C and D both have to wait for A.
  const int32_t objects = g_tool.mapping.objectCount;
  int32_t tail = -1;
  auto append = [&](int32_t i) {
    if (tail < 0) {
      g_tool.chainHead = static_cast<int16_t>(i);
    } else {
      // Only the link from the previous entry is written. The last entry must therefore already
      // carry kMatchChainEnd, which is also what Tool_AutoMatch stores in the entries it fills.
      Entry(tail).next = static_cast<int16_t>(i);
    }
    tail = i;
  };
  // One flag per object of the tool, set once the object is in the chain.
  auto* in = static_cast<uint8_t*>(Mem_Alloc(static_cast<size_t>(objects), kMemZero));
  if (!in) return false;
  // Every step not chained yet whose parents all are.
  auto appendReady = [&]() {
    // A single upward pass can chain a whole run of steps, since each step added sets its flag for
    // those after it. This relies on parents having lower indexes than the steps built on them.
    for (int32_t s = g_tool.mapping.givenCount; s < objects; ++s) {
      if (in[s]) continue;
      // The parent list is held in the tool's pool, so that pool stays selected until the parents
      // have been looked at.
      ObjListPool* previous = ObjListPool_Select(tool->pool);
      uint16_t n;
      SketchObject** parents = Obj_Parents(tool->toolObjects[s], &n);
      bool all = true;
      // A step without parents counts as ready, so it joins the chain at the first pass.
      for (uint16_t p = 0; all && p < n; ++p) all = in[parents[p]->givenIndex] != 0;
      ObjListPool_Select(previous);
      if (!all) continue;
      append(s);
      in[s] = 1;
    }
  };
  bool anyMatched = false;
  for (int32_t k = 0; k < tool->toolGivenCount; ++k) {
    const int32_t i = tool->toolGivens[k].object->givenIndex;
    if (Entry(i).object) {
      append(i);
      in[i] = 1;
      anyMatched = true;
    }
  }
  // Without a matched given this pass is left out, so parentless steps do not end up ahead of the
  // first given.
  if (anyMatched) appendReady();
  for (int32_t k = 0; k < tool->toolGivenCount; ++k) {
    const int32_t i = tool->toolGivens[k].object->givenIndex;
    if (in[i]) continue;
    append(i);
    in[i] = 1;
    appendReady();
  }
  Mem_Free(in);
  return true;
}

// The object of the sketch that a given with a fixed label stands for: an
// existing object of the class with the same label text; one whose label
// and itself are shown is taken at once, else the first of the best score.
SketchObject* Tool_FindByLabel(SketchObject* given, int32_t objectClass) {
  constexpr int32_t kLabelStateNamed = 3;
  if (given->label.state < kLabelStateNamed) return nullptr;
  int32_t length = 0;
  // Label texts are compared by length and then byte for byte, so differences in case or spacing
  // rule out a match.
  const char* text = Label_GetText(given, 0, &length);
  if (length <= 0) return nullptr;
  SketchObject* best = nullptr;
  int32_t bestScore = -1;
  for (SketchObject* o = g_tool.sketch->firstObject; o; o = o->next) {
    if (!o->exists || o->toolPreview || o->label.state < kLabelStateNamed ||
        !Obj_ClassIsA(o->objClass, objectClass))
      continue;
    int32_t n = 0;
    const char* own = Label_GetText(o, 0, &n);
    if (n != length || std::memcmp(own, text, static_cast<size_t>(n)) != 0) continue;
    // A shown label weighs 2 and a shown object 1. A hidden object with its label shown (2) thus
    // beats a shown object with its label hidden (1), and 3 is the best possible and ends the
    // search.
    const int32_t score = (o->label.shown ? 2 : 0) + (o->hiddenState == kHiddenShown ? 1 : 0);
    if (score == 3) return o;
    // The strict comparison keeps the first object among equals, and starting from -1 lets an
    // object with score 0 be taken.
    if (score > bestScore) {
      best = o;
      bestScore = score;
    }
  }
  return best;
}

// Matches the givens that carry the auto-match flag without a click, and
// makes at once the steps they complete. 0, or the error of a step.
ErrorCode Tool_AutoMatch(Sketch* tool) {
  // Must run before OrderChain: it overwrites whole entries, links included, and OrderChain puts
  // the givens that have an object by then at the front.
  bool any = false;
  for (int32_t k = 0; k < tool->toolGivenCount; ++k) {
    SketchObject* given = tool->toolGivens[k].object;
    // Ends at the first given without the flag, so automatic givens are expected to stand first in
    // the tool's list.
    if (!given->label.autoMatched) break;
    SketchObject* match = given->kind == kKindCoordSys
                              ? Mark_GetCoordSystem(0, 0, nullptr, 0, 0)
                              : Tool_FindByLabel(given, tool->toolGivens[k].objectClass);
    // No fitting object is no error. The entry stays empty and Tool_NextGiven will ask for the
    // given like any other.
    if (!match) continue;
    Entry(given->givenIndex) = {match, kMatchExisting, kMatchChainEnd};
    any = true;
  }
  if (!any) return kErrNone;
  Sketch* sketch = g_tool.sketch;
  const int32_t activity = sketch->activity;
  sketch->activity = kSketchActivityToolApply;
  ErrorCode error = kErrNone;
  // Steps are taken in index order, so one made here can serve as the parent of a later one in the
  // same pass.
  for (int32_t i = g_tool.mapping.givenCount; error == kErrNone && i < g_tool.mapping.objectCount;
       ++i) {
    ObjListPool* previous = ObjListPool_Select(tool->pool);
    uint16_t n;
    SketchObject** parents = Obj_Parents(tool->toolObjects[i], &n);
    // Unlike in OrderChain, a step without parents is not ready here, as no matched given
    // completes it. It is made later, along the chain.
    bool ready = n > 0;
    for (uint16_t p = 0; ready && p < n; ++p) ready = Entry(parents[p]->givenIndex).object;
    ObjListPool_Select(previous);
    if (!ready) continue;
    SketchObject* made = nullptr;
    error = Script_InstantiateObject(&g_tool.mapping, tool->toolObjects[i], &made);
    // Provisional until the application ends; Tool_CommitOrDiscard takes the mark off whatever
    // survives.
    if (error == kErrNone && !(Entry(i).flags & kMatchExisting)) MarkPreview(made, 1);
  }
  sketch->activity = activity;
  return error;
}

int32_t GivenOfClassUnder(SketchObject* object) {
  return object && Obj_ClassIsA(Sketch_GetGivenClass(object), g_tool.givenClass);
}

// Sets up the wait for the next open given: its class, the way it is placed and, where a point is
// needed, a ghost under the pointer. Returns kErrPlacingDone when no given is open, which callers
// treat as success and not as a failure.
ErrorCode Tool_NextGiven() {
  ClearPrompt();
  if (BuiltIn()) {
    // Tool_BeginBuiltIn sets the class to 0, so a nonzero class here means that the only given has
    // been dealt with.
    if (g_tool.givenClass != 0) return kErrPlacingDone;
    g_tool.givenIndex = 0;
    g_tool.givenClass = kToolTypeRows[g_tool.toolType - kToolPoint].resultClass;
  } else {
    Sketch* tool = g_tool.mapping.source;
    int32_t next = -1;
    for (int32_t k = 0; k < tool->toolGivenCount && next < 0; ++k) {
      const int32_t i = tool->toolGivens[k].object->givenIndex;
      // Having an object is what counts as matched, so automatically matched givens are skipped
      // without further bookkeeping.
      if (!Entry(i).object) {
        next = i;
        g_tool.givenClass = tool->toolGivens[k].objectClass;
      }
    }
    if (next < 0) return kErrPlacingDone;
    g_tool.givenIndex = next;
    // The script view frames the given waited for, and says whether it may
    // be built by clicking too.
    const int32_t kind = Obj_ClassValid(g_tool.givenClass)
                             ? ObjectClassTable[g_tool.givenClass].toolPathKind
                             : kPathKindNotBuildable;
    const int32_t clickable = Obj_ClassIsA(g_tool.givenClass, kClassPoint) ||
                              g_tool.givenClass == kClassPointLike ||
                              (kind >= 0 && kind < kPathKindCount);
    for (int32_t k = 0; k < tool->toolGivenCount; ++k) {
      if (tool->toolGivens[k].object->givenIndex == next) Script_HighlightGiven(tool, k, clickable);
    }
  }
  // Has to come before the ghost is created, so that a discarded preview leaves the label counters
  // and the seed as if nothing had been made.
  SaveSequences();
  g_tool.hover = kHoverIdle;
  const int32_t pathKind = Obj_ClassValid(g_tool.givenClass)
                               ? ObjectClassTable[g_tool.givenClass].toolPathKind
                               : kPathKindNotBuildable;
  if (Obj_ClassIsA(g_tool.givenClass, kClassPoint) || g_tool.givenClass == kClassPointLike) {
    g_tool.placement = kPlacePoint;
    g_tool.ghost = NewFreePoint(g_tool.lastX, g_tool.lastY);
    if (!g_tool.ghost) return kErrOutOfMemory;
    MarkPreview(g_tool.ghost, 1);
    // The ghost itself stands in as the match, so the steps that depend on this given are built
    // now and follow the pointer as a live preview.
    const ErrorCode error = Tool_MatchGiven(g_tool.ghost, 0, 0, 1);
    Entry(g_tool.givenIndex).flags = 0;
    return error;
  }
  if (pathKind >= 0 && pathKind < kPathKindCount) {
    // Here the ghost is no match for the given, which is a path, so no steps are previewed until
    // the whole path exists or is picked.
    g_tool.placement = kPlacePathFirst;
    g_tool.ghost = NewFreePoint(g_tool.lastX, g_tool.lastY);
    if (!g_tool.ghost) return kErrOutOfMemory;
    MarkPreview(g_tool.ghost, 1);
    return kErrNone;
  }
  // The class can neither be placed as a point nor built from clicked points, so an object the
  // sketch already has must be picked and no ghost is needed.
  g_tool.placement = kPlacePickOnly;
  return kErrNone;
}

// Reads the mapping, so it must run before Tool_End frees it.
void SelectResults() {
  Sel_Clear();
  if (BuiltIn()) {
    SketchObject* o = Entry(0).object;
    if (o && o->exists && o->hiddenState == kHiddenShown) Sel_Add(o);
    return;
  }
  Sketch* tool = g_tool.mapping.source;
  // Starts past the givens: what the user supplied is not selected, only what the tool built.
  for (int32_t i = g_tool.mapping.givenCount; i < g_tool.mapping.objectCount; ++i) {
    SketchObject* o = Entry(i).object;
    // The step must also be shown in the tool's own sketch, so hidden helper objects of the tool
    // are not selected.
    if (o && o->exists && o->hiddenState == kHiddenShown && o->selectable &&
        tool->toolObjects[i]->hiddenState == kHiddenShown)
      Sel_Add(o);
  }
}

// Going on after a match: the next given, or the commit when none is left.
int32_t GoOn() {
  // Recorded first, because Tool_NextGiven sets the placement for the given that follows.
  g_tool.lastWasPoint = g_tool.placement == kPlacePoint;
  g_tool.firstGiven = 0;
  const ErrorCode error = Tool_NextGiven();
  if (error == kErrNone) return 1;
  if (error == kErrPlacingDone) SelectResults();
  // When placing is done this is a commit that keeps the tool selected (0, 1, 0). Steps that are
  // not distinct cancel but keep the tool (1, 1, 0), and other errors also go back to the default
  // tool (1, 1, 1).
  Tool_End(error != kErrPlacingDone, 1, error != kErrPlacingDone && error != kErrStepNotDistinct);
  if (error != kErrPlacingDone) Alert_Show(error, 0);
  return error == kErrPlacingDone ? 1 : 0;
}

// After a point given was placed by a click: the release of that click, at
// the same place, is no second click (the pointer has to move first).
int32_t GoOnAfterClick(ShortPoint point) {
  const int32_t goOn = GoOn();
  // GoOn may have ended the application, in which case the reset state must not be marked as
  // waiting.
  if (InUse()) {
    g_tool.hover = kHoverFresh;
    g_tool.lastPointer = point;
  }
  return goOn;
}

ErrorCode Tool_StartPlacing() {
  g_tool.hover = kHoverIdle;
  g_tool.lastPointer = {kToolNoPointer, 0};
  // Lets the first click of the application clear the selection; GoOn resets it once a given has
  // been matched.
  g_tool.firstGiven = 1;
  g_tool.matchedNow = 0;
  g_tool.extraCount = 0;
  g_tool.lastWasPoint = 0;
  Mouse_SetTrackingState(kToolTrackingState);
  return Tool_NextGiven();
}

// On any failure the application is ended before the alert is shown, and 0 is returned so that
// Tool_Begin falls back to the default toolbox entry.
int32_t Tool_BeginBuiltIn() {
  if (Engine_LowMemoryAlert()) return 0;
  const ToolTypeRow& row = kToolTypeRows[g_tool.toolType - kToolPoint];
  if (!Script_InitMappingFixed(&g_tool.mapping, 1, 1, row.objectsBuilt - 1)) {
    Alert_Show(kErrOutOfMemory, 0);
    return 0;
  }
  // Entry 0, the object to construct, is the whole chain at first; clicked points are linked in
  // ahead of it.
  g_tool.chainHead = 0;
  Mode_Set(kModeToolInUse);
  g_tool.givenClass = 0;
  const ErrorCode error = Tool_StartPlacing();
  if (error == kErrNone) return 1;
  Tool_End(1, 1, 0);
  Alert_Show(error, 0);
  return 0;
}

int32_t Tool_BeginCustom() {
  if (Engine_LowMemoryAlert()) return 0;
  Sketch* tool = g_tool.customTool;
  if (!tool || !Script_InitMapping(&g_tool.mapping, tool, 1)) {
    Alert_Show(kErrOutOfMemory, 0);
    return 0;
  }
  Mode_Set(kModeToolInUse);
  g_tool.chainHead = kMatchChainEnd;
  ErrorCode error = Tool_AutoMatch(tool);
  // The order matters: the chain is laid out from what was matched automatically, and placing
  // starts on a finished chain.
  if (error == kErrNone) error = OrderChain(tool) ? Tool_StartPlacing() : kErrOutOfMemory;
  if (error == kErrNone) return 1;
  Tool_End(1, 1, 0);
  Alert_Show(error, 0);
  return 0;
}

// ------------------------------------------------------------ committing

int32_t ChainLength() {
  int32_t n = 0;
  for (int32_t k = g_tool.chainHead; k != kMatchChainEnd; k = Entry(k).next) ++n;
  return n;
}

// The index of entry j of the chain (walked, so that ending needs no
// memory).
int32_t ChainIndex(int32_t j) {
  int32_t k = g_tool.chainHead;
  while (j-- > 0) k = Entry(k).next;
  return k;
}

// Takes back, newest first, what the chain made and hides again what it
// showed. Cancelling (keepMatched) keeps what the matched givens completed:
// the entries of the tool's own objects, and the new objects that something
// now depends on; only the clicked points of an unfinished path go.
void TakeBackChain(bool keepMatched) {
  for (int32_t j = ChainLength() - 1; j >= 0; --j) {
    const int32_t k = ChainIndex(j);
    ToolMatch& e = Entry(k);
    // When cancelling, the tool's own entries are left alone, so just the points clicked for paths
    // are looked at.
    if (!e.object || (keepMatched && k < g_tool.mapping.objectCount)) continue;
    if (!(e.flags & kMatchExisting)) {
      uint16_t children = 0;
      ObjList_GetCount(e.object->children, &children);
      // A clicked point that something has been built on stays, since removing it would take its
      // dependants' parent away.
      if (keepMatched && children) continue;
      DestroyMade(e.object);
      e.object = nullptr;
    } else if (e.flags & kMatchShownAgain) {
      if (keepMatched) continue;
      Obj_ApplyHidden(e.object, kHiddenByUser, 0);
      e.object = nullptr;
    }
  }
}

// Both outcomes go through the same second half: cancelling first removes the unfinished part, and
// whatever is still in the chain is then made permanent and put into one undo record.
void Tool_CommitOrDiscard(int32_t cancel) {
  if (cancel) {
    // Goes first, as the path preview depends on the ghost and on the clicked points that are
    // removed after it.
    DestroyPathPreview();
    Tool_DiscardPreview();
    if (g_tool.ghost) {
      // Looks through the full size of the mapping, extra entries included, so that no entry keeps
      // pointing at the destroyed ghost.
      for (int32_t i = 0; i < g_tool.mapping.size; ++i) {
        if (Entry(i).object == g_tool.ghost) Entry(i).object = nullptr;
      }
      DestroyGhost();
    }
    TakeBackChain(true);
  }
  // What survives, each object once.
  Sketch* sketch = g_tool.sketch;
  // A fresh stamp value marks objects already seen in this walk. Two givens matched to the same
  // object would otherwise put it into the undo record twice.
  const uint32_t stamp = ++sketch->visitCounter;
  uint32_t created = 0;
  uint32_t shown = 0;
  for (int32_t k = g_tool.chainHead; k != kMatchChainEnd; k = Entry(k).next) {
    ToolMatch& e = Entry(k);
    if (!e.object) continue;
    if (e.object->visitStamp == stamp) {
      e.object = nullptr;  // recorded through its first entry
      continue;
    }
    e.object->visitStamp = stamp;
    e.object->toolPreview = 0;
    Sketch_InvalidateObject(e.object);
    // These counts fix the size of the undo record, so the loops that fill it below must pick
    // objects by the same flag tests.
    if (!(e.flags & kMatchExisting)) ++created;
    if ((e.flags & kMatchExisting) && (e.flags & kMatchShownAgain)) ++shown;
  }
  // An application that merely matched objects already present and shown changes nothing to undo,
  // so no record is made.
  if (created || shown) {
    char name[256];
    // An application that both creates and shows objects is labelled as a construction; the show
    // label is for showing alone.
    UndoHeader header = {created ? kUndoLabelConstruct : kUndoLabelShow, kUndoFormNone, 0, nullptr};
    if (BuiltIn()) {
      header.form = 2 * kToolTypeRows[g_tool.toolType - kToolPoint].resultClass - 2;
    } else if (created) {
      Sketch* tool = g_tool.mapping.source;
      if (tool->name) {
        Win_CopyString255(name, tool->name);
      } else {
        Win_LoadGroupStringN(3, kUnnamedToolItem, name, sizeof name);
      }
      // Points at the local buffer, which therefore has to stay in scope until the record has been
      // begun.
      header.labelString = name;
    }
    // One item for created objects and one for shown ones, each left out when empty, so the number
    // is 1 or 2.
    const uint32_t items = (created ? 1 : 0) + (shown ? 1 : 0);
    uint8_t* cursor;
    UndoRecord* record = Undo_BeginRecord(
        &header, items, Undo_ObjectBodySize(created) + Undo_ObjectBodySize(shown), &cursor);
    if (record) {
      if (created) {
        Undo_PutItemHeader(&cursor, kUndoItemCreated,
                           static_cast<uint32_t>(Undo_ObjectBodySize(created)));
        for (int32_t k = g_tool.chainHead; k != kMatchChainEnd; k = Entry(k).next) {
          if (Entry(k).object && !(Entry(k).flags & kMatchExisting))
            Undo_PutObject(&cursor, Entry(k).object);
        }
      }
      if (shown) {
        Undo_PutItemHeader(&cursor, kUndoItemShown,
                           static_cast<uint32_t>(Undo_ObjectBodySize(shown)));
        for (int32_t k = g_tool.chainHead; k != kMatchChainEnd; k = Entry(k).next) {
          const uint16_t f = Entry(k).flags;
          if (Entry(k).object && (f & kMatchExisting) && (f & kMatchShownAgain))
            Undo_PutObject(&cursor, Entry(k).object);
        }
      }
      Undo_CommitRecord(record, 0);
    } else {
      // Out of memory: the sketch goes back to what it was.
      Sel_Clear();
      // Passing false drops the exceptions made for cancelling, so the tool's steps and the
      // objects shown again are taken back as well.
      TakeBackChain(false);
      Alert_Show(kErrOutOfMemory, 0);
    }
  }
  // Just the pointers are dropped: by now the objects have either been destroyed or belong to the
  // sketch.
  g_tool.ghost = nullptr;
  g_tool.pathPreview = nullptr;
}

// ------------------------------------------------------------ the pointer

void MoveGhost() {
  if (!g_tool.ghost) return;
  double x = g_tool.lastX;
  double y = g_tool.lastY;
  // Over an existing point the ghost sits exactly on it, so the preview shows the result of
  // matching that point and not the pixel under the pointer.
  if (g_tool.hover == kHoverObject && g_tool.hoverObject &&
      g_tool.hoverObject->kind == kKindPoint) {
    auto* p = reinterpret_cast<PointObject*>(g_tool.hoverObject);
    x = p->x;
    y = p->y;
  }
  // Invalidated before and after the move, so that both the old and the new place are repainted.
  Sketch_InvalidateObject(g_tool.ghost);
  Point_MoveTo(g_tool.ghost, x, y, 1, nullptr, 0);
  Sketch_InvalidateObject(g_tool.ghost);
}

// With Snap Points on, a position over empty space goes to the nearest
// grid point of the marked coordinate system, so that new points land on it.
void SnapPosition() {
  // Must follow Hover. Over a path or a crossing the position already lies on it, and snapping
  // would pull it off.
  if (g_tool.hover != kHoverEmpty || !g_CurrentSketch || !g_CurrentSketch->snapPoints) return;
  SketchObject* system = Mark_SetObject(kMarkCoordSys);
  if (!system || !system->exists) return;
  Grid_SnapPoint(&g_tool.lastX, &g_tool.lastY, system);
}

void Hover(ShortPoint point) {
  // Cleared first, so a hover that finds nothing usable leaves no object from the previous move
  // behind.
  g_tool.hoverObject = nullptr;
  g_tool.hoverSecond = nullptr;
  uint8_t hitFlags = 0;
  SketchObject* hit = Mouse_HitTest(point, nullptr, 1, &hitFlags);
  g_tool.hover = kHoverEmpty;
  if (!hit) return;
  const bool isPoint = hit->kind == kKindPoint;
  // An object of the wrong class counts as empty space, so clicking it does nothing.
  if (g_tool.placement == kPlacePickOnly) {
    if (GivenOfClassUnder(hit)) {
      g_tool.hover = kHoverObject;
      g_tool.hoverObject = hit;
    }
    return;
  }
  // An object of the wanted class is offered whole only before the first point is clicked. Once
  // the path is being built, the same object merely serves to carry points.
  const bool pathGivenHit = g_tool.placement == kPlacePathFirst && GivenOfClassUnder(hit);
  if (isPoint || pathGivenHit) {
    g_tool.hover = kHoverObject;
    g_tool.hoverObject = hit;
    return;
  }
  SketchObject* first = nullptr;
  SketchObject* second = nullptr;
  int32_t type = 0;
  GeomPoint at{};
  // Tried before the single path, since near a crossing the hit object is itself a path and would
  // otherwise win with a point on that one path.
  if ((hitFlags & kHitNearCrossing) &&
      Mouse_GetIntersectionCandidate(&first, &second, &type, &at)) {
    g_tool.hover = kHoverIntersection;
    g_tool.hoverObject = first;
    g_tool.hoverSecond = second;
    g_tool.intersectionType = type;
    // The stored position moves onto the crossing, so the ghost, and a click that keeps this
    // position, land on it and not at the raw pointer.
    g_tool.lastX = at.x;
    g_tool.lastY = at.y;
    return;
  }
  const PathClass* path = (hitFlags & kHitOnPath) ? Point_PathClassOf(hit) : nullptr;
  // A path without a nearest-point function leaves the hover as empty space.
  if (path && path->nearest) {
    const double at[2] = {g_tool.lastX, g_tool.lastY};
    double nearest[2] = {at[0], at[1]};
    double t[2] = {0, 0};
    // Tool_MakePoint later copies as many words as the path class stores, so none may be left over
    // from another path.
    std::memset(g_tool.hoverStored, 0, sizeof g_tool.hoverStored);
    path->nearest(hit, at, nearest, t, g_tool.hoverStored);
    g_tool.hover = kHoverOnPath;
    g_tool.hoverObject = hit;
    g_tool.lastX = nearest[0];
    g_tool.lastY = nearest[1];
  }
}

// Adds a clicked point to the path given being built; 1 to go on, 0 ended.
int32_t AddPathPoint() {
  DestroyPathPreview();  // it stands on the ghost
  SketchObject* point = nullptr;
  uint16_t pointFlags = 0;
  // An existing point is used as it is and flagged, so that cancelling does not destroy it and the
  // undo record does not list it as created.
  if (g_tool.hover == kHoverObject && g_tool.hoverObject->kind == kKindPoint) {
    point = g_tool.hoverObject;
    pointFlags = kMatchExisting;
    DestroyGhost();
  } else if (g_tool.hover == kHoverOnPath || g_tool.hover == kHoverIntersection) {
    ObjCreationStatus status;
    point = Tool_MakePoint(
        g_tool.hover == kHoverOnPath ? kTypePointOnPath : g_tool.intersectionType, &status);
    if (status != kCreationNew) pointFlags = kMatchExisting;
    DestroyGhost();
  } else {
    // The ghost becomes the clicked point. Clearing the pointer passes it over to the mapping, so
    // a later DestroyGhost cannot remove it.
    point = g_tool.ghost;
    g_tool.ghost = nullptr;
    if (point) {
      Point_MoveTo(point, g_tool.lastX, g_tool.lastY, 1, nullptr, 0);
      MarkPreview(point, 0);
    }
  }
  if (!point) {
    Tool_End(1, 1, 1);
    Alert_Show(kErrOutOfMemory, 0);
    return 0;
  }
  // Extra entries start right after the tool's objects. For a built-in tool with one object, the
  // first click takes entry 1 and the second entry 2.
  const int32_t slot = g_tool.mapping.objectCount + g_tool.extraCount++;
  Entry(slot).object = point;
  Entry(slot).flags = pointFlags;
  LinkBefore(slot, g_tool.givenIndex);
  --g_tool.pointsLeft;
  // Together with the fresh hover state this keeps the release of the same click from placing a
  // second point.
  g_tool.lastPointer = {static_cast<int16_t>(g_tool.lastX), static_cast<int16_t>(g_tool.lastY)};
  g_tool.hover = kHoverFresh;

  // The path over the clicked points, with a ghost for the last one while
  // it is being built.
  const int32_t kind = ObjectClassTable[g_tool.givenClass].toolPathKind;
  const PathKindRow& row = PathKindTable[kind];
  // More points are needed, so a new ghost takes the role of the next one and the path can be
  // shown while it grows.
  if (g_tool.pointsLeft > 0) {
    g_tool.ghost = NewFreePoint(g_tool.lastX, g_tool.lastY);
    if (!g_tool.ghost) {
      Tool_End(1, 1, 1);
      Alert_Show(kErrOutOfMemory, 0);
      return 0;
    }
    MarkPreview(g_tool.ghost, 1);
  }
  SketchObject* parents[4] = {};
  int32_t count = 0;
  for (int32_t k = g_tool.chainHead; k != kMatchChainEnd && k != g_tool.givenIndex;
       k = Entry(k).next) {
    if (k >= g_tool.mapping.objectCount) parents[count++] = Entry(k).object;
  }
  if (g_tool.ghost) parents[count++] = g_tool.ghost;
  if (count < row.points) return 1;
  // Checked before creating anything, because the type may refuse parents that coincide. The
  // application is cancelled but the tool stays selected, so the user can simply try again.
  if (!CType_ParentsDistinct(row.type, parents, static_cast<uint32_t>(count))) {
    Tool_End(1, 1, 0);
    Alert_Show(kErrStepNotDistinct, 0);
    return 0;
  }
  ObjList list = 0;
  bool ok = ObjList_New(static_cast<uint32_t>(count), 0, &list) != 0;
  for (int32_t i = 0; ok && i < count; ++i) ok = ObjList_Append(&list, parents[i]) != 0;
  ObjCreationStatus status = kCreationNew;
  SketchObject* path = ok ? Obj_Create(row.type, nullptr, list, 0, 1, 0, &status) : nullptr;
  // The list is freed here only if it never reached Obj_Create.
  if (!ok) ObjList_Free(&list);
  if (!path) {
    Tool_End(1, 1, 1);
    Alert_Show(kErrOutOfMemory, 0);
    return 0;
  }
  const bool existing = status != kCreationNew;
  if (g_tool.pointsLeft > 0) {
    // If the sketch already holds an equal path, that object is neither marked nor remembered as
    // the preview, so removing the preview cannot destroy it.
    if (!existing) {
      MarkPreview(path, 1);
      g_tool.pathPreview = path;
    }
    return 1;
  }
  // The last point is in: the path now matches the given, and the steps it completes are made for
  // good and not as a preview.
  const ErrorCode error = Tool_MatchGiven(path, existing, (status & kCreationShown) != 0, 0);
  if (error != kErrNone) {
    Tool_End(1, 1, error != kErrStepNotDistinct);
    Alert_Show(error, 0);
    return 0;
  }
  return GoOn();
}

}  // namespace

// ------------------------------------------------------------ entry points

const ToolUseState* Tool_UseState() {
  return &g_tool;
}

int32_t Tool_GetType() {
  return g_tool.toolType;
}

int32_t Tool_SetType(int32_t type) {
  ToolList* list = nullptr;
  int32_t index = -1;
  // A custom tool counts as usable only if one is current; that call also fills in list and index
  // for the selection below.
  const bool usable = (type >= kToolTranslate && type <= kToolText && type != kToolInformation) ||
                      (type == kToolCustom && ToolSel_GetCurrentTool(&list, &index));
  if (!usable) return 0;
  // Must happen while toolType still has its old value, as ending the application decides by that
  // type how to name the undo record.
  if (Mode_Bits() & kModeToolInUse) Tool_End(1, 1, 0);
  if (Mode_Bits() & kModeTextEditing) Motion_CancelMode(kModeTextEditing);
  if (type != g_tool.toolType) {
    g_tool.toolType = type;
    Ui_InvalidateGroup(10);
  }
  // Tool_SelectCustom replaces the type with kToolCustomInUse, which is the value Tool_Begin looks
  // for.
  if (type == kToolCustom) return Tool_SelectCustom(list->entries[index].tool);
  if (type <= kToolDilate) {
    g_tool.mouseMode = kMouseModeArrows;
    CmdState_ShowSelectionHint();
    return 1;
  }
  Status_ClearHint(0);
  g_tool.mouseMode = type == kToolText ? kMouseModeText : kMouseModeTools;
  if (type >= kToolPoint && type <= kToolLine) return Tool_Begin();
  return 1;
}

// Also reached directly from ToolSel_SelectTool, so it ends a running application and text editing
// itself. A null tool or one without objects is refused before anything changes.
int32_t Tool_SelectCustom(Sketch* tool) {
  if (!tool || tool->toolObjectCount <= 0) return 0;
  if (Mode_Bits() & kModeToolInUse) Tool_End(1, 1, 0);
  Status_ClearHint(0);
  Ui_InvalidateGroup(10);
  if (Mode_Bits() & kModeTextEditing) Motion_CancelMode(kModeTextEditing);
  g_tool.toolType = kToolCustomInUse;
  g_tool.customTool = tool;
  g_tool.mouseMode = kMouseModeTools;
  return Tool_Begin();
}

int32_t Tool_Begin() {
  // Without an active sketch the tool stays selected but no application starts, and this counts as
  // success.
  if (!g_ActiveSketch) return 1;
  DocSketchScope scope(g_ActiveSketch);
  if (InUse()) Tool_End(1, 1, 0);
  g_tool.sketch = g_ActiveSketch;
  g_tool.lastX = g_tool.lastY = 0;
  int32_t started = 1;
  if (g_tool.toolType == kToolCustomInUse) {
    started = Tool_BeginCustom();
  } else if (BuiltIn()) {
    started = Tool_BeginBuiltIn();
  }
  // The start has already cleaned up and shown its alert; the toolbox must not keep showing a tool
  // that is not running.
  if (!started) Toolbox_SelectDefault();
  return started;
}

void Tool_Track(ShortPoint point, int32_t) {
  if (!InUse()) return;
  DocSketchScope scope(g_tool.sketch);
  // After a click the pointer must move 7 or more units along one axis. A move of (6, 6) is still
  // ignored, while (7, 0) starts tracking again.
  if (g_tool.hover == kHoverFresh && g_tool.lastPointer.x != kToolNoPointer &&
      std::abs(point.x - g_tool.lastPointer.x) < kSmallMove &&
      std::abs(point.y - g_tool.lastPointer.y) < kSmallMove) {
    return;
  }
  // The raw position goes in first; Hover may move it onto a path or crossing and SnapPosition
  // onto the grid. The ghost follows the result, and the preview is recomputed from the ghost, so
  // this order must be kept.
  g_tool.lastX = point.x;
  g_tool.lastY = point.y;
  Hover(point);
  SnapPosition();
  g_tool.lastPointer = point;
  MoveGhost();
  Tool_RecomputePreview();
  ShowPrompt();
}

void Tool_TrackPointerNow() {
  if (!InUse() || g_tool.lastPointer.x == kToolNoPointer) return;
  const ShortPoint at = g_tool.lastPointer;
  // Going back to idle gets past the small-move test, so the same position is evaluated again
  // although the pointer has not moved.
  g_tool.hover = kHoverIdle;
  Tool_Track(at, 0);
}

int32_t Tool_Click(ShortPoint point, int32_t keepSelection, int32_t maySnap) {
  if (!InUse()) return 1;
  DocSketchScope scope(g_tool.sketch);
  // A press without a move before it (the first of an application).
  if (g_tool.hover == kHoverIdle) Tool_Track(point, maySnap);
  // Clears once per application, at the first given, unless the caller asks to keep the selection.
  if (g_tool.firstGiven && !keepSelection) Sel_Clear();
  // Still fresh means the pointer has not moved since the last point was placed, so this is the
  // tail of that click. It is ignored and reported as success.
  if (g_tool.hover == kHoverFresh || g_tool.hover == kHoverIdle) return 1;
  // On a path or crossing the position computed while hovering is kept. Otherwise the click's own
  // position is taken and has to be snapped anew.
  const bool placed = g_tool.hover == kHoverOnPath || g_tool.hover == kHoverIntersection;
  g_tool.lastX = placed ? g_tool.lastX : point.x;
  g_tool.lastY = placed ? g_tool.lastY : point.y;
  SnapPosition();

  switch (g_tool.placement) {
    case kPlacePoint: {
      if (g_tool.hover == kHoverEmpty) {
        // Over empty space the preview already is the result. The ghost and the steps up to the
        // next given just lose their preview mark, and nothing is rebuilt.
        MarkPreview(g_tool.ghost, 0);
        for (int32_t k = Entry(g_tool.givenIndex).next; k != kMatchChainEnd && !IsGivenEntry(k);
             k = Entry(k).next) {
          if (Entry(k).object) MarkPreview(Entry(k).object, 0);
        }
        // The point now belongs to the sketch through its entry, so the state must let go of it.
        g_tool.ghost = nullptr;
        return GoOnAfterClick(point);
      }
      // The preview was built on the ghost, so it is thrown away and the steps are made again on
      // the designated point.
      Tool_DiscardPreview();
      for (int32_t i = 0; i < g_tool.mapping.size; ++i) {
        if (Entry(i).object == g_tool.ghost) Entry(i).object = nullptr;
      }
      DestroyGhost();
      SketchObject* match = g_tool.hoverObject;
      // Right as it stands for a hovered existing point; making a point on a path or crossing
      // overwrites it.
      ObjCreationStatus status = kCreationExisting;
      if (g_tool.hover == kHoverOnPath) match = Tool_MakePoint(kTypePointOnPath, &status);
      if (g_tool.hover == kHoverIntersection)
        match = Tool_MakePoint(g_tool.intersectionType, &status);
      if (!match) {
        Tool_End(1, 1, 1);
        Alert_Show(kErrOutOfMemory, 0);
        return 0;
      }
      const ErrorCode error = Tool_MatchGiven(match, status != kCreationNew, 0, 0);
      if (error != kErrNone) {
        Tool_End(1, 1, error != kErrStepNotDistinct);
        Alert_Show(error, 0);
        return 0;
      }
      return GoOnAfterClick(point);
    }
    case kPlacePathFirst:
      // Clicking a whole object of the wanted class satisfies the given in one step, without any
      // points.
      if (g_tool.hover == kHoverObject && g_tool.hoverObject->kind != kKindPoint) {
        DestroyGhost();
        const ErrorCode error = Tool_MatchGiven(g_tool.hoverObject, 1, 0, 0);
        if (error != kErrNone) {
          Tool_End(1, 1, error != kErrStepNotDistinct);
          Alert_Show(error, 0);
          return 0;
        }
        return GoOn();
      }
      g_tool.placement = kPlacePathBuilding;
      // Set when the first point is clicked; AddPathPoint counts it down, and the path is complete
      // at 0.
      g_tool.pointsLeft = PathKindTable[ObjectClassTable[g_tool.givenClass].toolPathKind].points;
      return AddPathPoint();
    case kPlacePathBuilding:
      return AddPathPoint();
    case kPlacePickOnly: {
      if (g_tool.hover != kHoverObject) return 1;
      const ErrorCode error = Tool_MatchGiven(g_tool.hoverObject, 1, 0, 0);
      if (error != kErrNone) {
        Tool_End(1, 1, error != kErrStepNotDistinct);
        Alert_Show(error, 0);
        return 0;
      }
      return GoOn();
    }
    default:
      return 1;
  }
}

// Finishes the application and returns the state to idle, keeping toolType. It is also valid with
// nothing in use, when it only resets.
void Tool_End(int32_t cancel, int32_t resetMouse, int32_t selectDefault) {
  // Read before the mapping is freed, as the script view of that tool still has to drop its
  // highlight at the end.
  Sketch* custom = InUse() && !BuiltIn() ? g_tool.mapping.source : nullptr;
  if (InUse()) {
    DocSketchScope scope(g_tool.sketch);
    Tool_CommitOrDiscard(cancel);
    Script_FreeMapping(&g_tool.mapping);
  }
  if (resetMouse) Mouse_SetTrackingState(0);
  ClearPrompt();
  Mode_Clear(kModeToolInUse);
  g_tool.givenIndex = -1;
  g_tool.givenClass = 0;
  g_tool.placement = kPlacePoint;
  g_tool.hover = kHoverIdle;
  g_tool.hoverObject = nullptr;
  g_tool.chainHead = kMatchChainEnd;
  g_tool.extraCount = 0;
  g_tool.sketch = nullptr;
  if (custom) Script_HighlightGiven(custom, -1, 0);
  // Comes last, with the state already reset, because selecting the default entry makes another
  // tool current.
  if (selectDefault) Toolbox_SelectDefault();
}

// Answers only for the tool now being applied; null also means that the entry has no object yet.
SketchObject* Tool_GetMatchedObject(Sketch* tool, int32_t index) {
  if (!InUse() || g_tool.mapping.source != tool || index < 0 || index >= g_tool.mapping.objectCount)
    return nullptr;
  return Entry(index).object;
}

// 1 for rotating, 2 for dilating and 0 for everything else, translating included.
int32_t Tool_DragTransformKind() {
  if (g_tool.toolType == kToolRotate) return 1;
  if (g_tool.toolType == kToolDilate) return 2;
  return 0;
}

int32_t ToolSel_SelectTool(ToolList* list, int32_t n) {
  const ErrorCode error = ToolSel_SetCurrentTool(list, n);
  if (error != kErrNone) {
    Alert_Show(error, 0);
    return 0;
  }
  if (!Tool_SelectCustom(list->entries[n].tool)) {
    // The tool had been made current before the start was tried, so a failed start takes that
    // back.
    ToolSel_ReleaseCurrentTool();
    return 0;
  }
  Script_ShowTool(list->entries[n].tool, Script_GetToolListOwner(list));
  return 1;
}

void Tool_ResetType() {
  // The application's sketch may be gone already: only the mapping is freed.
  Script_FreeMapping(&g_tool.mapping);
  Mode_Clear(kModeToolInUse);
  // Overwrites everything, ghost and preview pointers included, without destroying the objects
  // they point to.
  g_tool = InitialState();
}
