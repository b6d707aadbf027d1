// The text editor over a markup tree (see text_editor.h). Every edit goes
// through the range operations of markup_edit.h and then normalises and
// lays the tree out again; the pen stays at the frame's top left plus the
// tree's ascent.
#include "text/text_editor.h"

#include <cstring>
#include <string>

#include "engine/base/mem.h"
#include "platform/host.h"
#include "text/markup.h"
#include "text/markup_edit.h"
#include "text/markup_format.h"
#include "text/markup_leaf.h"
#include "text/markup_para.h"
#include "text/text_port.h"

namespace {

constexpr uint64_t kBlinkMs = 500;
constexpr uint64_t kDoubleClickMs = 500;
// Allowed distance in x and in y separately: a press at (10, 10) pairs with one at (14, 6) but not
// with one at (15, 10).
constexpr int32_t kDoubleClickSlop = 4;

DrawPort* PortOf(TextEditor* editor) {
  return &editor->port;
}

int32_t CaretCount(const TextEditor* editor) {
  return editor->tree ? editor->tree->box.caretCount : 0;
}

// Drawing, hit tests and caret geometry take the pen from the port, so it has to be placed again
// whenever the root's ascent may have changed. A frame top of 10 and an ascent of 12 put it at y
// 22.
void PlacePen(TextEditor* editor) {
  editor->port.x = editor->frame.left;
  editor->port.y =
      TextPort_Pixel(editor->frame.top + (editor->tree ? editor->tree->box.ascent : 0));
}

// Normal form and layout after an edit, the pen following the new ascent.
void Relayout(TextEditor* editor) {
  // The root may be replaced here, so use the answer and keep no node pointers across this call;
  // callers turn the nodes they still need into caret indices first.
  editor->tree = Markup_Normalise(editor->tree, &editor->port.style);
  Markup_Layout(editor->tree, PortOf(editor));
  PlacePen(editor);
}

void SelectionChanged(TextEditor* editor) {
  if (editor->selectionChanged) editor->selectionChanged(editor, editor->user);
}

int32_t IsEmptyStyle(const TextStyle* style) {
  return TextStyle_IsEmpty(style);
}

// Clamps both ends to the text and orders them, so that selStart <= selEnd holds for the rest of
// the editor: with 5 caret places, (9, -2) is stored as 0 and 5. It neither reports the change nor
// arms a snapshot, which is why edits use it and caret moves go through TextEd_SetSelection. The
// tree's caret count must be current.
void StoreSelection(TextEditor* editor, int32_t start, int32_t end) {
  const int32_t count = CaretCount(editor);
  start = start < 0 ? 0 : start > count ? count : start;
  end = end < 0 ? 0 : end > count ? count : end;
  if (start > end) {
    const int32_t swap = start;
    start = end;
    end = swap;
  }
  editor->selStart = start;
  editor->selEnd = end;
}

MarkupNode* NewTextNode(const char* text, int32_t length) {
  return Markup_NewText(nullptr, text, length);
}

// An untouched placeholder run whose either edge is at the caret, or null.
MarkupNode* PlaceholderAt(MarkupNode* node, int32_t caret) {
  for (; node; node = node->next) {
    // Depth first, the first match wins. Both edges count, so a placeholder at 3 with a caret
    // count of 1 is found from carets 3 and 4. The insides of alternatives nodes are not searched.
    if (Markup_IsUntouchedPlaceholder(node)) {
      const int32_t at = Markup_CaretOffset(node);
      if (caret == at || caret == at + node->box.caretCount) return node;
    } else if (node->kind != kMarkupAlt) {
      if (MarkupNode* found = PlaceholderAt(node->firstChild, caret)) return found;
    }
  }
  return nullptr;
}

// The caret index of a node inside the tree, or -1.
int32_t OffsetIn(MarkupNode* tree, MarkupNode* node) {
  // Climbing to the root first tells a node that an edit has detached or moved elsewhere from one
  // still in this tree; an offset within another tree would be meaningless here.
  for (MarkupNode* at = node; at; at = at->parent)
    if (at == tree) return Markup_CaretOffset(node);
  return -1;
}

}  // namespace

// Copies the port and the frame but keeps the tree by pointer. A tree already marked clean is not
// laid out again. With a mode other than the two tested below, the caret stands at 0 from the
// memset. Null when the editor cannot be allocated, with the tree untouched.
TextEditor* TextEd_Create(MarkupNode* tree, const DrawPort* port, const ShortRect* frame,
                          int32_t selectionMode, TextEdRedrawFn redraw,
                          TextEdSelectionFn selectionChanged, void* user,
                          TextEdStyleFn styleChanged, TextEdEndFn end) {
  auto* editor = static_cast<TextEditor*>(Mem_Alloc(sizeof(TextEditor), 0));
  if (!editor) return nullptr;
  std::memset(editor, 0, sizeof(TextEditor));
  editor->port = *port;
  editor->frame = *frame;
  editor->tree = tree;
  editor->self = editor;
  editor->anchorAtStart = 1;
  editor->snapshotArmed = 1;
  editor->redraw = redraw;
  editor->selectionChanged = selectionChanged;
  editor->user = user;
  editor->styleChanged = styleChanged;
  editor->end = end;
  if (tree && tree->dirty != kMarkupClean) Markup_Layout(tree, port);
  PlacePen(editor);
  const int32_t count = CaretCount(editor);
  if (selectionMode == kEdSelectEnd) editor->selStart = editor->selEnd = count;
  if (selectionMode == kEdSelectAll) editor->selEnd = count;
  // styleChanged is already called here, before the caller has received the editor's pointer, so
  // the callback has to work from its arguments.
  TextEd_NotifyStyle(editor);
  if (editor->selStart == editor->selEnd) TextEd_ShowCaret(editor);
  return editor;
}

