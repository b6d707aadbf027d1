// Label geometry: measuring, placing along the object's path, dragging,
// showing, hit testing and drawing.
#include <cmath>
#include <cstring>

#include "engine/base/prefs.h"
#include "engine/base/print_transform.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/path_class.h"
#include "engine/sketch/dirty_area.h"
#include "platform/gdi/text_run.h"
#include "platform/host.h"
#include "text/labels.h"
#include "text/labels_internal.h"

namespace {

// How far the anchor may lie outside the label box.
constexpr int32_t kClampAcross = 8;
constexpr int32_t kClampDown = 5;
// Short of the 16-bit maximum of 32767, so a coordinate cut to it can be narrowed without
// wrapping.
constexpr int32_t kCoordLimit = 30000;
// Where along the parameter range a first anchor goes.
constexpr double kAnchorCircle = 0.875;
constexpr double kAnchorAxis = 0.05;
constexpr double kAnchorOther = 0.25;
constexpr double kSubscriptScale = 0.8;
// Stored parameter words of any path class.
constexpr int kStoredWordsMax = 8;

// The one label drag in progress. The pointer does not own the object, which must stay alive until
// Label_EndDrag; a null object means no drag.
struct LabelDrag {
  SketchObject* object;
  ShortPoint grab;  // pointer minus the label's top-left
};
LabelDrag g_drag{};

// Compares bits instead of values, because == would take 0.0 and -0.0 for the same and could not
// match a NaN pattern.
bool HasNoAnchor(double anchor) {
  uint64_t bits;
  std::memcpy(&bits, &anchor, sizeof bits);
  return bits == kLabelNoAnchorBits;
}

bool Visible(const SketchObject* o) {
  return o->hiddenState == kHiddenShown;
}

bool ShowsMovableLabel(SketchObject* o) {
  const KindPredicateFn slot = ObjectKindTable[o->kind].hasLabel;
  return slot && slot(o);
}

// Null when the object's class is invalid or its row names no path class; callers then use the
// centre of the bounds.
const PathClass* PathOf(const SketchObject* o) {
  if (!Obj_ClassValid(o->objClass)) return nullptr;
  const int32_t row = ObjectClassTable[o->objClass].pathClass;
  return row >= 0 && row < kPathClassCount ? &PathClassTable[row] : nullptr;
}

// Rounds halves away from zero (12.5 gives 13) and cuts 40000 to 30000. The first test is negated
// so that a NaN, which fails every comparison, leaves before lround.
int16_t Clamp16(double v) {
  if (!(v > -kCoordLimit)) return -kCoordLimit;  // NaN too
  if (v > kCoordLimit) return kCoordLimit;
  return static_cast<int16_t>(std::lround(v));
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
  return v < lo ? lo : v > hi ? hi : v;
}

// The rectangle the path's range is limited to: the sketch window when the
// sketch shows in a view.
const ShortRect* RangeRect() {
  if (!g_CurrentSketch || !Host_GetViewContext(g_CurrentSketch)) return nullptr;
  return &g_CurrentSketch->visibleRect;
}

// Sets the box from an anchor in screen pixels.
void SetBoxFromAnchor(SketchObject* o, double ax, double ay) {
  const int16_t x = Clamp16(ax);
  const int16_t y = Clamp16(ay);
  // The box is kept relative to the top-left of the object's bounds: anchor 120, offset 8 and
  // bounds.left 100 give 28. Readers of the box must add the bounds back.
  o->labelBox.x = static_cast<int16_t>(x + o->label.offsetX - o->bounds.left);
  o->labelBox.y = static_cast<int16_t>(y + o->label.offsetY - o->bounds.top);
}

void BoundsCentre(const SketchObject* o, double* x, double* y) {
  *x = (o->bounds.left + o->bounds.right) / 2;
  *y = (o->bounds.top + o->bounds.bottom) / 2;
}

// Draws one run; while printing at a scale, at its place on the tile.
void DrawRun(ViewContext* context, const char* text, int32_t length, const TextStyle* style,
             int32_t x, int32_t y, uint8_t colourState) {
  double px = x;
  double py = y;
  if (g_PrintScalesText) {
    px = Print_MapX(px);
    py = Print_MapY(py);
  }
  Win_DrawTextRun(context, text, length, style, Clamp16(px), Clamp16(py), colourState);
}

void (*g_markModified)() = nullptr;

// The current document changed (a sketch of no document changes none).
void MarkModified() {
  if (g_CurrentContainer && g_markModified) g_markModified();
}

}  // namespace

