#include "engine/pending/mouse.h"

#include "engine/model/current_sketch.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "engine/pending/stand_in.h"

namespace {

int32_t g_trackingState = 0;

bool IsPathKind(int32_t kind) {
  return kind == kKindStraight || kind == kKindCircle || kind == kKindAxis || kind == kKindArc;
}

}  // namespace

int32_t Mouse_GetTrackingState() {
  return StandIn_Note("Mouse_GetTrackingState", nullptr, g_trackingState);
}

void Mouse_SetTrackingState(int32_t state) {
  StandIn_Note("Mouse_SetTrackingState", nullptr, state);
  g_trackingState = state;
}

SketchObject* Mouse_HitTest(ShortPoint point, SketchObject** second, int32_t includeUnselectable,
                            uint8_t* flags) {
  if (second) *second = nullptr;
  if (flags) *flags = 0;
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return nullptr;
  const ShortRect probe = {static_cast<int16_t>(point.x - 1), static_cast<int16_t>(point.y - 1),
                           static_cast<int16_t>(point.x + 2), static_cast<int16_t>(point.y + 2)};
  for (int32_t layer = kSketchLayerCount - 1; layer >= 1; --layer) {
    SketchObject* head = sketch->layerHeads[layer];
    if (!head) continue;
    SketchObject* o = head;
    do {
      const ShortRect& b = o->bounds;
      const bool overlaps = b.left < probe.right && probe.left < b.right && b.top < probe.bottom &&
                            probe.top < b.bottom;
      KindHitPointFn hit = ObjectKindTable[o->kind].hitPoint;
      if (o->exists && o->hiddenState == kHiddenShown && !o->toolPreview && overlaps &&
          (includeUnselectable || o->selectable) && (!hit || hit(point, o))) {
        if (flags && IsPathKind(o->kind)) *flags = kHitOnPath;
        return o;
      }
      o = o->layerNext;
    } while (o != head);
  }
  return nullptr;
}
void Mouse_Move(int32_t modifiers, ShortPoint, int32_t) {
  StandIn_Note("Mouse_Move", nullptr, modifiers);
}
void Mouse_ButtonDown(int32_t modifiers, ShortPoint) {
  StandIn_Note("Mouse_ButtonDown", nullptr, modifiers);
}
void Mouse_ButtonUp(int32_t modifiers, ShortPoint) {
  StandIn_Note("Mouse_ButtonUp", nullptr, modifiers);
}
void Mouse_DoubleClick(int32_t modifiers, ShortPoint) {
  StandIn_Note("Mouse_DoubleClick", nullptr, modifiers);
}
void Mouse_ForgetLastPoint() {
  StandIn_Note("Mouse_ForgetLastPoint", nullptr, 0);
}
int32_t Key_HandleAction(int32_t key, int32_t modifier) {
  return StandIn_Note("Key_HandleAction", nullptr, key * 16 + modifier);
}
int32_t Mouse_GetPointerShape() {
  return StandIn_Note("Mouse_GetPointerShape", nullptr, 0);
}
