// In-place editing of captions: a text editor over a copy of a text box's
// tree, drawn in a dotted frame where the caption was while the caption
// itself is hidden. Ending the edit commits the new text as one undoable
// change, deletes a caption that was emptied (through the Delete command,
// undoable), records a new caption, or drops a new one left empty. The
// text style commands (fonts, sizes, styles, colours) act on the edited
// selection while editing and on the selected objects otherwise.
//
// Rules:
// - At most one edit at a time, in the sketch it began in; that sketch's
//   captionEditor is the editor while it runs.
// - Every end of editing commits: the shell ends the editing mode (a click
//   outside the frame, Escape, a tool, a menu command, another sketch) with
//   TextEd_Destroy(sketch, 1).
// - The drawn frame, its hit area and what is invalidated are the text
//   frame inflated by 5 pixels left and right and 3 up and down; the resize
//   handle is the 5 x 5 square at its bottom-right corner.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "engine/base/text_style.h"
#include "text/text_editor.h"

struct DrawHook;
struct Sketch;
struct SketchObject;
struct ViewContext;

// Where a point lies against the editor's frame.
enum : int32_t {
  kCapEditOutside = 0,
  kCapEditInside = 1,
  kCapEditCorner = 2,
};

// Starts editing the caption (newCaption: it was just made by the text
// tool; the frame stays at least minHeight high until the text is). 0 when
// editing starts or already runs on it; 100 when the caption cannot be
// copied or the editor not made; 101 (not possible) when there is no view.
int32_t CapEdit_Begin(SketchObject* object, int32_t newCaption, int32_t minHeight);
// The editor's end callback: closes the edit (commit nonzero keeps it).
void CapEdit_End(TextEditor* editor, int32_t commit);
// Closes the sketch's editor with the reason and forgets it.
void TextEd_Destroy(Sketch* sketch, int32_t reason);
int32_t CapEdit_HitFrame(TextEditor* editor, ShortPoint point);
void CapEdit_DrawOverlay(DrawHook* hook, const ShortRect* area, ViewContext* context);
// The style new text gets: the editor's, else the selection's common one;
// 0 when there is neither.
int32_t CapEdit_GetCurrentStyle(TextStyle* style);
// The style to the edited text or to the selected objects; noDefault keeps
// the document's default text style as it is.
void CapEdit_ApplyStyle(const TextStyle* style, int32_t options, int32_t noDefault);
// Sets the field, or explicitly plain when the current style has that
// value already (the same command twice toggles).
int32_t CapEdit_ToggleStyleField(int32_t field, int16_t value, int32_t noDefault);
void CapEdit_ScrollToCaret(TextEditor* editor);
// The edited object, or null.
SketchObject* CapEdit_Object();