void Label_InstallModifiedHook(void (*markModified)()) {
  g_markModified = markModified;
}

void Label_ResetDragForTests() {
  g_drag = LabelDrag{};
}

// Sizes the box from the stored text and, with a subscript, also keeps the width of the part
// before the "[", where Label_Draw starts the subscript. mainWidth is left untouched without a
// subscript, so it may only be read when subscriptPos is above 0.
void Label_Measure(SketchObject* object) {
  LabelBlock& label = object->label;
  int32_t length = 0;
  // Level 0 asks for no assignment, so measuring reads the text as it stands.
  const char* text = Label_GetText(object, 0, &length);
  int16_t width = 0, height = 0;
  if (label.subscriptPos > 0) {
    Win_MeasureTextRun(text, label.subscriptPos, &object->textStyle, &width, &height);
    label.mainWidth = width;
  }
  // The closing "]" is left out: "A[1]" is measured as "A[1", all at full size.
  const int32_t measured = label.subscriptPos > 0 ? length - 1 : length;
  Win_MeasureTextRun(text, measured, &object->textStyle, &width, &height);
  // Room for the lowered subscript: a text 12 high gets a box of 16, and the subscript starts 16 /
  // 3 = 5 down.
  if (label.subscriptPos > 0) height = static_cast<int16_t>(height + height / 3);
  object->labelBox.width = width;
  object->labelBox.height = height;
}

// A width of -1 means not measured; Label_GetRect, Label_UpdatePosition and Label_Draw measure
// again when they meet it. The offsets are clamped after measuring because their limits depend on
// the box size. The box is not moved here; that is left to Label_UpdatePosition.
void Label_UpdateExtent(SketchObject* object) {
  if (Visible(object) && object->label.shown && object->exists) {
    Label_Measure(object);
    Label_ClampOffset(object);
  } else {
    object->labelBox.width = -1;
  }
}

// An offset is the label's top-left minus its anchor. For a box 20 wide, x may run from -28
// (anchor 8 pixels past the right edge) to 8 (anchor 8 pixels before the left edge). An unmeasured
// box counts as width 0, so measure first or the range comes out too narrow.
void Label_ClampOffset(SketchObject* object) {
  LabelBlock& label = object->label;
  const int32_t w = object->labelBox.width < 0 ? 0 : object->labelBox.width;
  const int32_t h = object->labelBox.height < 0 ? 0 : object->labelBox.height;
  label.offsetX = static_cast<int16_t>(Clamp(label.offsetX, -(w + kClampAcross), kClampAcross));
  label.offsetY = static_cast<int16_t>(Clamp(label.offsetY, -(h + kClampDown), kClampDown));
}

