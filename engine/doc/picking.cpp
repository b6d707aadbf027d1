/*
 * Tracks which object the pointer is over while a dialog picks from the sketch, and turns hovers
 * and clicks into calls of the dialog's callbacks. A hover runs the hit test and the filter, then
 * moves the highlight to the new candidate; a click repeats the hover and asks accept or reject
 * for the function to apply. A second highlight, for a hot object, is kept apart in the same
 * static state. Both remember what they changed, so that only this is undone.
 */
#include "engine/doc/picking.h"

#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_sketch.h"
#include "engine/model/current_sketch.h"
#include "engine/model/interact_hooks.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/sketch_internal.h"
#include "text/labels.h"

namespace {

// Hit flags that name a label or an axis's tick rather than the object.
constexpr uint8_t kHitOnlyByLabel = 0x08 | 0x20;
// A label state from which the label may be shown for the moment.
constexpr int32_t kLabelStateNamed = 3;

// What the hot object looked like before, and which changes were made to it, for the way back.
struct Hot {
  SketchObject* object = nullptr;
  int32_t hiddenState = kHiddenShown;
  bool labelShown = false;
  bool bitSet = false;
};

struct Picking {
  PickFilterFn filter = nullptr;
  PickAcceptFn accept = nullptr;
  PickRejectFn reject = nullptr;
  void* record = nullptr;
  SketchObject* candidate = nullptr;
  bool candidateBitSet = false;
  // The object the filter turned down at the latest hover, kept so that reject can be told what
  // was clicked.
  SketchObject* refused = nullptr;
  Hot hot;
};
Picking g;

void TellNothingHovered() {
  if (g.filter) g.filter(nullptr, g.record);
}

// Clears the bit only if the hover set it. The candidate pointer stays, so callers must replace or
// clear it afterwards.
void Unhighlight() {
  SketchObject* o = g.candidate;
  if (!o) return;
  if (g.candidateBitSet) o->colourState &= ~kColourStateHighlighted;
  g.candidateBitSet = false;
  if (Obj_IsInSketch(o)) Sketch_InvalidateObject(o);
}

}  // namespace

void Pick_Begin(PickFilterFn filter, PickAcceptFn accept, void* record, PickRejectFn reject) {
  g.filter = filter;
  g.accept = accept;
  g.reject = reject;
  g.record = record;
  g.candidate = nullptr;
  g.candidateBitSet = false;
  g.refused = nullptr;
  TellNothingHovered();
}

void Pick_End() {
  if (g.candidate) {
    Unhighlight();
    g.candidate = nullptr;
    TellNothingHovered();
  }
  g.filter = nullptr;
  g.accept = nullptr;
  g.reject = nullptr;
  g.record = nullptr;
  g.refused = nullptr;
}

int32_t Pick_HoverAt(ShortPoint point) {
  if (!g_CurrentSketch) return 0;
  uint8_t flags = 0;
  SketchObject* hit = InteractHook_HitTest(point, nullptr, 1, &flags);
  if (flags & kHitOnlyByLabel) hit = nullptr;
  g.refused = nullptr;
  if (hit) {
    // The filter runs before the comparison with the candidate, so it is asked again on each
    // hover, even over the same object.
    if (g.filter && !g.filter(hit, g.record)) {
      g.refused = hit;
      hit = nullptr;
    }
  } else {
    if (!g.candidate) return 0;
    TellNothingHovered();
  }
  if (hit == g.candidate) return hit ? 1 : 0;
  Unhighlight();
  g.candidate = hit;
  if (!hit) return 0;
  if (!(hit->colourState & kColourStateHighlighted)) {
    hit->colourState |= kColourStateHighlighted;
    g.candidateBitSet = true;
  }
  Sketch_InvalidateObject(hit);
  return 1;
}

int32_t Pick_ClickAt(ShortPoint point, PickApplyFn* apply) {
  *apply = nullptr;
  // Hovering first makes the candidate match the click point, even when no pointer move came
  // before the click.
  Pick_HoverAt(point);
  if (g.candidate && g.accept) {
    *apply = g.accept(g.candidate, g.record);
    return 1;
  }
  if (!g.candidate && g.reject) {
    *apply = g.reject(g.refused, g.record);
    return 1;
  }
  return 0;
}

void Pick_ClearHover() {
  if (!g.candidate) return;
  TellNothingHovered();
  Unhighlight();
  g.candidate = nullptr;
}

SketchObject* Pick_Candidate() {
  return g.candidate;
}

SketchObject* Pick_SetHotObject(SketchObject* object) {
  SketchObject* previous = g.hot.object;
  if (object == previous) return previous;
  // The former object may have been deleted in the meantime, so it is touched only while it is
  // still in the sketch.
  if (previous && Obj_IsInSketch(previous)) {
    if (g.hot.labelShown) Label_SetShown(previous, 0, nullptr, 1);
    Sketch_InvalidateObject(previous);
    Obj_SetHidden(previous, g.hot.hiddenState, 0);
    if (g.hot.bitSet) previous->colourState &= ~kColourStateHighlighted;
  }
  g.hot = Hot{};
  if (!object) return previous;
  g.hot.object = object;
  // This must be read before the object is shown below, or its own hidden state would be lost.
  g.hot.hiddenState = object->hiddenState;
  KindPredicateFn followsGeometry = Sketch_Kind(object).hasLabel;
  if (object->label.state >= kLabelStateNamed && !Label_IsShown(object) && followsGeometry &&
      followsGeometry(object)) {
    Label_SetShown(object, 1, nullptr, 1);
    g.hot.labelShown = true;
  }
  Obj_SetHidden(object, kHiddenShown, 0);
  Sketch_InvalidateObject(object);
  if (!(object->colourState & kColourStateHighlighted)) {
    object->colourState |= kColourStateHighlighted;
    g.hot.bitSet = true;
  }
  return previous;
}

void Pick_Reset() {
  g = Picking{};
}
