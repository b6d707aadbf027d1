// The mouse dispatcher's state machine: presses by tool, the tracking
// states until the release, double clicks, and the hover feedback while no
// button is down.
#include "interact/mouse.h"

#include <cstdlib>

#include "engine/base/alert.h"
#include "engine/base/engine_requests.h"
#include "engine/base/mem.h"
#include "engine/commands/locus_commands.h"
#include "engine/commands/table_commands.h"
#include "engine/commands/text_merge.h"
#include "engine/doc/sketch.h"
#include "engine/graph/depgraph.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_recompute.h"
#include "engine/graph/obj_sketch.h"
#include "engine/kinds/coord_system.h"
#include "engine/kinds/picture.h"
#include "engine/kinds/straight.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/sketch_internal.h"
#include "engine/sketch/undo.h"
#include "interact/buttons.h"
#include "interact/caption_editing.h"
#include "interact/cmd_state.h"
#include "interact/func_commands.h"
#include "interact/mode_bits.h"
#include "interact/motion.h"
#include "interact/mouse_hint.h"
#include "interact/mouse_internal.h"
#include "interact/param_commands.h"
#include "interact/prop_sheet.h"
#include "interact/toolbox.h"
#include "interact/tools.h"
#include "interact/ui_items.h"
#include "measure/parameters.h"
#include "platform/host.h"
#include "platform/menus/menu_build.h"
#include "platform/render/overlay_frames.h"
#include "platform/render/view_buffers.h"
#include "platform/services.h"
#include "platform/status_hint.h"
#include "text/captions.h"
#include "text/labels.h"

