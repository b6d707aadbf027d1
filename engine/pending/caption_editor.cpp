#include "engine/pending/caption_editor.h"

#include "engine/doc/sketch.h"
#include "engine/model/object.h"
#include "engine/pending/stand_in.h"
#include "interact/mode_bits.h"

void TextEd_GetFrameRect(TextEditor* editor, ShortRect* rect) {
  StandIn_Note("TextEd_GetFrameRect", editor, 0);
  *rect = kShortRectEmpty;
}
void TextEd_BlinkCaret(TextEditor* editor) {
  StandIn_Note("TextEd_BlinkCaret", editor, 0);
}
void TextEd_HideCaret(TextEditor* editor) {
  StandIn_Note("TextEd_HideCaret", editor, 0);
}
void TextEd_UndoRedo(TextEditor*, int) {}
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

void TextEd_Destroy(Sketch* sketch, int32_t reason) {
  StandIn_Note("TextEd_Destroy", sketch->captionEditor, reason);
  sketch->captionEditor = nullptr;
  Mode_Clear(kModeTextEditing);
}

void CapEdit_GetCurrentStyle(TextStyle* style) {
  StandIn_Note("CapEdit_GetCurrentStyle", style, 0);
}

void CapEdit_ApplyStyle(const TextStyle* style, int32_t step, int32_t shift) {
  StandIn_Note("CapEdit_ApplyStyle", style, step * 2 + shift);
}

int32_t CapEdit_HitFrame(TextEditor* editor, ShortPoint point) {
  return StandIn_Note("CapEdit_HitFrame", editor, point.x, kCapEditInside);
}

int32_t CapEdit_Begin(SketchObject* object, ShortPoint point) {
  return StandIn_Note("CapEdit_Begin", object, point.x);
}

void TextEd_TrackMouse(TextEditor* editor, ShortPoint point, int32_t extend) {
  (void)point;
  StandIn_Note("TextEd_TrackMouse", editor, extend);
}

void TextEd_DragWrapWidth(TextEditor* editor, ShortPoint point) {
  StandIn_Note("TextEd_DragWrapWidth", editor, point.x);
}

void TextEd_InsertText(TextEditor* editor, const char* text, int32_t length) {
  StandIn_Note("TextEd_InsertText", editor, length > 0 ? static_cast<uint8_t>(text[0]) : 0);
}

void TextEd_HandleKey(TextEditor* editor, int32_t key, int32_t shift) {
  (void)shift;
  StandIn_Note("TextEd_HandleKey", editor, key);
}

void CapEdit_ScrollToCaret(TextEditor* editor) {
  StandIn_Note("CapEdit_ScrollToCaret", editor, 0);
}
