// The Construct, Measure and Graph executors that build objects from the
// selection: the construct programs, segments, lines and rays through
// points, intersections, points on objects and equations. Each makes its
// objects as one batch: one undo group, and nothing left when one fails.
#include <cmath>

#include "engine/base/codes.h"
#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_sketch.h"
#include "engine/kinds/point.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/path_class.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/sketch_internal.h"
#include "engine/sketch/undo.h"
#include "interact/cmd_exec.h"
#include "interact/commands.h"
#include "text/labels.h"

// clang-format off
const uint8_t CmdConstruct_Programs[kConstructProgramSize] = {
    // offset: operations                              what the program builds
    /*   0 */ 1, 1, 3, 7, 5,        // kind 1 to front; per class 7: perpendiculars through the point
    /*   5 */ 1, 1, 2, 1, 5,        // kind 1 to front; per kind 1: one perpendicular per point
    /*  10 */ 2, 2, 1,              // per kind 2: midpoints
    /*  13 */ 0, 3,                 // circle by centre and point
    /*  15 */ 1, 1, 3, 68, 4,       // kind 1 to front; per class 68: circles by centre and radius
    /*  20 */ 1, 1, 2, 1, 4,        // kind 1 to front; per kind 1: circles by centre and radius
    /*  25 */ 1, 1, 3, 7, 6,        // kind 1 to front; per class 7: parallels
    /*  30 */ 1, 1, 2, 1, 6,        // kind 1 to front; per kind 1: parallels
    /*  35 */ 0, 7,                 // angle bisector
    /*  37 */ 0, 8,                 // polygon interior
    /*  39 */ 0, 9,                 // intersection of two straights
    /*  41 */ 2, 3, 10,             // per kind 3: circle interiors
    /*  44 */ 2, 2, 40,             // per kind 2: lengths
    /*  47 */ 1, 1, 0, 42,          // kind 1 to front; distance of a point from a straight
    /*  51 */ 3, 74, 43,            // per class 74: perimeters
    /*  54 */ 3, 1, 44,             // per class 1: circumferences
    /*  57 */ 0, 45,                // angle
    /*  59 */ 3, 1, 46,             // per class 1: areas
    /*  62 */ 3, 1, 47,             // per class 1: arc angles
    /*  65 */ 1, 3, 0, 47,          // kind 3 to front; arc angle
    /*  69 */ 3, 1, 48,             // per class 1: arc lengths
    /*  72 */ 1, 3, 0, 48,          // kind 3 to front; arc length
    /*  76 */ 3, 1, 49,             // per class 1: slopes
    /*  79 */ 3, 1, 50,             // per class 1: radii
    /*  82 */ 0, 51,                // ratio
    /*  84 */ 4, 1, 1, 2, 1, 69,    // coordinate system; kind 1 to front; per kind 1: abscissae
    /*  90 */ 4, 1, 1, 2, 1, 70,    // coordinate system; kind 1 to front; per kind 1: ordinates
    /*  96 */ 0, 41,                // distance of two points
    /*  98 */ 4, 2, 1, 53,          // coordinate system; per kind 1: coordinates
    /* 102 */ 5, 0, 73,             // scaled coordinate system; point plotted as (x, y)
    /* 105 */ 5, 0, 74,             // scaled coordinate system; point plotted as (r, theta)
    /* 108 */ 4, 2, 1, 78,          // coordinate system; per kind 1: polar coordinates
    /* 112 */ 4, 2, 11, 76,         // coordinate system; per kind 11: function plots
    /* 116 */ 1, 3, 0, 81,          // kind 3 to front; arc on a circle
    /* 120 */ 0, 82,                // arc on a circle from centre and two points
    /* 122 */ 0, 83,                // arc through three points
    /* 124 */ 2, 12, 84,            // per kind 12: sectors
    /* 127 */ 2, 12, 85,            // per kind 12: arc segments
    /* 130 */ 4, 0, 88,             // coordinate system; coordinate distance
    /* 133 */ 4, 3, 7, 89,          // coordinate system; per class 7: slopes in the system
    /* 137 */ 2, 15, 19,            // per kind 15: terminal points of iteration images
    /* 140 */ 0, 91,                // tabulate
};
// clang-format on

