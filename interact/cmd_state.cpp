/*
 * Reduces the current sketch's selection to a table of counts and flags, then decides from it how
 * command items look and whether they are enabled. CmdState_ComputeSelectionStats walks the
 * selection and fills g_SelectionStats, which the queries, the predicates and the rule interpreter
 * read without recomputing, so it must run after a change and before them. CmdState_RunProgram
 * interprets byte-coded records whose conditions test those counts, flags and predicates, and
 * whose results give label, variant, executor and argument. The same statistics feed the
 * status-line summary, and one predicate pushes the Motion Controller's state to its window as a
 * side effect.
 */
#include "interact/cmd_state.h"
#include "interact/script_view.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/base/engine_requests.h"
#include "engine/base/geom_angle.h"
#include "engine/base/geom_isect.h"
#include "engine/base/mem.h"
#include "engine/base/text_style.h"
#include "engine/commands/coord_define.h"
#include "engine/commands/table_commands.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_sketch.h"
#include "engine/kinds/coord_system.h"
#include "engine/kinds/iteration.h"
#include "engine/kinds/point.h"
#include "engine/model/ctype.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/sketch/sketch_internal.h"
#include "interact/caption_editing.h"
#include "interact/commands.h"
#include "interact/locus_check.h"
#include "interact/mode_bits.h"
#include "interact/motion.h"
#include "interact/mouse.h"
#include "interact/prop_sheet.h"
#include "interact/ui_items.h"
#include "measure/param_color.h"
#include "platform/host.h"
#include "platform/services.h"
#include "platform/status_hint.h"
#include "platform/strings.h"
#include "text/fmt.h"
#include "text/labels.h"

SelectionStats g_SelectionStats = {};

namespace {

// Holds 0 or 1. The rules don't read it directly: they see the copy in kFlagShift, taken when the
// statistics are next computed.
int32_t g_shift = 0;

// Motion Controller: the eight stored control states and the range shown.
constexpr int32_t kControlCount = 8;
int32_t g_controls[kControlCount] = {2, 2, 2, 2, 2, 2, 2, 2};
// The range last handed to Win_FormatRange, kept so that an unchanged range isn't formatted and
// redrawn again.
double g_shownLow = 0;
double g_shownHigh = 0;

constexpr int32_t kLabelPageType = 1;  // the Properties sheet's label page
constexpr int32_t kExpressionCalculation = 4;
constexpr double kOnCircleTolerance = 0.0008;

// Groups whose labels change with Shift.
constexpr int32_t kShiftGroups[] = {6, 7, 3, 12};

constexpr int32_t kStatusGroup = 16;
constexpr int32_t kStatusTextSize = 256;

// The selection summary's provider, keyed by the statistics it reads.
HintProvider g_selectionHint = {CmdState_SelectionStatusText, 0};

SelectionStats& S() {
  return g_SelectionStats;
}

bool IsValue(const SketchObject* o) {
  return Obj_ClassIsA(o->objClass, kClassValue) != 0;
}
bool IsPoint(const SketchObject* o) {
  return Obj_ClassIsA(o->objClass, kClassPoint) != 0;
}

// The value part of a measurement or calculation; null for other kinds.
const ValuePart* ValueOf(const SketchObject* o) {
  if (o->kind == kKindMeasurement) return &reinterpret_cast<const MeasureObject*>(o)->value;
  if (o->kind == kKindCalculation) return &reinterpret_cast<const CalcObject*>(o)->value;
  return nullptr;
}

// Narrower than a type test: a free or on-path object passes if it is a point, but a calculation
// must also have the expression type kExpressionCalculation.
bool IsParameterOrFreePoint(const SketchObject* o) {
  if (o->type != kTypeFree && o->type != kTypePointOnPath) return false;
  if (o->kind == kKindPoint) return true;
  return o->kind == kKindCalculation &&
         reinterpret_cast<const CalcObject*>(o)->expressionType == kExpressionCalculation;
}

// The first contributing object sets the style outright, as there is nothing yet to intersect it
// with; later ones narrow it. Setting kFlagSomeShowText marks textStyle as filled, and
// CmdState_GetSelectionTextStyle refuses to hand the style out without it.
void MergeStyle(const SketchObject* o, bool* first) {
  if (*first) {
    S().textStyle = o->textStyle;
    *first = false;
  } else {
    TextStyle_Intersect(&S().textStyle, &o->textStyle, 0);
  }
  S().flags[kFlagSomeShowText] = 1;
}

// The cast is unchecked, so the caller must already know that the object is a PointObject.
GeomPoint PointAt(const SketchObject* o) {
  const auto* p = reinterpret_cast<const PointObject*>(o);
  return GeomPoint{p->x, p->y};
}

// The two most recently selected objects (null when fewer).
void NewestTwo(SketchObject** a, SketchObject** b) {
  *a = g_CurrentSketch ? g_CurrentSketch->selection : nullptr;
  *b = *a ? (*a)->nextSelected : nullptr;
}

}  // namespace

// -------------------------------------------------------------- statistics

