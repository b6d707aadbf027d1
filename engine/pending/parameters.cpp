/*
 * Keeps parameter values and animation settings in one table keyed by object address, shared by
 * the getters, the setter and the test hooks. Reads never add an entry and fall back to defaults,
 * while Param_SetValue and Param_StandInDefine create one on first use. Entries stay until
 * Param_StandInReset empties the table.
 */
#include "engine/pending/parameters.h"

#include <map>

#include "engine/base/codes.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/pending/stand_in.h"
#include "measure/parameters.h"

namespace {

struct Entry {
  double value = 0;
  ParamAnimationRange range{0, 100, 1, 1, 1, 1, 0};
};

std::map<const SketchObject*, Entry>& Table() {
  static std::map<const SketchObject*, Entry> table;
  return table;
}

}  // namespace

double Param_GetValue(const SketchObject* object) {
  const auto found = Table().find(object);
  return found == Table().end() ? 0 : found->second.value;
}

int32_t Param_SetValue(SketchObject* parameter, double value, int32_t withUndo) {
  StandIn_Note("Param_SetValue", parameter, withUndo);
  // Refused only after the note, so the observer sees failed attempts too.
  if (!Param_IsParameter(parameter)) return 1;
  Table()[parameter].value = value;
  // The counter moves on every accepted set, even when the value is the same as before.
  ++parameter->changeCounter;
  return 0;
}

void Param_GetAnimationRange(const SketchObject* parameter, double* lower, double* upper,
                             double* change, double* period, double* increment, int32_t* continuous,
                             int32_t* direction, int32_t) {
  const auto found = Table().find(parameter);
  // An object without an entry reads as 0 to 100 with change, period and increment 1, continuous 1
  // and direction 0.
  const ParamAnimationRange r = found == Table().end() ? Entry{}.range : found->second.range;
  *lower = r.lower;
  *upper = r.upper;
  *change = r.change;
  *period = r.period;
  *increment = r.increment;
  *continuous = r.continuous;
  *direction = r.direction;
}

void Param_StandInDefine(SketchObject* parameter, double value, const ParamAnimationRange* range) {
  Entry& e = Table()[parameter];
  e.value = value;
  // A null range keeps the settings already stored, or the defaults of a new entry.
  if (range) e.range = *range;
}

void Param_StandInReset() {
  Table().clear();
}

void Param_StepSelected(int32_t up) {
  StandIn_Note("Param_StepSelected", nullptr, up);
}