namespace {

constexpr int32_t kPromptGroup = 16;

// Confirmations carried from one press to the next.
enum : int32_t {
  // A press on something that needs confirming only records the reason in g.pending.
  // Mouse_ButtonDown moves it to g.previousPending and clears it at each press that gets past the
  // low memory test, so a confirmation holds for the directly following press alone. For example,
  // a first press on merged text sets kPendingMergedText, the next one on merged text finds it in
  // previousPending and asks about splitting, while a press elsewhere in between discards it.
  kPendingNone = 0,
  kPendingMergedText = 1,
  kPendingFixedAxis = 2,
  kPendingAnalytic = 3,
};

// Alerts of the dispatcher.
constexpr int32_t kAlertCannotDrag = 136;
constexpr int32_t kAlertFixedAxis = 142;
constexpr int32_t kAlertTextNotEditable = 129;

// What a double click may act on: the click before it.
struct ClickMemory {
  Sketch* sketch;
  int32_t tool;
  // The sketch's change counter at the time of the click. ClickStillApplies compares it before it
  // looks into an object remembered by an arrow press, so a pointer from before a construction
  // change is not followed.
  uint32_t constructionChanges;
  // When two objects lie under the press, object is the one the hit test gave as second and other
  // is the first hit. The release selects the first hit, so a double click has to deselect other
  // before it acts on object.
  SketchObject* object;
  SketchObject* other;
  int32_t onLabel;
};

// All that lasts from one mouse event to the next. The state field decides which of the others
// mean something: tracked goes with a held button or a label, pressed and second with an arrow
// press, frame with a marquee or a text box.
struct MouseState {
  int32_t state = kTrackIdle;
  int32_t savedState = kTrackIdle;  // restored after Alt scrolling
  bool buttonDown = false;
  ShortPoint pointer{0, 0};
  ShortPoint press{0, 0};
  SketchObject* tracked = nullptr;  // the held button, the moved label
  SketchObject* pressed = nullptr;
  SketchObject* second = nullptr;
  bool shiftAtPress = false;
  SketchObject* axis = nullptr;  // axis-tick drag
  ShortRect frame = kShortRectEmpty;
  int32_t frameDotted = 0;
  // The selection as it was when the marquee began, or 0 if nothing was selected. BeginMarquee
  // fills it and EndMarquee frees it.
  ObjList savedSelection = 0;
  DrawHook hook{};
  bool hookInstalled = false;
  Deadline deadline = 0;
  ShortPoint lastPoint{kMouseNoPoint, kMouseNoPoint};
  uint8_t lastModifiers = 0;
  int32_t lastTool = 0;
  int32_t lastFrames = 0;
  int32_t shape = kShapeArrow;
  ClickMemory click{};
  bool clickValid = false;
  // Set while a double click's own press is under way. On a release over two objects it makes
  // Mouse_ButtonUp deselect the second instead of swapping the two; the common end of the release
  // clears it.
  bool doubleFlag = false;
  int32_t pending = kPendingNone;
  int32_t previousPending = kPendingNone;
  // A click has ended the tool's application while the button is still down. Until the release,
  // ToolMove starts no new application, as otherwise the rest of the same press would begin
  // another one.
  bool toolReleasePending = false;
  ShortPoint lastToolPoint{kMouseNoPoint, kMouseNoPoint};
};
MouseState g;

bool Shift(uint8_t modifiers) {
  return (modifiers & kMouseShift) != 0;
}

// Relies on the arrow tools being numbered in one unbroken run from kToolTranslate. BeginArrowDrag
// subtracts the same constant to get the drag mode.
bool IsArrow(int32_t tool) {
  return tool >= kToolTranslate && tool <= kToolDilate;
}

bool IsConstructionTool(int32_t tool) {
  return (tool >= kToolPoint && tool <= kToolLine) || tool == kToolCustom || tool == kToolSlotId;
}

// Each axis is tested by itself, and a distance of exactly kMouseDragSlop is not yet a move. A
// diagonal move therefore counts as soon as either its x or its y part exceeds the slop.
bool Moved(ShortPoint from, ShortPoint to) {
  return std::abs(to.x - from.x) > kMouseDragSlop || std::abs(to.y - from.y) > kMouseDragSlop;
}

void Prompt(int32_t item) {
  Fmt_ShowToolPrompt(kPromptGroup, item);
}

void RedrawDirty() {
  ViewBuf_RedrawDirty(1);
}

// Draws the selection rectangle (dashed) or the text box being drawn
// (dotted) over the repainted page. Their area is marked dirty whenever
// they change, so each paint draws them once over fresh pixels and a
// repaint after the hook is gone leaves nothing of them.
void FrameHook(DrawHook*, const ShortRect*, ViewContext* context) {
  if (!context || Geom_RectIsEmpty(&g.frame)) return;
  if (g.frameDotted) {
    ViewBuf_DrawDottedFrame(&g.frame, 0, context, 0);
  } else {
    ViewBuf_DrawMarquee(&g.frame, 0, context);
  }
}

// The frame starts empty, so nothing is drawn until the first move gives it a size. A hook that is
// already installed is kept, since g.hook is a single record and must not be added twice.
void InstallFrame(int32_t dotted) {
  g.frame = kShortRectEmpty;
  g.frameDotted = dotted;
  if (g.hookInstalled) return;
  Obj_AddDrawHook(&g.hook, FrameHook, g_CurrentSketch);
  g.hookInstalled = true;
}

// Empties the frame without marking its area dirty. Callers have to call InvalidateFrame on
// g.frame first, or the last rectangle drawn would stay on the page.
void RemoveFrame() {
  if (g.hookInstalled) Obj_RemoveDrawHook(&g.hook);
  g.hookInstalled = false;
  g.frame = kShortRectEmpty;
}

// The frame's pixels: its rectangle one wider on every side for the pen.
void InvalidateFrame(const ShortRect& rect) {
  if (Geom_RectIsEmpty(&rect)) return;
  // Works on a copy because the inset changes the rectangle in place and the caller often passes
  // g.frame itself. The empty case has to leave earlier: growing an empty rectangle would turn it
  // into a real dirty area.
  ShortRect area = rect;
  Geom_RectInset(&area, -2, -2);
  Sketch_AddDirtyRect(&area);
}

// Lets the user drag in any direction. A press at (50, 20) with the pointer at (10, 60) gives left
// 10, top 20, right 50, bottom 60.
ShortRect NormalisedRect(ShortPoint a, ShortPoint b) {
  ShortRect r;
  r.left = a.x < b.x ? a.x : b.x;
  r.right = a.x < b.x ? b.x : a.x;
  r.top = a.y < b.y ? a.y : b.y;
  r.bottom = a.y < b.y ? b.y : a.y;
  return r;
}

void ForgetClick() {
  g.clickValid = false;
  g.click = {};
}

void RememberClick(SketchObject* object, SketchObject* other, int32_t onLabel) {
  g.click = {g_CurrentSketch, Tool_GetType(), g_CurrentSketch->constructionChanges,
             object,          other,          onLabel};
  g.clickValid = true;
}

// -------------------------------------------------------------- arrows

void BeginMarquee() {
  if (Engine_LowMemoryAlert()) return;
  ObjList saved = 0;
  uint16_t count = 0;
  if (g_CurrentSketch->selection && !Sel_GetArray(&count, &saved, 0)) return;
  g.savedSelection = saved;
  InstallFrame(0);
  g.state = kTrackMarquee;
}

void EndMarquee() {
  InvalidateFrame(g.frame);
  ObjList_Free(&g.savedSelection);
  RemoveFrame();
}

// The intersection point the press is on, made now; null when it cannot be.
SketchObject* MakeCrossingPoint() {
  SketchObject* first = nullptr;
  SketchObject* second = nullptr;
  int32_t type = 0;
  Mouse_GetIntersectionCandidate(&first, &second, &type, nullptr);
  if (!first || !second) return nullptr;
  ObjList parents = 0;
  if (!ObjList_New(2, 0, &parents)) return nullptr;
  ObjList_Append(&parents, first);
  ObjList_Append(&parents, second);
  ObjCreationStatus status = 0;
  SketchObject* point = Obj_Create(type, nullptr, parents, 0, 1, 1, &status);
  if (!point) return nullptr;
  Obj_RecomputeAndInvalidate(point);
  // Only a point reported as new gets an automatic label; with any other status the labelling of
  // the returned point is left alone.
  if (status == kCreationNew) Label_AutoLabelNewPoint(point);
  Sketch_InvalidateObject(point);
  return point;
}

// Turns the hit test's flags into a tracking state. Handles, labels and buttons go straight into a
// state of their own, whereas a plain object waits in kTrackArrowPress, because only later events
// tell whether the press is a click (Mouse_ButtonUp) or a drag (TrackDrag). When a drag cannot
// begin, the state stays idle and the release does nothing special.
void ArrowPress(uint8_t modifiers, ShortPoint point) {
  if (g.state != kTrackIdle) return;
  SketchObject* second = nullptr;
  uint8_t flags = 0;
  SketchObject* hit = Mouse_HitTest(point, &second, 0, &flags);
  g.press = point;
  g.axis = nullptr;
  if (!hit) {
    // Shift keeps the present selection, which BeginMarquee then copies. The clearing must come
    // first, or the copy would hold the objects that are being deselected.
    if (!Shift(modifiers)) Sel_Clear();
    g.frame = kShortRectEmpty;
    BeginMarquee();
    return;
  }
  if (flags & kHitNearCrossing) {
    // The new point takes the place of the hit, with no second object and no flags, so the code
    // below selects and drags it like a point that was already there.
    hit = MakeCrossingPoint();
    if (!hit) return;
    second = nullptr;
    flags = 0;
  } else if (flags & kHitButtonArea) {
    g.tracked = hit;
    g.state = kTrackButton;
    Button_SetPressedLook(hit, 1);
    return;
  } else if (flags & kHitDomainEnd) {
    if (Locus_BeginDomainDrag(hit, point)) g.state = kTrackDomainEnd;
    return;
  } else if (flags & kHitPictureHandle) {
    if (Picture_BeginResize(hit, point)) g.state = kTrackPictureResize;
    return;
  } else if (flags & kHitWidthHandle) {
    if (Caption_BeginWidthDrag(hit, point)) g.state = kTrackWidthHandle;
    return;
  } else if (flags & kHitLabel) {
    g.tracked = hit;
    g.state = kTrackLabel;
    Label_BeginDrag(hit, point);
    RememberClick(hit, nullptr, 1);
    return;
  } else if (flags & kHitAxisTick) {
    if (!Straight_GetAxisSystem(hit)) {
      // An axis of fixed unit length cannot be scaled; the second try says so.
      if (g.previousPending == kPendingFixedAxis) {
        Alert_Show(kAlertFixedAxis, 1);
      } else {
        g.pending = kPendingFixedAxis;
      }
      return;
    }
    g.axis = hit;
  }
  g.state = kTrackArrowPress;
  Win_SetDeadline(&g.deadline, static_cast<uint32_t>(kMouseDragDelayMs));
  if (g.axis) return;
  g.pressed = hit;
  g.second = second;
  g.shiftAtPress = Shift(modifiers);
  // A lone unselected object is selected at the press. With two objects under the pointer the
  // choice waits for the release, as the press may still turn into a drag of the whole selection.
  if (!Sel_IsSelected(hit) && !second) Sel_Add(hit);
  if (second && second != hit) {
    RememberClick(second, hit, 0);
  } else {
    RememberClick(hit, nullptr, (flags & kHitLabel) ? 1 : 0);
  }
}

// The press became a drag: plan it and hand it to the motion engine.
void BeginArrowDrag() {
  SketchObject* first;
  const bool whole = g.shiftAtPress || g.second;
  if (g.axis) {
    // The tick follows the pointer by moving the axis's unit point alone:
    // the origin stays, so the system rescales instead of moving.
    first = nullptr;
    if (!Straight_GetAxisUnitPoint(g.axis, &first)) {
      g.state = kTrackIdle;
      return;
    }
    first->scratch = nullptr;
  } else if (whole) {
    first = Sel_ToChain();
  } else {
    Sel_Clear();
    first = g.pressed;
    // Clearing scratch makes the object a chain of one, the same form that Sel_ToChain gives for a
    // selection.
    first->scratch = nullptr;
  }
  // Idle is set before the steps that can fail, so each early return below leaves no half-begun
  // drag behind for the next move or release.
  g.state = kTrackIdle;
  if (!first) return;
  // 0 for kToolTranslate, counting up through the arrow tools. The same number picks the undo
  // label, so the labels from kUndoLabelTranslate on must keep the order of the tools.
  const int32_t mode = Tool_GetType() - kToolTranslate;
  DragEntry* steps = nullptr;
  DragPlanEntry* plan = nullptr;
  if (!DepGraph_PlanDrag(first, mode, &steps, &plan)) {
    Alert_Show(kAlertCannotDrag, 1);
    return;
  }
  // The plan is not needed beyond this point; only the steps are passed on to Motion_BeginDrag.
  Mem_Free(plan);
  UndoHeader label{kUndoLabelTranslate + mode, kUndoFormFromSelection, 0, nullptr};
  if (g.axis) {
    label = {kUndoLabelRescale, kUndoFormNone, 0, nullptr};
  } else if (!g_CurrentSketch->selection && g.pressed) {
    // Dragging a single object emptied the selection above; the object is selected again only now
    // that the drag has been planned.
    Sel_Add(g.pressed);
  }
  if (!Motion_BeginDrag(g.press, steps, &label, g.axis)) return;
  if (!g.axis) Status_ClearHint(0);
  g.state = kTrackDragging;
  // The drag is anchored at the press, not at the place where it was recognised. Tracking the
  // current pointer at once makes up the distance: after a press at x 100 recognised at x 106, the
  // objects move by 6 straight away.
  Motion_TrackPointer(g.pointer);
}

// -------------------------------------------------------------- tools

void ToolMove(uint8_t modifiers, ShortPoint point) {
  if (g.state != kTrackTool) {
    if (g.toolReleasePending) return;
    if (!Moved(g.lastToolPoint, point)) return;
    if (!Tool_Begin()) return;
  }
  if ((modifiers & kMouseAlt) && !g.buttonDown) {
    Tool_TrackPointerNow();
    g.shape = kShapeAltScroll;
    Prompt(kPromptStartScrolling);
  } else {
    Tool_Track(point, Shift(modifiers) ? 1 : 0);
    g.lastToolPoint = point;
  }
  RedrawDirty();
}

// Called for presses and, while an application runs, for releases too. A press with no application
// running first begins one through ToolMove and then clicks at the same point. The state is read
// again after each tool call, because the application may have failed to start or may have ended.
void ToolPress(uint8_t modifiers, ShortPoint point) {
  if (g.state != kTrackTool) {
    // The first press of an application starts it and places the ghost.
    const bool releasePending = g.toolReleasePending;
    // Puts the last tool point out of reach, so that the slop test in ToolMove lets this press
    // begin an application even if the pointer has not moved since the last one.
    g.lastToolPoint.x = kMouseNoPoint;
    g.toolReleasePending = false;
    ToolMove(modifiers, point);
    if (releasePending || g.state != kTrackTool) return;
  }
  Tool_Click(point, Shift(modifiers) ? 1 : 0, (modifiers & kMouseSnap) ? 1 : 0);
  // When the click ended the application during a press, the button is still down and its release
  // is waited for. On a release buttonDown is already false, so nothing is left pending.
  if (g.state != kTrackTool) g.toolReleasePending = g.buttonDown;
}

// -------------------------------------------------------------- text tool

// The caption editor of the current sketch, or null.
TextEditor* Editor() {
  return g_CurrentSketch ? g_CurrentSketch->captionEditor : nullptr;
}

// A press outside the editor's frame only ends the editing; it is used up and does not also act on
// the object under it. Inside, the state changes only if the editor wants to follow the drag.
void EditorPress(uint8_t modifiers, ShortPoint point) {
  TextEditor* editor = Editor();
  const int32_t where = CapEdit_HitFrame(editor, point);
  if (where == kCapEditOutside) {
    Motion_CancelMode(kModeTextEditing);
  } else if (where == kCapEditCorner) {
    TextEd_DragWrapWidth(editor, point);
    g.state = kTrackEditorWrapWidth;
  } else if (TextEd_TrackMouse(editor, point, Shift(modifiers) ? 1 : 0)) {
    g.state = kTrackEditorSelection;
  }
}

// A move of a press in the caption editor. The editor may have ended since
// the press (a key, a command): then the move does nothing.
void EditorDrag() {
  TextEditor* editor = Editor();
  if (!editor) return;
  if (g.state == kTrackEditorWrapWidth) {
    TextEd_DragWrapWidthTo(editor, g.pointer);
  } else {
    TextEd_DragTo(editor, g.pointer);
  }
}

// Looks for a target in a fixed order: the open editor, a label, then the object under the point.
// An object with a text layout is handled by its layout class, and anything else counts as empty
// page, where a single press may become a drawn text box. With isDouble set, labels, values and
// buttons open their property sheet.
void TextToolPress(uint8_t modifiers, ShortPoint point, bool isDouble) {
  if (Editor()) {
    EditorPress(modifiers, point);
    return;
  }
  if (SketchObject* owner = Mouse_HitLabel(point)) {
    if (isDouble) {
      // The button counts as released before the property sheet runs, so a release that arrives
      // later is ignored by Mouse_ButtonUp. The same is done before the other sheets below.
      g.buttonDown = false;
      PropSheet_Run(owner, 1);
    } else {
      g.tracked = owner;
      g.state = kTrackLabel;
      Label_BeginDrag(owner, point);
    }
    return;
  }
  uint8_t flags = 0;
  SketchObject* hit = Mouse_HitTest(point, nullptr, 1, &flags);
  // Labels were dealt with above, so a hit that is still only a label or an axis tick counts as
  // empty page.
  if (hit && (flags & (kHitLabel | kHitAxisTick))) hit = nullptr;
  const int32_t layout = hit ? Sketch_Kind(hit).layoutClass : kLayoutNoText;
  if (hit && layout != kLayoutTable && layout != kLayoutNoText) {
    KindPredicateFn carries = Sketch_Kind(hit).hasLabel;
    if (carries && carries(hit) && layout == kLayoutLabel) {
      if (!isDouble) {
        Label_SetShown(hit, Label_IsShown(hit) ? 0 : 1, nullptr, 1);
        if (Sel_IsSelected(hit)) {
          Ui_InvalidateGroup(1);
          Ui_InvalidateGroup(14);
        }
      } else {
        Label_SetShown(hit, 1, nullptr, 1);
        g.buttonDown = false;
        PropSheet_Run(hit, 1);
      }
      return;
    }
    switch (layout) {
      case kLayoutTextBox:
        if (Obj_ClassIsA(hit->objClass, kClassAnalyticMeasurement)) {
          if (g.previousPending == kPendingAnalytic) {
            Alert_Show(kAlertTextNotEditable, 1);
          } else {
            g.pending = kPendingAnalytic;
          }
        } else if (Obj_ClassIsA(hit->objClass, kClassMergedText)) {
          if (g.previousPending == kPendingMergedText) {
            Caption_ConfirmSplitText(hit);
          } else {
            g.pending = kPendingMergedText;
          }
        } else if (flags & kHitWidthHandle) {
          if (Caption_BeginWidthDrag(hit, point)) g.state = kTrackWidthHandle;
        } else if (CapEdit_Begin(hit, 0, 0) == 0 && Editor()) {
          EditorPress(modifiers, point);
        }
        return;
      case kLayoutValueCaption:
        if (!isDouble) return;
        if (Obj_ClassIsA(hit->objClass, kClassValue) ||
            Obj_ClassIsA(hit->objClass, kClassFunction)) {
          g.buttonDown = false;
          PropSheet_Run(hit, 0);
        } else {
          Alert_Show(kAlertTextNotEditable, 1);
        }
        return;
      case kLayoutButton:
        if (isDouble) {
          g.buttonDown = false;
          PropSheet_Run(hit, 0);
        }
        return;
      default:
        return;
    }
  }
  if (isDouble) {
    if (Caption_CreateTextAt(point, 0, 0) && Editor()) EditorPress(modifiers, point);
    return;
  }
  g.press = point;
  g.state = kTrackTextPress;
  Win_SetDeadline(&g.deadline, static_cast<uint32_t>(kMouseDragDelayMs));
}

// Text box sizes from the frame the user drew.
constexpr int32_t kTextBoxWidthInset = 11;
constexpr int32_t kTextBoxMinWidth = 10;
constexpr int32_t kTextBoxHeightInset = 6;

// The insets turn the drawn frame into a text size: a frame of 111 by 46 gives 100 by 40. A frame
// 20 wide leaves 9, which is below the minimum of 10, so the width becomes automatic; one 21 wide
// leaves 10 and keeps it.
void CreateTextFromFrame() {
  const ShortRect r = g.frame;
  if (Geom_RectIsEmpty(&r)) return;
  int32_t width = (r.right - r.left) - kTextBoxWidthInset;
  if (width < kTextBoxMinWidth) width = 0;  // automatic width
  const int32_t height = (r.bottom - r.top) - kTextBoxHeightInset;
  const ShortPoint at{static_cast<int16_t>(r.left - 3), static_cast<int16_t>(r.top - 1)};
  Caption_CreateTextAt(at, width, height);
}

// -------------------------------------------------------------- tracking

void TrackFrame(bool rebuildSelection) {
  const ShortRect rect = NormalisedRect(g.press, g.pointer);
  const bool changed = rect.left != g.frame.left || rect.top != g.frame.top ||
                       rect.right != g.frame.right || rect.bottom != g.frame.bottom;
  if (changed) {
    // Both the old and the new area are marked dirty: the old one to wipe the previous outline,
    // the new one to have the hook draw there.
    InvalidateFrame(g.frame);
    InvalidateFrame(rect);
    g.frame = rect;
  }
  if (!rebuildSelection) return;
  // While motions run, objects can enter or leave a frame that stands still, so the selection is
  // worked out again even without a change of the rectangle. Mouse_Move lets such calls through
  // when the frame count has advanced.
  if (changed || (Mode_Bits() & kModeMotionsRun)) Mouse_MarqueeSelect(&g.frame);
}

void TrackDrag(uint8_t modifiers) {
  switch (g.state) {
    case kTrackArrowPress:
      if (!Moved(g.press, g.pointer) && !Win_DeadlinePassed(g.deadline)) return;
      BeginArrowDrag();
      return;
    case kTrackDragging:
      Motion_TrackPointer(g.pointer);
      return;
    case kTrackButton: {
      const int32_t inside = Button_HitPressArea(g.tracked, g.pointer);
      // The look changes only when the pointer crosses the button's edge. It also decides the
      // release: Mouse_ButtonUp performs the button only if it still looks pressed, so sliding off
      // cancels the press.
      if (inside != Button_IsPressedLook(g.tracked)) Button_SetPressedLook(g.tracked, inside);
      return;
    }
    case kTrackLabel:
      Label_DragTo(g.pointer);
      return;
    case kTrackMarquee:
      TrackFrame(true);
      return;
    case kTrackAltScroll: {
      Sketch* active = g_ActiveSketch ? g_ActiveSketch : g_CurrentSketch;
      // The page moves with the pointer, so the visible edge moves the opposite way. With the
      // press at x 200, the visible left edge at 50 and the pointer now at 180, the new left edge
      // is 70.
      const int32_t x = g.press.x + active->visibleRect.left - g.pointer.x;
      const int32_t y = g.press.y + active->visibleRect.top - g.pointer.y;
      Host_ScrollSketchTo(static_cast<int16_t>(x), static_cast<int16_t>(y));
      return;
    }
    case kTrackDomainEnd:
      Locus_DragDomainTo(g.pointer);
      return;
    case kTrackPictureResize:
      Picture_ResizeTo(g.pointer, (modifiers & kMouseSnap) ? 1 : 0);
      return;
    case kTrackTool:
      ToolMove(modifiers, g.pointer);
      return;
    case kTrackTextPress:
      if (!Moved(g.press, g.pointer) && !Win_DeadlinePassed(g.deadline)) return;
      g.state = kTrackTextBox;
      InstallFrame(1);
      // The frame follows from this move on, so that a release right after
      // it still has the box the user drew.
      TrackFrame(false);
      return;
    case kTrackTextBox:
      TrackFrame(false);
      return;
    case kTrackWidthHandle:
      Caption_DragWidth(g.pointer);
      return;
    case kTrackEditorSelection:
    case kTrackEditorWrapWidth:
      EditorDrag();
      return;
    default:
      return;
  }
}

// Deselects the remembered other object of a double click, so that the
// release does not act on the arrow's second.
void DropSecondSelection() {
  if (g.click.other && Sel_IsSelected(g.click.other)) Sel_Remove(g.click.other);
  g.doubleFlag = true;
}

// The remembered click still stands under the point.
bool ClickStillApplies(ShortPoint point, int32_t tool) {
  if (!g.clickValid || g.click.sketch != g_CurrentSketch || g.click.tool != tool) return false;
  if (tool == kToolText) return true;
  if (g.click.constructionChanges != g_CurrentSketch->constructionChanges) return false;
  if (g.click.onLabel && g.click.object) {
    ShortRect rect;
    return Label_GetRect(g.click.object, &rect) && Geom_PointInRect(&point, &rect);
  }
  SketchObject* o = g.click.object;
  if (!o || !Obj_IsInSketch(o) || !Sketch_ObjectShown(o) || o->toolPreview) return false;
  // A small box around the point, for x 100 from 99 to 102, rules out objects whose bounds are not
  // near before the kind's exact hit test is asked.
  const ShortRect probe = {static_cast<int16_t>(point.x - 1), static_cast<int16_t>(point.y - 1),
                           static_cast<int16_t>(point.x + 2), static_cast<int16_t>(point.y + 2)};
  if (!Geom_RectsOverlap(&o->bounds, &probe)) return false;
  KindHitPointFn hit = Sketch_Kind(o).hitPoint;
  return hit && hit(point, o);
}

}  // namespace

