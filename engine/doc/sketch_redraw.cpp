// The per-sketch redraw task with the adaptive redraw delay, overlay draw
// hooks and the text-style command.
#include <cstddef>

#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/model/button_hooks.h"
#include "engine/model/current_sketch.h"
#include "engine/model/interact_hooks.h"
#include "engine/model/object.h"
#include "engine/sketch/sketch_internal.h"
#include "platform/host.h"
#include "platform/render/view_buffers.h"
#include "platform/services.h"
#include "text/captions.h"
#include "text/text_editor.h"

namespace {

constexpr int32_t kRedrawStepMs = 16;
constexpr int32_t kLateStepMs = 100;
constexpr int32_t kRedrawDelayLimit = 250;
constexpr int32_t kRedrawDelayRise = 30;
constexpr int32_t kRedrawDelayFall = 15;

// The cast back to the record holds only while the task is its first member, which the assertion
// guards.
SketchRedrawTask* Redraw_TaskRecord(IdleTask* task) {
  static_assert(offsetof(SketchRedrawTask, task) == 0, "the idle task leads the record");
  return reinterpret_cast<SketchRedrawTask*>(task);
}

}  // namespace

// One step of a page's redraw task: it advances motions, trace fading, the caret and running
// buttons, then repaints what became dirty. The result 1 keeps the task running and 0 ends it. A
// null task stands for the current sketch's own record, and before the deadline the step does
// nothing but ask to be called again.
int32_t Sketch_RedrawStep(IdleTask* task, int32_t finishing) {
  SketchRedrawTask* redraw = nullptr;
  if (task) {
    redraw = Redraw_TaskRecord(task);
  } else if (g_CurrentSketch) {
    redraw = &g_CurrentSketch->redraw;
  }
  if (!redraw) return 0;
  // A task asked to finish takes its last step at once and ends, even while
  // motions or fading would keep it running.
  if (!finishing && !Win_DeadlinePassed(redraw->redrawDeadline)) return 1;

  Sketch* sketch = redraw->sketch;
  // The calls below take no sketch and work on the current one, so the scope has to open before
  // them.
  DocSketchScope scope(sketch);
  ++redraw->steps;
  // The deadline still holds the value from the previous step, so this test must come before it is
  // set again. It tells Sketch_RunIdleStep that more than 100 ms went by between two steps.
  if (Win_DeadlinePassed(redraw->lateDeadline)) g_RedrawLate = 1;
  int32_t wait = kRedrawStepMs;
  // A page in the background waits longer while the foreground is busy.
  if (g_Prefs.slowBackgroundRedraw && sketch != g_ActiveSketch) wait += g_RedrawDelay;
  Win_SetDeadline(&redraw->redrawDeadline, wait);
  Win_SetDeadline(&redraw->lateDeadline, kLateStepMs);

  int32_t keepRunning = InteractHook_MotionTick() ? 1 : 0;
  if (sketch->prefs.traceFading > 0 && !Rect_IsEmpty(sketch->traceBounds)) {
    // The countdown is in steps, not milliseconds: reloaded with 5, it lets four steps pass and
    // fades on the fifth. The task keeps running in between, or the traces would stop fading.
    if (--redraw->fadeCountdown <= 0) {
      Win_StepCurrentTraceFade();
      redraw->fadeCountdown = ViewBuf_FadeStepTicks(sketch);
    }
    keepRunning = 1;
  }
  if (sketch->captionEditor) {
    TextEd_BlinkCaret(sketch->captionEditor);
    keepRunning = 1;
  }
  if (sketch->runningButtons) {
    ButtonHook_PollRunning();
    keepRunning = 1;
  }
  // Painting comes last, so that changes made by the motions and buttons above appear in this same
  // step.
  ViewBuf_RedrawDirty(sketch != g_ActiveSketch ? 1 : 0);
  return finishing ? 0 : keepRunning;
}

// Does nothing when the task already runs. The redraw deadline is due at once, while lateness is
// counted from now.
void Sketch_StartRedrawTask(Sketch* sketch) {
  SketchRedrawTask& redraw = sketch->redraw;
  if (redraw.task.active) return;
  Idle_AddTask(&redraw.task, Sketch_RedrawStep, 0);
  Win_SetDeadline(&redraw.redrawDeadline, 0);
  Win_SetDeadline(&redraw.lateDeadline, kLateStepMs);
}

// Stops the motions while the sketch is current and, for the active sketch, redraws the views
// before the task goes. An inactive task needs none of this.
void Sketch_StopRedrawTask(Sketch* sketch) {
  SketchRedrawTask& redraw = sketch->redraw;
  if (!redraw.task.active) return;
  DocSketchScope scope(sketch);
  InteractHook_StopMotions(0);
  if (sketch == g_ActiveSketch) Win_CmdRedrawViews();
  Idle_RemoveTask(&redraw.task);
}