// The end callback runs first, while the editor and both of its trees are still there to be read.
// Afterwards only the snapshot tree and the editor's own block are released; the current tree is
// not destroyed here.
void TextEd_Destroy(TextEditor* editor, int32_t reason) {
  if (!editor) return;
  if (editor->end) editor->end(editor, reason);
  if (editor->snapshotTree) Markup_Destroy(editor->snapshotTree);
  Mem_Free(editor->self);
}

int32_t TextEd_HasSelection(const TextEditor* editor) {
  return editor && editor->selStart != editor->selEnd ? 1 : 0;
}

void TextEd_GetFrameRect(const TextEditor* editor, ShortRect* rect) {
  *rect = editor->frame;
}

// ------------------------------------------------------------------ caret

void TextEd_DrawCaret(TextEditor* editor, int32_t mode) {
  (void)mode;  // an inverting line: drawing and erasing are the same stroke
  // With this callback set nothing is drawn here: its owner is told which area to repaint, and
  // TextEd_Redraw then draws the caret according to caretShown.
  if (editor->caretChanged) {
    // The line and a pixel around it (a slanted caret leans both ways).
    const ShortPoint& t = editor->caretTop;
    const ShortPoint& b = editor->caretBottom;
    // A caret from (10, 5) to (10, 20) gives left 9, top 4, right 12, bottom 22. The 2 on the far
    // sides is one pixel of margin plus one because those edges lie outside the area.
    const ShortRect area{static_cast<int16_t>((t.x < b.x ? t.x : b.x) - 1),
                         static_cast<int16_t>((t.y < b.y ? t.y : b.y) - 1),
                         static_cast<int16_t>((t.x > b.x ? t.x : b.x) + 2),
                         static_cast<int16_t>((t.y > b.y ? t.y : b.y) + 2)};
    editor->caretChanged(editor, &area);
    return;
  }
  Port_DrawCaretLine(PortOf(editor), editor->caretTop, editor->caretBottom, 0);
}

void TextEd_ShowCaret(TextEditor* editor) {
  if (editor->selStart != editor->selEnd || !editor->tree) return;
  // The old stroke has to go before caretTop and caretBottom are overwritten, because an inverting
  // line can be taken away only at the very points where it was drawn.
  if (editor->caretShown) TextEd_DrawCaret(editor, 0);
  Markup_CaretRect(editor->tree, PortOf(editor), editor->selStart, &editor->caretTop,
                   &editor->caretBottom);
  TextEd_DrawCaret(editor, 1);
  editor->caretShown = 1;
  editor->blinkDeadline = Host_GetTickCount() + kBlinkMs;
}

void TextEd_HideCaret(TextEditor* editor) {
  if (!editor) return;
  if (editor->caretShown) TextEd_DrawCaret(editor, 0);
  editor->caretShown = 0;
  // A zero deadline also stops TextEd_BlinkCaret, so a hidden caret stays hidden until
  // TextEd_ShowCaret sets a new deadline.
  editor->blinkDeadline = 0;
}

void TextEd_BlinkCaret(TextEditor* editor) {
  if (!editor || editor->selStart != editor->selEnd || editor->blinkDeadline == 0) return;
  const uint64_t now = Host_GetTickCount();
  if (now < editor->blinkDeadline) return;
  TextEd_DrawCaret(editor, editor->caretShown ? 0 : 1);
  editor->caretShown = !editor->caretShown;
  // Counted from now and not from the missed deadline, so a late call toggles once instead of
  // catching up: due at 1000 but called at 1700, the next toggle is due at 2200.
  editor->blinkDeadline = now + kBlinkMs;
}

void TextEd_Redraw(TextEditor* editor) {
  PlacePen(editor);
  // Erasing gets a copy of the port, so whatever that call changes in it does not reach the pen
  // and style the drawing below relies on.
  DrawPort copy = editor->port;
  Port_EraseRect(&copy, &editor->frame);
  Markup_Draw(editor->tree, PortOf(editor));
  // The selection is shown by inverting what has just been drawn, so this has to follow both the
  // erasing and the drawing.
  if (editor->selStart != editor->selEnd) {
    Markup_InvertRange(editor->tree, PortOf(editor), editor->selStart, editor->selEnd);
  } else if (editor->caretShown) {
    // Into what is being repainted, so that a repaint keeps the caret.
    Port_DrawCaretLine(PortOf(editor), editor->caretTop, editor->caretBottom, 1);
  }
}

// ------------------------------------------------------ selection, styles

void TextEd_SetSelection(TextEditor* editor, int32_t start, int32_t end) {
  if (start > end) {
    const int32_t swap = start;
    start = end;
    end = swap;
  }
  // An unchanged selection ends here, without callbacks, without restarting the blink and without
  // arming a new undo step.
  if (start == editor->selStart && end == editor->selEnd) return;
  // Moving a bare caret is not reported through selectionChanged; going to, from or between ranges
  // is. The style is reported in either case.
  const int32_t caretMoved = start == end && editor->selStart == editor->selEnd;
  TextEd_HideCaret(editor);
  StoreSelection(editor, start, end);
  if (editor->selStart == editor->selEnd) TextEd_ShowCaret(editor);
  if (!caretMoved) SelectionChanged(editor);
  TextEd_NotifyStyle(editor);
  // Arms the snapshot, so the next edit begins an undo step of its own instead of joining the
  // edits made before the selection moved.
  TextEd_Snapshot(editor, 1);
}

