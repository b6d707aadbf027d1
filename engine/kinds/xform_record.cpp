// The stored form of the fixed parameters of transformed images and of the
// data of parametric colour images.
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "docio/codec.h"
#include "engine/base/geom.h"
#include "engine/base/geom_angle.h"
#include "engine/base/prefs.h"
#include "engine/kinds/xform.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/sketch_record.h"

namespace {

constexpr double kXformRecordScale = 96;  // compact distances are in ninety-sixths of an inch

// Steps the caller's cursor past the eight bytes it has read, as the three helpers below do for
// their sizes. The order of calls is therefore the field layout, and a dropped or swapped call
// shifts all that follows.
double ReadF64(uint8_t** cursor) {
  const double v = Codec_GetF64(*cursor);
  *cursor += 8;
  return v;
}
void WriteF64(uint8_t** cursor, double v) {
  Codec_PutF64(*cursor, v);
  *cursor += 8;
}
int32_t ReadI32(uint8_t** cursor) {
  const int32_t v = Codec_GetI32(*cursor);
  *cursor += 4;
  return v;
}
void WriteI32(uint8_t** cursor, int32_t v) {
  Codec_PutI32(*cursor, v);
  *cursor += 4;
}

// Both cursors move by n whichever way the bytes go, so the next field starts at the right place
// on both sides. The two ranges must not overlap, because memcpy does the copy.
void CopyBytes(uint8_t** record, uint8_t** memory, int32_t towardsMemory, uint32_t n) {
  if (towardsMemory) {
    std::memcpy(*memory, *record, n);
  } else {
    std::memcpy(*record, *memory, n);
  }
  *record += n;
  *memory += n;
}

// Falls back to unit 0 when no sketch is current. The angle converter leaves unit 0 in radians and
// turns any other unit into degrees.
int32_t SketchAngleUnit() {
  return g_CurrentSketch ? g_CurrentSketch->prefs.angleUnit : 0;
}
int32_t SketchDistanceUnit() {
  return g_CurrentSketch ? g_CurrentSketch->prefs.distanceUnit : 0;
}

void PixelsPerUnit(double perUnit[kGeomDistanceUnitCount]) {
  Geom_PixelsPerUnit(g_Prefs.resolution, perUnit);
}

// Pixels per inch; a resolution that is not positive would turn stored
// distances into infinities.
double Resolution() {
  double perUnit[kGeomDistanceUnitCount];
  PixelsPerUnit(perUnit);
  // The test is written as "greater than zero" so that a NaN also falls back to the default.
  return perUnit[2] > 0 ? perUnit[2] : kGeomDefaultResolution;
}

// The full form takes as many bytes as the memory block, since its converters move both cursors
// equally. The compact form has its own length in the variant table.
uint32_t RecordBytes(const XformVariant& v, int32_t compact) {
  return compact ? v.recordWords * 4 : Xform_VariantMemoryWords(v) * 4;
}

// A field converter's signature has no room for a variant, so the number is fixed at compile time,
// one instance for each variant.
template <int32_t Variant>
ErrorCode ConvertVariant(void* destination, const void* source, int32_t direction,
                         const RecSide* recordSide) {
  const int32_t towardsMemory = direction == kRecLoad;
  // On loading, the source is the record and the destination is the memory block; on saving they
  // swap. The const_cast only gives both directions one cursor type, and the source side is only
  // read.
  uint8_t* record = static_cast<uint8_t*>(towardsMemory ? const_cast<void*>(source) : destination);
  uint8_t* memory = static_cast<uint8_t*>(towardsMemory ? destination : const_cast<void*>(source));
  Xform_ConvertParams(&record, &memory, towardsMemory, Rec_IsCompactForm(recordSide), Variant);
  return kErrNone;
}

template <int32_t... V>
constexpr auto MakeConverters(std::integer_sequence<int32_t, V...>) {
  return std::array<RecFieldConverter, sizeof...(V)>{ConvertVariant<V>...};
}
// Entry i converts variant i. The sequence runs from 0 to kXformVariantCount - 1, so a variant
// index that fits the table also fits this array.
constexpr auto kVariantConverters =
    MakeConverters(std::make_integer_sequence<int32_t, kXformVariantCount>{});

}  // namespace

// ---- field converters

