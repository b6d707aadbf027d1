// The transformation commands: the dialog over the sketch's defaults with its
// preview, the request of images built from the marks and the fixed values,
// and the images made from the selection as one undo group.
#include "engine/commands/xform_command.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/base/alert.h"
#include "engine/base/codes.h"
#include "engine/base/geom.h"
#include "engine/base/geom_angle.h"
#include "engine/base/prefs.h"
#include "engine/doc/doc.h"
#include "engine/doc/mark_defaults.h"
#include "engine/doc/picking.h"
#include "engine/doc/sketch.h"
#include "engine/doc/undo_replay.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_destroy.h"
#include "engine/kinds/coord_system.h"
#include "engine/kinds/xform.h"
#include "engine/model/interact_hooks.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "platform/host.h"
#include "platform/status_hint.h"
#include "text/labels.h"

namespace {

// The transformation types run from the translation by a vector to the
// reflection; the variant table is indexed from the first.
constexpr int32_t kFirstXformType = kTypeTranslateByVector;

// Codes 114 to 119 are noted as the request's err and put through Alert_Ask, where a zero answer
// stops the request; the others here are shown with Alert_Show and end the command at once.
enum : int32_t {
  kAlertNoMirror = 105,
  kAlertZeroAngle = 111,
  kAlertZeroNumerator = 112,
  kAlertZeroDenominator = 113,
  kAlertAngleUndefined = 114,
  kAlertRatioUndefined = 115,
  kAlertCentreMissing = 116,
  kAlertDistanceMissing = 117,
  kAlertVectorMissing = 118,
  kAlertMirrorMissing = 119,
  kAlertCentreOnlySelected = 120,
  kAlertMirrorOnlySelected = 121,
};

// The request the open dialog previews.
struct CurrentRequest {
  // Stays nonzero when RemovePreview stops early, which keeps Xform_UpdatePreview from stacking a
  // second preview on the first.
  int32_t preview;  // images of the preview are in the sketch
  // The selection as it was when the dialog opened. It must outlive every preview, so previews
  // work on a copy; after OK it moves into the final request.
  ObjList selection;
  uint16_t count;
  // The boundary for RemovePreview: records newer than this one belong to the preview and are
  // undone, this one and older ones stay.
  UndoRecord* newestUndo;  // the newest undo record before the preview
};
CurrentRequest g_Current = {};

XformField* Field(XformParamBlock* block, int32_t i) {
  return &block->fields[i];
}
double Number(const XformParamBlock* block, int32_t i) {
  return Xform_FieldNumber(&block->fields[i]);
}
int32_t Choice(const XformParamBlock* block, int32_t i) {
  return Xform_FieldChoice(&block->fields[i]);
}
// Copies the bytes of the double into the field's raw value, without needing that storage to be
// aligned or typed as a double.
void SetNumber(XformParamBlock* block, int32_t i, double value) {
  std::memcpy(Field(block, i)->value, &value, sizeof value);
}
void SetChoice(XformParamBlock* block, int32_t i, int32_t value) {
  Xform_SetFieldChoice(Field(block, i), value);
}

XformParamBlock* CurrentBlock() {
  return g_CurrentSketch ? &g_CurrentSketch->xform : nullptr;
}

int32_t SlotState(int32_t slot) {
  return g_CurrentSketch ? g_CurrentSketch->marks[slot].state : kMarkEmpty;
}

void PixelsPerUnit(double perUnit[kGeomDistanceUnitCount]) {
  Geom_PixelsPerUnit(g_Prefs.resolution, perUnit);
}

// Is the object the only selected one?
bool OnlySelected(const XformImageRequest* request, const SketchObject* object) {
  uint16_t n = 0;
  ObjList_GetCount(request->selection, &n);
  return n == 1 && ObjList_At(request->selection, 0) == object;
}

// Appends the slot's object in state 3; a missing or non-existing object
// notes the code. 0 when the slot holds no object at all.
int TakeMarked(ObjList* parents, int32_t slot, int32_t code, int32_t* err, int valued) {
  // Needs a current sketch, which Xform_BuildImageRequest checks before any slot is read.
  SketchObject* object = g_CurrentSketch->marks[slot].object;
  if (!object || g_CurrentSketch->marks[slot].state != kMarkSet) {
    if (!*err) *err = code;
    return 0;
  }
  // An object that doesn't exist at present, or whose value isn't finite, is still appended as a
  // parent. Only the code is noted, so the user can choose to construct an image that is undefined
  // for now.
  bool defined = object->exists != 0;
  if (defined && valued) {
    double value = 0;
    defined = Obj_ValueOf(object, &value) && std::isfinite(value);
  }
  // The first code noted wins, so later problems don't replace the one the user is asked about.
  if (!defined && !*err) *err = code;
  // Both 0 and -1 (the append failed) make the request fail, since the parent list would be one
  // short.
  return ObjList_Append(parents, object) ? 1 : -1;
}

GeomPoint PointAt(ObjList parents, uint32_t i) {
  const auto* p = static_cast<const SketchObject*>(ObjList_At(parents, i));
  // NaN coordinates stand for a parent with no usable position, so the read of the point record
  // below happens only for existing points.
  if (!p || !p->exists || p->kind != kKindPoint) return {NAN, NAN};
  const auto* point = Obj_KindRecord<PointObject>(p);
  return {point->x, point->y};
}

// Reserves zeroed words at the end of the list, because the setters that follow write into words
// that are already there. Stops at the first failed append.
void AppendWords(ObjList* data, uint32_t words, int* ok) {
  for (uint32_t i = 0; i < words && *ok; ++i) *ok = ObjList_AppendWord(data, 0);
}

// Layout from the old end of the list: negated sine at word 0, cosine at 2, the angle as shown at
// 4, its unit at 6, each double taking two words. An angle shown as 90 degrees gives -1, about 0,
// 90 and the unit.
void AppendAngle(ObjList* data, double shown, int* ok) {
  uint16_t at = 0;
  ObjList_GetCount(*data, &at);
  AppendWords(data, kXformAngleWords, ok);
  if (!*ok) return;
  const int32_t unit = g_CurrentSketch->prefs.angleUnit;
  const double radians = Geom_AngleToRadians(shown, unit);
  ObjList_SetDouble(*data, at, -std::sin(radians));
  ObjList_SetDouble(*data, at + 2u, std::cos(radians));
  ObjList_SetDouble(*data, at + 4u, shown);
  ObjList_SetWord(*data, at + 6u, static_cast<uint32_t>(unit));
}

// Layout from the old end of the list: the distance in pixels at word 0, the distance as shown at
// 2, its unit at 4. Keeping the shown number and unit preserves what was typed beside the
// converted value.
void AppendDistance(ObjList* data, double shown, int* ok) {
  uint16_t at = 0;
  ObjList_GetCount(*data, &at);
  AppendWords(data, kXformDistanceWords, ok);
  if (!*ok) return;
  double perUnit[kGeomDistanceUnitCount];
  PixelsPerUnit(perUnit);
  const int32_t unit = g_CurrentSketch->prefs.distanceUnit;
  ObjList_SetDouble(*data, at, Geom_FromDistanceUnit(shown, unit, perUnit));
  ObjList_SetDouble(*data, at + 2u, shown);
  ObjList_SetWord(*data, at + 4u, static_cast<uint32_t>(unit));
}

// ---- making the images

SketchObject* MakeImage(int32_t i, void* context, ObjCreationStatus* status) {
  // Callback of Obj_CreateBatch: i indexes the request's selection, and the request is shared by
  // all calls of the batch, so its lists are only read here.
  auto* request = static_cast<XformImageRequest*>(context);
  auto* pre = static_cast<SketchObject*>(ObjList_At(request->selection, static_cast<uint32_t>(i)));
  if (!pre) return nullptr;
  // An object that is its own image: the vector's tail moves onto its head,
  // the centre and the mirror stay where they are.
  SketchObject* reused = nullptr;
  // For a vector translation parent 0 is the tail (slot 4) and parent 1 the head (slot 3), the
  // order in which Xform_BuildImageRequest takes them. The tail's image is therefore the head
  // itself, and no new object is made.
  if (request->type == kTypeTranslateByVector && ObjList_At(request->parents, 0) == pre) {
    reused = static_cast<SketchObject*>(ObjList_At(request->parents, 1));
  } else if (request->type >= kTypeRotateByFixedAngle && request->type <= kTypeReflection &&
             ObjList_At(request->parents, 0) == pre) {
    // Parent 0 is the centre or the mirror here, because the request takes those before any other
    // source. The range test relies on the rotation, dilation and reflection types being numbered
    // without a gap of other kinds.
    reused = pre;
  }
  if (reused) {
    *status = kCreationExisting;
    // A hidden object that serves as the image has to be shown, or the command would seem to do
    // nothing. The extra status bit tells the batch that it was changed.
    if (reused->hiddenState != kHiddenShown) {
      if (Obj_ApplyHidden(reused, kHiddenShown, 0) != 0) return nullptr;
      *status = kCreationExisting | kCreationShown;
    }
    return reused;
  }
  ObjList parents = 0;
  ObjList data = 0;
  // The pre-image always comes first and the marked sources follow in request order. parentCount
  // already includes the pre-image, so the list has room for all of them.
  int ok = ObjList_New(request->parentCount, 0, &parents) && ObjList_Append(&parents, pre);
  uint16_t n = 0;
  ObjList_GetCount(request->parents, &n);
  for (uint16_t k = 0; k < n && ok; ++k)
    ok = ObjList_Append(&parents, ObjList_At(request->parents, k));
  // Each image gets its own copy of the parameter words; the request's list is needed for the next
  // image and is freed by FreeRequest.
  for (uint32_t w = 0; w < request->dataWords && ok; ++w) {
    ok = ObjList_AppendWord(&data, ObjList_GetWord(request->data, w));
  }
  if (!ok) {
    ObjList_Free(&parents);
    ObjList_Free(&data);
    return nullptr;
  }
  // From here on the two lists are no longer freed in this function, not even on a null result:
  // they are handed over with the call.
  SketchObject* image = Obj_Create(request->type, nullptr, parents, data, 1, 0, status);
  if (!image) return nullptr;
  if (request->quiet) {
    // Only an object newly made for the preview is dimmed. An object that was already in the
    // sketch must not get the bit, as it stays after the preview is gone.
    if (*status == kCreationNew) image->colourState |= kXformPreviewColourBit;
  } else {
    Label_AutoLabelNewPoint(image);
  }
  return image;
}

void FreeRequest(XformImageRequest* request) {
  ObjList_Free(&request->selection);
  ObjList_Free(&request->parents);
  ObjList_Free(&request->data);
}

// Undoes the preview's images back to the undo record noted before them.
// A step that fails ends the removal with the memory alert rather than
// trying it again and again (as does a step that undid nothing, silently);
// the preview stays noted, so the next removal tries once more. False when
// it stopped so.
bool RemovePreview() {
  // Nothing to take away counts as success, so callers may call this before every new preview.
  if (!g_Current.preview || !g_CurrentSketch) return true;
  // Undoes step by step, since the boundary is a record and not a count. The loop also ends when
  // no done record is left.
  while (g_CurrentSketch->undoNewestDone &&
         g_CurrentSketch->undoNewestDone != g_Current.newestUndo) {
    const UndoRecord* step = g_CurrentSketch->undoNewestDone;
    if (Undo_Command(0) != 0) {
      Alert_Show(kErrOutOfMemory, 1);
      return false;
    }
    // The newest record is unchanged, so the step undid nothing and repeating it would loop
    // forever.
    if (g_CurrentSketch->undoNewestDone == step) return false;
  }
  // Cleared only after every step succeeded. The selection is then rebuilt in its stored order,
  // because making and undoing images may have altered it.
  g_Current.preview = 0;
  Sel_Clear();
  for (uint16_t i = 0; i < g_Current.count; ++i) {
    Sel_Add(static_cast<SketchObject*>(ObjList_At(g_Current.selection, i)));
  }
  return true;
}

}  // namespace