// Recomputes the box after the object moved: chooses an anchor if there is none yet, turns the
// anchor into a point on the path, then adds the offsets. The anchor is a path parameter, not a
// position, so the label follows the object as its shape changes.
void Label_UpdatePosition(SketchObject* object) {
  if (!Visible(object) || !object->exists || !object->label.shown) return;
  if (!ShowsMovableLabel(object)) return;
  if (object->labelBox.width < 0) Label_Measure(object);
  const PathClass* path = PathOf(object);
  if (!path) {
    double x, y;
    BoundsCentre(object, &x, &y);
    object->label.anchor = 0;
    SetBoxFromAnchor(object, x, y);
    return;
  }
  LabelBlock& label = object->label;
  if (HasNoAnchor(label.anchor)) {
    // No anchor is chosen while the change counter is 0; the marker stays, so a later call can
    // still choose one.
    if (object->changeCounter == 0) return;
    // For a locus the first anchor comes from a point of the path itself, which nearest then
    // converts into a parameter.
    if (object->kind == kKindLocus && path->randomPoint && path->nearest) {
      uint32_t stored[kStoredWordsMax] = {};
      double p[2] = {0, 0}, nearest[2] = {0, 0}, t = 0;
      path->randomPoint(object, 0, RangeRect(), stored, p);
      path->nearest(object, p, nearest, &t, stored);
      label.anchor = t;
    } else if (path->range) {
      // Stays 0 to 1 if the path's range call writes nothing. For a range of 2 to 6, an object
      // that is neither circle nor axis gets 2 + 0.25 * 4 = 3.
      double interval[2] = {0, 1};
      path->range(object, RangeRect(), interval);
      const double f = object->kind == kKindCircle ? kAnchorCircle
                       : object->kind == kKindAxis ? kAnchorAxis
                                                   : kAnchorOther;
      label.anchor = interval[0] + f * (interval[1] - interval[0]);
    }
  }
  double point[2] = {0, 0};
  int32_t ok = 0;
  if (path->pointAt) path->pointAt(object, &label.anchor, point, &ok);
  // When the anchor gives no point on the path, the path point nearest to the label's present
  // top-left takes over and its parameter becomes the new anchor, which keeps the label close to
  // where it was.
  if (!ok && path->nearest) {
    uint32_t stored[kStoredWordsMax] = {};
    const double from[2] = {static_cast<double>(object->bounds.left + object->labelBox.x),
                            static_cast<double>(object->bounds.top + object->labelBox.y)};
    double t = label.anchor;
    path->nearest(object, from, point, &t, stored);
    label.anchor = t;
  }
  SetBoxFromAnchor(object, point[0], point[1]);
}

// The reverse of Label_UpdatePosition: the path point nearest to the wanted corner becomes the
// anchor and the remaining distance the offset. Clamping may stop the label short of the request:
// corner (120, 90) with nearest point (100, 100) gives offsets 20 and -10, and x is then cut to 8,
// so the label lands at x 108.
void Label_PlaceAt(SketchObject* object, ShortPoint at) {
  double ax, ay;
  const PathClass* path = PathOf(object);
  if (!path || !path->nearest) {
    BoundsCentre(object, &ax, &ay);
  } else {
    uint32_t stored[kStoredWordsMax] = {};
    const double from[2] = {static_cast<double>(at.x), static_cast<double>(at.y)};
    double nearest[2] = {from[0], from[1]};
    double t = object->label.anchor;
    path->nearest(object, from, nearest, &t, stored);
    object->label.anchor = t;
    ax = nearest[0];
    ay = nearest[1];
  }
  // Rounded just as SetBoxFromAnchor rounds, so that anchor plus offset gives back the requested
  // pixel when nothing is clamped.
  const int16_t x = Clamp16(ax);
  const int16_t y = Clamp16(ay);
  object->label.offsetX = static_cast<int16_t>(Clamp(at.x - x, -kCoordLimit, kCoordLimit));
  object->label.offsetY = static_cast<int16_t>(Clamp(at.y - y, -kCoordLimit, kCoordLimit));
  Label_ClampOffset(object);
  // The box is compared, not the offsets or the anchor, so a drag step that leaves the label on
  // the same pixels does not mark the document modified.
  const LabelBox before = object->labelBox;
  SetBoxFromAnchor(object, ax, ay);
  if (before.x != object->labelBox.x || before.y != object->labelBox.y) {
    MarkModified();
  }
}

int Label_GetRect(SketchObject* object, ShortRect* rect) {
  if (!object->label.shown) return 0;
  if (object->labelBox.width < 0) Label_Measure(object);
  return Label_BoxRect(object, rect);
}

// Does nothing for a hidden label, so callers must invalidate before clearing the shown flag and
// after setting it.
void Label_Invalidate(SketchObject* object) {
  if (!object->exists || !Visible(object) || !object->label.shown) return;
  ShortRect rect;
  if (Label_GetRect(object, &rect)) Sketch_AddDirtyRect(&rect);
}

int32_t Label_HitTest(ShortPoint point, SketchObject* object) {
  ShortRect r;
  if (!Label_GetRect(object, &r)) return 0;
  return point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom;
}