void CmdState_ComputeSelectionStats() {
  SelectionStats& s = S();
  // This and the script match come before the null test, so they run with or without a current
  // sketch.
  s.flags[kFlagControllerVisible] = Host_IsMotionControllerVisible();
  Script_MatchSelectionToGivens();
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) {
    // With no sketch the counts and the remaining flags keep their previous values.
    // CmdState_RunProgram therefore has to look at this flag before it lets a record test them.
    s.flags[kFlagNoSketch] = 1;
    Win_SetSelectionColor(nullptr);
    return;
  }
  // Both arrays are accumulated in the loop below, so they must start from zero on each pass.
  std::memset(s.counts, 0, sizeof s.counts);
  std::memset(s.lineWeights, 0, sizeof s.lineWeights);
  int32_t count = 0;
  SketchObject* newest = sketch->selection;
  // The start values decide what an empty selection reports: allTraced, allLabels, allMoving and
  // onlyGrids stay 1, while labelPage and allText start at 0 because they depend on there being a
  // newest object.
  int32_t allTraced = 1, someTraced = 0, allLabels = 1, someLabelled = 0,
          labelPage = newest != nullptr;
  int32_t values = 1, hasParents = 0, hasChildren = 0, traceable = 0, notTraceable = 0;
  int32_t independent = 1, allText = newest != nullptr, moving = 0, allMoving = 1, onlyGrids = 1;
  s.flags[kFlagSomeShowText] = 0;
  s.flags[kFlagOneCalculation] =
      newest && !newest->nextSelected && newest->kind == kKindCalculation;
  bool sameColour = newest != nullptr;
  const ColorRef colour = newest ? newest->colour : 0;
  bool firstStyle = true;
  Motion_RefreshUpdateList();
  int32_t common = 0;
  for (SketchObject* o = newest; o; o = o->nextSelected) {
    const ObjectKind& k = Sketch_Kind(o);
    ++count;
    if (IsValue(o)) {
      const ValuePart* v = ValueOf(o);
      // One undefined or infinite value is enough to clear kFlagValuesDefined. Value objects of
      // other kinds give a null part and don't affect it.
      if (v && (!v->defined || std::isinf(v->value))) values = 0;
    }
    // An object whose class code lies outside the table is left out of the class counts but is
    // still part of count.
    if (o->objClass >= 0 && o->objClass < kStatClassCount) ++s.counts[o->objClass];
    if (!IsParameterOrFreePoint(o)) independent = 0;
    common = Obj_CommonClass(o->objClass, common);
    if (k.traceable) {
      traceable = 1;
      if (o->traced) {
        someTraced = 1;
      } else {
        allTraced = 0;
      }
    } else {
      notTraceable = 1;
    }
    // Each colour is compared with that of the newest object, so a single mismatch settles the
    // answer for the whole selection.
    if (!Win_SameColor(o->colour, colour)) sameColour = false;
    // The two thresholds differ on purpose of the flags: an object in state 2 counts as moving,
    // yet it keeps the selection from being all moving, which takes state 3 or more throughout.
    const int32_t update = Motion_UpdateStateOf(o);
    if (update >= 2) moving = 1;
    if (update < 3) allMoving = 0;
    if (labelPage && !PropSheet_PageApplies(o, kLabelPageType)) labelPage = 0;
    // A hidden label clears both allLabels and allText. An object that has no label at all leaves
    // allLabels alone, so kFlagAllLabelsShown says something only together with kFlagSomeLabelled.
    if (k.hasLabel && k.hasLabel(o)) {
      someLabelled = 1;
      if (Label_IsShown(o)) {
        MergeStyle(o, &firstStyle);
      } else {
        allLabels = 0;
        allText = 0;
      }
    } else if (k.layoutClass >= kLayoutTextBox && k.layoutClass <= kLayoutTable) {
      MergeStyle(o, &firstStyle);
    } else {
      allText = 0;
    }
    if (k.stroked) {
      if (o->lineWeight >= 0 && o->lineWeight < kStatLineWeightCount)
        s.lineWeights[o->lineWeight] = 1;
      // Coordinate systems are the one stroked kind that leaves this set; LineWeightResult uses it
      // to switch to another label.
      if (o->kind != kKindCoordSys) onlyGrids = 0;
    }
    uint16_t n = 0;
    ObjList_GetCount(o->children, &n);
    if (n) hasChildren = 1;
    ObjList_GetCount(o->parents, &n);
    if (n) hasParents = 1;
  }
  s.commonClass = common;
  // An empty selection leaves the common class at 0, and so does not count as independent even
  // though no object cleared the flag.
  if (common == 0) independent = 0;
  // Each count also counts for every ancestor class (a parent code is smaller).
  for (int32_t c = kStatClassCount - 1; c >= 1; --c) {
    // Going from high codes to low ones means a class has received its descendants' counts before
    // it passes its own total on. If class 9 had parent 4 and class 4 had parent 1, two objects of
    // class 9 would add 2 to class 4 and then 2 to class 1; an upward walk would lose the second
    // step.
    const int32_t parent = ObjectClassTable[c].parent;
    if (parent >= 0 && parent < c)
      s.counts[parent] = static_cast<uint16_t>(s.counts[parent] + s.counts[c]);
  }
  s.flags[kFlagAllTraced] = allTraced;
  s.flags[kFlagSomeTraced] = someTraced;
  s.flags[kFlagAllLabelsShown] = allLabels;
  s.flags[kFlagSomeLabelled] = someLabelled;
  s.flags[kFlagLabelPage] = labelPage;
  s.flags[kFlagValuesDefined] = values;
  s.flags[kFlagHasParents] = hasParents;
  s.flags[kFlagHasChildren] = hasChildren;
  s.flags[kFlagIndependent] = independent;
  s.flags[kFlagSomeTraceable] = traceable;
  s.flags[kFlagSomeNotTraceable] = notTraceable;
  s.flags[kFlagAllShowText] = allText;
  s.flags[kFlagSomeMoving] = moving;
  s.flags[kFlagAllMoving] = allMoving;
  s.flags[kFlagOnlyGridsStroked] = onlyGrids;
  // These tests need the totals with descendants included, so they must follow the loop above.
  const int32_t pointsAndPaths = s.counts[6] + s.counts[3];
  s.flags[kFlagSomePointOrPath] = pointsAndPaths > 0;
  // Set when nothing counted under class 1 falls outside classes 3 and 6. With two objects in one
  // and one in the other, counts[1] must be 3; a total of 4 reveals a further object and clears
  // the flag.
  s.flags[kFlagPointsAndPaths] = s.counts[1] > 0 && s.counts[1] == pointsAndPaths;
  s.flags[kFlagGeometricOrParameter] =
      s.counts[2] > 0 || s.counts[62] > 0 || s.counts[64] > 0 || s.counts[63] > 0;
  s.flags[kFlagTwoPointsApart] = 0;
  if (s.counts[1] == 2 && s.counts[4] == 2) {
    const GeomPoint a = PointAt(newest);
    const GeomPoint b = PointAt(newest->nextSelected);
    // The coordinates are compared exactly, without a tolerance, so two points a tiny distance
    // apart still count as apart.
    s.flags[kFlagTwoPointsApart] = !(a.x == b.x && a.y == b.y);
  }
  s.flags[kFlagShift] = g_shift;
  s.flags[kFlagNoSketch] = 0;
  s.flags[kFlagMotionRunning] = (Mode_Bits() & kModeMotionsRun) != 0;
  s.flags[kFlagMotionPaused] = (Mode_Bits() & kModeMotionsPaused) != 0;
  // Drops the cached three-point answer, which ThreePointsCollinear then works out again at most
  // once for each pass of statistics.
  s.flags[kFlagAngleCacheValid] = 0;
  s.flags[kFlagMotionsAnywhere] = Motion_RunningSketchCount() != 0;
  s.flags[kFlagCount] = count;
  // While a caption is being edited, the selection colour is left as it is.
  if (!sketch->captionEditor) {
    Win_SetSelectionColor(sameColour ? &colour : nullptr);
  }
  // These two stamps let CmdState_SelectionSummary notice that the sketch or its selection has
  // changed since this pass.
  s.lastSketch = sketch;
  s.lastChange = sketch->selectionChanges;
  // The key follows every change of the selection, not only of its count
  // and class: the text of one object names that object.
  s.hintKey = reinterpret_cast<uintptr_t>(sketch) ^
              (static_cast<uintptr_t>(count) | (static_cast<uintptr_t>(common) << 16)) ^
              (static_cast<uintptr_t>(sketch->selectionChanges) << 24);
  // A summary on the status line follows the selection it sums up, also
  // when a command or a key changed it under a pointer that stays still.
  if (Status_InstalledProvider() == &g_selectionHint && g_selectionHint.key != s.hintKey) {
    CmdState_ShowSelectionHint();
  }
}