void Xform_ConvertAngleParam(uint8_t** record, uint8_t** memory, int32_t towardsMemory) {
  // Only sine and cosine go to the compact record, 16 of the 32 bytes in memory. The other 16
  // (shown angle, unit, filler) are skipped so that the memory cursor lands on the next parameter.
  if (!towardsMemory) {
    CopyBytes(record, memory, 0, 16);  // sine and cosine
    *memory += 16;
    return;
  }
  const double sine = ReadF64(record);
  const double cosine = ReadF64(record);
  // The shown angle has the opposite sign to the sine, so counterclockwise is positive. The
  // arctangent covers only half a turn, and a negative cosine needs a shift by pi: sine 0.5 and
  // cosine -0.866 give 0.524, then -2.618, shown as -150 degrees. Sine 0 with cosine -1 gives
  // +180.
  double shown = -std::atan(sine / cosine);
  if (cosine < 0) shown += sine > 0 ? -kGeomPi : kGeomPi;
  const int32_t unit = SketchAngleUnit();
  if (unit != 0) shown *= kGeomDegreesPerRadian;
  WriteF64(memory, sine);
  WriteF64(memory, cosine);
  WriteF64(memory, shown);
  WriteI32(memory, unit);
  WriteI32(memory, 0);
}

void Xform_ConvertDistanceParam(uint8_t** record, uint8_t** memory, int32_t towardsMemory,
                                int32_t negate, double scale) {
  const double ppi = Resolution();
  const double sign = negate ? -1.0 : 1.0;
  if (towardsMemory) {
    // With a scale of 96 and 72 pixels per inch, a stored 48 becomes 72 / 96 * 48 = 36 pixels.
    // Saving applies the inverse factor and the same sign, so 36 goes back to 48.
    const double value = ppi / scale * (sign * ReadF64(record));
    double perUnit[kGeomDistanceUnitCount];
    PixelsPerUnit(perUnit);
    const int32_t unit = SketchDistanceUnit();
    WriteF64(memory, value);
    // The compact record holds no unit, so the shown value is worked out afresh in the current
    // sketch's distance unit.
    WriteF64(memory, Geom_ToSketchDistanceUnit(value, unit, perUnit));
    WriteI32(memory, unit);
    WriteI32(memory, 0);
  } else {
    const double value = ReadF64(memory);
    *memory += 16;  // shown value, unit, filler
    WriteF64(record, scale / ppi * (sign * value));
  }
}

void Xform_CopyAngleParam(uint8_t** record, uint8_t** memory, int32_t towardsMemory) {
  CopyBytes(record, memory, towardsMemory, kXformAngleWords * 4);
}

void Xform_CopyDistanceParam(uint8_t** record, uint8_t** memory, int32_t towardsMemory) {
  // The full form is saved as it stands in memory, pixel value included, although loading skips
  // that value and works it out again.
  if (!towardsMemory) {
    CopyBytes(record, memory, 0, kXformDistanceWords * 4);
    return;
  }
  // The pixel value follows the shown value and its unit, so a document
  // keeps its distances when the resolution has changed.
  *record += 8;
  const double shown = ReadF64(record);
  const int32_t unit = ReadI32(record);
  *record += 4;
  double perUnit[kGeomDistanceUnitCount];
  PixelsPerUnit(perUnit);
  WriteF64(memory, Geom_FromDistanceUnit(shown, unit, perUnit));
  WriteF64(memory, shown);
  WriteI32(memory, unit);
  WriteI32(memory, 0);
}

void Xform_CopyDoublesParam(uint8_t** record, uint8_t** memory, int32_t towardsMemory,
                            int32_t count) {
  // A negative count is treated as 0; cast to unsigned it would become a huge length.
  CopyBytes(record, memory, towardsMemory, 8 * static_cast<uint32_t>(count > 0 ? count : 0));
}

void Xform_ConvertParams(uint8_t** record, uint8_t** memory, int32_t towardsMemory, int32_t compact,
                         int32_t variant) {
  // An unknown variant leaves both cursors where they were and writes nothing.
  if (variant < 0 || variant >= kXformVariantCount) return;
  const uint32_t flags = XformVariantTable[variant].sources;
  // The blocks have no tags, so their order is the format: angle, ratio, distance, vertical
  // distance. Both directions pass through these same tests, and reordering them would misread
  // stored records.
  if (flags & kXformSrcAngleFixed) {
    if (compact) {
      Xform_ConvertAngleParam(record, memory, towardsMemory);
    } else {
      Xform_CopyAngleParam(record, memory, towardsMemory);
    }
  }
  if (flags & kXformSrcRatioFixed) Xform_CopyDoublesParam(record, memory, towardsMemory, 1);
  if (flags & kXformSrcDistanceFixed) {
    if (compact) {
      Xform_ConvertDistanceParam(record, memory, towardsMemory, 0, kXformRecordScale);
    } else {
      Xform_CopyDistanceParam(record, memory, towardsMemory);
    }
  }
  if (flags & kXformSrcVerticalFixed) {
    if (compact) {
      // Variants 1 and 3 keep an upward distance positive on file.
      Xform_ConvertDistanceParam(record, memory, towardsMemory, variant == 1 || variant == 3,
                                 kXformRecordScale);
    } else {
      Xform_CopyDistanceParam(record, memory, towardsMemory);
    }
  }
}