void TextEd_SelectAll(TextEditor* editor) {
  TextEd_SetSelection(editor, 0, CaretCount(editor));
}

void TextEd_CurrentStyle(TextEditor* editor, TextStyle* style) {
  const int32_t s = editor->selStart;
  const int32_t e = editor->selEnd;
  *style = editor->port.style;
  if (CaretCount(editor) == 0) {
    *style = editor->port.style;
  } else if (s == e) {
    *style = TextStyle{};
    // A caret takes the style of what stands before it: at 5 the range 4 to 5 is read. At the
    // start there is nothing before it, so 0 to 1 is read instead.
    Markup_GetRangeStyle(&editor->tree, PortOf(editor), s > 0 ? s - 1 : 0, s > 0 ? s : 1, style);
  } else {
    *style = TextStyle{};
    Markup_GetRangeStyle(&editor->tree, PortOf(editor), s, e, style);
  }
  // A style chosen at a bare caret is not in the tree yet, so it is laid over the style read from
  // the text; for a range the tree already tells everything.
  if (s == e) TextStyle_Overlay(style, &editor->pendingStyle);
}

void TextEd_NotifyStyle(TextEditor* editor) {
  TextEd_CurrentStyle(editor, &editor->currentStyle);
  if (editor->styleChanged) editor->styleChanged(editor, &editor->currentStyle);
}

void TextEd_ApplyStyle(TextEditor* editor, const TextStyle* style) {
  // At a bare caret there is no text to change, so the choice is gathered in pendingStyle, each
  // call laid over the last, and TextEd_InsertTree wraps it round the next node inserted at a
  // caret.
  if (editor->selStart == editor->selEnd) {
    TextStyle_Overlay(&editor->pendingStyle, style);
  } else {
    TextEd_Snapshot(editor, 0);
    Markup_ApplyStyleToRange(&editor->tree, PortOf(editor), editor->selStart, editor->selEnd,
                             style);
    Relayout(editor);
    SelectionChanged(editor);
  }
  TextEd_NotifyStyle(editor);
  // The pending style survives the report (showing the caret clears it).
}

// ----------------------------------------------------------------- undo

void TextEd_Snapshot(TextEditor* editor, int32_t arm) {
  // One copy serves a whole run of edits. Edits call with arm 0 before they change the tree, caret
  // moves with arm 1. The first letter typed copies the tree and disarms, the second finds a
  // valid, disarmed copy and returns here, a click arms again, and the next letter copies afresh.
  // After an undo snapshotValid is 0, so the next call of either kind makes a new copy and the
  // tree kept for redo is gone.
  if (editor->snapshotValid && (!editor->snapshotArmed || arm)) {
    editor->snapshotArmed = arm;
    return;
  }
  if (editor->snapshotTree) Markup_Destroy(editor->snapshotTree);
  editor->snapshotTree = nullptr;
  editor->snapshotValid = 0;
  MarkupNode* copy = nullptr;
  // The former copy has been released by now. When cloning fails the edit still goes ahead, but
  // snapshotValid stays 0 and there is nothing to undo to.
  if (TextEd_CloneTree(editor->tree, &copy) == 0) {
    Markup_Layout(copy, PortOf(editor));
    editor->snapshotTree = copy;
    editor->snapshotStart = editor->selStart;
    editor->snapshotEnd = editor->selEnd;
    editor->snapshotValid = 1;
  }
  editor->snapshotArmed = arm;
}

// Undo and redo are the same exchange: the current tree and selection change places with the
// snapshot's, and nothing is copied or freed. The argument only decides what the exchanged tree is
// offered as afterwards.
void TextEd_UndoRedo(TextEditor* editor, int undo) {
  if (!editor || !editor->snapshotTree) return;
  TextEd_HideCaret(editor);
  MarkupNode* tree = editor->tree;
  editor->tree = editor->snapshotTree;
  editor->snapshotTree = tree;
  const int32_t start = editor->selStart;
  const int32_t end = editor->selEnd;
  Markup_Layout(editor->tree, PortOf(editor));
  PlacePen(editor);
  // The selection belonging to the other tree is clamped against that tree's caret count, so the
  // trees must be exchanged and laid out before this.
  StoreSelection(editor, editor->snapshotStart, editor->snapshotEnd);
  editor->snapshotStart = start;
  editor->snapshotEnd = end;
  // The flag tells what the kept tree is for: 0 after an undo, when TextEd_CanUndo offers redo,
  // and 1 after a redo, when it offers undo.
  editor->snapshotValid = undo ? 0 : 1;
  // Armed, so that an edit made after a redo takes a copy of its own instead of continuing the
  // step just redone.
  editor->snapshotArmed = 1;
  SelectionChanged(editor);
  TextEd_ShowCaret(editor);
  TextEd_NotifyStyle(editor);
}

int32_t TextEd_CanUndo(TextEditor* editor, int32_t redo) {
  if (!editor || !editor->snapshotTree) return 0;
  return redo ? editor->snapshotValid == 0 : editor->snapshotValid == 1;
}

// Answers 0 for a copy and 2 for none; a null tree counts as none, just as a failed clone does.
int32_t TextEd_CloneTree(MarkupNode* tree, MarkupNode** copy) {
  *copy = tree ? Markup_Clone(tree) : nullptr;
  return *copy ? 0 : 2;
}

// -------------------------------------------------------------- editing