// Does not test whether the label is shown; that is up to the caller.
void Label_Draw(ViewContext* context, SketchObject* object) {
  if (object->labelBox.width < 0) Label_Measure(object);
  const LabelBlock& label = object->label;
  int32_t length = 0;
  const char* text = Label_GetText(object, 0, &length);
  const int32_t x = object->bounds.left + object->labelBox.x;
  const int32_t y = object->bounds.top + object->labelBox.y;
  if (label.subscriptPos <= 0) {
    DrawRun(context, text, length, &object->textStyle, x, y, object->colourState);
    return;
  }
  // subscriptPos is the index of the "[" and so also the length of the text before it.
  DrawRun(context, text, label.subscriptPos, &object->textStyle, x, y, object->colourState);
  // A copy, so that the object's own style keeps its size. The scaled size is truncated: 12 points
  // become 9.
  TextStyle small = object->textStyle;
  small.pointSize = static_cast<int16_t>(small.pointSize * kSubscriptScale);
  // Skips the "["; the length passed below drops the "]" as well. For "A[12]" subscriptPos is 1,
  // start is 2 and 5 - 2 - 1 = 2 characters are drawn.
  const int32_t start = label.subscriptPos + 1;
  DrawRun(context, text + start, length - start - 1, &small, x + label.mainWidth,
          y + object->labelBox.height / 3, object->colourState);
}

// ------------------------------------------------------------------ drags

void Label_BeginDrag(SketchObject* object, ShortPoint pointer) {
  // Zeroed because Label_GetRect can answer 0 for a hidden label.
  ShortRect r{};
  Label_GetRect(object, &r);
  g_drag.object = object;
  g_drag.grab =
      ShortPoint{static_cast<int16_t>(pointer.x - r.left), static_cast<int16_t>(pointer.y - r.top)};
}

// Each move is worked out from the grab point of the drag's start, not from the previous move, so
// a label held back by clamping meets the pointer again when it returns.
void Label_DragTo(ShortPoint pointer) {
  SketchObject* o = g_drag.object;
  if (!o) return;
  // Marks the old area for redrawing before the move; the second call below marks the new one.
  Label_Invalidate(o);
  Label_PlaceAt(o, ShortPoint{static_cast<int16_t>(pointer.x - g_drag.grab.x),
                              static_cast<int16_t>(pointer.y - g_drag.grab.y)});
  Label_Invalidate(o);
}

void Label_EndDrag(ShortPoint pointer) {
  Label_DragTo(pointer);
  Label_EndDrag();
}

void Label_EndDrag() {
  g_drag.object = nullptr;
}

// ---------------------------------------------------------------- showing

namespace {

// Vertex labels a polygon interior shows instead of its own: all vertices
// visible, typed labels short (one character, or a letter and a digit or
// a prime).
bool VerticesTakeLabel(const SketchObject* polygon) {
  // The count leaves out the trailing parents that close the polygon, so the loop reads only the
  // first n parents.
  const int32_t n = Label_PolygonVertexCount(polygon);
  uint16_t count = 0;
  SketchObject** vertices = Obj_Parents(polygon, &count);
  for (int32_t i = 0; i < n; ++i) {
    SketchObject* v = vertices[i];
    if (!Visible(v)) return false;
    // Labels in other states pass whatever their length.
    if (v->label.state == kLabelStateUserTyped || v->label.state == kLabelStateBusy) {
      int32_t length = 0;
      const char* t = Label_GetText(v, 0, &length);
      // Only the second character is tested: "A1" and "A'" pass, "AB" does not.
      const auto c = static_cast<unsigned char>(length == 2 ? t[1] : 0);
      if (length != 1 && !(length == 2 && ((c >= '0' && c <= '9') || c == '\''))) return false;
    }
  }
  return true;
}

// A polygon interior whose label is its vertices' labels.
bool ShowsVertexLabels(const SketchObject* o) {
  // Once the polygon has reached kLabelStateShown or is shown itself, it is treated like any other
  // object with its own label.
  return Label_IsComposedPolygon(o) && o->label.state < kLabelStateShown && !o->label.shown;
}

void ShowParentLabelsOf(SketchObject* object, int depth) {
  uint16_t n = 0;
  SketchObject** parents = Obj_Parents(object, &n);
  // A type outside the table counts as having no flags.
  const uint32_t flags = object->type >= 0 && object->type < kCTypeCount
                             ? ConstructionTypeTable[object->type].flags
                             : 0;
  for (uint16_t i = (flags & kCTypeLabelSkipsFirst) ? 1 : 0; i < n; ++i) {
    SketchObject* p = parents[i];
    const uint32_t pf =
        p->type >= 0 && p->type < kCTypeCount ? ConstructionTypeTable[p->type].flags : 0;
    // A composed parent that has not reached kLabelStateShown is not shown itself; the walk goes
    // on to the parents its label is made of.
    const bool composed = (pf & kCTypeLabelFromParents) || Label_IsComposedPolygon(p);
    // The depth bound only guards a damaged, cyclic graph.
    if (p->label.state < kLabelStateShown && composed && depth < 64) {
      ShowParentLabelsOf(p, depth + 1);
    } else if (ShowsMovableLabel(p)) {
      Label_SetShown(p, 1, nullptr, 1);
    }
  }
}

}  // namespace

