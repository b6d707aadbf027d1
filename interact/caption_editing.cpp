// In-place caption editing (see caption_editing.h).
#include "interact/caption_editing.h"

#include <utility>

#include "engine/base/codes.h"
#include "engine/base/prefs.h"
#include "engine/doc/doc_modified.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_destroy.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/selection.h"
#include "interact/cmd_exec.h"
#include "interact/cmd_state.h"
#include "interact/mode_bits.h"
#include "interact/ui_items.h"
#include "platform/colors.h"
#include "platform/gdi/draw_port.h"
#include "platform/gdi/metrics.h"
#include "platform/gdi/platform_hooks.h"
#include "platform/host.h"
#include "platform/render/overlay_frames.h"
#include "platform/render/view_buffers.h"
#include "text/captions.h"
#include "text/markup.h"
#include "text/markup_edit.h"
#include "text/markup_para.h"
#include "text/text_objects.h"

namespace {

// Runs the editing of one caption at a time directly in the sketch view. CapEdit_Begin clones the
// caption's markup, gives it to a text editor and hides the object, while a draw hook paints the
// editor over the view. The editor's callbacks refit its frame, mark areas dirty and finally reach
// CapEdit_End, which commits the edited tree, drops it, or removes the object. All of them share
// g_edit, which CapEdit_Begin fills and CapEdit_End clears, and the sketch's captionEditor pointer
// marks the edit as open. The remaining functions route style changes, hit tests and scrolling to
// that editor.
constexpr int32_t kFrameOutsetX = 5;
constexpr int32_t kFrameOutsetY = 3;
constexpr int32_t kHandleSize = 5;

struct EditState {
  TextEditor* editor;
  SketchObject* object;
  Sketch* sketch;
  // Non-zero when the object exists only for this edit, so cancelling or leaving it empty destroys
  // the object.
  int32_t newCaption;
  // Lower limit of the frame's height; 0 once the text has reached it.
  int32_t minHeight;
  // Linked into the draw hooks by address, so it has to stay in place until CapEdit_End removes
  // it.
  DrawHook hook;
  int32_t hooked;
};
EditState g_edit = {};

ShortRect Inflated(const ShortRect& frame) {
  ShortRect rect = frame;
  Geom_RectInset(&rect, -kFrameOutsetX, -kFrameOutsetY);
  return rect;
}

void InvalidateFrame(const TextEditor* editor) {
  const ShortRect rect = Inflated(editor->frame);
  Sketch_AddDirtyRect(&rect);
}

// Paints only when the idle step reports something to show.
void CapEdit_Redraw(TextEditor*) {
  if (Sketch_RunIdleStep()) ViewBuf_RedrawDirty(1);
}

// The view repaints the caret: it draws into the repaint (the overlay), so
// that the caret is in what the window shows.
void CapEdit_CaretChanged(TextEditor*, const ShortRect* area) {
  // CapEdit_Begin turns the caret on before it fills g_edit.sketch, so the current sketch stands
  // in until then.
  DocSketchScope scope(g_edit.sketch ? g_edit.sketch : g_CurrentSketch);
  Sketch_AddDirtyRect(area);
}

void CapEdit_SelectionChanged(TextEditor* editor, void*) {
  DocSketchScope scope(g_edit.sketch ? g_edit.sketch : g_CurrentSketch);
  // Marks the old frame before it changes; the second call below marks the new one. Without both,
  // a shrinking frame would leave its old border on the view.
  InvalidateFrame(editor);
  if (editor->tree->dirty != kMarkupClean) Markup_Layout(editor->tree, &editor->port);
  const MarkupBox& box = editor->tree->box;
  int32_t height = box.ascent + box.descent;
  // With a minimum of 40, text 16 high gets a frame of 40. Once it grows to 44 the minimum drops
  // to 0, and deleting back to 16 then shrinks the frame to 16.
  if (height < g_edit.minHeight) {
    height = g_edit.minHeight;
  } else {
    g_edit.minHeight = 0;  // the text reached it: the frame follows the text from now on
  }
  editor->frame.bottom = static_cast<int16_t>(editor->frame.top + height);
  editor->frame.right = static_cast<int16_t>(editor->frame.left + box.width + box.overhang + 1);
  InvalidateFrame(editor);
  ViewBuf_RedrawDirty(1);
}

void CapEdit_StyleChanged(TextEditor*, const TextStyle* style) {
  Ui_InvalidateGroup(14);
  // All three channels must be non-zero to give a colour; a single zero passes null instead.
  if (style->red && style->green && style->blue) {
    const ColorRef colour = Win_StyleChannelsToColor(style->red, style->green, style->blue);
    Win_SetSelectionColor(&colour);
  } else {
    Win_SetSelectionColor(nullptr);
  }
}

// The object takes the common style of its text, and its colour with it.
void FinishObject(SketchObject* object) {
  TextPart* text = TextBox_Part(object);
  TextBox_Measure(object);
  TextStyle common{};
  DrawPort port{};
  port.style = text->captionStyle;
  const int32_t count = text->caption ? text->caption->box.caretCount : 0;
  Markup_GetRangeStyle(&text->caption, &port, 0, count, &common);
  TextStyle_Overlay(&object->textStyle, &common);
  TextStyle_Overlay(&text->captionStyle, &common);
  if (common.red && common.green && common.blue)
    object->colour = Win_StyleChannelsToColor(common.red, common.green, common.blue);
  Sel_Add(object);
}

}  // namespace