// ------------------------------------------------------------------ entries

ObjList MouseInternal_SavedSelection() {
  return g.savedSelection;
}

void Mouse_Move(int32_t modifierBits, ShortPoint point, int32_t) {
  const auto modifiers = static_cast<uint8_t>(modifierBits);
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return;
  const int32_t tool = Tool_GetType();
  const int32_t frames = sketch->redraw.motion.frameCount;
  // Repeated events with nothing new are dropped. The motion frame count is part of the test
  // because running motions can change what lies under a pointer that stands still.
  if (modifiers == g.lastModifiers && point.x == g.lastPoint.x && point.y == g.lastPoint.y &&
      tool == g.lastTool && frames == g.lastFrames)
    return;
  g.lastModifiers = modifiers;
  g.lastPoint = point;
  g.lastTool = tool;
  g.lastFrames = frames;
  g.pointer = point;
  if (g.state != kTrackIdle) {
    TrackDrag(modifiers);
  } else {
    Mouse_Hover(modifiers);
  }
}

void Mouse_ButtonDown(int32_t modifierBits, ShortPoint point) {
  const auto modifiers = static_cast<uint8_t>(modifierBits);
  if (!g_CurrentSketch) return;
  // If the release of the previous press never arrived, it is carried out now, so that its
  // tracking state is ended properly before a new one begins.
  if (g.buttonDown) Mouse_ButtonUp(modifiers, point);
  g.buttonDown = true;
  ForgetClick();
  if (Engine_LowMemoryAlert()) return;
  g.previousPending = g.pending;
  g.pending = kPendingNone;
  g.pointer = point;
  if (modifiers & kMouseAlt) {
    // Alt scrolling can interrupt another state, such as a tool application between two clicks.
    // The release puts the saved state back, so the application goes on.
    g.savedState = g.state;
    g.state = kTrackAltScroll;
    g.press = point;
    g.shape = kShapeScrolling;
    Prompt(kPromptScrolling);
    return;
  }
  if (modifiers & kMouseRight) {
    Motion_CancelModesExcept(kModeMotionsRun | kModeMotionsPaused);
    uint8_t flags = 0;
    SketchObject* hit = Mouse_HitTest(point, nullptr, 1, &flags);
    if (hit && !Shift(modifiers)) {
      Sel_Clear();
      // The selection has just been emptied, so the test is made afresh and its object and flags
      // replace the first ones.
      hit = Mouse_HitTest(point, nullptr, 1, &flags);
    }
    if (flags & (kHitLabel | kHitAxisTick)) hit = nullptr;
    if (hit && !Sel_IsSelected(hit)) Sel_Add(hit);
    Ui_FlushUpdates();
    Menu_ShowCommandPopup(hit ? 0 : 1, hit ? 1 : 0);
    g.buttonDown = false;
    return;
  }
  // An open caption editor takes the press whichever tool is chosen; the tools get presses again
  // once editing has ended.
  if (Editor()) {
    EditorPress(modifiers, point);
    return;
  }
  const int32_t tool = Tool_GetType();
  if (IsArrow(tool)) {
    ArrowPress(modifiers, point);
  } else if (IsConstructionTool(tool)) {
    ToolPress(modifiers, point);
  } else if (tool == kToolText) {
    TextToolPress(modifiers, point, false);
  }
  RedrawDirty();
}