namespace {

constexpr int32_t kMostStoredWords = 4;  // a point's stored place on its path

// What one batch builds: `count` objects of `type`, each over `list` (with
// the slot replaced by the i-th match when there are matches) or over the
// i-th pair of `pairs`.
struct BuildRun {
  SketchObject** list;
  int32_t listCount;
  int32_t type;
  int32_t slot;  // -1: no per-object slot
  SketchObject** matches;
  SketchObject** pairs;  // 2 per object, when not null
  const int32_t* types;  // one per object, when not null
  int32_t onePerObject;  // object i over list[i] alone
  uint32_t* stored;      // kMostStoredWords path words per object, when not null
  int32_t labelParents;  // show the parents' labels of new values
};

// The new object's labels: its parents' when it is a value and the sketch
// labels measurements, and its own automatic label.
void LabelNew(SketchObject* object, const BuildRun& run) {
  if (run.labelParents && (Obj_ClassIsA(object->objClass, kClassValue) ||
                           Obj_ClassIsA(object->objClass, kClassAnalyticMeasurement))) {
    Label_ShowParentLabels(object);
  }
  Label_AutoLabelNewPoint(object);
}

SketchObject* Build(int32_t i, void* context, ObjCreationStatus* status) {
  auto& run = *static_cast<BuildRun*>(context);
  ObjList parents = 0;
  ObjList data = 0;
  int ok;
  int32_t type = run.types ? run.types[i] : run.type;
  if (run.onePerObject) {
    ok = ObjList_New(1, 0, &parents) && ObjList_Append(&parents, run.list[i]);
  } else if (run.pairs) {
    ok = ObjList_New(2, 0, &parents) && ObjList_Append(&parents, run.pairs[2 * i]) &&
         ObjList_Append(&parents, run.pairs[2 * i + 1]);
  } else {
    ok = ObjList_New(static_cast<uint32_t>(run.listCount), 0, &parents);
    for (int32_t k = 0; ok && k < run.listCount; ++k) {
      SketchObject* parent = k == run.slot ? run.matches[i] : run.list[k];
      ok = ObjList_Append(&parents, parent);
    }
  }
  const PathClass* path = run.stored ? Point_PathClassOf(run.list[i]) : nullptr;
  for (int32_t w = 0; ok && path && w < path->storedWords; ++w) {
    ok = ObjList_AppendWord(&data, run.stored[i * kMostStoredWords + w]);
  }
  if (!ok) {
    ObjList_Free(&parents);
    ObjList_Free(&data);
    return nullptr;
  }
  SketchObject* object = Obj_Create(type, nullptr, parents, data, 1, 0, status);
  if (object && *status == kCreationNew) LabelNew(object, run);
  return object;
}

// The batch selects what it made; when it fails the selection it cleared
// is put back, so a failed command leaves everything as it was.
SketchObject* RunBatch(BuildRun* run, int32_t count) {
  if (!g_CurrentSketch) return nullptr;
  run->labelParents = g_CurrentSketch->prefs.labelMeasured;
  ObjList selection = 0;
  uint16_t selected = 0;
  if (!Sel_GetArray(&selected, &selection, 0)) return nullptr;
  SketchObject* last =
      Obj_CreateBatch(1, 0, count, Build, Obj_DiscardBatchObject, run, kUndoFormFromSelection);
  if (!last) {
    Sel_Clear();
    for (uint16_t i = 0; i < selected; ++i) {
      Sel_Add(static_cast<SketchObject*>(ObjList_At(selection, i)));
    }
  }
  ObjList_Free(&selection);
  return last;
}

// The selection, earliest first, with room for one more object; null when
// nothing is selected or memory runs out.
SketchObject** WorkingList(int32_t* count) {
  *count = 0;
  if (!g_CurrentSketch) return nullptr;
  const uint32_t n = Sel_Count();
  if (n == 0) return nullptr;
  auto* list = static_cast<SketchObject**>(Mem_Alloc(sizeof(SketchObject*) * (n + 1), 0));
  if (!list) return nullptr;
  uint32_t i = n;
  for (SketchObject* o = g_CurrentSketch->selection; o; o = o->nextSelected) list[--i] = o;
  *count = static_cast<int32_t>(n);
  return list;
}

// The coordinate system new measurements use; the scaled form builds a new
// one for the absolute values of the first two listed values.
SketchObject* CoordSystemFor(SketchObject** list, int32_t count, bool scaled) {
  double x = 0;
  double y = 0;
  if (scaled && count >= 2) {
    double a = 0;
    double b = 0;
    if (Obj_ValueOf(list[0], &a) && Obj_ValueOf(list[1], &b)) {
      x = std::fabs(a);
      y = std::fabs(b);
    }
  }
  return Mark_GetCoordSystem(0, 1, nullptr, x, y);
}

bool MatchesKind(const SketchObject* o, uint8_t kind) {
  return o->kind == kind;
}
bool MatchesClass(const SketchObject* o, uint8_t c) {
  return Obj_ClassIsA(o->objClass, c) != 0;
}

// One object over the list, or one per match (ops 2 and 3).
SketchObject* PerMatch(SketchObject** list, int32_t* count, uint8_t key, int32_t type,
                       bool (*matches)(const SketchObject*, uint8_t)) {
  auto* found = static_cast<SketchObject**>(Mem_Alloc(sizeof(SketchObject*) * (*count + 1), 0));
  if (!found) return nullptr;
  int32_t m = 0;
  int32_t slot = -1;
  int32_t kept = 0;
  for (int32_t k = 0; k < *count; ++k) {
    if (matches(list[k], key)) {
      found[m++] = list[k];
      if (slot >= 0) continue;  // later matches leave the list
      slot = kept;
    }
    list[kept++] = list[k];
  }
  BuildRun run = {};
  run.list = list;
  run.type = type;
  SketchObject* last;
  if (m <= 1) {
    // At most one match: the list is as it was.
    run.listCount = *count;
    run.slot = -1;
    last = RunBatch(&run, 1);
  } else {
    *count = kept;
    run.listCount = kept;
    run.slot = slot;
    run.matches = found;
    last = RunBatch(&run, m);
  }
  Mem_Free(found);
  return last;
}

}  // namespace

