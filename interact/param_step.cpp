// Stepping parameters with the keyboard.
#include "interact/param_step.h"

#include <vector>

#include "engine/graph/obj_recompute.h"
#include "engine/model/current_sketch.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "interact/motion.h"
#include "measure/parameters.h"
#include "platform/render/view_buffers.h"
#include "platform/services.h"

namespace {

constexpr uint32_t kRunMilliseconds = 750;
constexpr int32_t kParameterTypeName = 122;  // 123 for several

// Identifies the run of presses in progress. The initial null sketch matches no press, so the
// first one starts a new run.
struct Run {
  Sketch* sketch = nullptr;
  uint32_t selectionChanges = 0;
  int32_t up = -1;
  Deadline deadline = 0;
};
Run g_run;

}  // namespace

void Param_StepSelected(int32_t up) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return;
  const bool sameRun = g_run.sketch == sketch &&
                       g_run.selectionChanges == sketch->selectionChanges && g_run.up == up &&
                       !Win_DeadlinePassed(g_run.deadline);
  // The parameters are copied out of the scratch chain because the recomputation below clears
  // those links.
  std::vector<SketchObject*> parameters;
  for (SketchObject* o = Sel_ToChain(); o; o = o->scratch) {
    if (Param_IsParameter(o)) parameters.insert(parameters.begin(), o);
  }
  if (parameters.empty()) return;
  // The snapshot is taken before the first change of a run; later presses of the run change values
  // without one and so fall into the same undo step.
  if (!sameRun) {
    // Running parameter motions record the values as they are now.
    const double speed = 1;
    for (SketchObject* p : parameters) {
      Motion* m = Motion_Create(p, nullptr, kMotionParameter, 0, 1, &speed);
      int32_t newTarget = 0;
      if (m) Motion_Start(m, nullptr, &newTarget);
    }
    const int32_t form = kParameterTypeName + (parameters.size() > 1 ? 1 : 0);
    const UndoHeader label{kUndoLabelChange, form, 0, nullptr};
    // Undone or redone, the step gives the parameters their selection back.
    Motion_SaveUndoSnapshot(&label, sketch->selection);
  }
  // All values are set before anything is recomputed, so an object that depends on two stepped
  // parameters sees both new values.
  for (SketchObject* p : parameters) {
    Motion_StopMotionsOf(p, 0, 1);
    double lower = 0, upper = 0, change = 0, period = 0, increment = 0;
    int32_t continuous = 0, direction = 0;
    Param_GetAnimationRange(p, &lower, &upper, &change, &period, &increment, &continuous,
                            &direction, 0);
    const double value = Param_GetValue(p) + (up ? increment : -increment);
    Param_SetValue(p, value, 0);
  }
  // Each dependant's old and new areas are dirtied as it is recomputed.
  for (SketchObject* p : parameters) {
    p->scratch = nullptr;
    Obj_RecomputeAffected(p);
  }
  ViewBuf_RedrawDirty(1);
  g_run = Run{sketch, sketch->selectionChanges, up, 0};
  // The deadline restarts with every press: presses at 0, 700 and 1400 ms form one run although
  // the last comes 1400 ms after the first.
  Win_SetDeadline(&g_run.deadline, kRunMilliseconds);
}

void Param_ResetStepping() {
  g_run = Run{};
}