void Mouse_ButtonUp(int32_t modifierBits, ShortPoint point) {
  const auto modifiers = static_cast<uint8_t>(modifierBits);
  if (!g.buttonDown) return;
  g.buttonDown = false;
  if (!g_CurrentSketch) return;
  g.pointer = point;
  switch (g.state) {
    case kTrackIdle:
      g.toolReleasePending = false;
      break;
    case kTrackArrowPress:
      // Two objects lay under the press. A plain click selects the first hit and deselects the
      // second, so it moves from one to the other; with Shift both end up selected. After a double
      // click, or if both are the same object, the second is just deselected.
      if (g.second) {
        if (g.doubleFlag || g.pressed == g.second) {
          Sel_Remove(g.second);
        } else {
          Sel_Add(g.pressed);
          if (!Shift(modifiers)) Sel_Remove(g.second);
        }
      }
      break;
    case kTrackDragging: {
      const int32_t frames = g_CurrentSketch->redraw.motion.frameCount;
      TrackDrag(modifiers);
      // The release's position is applied before the drag ends, so that the
      // objects stay where the pointer let them go.
      if (g_CurrentSketch->redraw.motion.frameCount == frames) Motion_Tick();
      Motion_EndDrag();
      break;
    }
    case kTrackButton:
      if (Button_IsPressedLook(g.tracked)) {
        Button_Perform(g.tracked);
        Button_SetPressedLook(g.tracked, 0);
      }
      break;
    case kTrackLabel:
      Label_EndDrag();
      break;
    case kTrackDomainEnd:
      Locus_EndDomainDrag();
      break;
    case kTrackPictureResize:
      Picture_EndResize();
      break;
    case kTrackWidthHandle:
      Caption_EndWidthDrag();
      break;
    case kTrackEditorSelection:
    case kTrackEditorWrapWidth:
      // The moves have done it all; the release's point is not used, as a
      // deactivation releases at the origin.
      break;
    case kTrackMarquee:
      EndMarquee();
      break;
    case kTrackAltScroll:
      g.state = g.savedState;
      // The restored state first gets a move to the release point. The last point is forgotten at
      // the end, so the next move is handled even if it comes at the same place.
      Mouse_Move(0, point);
      Status_ClearHint(0);
      Mouse_Hover(modifiers);
      Mouse_ForgetLastPoint();
      return;
    case kTrackTool:
      // The release is the tool's click too, so that press, drag and
      // release build what two clicks build; the tool keeps the state.
      ToolPress(modifiers, point);
      g.toolReleasePending = false;
      RedrawDirty();
      return;
    case kTrackTextPress:
      break;
    case kTrackTextBox:
      // The order matters: the area is marked dirty and the text is made from g.frame before
      // RemoveFrame empties it.
      InvalidateFrame(g.frame);
      CreateTextFromFrame();
      RemoveFrame();
      break;
    default:
      break;
  }
  g.state = kTrackIdle;
  g.tracked = nullptr;
  g.doubleFlag = false;
  RedrawDirty();
  Mouse_Hover(modifiers);
}