// ------------------------------------------------------------- queries

void CmdState_SetShiftState(int32_t pressed) {
  // Reduced to 0 or 1 first, so that two different non-zero values don't look like a change on the
  // next line.
  pressed = pressed ? 1 : 0;
  if (pressed == g_shift) return;
  g_shift = pressed;
  // This asks for the groups to be updated but doesn't touch kFlagShift, which changes when the
  // statistics are computed again.
  for (int32_t group : kShiftGroups) Ui_InvalidateGroup(group);
}

int32_t CmdState_IsShiftDown() {
  return g_shift;
}

void CmdState_GetSelectionCounts(int32_t* commonClass, int32_t* count) {
  if (commonClass) *commonClass = S().commonClass;
  if (count) *count = S().flags[kFlagCount];
}

int32_t CmdState_GetSelectionTextStyle(TextStyle* style) {
  // On a 0 return the caller's style is left untouched.
  if (!S().flags[kFlagSomeShowText]) return 0;
  *style = S().textStyle;
  return 1;
}

int32_t CmdState_SelectionSummary(int32_t* commonClass, int32_t* several) {
  Sketch* sketch = g_CurrentSketch;
  // Returns 0 rather than stale numbers when the statistics belong to another sketch or to an
  // earlier selection, and also when nothing is selected. The outputs are then not written.
  if (!sketch || sketch != S().lastSketch || sketch->selectionChanges != S().lastChange ||
      !sketch->selection) {
    return 0;
  }
  if (commonClass) *commonClass = S().commonClass;
  if (several) *several = S().flags[kFlagCount] > 1;
  return 1;
}