// ---- the defaults block

void Xform_ConvertBlockUnits(int32_t page, XformParamBlock* block, int32_t toDisplay) {
  // Page 2 holds only ratios, which have no unit. The values are converted in place, so calls must
  // alternate: two in the same direction would convert the numbers twice.
  if (!g_CurrentSketch || page == 2) return;
  const int32_t angleUnit = g_CurrentSketch->prefs.angleUnit;
  const int32_t distanceUnit = g_CurrentSketch->prefs.distanceUnit;
  double perUnit[kGeomDistanceUnitCount];
  PixelsPerUnit(perUnit);
  auto angle = [&](int32_t i) {
    const double v = Number(block, i);
    SetNumber(block, i,
              toDisplay ? Geom_ToSketchAngleUnit(v, angleUnit == 1, angleUnit)
                        : Geom_AngleToRadians(v, angleUnit));
  };
  auto distance = [&](int32_t i) {
    const double v = Number(block, i);
    SetNumber(block, i,
              toDisplay ? Geom_ToSketchDistanceUnit(v, distanceUnit, perUnit)
                        : Geom_FromDistanceUnit(v, distanceUnit, perUnit));
  };
  if (page == 0) {
    angle(kXformFieldPolarAngle);
    distance(kXformFieldDistance);
    distance(kXformFieldVerticalDistance);
  } else if (page == 1) {
    angle(kXformFieldRotationAngle);
  }
}

