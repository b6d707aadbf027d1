/*
 * Notes the caption editing calls. Only closing the editor changes state here: it drops the
 * sketch's editor pointer and the editing mode bit together.
 */
#include "engine/pending/caption_editor.h"

#include "engine/doc/sketch.h"
#include "engine/model/object.h"
#include "engine/pending/stand_in.h"
#include "interact/mode_bits.h"

void TextEd_Destroy(Sketch* sketch, int32_t reason) {
  // The editor must be noted before the next line clears the pointer.
  StandIn_Note("TextEd_Destroy", sketch->captionEditor, reason);
  sketch->captionEditor = nullptr;
  Mode_Clear(kModeTextEditing);
}

void CapEdit_GetCurrentStyle(TextStyle* style) {
  StandIn_Note("CapEdit_GetCurrentStyle", style, 0);
}

void CapEdit_ApplyStyle(const TextStyle* style, int32_t step, int32_t shift) {
  // Packs two arguments into one number: step 3 with shift 1 gives 7. The pair can be told apart
  // only while shift is 0 or 1.
  StandIn_Note("CapEdit_ApplyStyle", style, step * 2 + shift);
}

int32_t CapEdit_HitFrame(TextEditor* editor, ShortPoint point) {
  return StandIn_Note("CapEdit_HitFrame", editor, point.x, kCapEditInside);
}

int32_t CapEdit_Begin(SketchObject* object, ShortPoint point) {
  return StandIn_Note("CapEdit_Begin", object, point.x);
}

void CapEdit_ScrollToCaret(TextEditor* editor) {
  StandIn_Note("CapEdit_ScrollToCaret", editor, 0);
}
