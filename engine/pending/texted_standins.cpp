/*
 * Forwards the commands' calls on the caption editor to StandIn_Note; closing the editor is the
 * one call that also changes the sketch and the mode bits here.
 */
#include "engine/pending/texted_standins.h"

#include "engine/doc/sketch.h"
#include "engine/pending/stand_in.h"
#include "engine/pending/motions.h"
#include "engine/pending/text_styles.h"
#include "engine/pending/captions.h"
#include "engine/pending/view_buffers.h"
#include "interact/mode_bits.h"

int32_t TextEd_CanUndo(TextEditor* editor, int32_t redo) {
  return StandIn_Note("TextEd_CanUndo", editor, redo);
}

int32_t TextEd_HasSelection(TextEditor* editor) {
  return StandIn_Note("TextEd_HasSelection", editor, 0);
}

void TextEd_DeleteSelection(TextEditor* editor) {
  StandIn_Note("TextEd_DeleteSelection", editor, 0);
}

void TextEd_SelectAll(TextEditor* editor) {
  StandIn_Note("TextEd_SelectAll", editor, 0);
}

// The editor pointer is reported before it is cleared, since afterwards the sketch no longer knows
// it.
void TextEd_Destroy(Sketch* sketch, int32_t reason) {
  StandIn_Note("TextEd_Destroy", sketch->captionEditor, reason);
  sketch->captionEditor = nullptr;
  Mode_Clear(kModeTextEditing);
}

void CapEdit_GetCurrentStyle(TextStyle* style) {
  StandIn_Note("CapEdit_GetCurrentStyle", style, 0);
}

void CapEdit_ApplyStyle(const TextStyle* style, int32_t step, int32_t shift) {
  // Two values travel in one number: step 3 with shift 1 gives 7. They stay distinguishable while
  // shift is 0 or 1.
  StandIn_Note("CapEdit_ApplyStyle", style, step * 2 + shift);
}
