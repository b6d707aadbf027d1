/*
 * Gives these undo, caption and label functions bodies that do nothing. The replay functions
 * return 0 without reading the item, so a group that reaches them through the item table changes
 * no object there.
 */
#include "engine/undo_standins.h"

int32_t Caption_SwapHiddenFlags(int, const uint8_t*) {
  return 0;
}
int32_t Locus_SwapDomainItem(int, const uint8_t*) {
  return 0;
}
int32_t Grid_SwapFormUndo(int, const uint8_t*) {
  return 0;
}
int32_t Caption_SwapTextChange(int, const uint8_t*) {
  return 0;
}
int32_t Func_ApplyRedefineRecord(int, const uint8_t*) {
  return 0;
}
int32_t Coord_SwapPlottedPointUndo(int, const uint8_t*) {
  return 0;
}
int32_t Undo_SwapStates(int, const uint8_t*) {
  return 0;
}
int32_t Caption_SwapWidthChange(int, const uint8_t*) {
  return 0;
}

void Caption_FreeTextChange(const uint8_t*, int) {}
void Func_FreeRedefineRecord(const uint8_t*, int) {}

void TextEd_UndoRedo(TextEditor*, int) {}
// Leaves the character buffer as the caller passed it.
void Label_FormatTypeAndLabel(SketchObject*, int32_t, int32_t, char*) {}
void Undo_RefreshValueTexts(SketchObject*) {}
