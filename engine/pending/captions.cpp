#include "engine/pending/captions.h"

#include "engine/model/object.h"
#include "engine/pending/stand_in.h"

const TextObjectOps TextBox_TextOps = {TextBox_CaptionStyle, TextBox_SerialiseCaption,
                                       TextBox_SetCaptionStyle, TextBox_UsesLabels,
                                       TextBox_RefreshValues};
TextStyle* TextBox_CaptionStyle(SketchObject* object) {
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
  object->exists = 0;
}
void Merged_ComputeText(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void TextEd_GetFrameRect(TextEditor* editor, ShortRect* rect) {
  StandIn_Note("TextEd_GetFrameRect", editor, 0);
  *rect = kShortRectEmpty;
}
void TextEd_BlinkCaret(TextEditor* editor) {
  StandIn_Note("TextEd_BlinkCaret", editor, 0);
}
void TextEd_UndoRedo(TextEditor*, int) {}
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
