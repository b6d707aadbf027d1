// The text editor over a markup tree: one record while a text is edited,
// talking to its owner only through a drawing port, a frame rectangle and
// five callbacks. It types, moves the caret by character, line and word,
// selects with the keyboard and the mouse (its own double click selects the
// word or structure), inserts structures and symbols, styles the selection
// or the next typing, cuts, copies and pastes markup and plain text, and
// undoes its last edit in one step.
//
// Rules:
// - The record begins with its port, so the editor is itself the port the
//   tree is laid out, drawn and edited with.
// - The tree belongs to the owner; the editor changes it in place (its
//   root may change: read editor->tree after any edit) and owns only its
//   undo snapshot.
// - Positions are caret indices of the tree; selStart <= selEnd always,
//   the anchor flag tells which end is fixed.
// - A failed edit beeps and leaves tree, selection and snapshot as they
//   were. Without memory for a snapshot the editor goes on without undo.
// - Undo: the first edit after a selection change starts a new step, so a
//   run of typing goes back at once; one level, with redo.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/geom.h"
#include "engine/base/text_style.h"
#include "platform/gdi/draw_port.h"

struct MarkupNode;
struct TextEditor;

using TextEdRedrawFn = void (*)(TextEditor* editor);
using TextEdSelectionFn = void (*)(TextEditor* editor, void* user);
using TextEdStyleFn = void (*)(TextEditor* editor, const TextStyle* style);
using TextEdEndFn = void (*)(TextEditor* editor, int32_t reason);
// The caret was shown or hidden over the area (port coordinates).
using TextEdCaretFn = void (*)(TextEditor* editor, const ShortRect* area);

// Keys (EngineKey codes).
enum : int32_t {
  kEdKeyLeft = 2,
  kEdKeyRight = 3,
  kEdKeyUp = 4,
  kEdKeyDown = 5,
  kEdKeyBackspace = 6,
  kEdKeyDelete = 7,
  kEdKeyEnter = 8,
  kEdKeySelectAll = 9,
  kEdKeyHome = 10,
  kEdKeyEnd = 11,
  kEdKeyAlignLeft = 12,
  kEdKeyAlignRight = 13,
  kEdKeyAlignCentre = 14,
  kEdKeyAlignCentre2 = 15,
  kEdKeyFraction = 16,
  kEdKeyBrackets = 17,
  kEdKeyParens = 18,
  kEdKeyBraces = 19,
  kEdKeySuper = 20,
  kEdKeyRadical = 21,
  kEdKeyBars = 22,
  kEdKeySub = 23,
  kEdKeySymbolBit = 0x800,  // with a symbol code: insert that symbol
};

// How a new editor selects.
enum : int32_t {
  kEdSelectStart = 0,
  kEdSelectEnd = 1,
  kEdSelectAll = 2,
};

struct TextEditor {
  DrawPort port;  // first: the editor is the port
  ShortRect frame;
  MarkupNode* tree;
  int32_t snapshotArmed;
  int32_t selStart;
  int32_t selEnd;
  TextStyle currentStyle;
  TextEditor* self;
  int32_t anchorAtStart;
  uint64_t doubleClickDeadline;
  ShortPoint lastClick;
  int32_t verticalMove;
  int32_t clickPart;
  int32_t caretShown;
  ShortPoint caretTop;
  ShortPoint caretBottom;
  uint64_t blinkDeadline;
  ShortPoint columnPoint;
  int32_t columnCaret;
  TextEdRedrawFn redraw;
  TextEdSelectionFn selectionChanged;
  void* user;
  TextEdStyleFn styleChanged;
  TextEdEndFn end;
  MarkupNode* snapshotTree;
  int32_t snapshotValid;
  int32_t snapshotStart;
  int32_t snapshotEnd;
  TextStyle pendingStyle;
  // When set, the owner repaints the caret's area whenever the caret shows
  // or hides, and the caret is drawn only into those repaints
  // (TextEd_Redraw), so that it is part of what the view shows; else it is
  // an inverting line drawn straight onto the caret DC.
  TextEdCaretFn caretChanged;
};

TextEditor* TextEd_Create(MarkupNode* tree, const DrawPort* port, const ShortRect* frame,
                          int32_t selectionMode, TextEdRedrawFn redraw,
                          TextEdSelectionFn selectionChanged, void* user,
                          TextEdStyleFn styleChanged, TextEdEndFn end);