// A polygon standing for its vertices counts as shown only if all of them are visible and shown;
// with no vertices the answer is 0.
int32_t Label_IsShown(const SketchObject* object) {
  if (!ShowsVertexLabels(object)) return object->label.shown != 0;
  const int32_t n = Label_PolygonVertexCount(object);
  uint16_t count = 0;
  SketchObject** vertices = Obj_Parents(object, &count);
  for (int32_t i = 0; i < n; ++i) {
    if (!Visible(vertices[i]) || !vertices[i]->label.shown) return 0;
  }
  return n > 0;
}

int32_t Label_SetShown(SketchObject* object, int32_t show, const ShortPoint* click,
                       int32_t redraw) {
  LabelBlock& label = object->label;
  // The request goes to the vertices instead. The polygon's own flag stays as it was, and the
  // click point is dropped because it cannot place several labels.
  if (ShowsVertexLabels(object) && VerticesTakeLabel(object)) {
    const int32_t n = Label_PolygonVertexCount(object);
    uint16_t count = 0;
    SketchObject** vertices = Obj_Parents(object, &count);
    for (int32_t i = 0; i < n; ++i) Label_SetShown(vertices[i], show, nullptr, redraw);
    return 1;
  }
  const int32_t wasShown = label.shown;
  const bool visible = Visible(object);
  if (show) {
    // Gives the default style only to a label not yet shown or placed, so that showing it again
    // keeps a style set later. This must come before measuring, which uses the style.
    if (ObjectKindTable[object->kind].layoutClass == kLayoutLabel &&
        (label.state < kLabelStateShown || HasNoAnchor(label.anchor))) {
      object->textStyle = g_Prefs.defaultTextStyles[kLayoutLabel];
    }
    // Must precede Label_Measure, since it can give the label its text.
    Label_AssignByRule(object, kLabelStateShown, nullptr, 1, 0);
    if (visible) {
      Label_Measure(object);
      if (click) {
        // For a click at (200, 100) and a box of 30 by 12 the top-left asked for is (169, 87),
        // which puts the bottom-right corner at (199, 99).
        Label_PlaceAt(object,
                      ShortPoint{static_cast<int16_t>(click->x - (object->labelBox.width + 1)),
                                 static_cast<int16_t>(click->y - (object->labelBox.height + 1))});
      }
    }
  } else if (wasShown && visible && redraw) {
    // Done while the flag is still set, because Label_Invalidate ignores labels that are not
    // shown.
    Label_Invalidate(object);
  }
  const int32_t now = show ? 1 : 0;
  if (wasShown != now) {
    label.shown = now;
    MarkModified();
  }
  if (label.shown && visible) {
    // Extent first: it measures the box and clamps the offsets that Label_UpdatePosition then adds
    // to the anchor.
    Label_UpdateExtent(object);
    Label_UpdatePosition(object);
    if (redraw && !wasShown) Label_Invalidate(object);
  }
  return 1;
}

void Label_ShowParentLabels(SketchObject* object) {
  ShowParentLabelsOf(object, 0);
}

void Label_AutoLabelNewPoint(SketchObject* object) {
  if (!g_CurrentSketch || !g_CurrentSketch->prefs.labelNewPoints) return;
  if (object->kind != kKindPoint || !Visible(object)) return;
  Label_SetShown(object, 1, nullptr, 1);
}
