// Calls of the commands into the in-place caption editor and its text
// styles, which are not written yet. An editor is only ever a pointer the
// tests put into a sketch; destroying it clears the editing mode bit as the
// real editor does when it closes.
#pragma once

#include <cstdint>

struct Sketch;
struct TextEditor;
struct TextStyle;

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
