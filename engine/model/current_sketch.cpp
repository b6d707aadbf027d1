// The current sketch, kept apart from the document container so that every
// layer above the object model reaches it: compute functions read the
// current sketch's preferences, and every change goes to its lists.
#include "engine/model/current_sketch.h"

#include "engine/base/objlist.h"
#include "engine/model/interact_hooks.h"
#include "engine/model/object.h"
#include "platform/host.h"
#include "platform/services.h"

namespace {

// The colour class of a page's background.
constexpr int kBackgroundColorClass = 7;

}  // namespace

Sketch* g_CurrentSketch = nullptr;
DocContainer* g_CurrentContainer = nullptr;
Sketch* g_ActiveSketch = nullptr;
DocContainer* g_ActiveContainer = nullptr;
int32_t g_CurrentIsActive = 0;

void Doc_SetCurrentSketch(Sketch* sketch, Sketch** previous) {
  if (previous) *previous = g_CurrentSketch;
  if (sketch != g_CurrentSketch) {
    Sketch* old = g_CurrentSketch;
    g_CurrentSketch = sketch;
    g_CurrentContainer = sketch ? sketch->owner : nullptr;
    g_CurrentIsActive = (sketch && sketch == g_ActiveSketch) ? 1 : 0;
    // The pool block may have moved while the old sketch was current.
    ObjListPool* was = ObjListPool_Select(sketch ? sketch->pool : nullptr);
    if (old) old->pool = was;
  } else if (!sketch) {
    g_CurrentIsActive = 0;
  }
}

void Doc_ActivateSketch() {
  InteractHook_SyncMotionMode(g_ActiveSketch, g_CurrentSketch);
  InteractHook_CancelModesExcept(6);
  g_ActiveSketch = g_CurrentSketch;
  g_ActiveContainer = g_CurrentSketch ? g_CurrentSketch->owner : nullptr;
  if (g_CurrentSketch) Win_SetDeadline(&g_CurrentSketch->redraw.redrawDeadline, 0);
  // Only a real sketch can be the active one; with none, the flag stays
  // clear so that nothing posts UI updates for a sketch that is not there.
  g_CurrentIsActive = g_CurrentSketch ? 1 : 0;
  for (int32_t group = 1; group <= 15; ++group) InteractHook_InvalidateGroup(group);
  InteractHook_CancelLocusCheck();
}

void Doc_InvalidateGroup(int32_t group) {
  if (g_CurrentIsActive) InteractHook_InvalidateGroup(group);
}

void Win_BlendColor(ColorRef* color, int32_t weight, int32_t extreme) {
  const ColorRef background = g_CurrentSketch ? g_CurrentSketch->prefs.colors[kBackgroundColorClass]
                                              : Win_Rgb(255, 255, 255);
  Win_BlendColorOver(color, weight, extreme, background);
}

void Win_CmdRedrawViews() {
  Host_InvalidateCurrentViews();
  if (g_CurrentIsActive) InteractHook_InvalidateGroup(13);
}

int32_t Sketch_GetGivenClass(SketchObject* object) {
  Sketch* sketch = g_CurrentSketch;
  const int32_t index = object->givenIndex;
  if (sketch && index >= 0 && index < sketch->toolGivenCount && sketch->toolGivens) {
    for (int32_t i = 0; i < sketch->toolGivenCount; ++i)
      if (sketch->toolGivens[i].object == object) return sketch->toolGivens[i].objectClass;
  }
  return object->objClass;
}
