// Loci and plots: their kind slots, sample counts and kind data record, and
// the hand-over of their samples to the family routines.
#include "engine/kinds/locus.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "docio/codec.h"
#include "engine/base/mem.h"
#include "engine/base/prefs.h"
#include "engine/base/print_transform.h"
#include "engine/kinds/locus_internal.h"
#include "engine/kinds/point.h"
#include "engine/model/calc_format.h"
#include "engine/model/current_sketch.h"
#include "engine/model/locus_ops.h"
#include "engine/model/obj_class.h"
#include "engine/model/object_record.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/dirty_area.h"
#include "platform/host.h"
#include "text/labels.h"

// Owns the sample buffer of a locus or plot and passes its contents to the routines of the traced
// kind. Init settles the domain, traced kind and colour flag first, since these fix the size of a
// sample, then the count, and allocates last. A later change of count reallocates the buffer and
// recomputes the object at once. Drawing and hit tests find their routines through the traced kind
// and receive Locus_IterateSamples as the walk over the buffer. Stored records pass through an
// image copied byte for byte to and from the object, so the two layouts must agree.
static_assert(offsetof(LocusObject, drawnAsPoints) - offsetof(LocusObject, t0) + sizeof(int32_t) ==
                  kLocusImageBytes,
              "the kind data image is the record's fields from t0 on");

namespace {

// The colour a new plot takes among the sketch's default object colours.
constexpr int32_t kPlotColourIndex = 4;
// The export factor's largest value (the Preferences sheet offers 1, 5, 10).
constexpr int32_t kMaxExportFactor = 10;
// The two steps do not undo each other, because both truncate: 10 samples grow to 13, and 13
// shrink to 9, which the clamp lifts back to 10.
constexpr double kMoreSamples = 1.33;
constexpr double kFewerSamples = 0.75;

// Byte offsets in the stored record. The count comes before the form here and the small fields
// take 16 bits, so record and KindImage are converted field by field, never copied whole.
enum : size_t {
  kRecordT0 = 0,
  kRecordT1 = 8,
  kRecordCount = 16,
  kRecordForm = 20,
  kRecordEndKind = 22,
  kRecordPoints = 24,
  kRecordReserved = 26,
};

// The image's fields, as they lie from LocusObject::t0 on.
struct KindImage {
  double t0;
  double t1;
  int32_t form;
  int32_t sampleCount;
  int32_t endKind;
  int32_t drawnAsPoints;
};
// This compares sizes only. Two 32-bit fields swapped here or in LocusObject would still compile,
// so their order has to be kept equal by hand.
static_assert(sizeof(KindImage) == kLocusImageBytes);

// Takes 64 bits so that a large product of preferences is clamped before it is narrowed.
// Locus_MaxSamples is at least the minimum, so the two bounds cannot cross.
int32_t ClampCount(int64_t n) {
  const int32_t maximum = Locus_MaxSamples();
  if (n < kLocusMinSamples) return kLocusMinSamples;
  return n > maximum ? maximum : static_cast<int32_t>(n);
}

// The form of a plot's function; 0 when the first parent is none.
int32_t FunctionForm(const SketchObject* function) {
  if (!function || function->kind != kKindCalculation) return kCalcExprYofX;
  const int32_t form = Obj_KindRecord<CalcObject>(function)->expressionType;
  return form >= kCalcExprYofX && form <= kCalcExprThetaOfR ? form : kCalcExprYofX;
}

// Null when the traced kind is invalid or has no row in the ops table; callers then have nothing
// to size, draw or hit.
const LocusOps* OpsOf(const SketchObject* curve) {
  const int32_t kind = Locus_Of(curve)->tracedKind;
  if (!Obj_KindValid(kind)) return nullptr;
  const int32_t row = ObjectKindTable[kind].locusOpsRow;
  return row >= 0 && row < kLocusOpsRowCount ? &LocusOpsTable[row] : nullptr;
}

// The traced object's family: its record size, the traced kind, whether its
// colour follows each record. 0 when the kind cannot be traced.
int32_t SetFamily(SketchObject* object, SketchObject* traced) {
  LocusObject* L = Locus_Of(object);
  // A plot has no traced object, so the plot itself is handed to the size routine.
  SketchObject* member = traced ? traced : object;
  const LocusOps* ops = OpsOf(object);
  if (!ops) return 0;
  int16_t aux = 0;
  int16_t size = 0;
  ops->sampleSize(member, kFamilyVariantLocus, &aux, &size);
  if (size <= 0) return 0;
  // A coloured sample carries 4 bytes more than its family asks for: 24 bytes become 28. This size
  // is also the stride of the walk, so it must not change while a buffer exists.
  L->sampleSize = static_cast<uint16_t>(size + (L->colourSamples ? 4 : 0));
  return 1;
}

// The count is widened before the multiplication, which could pass the range of a 32-bit int at
// print counts.
size_t BufferBytes(const LocusObject* L, int32_t count) {
  return static_cast<size_t>(count) * L->sampleSize;
}

}  // namespace