void TextEd_DeleteRange(TextEditor* editor, int32_t* start, int32_t* end) {
  TextEd_HideCaret(editor);
  TextEd_Snapshot(editor, 0);
  // A style picked at the caret before the deletion must not colour what is typed after it.
  editor->pendingStyle = TextStyle{};
  int32_t wrapAlignment = 0;
  // Remembered because the tree can come out of the deletion without a wrap width. It is put back
  // only when there was one before and there is none after.
  const int32_t wrap = Markup_GetWrapWidth(editor->tree, &wrapAlignment);
  if (!Markup_DeleteRange(&editor->tree, start, end, PortOf(editor), nullptr, nullptr)) {
    Host_Beep();
  }
  if (wrap != 0 && Markup_GetWrapWidth(editor->tree, &wrapAlignment) == 0)
    Markup_SetWrapWidth(&editor->tree, wrap, 1);
  Relayout(editor);
  // Markup_DeleteRange takes start and end by pointer and may move them, so the ends stored here
  // are its results and not the range asked for. Relayout comes first because the clamping needs
  // the new caret count.
  StoreSelection(editor, *start, *end);
  TextEd_NotifyStyle(editor);
  SelectionChanged(editor);
  TextEd_ShowCaret(editor);
}

void TextEd_DeleteSelection(TextEditor* editor) {
  if (!editor || editor->selStart == editor->selEnd) return;
  int32_t start = editor->selStart;
  int32_t end = editor->selEnd;
  TextEd_DeleteRange(editor, &start, &end);
}

// Inserts the node at a caret, or puts it in place of a selected range. The three slots are parts
// of the node: caretSlot is selected afterwards in the caret case; in the range case the cut
// material moves into emptySlot and selectionSlot is selected. Without a slot to select, the caret
// goes behind the node. A null node beeps and answers 0, so callers may pass on a failed
// allocation.
int32_t TextEd_InsertTree(TextEditor* editor, MarkupNode* node, MarkupNode* caretSlot,
                          MarkupNode* selectionSlot, MarkupNode* emptySlot) {
  if (!node) {
    Host_Beep();
    return 0;
  }
  // Text typed beside a structure's placeholder (the caret brought there by
  // a move or a click) takes its place, as it does when the placeholder is
  // selected.
  if (!caretSlot && editor->selStart == editor->selEnd) {
    if (MarkupNode* placeholder = PlaceholderAt(editor->tree, editor->selStart)) {
      const int32_t at = Markup_CaretOffset(placeholder);
      // Selecting the placeholder sends the insertion down the range path below, which removes it.
      // One at 3 with a caret count of 1 becomes the selection 3 to 4. This has to happen before
      // atCaret is worked out.
      StoreSelection(editor, at, at + placeholder->box.caretCount);
    }
  }
  const int32_t atCaret = editor->selStart == editor->selEnd;
  if (atCaret && !IsEmptyStyle(&editor->pendingStyle)) {
    MarkupNode* run = Markup_NewNode(kMarkupStyle, nullptr, 0);
    if (run) {
      run->data.style = editor->pendingStyle;
      Markup_AppendChild(run, node);
      // From here on the style run stands for the node, so the caret lands behind the whole run.
      // If the run could not be made, the node goes in without the pending style.
      node = run;
    }
  }
  // The node may never have been laid out, and its caret count is read below before Relayout gives
  // it one.
  Markup_UpdateCaretCounts(node);
  TextEd_HideCaret(editor);
  TextEd_Snapshot(editor, 0);
  int32_t wrapAlignment = 0;
  const int32_t wrap = Markup_GetWrapWidth(editor->tree, &wrapAlignment);
  int32_t start = editor->selStart;
  int32_t end = editor->selEnd;
  MarkupNode* placed = node;
  if (atCaret) {
    if (!Markup_InsertNode(&editor->tree, start, PortOf(editor), node, 0)) {
      Host_Beep();
      TextEd_ShowCaret(editor);
      return 0;
    }
    // Normalising keeps caret indices but may merge the node away: measure
    // first.
    const int32_t slotAt = caretSlot ? OffsetIn(editor->tree, caretSlot) : -1;
    const int32_t slotCount = caretSlot ? caretSlot->box.caretCount : 0;
    const int32_t placedAt = OffsetIn(editor->tree, placed);
    const int32_t placedCount = placed->box.caretCount;
    if (wrap != 0 && Markup_GetWrapWidth(editor->tree, &wrapAlignment) == 0)
      Markup_SetWrapWidth(&editor->tree, wrap, 1);
    Relayout(editor);
    if (slotAt >= 0) {
      start = slotAt;
      end = slotAt + slotCount;
    } else {
      // A node placed at 4 with a caret count of 3 leaves the caret at 7.
      start = end = placedAt >= 0 ? placedAt + placedCount : start;
    }
  } else {
    MarkupNode* cut = nullptr;
    // The removed material is asked for only when there is a slot to receive it.
    if (!Markup_DeleteRange(&editor->tree, &start, &end, PortOf(editor), node,
                            emptySlot ? &cut : nullptr)) {
      Host_Beep();
      Relayout(editor);
      return 0;
    }
    MarkupNode* select = selectionSlot;
    if (emptySlot && cut) {
      cut = Markup_Normalise(cut, &editor->port.style);
      // Only another paragraph may hold a paragraph directly here, so lines cut into a slot of a
      // fraction, for instance, are turned into a row first.
      if (cut->kind == kMarkupPara && emptySlot->parent && emptySlot->parent->kind != kMarkupPara)
        Markup_ParagraphToRow(&cut);
      MarkupNode* parent = emptySlot->parent;
      Markup_ReplaceChild(parent, emptySlot, cut);
      Markup_MarkDirty(cut);
      // The slot is destroyed next. If it was also the part to be selected, the material that took
      // its place is selected instead.
      if (select == emptySlot) select = cut;
      Markup_Destroy(emptySlot);
    } else if (cut) {
      Markup_Destroy(cut);
    }
    if (wrap != 0 && Markup_GetWrapWidth(editor->tree, &wrapAlignment) == 0)
      Markup_SetWrapWidth(&editor->tree, wrap, 1);
    // Exchanging the slot for the cut material changed the counts of everything around it, and the
    // offsets measured next are built from them.
    Markup_UpdateCaretCounts(editor->tree);
    // Normalising may replace the moved material; measure before it.
    const int32_t selectAt = select ? OffsetIn(editor->tree, select) : -1;
    const int32_t selectCount = select ? select->box.caretCount : 0;
    const int32_t placedAt = OffsetIn(editor->tree, placed);
    const int32_t placedCount = placed->box.caretCount;
    Relayout(editor);
    if (selectAt >= 0) {
      start = selectAt;
      end = selectAt + selectCount;
    } else if (placedAt >= 0) {
      start = end = placedAt + placedCount;
    }
  }
  StoreSelection(editor, start, end);
  SelectionChanged(editor);
  TextEd_NotifyStyle(editor);
  TextEd_ShowCaret(editor);
  return 1;
}