// Acts on the object of the click before, if ClickStillApplies agrees, and otherwise becomes an
// ordinary press. Marking a centre or mirror and changing a table end in an ordinary press as
// well, so the release that follows has a state to finish. Dialogs and text editing return before
// that.
void Mouse_DoubleClick(int32_t modifierBits, ShortPoint point) {
  const auto modifiers = static_cast<uint8_t>(modifierBits);
  if (!g_CurrentSketch) return;
  g.pending = kPendingNone;
  const int32_t tool = Tool_GetType();
  if (!ClickStillApplies(point, tool)) {
    ForgetClick();
    Mouse_ButtonDown(modifiers, point);
    return;
  }
  SketchObject* o = g.click.object;
  if (tool == kToolText) {
    g.buttonDown = true;
    TextToolPress(modifiers, point, true);
    return;
  }
  if (tool == kToolPoint) {
    if (o && o->kind == kKindPoint) {
      DropSecondSelection();
      Mark_Set(kMarkCentre, o, 1);
    }
  } else if (IsArrow(tool) && g.state == kTrackIdle && o) {
    if (g.click.onLabel) {
      // TextToolPress is entered here without going through Mouse_ButtonDown, so the button is
      // marked down by hand; otherwise Mouse_ButtonUp would ignore the release and leave a
      // tracking state open.
      g.buttonDown = true;
      TextToolPress(modifiers, point, true);
      return;
    }
    if (o->kind == kKindPoint) {
      DropSecondSelection();
      Mark_Set(kMarkCentre, o, 1);
    } else if (o->kind == kKindStraight || o->kind == kKindAxis) {
      DropSecondSelection();
      Mark_Set(kMarkMirror, o, 1);
    } else if (o->kind == kKindCalculation) {
      DropSecondSelection();
      Sel_Remove(o);
      Sel_Add(o);
      if (Param_IsParameter(o)) {
        Param_RunDialog(o, nullptr, nullptr, 0);
      } else {
        Func_NewOrEdit(2 + (Obj_ClassIsA(o->objClass, kClassFunction) ? 1 : 0));
      }
      return;
    } else if (o->kind == kKindTextBox && o->type == kTypeFree) {
      g.buttonDown = true;
      TextToolPress(modifiers, point, true);
      return;
    } else if (o->kind == kKindTable) {
      DropSecondSelection();
      if (o->type != kTypeTable) {
        Host_Beep();
      } else if (!Shift(modifiers)) {
        Table_AddEntry(o);
      } else if (Table_HasRemovableEntry(o)) {
        Table_RemoveLastEntry(o);
      } else {
        Host_Beep();
      }
    }
  }
  Mouse_ButtonDown(modifiers, point);
}