// Null without a current sketch, a host document or a successful update. The result points into
// the sketch, not to a copy, so it must not outlive it.
const ShortRect* Locus_WindowRect() {
  Sketch* s = g_CurrentSketch;
  if (!s || !s->hostDocument || !Host_UpdateVisibleRect(s->hostDocument)) return nullptr;
  return &s->visibleRect;
}

int32_t Locus_MaxSamples() {
  const int32_t maximum = g_Prefs.maxSamples;
  if (maximum < kLocusMinSamples) return kLocusMinSamples;
  return maximum > kLocusSampleCeiling ? kLocusSampleCeiling : maximum;
}

int32_t Locus_IsPlot(const SketchObject* curve) {
  return curve->type == kTypeFunctionPlot ? 1 : 0;
}

int32_t Locus_Printing() {
  return Print_IsPrinting() ? 1 : 0;
}

// The origin is added before scaling and so is in unscaled units: v = 10 with origin 5 and scale 2
// gives 30. Any axis other than 0 takes the y origin.
double Locus_ToPrint(double v, int32_t axis) {
  return (v + (axis == 0 ? g_PrintOriginX : g_PrintOriginY)) * g_PrintScale;
}

// ---------------------------------------------------------- sample counts

int32_t Locus_DefaultSampleCount(int32_t row, int32_t tracedClass) {
  const int64_t L = g_Prefs.locusSamples;
  if (row == kLocusOpsPoint) {
    return ClampCount(Obj_ClassIsA(tracedClass, kClassPlot) ? g_Prefs.plotSamples : L);
  }
  if (row < 0 || row >= kLocusOpsRowCount) return ClampCount(L);
  const LocusOps& ops = LocusOpsTable[row];
  // The factor counts sixteenths of the preference: factor 8 with 500 samples gives 250, and the
  // quarter class then gets 62.
  int64_t n = ops.sampleFactor * L / 16;
  if (Obj_ClassIsA(tracedClass, ops.quarterClass)) n /= 4;
  return ClampCount(n);
}

int32_t Locus_ResizeSamples(SketchObject* object, int32_t n) {
  LocusObject* L = Locus_Of(object);
  // The same count without a buffer falls through, so that the buffer is allocated.
  if (n == L->sampleCount && L->samples) return 1;
  // The limit lies above the ceiling because printing multiplies the count, up to 200000 x 10. A
  // sample size of 0 means the family was never settled, and no buffer size can be derived.
  if (n < 1 || n > kLocusSampleCeiling * kMaxExportFactor || L->sampleSize == 0) return 0;
  void* buffer = L->samples;
  // Pointer and count change only after the reallocation succeeds, so a failure leaves the object
  // usable as it was.
  if (!Mem_Realloc(&buffer, BufferBytes(L, n), 1)) return 0;
  L->samples = static_cast<uint8_t*>(buffer);
  L->sampleCount = n;
  // The old samples were spaced for the old count, so all are computed anew; the area is
  // invalidated afterwards, when the bounds are current.
  Locus_RecomputeObject(object, 1);
  Sketch_InvalidateObject(object);
  return 1;
}

int32_t Locus_SetSampleCount(SketchObject* object, int32_t n) {
  return Locus_ResizeSamples(object, ClampCount(n));
}

void Locus_ScaleSampleCount(SketchObject* object, int32_t more) {
  if (!object || object->kind != kKindLocus) return;
  const double scaled = Locus_Of(object)->sampleCount * (more ? kMoreSamples : kFewerSamples);
  Locus_SetSampleCount(object, static_cast<int32_t>(scaled));
}

// ---------------------------------------------------------- kind slots