int32_t TextEd_InsertRun(TextEditor* editor, const char* text, int32_t length) {
  MarkupNode* run = NewTextNode(text, length);
  if (!run) {
    Host_Beep();
    return 0;
  }
  return TextEd_InsertTree(editor, run, nullptr, nullptr, nullptr);
}

int32_t TextEd_InsertText(TextEditor* editor, const char* text, int32_t length) {
  if (!editor) return 0;
  editor->verticalMove = 0;
  TextEd_HideCaret(editor);
  // The insertions below ask for a snapshot too, but they find this one valid and disarmed, so the
  // pasted lines are undone together.
  TextEd_Snapshot(editor, 0);
  int32_t result = 1;
  int32_t first = 1;
  int32_t at = 0;
  while (at < length && text[at] != '\0') {
    int32_t stop = at;
    while (stop < length && text[stop] != '\r' && text[stop] != '\0') ++stop;
    if (stop > at) {
      const int32_t ok = TextEd_InsertRun(editor, text + at, stop - at);
      // Only a failure of the first piece makes the answer 0; once something has gone in, a later
      // failure just beeps.
      if (!ok && first) result = 0;
      first = 0;
    }
    if (stop >= length || text[stop] == '\0') break;
    // A line end: a new line at the caret, or a blank where none can go.
    if (Markup_SplitAtCaret(&editor->tree, editor->selStart, PortOf(editor), 0)) {
      Relayout(editor);
      // The break takes one caret place, so a caret at 4 before the split stands at 5 after it, at
      // the start of the new line.
      StoreSelection(editor, editor->selStart + 1, editor->selStart + 1);
      SelectionChanged(editor);
    } else {
      TextEd_InsertRun(editor, " ", 1);
    }
    // For "ab\r\ncd" the first piece ends at 2, at becomes 3 and then 4 past the "\n", and "cd"
    // follows after one break, not two.
    at = stop + 1;
    if (at < length && text[at] == '\n') ++at;
  }
  TextEd_ShowCaret(editor);
  return result;
}

// ------------------------------------------------------------------ keys

namespace {

void MoveEnd(TextEditor* editor, int32_t target) {
  // anchorAtStart tells which end stays put. With 5 to 8 selected and the start fixed, a target of
  // 3 crosses the anchor: the selection becomes 3 to 5 and the end is now the fixed one. The flag
  // is set before TextEd_SetSelection, because that call sees only ordered ends.
  const int32_t fixed = editor->anchorAtStart ? editor->selStart : editor->selEnd;
  if (target < fixed) {
    editor->anchorAtStart = 0;
    TextEd_SetSelection(editor, target, fixed);
  } else {
    editor->anchorAtStart = 1;
    TextEd_SetSelection(editor, fixed, target);
  }
}

int32_t MovingEnd(const TextEditor* editor) {
  return editor->anchorAtStart ? editor->selEnd : editor->selStart;
}

void VerticalMove(TextEditor* editor, int32_t down, int32_t shift) {
  ShortPoint point = editor->columnPoint;
  if (!editor->verticalMove) {
    ShortPoint top{};
    ShortPoint bottom{};
    Markup_CaretRect(editor->tree, PortOf(editor), MovingEnd(editor), &top, &bottom);
    // The search starts at half the caret's height, so a caret from 10 to 22 starts at 16.
    point = ShortPoint{top.x, static_cast<int16_t>((top.y + bottom.y) / 2)};
  }
  const int32_t from = MovingEnd(editor);
  int32_t found = -1;
  const int32_t topLimit = editor->port.y - editor->tree->box.ascent;
  const int32_t bottomLimit = editor->port.y + editor->tree->box.descent;
  for (int32_t y = point.y + (down ? 2 : -2); y >= topLimit && y <= bottomLimit;
       y += down ? 2 : -2) {
    int32_t caret = 0;
    int32_t after = 0;
    Markup_CaretFromPoint(editor->tree, PortOf(editor), ShortPoint{point.x, TextPort_Pixel(y)},
                          &caret, &after);
    if (caret != from) {
      found = caret;
      break;
    }
  }
  // The edge of the tree was reached without meeting another caret place: down goes to the end of
  // the text, up to its start.
  if (found < 0) found = down ? CaretCount(editor) : 0;
  editor->verticalMove = 1;
  editor->columnPoint = point;
  editor->columnCaret = found;
  if (shift) {
    MoveEnd(editor, found);
  } else {
    TextEd_SetSelection(editor, found, found);
  }
}

// The kind's template builds the node and names its slots; TextEd_InsertTree picks among them by
// whether something is selected. A kind without a template beeps, as a failed one does.
int32_t InsertStructure(TextEditor* editor, int32_t kind) {
  const MarkupTemplateFn make = MarkupKindTable[kind].editorTemplate;
  MarkupNode* caretSlot = nullptr;
  MarkupNode* selectionSlot = nullptr;
  MarkupNode* emptySlot = nullptr;
  MarkupNode* node = make ? make(kind, &caretSlot, &selectionSlot, &emptySlot) : nullptr;
  if (!node) {
    Host_Beep();
    return 0;
  }
  return TextEd_InsertTree(editor, node, caretSlot, selectionSlot, emptySlot);
}

}  // namespace