// On success the caller receives a buffer from Mem_Alloc through out, and nothing here keeps or
// frees it. If there is no valid summary or no memory, out stays null.
void CmdState_SelectionStatusText(char** out, const HintProvider*) {
  *out = nullptr;
  int32_t common = 0;
  int32_t several = 0;
  if (!g_ActiveContainer || !CmdState_SelectionSummary(&common, &several)) return;
  auto* text = static_cast<char*>(Mem_Alloc(kStatusTextSize, 0));
  if (!text) return;
  char pattern[kStatusTextSize];
  SketchObject* only = g_CurrentSketch->selection;
  char number[16] = {};
  // std::to_chars writes no terminator. The zeroed array and the end bound one short of its size
  // keep the text terminated, and 15 characters are ample for a 32-bit number.
  std::to_chars(number, number + sizeof number - 1, S().flags[kFlagCount]);
  // A lone object is described by its label if the label state is above 1; otherwise it gets the
  // same counted wording as several objects.
  if (!several && only->label.state > 1) {
    Win_LoadGroupStringN(kStatusGroup, kHintSelectedObject, pattern, kStatusTextSize);
    const TemplateArg args[3] = {{kArgTypeName, {.number = common}, 0},
                                 {kArgText, {.text = number}, 0},
                                 {kArgLabel, {.object = only}, 1}};
    Fmt_ExpandTemplate(pattern, text, args, 3, kStatusTextSize);
  } else {
    Win_LoadGroupStringN(kStatusGroup, kHintSelectedObjects, pattern, kStatusTextSize);
    const TemplateArg args[2] = {{kArgTypeName, {.number = common}, several},
                                 {kArgText, {.text = number}, 0}};
    Fmt_ExpandTemplate(pattern, text, args, 2, kStatusTextSize);
  }
  *out = text;
}

void CmdState_ShowSelectionHint() {
  // The key is stored before the provider is installed; CmdState_ComputeSelectionStats later
  // compares it with the new key to see whether the summary is out of date.
  g_selectionHint.key = S().hintKey;
  Status_SetHint(&g_selectionHint, 0);
}

int32_t CmdState_InContextMenu(int32_t item, int32_t onEmptySpace, int32_t onObject) {
  int32_t enabled = 0;
  int32_t argument = 0;
  if (!Ui_GetItemState(item, nullptr, nullptr, &enabled, &argument) || !enabled) return 0;
  const uint8_t flags = CommandDescriptorTable[Ui_ItemCommandRow(item)].flags;
  bool objectBit;
  bool emptyBit;
  // Rows with kCmdPopupFromArgument can vary their place in the context menu with the selection:
  // their popup bits come from the item's argument, where CmdState_RunProgram puts them. Other
  // rows have fixed bits in the descriptor.
  if (flags & kCmdPopupFromArgument) {
    objectBit = (static_cast<uint32_t>(argument) & kCmdArgPopupObject) != 0;
    emptyBit = (static_cast<uint32_t>(argument) & kCmdArgPopupEmpty) != 0;
  } else {
    objectBit = (flags & kCmdPopupObject) != 0;
    emptyBit = (flags & kCmdPopupEmpty) != 0;
  }
  return ((onEmptySpace && emptyBit) || (onObject && objectBit)) ? 1 : 0;
}

int32_t CmdState_CommandOfMenuSlot(int32_t code, int32_t* row) {
  // On failure row is left unwritten, so a caller must check the return value before using it.
  if (code < 0 || code >= kMenuCodeCount || MenuCodeMap[code] == kCommandRowNone) return 0;
  *row = MenuCodeMap[code];
  return 1;
}

int32_t CmdState_CommandGuard(int32_t row) {
  // The row isn't range-checked; it must be a valid index into CommandDescriptorTable.
  const uint8_t flags = CommandDescriptorTable[row].flags;
  if (!(flags & kCmdLowMemoryOk) && Engine_LowMemoryAlert()) return 0;
  if (!(flags & kCmdWhileTracking) && Mouse_GetTrackingState() != 0) return 0;
  return 1;
}

// Sorts the pair into straight with straight, straight with curve, or curve with curve, and adds
// up what the matching Isect function reports. A view with a negative kind takes part in no test,
// so such a pair yields 0.
int32_t CmdState_CountIntersections(SketchObject* a, SketchObject* b) {
  const IsectObject va = Point_IsectView(a);
  const IsectObject vb = Point_IsectView(b);
  LineGeometry la{};
  LineGeometry lb{};
  int32_t sa = 0;
  int32_t sb = 0;
  int32_t arcA = 0;
  int32_t arcB = 0;
  const bool straightA = va.kind >= 0 && Isect_StraightGeometry(&va, &la, &sa, &arcA);
  const bool straightB = vb.kind >= 0 && Isect_StraightGeometry(&vb, &lb, &sb, &arcB);
  int32_t found = 0;
  if (straightA && straightB) {
    found = Isect_LineLine(&la, sa, &lb, sb, nullptr);
  } else if (straightA || straightB) {
    const IsectObject& curve = straightA ? vb : va;
    if (curve.kind >= 0) {
      // A curve can be crossed at two places, and each selector asks about one of them, so the sum
      // tells 0, 1 and 2 crossings apart.
      for (int32_t selector : {-1, 1}) {
        found += straightA ? Isect_LineCircle(&la, sa, &curve, selector, nullptr)
                           : Isect_LineCircle(&lb, sb, &curve, selector, nullptr);
      }
    }
  } else if (va.kind >= 0 && vb.kind >= 0) {
    for (int32_t selector : {-1, 1}) found += Isect_CircleCircle(&va, &vb, selector, nullptr);
  }
  // When a straight member has its arc output set, a single crossing is reported as 2. A
  // kRuleIntersections record that asks for exactly 1 therefore doesn't match such a pair.
  if (found == 1 && ((straightA && arcA) || (straightB && arcB))) found = 2;
  return found;
}