// Calls the end callback, frees the snapshot and the record (not the tree).
void TextEd_Destroy(TextEditor* editor, int32_t reason);

// 1 when the key was handled.
int32_t TextEd_HandleKey(TextEditor* editor, int32_t key, int32_t shift);
// A press at the point (port coordinates): places the caret (with shift
// extends the selection), or on a second press within 500 ms and 4 pixels
// selects the word or structure. Never waits: the desktop's events go on.
// 1 when the press placed the caret or moved an end, so that moves with the
// button down drag the selection; 0 after a word was selected (a move then
// must not undo it).
int32_t TextEd_TrackMouse(TextEditor* editor, ShortPoint point, int32_t shift);
// A move with the button down after a press: the selection runs from the
// pressed position to the point.
void TextEd_DragTo(TextEditor* editor, ShortPoint point);
// A press on the frame's handle, and the moves after it: the wrap width
// grows or shrinks with the horizontal travel.
void TextEd_DragWrapWidth(TextEditor* editor, ShortPoint point);
void TextEd_DragWrapWidthTo(TextEditor* editor, ShortPoint point);

void TextEd_SetSelection(TextEditor* editor, int32_t start, int32_t end);
void TextEd_SelectAll(TextEditor* editor);
int32_t TextEd_HasSelection(const TextEditor* editor);
void TextEd_GetFrameRect(const TextEditor* editor, ShortRect* rect);

// Typed text (1253 bytes; CR starts a new line, LF after CR is skipped, a
// NUL ends it); 1, or 0 when the first piece could not go in.
int32_t TextEd_InsertText(TextEditor* editor, const char* text, int32_t length);
int32_t TextEd_InsertRun(TextEditor* editor, const char* text, int32_t length);
// Inserts the node (taken over) at the caret or in place of the selection;
// the slots (nodes inside it, or null) say what is selected after: the
// caret slot at a caret, the selection slot after a selection, whose cut
// material fills the empty slot.
int32_t TextEd_InsertTree(TextEditor* editor, MarkupNode* node, MarkupNode* caretSlot,
                          MarkupNode* selectionSlot, MarkupNode* emptySlot);

void TextEd_ApplyStyle(TextEditor* editor, const TextStyle* style);
void TextEd_CurrentStyle(TextEditor* editor, TextStyle* style);
void TextEd_NotifyStyle(TextEditor* editor);

// The selection as markup and as plain text, each a Mem_Alloc string with
// a NUL (null and 0 with a caret).
void TextEd_CutSelection(TextEditor* editor, char** markup, size_t* markupLength, char** plain,
                         size_t* plainLength);
void TextEd_CopySelection(TextEditor* editor, char** markup, size_t* markupLength, char** plain,
                          size_t* plainLength);
int32_t TextEd_Paste(TextEditor* editor, const char* data, size_t length, int32_t isMarkup);
void TextEd_DeleteSelection(TextEditor* editor);
void TextEd_DeleteRange(TextEditor* editor, int32_t* start, int32_t* end);

void TextEd_UndoRedo(TextEditor* editor, int undo);
int32_t TextEd_CanUndo(TextEditor* editor, int32_t redo);
void TextEd_Snapshot(TextEditor* editor, int32_t arm);

void TextEd_Redraw(TextEditor* editor);
void TextEd_ShowCaret(TextEditor* editor);
void TextEd_HideCaret(TextEditor* editor);
void TextEd_BlinkCaret(TextEditor* editor);
// Draws (mode 1) or erases (0) the caret line where it was last shown (or
// has its area repainted, see caretChanged).
void TextEd_DrawCaret(TextEditor* editor, int32_t mode);

// 0 and a copy, or 2 when the tree cannot be cloned.
int32_t TextEd_CloneTree(MarkupNode* tree, MarkupNode** copy);
// Lines at CR, LF, CR LF and LF CR: with paragraphs a left-aligned
// paragraph of a line each, else one run with a blank per line end.
MarkupNode* TextEd_PlainTextToTree(const char* text, size_t length, int32_t paragraphs);
// The first line end: its position, and 1 or 2 characters; null for none.
const char* TextEd_FindLineEnd(const char* text, size_t length, int32_t* endLength);