// Answers null as soon as CapEdit_End has detached the editor, even while the commit is still
// running.
SketchObject* CapEdit_Object() {
  return g_edit.editor ? g_edit.object : nullptr;
}

// Answers 0 when the edit is open, including when this object was already being edited. The steps
// that can fail come before any lasting change to the sketch, and each failure gives back what was
// taken so far.
int32_t CapEdit_Begin(SketchObject* object, int32_t newCaption, int32_t minHeight) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || !object) return kErrNotPossible;
  if (sketch->captionEditor && g_edit.object == object) return 0;
  // An edit of another object in this sketch is ended first, because g_edit holds just one.
  if (sketch->captionEditor) TextEd_Destroy(sketch, 1);
  TextPart* text = TextBox_Part(object);
  if (!text || !text->caption) return kErrOutOfMemory;
  MarkupNode* copy = nullptr;
  // The editor works on a copy, so a cancelled edit leaves the object's own caption as it was.
  if (TextEd_CloneTree(text->caption, &copy) != 0) return kErrOutOfMemory;
  ViewContext* view = Host_GetViewContext(sketch);
  if (!view) {
    Markup_Destroy(copy);
    return kErrNotPossible;
  }
  Port_BeginCaretDC(g_PlatformHooks.viewWindowDc(view));
  // The editor measures on a desktop DC of its own; it draws on the view's
  // through the overlay hook.
  DrawPort port{};
  port.holder = Port_GetDrawDC(nullptr);
  port.style = text->captionStyle;
  Markup_Layout(copy, &port);
  int32_t alignment = 0;
  // Text without a wrap width gets one from its laid-out size, at least 20: a width of 60 with
  // overhang 2 gives 67, while a width of 8 gives 13 and so becomes 20. The new width needs a
  // second layout before the frame is measured.
  if (Markup_GetWrapWidth(copy, &alignment) == 0) {
    int32_t width = copy->box.width + copy->box.overhang + 5;
    if (width < 20) width = 20;
    Markup_SetWrapWidth(&copy, width, 1);
    Markup_Layout(copy, &port);
  }
  ShortRect frame{};
  // The frame starts at the text origin inside the object's margins. Its right and bottom are
  // provisional, as CapEdit_SelectionChanged recomputes them below.
  frame.left = static_cast<int16_t>(object->bounds.left + Win_Metric(kMetricTextMarginLeft));
  frame.top = static_cast<int16_t>(object->bounds.top + Win_Metric(kMetricTextMarginTop));
  frame.right = static_cast<int16_t>(frame.left + copy->box.width + copy->box.overhang);
  frame.bottom = static_cast<int16_t>(frame.top + copy->box.ascent + copy->box.descent);
  TextEditor* editor =
      TextEd_Create(copy, &port, &frame, kEdSelectStart, CapEdit_Redraw, CapEdit_SelectionChanged,
                    nullptr, CapEdit_StyleChanged, CapEdit_End);
  if (!editor) {
    // Out of memory: nothing taken for the edit stays behind.
    Markup_Destroy(copy);
    Port_ReleaseDrawDC(port.holder);
    Port_EndCaretDC();
    return kErrOutOfMemory;
  }
  // The caret the editor drew straight on the window as it was made goes:
  // from now on the view paints it.
  if (editor->caretShown) TextEd_DrawCaret(editor, 0);
  editor->caretChanged = CapEdit_CaretChanged;
  if (editor->caretShown) TextEd_DrawCaret(editor, 1);
  Sel_Clear();
  Mode_Set(kModeTextEditing);
  sketch->captionEditor = editor;
  DocFile_SetModified(sketch->owner, 1);
  // These fields must be set before the CapEdit_SelectionChanged call below, which reads the
  // minimum height and the sketch.
  g_edit.editor = editor;
  g_edit.object = object;
  g_edit.sketch = sketch;
  g_edit.newCaption = newCaption;
  g_edit.minHeight = minHeight;
  Obj_AddDrawHook(&g_edit.hook, CapEdit_DrawOverlay, sketch);
  g_edit.hooked = 1;
  CapEdit_SelectionChanged(editor, nullptr);
  // Hidden while edited, so the old caption isn't drawn under the overlay; CapEdit_End shows it
  // again if it survives.
  Obj_ApplyHidden(object, kHiddenBySystem, 0);
  Sketch_InvalidateObject(object);
  Sketch_StartRedrawTask(sketch);
  Ui_InvalidateGroup(6);
  Ui_InvalidateGroup(5);
  if (sketch->prefs.showTextPalette) Cmd_ShowTextPalette(1);
  return 0;
}