// Runs a step outside the idle round. Without makeDue the step still waits for its deadline. The
// result is dropped, so a finished task is not removed here.
void Sketch_RedrawNow(int makeDue) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || !sketch->redraw.task.active) return;
  if (makeDue) Win_SetDeadline(&sketch->redraw.redrawDeadline, 0);
  Sketch_RedrawStep(&sketch->redraw.task, 0);
}

// Runs one idle round and adapts the delay that background pages add to their wait. The late flag
// is cleared first, so it speaks for this round alone.
int32_t Sketch_RunIdleStep() {
  g_RedrawLate = 0;
  const int32_t remaining = Idle_RunRound();
  // At the limit the delay falls even after a late round: 240 rises to 270, then late rounds bring
  // it to 255 and 240 before it can rise again.
  if (g_RedrawLate && g_RedrawDelay < kRedrawDelayLimit) {
    g_RedrawDelay += kRedrawDelayRise;
  } else if (g_RedrawDelay > 0) {
    g_RedrawDelay -= kRedrawDelayFall;
    if (g_RedrawDelay < 0) g_RedrawDelay = 0;
  }
  return remaining;
}

// Puts the hook at the head of the list. The record belongs to the caller and must stay alive
// until it is removed; adding one that is already at the head would link it to itself.
void Obj_AddDrawHook(DrawHook* hook, DrawHookCallback callback, Sketch* sketch) {
  hook->callback = callback;
  hook->sketch = sketch;
  hook->next = g_DrawHooks;
  g_DrawHooks = hook;
}

// Walking the links rather than the hooks lets the head be removed like any other entry. A hook
// that is not listed is left untouched.
void Obj_RemoveDrawHook(DrawHook* hook) {
  for (DrawHook** link = &g_DrawHooks; *link; link = &(*link)->next) {
    if (*link == hook) {
      *link = hook->next;
      hook->next = nullptr;
      return;
    }
  }
}

void Obj_RunDrawHooks(const ShortRect* area, ViewContext* context) {
  int32_t count = 0;
  for (DrawHook* hook = g_DrawHooks; hook; hook = hook->next) ++count;
  // Oldest first; the list is walked again for each call, so a hook may
  // remove itself while it runs.
  for (int32_t k = count - 1; k >= 0; --k) {
    DrawHook* hook = g_DrawHooks;
    for (int32_t i = 0; hook && i < k; ++i) hook = hook->next;
    if (!hook) continue;
    if (!hook->sketch || hook->sketch == g_CurrentSketch) hook->callback(hook, area, context);
  }
}

// Applies a style change to the selected objects whose text is visible and lets the default styles
// of their layout classes follow. With step set, sizes are compared after the change, because
// objects that began with different sizes can end with different ones.
void Sketch_ApplyTextStyle(const TextStyle* change, int step, int keepDefaults) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return;
  bool sizeSeen = false;
  int32_t commonSize = -1;  // -1 while the sizes differ
  for (SketchObject* object = sketch->selection; object && object != kObjUnlinked;
       object = object->nextSelected) {
    const ObjectKind& kind = Sketch_Kind(object);
    const int32_t layoutClass = kind.layoutClass;
    const bool visible =
        kind.hasLabel && kind.hasLabel(object) ? object->label.shown != 0 : layoutClass < 5;
    if (!visible) continue;
    Obj_ApplyTextStyleChange(object, change, step);
    // The layout class is used as an index, so classes outside the table of default styles are
    // skipped.
    if (!keepDefaults && layoutClass >= 0 && layoutClass < kPrefsTextStyleCount)
      TextStyle_Overlay(&g_Prefs.defaultTextStyles[layoutClass], change);
    if (step) {
      const int32_t size = object->textStyle.pointSize;
      if (!sizeSeen) {
        sizeSeen = true;
        commonSize = size;
      } else if (commonSize != size) {
        // Once sizes differ the value stays at -1, since no real size matches it: 12, 14, 12 gives
        // 12, then -1, then -1.
        commonSize = -1;
      }
    }
  }
  if (commonSize > 0) {
    for (SketchObject* object = sketch->selection; object && object != kObjUnlinked;
         object = object->nextSelected) {
      const int32_t layoutClass = Sketch_Kind(object).layoutClass;
      if (layoutClass >= 0 && layoutClass < kPrefsTextStyleCount)
        g_Prefs.defaultTextStyles[layoutClass].pointSize = static_cast<int16_t>(commonSize);
    }
  }
  Doc_InvalidateGroup(14);
}
