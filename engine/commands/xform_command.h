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
// accepting keeps the object and hands back the function that applies it,
// which answers 1 after a pick (the dialog reloads its controls).
int32_t Xform_PickFilter(SketchObject* object, void* block);
PickApplyFn Xform_PickAccept(SketchObject* object, void* block);
int32_t Xform_ApplyPick(void* block);

// ------------------------------------------------------------ captions

// What the dialogs that show captions of marked items pass: the object a
// caption speaks of (kind 8: the plot) and a label (kind 9).
struct XformCaptionRecord {
  SketchObject* object;
  const char* label;
};
struct MarkupNode;
// What Xform_MarkedItemCaption captions.
enum : int32_t {
  kXformCaptionTablePair = 0,
  kXformCaptionVectorHead = 1,
  kXformCaptionVectorTail = 2,
  kXformCaptionAngle = 3,
  kXformCaptionRatio = 4,
  kXformCaptionDistance1 = 5,
  kXformCaptionDistance2 = 6,
  kXformCaptionCentre = 7,
  kXformCaptionDomain = 8,
  kXformCaptionLabelSample = 9,
  kXformCaptionCount = 10,
};
// A new tree captioning a marked item, or null when nothing of that kind is
// marked: 1 and 2 the ends of the marked vector, 3 the marked angle, 4 the
// marked ratio, 5 and 6 the first and second marked distance, 7 the marked
// centre, 8 the domain caption of the record's plot (its variable between
// its bounds), 9 the Label Multiple example, 0 a table's plotted pair.
MarkupNode* Xform_MarkedItemCaption(int32_t kind, const XformCaptionRecord* record);
// The caption of a mark slot whose group is complete: a measurement's name,
// else the object's label; null otherwise.
MarkupNode* Xform_MarkCaption(int32_t slot);
