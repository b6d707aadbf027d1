/*
 * Fills the Iteration, Parameter and Table page records from an object and writes them back. The
 * load, apply and discard calls all come through one exchange function per page, with the op
 * choosing the direction. The iteration page differs from the other two: the preview writes
 * straight into the rule, so apply has nothing left to do and discard restores the snapshot that
 * load took. Load must therefore run before any preview or discard.
 */
#include "interact/prop_iter_pages.h"

#include "engine/base/codes.h"
#include "engine/commands/iter_create.h"
#include "engine/commands/table_commands.h"
#include "engine/kinds/iteration.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "interact/prop_plot_page.h"
#include "measure/parameters.h"

namespace {

enum : int32_t {
  kOpLoad = 0,
  kOpApply = 1,
  kOpDiscard = 2,
};

constexpr int32_t kShown = kFieldEnabled | kFieldShown;
// Multi-map depths are looked for from here down.
constexpr int32_t kDeepestMultiMapDepth = 20;

// What the Iteration page found in the iteration, put back on Cancel.
struct LoadedIteration {
  uint32_t depth;
  int32_t finalOnly;
  uint32_t seed;
  int32_t randomPositions;
};
// One snapshot for the whole program, overwritten by each load, so only one iteration can be under
// edit at a time.
LoadedIteration g_loaded = {};

bool HasRandomPoints(SketchObject* rule) {
  return Iter_Rule(rule)->randomBuffer != nullptr;
}

}  // namespace

// Takes up to two steps: an image leads to its parent 1, then an iteration table leads to its
// parent 0. Whatever is reached must be an iteration rule, otherwise the result is null and the
// callers do nothing.
SketchObject* PropSheet_EditedIteration(SketchObject* o) {
  if (!o) return nullptr;
  SketchObject* target = o->kind == kKindIterImage ? Obj_Parent(o, 1) : o;
  if (target && target->type == kTypeIterationTable) target = Obj_Parent(target, 0);
  return target && target->kind == kKindIterRule ? target : nullptr;
}

// With fewer than two maps the image limit itself serves as the depth limit, cut to what an
// int32_t holds. With more maps, depths are tried from 20 down and the first whose image count
// fits wins: if 20 to 12 are too many and 11 fits, the result is 11.
int32_t PropSheet_MaxIterationDepth(SketchObject* rule) {
  const uint32_t maps = Iter_Rule(rule)->mapCount;
  const int64_t most = Iter_MaxImages();
  if (maps < 2) return most > INT32_MAX ? INT32_MAX : static_cast<int32_t>(most);
  for (int32_t n = kDeepestMultiMapDepth; n >= 2; --n) {
    if (Iter_ImageCount(static_cast<uint32_t>(n), maps) <= most) return n;
  }
  // Depth 1 is the floor, returned without checking its count.
  return 1;
}

// ------------------------------------------------------------- Iteration page

void PropSheet_IterationPageDefaults(BoundField* f) {
  // The last two values are the upper and lower bound, so the depth is pinned to 1 until load
  // raises the upper one.
  f[kPropIterDepth] = {kFieldInteger, kShown, {0}, 1, 1};
  f[kPropIterFinalOnly] = {kFieldRadioGroup, kShown, {0}, 1, 0};
  f[kPropIterRandom] = {kFieldRadioGroup, kShown, {0}, 1, 0};
  f[kPropIterNewSeed] = {kFieldCheckBox, kShown, {0}, 1, 0};
}

void PropSheet_ExchangeIterationPage(int32_t op, SketchObject* o, BoundField* f) {
  SketchObject* rule = PropSheet_EditedIteration(o);
  if (!rule || op == kOpApply) return;  // the preview wrote it all
  IterRuleObject* r = Iter_Rule(rule);
  const bool random = HasRandomPoints(rule);
  if (op == kOpLoad) {
    g_loaded = {r->depth, r->finalOnly, r->seed, r->randomPositions};
    f[kPropIterFinalOnly].value.i = r->finalOnly ? 1 : 0;
    f[kPropIterFinalOnly].flags = kShown;
    // The preview clamps to this bound, so it has to be set on each load.
    f[kPropIterDepth].p1 = PropSheet_MaxIterationDepth(rule);
    f[kPropIterDepth].value.i = static_cast<int32_t>(r->depth);
    // A depth given by a value is shown, not edited.
    f[kPropIterDepth].flags = rule->type == kTypeIterationRule ? kShown : kFieldShown;
    f[kPropIterRandom].flags = random ? kShown : 0;
    f[kPropIterNewSeed].flags = random ? kShown : 0;
    f[kPropIterRandom].value.i = r->randomPositions ? 1 : 0;
    f[kPropIterNewSeed].value.i = 0;
    return;
  }
  // Discard: the writes are bracketed by begin and end so the rule takes them as one batch.
  Iter_SetImageProperty(rule, kIterPropBeginBatch, 0);
  Iter_SetImageProperty(rule, kIterPropFinalOnly, static_cast<uint32_t>(g_loaded.finalOnly));
  Iter_SetImageProperty(rule, kIterPropDepth, g_loaded.depth);
  if (random) {
    Iter_SetImageProperty(rule, kIterPropSeed, g_loaded.seed);
    Iter_SetImageProperty(rule, kIterPropRandom, static_cast<uint32_t>(g_loaded.randomPositions));
  }
  Iter_SetImageProperty(rule, kIterPropEndBatch, 0);
}