// Makes the next Mouse_Move differ from the last one, so it is handled even when the pointer has
// not moved.
void Mouse_ForgetLastPoint() {
  g.lastPoint = {kMouseNoPoint, kMouseNoPoint};
}

int32_t Mouse_GetTrackingState(int32_t* buttonDown) {
  if (buttonDown) *buttonDown = g.buttonDown ? 1 : 0;
  return g.state;
}

// Changes the state alone. The caller must make sure that the fields the new state reads, such as
// the tracked object or the press point, fit it.
void Mouse_SetTrackingState(int32_t state) {
  g.state = state;
}

int32_t Mouse_GetPointerShape() {
  return g.shape;
}

void Mouse_SetPointerShape(int32_t shape) {
  g.shape = shape;
}

// Returns 1 only while the hook is installed and the frame has an area. The outputs may be null,
// and those given are filled in even when the result is 0.
int32_t Mouse_GetFeedbackFrame(ShortRect* rect, int32_t* dotted) {
  if (rect) *rect = g.frame;
  if (dotted) *dotted = g.frameDotted;
  return g.hookInstalled && !Geom_RectIsEmpty(&g.frame) ? 1 : 0;
}

void Mouse_Hover(int32_t modifierBits) {
  const auto modifiers = static_cast<uint8_t>(modifierBits);
  if (!g_CurrentSketch) return;
  const ShortPoint p = g.pointer;
  if (modifiers & kMouseRight) {
    uint8_t flags = 0;
    SketchObject* hit = Mouse_HitTest(p, nullptr, 1, &flags);
    const bool nothing = !hit || (flags & (kHitLabel | kHitAxisTick));
    g.shape = nothing && (!g_CurrentSketch->selection || !Shift(modifiers)) ? kShapeRightEmpty
                                                                            : kShapeRightObject;
    Prompt(g.shape == kShapeRightEmpty ? kPromptMenuOnSketch : kPromptMenuOnObject);
    return;
  }
  if (modifiers & kMouseAlt) {
    g.shape = kShapeAltScroll;
    Prompt(kPromptStartScrolling);
    return;
  }
  if (TextEditor* editor = Editor()) {
    const int32_t where = CapEdit_HitFrame(editor, p);
    if (where == kCapEditOutside) {
      g.shape = kShapeArrow;
      Prompt(kPromptEndEditing);
    } else if (where == kCapEditCorner) {
      g.shape = kShapeArrow;
      Prompt(kPromptResizeCaption);
    } else {
      g.shape = kShapeTextEdit;
      Status_ClearHint(0);
    }
    return;
  }
  const int32_t tool = Tool_GetType();
  if (IsConstructionTool(tool)) {
    // Hovering with a construction tool is more than feedback: it moves the ghost and may begin an
    // application.
    ToolMove(modifiers, p);
    return;
  }
  if (IsArrow(tool)) {
    SketchObject* second = nullptr;
    uint8_t flags = 0;
    SketchObject* hit = Mouse_HitTest(p, &second, 0, &flags);
    if (!hit) {
      g.shape = kShapeArrow;
      CmdState_ShowSelectionHint();
    } else if (flags & kHitDomainEnd) {
      g.shape = kShapeDomainEnd;
      Prompt(kPromptDomainEnd);
    } else if (flags & kHitPictureHandle) {
      g.shape = kShapeArrow;
      Prompt(kPromptResizePicture);
    } else if (flags & kHitWidthHandle) {
      g.shape = kShapeArrow;
      Prompt(kPromptResizeCaption);
    } else if (flags & kHitButtonArea) {
      g.shape = kShapeButton;
      Prompt(Button_IsRunning(hit) ? kPromptStopButton : kPromptPressButton);
    } else if (flags & kHitLabel) {
      g.shape = kShapeLabel;
      Prompt(kPromptDragLabel);
    } else if (flags & kHitAxisTick) {
      // On a system's axis: the four-way arrow when a drag rescales it, the
      // no-entry cursor when the axis's unit length is fixed.
      if (Grid_CoordSystemOf(hit)) {
        g.shape = Straight_GetAxisSystem(hit) ? kShapeAxisScale : kShapeAxisFixed;
        Prompt(kPromptRescaleSystem);
      } else {
        g.shape = kShapeArrow;
        CmdState_ShowSelectionHint();
      }
    } else {
      g.shape = kShapeOverObject;
      Mouse_ShowObjectHint(hit, second && second != hit, (flags & kHitNearCrossing) != 0);
    }
    return;
  }
  if (tool == kToolText) {
    if (Mouse_HitLabel(p)) {
      g.shape = kShapeLabel;
      Prompt(kPromptDragLabel);
      return;
    }
    uint8_t flags = 0;
    SketchObject* hit = Mouse_HitTest(p, nullptr, 1, &flags);
    if (hit && (flags & (kHitLabel | kHitAxisTick))) hit = nullptr;
    // With no hit the layout is kLayoutNoText, which has no case below, so the cases that read hit
    // never see a null.
    const int32_t layout = hit ? Sketch_Kind(hit).layoutClass : kLayoutNoText;
    int32_t item = kPromptMakeCaption;
    g.shape = kShapeTextNone;
    switch (layout) {
      case kLayoutLabel:
        g.shape = kShapeTextLabel;
        item = kPromptToggleLabel;
        break;
      case kLayoutTextBox:
        if (flags & kHitWidthHandle) {
          g.shape = kShapeArrow;
          item = kPromptResizeCaption;
        } else if (Obj_ClassIsA(hit->objClass, kClassAnalyticMeasurement) ||
                   Obj_ClassIsA(hit->objClass, kClassMergedText)) {
          item = kPromptTextNotEditable;
        } else {
          g.shape = kShapeTextEdit;
          item = kPromptEditText;
        }
        break;
      case kLayoutValueCaption:
        if (Obj_ClassIsA(hit->objClass, kClassValue) ||
            Obj_ClassIsA(hit->objClass, kClassFunction)) {
          g.shape = kShapeTextEdit;
          item = kPromptEditText;
        } else {
          item = kPromptTextNotEditable;
        }
        break;
      case kLayoutButton:
        g.shape = kShapeTextEdit;
        item = kPromptEditText;
        break;
      default:
        break;
    }
    Prompt(item);
  }
}

void Mouse_Reset() {
  MouseInternal_ForgetCandidate();
  // The hook record lies inside g, so it has to be taken off the sketch's hooks before the
  // assignment below overwrites it.
  if (g.hookInstalled) Obj_RemoveDrawHook(&g.hook);
  g = MouseState{};
}
