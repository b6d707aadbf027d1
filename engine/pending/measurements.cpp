/*
 * Carries calculations through creation, storage and computing, while an object of another kind is
 * marked missing when computed. A transfer into an image leaves a PendingValue there, and
 * Measure_InitKindData takes the settings of such a value over into the object and then releases
 * its markup trees. Transfers work in two passes: a size query first, then the copy into a buffer
 * of at least that size.
 */
#include "engine/pending/measurements.h"

#include <cstddef>
#include <cstring>

#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/pending/captions.h"
#include "engine/pending/stand_in.h"
#include "measure/calc.h"
#include "measure/calc_object.h"
#include "text/markup.h"

namespace {

// ValueOf reaches the value part of both kinds through MeasureObject, which is right only while
// the part lies at the same offset in both records.
static_assert(offsetof(MeasureObject, value) == offsetof(CalcObject, value));

// The first word of a stored caption record (tag 2300), which this stand-in
// cannot read.
constexpr uint32_t kCaptionRecordTag = 2300;

ValuePart& ValueOf(SketchObject* object) {
  return Obj_KindRecord<MeasureObject>(object)->value;
}

// Clearing the pointers lets a value be released twice without destroying a tree twice.
void Release(PendingValue* pending) {
  if (!pending) return;
  if (pending->caption.tree) Markup_Destroy(pending->caption.tree);
  if (pending->customCaption) Markup_Destroy(pending->customCaption);
  pending->caption.tree = nullptr;
  pending->customCaption = nullptr;
}

}  // namespace

void Measure_Compute(SketchObject* object, SketchObject** parents) {
  if (object->kind != kKindCalculation) {
    object->exists = 0;
    return;
  }
  // While the text is deferred nothing is computed, and exists keeps its earlier value.
  if (!ValueOf(object).text.deferred) Calc_ComputeCalculation(object, parents);
}

void Measure_DestroyKindData(SketchObject* object) {
  // Only these two kinds are known to hold a ValuePart, so the record of another kind must not be
  // read as one. The text box is destroyed for every kind.
  if (object->kind == kKindCalculation || object->kind == kKindMeasurement) {
    ValuePart& value = ValueOf(object);
    if (value.customCaption) Markup_Destroy(value.customCaption);
    value.customCaption = nullptr;
  }
  TextBox_Destroy(object);
}

int32_t Measure_InitKindData(SketchObject* object, void* context) {
  auto* pending = static_cast<PendingValue*>(context);
  // Without an object the call only disposes of the pending value, so a creation that is given up
  // does not leak its trees.
  if (!object) {
    Release(pending);
    return 1;
  }
  if (object->kind != kKindCalculation) return StandIn_AcceptInit(object);
  ValuePart& value = ValueOf(object);
  // This overwrites the part without freeing what it held, so the object must not own a custom
  // caption yet.
  value = ValuePart{};
  if (pending) {
    // Just these three settings are taken over. The caption position is not read, and Release
    // destroys both trees instead of handing them to the object.
    value.precision = pending->precision;
    value.captionMode = pending->captionMode;
    value.text.captionStyle = pending->caption.style;
    Release(pending);
  }
  return 1;
}

int32_t Measure_TransferKindData(RecordTransfer* t) {
  if (t->mode == kRecModeSwap) return kErrNotPossible;
  const RecSide& source = t->source;
  RecSide& destination = t->destination;
  const SketchObject* object =
      source.kind == kRecSideObject ? static_cast<SketchObject*>(Rec_FieldPointer(t)) : nullptr;
  // The object pointer is fetched only for an object side, so it stays null for files and images,
  // and later steps use that to tell the cases apart.
  if (source.kind == kRecSideObject && (!object || object->kind != kKindCalculation)) {
    return kStandInRecordStatus;
  }
  // Only a calculation's own transfer reads a file record into an image
  // without asking the size first.
  if (source.kind == kRecSideFile && t->mode == kRecModeSizeQuery) return kStandInRecordStatus;
  const bool toImage = destination.kind == kRecSideImage;
  // An image needs room for a whole PendingValue; other destinations receive no bytes, hence
  // length 0.
  if (t->mode == kRecModeSizeQuery) {
    destination.length = toImage ? static_cast<int32_t>(sizeof(PendingValue)) : 0;
    return kErrNone;
  }
  // The length is tested first because reading the tag takes four bytes.
  if (source.kind == kRecSideFile && source.length >= 4 && source.data &&
      Codec_GetU32(source.data) == kCaptionRecordTag) {
    return kStandInRecordStatus;
  }
  // For a destination that is not an image the transfer succeeds without writing anything.
  if (!toImage) return kErrNone;
  if (!destination.data || destination.length < static_cast<int32_t>(sizeof(PendingValue))) {
    return kErrNotPossible;
  }
  // Starting from zeros keeps both tree pointers null, so an image never shares markup with the
  // live object. When the source is not an object, these zeros are the whole content: precision 0
  // and caption mode 0.
  PendingValue pending{};
  if (object) {
    const ValuePart& value = Obj_KindRecord<CalcObject>(object)->value;
    pending.caption.style = value.text.captionStyle;
    pending.caption.x = object->bounds.left;
    pending.caption.y = object->bounds.top;
    pending.precision = value.precision;
    pending.captionMode = value.captionMode;
  }
  // Copying bytes puts no alignment demand on the destination buffer.
  std::memcpy(destination.data, &pending, sizeof pending);
  return kErrNone;
}

int32_t Measure_ValueRecordEnd(const RecSide*, uint32_t* end) {
  *end = 0;
  return kErrNone;
}

int32_t Measure_DefaultPendingValue(PendingValue* pending, int32_t) {
  *pending = PendingValue{};
  return 1;
}

const ValueTextTable* Measure_ValueTextProvider(SketchObject*) {
  return nullptr;
}

MarkupNode* Measure_NameMarkup(SketchObject* object, MarkupNode* parent) {
  StandIn_Note("Measure_NameMarkup", object, 0);
  return Markup_NewNode(kMarkupEmpty, parent, 0);
}

void Measure_UnitDimensions(const SketchObject* object, int32_t* length, int32_t* angle,
                            int32_t* invalid) {
  *length = 0;
  *angle = 0;
  *invalid = 0;
  if (object->kind == kKindCalculation) {
    // Other expression types keep the zeros set above, which means no unit and valid.
    if (Obj_KindRecord<CalcObject>(object)->expressionType == kCalcExprCalculation) {
      Calc_GetUnits(object, length, angle, invalid);
    }
    return;
  }
  StandIn_Note("Measure_UnitDimensions", object, 0);
  *invalid = 1;
}