void PropSheet_PreviewIteration(SketchObject* o, BoundField* f) {
  SketchObject* rule = PropSheet_EditedIteration(o);
  if (!rule) return;
  Iter_SetImageProperty(rule, kIterPropBeginBatch, 0);
  Iter_SetImageProperty(rule, kIterPropFinalOnly, f[kPropIterFinalOnly].value.i == 1 ? 1 : 0);
  // Only an editable depth is written, and only within its bounds.
  if (f[kPropIterDepth].flags & kFieldEnabled) {
    // With bounds 1 to 11, a typed 40 is written as 11 and a typed 0 as 1.
    const int32_t depth = PropSheet_BoundInteger(&f[kPropIterDepth], f[kPropIterDepth].value.i);
    Iter_SetImageProperty(rule, kIterPropDepth, static_cast<uint32_t>(depth));
  }
  if (HasRandomPoints(rule)) {
    Iter_SetImageProperty(rule, kIterPropRandom, f[kPropIterRandom].value.i == 1 ? 1 : 0);
    if (f[kPropIterNewSeed].value.i == 1) {
      Iter_SetImageProperty(rule, kIterPropSeed, 0);
      // The request is used up here; left at 1, each later preview would ask for new positions
      // again.
      f[kPropIterNewSeed].value.i = 0;
    }
  }
  Iter_SetImageProperty(rule, kIterPropEndBatch, 0);
}

// ------------------------------------------------------------- Parameter page

void PropSheet_ParameterPageDefaults(BoundField* f) {
  // Relies on the five real fields being numbered in a row, 0 to 4.
  for (int32_t i = kPropParamLower; i <= kPropParamIncrement; ++i) {
    f[i] = {kFieldReal, kShown, {0}, 0, 0};
  }
  f[kPropParamDiscrete] = {kFieldRadioGroup, kShown, {0}, 1, 0};
}

void PropSheet_ExchangeParameterPage(int32_t op, SketchObject* o, BoundField* f) {
  if (!o || op == kOpDiscard) return;
  // Read on apply too, since the page has no direction field and the whole range is written back.
  ParamAnimationRange range{};
  Param_GetAnimationRange(o, &range.lower, &range.upper, &range.change, &range.period,
                          &range.increment, &range.continuous, &range.direction, 0);
  if (op == kOpLoad) {
    f[kPropParamLower].value.d = range.lower;
    f[kPropParamUpper].value.d = range.upper;
    f[kPropParamChange].value.d = range.change;
    f[kPropParamPeriod].value.d = range.period;
    f[kPropParamIncrement].value.d = range.increment;
    // The field counts the other way round from the stored flag: continuous 1 shows as 0.
    f[kPropParamDiscrete].value.i = range.continuous ? 0 : 1;
    return;
  }
  // The direction stays as it was.
  range.lower = f[kPropParamLower].value.d;
  range.upper = f[kPropParamUpper].value.d;
  range.change = f[kPropParamChange].value.d;
  range.period = f[kPropParamPeriod].value.d;
  range.increment = f[kPropParamIncrement].value.d;
  range.continuous = f[kPropParamDiscrete].value.i == 0 ? 1 : 0;
  Param_SetAnimationRange(o, range);
}

// ----------------------------------------------------------------- Table page

void PropSheet_TablePageDefaults(BoundField* f) {
  f[kPropTableTrack] = {kFieldCheckBox, kShown, {0}, 1, 0};
}

void PropSheet_ExchangeTablePage(int32_t op, SketchObject* o, BoundField* f) {
  if (!o || o->kind != kKindTable) return;
  TableObject* t = Obj_KindRecord<TableObject>(o);
  if (op == kOpLoad) {
    f[kPropTableTrack].value.i = t->track != 0 ? 1 : 0;
  } else if (op == kOpApply) {
    const int32_t on = f[kPropTableTrack].value.i == 1 ? 1 : 0;
    // Both sides are reduced to 0 or 1 first, so an untouched box runs no command.
    if (on != (t->track != 0 ? 1 : 0)) Table_SetTrackLastRow(o, on);
  }
}