int32_t TextEd_HandleKey(TextEditor* editor, int32_t key, int32_t shift) {
  if (!editor) return 0;
  // Other keys end a run of vertical moves, so the next Up or Down measures its point from the
  // caret anew.
  if (key != kEdKeyUp && key != kEdKeyDown) editor->verticalMove = 0;
  const int32_t count = CaretCount(editor);
  const int32_t s = editor->selStart;
  const int32_t e = editor->selEnd;
  // Indexed by key - kEdKeyFraction at the end of this function, so the order has to match the key
  // codes from kEdKeyFraction to kEdKeySub.
  static const int32_t kStructureKinds[8] = {kMarkupFraction, kMarkupBrackets, kMarkupParens,
                                             kMarkupBraces,   kMarkupSuper,    kMarkupRadical,
                                             kMarkupBars,     kMarkupSub};
  // Tested before the switch because the remaining bits are the symbol itself and not a key code.
  // A symbol node that could not be made is passed on as null, for TextEd_InsertTree to beep.
  if (key & kEdKeySymbolBit) {
    MarkupNode* symbol = Markup_NewNode(kMarkupSymbol, nullptr, 0);
    if (symbol) Markup_SetSymbol(symbol, key & ~kEdKeySymbolBit);
    return TextEd_InsertTree(editor, symbol, nullptr, nullptr, nullptr);
  }
  switch (key) {
    case kEdKeyLeft:
    case kEdKeyRight: {
      const int32_t step = key == kEdKeyLeft ? -1 : 1;
      if (shift) {
        const int32_t target = MovingEnd(editor) + step;
        MoveEnd(editor, target < 0 ? 0 : target > count ? count : target);
      } else if (s != e) {
        // An arrow without shift first closes a selection towards its own side: from 3 to 7, Left
        // goes to 3 and Right to 7, without a further step.
        const int32_t at = key == kEdKeyLeft ? s : e;
        TextEd_SetSelection(editor, at, at);
      } else {
        const int32_t at = s + step < 0 ? 0 : s + step > count ? count : s + step;
        TextEd_SetSelection(editor, at, at);
      }
      return 1;
    }
    case kEdKeyUp:
    case kEdKeyDown:
      VerticalMove(editor, key == kEdKeyDown, shift);
      return 1;
    case kEdKeyBackspace:
    case kEdKeyDelete: {
      int32_t start = s;
      int32_t end = e;
      // At a caret of 4 Backspace removes 3 to 4 and Delete 4 to 5. At either end of the text
      // there is nothing to remove, but the key still counts as handled.
      if (s == e) {
        if (key == kEdKeyBackspace) {
          if (s == 0) return 1;
          start = s - 1;
        } else {
          if (e >= count) return 1;
          end = e + 1;
        }
      }
      TextEd_DeleteRange(editor, &start, &end);
      return 1;
    }
    case kEdKeyEnter: {
      if (s != e) TextEd_DeleteSelection(editor);
      // Taken after the selection is deleted, which has refreshed currentStyle. The script level
      // is dropped so that a line begun from within a superscript starts on the baseline.
      TextStyle remembered = editor->currentStyle;
      remembered.scriptLevel = 0;
      TextEd_HideCaret(editor);
      TextEd_Snapshot(editor, 0);
      if (Markup_SplitAtCaret(&editor->tree, editor->selStart, PortOf(editor), shift)) {
        Relayout(editor);
        StoreSelection(editor, editor->selStart + 1, editor->selStart + 1);
        SelectionChanged(editor);
        TextEd_Snapshot(editor, 1);  // the caret move: what follows is a step of its own
      } else {
        Host_Beep();
      }
      TextEd_ShowCaret(editor);
      if (editor->styleChanged) editor->pendingStyle = remembered;
      return 1;
    }
    case kEdKeySelectAll:
      TextEd_SelectAll(editor);
      return 1;
    case kEdKeyHome:
    case kEdKeyEnd: {
      // Home and End go to the ends of the whole text, not of the line.
      const int32_t at = key == kEdKeyHome ? 0 : count;
      if (shift) {
        MoveEnd(editor, at);
      } else {
        TextEd_SetSelection(editor, at, at);
      }
      return 1;
    }
    case kEdKeyAlignLeft:
    case kEdKeyAlignRight:
    case kEdKeyAlignCentre:
    case kEdKeyAlignCentre2: {
      const int32_t alignment = key == kEdKeyAlignLeft    ? kAlignLeft
                                : key == kEdKeyAlignRight ? kAlignRight
                                                          : kAlignCentre;
      // Alignment is written into the live tree, so the copy for undo has to be taken before it.
      TextEd_Snapshot(editor, 0);
      if (!Markup_SetRangeAlignment(editor->tree, PortOf(editor), s, e, alignment)) {
        Host_Beep();
        return 1;
      }
      Relayout(editor);
      SelectionChanged(editor);
      return 1;
    }
    default:
      break;
  }
  if (key >= kEdKeyFraction && key <= kEdKeySub)
    return InsertStructure(editor, kStructureKinds[key - kEdKeyFraction]);
  return 0;
}