// ---------------------------------------------------------- predicates

namespace {

// Used for its side effect. It always returns 1, so the record carries on, and it runs only if the
// conditions before it in that record held.
int32_t ScheduleLocusCheck(int32_t item) {
  Locus_ScheduleSelectionCheck(item, 1);
  return 1;
}

// Takes the three newest points, with the second newest as the vertex, and caches both the answer
// and betweenFlag until the next statistics pass. Fewer than three points count as collinear, with
// betweenFlag 0.
int32_t ThreePointsCollinear(int32_t) {
  SelectionStats& s = S();
  if (s.flags[kFlagAngleCacheValid]) return s.angleCache;
  const SketchObject* p[3] = {};
  int found = 0;
  for (SketchObject* o = g_CurrentSketch ? g_CurrentSketch->selection : nullptr; o && found < 3;
       o = o->nextSelected) {
    if (IsPoint(o)) p[found++] = o;
  }
  int32_t result = 1;
  s.betweenFlag = 0;
  if (found == 3) {
    const GeomPoint a = PointAt(p[0]);
    const GeomPoint v = PointAt(p[1]);
    const GeomPoint b = PointAt(p[2]);
    int32_t orientation = 1;
    double factor = 0;
    const int ok =
        Geom_AngleOfThreePoints(&a, &v, &b, nullptr, &factor, nullptr, nullptr, &orientation);
    if (ok) {
      result = orientation == 0;
      // The projection of the third onto the vertex -> first direction lies
      // behind the vertex: the vertex is between the others.
      s.betweenFlag = factor < 0;
    } else {
      result = 1;  // the first point on the vertex
    }
  }
  s.angleCache = result;
  s.flags[kFlagAngleCacheValid] = 1;
  return result;
}

// With a circle selected, the points are tested against it. Without one, the earliest selected
// point is the centre and the second sets the radius, so only the third and later points are
// tested. Having too few points to test gives 1.
int32_t PointsOnCircle(int32_t) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return 1;
  SketchObject* circle = nullptr;
  for (SketchObject* o = sketch->selection; o; o = o->nextSelected) {
    if (o->kind == kKindCircle) {
      circle = o;
      break;
    }
  }
  // Earliest selected first. The rules ask this of three or four objects;
  // a larger selection keeps its newest points.
  constexpr int kMostPoints = 64;
  SketchObject* points[kMostPoints];
  int n = 0;
  for (SketchObject* o = sketch->selection; o; o = o->nextSelected) {
    if (o->kind == kKindPoint && n < kMostPoints) points[n++] = o;
  }
  // The selection list runs from newest to oldest; reversing it puts the centre point at index 0
  // and the radius point at index 1.
  for (int i = 0; i < n / 2; ++i) std::swap(points[i], points[n - 1 - i]);
  double cx, cy, r;
  int first = 0;
  if (circle) {
    const CircleGeometry& g = reinterpret_cast<CircleObject*>(circle)->circle;
    cx = g.cx;
    cy = g.cy;
    r = g.radius;
  } else {
    if (n < 2) return 1;
    const GeomPoint c = PointAt(points[0]);
    const GeomPoint q = PointAt(points[1]);
    cx = c.x;
    cy = c.y;
    r = std::hypot(q.x - c.x, q.y - c.y);
    first = 2;
  }
  for (int i = first; i < n; ++i) {
    const GeomPoint p = PointAt(points[i]);
    const double d2 = (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy);
    // Squared distances differ by (d - r)(d + r), about 2r(d - r), so the limit scaled by r allows
    // an error of about 0.0004 at any size. For r = 100 the limit is 0.08: d = 100.0003 gives 0.06
    // and passes, d = 100.0005 gives 0.10 and fails. The negated test also rejects NaN, and a
    // radius of 0 rejects each tested point.
    if (!(std::fabs(d2 - r * r) < kOnCircleTolerance * r)) return 0;
  }
  return 1;
}

int32_t CollinearMiddle(int32_t item) {
  // The order matters: ThreePointsCollinear brings betweenFlag up to date before it is read.
  return ThreePointsCollinear(item) && S().betweenFlag ? 1 : 0;
}

