// Layered rendering of the current sketch on screen, in print and into a
// metafile of the selection.
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/model/object.h"
#include "engine/sketch/sketch_internal.h"
#include "platform/host.h"
#include "platform/render/metafile_group.h"
#include "platform/render/render_state.h"
#include "platform/render/view_buffers.h"
#include "text/labels.h"
#include "text/text_editor.h"

namespace {

// How a layer shows its selection: 0 highlights drawn before the layer's
// objects, 1 after them, 2 after them and standing in for the objects.
constexpr int32_t kRenderLayerModes[kSketchLayerCount] = {0, 2, 1, 1, 2, 0, 0, 2, 1, 1, 0, 0};

// Highlighted objects of a layer drawn after the others, at most this many.
constexpr int kDeferredPerLayer = 2;

bool Render_Meets(const ShortRect& box, const ShortRect& area) {
  return Geom_RectsOverlap(&box, &area) != 0;
}

// Calls `visit` for each object of a layer's ring, from the head through the
// previous-in-ring links.
template <typename Visit>
void Render_WalkRing(Sketch* sketch, int32_t layer, Visit visit) {
  SketchObject* head = sketch->layerHeads[layer];
  if (!head) return;
  SketchObject* object = head;
  do {
    SketchObject* before = object->layerPrev;
    // The next object is fetched while this one draws.
    __builtin_prefetch(before);
    visit(object);
    object = before;
  } while (object && object != kObjUnlinked && object != head);
}

void Render_DrawLabelOf(ViewContext* context, SketchObject* object) {
  if (!Sketch_OwnLabelShown(object)) return;
  const KindDrawFn drawer = Sketch_LabelDrawer();
  (drawer ? drawer : Label_Draw)(context, object);
}

}  // namespace

void Sketch_DrawLayerHighlights(ViewContext* context, const ShortRect* area, int32_t layer) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || layer < 0 || layer >= kSketchLayerCount) return;
  // Nothing selected: no ring to walk.
  if (!sketch->selection) return;
  bool penSelected = false;
  Render_WalkRing(sketch, layer, [&](SketchObject* object) {
    if (!Sketch_ObjectSelected(object) || !object->exists) return;
    if (!Render_Meets(object->bounds, *area)) return;
    KindDrawFn look = Sketch_Kind(object).drawSelected;
    if (!look) return;
    if (!penSelected) {
      Render_SetLayerHighlightPen(context, layer, 1);
      penSelected = true;
    }
    look(context, object);
  });
  if (penSelected) Render_SetLayerHighlightPen(context, layer, 0);
}

void Sketch_Render(ViewContext* context, const ShortRect* area, int32_t mode, double printScale) {
  (void)printScale;  // print-draw slots read the printing globals
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || !area) return;
  ShortRect accumulated = kShortRectEmpty;
  if (sketch->captionEditor) TextEd_GetFrameRect(sketch->captionEditor, &accumulated);
  if (mode != kRenderMetafile && Rect_IsEmpty(*area)) return;
  const ShortRect grown = Sketch_GrowRect(*area, 7);

  for (int32_t layer = 1; layer < kSketchLayerCount; ++layer) {
    const int32_t highlightMode = kRenderLayerModes[layer];
    bool drewAny = false;
    bool metSelected = false;
    SketchObject* deferred[kDeferredPerLayer];
    int deferredCount = 0;

    Render_WalkRing(sketch, layer, [&](SketchObject* object) {
      if (!Sketch_ObjectShown(object)) return;
      // The second extent (where the kind keeps one) counts for the content
      // extents only; whether the object is drawn depends on its bounds.
      if (mode == kRenderScreen) {
        const ShortRect extent = Sketch_ObjectExtent(object);
        Geom_RectUnion(&extent, &accumulated);
      }
      ShortRect box = object->bounds;
      ShortRect label;
      if (Label_GetRect(object, &label)) {
        Geom_RectUnion(&label, &accumulated);
        Geom_RectUnion(&label, &box);
      }
      if (!Render_Meets(box, grown)) return;
      const ObjectKind& kind = Sketch_Kind(object);

      if (mode != kRenderScreen) {
        if (!kind.drawForPrint) return;
        if (mode == kRenderMetafile) {
          if (!Sketch_ObjectSelected(object)) return;
          Win_BeginMetafileGroup(context, 0, &object->bounds);
        }
        kind.drawForPrint(context, object);
        if (mode == kRenderMetafile) Win_EndMetafileGroup(context);
        Render_DrawLabelOf(context, object);
        return;
      }

      if (!drewAny) {
        drewAny = true;
        if (highlightMode == 0) Sketch_DrawLayerHighlights(context, &grown, layer);
      }
      const bool selected = Sketch_ObjectSelected(object);
      if (selected) metSelected = true;
      if (selected && highlightMode == 2) {
        // Its highlight stands in for it.
      } else if ((object->colourState & kColourStateHighlighted) &&
                 deferredCount < kDeferredPerLayer) {
        deferred[deferredCount++] = object;
      } else if (kind.draw) {
        kind.draw(context, object);
      }
      if (object->traced && object->motionRole) Sketch_DrawTrace(context, object);
      Render_DrawLabelOf(context, object);
    });

    if (mode != kRenderScreen) continue;
    while (deferredCount > 0) {
      SketchObject* object = deferred[--deferredCount];
      if (KindDrawFn draw = Sketch_Kind(object).draw) draw(context, object);
    }
    if (metSelected && highlightMode != 0) Sketch_DrawLayerHighlights(context, &grown, layer);
  }

  if (mode != kRenderScreen) return;
  Obj_RunDrawHooks(area, context);
  if (!Rect_Equal(accumulated, sketch->extents)) {
    sketch->extents = accumulated;
    Host_ScheduleViewExtents();
  }
}

void Sketch_Draw(ViewContext* context, const ShortRect* area) {
  Sketch_Render(context, area, kRenderScreen, 1.0);
}

void Sketch_Print(ViewContext* context, const ShortRect* area, double printScale) {
  Sketch_Render(context, area, kRenderPrint, printScale);
}

void Sketch_ExportMetafile(ViewContext* context) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return;
  ViewBuf_SyncVisibleRect(sketch);
  ShortRect area = sketch->extents;
  Geom_RectIntersect(&sketch->visibleRect, &area);
  Sketch_Render(context, &area, kRenderMetafile, 1.0);
}