int32_t Xform_GetTranslationMode() {
  XformParamBlock* block = CurrentBlock();
  return block ? Choice(block, kXformFieldTranslationMode) : 0;
}

void Xform_SetTranslationMode(int32_t mode) {
  XformParamBlock* block = CurrentBlock();
  // Modes are 0 polar, 1 rectangular and 2 by marked vector; anything else is ignored and the old
  // mode kept.
  if (!block || mode < 0 || mode > 2) return;
  SetChoice(block, kXformFieldTranslationMode, mode);
}

int32_t Xform_ChooseType(const XformParamBlock* block) {
  // A source field of 1 means the marked item is used; otherwise the value typed in the dialog is.
  const auto marked = [&](int32_t i) { return Choice(block, i) == 1; };
  const auto set = [](int32_t slot) { return SlotState(slot) == kMarkSet; };
  switch (Choice(block, kXformFieldPage)) {
    case 0: {
      const int32_t mode = Choice(block, kXformFieldTranslationMode);
      // Chosen by mode alone, without looking at the slots; a vector that isn't marked is found
      // only when the request is built.
      if (mode == 2) return kTypeTranslateByVector;
      const bool distance = marked(kXformFieldDistanceSource);
      // The two sources are independent here. With the distance marked and the vertical one typed,
      // the result is kTypeTranslateMeasuredXFixedY.
      if (mode == 1) {
        const bool vertical = marked(kXformFieldVerticalSource);
        if (distance) return vertical ? kTypeTranslateMeasuredXY : kTypeTranslateMeasuredXFixedY;
        return vertical ? kTypeTranslateFixedXMeasuredY : kTypeTranslateFixedXY;
      }
      if (!marked(kXformFieldPolarAngleSource))
        return distance ? kTypeTranslateMeasuredDistanceFixedAngle : kTypeTranslateFixedPolar;
      // A marked angle measurement takes precedence over three marked points. Without one, the
      // three-point type is returned even if its slots are empty, and the request then fails on
      // them.
      if (set(kMarkAngleMeasure))
        return distance ? kTypeTranslateMeasuredPolar : kTypeTranslateFixedDistanceMeasuredAngle;
      return distance ? kTypeTranslateMeasuredDistanceAngle3 : kTypeTranslateFixedDistanceAngle3;
    }
    case 1:
      if (!marked(kXformFieldRotationSource)) return kTypeRotateByFixedAngle;
      // Measurement first, then the three points. Unlike page 0, this answers -1 when neither is
      // set, so no request is attempted.
      if (set(kMarkAngleMeasure)) return kTypeRotateByMeasuredAngle;
      if (set(kMarkAngle3)) return kTypeRotateByAngle3;
      return -1;
    case 2:
      if (!marked(kXformFieldRatioSource)) return kTypeDilateByFixedRatio;
      // Precedence when several ratio sources are marked: the measurement, then the two segments,
      // then the three points.
      if (set(kMarkRatioMeasure)) return kTypeDilateByMeasuredRatio;
      if (set(kMarkRatio2)) return kTypeDilateBySegmentRatio;
      if (set(kMarkRatio3)) return kTypeDilateByRatio3;
      return -1;
    default:
      return -1;
  }
}