// Looks at the two newest objects and, unlike CmdState_CountIntersections, gives 0 as soon as
// either of them isn't straight.
int32_t StraightsMeet(int32_t) {
  SketchObject* a;
  SketchObject* b;
  NewestTwo(&a, &b);
  if (!a || !b) return 0;
  const IsectObject va = Point_IsectView(a);
  const IsectObject vb = Point_IsectView(b);
  LineGeometry la{};
  LineGeometry lb{};
  int32_t sa = 0;
  int32_t sb = 0;
  if (va.kind < 0 || vb.kind < 0) return 0;
  if (!Isect_StraightGeometry(&va, &la, &sa, nullptr) ||
      !Isect_StraightGeometry(&vb, &lb, &sb, nullptr)) {
    return 0;
  }
  return Isect_LineLine(&la, sa, &lb, sb, nullptr) ? 1 : 0;
}

int32_t NoPolarSystem(int32_t) {
  SketchObject* system = Coord_CurrentSystem();
  // Having no current system also counts as success; only a system with gridForm 0 fails.
  return !system || reinterpret_cast<CoordSysObject*>(system)->gridForm != 0 ? 1 : 0;
}

int32_t FirstIsPlottedPoint(int32_t) {
  SketchObject* o = g_CurrentSketch ? g_CurrentSketch->selection : nullptr;
  // The range test relies on the plotted point types having consecutive codes from kTypePlottedXY
  // to kTypePlottedPolar.
  return o && o->type >= kTypePlottedXY && o->type <= kTypePlottedPolar ? 1 : 0;
}

int32_t EvenCount(int32_t) {
  // An empty selection counts as even.
  return S().flags[kFlagCount] % 2 == 0 ? 1 : 0;
}

void Refresh(int32_t control, int32_t state) {
  if (g_controls[control] == state) return;
  g_controls[control] = state;
  Win_RefreshMotionControl(control);
}

// Builds the wanted states from scratch in c, then sends the differences to the window. It returns
// 1 in each case, so a rule can call it just for this effect. Example: motions running, not
// paused, nothing selected gives 2, 0, 0, 0, 0, 0, 1 for controls 0 to 6 if a speed range is
// found, and control 7 follows reversible.
int32_t SyncMotionController(int32_t) {
  SelectionStats& s = S();
  int32_t c[kControlCount] = {2, 2, 2, 2, 2, 2, 2, 2};
  if (g_CurrentSketch) {
    const bool empty = s.flags[kFlagCount] == 0;
    bool skip = false;
    if (s.flags[kFlagMotionRunning]) {
      // Something is in motion, but not the selection: the selection could still be started, so
      // just controls 0 and 6 change, and only for suitable objects. An empty selection goes to
      // the other branch and stands for the running motions in general.
      if (!s.flags[kFlagSomeMoving] && !empty) {
        if (s.flags[kFlagGeometricOrParameter]) c[0] = c[6] = 0;
      } else {
        c[5] = 0;
        c[6] = empty ? 1 : 0;
        c[0] = s.flags[kFlagAllMoving] ? 2 : 0;
        c[1] = 0;
      }
      if (s.flags[kFlagMotionPaused]) {
        c[2] = 1;
        c[5] = 2;
        // Pausing has just put control 5 back to 2, so there is no speed range to look up, and the
        // extra refresh of control 6 is passed over as well.
        skip = true;
      } else {
        c[2] = 0;
      }
    } else if (s.flags[kFlagGeometricOrParameter]) {
      c[0] = c[6] = 0;
    }
    if (!skip) {
      if (c[5] == 0) {
        double low = 0;
        double high = 0;
        int32_t reversible = 0;
        if (!Motion_GetSpeedRange(empty ? 0 : 1, &low, &high, &reversible)) {
          c[5] = 2;
        } else {
          // A new range needs a redraw even if control 5 keeps its state. Storing the state before
          // refreshing stops the final loop from refreshing it a second time.
          if (low != g_shownLow || high != g_shownHigh) {
            g_shownLow = low;
            g_shownHigh = high;
            Win_FormatRange(low, high);
            g_controls[5] = c[5];
            Win_RefreshMotionControl(5);
          }
          c[7] = reversible ? 0 : 2;
        }
      }
      // Control 6 is refreshed here on each call that leaves it at 0, changed or not; the stored
      // state again prevents a repeat in the loop.
      if (c[6] == 0) {
        g_controls[6] = 0;
        Win_RefreshMotionControl(6);
      }
    }
    // Controls 3 and 4 mirror control 5, so this must come after the last place that can set it
    // back to 2.
    c[3] = c[4] = c[5];
  }
  for (int32_t i = 0; i < kControlCount; ++i) Refresh(i, c[i]);
  return 1;
}

int32_t TextEditorOpen(int32_t) {
  return g_ActiveSketch && g_ActiveSketch->captionEditor ? 1 : 0;
}

int32_t TextEditorHasSelection(int32_t) {
  return g_ActiveSketch && g_ActiveSketch->captionEditor &&
                 TextEd_HasSelection(g_ActiveSketch->captionEditor)
             ? 1
             : 0;
}

int32_t HasCoordSystem(int32_t) {
  SketchObject* system = Coord_CurrentSystem();
  return system && system->exists ? 1 : 0;
}

int32_t FirstHasCoordSystem(int32_t) {
  SketchObject* o = g_CurrentSketch ? g_CurrentSketch->selection : nullptr;
  return o && Grid_CoordSystemOf(o) ? 1 : 0;
}