int32_t Locus_InitKindData(SketchObject* object, void* kindData) {
  if (!object) return 1;  // nothing of the kind data is kept
  LocusObject* L = Locus_Of(object);
  // Cleared ahead of the failing exits below, so a failed init leaves no stray pointer.
  L->samples = nullptr;
  const bool given = kindData != nullptr;
  if (given) {
    KindImage image;
    std::memcpy(&image, kindData, sizeof image);
    L->t0 = image.t0;
    L->t1 = image.t1;
    L->form = image.form;
    L->sampleCount = image.sampleCount;
    L->endKind = image.endKind;
    L->drawnAsPoints = image.drawnAsPoints ? 1 : 0;
  }
  Sketch* sketch = g_CurrentSketch;
  const bool applyingTool = sketch && sketch->activity == kSketchActivityToolApply;
  SketchObject* first = Obj_Parent(object, 0);
  SketchObject* traced = nullptr;
  if (Locus_IsPlot(object)) {
    if (sketch) object->colour = sketch->prefs.colors[kPlotColourIndex];
    const int32_t form = FunctionForm(first);
    // A tool being applied gives the new plot a fresh default domain even though a record was
    // given, except for r of theta, where the record's domain, form and end kind stand.
    if (!given || (applyingTool && form != kCalcExprRofTheta)) {
      Plot_SetDefaultDomain(object, form);
      L->endKind = kPathNoEnd;
    }
    // A plot's samples are points, so it shares the point family's routines.
    L->tracedKind = kKindPoint;
    L->colourSamples = 0;
  } else {
    traced = object->type == kTypeLocus ? first : nullptr;
    // Must be set before SetFamily, which adds the colour bytes to the sample size.
    L->colourSamples = traced && traced->type == kTypeParametricColour ? 1 : 0;
    L->tracedKind = traced ? traced->kind : kKindPoint;
    if (!given) {
      SketchObject* path = Obj_Parent(object, 1);
      const PathClass* pc = path ? Point_PathClassOf(path) : nullptr;
      // Without a usable path the domain stays 0 to 1 with two ends.
      double range[2] = {0, 1};
      L->endKind = kPathTwoEnds;
      if (pc) {
        L->endKind = pc->endKind(path);
        pc->range(path, Locus_WindowRect(), range);
      }
      L->t0 = range[0];
      L->t1 = range[1];
    }
    // A locus's form is always that of a locus, whatever a record said.
    L->form = kLocusFormLocus;
  }
  if (!given) L->drawnAsPoints = 0;
  if (L->endKind < kPathClosed || L->endKind > kPathNoEnd) L->endKind = kPathTwoEnds;
  // Success also proves the traced kind a valid table index, which the lookup of the row below
  // relies on.
  if (!SetFamily(object, traced)) return 0;
  // A locus read from a record keeps its stored count, clamped; a new one, or one made by a tool,
  // takes its count from the current preferences.
  if (given && !applyingTool) {
    L->sampleCount = ClampCount(L->sampleCount);
  } else if (Locus_IsPlot(object)) {
    L->sampleCount = ClampCount(g_Prefs.plotSamples);
  } else {
    const int32_t row = ObjectKindTable[L->tracedKind].locusOpsRow;
    L->sampleCount = Locus_DefaultSampleCount(row, traced ? traced->objClass : kClassPoint);
  }
  Locus_UpdateLayer(object);
  // A custom tool's sketch read from its record is never computed.
  if (given && sketch && sketch->activity == kSketchActivityReading2) return 1;
  // Zeroed, so no sample holds leftover bytes before the first compute fills it.
  L->samples = static_cast<uint8_t*>(Mem_Alloc(BufferBytes(L, L->sampleCount), kMemZero));
  return L->samples ? 1 : 0;
}

void Locus_DestroyKindData(SketchObject* object) {
  LocusObject* L = Locus_Of(object);
  Mem_Free(L->samples);
  // Draw, hit test and walk all test this pointer, so clearing it makes them skip the freed
  // buffer.
  L->samples = nullptr;
}