// ---- the request

int32_t Xform_BuildImageRequest(XformParamBlock* block, XformImageRequest* request, int32_t quiet) {
  // The caller sets type and selection beforehand; the other fields are overwritten here, and old
  // lists in them are not freed. On failure both new lists are freed again but the selection
  // remains the caller's.
  request->parents = 0;
  request->data = 0;
  request->quiet = quiet;
  // This range check also guards the index into the variant table below, and turns away the -1 of
  // Xform_ChooseType.
  if (!g_CurrentSketch || request->type < kFirstXformType || request->type > kTypeReflection) {
    return 0;
  }
  const XformVariant& variant = XformVariantTable[request->type - kFirstXformType];
  request->parentCount = Xform_VariantParents(variant);
  request->dataWords = Xform_VariantMemoryWords(variant);
  const uint32_t flags = variant.sources;
  int ok = 1;
  // One less than parentCount, because MakeImage adds the pre-image itself. With no other parent
  // the list stays 0.
  if (request->parentCount > 1) ok = ObjList_New(request->parentCount - 1, 0, &request->parents);
  if (ok && request->dataWords) ok = ObjList_New(request->dataWords, 0, &request->data);

  // err and fail differ: err marks a source that is undefined for now and leads to a question,
  // fail ends the request.
  int32_t err = 0;
  int fail = !ok;
  // Each marked source; a slot without an object cannot give a parent.
  auto take = [&](int32_t slot, int32_t code, int valued) {
    // After a failure the remaining sources are skipped, so the parent list is never filled with
    // later sources in the wrong places.
    if (fail) return;
    const int r = TakeMarked(&request->parents, slot, code, &err, valued);
    if (r <= 0) fail = 1;
  };
  // Looks at the last parent, so it must directly follow the take of the centre or mirror. With
  // only that object selected, its image would be itself. A quiet request skips the check.
  auto onlySelected = [&](int32_t code) {
    uint16_t n = 0;
    ObjList_GetCount(request->parents, &n);
    if (fail || n == 0) return;
    if (!quiet &&
        OnlySelected(request, static_cast<SketchObject*>(ObjList_At(request->parents, n - 1u)))) {
      Alert_Show(code, 1);
      fail = 1;
    }
  };
  // The order of these flag tests fixes the order of the parents, and the centre or mirror must
  // come first because MakeImage looks for it at index 0.
  if (flags & kXformSrcCentre) {
    take(kMarkCentre, kAlertCentreMissing, 0);
    onlySelected(kAlertCentreOnlySelected);
  }
  if (flags & kXformSrcMirror) {
    take(kMarkMirror, kAlertMirrorMissing, 0);
    onlySelected(kAlertMirrorOnlySelected);
  }
  if (flags & kXformSrcAngleMeasured) take(kMarkAngleMeasure, kAlertAngleUndefined, 1);
  // Three marked points; ratio: vertex first, else the angle's points in order.
  auto takeThree = [&](const int32_t(&slots)[3], int32_t code, bool ratio) {
    // The three points may follow other parents. For a rotation the centre is at 0, so at is 1 and
    // the points are read back from 1, 2 and 3.
    uint16_t at = 0;
    ObjList_GetCount(request->parents, &at);
    for (int32_t slot : slots) take(slot, code, 0);
    if (fail) return;
    GeomPoint q[3];
    for (uint32_t i = 0; i < 3; ++i) q[i] = PointAt(request->parents, at + i);
    double factor = 0;
    double c = 0;
    double s = 0;
    // This ok is local to the lambda and hides the outer one. Points that give no angle or ratio
    // only note err, so the request can still go on. The vertex is the middle argument, hence
    // q[1], q[0], q[2] for the ratio.
    const int ok =
        ratio ? Geom_AngleOfThreePoints(&q[1], &q[0], &q[2], nullptr, &factor, nullptr, nullptr,
                                        nullptr)
              : Geom_AngleOfThreePoints(&q[0], &q[1], &q[2], nullptr, nullptr, &c, &s, nullptr);
    if (!ok && !err) err = code;
  };
  // Higher slots come first: Xform_MarkSelection walks from the newest selected object and fills
  // slots upwards, so this gives the points in the order they were selected.
  if (flags & kXformSrcAngleThreePoints) takeThree({8, 7, 6}, kAlertAngleUndefined, false);
  if (flags & kXformSrcRatioMeasured) take(kMarkRatioMeasure, kAlertRatioUndefined, 1);
  if (flags & kXformSrcRatioThreePoints) takeThree({17, 16, 15}, kAlertRatioUndefined, true);
  if (flags & kXformSrcRatioSegments) {
    // Slot 13 is the numerator and slot 12 the denominator, as in Xform_ApplyPick.
    for (int32_t slot : {13, 12}) take(slot, kAlertRatioUndefined, 0);
  }
  if (flags & kXformSrcDistanceMeasured) take(kMarkDistance1, kAlertDistanceMissing, 1);
  if (flags & kXformSrcVerticalMeasured) take(kMarkDistance2, kAlertDistanceMissing, 1);
  if (flags & kXformSrcVector) {
    // Tail before head; MakeImage depends on this order.
    for (int32_t slot : {4, 3}) take(slot, kAlertVectorMissing, 0);
  }

  // The fixed values, in display units.
  auto refuse = [&](int32_t code) {
    // The preview is refused without an alert, since a zero is common while a number is still
    // being typed.
    if (!quiet) Alert_Show(code, 1);
    fail = 1;
  };
  // The fixed values are appended as angle, ratio, distance, vertical distance. Each block starts
  // at the list's current end, so reordering these tests would change the layout of the data.
  if (!fail && (flags & kXformSrcAngleFixed)) {
    const bool rotation = variant.operation == kXformOpRotate;
    const double shown = Number(block, rotation ? kXformFieldRotationAngle : kXformFieldPolarAngle);
    // Only a rotation is pointless at zero; a polar angle of 0 is a direction.
    if (rotation && shown == 0) {
      refuse(kAlertZeroAngle);
    } else {
      AppendAngle(&request->data, shown, &ok);
    }
  }
  if (!fail && (flags & kXformSrcRatioFixed)) {
    const double numerator = Number(block, kXformFieldRatioNumerator);
    const double denominator = Number(block, kXformFieldRatioDenominator);
    if (numerator == 0) {
      refuse(kAlertZeroNumerator);
    } else if (denominator == 0) {
      // Tested before the division below. A numerator of 3 and a denominator of 2 store the single
      // factor 1.5.
      refuse(kAlertZeroDenominator);
    } else {
      uint16_t at = 0;
      ObjList_GetCount(request->data, &at);
      AppendWords(&request->data, kXformRatioWords, &ok);
      if (ok) ObjList_SetDouble(request->data, at, numerator / denominator);
    }
  }
  if (!fail && (flags & kXformSrcDistanceFixed)) {
    AppendDistance(&request->data, Number(block, kXformFieldDistance), &ok);
  }
  if (!fail && (flags & kXformSrcVerticalFixed)) {
    AppendDistance(&request->data, Number(block, kXformFieldVerticalDistance), &ok);
  }
  if (!ok) fail = 1;
  // Asked only when every parent was found and all data was stored, and never for the preview,
  // which simply builds the images.
  if (!fail && err && !quiet && !Alert_Ask(err, 0, 1)) fail = 1;
  if (fail) {
    ObjList_Free(&request->parents);
    ObjList_Free(&request->data);
    return 0;
  }
  return 1;
}

