// In-place caption editing, which is not written yet; the text editor it
// drives is text/text_editor.h. An editor in a sketch is closed by
// TextEd_Destroy(sketch, reason), which clears the editing mode bit as the
// real caption editing does. The calls note themselves (stand_in.h).
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "text/text_editor.h"
struct Sketch;
struct SketchObject;
struct TextStyle;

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
void CapEdit_ScrollToCaret(TextEditor* editor);
