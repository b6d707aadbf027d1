// The in-place caption editor and its text styles, which are not written
// yet. An editor is only ever a pointer the tests put into a sketch;
// destroying it clears the editing mode bit as the real editor does when it
// closes. The calls note themselves (stand_in.h).
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
struct Sketch;
struct SketchObject;
struct TextStyle;

struct TextEditor;  // the in-place caption editor
// The rectangle of its frame.
void TextEd_GetFrameRect(TextEditor* editor, ShortRect* rect);
void TextEd_BlinkCaret(TextEditor* editor);
// Hides the caret (the drawing port moves it to another view's DC).
void TextEd_HideCaret(TextEditor* editor);
// The open caption editor undoes or redoes its own typing.
void TextEd_UndoRedo(TextEditor* editor, int undo);

// 1 when the editor can undo (redo 0) or redo (1) its typing.
int32_t TextEd_CanUndo(TextEditor* editor, int32_t redo);
// 1 when the editor's selection is not empty.
int32_t TextEd_HasSelection(TextEditor* editor);
// Deletes the editor's selection.
void TextEd_DeleteSelection(TextEditor* editor);
// Selects all of the editor's text.
void TextEd_SelectAll(TextEditor* editor);
// Closes the sketch's editor (reason 1 commits the edit) and forgets it.
void TextEd_Destroy(Sketch* sketch, int32_t reason);
// The style new text gets: the editor's, else the selection's common one.
void CapEdit_GetCurrentStyle(TextStyle* style);
// Applies the style to the edited text or to the selected objects.
void CapEdit_ApplyStyle(const TextStyle* style, int32_t step, int32_t shift);

// What the mouse asks of the in-place editor: starting and driving it.
// Where a point lies against the editor's frame.
enum : int32_t {
  kCapEditOutside = 0,
  kCapEditInside = 1,
  kCapEditCorner = 2,
};
int32_t CapEdit_HitFrame(TextEditor* editor, ShortPoint point);
// Starts editing the text box with the press at the point; 1 when started.
int32_t CapEdit_Begin(SketchObject* object, ShortPoint point);
void TextEd_TrackMouse(TextEditor* editor, ShortPoint point, int32_t extend);
void TextEd_DragWrapWidth(TextEditor* editor, ShortPoint point);
// One typed character; a key action with Shift.
void TextEd_InsertText(TextEditor* editor, const char* text, int32_t length);
void TextEd_HandleKey(TextEditor* editor, int32_t key, int32_t shift);
void CapEdit_ScrollToCaret(TextEditor* editor);