int32_t Xform_CreateImages(XformImageRequest* request) {
  uint16_t count = 0;
  ObjList_GetCount(request->selection, &count);
  SketchObject* last = nullptr;
  if (count > 0) {
    // MakeImage runs once per selected object, and the whole batch forms one undo step for the
    // user. The result is null when nothing was made.
    last = Obj_CreateBatch(request->quiet ? 0 : 1, 0, count, MakeImage, Obj_DiscardBatchObject,
                           request, kUndoFormFromSelection);
  }
  // The lists are freed whether or not images were made, so a caller must not free them after this
  // call.
  FreeRequest(request);
  return last ? 1 : 0;
}

// ---- the commands

int32_t Xform_UpdatePreview(void* record) {
  auto* block = static_cast<XformParamBlock*>(record);
  // No new preview over one that could not be taken away.
  if (!RemovePreview()) return 0;
  // With the dialog flag cleared this call only removes the preview; Xform_RunDialog uses that
  // when the dialog has closed.
  if (!g_CurrentSketch || Choice(block, kXformFieldDialogOpen) != 1) return 0;
  XformImageRequest request = {};
  request.type = Xform_ChooseType(block);
  if (request.type < 0) return 0;
  if (!ObjList_New(g_Current.count, 0, &request.selection)) return 0;
  for (uint16_t i = 0; i < g_Current.count; ++i) {
    // A copy, because Xform_CreateImages frees the request's selection while the dialog's own is
    // needed for the next update.
    ObjList_Append(&request.selection, ObjList_At(g_Current.selection, i));
  }
  if (!Xform_BuildImageRequest(block, &request, 1)) {
    ObjList_Free(&request.selection);
    return 0;
  }
  // Must be noted before the images are made; taken afterwards it would already be the preview's
  // record, and RemovePreview would undo nothing.
  g_Current.newestUndo = g_CurrentSketch->undoNewestDone;
  g_Current.preview = Xform_CreateImages(&request);
  return 0;
}