// ----------------------------------------------------------------- mouse

int32_t TextEd_TrackMouse(TextEditor* editor, ShortPoint point, int32_t shift) {
  const uint64_t now = Host_GetTickCount();
  const int32_t dx = point.x - editor->lastClick.x;
  const int32_t dy = point.y - editor->lastClick.y;
  // A double click needs a running deadline, a press near the last one and a bare caret. The word
  // is looked up from the caret the first press placed, and clearing the deadline makes a third
  // press an ordinary click. The answer 0 means that no drag follows, 1 that one may.
  if (editor->doubleClickDeadline != 0 && now < editor->doubleClickDeadline &&
      dx <= kDoubleClickSlop && dx >= -kDoubleClickSlop && dy <= kDoubleClickSlop &&
      dy >= -kDoubleClickSlop && editor->selStart == editor->selEnd) {
    int32_t start = 0;
    int32_t end = 0;
    Markup_WordRange(editor->tree, PortOf(editor), editor->selStart, &start, &end,
                     editor->clickPart);
    editor->doubleClickDeadline = 0;
    editor->anchorAtStart = 1;
    TextEd_SetSelection(editor, start, end);
    if (editor->redraw) editor->redraw(editor);
    return 0;
  }
  editor->verticalMove = 0;
  int32_t caret = 0;
  int32_t after = 0;
  Markup_CaretFromPoint(editor->tree, PortOf(editor), point, &caret, &after);
  editor->clickPart = after;
  if (shift) {
    MoveEnd(editor, caret);
  } else {
    editor->anchorAtStart = 1;
    TextEd_SetSelection(editor, caret, caret);
  }
  // Holds the fixed end for TextEd_DragTo. With 5 to 8 selected and the start fixed, a shift press
  // at 3 selects 3 to 5, so the drag that follows turns about 5.
  editor->columnCaret = editor->anchorAtStart ? editor->selStart : editor->selEnd;
  // A second press soon and near selects the word; moves while the button
  // stays down drag the selection (TextEd_DragTo).
  editor->doubleClickDeadline = now + kDoubleClickMs;
  editor->lastClick = point;
  if (editor->redraw) editor->redraw(editor);
  return 1;
}

void TextEd_DragTo(TextEditor* editor, ShortPoint point) {
  int32_t caret = 0;
  int32_t after = 0;
  Markup_CaretFromPoint(editor->tree, PortOf(editor), point, &caret, &after);
  // Set by the press in TextEd_TrackMouse and left alone during the drag, so the pointer may cross
  // it back and forth: about 5, a caret of 9 selects 5 to 9 and one of 2 selects 2 to 5.
  const int32_t anchor = editor->columnCaret;
  if (caret != anchor) editor->doubleClickDeadline = 0;  // a drag, not a click
  if (caret < anchor) {
    editor->anchorAtStart = 0;
    TextEd_SetSelection(editor, caret, anchor);
  } else {
    editor->anchorAtStart = 1;
    TextEd_SetSelection(editor, anchor, caret);
  }
  if (editor->redraw) editor->redraw(editor);
}

void TextEd_DragWrapWidth(TextEditor* editor, ShortPoint point) {
  // The press on the handle: the width follows later moves
  // (TextEd_DragWrapWidthTo) from this point.
  int32_t alignment = 0;
  int32_t width = Markup_GetWrapWidth(editor->tree, &alignment);
  // Text without a wrap width starts from the width of its frame, so the first movement changes it
  // from what is seen.
  if (width <= 0) width = editor->frame.right - editor->frame.left;
  editor->columnPoint = point;
  // The same two fields serve the selection drag and vertical moves, but here they hold a width
  // and a press point; TextEd_DragWrapWidthTo needs this call first.
  editor->columnCaret = width;
  editor->doubleClickDeadline = 0;
}

void TextEd_DragWrapWidthTo(TextEditor* editor, ShortPoint point) {
  // Measured from the press and not from the previous move, so skipped moves add no error: a width
  // of 200 pressed at x 300 is 240 at x 340. A width of zero or less is ignored.
  const int32_t fresh = editor->columnCaret + (point.x - editor->columnPoint.x);
  int32_t alignment = 0;
  if (fresh <= 0 || fresh == Markup_GetWrapWidth(editor->tree, &alignment)) return;
  TextEd_HideCaret(editor);
  Markup_SetWrapWidth(&editor->tree, fresh, 1);
  Relayout(editor);
  SelectionChanged(editor);
  if (editor->redraw) editor->redraw(editor);
  TextEd_ShowCaret(editor);
}

// ------------------------------------------------------------- clipboard

namespace {

// Writes the material twice, as markup and as plain text. The editor keeps neither buffer; either
// may be null after the beep, so callers check both.
void WriteBoth(MarkupNode* material, char** markup, size_t* markupLength, char** plain,
               size_t* plainLength) {
  MarkupWriteOptions options{};
  *markup = Markup_SerialiseToHeap(material, &options, markupLength);
  options.flags = kMarkupWritePlain;
  *plain = Markup_SerialiseToHeap(material, &options, plainLength);
  if (!*markup || !*plain) Host_Beep();
}

void ClearOutputs(char** markup, size_t* markupLength, char** plain, size_t* plainLength) {
  *markup = nullptr;
  *plain = nullptr;
  *markupLength = 0;
  *plainLength = 0;
}

}  // namespace