// ---- record converters

ErrorCode Xform_TransferParams(RecordTransfer* transfer, int32_t variant) {
  // Checked before the number indexes the variant table and the converter array.
  if (variant < 0 || variant >= kXformVariantCount) return kErrNotPossible;
  const XformVariant& v = XformVariantTable[variant];
  // The form is decided by the side that is a file, the source first. With no file side the full
  // form is used.
  const RecSide* fileSide = transfer->source.kind == kRecSideFile        ? &transfer->source
                            : transfer->destination.kind == kRecSideFile ? &transfer->destination
                                                                         : nullptr;
  const int32_t compact = fileSide && Rec_IsCompactForm(fileSide);
  if (transfer->mode == kRecModeTransfer && transfer->source.kind == kRecSideFile) {
    const RecSide& src = transfer->source;
    // The type code is one byte in a compact header and 16 bits otherwise. A code with no known
    // type drops the object before its parameters are converted.
    if (src.data && src.length >= 4) {
      const uint32_t code = compact ? src.data[0] : Codec_GetU16(src.data);
      if (CType_FromFileCode(code) == kCTypeUnknown) return kErrDroppedObject;
    }
  }
  // The compact header counts the parameters alone, not the header itself.
  uint8_t* header =
      transfer->mode == kRecModeTransfer && compact && transfer->destination.kind == kRecSideFile
          ? transfer->destination.data
          : nullptr;
  const ErrorCode status =
      Rec_StreamValueBlock(transfer, Xform_VariantMemoryWords(v) * 4, RecordBytes(v, compact), 0,
                           kVariantConverters[static_cast<size_t>(variant)]);
  // Written after streaming, and also when the status is an error that is not fatal. A variant
  // with recordWords 4 gets length 16; the field is one byte, so recordWords must stay below 64.
  if (header && !Rec_IsFatalStatus(status)) header[1] = static_cast<uint8_t>(v.recordWords * 4);
  return status;
}

// Direction and record side are ignored because the layout is the same both ways.
ErrorCode Xform_ConvertColourDataField(void* destination, const void* source, int32_t,
                                       const RecSide*) {
  // Mode, range start, range end: little-endian on file as in the data list.
  std::memcpy(destination, source, kXformColourDataBytes);
  return kErrNone;
}

ErrorCode Xform_ConvertColourData(RecordTransfer* transfer) {
  return Rec_StreamValueBlock(transfer, kXformColourDataBytes, kXformColourDataBytes, 0,
                              Xform_ConvertColourDataField);
}

// These wrappers fix the variant for table slots that pass only the transfer. The number must
// match the object type's variant, as it selects the layout and, for 1 and 3, the sign of the
// vertical distance.
int32_t CType_ConvertXform1(RecordTransfer* t) {
  return Xform_TransferParams(t, 1);
}
int32_t CType_ConvertXform2(RecordTransfer* t) {
  return Xform_TransferParams(t, 2);
}
int32_t CType_ConvertXform3(RecordTransfer* t) {
  return Xform_TransferParams(t, 3);
}
int32_t CType_ConvertXform5(RecordTransfer* t) {
  return Xform_TransferParams(t, 5);
}
int32_t CType_ConvertXform6(RecordTransfer* t) {
  return Xform_TransferParams(t, 6);
}
int32_t CType_ConvertXform7(RecordTransfer* t) {
  return Xform_TransferParams(t, 7);
}
int32_t CType_ConvertXform8(RecordTransfer* t) {
  return Xform_TransferParams(t, 8);
}
int32_t CType_ConvertXform11(RecordTransfer* t) {
  return Xform_TransferParams(t, 11);
}
int32_t CType_ConvertXform14(RecordTransfer* t) {
  return Xform_TransferParams(t, 14);
}