int32_t Xform_RunDialog(int32_t kind, int32_t page) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || page < 0 || page > 2) return 0;
  XformParamBlock* block = &sketch->xform;
  uint16_t count = 0;
  ObjList selection = 0;
  if (!Sel_GetArray(&count, &selection, 0) || count == 0) {
    ObjList_Free(&selection);
    return 0;
  }
  SetChoice(block, kXformFieldPage, page);
  // Rotation and dilation can't start without a centre. Translation has no such need, as its
  // sources are checked later.
  if (page > 0 && !Mark_GetCentre(page)) {
    ObjList_Free(&selection);
    return 0;
  }
  g_Current = {0, selection, count, sketch->undoNewestDone};
  // The block is in display units from here until the conversion at the end. The preview and the
  // final request both read it in between, so they must stay inside this span.
  Xform_ConvertBlockUnits(page, block, 1);
  SetChoice(block, kXformFieldDialogOpen, 1);
  Xform_UpdatePreview(block);
  Pick_Begin(Xform_PickFilter, Xform_PickAccept, block);
  const int32_t ok = Host_RunDialog(kind, block, Xform_UpdatePreview, 2 + kind, 0);
  Pick_End();
  SetChoice(block, kXformFieldDialogOpen, 0);
  // Takes the preview away before the real images are made, which would otherwise be added on top
  // of it.
  Xform_UpdatePreview(block);
  if (ok) {
    XformImageRequest request = {};
    request.type = Xform_ChooseType(block);
    request.selection = g_Current.selection;
    // Ownership moves to the request. Zeroing the handle keeps the free at the end from releasing
    // the same list twice.
    g_Current.selection = 0;
    if (request.type >= 0 && Xform_BuildImageRequest(block, &request, 0)) {
      Xform_CreateImages(&request);
    } else {
      // Building failed or no type applied, so Xform_CreateImages never took the selection over
      // and it is freed here.
      ObjList_Free(&request.selection);
    }
  }
  ObjList_Free(&g_Current.selection);
  g_Current = {};
  Xform_ConvertBlockUnits(page, block, 0);
  return 0;
}

