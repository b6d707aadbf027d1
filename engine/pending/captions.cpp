/*
 * Supplies the text box slots, merged text, caption undo and text editor calls with neutral
 * results. Most slots do nothing or answer 0, the merged computes mark their object undefined, and
 * editor and command calls are noted through StandIn_Note. The style getter is the exception that
 * reaches real data, and closing the editor changes the sketch and the mode bits.
 */
#include "engine/pending/captions.h"

#include "engine/doc/sketch.h"
#include "engine/model/object.h"
#include "engine/pending/stand_in.h"
#include "interact/mode_bits.h"
// The entries are positional, so their order must follow the members of TextObjectOps.
const TextObjectOps TextBox_TextOps = {TextBox_CaptionStyle, TextBox_SerialiseCaption,
                                       TextBox_SetCaptionStyle, TextBox_UsesLabels,
                                       TextBox_RefreshValues};
TextStyle* TextBox_CaptionStyle(SketchObject* object) {
  // This points into the object itself: writing through it changes the object's style at once, and
  // it must not outlive the object.
  return &object->textStyle;
}
void TextBox_ConvertCharset(SketchObject*, int32_t, int32_t) {}
void TextBox_Destroy(SketchObject*) {}
void TextBox_DrawForPrint(ViewContext*, SketchObject*) {}
int32_t TextBox_Init(SketchObject* object, void*) {
  return StandIn_AcceptInit(object);
}
void TextBox_RefreshValues(SketchObject*) {}
void TextBox_RelayoutAfterPrint(SketchObject*) {}
// The buffer is left as it was, without a terminator, so a caller has to go by the 0 answered.
int32_t TextBox_SerialiseCaption(SketchObject*, char*, const MarkupWriteOptions*) {
  return 0;
}
void TextBox_SetCaptionStyle(SketchObject*, const TextStyle*) {}
int32_t TextBox_StreamCaption(RecordTransfer*) {
  return kStandInRecordStatus;
}
int32_t TextBox_UsesLabels(SketchObject*, int32_t) {
  return 0;
}
const ValueTextTable* TextBox_ValueTextProvider(SketchObject*) {
  return nullptr;
}
void Merged_ComputeAtPoint(SketchObject* object, SketchObject**) {
  // The parents are not read, so a merged object stays undefined even when they are all defined.
  object->exists = 0;
}
void Merged_ComputeText(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void TextEd_GetFrameRect(TextEditor* editor, ShortRect* rect) {
  // The rectangle is filled on each call, so the caller gets an empty frame rather than its own
  // old values.
  StandIn_Note("TextEd_GetFrameRect", editor, 0);
  *rect = kShortRectEmpty;
}
void TextEd_BlinkCaret(TextEditor* editor) {
  StandIn_Note("TextEd_BlinkCaret", editor, 0);
}
void TextEd_UndoRedo(TextEditor*, int) {}
// The undo item is not read and no flags are swapped, in either direction.
int32_t Caption_SwapHiddenFlags(int, const uint8_t*) {
  return 0;
}
int32_t Caption_SwapTextChange(int, const uint8_t*) {
  return 0;
}
int32_t Caption_SwapWidthChange(int, const uint8_t*) {
  return 0;
}
void Caption_FreeTextChange(const uint8_t*, int) {}

int32_t Text_SplitMergedCommand(int32_t argument) {
  return StandIn_Note("Text_SplitMergedCommand", nullptr, argument);
}

int32_t Text_MergeCommand(int32_t argument) {
  return StandIn_Note("Text_MergeCommand", nullptr, argument);
}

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
  // Later code must not find an editor here once the mode bit is cleared, so both go in the same
  // call.
  sketch->captionEditor = nullptr;
  Mode_Clear(kModeTextEditing);
}

void CapEdit_GetCurrentStyle(TextStyle* style) {
  StandIn_Note("CapEdit_GetCurrentStyle", style, 0);
}

void CapEdit_ApplyStyle(const TextStyle* style, int32_t step, int32_t shift) {
  // Step and shift share one number: step 2 with shift 0 gives 4, with shift 1 gives 5.
  StandIn_Note("CapEdit_ApplyStyle", style, step * 2 + shift);
}