int32_t AllSingleMapImages(int32_t) {
  // An empty selection passes, since no object fails the test.
  for (SketchObject* o = g_CurrentSketch ? g_CurrentSketch->selection : nullptr; o;
       o = o->nextSelected) {
    if (!Iter_IsSingleMapPointImage(o)) return 0;
  }
  return 1;
}

// The newest object must be a value and the older ones parameters or free points. The newest isn't
// held to the second test, and on its own it is enough.
int32_t DepthIterationSelection(int32_t) {
  SketchObject* newest = g_CurrentSketch ? g_CurrentSketch->selection : nullptr;
  if (!newest || !IsValue(newest)) return 0;
  for (SketchObject* o = newest->nextSelected; o; o = o->nextSelected) {
    if (!IsParameterOrFreePoint(o)) return 0;
  }
  return 1;
}

int32_t TableHasRemovableRow(int32_t) {
  SketchObject* o = g_CurrentSketch ? g_CurrentSketch->selection : nullptr;
  return o && Table_HasRemovableEntry(o) ? 1 : 0;
}

int32_t OnePointOnPath(int32_t) {
  SketchObject* o = g_CurrentSketch ? g_CurrentSketch->selection : nullptr;
  // Follows the chain of targets to its last object and tests that one. The guard ends the walk
  // after 1000 steps should the chain loop back on itself.
  for (int guard = 0; o && guard < 1000; ++guard) {
    SketchObject* target = ParamColor_TargetOf(o);
    if (!target) break;
    o = target;
  }
  return o && o->type == kTypePointOnPath ? 1 : 0;
}

}  // namespace

// The rule programs store these positions as operand bytes, so an entry can't be moved or removed
// without changing the programs too; new ones belong at the end.
const CmdPredicateFn CmdPredicates[kPredicateCount] = {
    ScheduleLocusCheck,       // 0
    ThreePointsCollinear,     // 1
    PointsOnCircle,           // 2
    CollinearMiddle,          // 3
    StraightsMeet,            // 4
    NoPolarSystem,            // 5
    FirstIsPlottedPoint,      // 6
    EvenCount,                // 7
    SyncMotionController,     // 8
    TextEditorOpen,           // 9
    TextEditorHasSelection,   // 10
    HasCoordSystem,           // 11
    FirstHasCoordSystem,      // 12
    AllSingleMapImages,       // 13
    DepthIterationSelection,  // 14
    TableHasRemovableRow,     // 15
    OnePointOnPath,           // 16
};

// ---------------------------------------------------------- interpreter

namespace {

int32_t Count(uint8_t c) {
  // An operand beyond the table reads as 0 here and in the two functions below. A condition that
  // wants a clear flag or a failed predicate therefore holds for an unknown number.
  return c < kStatClassCount ? S().counts[c] : 0;
}

int32_t Flag(uint8_t f) {
  return f < kConditionFlagCount ? S().flags[f] : 0;
}

int32_t Predicate(uint8_t p, int32_t item) {
  return p < kPredicateCount ? CmdPredicates[p](item) : 0;
}

// Serves one line-weight row, where the row's distance from kRowLineWeightFirst is the weight.
// With weights 1 and 2 both selected, their rows get kVariantUnchecked and the others
// kVariantPlain; with weight 1 alone, its row gets kVariantChecked. The outputs are written even
// when the result is 0. A non-zero operand adds 0x80 to the argument, so weight 2 gives 0x82.
int32_t LineWeightResult(int32_t row, uint8_t operand, int16_t* label, int16_t* variant,
                         int16_t* executor, int32_t* execArgument) {
  const int32_t w = row - kRowLineWeightFirst;
  int32_t present = 0;
  // Counts distinct weights, not objects, because each entry is just 0 or 1.
  for (int32_t weight : S().lineWeights) present += weight ? 1 : 0;
  *label = static_cast<int16_t>(row + 58);
  if (row == kRowLineWeightFirst && present > 0 && S().flags[kFlagOnlyGridsStroked]) *label = 138;
  if (w < 0 || w >= kStatLineWeightCount || !S().lineWeights[w]) {
    *variant = kVariantPlain;
  } else {
    *variant = present > 1 ? kVariantUnchecked : kVariantChecked;
  }
  *executor = kExecLineWeight;
  *execArgument = (w < 0 ? 0 : w) + (operand ? 0x80 : 0);
  return present > 0 ? 1 : 0;
}

}  // namespace