ErrorCode Locus_ConvertKindRecord(void* destination, const void* source, int32_t direction,
                                  const RecSide* recordSide) {
  const bool compact = recordSide && Rec_IsCompactForm(recordSide);
  KindImage image;
  if (direction == kRecStore) {
    std::memcpy(&image, source, sizeof image);
    // Refused before the destination is touched.
    if (compact && (image.form > 5 || image.endKind > kPathNoEnd)) return kErrCannotStore;
    auto* b = static_cast<uint8_t*>(destination);
    // Clears the whole record first, which also leaves its last six bytes 0.
    std::memset(b, 0, kLocusRecordBytes);
    Codec_PutF64(b + kRecordT0, image.t0);
    Codec_PutF64(b + kRecordT1, image.t1);
    Codec_PutU32(b + kRecordCount, static_cast<uint32_t>(image.sampleCount));
    Codec_PutU16(b + kRecordForm, static_cast<uint16_t>(image.form));
    Codec_PutU16(b + kRecordEndKind, static_cast<uint16_t>(image.endKind));
    Codec_PutU16(b + kRecordPoints, image.drawnAsPoints ? 1 : 0);
    static_assert(kRecordReserved + 6 == kLocusRecordBytes);
    return kErrNone;
  }
  const auto* b = static_cast<const uint8_t*>(source);
  image.t0 = Codec_GetF64(b + kRecordT0);
  image.t1 = Codec_GetF64(b + kRecordT1);
  // A count past the ceiling is clamped by the init, before any buffer.
  const uint32_t count = Codec_GetU32(b + kRecordCount);
  // Compared while still unsigned: 4294967295 becomes 200000, where a plain cast would give -1.
  image.sampleCount =
      count > uint32_t{kLocusSampleCeiling} ? kLocusSampleCeiling : static_cast<int32_t>(count);
  // These fields are read as unsigned 16-bit values and cannot be negative, so the checks below
  // test only the upper bound.
  image.form = Codec_GetU16(b + kRecordForm);
  image.endKind = Codec_GetU16(b + kRecordEndKind);
  image.drawnAsPoints = Codec_GetU16(b + kRecordPoints) ? 1 : 0;
  if (image.form > kLocusFormLocus) {
    if (!compact) return kErrDroppedObject;
    image.form = kLocusFormLocus;
  }
  if (image.endKind > kPathNoEnd) return kErrDroppedObject;
  // A domain that is no pair of numbers could only sample nothing.
  if (!std::isfinite(image.t0) || !std::isfinite(image.t1)) return kErrDroppedObject;
  // Written last, so a rejected record leaves the destination unchanged.
  std::memcpy(destination, &image, sizeof image);
  return kErrNone;
}

int32_t Locus_TransferKindData(RecordTransfer* transfer) {
  ErrorCode status = kErrNone;
  if (Rec_CheckLength(transfer, &status, kLocusRecordBytes, kLocusRecordBytes)) return status;
  // The transfer's status is merged with that of the length check, not put in its place.
  Rec_KeepWorstStatus(&status,
                      Obj_TransferKindBlock(transfer, offsetof(LocusObject, t0), kLocusRecordBytes,
                                            kLocusImageBytes, Locus_ConvertKindRecord));
  return status;
}

int32_t Locus_TracesPoint(SketchObject* object) {
  return Locus_Of(object)->tracedKind == kKindPoint ? 1 : 0;
}

// The layer is stored, not derived at each draw, so this has to run again after the traced kind or
// drawnAsPoints changes. An invalid kind starts from layer 0.
void Locus_UpdateLayer(SketchObject* object) {
  LocusObject* L = Locus_Of(object);
  int32_t layer = Obj_KindValid(L->tracedKind) ? ObjectKindTable[L->tracedKind].layer : 0;
  ViewBuf_DerivedLayer(&layer, L->drawnAsPoints);
  L->layer = layer;
}

int32_t Locus_IsPath(SketchObject* object) {
  if (!object || !Obj_ClassValid(object->objClass)) return 0;
  return ObjectClassTable[object->objClass].pathClass == kPathLocus ? 1 : 0;
}

int32_t Locus_RangeFollowsDriver(SketchObject* locus) {
  // Plots are excluded although their end kind is often kPathNoEnd: they have no driver.
  if (!locus || locus->kind != kKindLocus || Locus_IsPlot(locus)) return 0;
  const int32_t ends = Locus_Of(locus)->endKind;
  return ends == kPathOneEnd || ends == kPathNoEnd ? 1 : 0;
}

// ---------------------------------------------------------- the family