int32_t Cmd_Construct(int32_t argument) {
  int32_t count = 0;
  SketchObject** list = WorkingList(&count);
  if (!list) return 0;
  uint32_t at = static_cast<uint32_t>(argument) & kCmdArgMask;
  SketchObject* last = nullptr;
  bool done = false;
  while (!done && at < kConstructProgramSize) {
    const uint8_t op = CmdConstruct_Programs[at];
    if (op > kConstructOpLast) {
      ++at;
      continue;
    }
    switch (op) {
      case kConstructCreate: {
        BuildRun run = {};
        run.list = list;
        run.listCount = count;
        run.type = CmdConstruct_Programs[at + 1];
        run.slot = -1;
        last = RunBatch(&run, 1);
        done = true;
        break;
      }
      case kConstructToFront: {
        const uint8_t kind = CmdConstruct_Programs[at + 1];
        for (int32_t k = 0; k < count; ++k) {
          if (list[k]->kind != kind) continue;
          SketchObject* first = list[k];
          for (int32_t j = k; j > 0; --j) list[j] = list[j - 1];
          list[0] = first;
          break;
        }
        at += 2;
        break;
      }
      case kConstructPerKind:
      case kConstructPerClass:
        last = PerMatch(list, &count, CmdConstruct_Programs[at + 1], CmdConstruct_Programs[at + 2],
                        op == kConstructPerKind ? MatchesKind : MatchesClass);
        done = true;
        break;
      case kConstructCoordSystem:
      case kConstructScaledCoordSystem: {
        SketchObject* system = CoordSystemFor(list, count, op == kConstructScaledCoordSystem);
        if (!system) {
          done = true;
          break;
        }
        list[count++] = system;
        ++at;
        break;
      }
      default:
        done = true;
        break;
    }
  }
  Mem_Free(list);
  return last ? 1 : 0;
}

int32_t Cmd_SegmentsThroughPoints(int32_t argument) {
  const int32_t type = static_cast<int32_t>(static_cast<uint32_t>(argument) & kCmdArgMask);
  int32_t count = 0;
  SketchObject** list = WorkingList(&count);
  if (!list) return 0;
  int32_t n = 0;
  for (int32_t k = 0; k < count; ++k) {
    if (Obj_ClassIsA(list[k]->objClass, kClassPoint)) list[n++] = list[k];
  }
  int32_t made = 0;
  if (n >= 2) {
    const int32_t objects = n == 2 ? 1 : n;
    auto* pairs = static_cast<SketchObject**>(Mem_Alloc(sizeof(SketchObject*) * 2 * objects, 0));
    if (pairs) {
      for (int32_t i = 0; i < objects; ++i) {
        pairs[2 * i] = list[i];
        pairs[2 * i + 1] = list[(i + 1) % n];
      }
      BuildRun run = {};
      run.type = type;
      run.slot = -1;
      run.pairs = pairs;
      made = RunBatch(&run, objects) ? 1 : 0;
      Mem_Free(pairs);
    }
  }
  Mem_Free(list);
  return made;
}