// Settles the edit by three facts: commit or cancel, new or existing caption, and text or none. An
// existing caption survives a cancel unchanged, and one emptied on commit is deleted. An editor
// other than the current one is ignored.
void CapEdit_End(TextEditor* editor, int32_t commit) {
  if (editor != g_edit.editor) return;
  SketchObject* object = g_edit.object;
  Sketch* sketch = g_edit.sketch;
  if (g_edit.hooked) Obj_RemoveDrawHook(&g_edit.hook);
  g_edit.hooked = 0;
  Ui_InvalidateGroup(5);
  Host_ShowSymbolPalette(0);
  Mode_Clear(kModeTextEditing);
  InvalidateFrame(editor);
  if (sketch) sketch->captionEditor = nullptr;
  // Cleared before the commit, so a repeated call for this editor returns at the top.
  g_edit.editor = nullptr;
  MarkupNode* tree = editor->tree;
  // The tree now belongs to this function, not the editor; every branch below must destroy it or
  // hand it to a commit.
  editor->tree = nullptr;
  tree = Markup_Normalise(tree, &editor->port.style);
  Markup_Layout(tree, &editor->port);
  const int32_t shift = Markup_FitWrapWidth(tree, &editor->port);
  // Fitting can change the wrap width, so the layout is redone before the caret count is read. A
  // count of 0 means the caption is empty.
  Markup_Layout(tree, &editor->port);
  const int32_t count = tree->box.caretCount;
  // Stays 1 while the object may still be used; each path that loses the object sets it to 0,
  // which skips the calls on it at the end.
  int32_t remaining = 1;
  if (!commit) {
    Markup_Destroy(tree);
    if (g_edit.newCaption) {
      Obj_Destroy(object, 1, 1);
      remaining = 0;
    }
  } else if (!g_edit.newCaption && count > 0) {
    if (Caption_CommitTextChange(object, tree, shift) == 0) FinishObject(object);
  } else if (!g_edit.newCaption) {
    Markup_Destroy(tree);
    // An emptied existing caption goes through the delete command, which works on the selection,
    // so the object is shown and made the sole selection first.
    Obj_ApplyHidden(object, kHiddenShown, 0);
    Sel_Clear();
    Sel_Add(object);
    CmdState_ComputeSelectionStats();
    Cmd_DeleteSelection();
    remaining = 0;
  } else if (count > 0) {
    if (Caption_CommitNewText(object, tree, shift) == 0) {
      FinishObject(object);
    } else {
      remaining = 0;  // the object went with the tree
    }
  } else {
    Markup_Destroy(tree);
    Obj_Destroy(object, 1, 1);
    Ui_InvalidateGroup(6);
    remaining = 0;
  }
  Ui_InvalidateGroup(14);
  if (remaining) {
    Obj_ApplyHidden(object, kHiddenShown, 0);
    Sketch_InvalidateObject(object);
  }
  g_edit.object = nullptr;
  g_edit.sketch = nullptr;
  // Released last because the layouts above still measure through the editor's port. This pairs
  // with the two device contexts CapEdit_Begin took.
  Port_ReleaseDrawDC(editor->port.holder);
  Port_EndCaretDC();
}

void TextEd_Destroy(Sketch* sketch, int32_t reason) {
  if (!sketch || !sketch->captionEditor) return;
  // Kept in a local because CapEdit_End, the editor's end callback, sets the sketch's pointer to
  // null. Clearing the pointer and mode again afterwards does no harm.
  TextEditor* editor = sketch->captionEditor;
  TextEd_Destroy(editor, reason);
  sketch->captionEditor = nullptr;
  Mode_Clear(kModeTextEditing);
}

