// The Translate, Rotate, Dilate and Reflect commands: the dialog over a
// sketch's transformation defaults, the request of images it builds and the
// images made from the selection as one undo group.
#pragma once

#include <cstdint>

#include "engine/base/objlist.h"
#include "engine/doc/picking.h"
#include "engine/model/xform_defaults.h"

struct SketchObject;

struct XformImageRequest {
  ObjList selection;  // earliest selected first
  ObjList parents;    // the marked sources, after the pre-image
  ObjList data;       // the fixed parameter blocks
  int32_t type;
  uint32_t parentCount;  // with the pre-image
  uint32_t dataWords;
  int32_t quiet;  // the dialog's preview: no alerts, no selection, dimmed
};

// Drawn dimmed: the images of the dialog's preview.
constexpr uint8_t kXformPreviewColourBit = 0x04;

// Command executor: 0 Translate, 1 Rotate, 2 Dilate, 3 Reflect.
int32_t Xform_TransformCommand(int32_t argument);
// Command executor: marks the selection starting at a mark slot.
int32_t Xform_MarkSelection(int32_t slot);
int32_t Xform_RunDialog(int32_t kind, int32_t page);
// 1 when the request was built; its lists then belong to the caller (and are
// freed by Xform_CreateImages).
int32_t Xform_BuildImageRequest(XformParamBlock* block, XformImageRequest* request, int32_t quiet);
// Takes over the request's lists; 1 when anything was made.
int32_t Xform_CreateImages(XformImageRequest* request);
// The construction type of the block's page and sources; -1 when none applies.
int32_t Xform_ChooseType(const XformParamBlock* block);
int32_t Xform_UpdatePreview(void* block);
void Xform_ConvertBlockUnits(int32_t page, XformParamBlock* block, int32_t toDisplay);
int32_t Xform_GetTranslationMode();
void Xform_SetTranslationMode(int32_t mode);

// Picking sources in the sketch while a dialog runs: the filter shows the
// page's prompt for an object the page can use (1) or clears the hint (0);
// accepting keeps the object and hands back the function that applies it.
int32_t Xform_PickFilter(SketchObject* object, void* block);
PickApplyFn Xform_PickAccept(SketchObject* object, void* block);
int32_t Xform_ApplyPick(void* block);