int32_t Xform_TransformCommand(int32_t argument) {
  if (argument >= 0 && argument <= 2) return Xform_RunDialog(argument, argument);
  if (argument != 3 || !g_CurrentSketch) return 0;
  // Reflection has no dialog and no typed values; a marked mirror is all it needs, so the request
  // is built straight away.
  if (!Mark_GetMirror()) {
    Alert_Show(kAlertNoMirror, 1);
    return 0;
  }
  XformImageRequest request = {};
  request.type = kTypeReflection;
  uint16_t count = 0;
  if (!Sel_GetArray(&count, &request.selection, 0) || count == 0) {
    ObjList_Free(&request.selection);
    return 0;
  }
  if (Xform_BuildImageRequest(&g_CurrentSketch->xform, &request, 0)) {
    Xform_CreateImages(&request);
  } else {
    ObjList_Free(&request.selection);
  }
  return 0;
}

int32_t Xform_MarkSelection(int32_t slot) {
  if (!g_CurrentSketch || slot < 0 || slot > kMarkCoordSys) return 0;
  if (slot == kMarkCoordSys) {
    SketchObject* newest = g_CurrentSketch->selection;
    SketchObject* system = newest ? Grid_CoordSystemOf(newest) : nullptr;
    Sel_Clear();
    if (system) Mark_Set(kMarkCoordSys, system, 1);
    // Redrawing is only asked for when the sketch being changed is also the active one.
    if (g_ActiveSketch == g_CurrentSketch) {
      InteractHook_InvalidateGroup(11);
      InteractHook_InvalidateGroup(1);
      InteractHook_InvalidateGroup(12);
    }
    return 0;
  }
  SketchObject* object = g_CurrentSketch->selection;
  while (object && object != kObjUnlinked) {
    // Read before Sel_Remove, which takes the object out of the selection list being walked.
    SketchObject* next = object->nextSelected;
    // An object the slot doesn't accept stays selected, and the next one is tried for the same
    // slot.
    if (Mark_Set(slot, object, 1)) {
      Sel_Remove(object);
      if (!Mark_IsGroupEnd(slot)) {
        ++slot;
      } else if (slot == kMarkDistance1) {
        Xform_SetTranslationMode(1);
        return 0;
      } else if (slot != kMarkDistance2) {
        return 0;
      } else {
        // A second distance after this one makes the translation rectangular
        // with the earlier selected distance horizontal.
        if (Xform_GetTranslationMode() == 2) Xform_SetTranslationMode(0);
        // With A selected, then B, B is visited first and goes into both distance slots. A then
        // replaces it in kMarkDistance1 and the mode becomes 1: A horizontal, B vertical. With B
        // alone, the polar mode uses it as its distance.
        if (Xform_GetTranslationMode() == 0) Mark_Set(kMarkDistance1, object, 0);
        slot = kMarkDistance1;
      }
    }
    object = next;
  }
  return 0;
}

// ---- picking sources in the sketch while a dialog runs

namespace {

enum : int32_t {
  kPromptGroup = 16,
};

// Set by Xform_PickAccept and cleared by Xform_ApplyPick, so one pick is applied at most once.
SketchObject* g_Picked = nullptr;  // the object of the pending pick

bool IsA(const SketchObject* object, int32_t objClass) {
  return Obj_ClassIsA(object->objClass, objClass) != 0;
}

bool IsSlotObject(int32_t slot, const SketchObject* object) {
  return g_CurrentSketch->marks[slot].object == object &&
         g_CurrentSketch->marks[slot].state == kMarkSet;
}

bool IsOnlySelected(const SketchObject* object) {
  // Compares with the selection the dialog opened with, since the sketch's current selection may
  // have changed under the preview.
  return g_Current.count == 1 && ObjList_At(g_Current.selection, 0) == object;
}

// The prompt of the page for the object, 0 when the page cannot use it.
int32_t PickPrompt(const SketchObject* object, const XformParamBlock* block) {
  const int32_t page = Choice(block, kXformFieldPage);
  const bool point = IsA(object, kClassPoint);
  if (page == 0) {
    // Slot 3 is the vector's head; picking the same head again would change nothing, so it gets no
    // prompt.
    if (point) return IsSlotObject(3, object) ? 0 : kPromptTranslateByVector;
    if (IsA(object, kClassDistanceMeasure)) {
      // Only in polar mode is a distance already in slot 1 useless. In rectangular mode a pick
      // fills slot 2, and in vector mode it switches back to polar, so both still accept it.
      const bool polar = Choice(block, kXformFieldTranslationMode) == 0;
      return polar && IsSlotObject(kMarkDistance1, object) ? 0 : kPromptTranslateByDistance;
    }
    if (IsA(object, kClassAngleMeasure))
      return IsSlotObject(kMarkAngleMeasure, object) ? 0 : kPromptTranslateAtAngle;
    return 0;
  }
  if (point) {
    // A centre that is also the only selected object would have just itself as image, so it is not
    // offered.
    if (IsSlotObject(kMarkCentre, object) || IsOnlySelected(object)) return 0;
    return page == 1 ? kPromptRotateAboutCentre : kPromptDilateAboutCentre;
  }
  if (page == 1) {
    if (IsA(object, kClassAngleMeasure))
      return IsSlotObject(kMarkAngleMeasure, object) ? 0 : kPromptRotateByAngle;
    return 0;
  }
  if (IsA(object, kClassNumberMeasure))
    return IsSlotObject(kMarkRatioMeasure, object) ? 0 : kPromptDilateByFactor;
  if (IsA(object, kClassStraight)) return IsSlotObject(12, object) ? 0 : kPromptDilateByRatio;
  return 0;
}

}  // namespace