int32_t Locus_IterateSamples(void* data, FamilySampleFn callback, void* context) {
  auto* object = static_cast<SketchObject*>(data);
  const LocusObject* L = Locus_Of(object);
  // An empty buffer counts as a finished walk, not a stopped one.
  if (!L->samples || L->sampleCount <= 0) return 1;
  const uint8_t* sample = L->samples;
  // Three samples of a closed curve give the indices 0, 1, 2, 0. A callback answering 0 ends the
  // walk at once, without the closing call.
  for (int32_t i = 0; i < L->sampleCount; ++i, sample += L->sampleSize) {
    if (!callback(context, sample, i)) return 0;
  }
  // A closed curve ends where it began.
  if (L->endKind == kPathClosed) return callback(context, L->samples, 0);
  return 1;
}

void Locus_DrawFamily(ViewContext* context, SketchObject* object, int32_t which) {
  const LocusOps* ops = OpsOf(object);
  if (!ops || !Locus_Of(object)->samples) return;
  auto slot = which == 0 ? ops->draw : which == 1 ? ops->highlight : ops->print;
  if (!slot) return;
  const auto* info = reinterpret_cast<const uint8_t*>(Locus_Of(object)->familyInfo);
  // The object is passed twice: as the curve, and as the data that Locus_IterateSamples casts
  // back.
  slot(context, object, info, Locus_IterateSamples, object);
}

void Locus_Draw(ViewContext* context, SketchObject* object) {
  Locus_DrawFamily(context, object, 0);
}

void Locus_DrawSelected(ViewContext* context, SketchObject* object) {
  Locus_DrawFamily(context, object, 1);
}

void Locus_DrawForPrint(ViewContext* context, SketchObject* object) {
  LocusObject* L = Locus_Of(object);
  const int32_t count = L->sampleCount;
  const int32_t factor = g_Prefs.exportQuality;
  bool raised = false;
  // A count of 500 at factor 4 prints from 2000 samples. Locus_ResizeSamples is called directly
  // because Locus_SetSampleCount would clamp the result to the preference.
  if (Locus_Printing() && L->tracedKind == kKindPoint && factor > 1 && factor <= kMaxExportFactor) {
    raised = Locus_ResizeSamples(object, count * factor) != 0;
  }
  // Sampled again, the curve lies in print space.
  if (!raised) Locus_RecomputeObject(object, 0);
  Locus_DrawFamily(context, object, 2);
  // Restores the saved count only after drawing, since this resize recomputes and overwrites the
  // dense samples.
  if (raised) Locus_ResizeSamples(object, count);
}

int32_t Locus_HitPoint(ShortPoint pixel, SketchObject* object) {
  const LocusOps* ops = OpsOf(object);
  if (!ops || !ops->hitPoint || !Locus_Of(object)->samples) return 0;
  const auto* info = reinterpret_cast<const uint8_t*>(Locus_Of(object)->familyInfo);
  return ops->hitPoint(pixel, object, info, Locus_IterateSamples, object);
}

int32_t Locus_HitRect(const ShortRect* rect, SketchObject* object) {
  const LocusOps* ops = OpsOf(object);
  // A missing family, slot or buffer leads to the bounds test below, whereas Locus_HitPoint
  // answers 0 in those cases.
  if (ops && ops->hitRect && Locus_Of(object)->samples) {
    const auto* info = reinterpret_cast<const uint8_t*>(Locus_Of(object)->familyInfo);
    return ops->hitRect(rect, object, info, Locus_IterateSamples, object);
  }
  return Geom_RectContains(&object->bounds, rect) ? 1 : 0;
}

// ---------------------------------------------------------- recompute

void Locus_RecomputeObject(SketchObject* object, int bump) {
  // Such an object is left wholly untouched, its change counter included.
  if (object->givenIndex != -1) return;
  // Printing passes 0 here, so sampling again for output neither counts as a change nor moves the
  // label.
  if (bump) ++object->changeCounter;
  const ConstructionType& type = ConstructionTypeTable[object->type];
  uint16_t count = 0;
  SketchObject** parents = Obj_Parents(object, &count);
  int32_t exists = 1;
  // For types with this flag, one missing parent is enough to make the object not exist; its
  // compute is then skipped and the buffer keeps its old contents.
  if (type.flags & kCTypeNeedsParents) {
    for (uint16_t i = 0; i < count; ++i) {
      if (!parents[i]->exists) exists = 0;
    }
  }
  object->exists = exists;
  if (exists && type.compute) type.compute(object, parents);
  // The label is placed after the compute, so that it follows the new samples.
  if (bump && object->label.shown) {
    KindPredicateFn hasLabel = ObjectKindTable[object->kind].hasLabel;
    if (hasLabel && hasLabel(object)) Label_UpdatePosition(object);
  }
}