// Tries the program's records in order; the first whose conditions hold up to a result decides the
// item. A record starts with its length, which includes the length byte itself: a flag test (2
// bytes) and a result (7 bytes) make length 10, so from offset 100 the next record is at 110. If
// no record reaches a result, the return is 0 and the outputs stay as the caller set them.
int32_t CmdState_RunProgram(int32_t row, int32_t item, uint32_t offset, int16_t* label,
                            int16_t* variant, int16_t* executor, int32_t* execArgument) {
  const uint8_t* table = CmdRule_Programs;
  const bool noSketch = Flag(kFlagNoSketch) != 0 || !g_CurrentSketch;
  // The Motion Controller's row runs its conditions without a sketch too, so that
  // SyncMotionController can set the controls back to their idle states.
  const bool evaluateAlways = row == kRowMotionController;
  const uint8_t flags = CommandDescriptorTable[row].flags;
  uint32_t at = offset;
  while (at < kRuleProgramSize) {
    const uint32_t length = table[at];
    if (length == 0) return 0;  // past the program's last record
    const uint32_t end = at + length;
    // A record that would run past the table ends the program instead of being read.
    if (end > kRuleProgramSize) return 0;
    uint32_t p = at + 1;
    // Without a sketch only the records that start with a result count, so
    // a disabled item still gets its default label.
    if (noSketch && !evaluateAlways && table[p] != kRuleResult && table[p] != kRuleLineWeight) {
      at = end;
      continue;
    }
    bool ok = true;
    // Conditions are joined by "and": the first failure ends the record. The jump to end doesn't
    // depend on p, so a failed record needn't have its remaining operands decoded.
    while (ok && p < end) {
      const uint8_t op = table[p++];
      switch (op) {
        case kRuleResult: {
          *label = table[p];
          *variant = table[p + 1];
          const uint8_t enabled = table[p + 2];
          *executor = table[p + 3];
          // The argument is stored high byte first. For rows with kCmdPopupFromArgument its top
          // two bits are popup bits and are moved to their own masks: bytes 0x40 and 0x05 become 5
          // plus kCmdArgPopupObject. Other rows keep the full 16 bits.
          uint32_t argument = static_cast<uint32_t>(table[p + 4]) << 8 | table[p + 5];
          if (flags & kCmdPopupFromArgument) {
            argument = (argument & 0x3FFF) | (argument & 0x4000 ? kCmdArgPopupObject : 0) |
                       (argument & 0x8000 ? kCmdArgPopupEmpty : 0);
          }
          *execArgument = static_cast<int32_t>(argument);
          if (evaluateAlways) return enabled ? 1 : 0;
          return enabled && !noSketch ? 1 : 0;
        }
        case kRuleCounts: {
          const uint8_t n = table[p++];
          for (uint8_t i = 0; i < n && ok; ++i) {
            const uint8_t c = table[p + 2 * i];
            // The kAtLeast bit turns an exact count into a minimum: a plain 3 needs exactly three
            // objects, while 3 with the bit set accepts three or more.
            const uint8_t v = table[p + 2 * i + 1];
            ok = (v & kAtLeast) ? Count(c) >= (v & 0x7F) : Count(c) == v;
          }
          p += 2u * n;
          break;
        }
        case kRuleCountSum:
          // Compares two classes with a fixed offset: operands a, b and 1 hold when class a has
          // exactly one object more than class b.
          ok = Count(table[p]) == Count(table[p + 1]) + table[p + 2];
          p += 3;
          break;
        case kRuleFlagSet:
          ok = Flag(table[p++]) != 0;
          break;
        case kRuleFlagClear:
          ok = Flag(table[p++]) == 0;
          break;
        case kRuleIntersections: {
          SketchObject* a;
          SketchObject* b;
          NewestTwo(&a, &b);
          ok = a && b && CmdState_CountIntersections(a, b) == table[p];
          ++p;
          break;
        }
        case kRulePredicate:
          // The predicate must return exactly 1 here, and exactly 0 for kRuleNotPredicate, so new
          // predicates should return nothing else.
          ok = Predicate(table[p++], item) == 1;
          break;
        case kRuleCountTerms: {
          const uint8_t a = table[p];
          const uint8_t n = table[p + 1];
          int32_t sum = 0;
          // Holds when the listed classes account for the whole of class a, for example 3 against
          // 2 + 1. Counts include descendants, so listing a class together with its ancestor would
          // count objects twice. An empty list requires class a to be empty.
          for (uint8_t i = 0; i < n; ++i) sum += Count(table[p + 2 + i]);
          ok = Count(a) - sum == 0;
          p += 2u + n;
          break;
        }
        case kRuleNotPredicate:
          ok = Predicate(table[p++], item) == 0;
          break;
        case kRuleLineWeight:
          // LineWeightResult is called before noSketch is tested, so a disabled item still
          // receives its label and variant.
          return LineWeightResult(row, table[p], label, variant, executor, execArgument) &&
                         !noSketch
                     ? 1
                     : 0;
        default:
          break;  // no operation
      }
    }
    at = end;
  }
  return 0;
}

// Here argument is the byte offset of the item's program within CmdRule_Programs, not a value
// passed on to the command.
int32_t CmdState_EvalRules(int32_t item, uint16_t argument, int16_t* label, int16_t* variant,
                           int16_t* executor, int32_t* execArgument) {
  return CmdState_RunProgram(Ui_ItemCommandRow(item), item, argument, label, variant, executor,
                             execArgument);
}

int32_t CmdState_MotionControlState(int32_t control) {
  // An unknown control number reads as 0, which differs from the initial state 2.
  return control >= 0 && control < kControlCount ? g_controls[control] : 0;
}

// Puts the stored states back without refreshing the window. Clearing the statistics also clears
// their stamps, so CmdState_SelectionSummary returns 0 until they are computed again.
void CmdState_Reset() {
  g_SelectionStats = {};
  g_shift = 0;
  for (int32_t& c : g_controls) c = 2;
  g_shownLow = 0;
  g_shownHigh = 0;
}