int32_t Cmd_Intersections(int32_t) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || !sketch->selection || !sketch->selection->nextSelected) return 0;
  SketchObject* newer = sketch->selection;
  SketchObject* earlier = newer->nextSelected;
  auto isStraight = [](const SketchObject* o) {
    return o->kind == kKindStraight || o->kind == kKindAxis;
  };
  SketchObject* first = isStraight(newer) && !isStraight(earlier) ? newer : earlier;
  SketchObject* second = first == newer ? earlier : newer;
  const bool straight = isStraight(first);
  const int32_t low = straight ? kTypeStraightCurveIntersection1 : kTypeCurvesIntersection1;
  const IsectObject a = Point_IsectView(first);
  const IsectObject b = Point_IsectView(second);
  bool found[2] = {false, false};  // selector +1, -1
  for (int s = 0; s < 2; ++s) {
    const int32_t selector = s == 0 ? 1 : -1;
    if (straight) {
      LineGeometry line{};
      int32_t shape = 0;
      found[s] = a.kind >= 0 && b.kind >= 0 && Isect_StraightGeometry(&a, &line, &shape, nullptr) &&
                 Isect_LineCircle(&line, shape, &b, selector, nullptr);
    } else {
      found[s] = a.kind >= 0 && b.kind >= 0 && Isect_CircleCircle(&a, &b, selector, nullptr);
    }
  }
  int32_t types[2];
  int32_t count = 0;
  if (found[0] == found[1]) {
    types[count++] = low;
    types[count++] = low + 1;
  } else {
    auto reversedArc = [](const SketchObject* o) {
      return o->kind == kKindArc && reinterpret_cast<const ArcObject*>(o)->arc.orientation < 0;
    };
    const bool reversed = reversedArc(first) != reversedArc(second);
    const bool plus = found[0] != reversed;
    types[count++] = plus ? low : low + 1;
  }
  SketchObject* pairs[4] = {first, second, first, second};
  BuildRun run = {};
  run.slot = -1;
  run.pairs = pairs;
  run.types = types;
  return RunBatch(&run, count) ? 1 : 0;
}

int32_t Cmd_PointsOnObjects(int32_t) {
  int32_t count = 0;
  SketchObject** list = WorkingList(&count);
  if (!list) return 0;
  auto* stored = static_cast<uint32_t*>(
      Mem_Alloc(sizeof(uint32_t) * kMostStoredWords * static_cast<size_t>(count), kMemZero));
  int32_t made = 0;
  bool ok = stored != nullptr;
  // Every object gets a random place on its path, inside the visible area
  // when the view has one.
  const ShortRect visible = g_CurrentSketch->visibleRect;
  const int32_t inside = Geom_RectIsEmpty(&visible) ? 0 : 1;
  for (int32_t i = 0; ok && i < count; ++i) {
    const PathClass* pc = Point_PathClassOf(list[i]);
    ok = pc && pc->storedWords <= kMostStoredWords;
    if (!ok) break;
    double at[2] = {0, 0};
    pc->randomPoint(list[i], inside, &visible, &stored[i * kMostStoredWords], at);
  }
  if (ok) {
    BuildRun run = {};
    run.list = list;
    run.type = kTypePointOnPath;
    run.slot = -1;
    run.onePerObject = 1;
    run.stored = stored;
    made = RunBatch(&run, count) ? 1 : 0;
  }
  Mem_Free(stored);
  Mem_Free(list);
  return made;
}

int32_t Cmd_Equations(int32_t) {
  int32_t count = 0;
  SketchObject** list = WorkingList(&count);
  if (!list) return 0;
  SketchObject* system = CoordSystemFor(list, count, false);
  int32_t made = 0;
  auto* pairs = system
                    ? static_cast<SketchObject**>(Mem_Alloc(sizeof(SketchObject*) * 2 * count, 0))
                    : nullptr;
  auto* types = pairs ? static_cast<int32_t*>(Mem_Alloc(sizeof(int32_t) * count, 0)) : nullptr;
  if (types) {
    for (int32_t i = 0; i < count; ++i) {
      pairs[2 * i] = list[i];
      pairs[2 * i + 1] = system;
      types[i] =
          Obj_ClassIsA(list[i]->objClass, kClassLine) ? kTypeLineEquation : kTypeCircleEquation;
    }
    BuildRun run = {};
    run.slot = -1;
    run.pairs = pairs;
    run.types = types;
    made = RunBatch(&run, count) ? 1 : 0;
  }
  Mem_Free(types);
  Mem_Free(pairs);
  Mem_Free(list);
  return made;
}