int32_t Xform_PickFilter(SketchObject* object, void* record) {
  const auto* block = static_cast<const XformParamBlock*>(record);
  int32_t prompt = 0;
  // Preview images vanish at the next update and so are normally no lasting source; one passes
  // only if Mark_HasBit answers for kMarkLastBit.
  if (object && g_CurrentSketch &&
      (!(object->colourState & kXformPreviewColourBit) || Mark_HasBit(kMarkLastBit, object))) {
    prompt = PickPrompt(object, block);
  }
  if (!prompt) {
    Status_ClearHint(0);
    return 0;
  }
  Fmt_ShowToolPrompt(kPromptGroup, prompt);
  return 1;
}

PickApplyFn Xform_PickAccept(SketchObject* object, void*) {
  g_Picked = object;
  return Xform_ApplyPick;
}

int32_t Xform_ApplyPick(void* record) {
  auto* block = static_cast<XformParamBlock*>(record);
  SketchObject* object = g_Picked;
  // Cleared before any work, so a second call without a new pick returns 0.
  g_Picked = nullptr;
  if (!object || !g_CurrentSketch) return 0;
  const int32_t page = Choice(block, kXformFieldPage);
  if (IsA(object, kClassPoint)) {
    if (page == 0) {
      // The new head; the previous head becomes the tail.
      SketchObject* head = Mark_SetObject(3);
      // The old head was read first, as this call replaces it. Picking A, B, C in turn ends with C
      // as head and B as tail.
      Mark_Set(3, object, 1);
      if (head && head != object) Mark_Set(4, head, 1);
      // The vector mode is entered only once a tail exists; a first point alone leaves the mode as
      // it was.
      if (Mark_SetObject(4)) Xform_SetTranslationMode(2);
    } else {
      Mark_Set(kMarkCentre, object, 1);
    }
  } else if (page == 0 && IsA(object, kClassDistanceMeasure)) {
    // A distance has no part in a vector translation, so that mode falls back to polar. In
    // rectangular mode the pick replaces only the vertical distance.
    if (Xform_GetTranslationMode() == 2) Xform_SetTranslationMode(0);
    Mark_Set(Xform_GetTranslationMode() == 1 ? kMarkDistance2 : kMarkDistance1, object, 1);
  } else if (page == 0 && IsA(object, kClassAngleMeasure)) {
    Mark_Set(kMarkAngleMeasure, object, 1);
    Xform_SetTranslationMode(0);
  } else if (page == 1) {
    // No class test is needed: on this page Xform_PickFilter admits points, handled above, and
    // angle measurements.
    Mark_Set(kMarkAngleMeasure, object, 1);
    SetChoice(block, kXformFieldRotationSource, 1);
  } else if (page == 2 && IsA(object, kClassStraight)) {
    // The new denominator; the previous one becomes the numerator.
    SketchObject* denominator = Mark_SetObject(12);
    Mark_Set(12, object, 1);
    if (denominator && denominator != object) Mark_Set(13, denominator, 1);
    // The ratio source switches to the marks only when both segments are there; one segment alone
    // gives no ratio.
    if (Mark_SetObject(13)) SetChoice(block, kXformFieldRatioSource, 1);
  } else if (page == 2) {
    Mark_Set(kMarkRatioMeasure, object, 1);
    SetChoice(block, kXformFieldRatioSource, 1);
  }
  // The marks and choices are all in place by now, so the new preview is built from the picked
  // source.
  Xform_UpdatePreview(block);
  // The marks changed: the dialog shows them again.
  return 1;
}