// A frame from 100,50 to 160,70 is tested as 95,47 to 165,73, with the corner handle at 160,68 to
// 165,73. So 162,70 hits the corner and 130,60 the inside.
int32_t CapEdit_HitFrame(TextEditor* editor, ShortPoint point) {
  if (!editor) return kCapEditOutside;
  const ShortRect rect = Inflated(editor->frame);
  if (!Geom_PointInRect(&point, &rect)) return kCapEditOutside;
  const ShortRect handle{static_cast<int16_t>(rect.right - kHandleSize),
                         static_cast<int16_t>(rect.bottom - kHandleSize), rect.right, rect.bottom};
  return Geom_PointInRect(&point, &handle) ? kCapEditCorner : kCapEditInside;
}

void CapEdit_DrawOverlay(DrawHook*, const ShortRect*, ViewContext* context) {
  TextEditor* editor = g_edit.editor;
  if (!editor || !context) return;
  const ShortRect rect = Inflated(editor->frame);
  ViewBuf_DrawDottedFrame(&rect, 0, context, 1);
  // The editor draws on the view's context only for this repaint. Its own holder must be put back,
  // since later measuring uses it and CapEdit_End releases it.
  void* saved = editor->port.holder;
  editor->port.holder = Port_GetDrawDC(context);
  TextEd_Redraw(editor);
  editor->port.holder = saved;
}

// An open editor in the active sketch takes precedence over the selected objects.
int32_t CapEdit_GetCurrentStyle(TextStyle* style) {
  if (g_ActiveSketch && g_ActiveSketch->captionEditor) {
    TextEd_CurrentStyle(g_ActiveSketch->captionEditor, style);
    return 1;
  }
  return CmdState_GetSelectionTextStyle(style);
}

void CapEdit_ApplyStyle(const TextStyle* style, int32_t options, int32_t noDefault) {
  Sketch* front = g_ActiveSketch;
  if (front && front->captionEditor) {
    TextEditor* editor = front->captionEditor;
    const int32_t whole = editor->selStart == 0 && editor->selEnd == editor->tree->box.caretCount;
    TextEd_ApplyStyle(editor, style);
    // A bare caret or a fully selected text also changes the default text box style, unless
    // noDefault is set. With 12 caret positions, a selection of 5 to 5 or 0 to 12 does so, but 3
    // to 7 doesn't.
    if ((editor->selStart == editor->selEnd || whole) && !noDefault) {
      TextStyle& base = g_Prefs.defaultTextStyles[kLayoutTextBox];
      TextStyle_Inherit(&base, style, &base);
    }
    // A new style can change the text's size, so the frame is refitted and repainted.
    CapEdit_SelectionChanged(editor, nullptr);
  } else if (front) {
    DocSketchScope scope(front);
    Sketch_ApplyTextStyle(style, options, noDefault);
  }
  if (front) DocFile_SetModified(front->owner, 1);
}

int32_t CapEdit_ToggleStyleField(int32_t field, int16_t value, int32_t noDefault) {
  TextStyle current{};
  CapEdit_GetCurrentStyle(&current);
  // Starts blank and receives just the one field, so applying it leaves the other attributes of
  // the text alone.
  TextStyle change{};
  TextStyle_SetField(&current, &change, field, value);
  CapEdit_ApplyStyle(&change, 0, noDefault);
  return 1;
}

// Acts only for the active sketch's editor with a bare caret; a selected range never scrolls the
// view.
void CapEdit_ScrollToCaret(TextEditor* editor) {
  Sketch* sketch = g_ActiveSketch;
  if (!editor || !sketch || sketch->captionEditor != editor || editor->selStart != editor->selEnd)
    return;
  ShortRect caret{editor->caretTop.x, editor->caretTop.y, editor->caretBottom.x,
                  editor->caretBottom.y};
  // The caret's top may lie to the right of its bottom, so the sides are put in order before the
  // rectangle grows by 10 each way.
  if (caret.left > caret.right) std::swap(caret.left, caret.right);
  Geom_RectInset(&caret, -10, -10);
  const ShortRect& window = sketch->visibleRect;
  // Gives the smallest shift that brings the span into the window. For a window of 0 to 200, a
  // span of 185 to 205 gives 5 and one of -5 to 15 gives -5. A span too long to fit keeps its
  // start visible: 20 to 90 in a window of 0 to 50 gives 20, not 40.
  auto shiftFor = [](int32_t low, int32_t high, int32_t windowLow, int32_t windowHigh) {
    if (low < windowLow) return low - windowLow;
    if (high > windowHigh) {
      const int32_t shift = high - windowHigh;
      return shift < low - windowLow ? shift : low - windowLow;
    }
    return 0;
  };
  const int32_t dx = shiftFor(caret.left, caret.right, window.left, window.right);
  const int32_t dy = shiftFor(caret.top, caret.bottom, window.top, window.bottom);
  if (dx != 0 || dy != 0)
    Host_ScrollSketchTo(static_cast<int16_t>(window.left + dx),
                        static_cast<int16_t>(window.top + dy));
}