void TextEd_CutSelection(TextEditor* editor, char** markup, size_t* markupLength, char** plain,
                         size_t* plainLength) {
  // Cleared before the first return, so that a call with nothing selected leaves null pointers and
  // zero lengths.
  ClearOutputs(markup, markupLength, plain, plainLength);
  if (editor->selStart == editor->selEnd) return;
  TextEd_HideCaret(editor);
  TextEd_Snapshot(editor, 0);
  Relayout(editor);
  int32_t start = editor->selStart;
  int32_t end = editor->selEnd;
  MarkupNode* cut = nullptr;
  if (!Markup_DeleteRange(&editor->tree, &start, &end, PortOf(editor), nullptr, &cut) || !cut) {
    Host_Beep();
  } else {
    // The removed part is a tree of its own now: it is brought into normal form, written out and
    // destroyed here, and no part of it stays with the editor.
    cut = Markup_Normalise(cut, &editor->port.style);
    WriteBoth(cut, markup, markupLength, plain, plainLength);
    Markup_Destroy(cut);
  }
  Relayout(editor);
  StoreSelection(editor, start, end);
  TextEd_NotifyStyle(editor);
  SelectionChanged(editor);
  TextEd_ShowCaret(editor);
}

void TextEd_CopySelection(TextEditor* editor, char** markup, size_t* markupLength, char** plain,
                          size_t* plainLength) {
  ClearOutputs(markup, markupLength, plain, plainLength);
  MarkupNode* copy = nullptr;
  // Copying works by cutting the range out of a clone, so the live tree, its selection and the
  // undo copy stay as they are. Unlike cutting, copying with nothing selected beeps.
  if (editor->selStart == editor->selEnd || TextEd_CloneTree(editor->tree, &copy) != 0) {
    Host_Beep();
    return;
  }
  Markup_Layout(copy, PortOf(editor));
  // Local copies, because Markup_DeleteRange may change the ends it is given and the editor's
  // selection must not move.
  int32_t start = editor->selStart;
  int32_t end = editor->selEnd;
  MarkupNode* cut = nullptr;
  if (Markup_DeleteRange(&copy, &start, &end, PortOf(editor), nullptr, &cut) && cut) {
    cut = Markup_Normalise(cut, &editor->port.style);
    WriteBoth(cut, markup, markupLength, plain, plainLength);
    Markup_Destroy(cut);
  } else {
    Host_Beep();
  }
  Markup_Destroy(copy);
}

int32_t TextEd_Paste(TextEditor* editor, const char* data, size_t length, int32_t isMarkup) {
  if (!data || length == 0) {
    Host_Beep();
    return 0;
  }
  int32_t ok = 0;
  if (isMarkup) {
    MarkupNode* tree = nullptr;
    if (Markup_Parse(&tree, data, length, nullptr) != 0 || !tree) {
      // A failed parse may still leave a partial tree behind, which is released here; the editor's
      // text has not been touched yet.
      if (tree) Markup_Destroy(tree);
      Host_Beep();
      return 0;
    }
    Markup_Layout(tree, PortOf(editor));
    tree = Markup_Normalise(tree, &editor->port.style);
    ok = TextEd_InsertTree(editor, tree, nullptr, nullptr, nullptr);
  } else {
    ok = TextEd_InsertText(editor, data, static_cast<int32_t>(length));
  }
  if (!ok) Host_Beep();
  return ok;
}

// ------------------------------------------------------------ plain text

const char* TextEd_FindLineEnd(const char* text, size_t length, int32_t* endLength) {
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    // A pair in either order is one line end: "a\r\nb" answers offset 1 and length 2, while "\n\n"
    // is two ends of length 1. Without any, the answer is null and the length 0.
    const char other = c == '\r' ? '\n' : '\r';
    *endLength = i + 1 < length && text[i + 1] == other ? 2 : 1;
    return text + i;
  }
  *endLength = 0;
  return nullptr;
}

MarkupNode* TextEd_PlainTextToTree(const char* text, size_t length, int32_t paragraphs) {
  int32_t endLength = 0;
  if (!TextEd_FindLineEnd(text, length, &endLength))
    return Markup_NewText(nullptr, text, static_cast<int32_t>(length));
  if (!paragraphs) {
    std::string joined;
    size_t at = 0;
    while (at < length) {
      const char* end = TextEd_FindLineEnd(text + at, length - at, &endLength);
      if (!end) {
        joined.append(text + at, length - at);
        break;
      }
      joined.append(text + at, static_cast<size_t>(end - (text + at)));
      // Each line end becomes one blank, a final one included: "a\r\nb\n" gives "a b ".
      joined.push_back(' ');
      at = static_cast<size_t>(end - text) + static_cast<size_t>(endLength);
    }
    return Markup_NewText(nullptr, joined.data(), static_cast<int32_t>(joined.size()));
  }
  MarkupNode* para = Markup_NewNode(kMarkupPara, nullptr, 0);
  if (!para) return nullptr;
  para->data.para.alignment = kAlignLeft;
  size_t at = 0;
  while (at < length) {
    const char* end = TextEd_FindLineEnd(text + at, length - at, &endLength);
    const size_t stop = end ? static_cast<size_t>(end - text) : length;
    // An empty line gets an empty node to keep its place: "a\n\nb" makes three children. An end at
    // the very end of the text adds no further line, so "a\n" makes one.
    MarkupNode* line = stop > at ? Markup_NewText(para, text + at, static_cast<int32_t>(stop - at))
                                 : Markup_NewNode(kMarkupEmpty, para, 0);
    if (!line) {
      // The lines made so far are children of the paragraph, so destroying it releases them too.
      Markup_Destroy(para);
      return nullptr;
    }
    if (!end) break;
    at = stop + static_cast<size_t>(endLength);
  }
  return para;
}
