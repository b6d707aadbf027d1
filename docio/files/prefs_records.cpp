/*
 * Turns the display settings of a document into small tagged records and back, and supplies the
 * two-byte and four-byte writers that the application preferences share. Writing follows a fixed
 * order and ends early when a step calls for it. Reading takes one record per call and picks the
 * field by tag, so the caller supplies the loop and the records may come in any order.
 */
#include "docio/files/prefs_records.h"

#include "docio/codec.h"
#include "docio/record.h"

namespace {

constexpr uint32_t kColourRecordBytes = 6;
constexpr uint32_t kDocRecordLimit = 64;

}  // namespace

ErrorCode Prefs_WriteWord(StreamHandle h, int32_t value, uint32_t tag) {
  uint8_t body[2];
  // Keeps the low 16 bits: -1 is stored as 0xFFFF, and 70000 would come back as 4464.
  Codec_PutU16(body, static_cast<uint16_t>(value));
  return Stream_WriteRecord(h, 2, tag, body);
}

ErrorCode Prefs_WriteLong(StreamHandle h, int32_t value, uint32_t tag) {
  uint8_t body[4];
  Codec_PutI32(body, value);
  return Stream_WriteRecord(h, 4, tag, body);
}

ErrorCode Prefs_WriteDocRecords(StreamHandle h, const DisplayPrefs* p) {
  ErrorCode status = kErrNone;
  auto step = [&](ErrorCode code) { return Rec_KeepWorstStatus(&status, code) != 0; };
  if (step(Prefs_WriteWord(h, p->labelMeasured ? 1 : 0, kTagPrefLabelMeasured))) return status;
  if (step(Prefs_WriteWord(h, p->labelNewPoints ? 1 : 0, kTagPrefLabelPoints))) return status;
  if (step(Prefs_WriteWord(h, p->showTextPalette ? 1 : 0, kTagPrefTextPalette))) return status;
  for (int32_t i = 0; i < kDisplayColorCount; ++i) {
    uint8_t body[kColourRecordBytes];
    const uint32_t c = p->colors[i];
    Codec_PutU16(body, static_cast<uint16_t>(i));
    body[2] = static_cast<uint8_t>(c);
    body[3] = static_cast<uint8_t>(c >> 8);
    body[4] = static_cast<uint8_t>(c >> 16);
    body[5] = 0;
    if (step(Stream_WriteRecord(h, kColourRecordBytes, kTagPrefColour, body))) return status;
  }
  // A fading of -5 goes out as 0. Read back over -5 it leaves -5 in place, but over a positive
  // value it sets 0.
  const int32_t fading = p->traceFading < 0 ? 0 : p->traceFading;
  if (step(Prefs_WriteWord(h, fading, kTagPrefTraceFading))) return status;
  if (step(Prefs_WriteWord(h, p->autoUpdateColors ? 1 : 0, kTagPrefAutoColours))) return status;
  for (int32_t i = 0; i < kDisplayPrecisionCount; ++i) {
    // Index 1 with precision 3 gives 0x0103. The mask stops a negative or large precision from
    // spilling into the index byte.
    const int32_t word = (i << 8) | (p->precision[i] & 0xFF);
    if (step(Prefs_WriteWord(h, word, kTagPrefPrecision))) return status;
  }
  if (step(Prefs_WriteWord(h, p->distanceUnit, kTagPrefDistanceUnit))) return status;
  step(Prefs_WriteWord(h, p->angleUnit, kTagPrefAngleUnit));
  return status;
}

ErrorCode Prefs_ReadDocRecord(StreamHandle h, DisplayPrefs* p) {
  const uint32_t next = Stream_PeekRecordTag(h);
  // A tag of 0 means there is no next record. The stream's own status is preferred, so a failed
  // read is not reported as a plain end.
  if (next == 0) return Stream_Status(h) != kErrNone ? Stream_Status(h) : kErrEndOfStream;
  if (next < kTagDocPrefFirst || next > kTagDocPrefLast) return kErrInvalidArgument;
  uint32_t tag = 0, length = 0;
  uint8_t body[kDocRecordLimit] = {};
  ErrorCode status = Stream_ReadRecordInto(h, &tag, &length, body, kDocRecordLimit);
  // Milder statuses are not returned, so the caller's loop goes on to the next record.
  if (Rec_IsFatalStatus(status)) return status;
  if (length > kDocRecordLimit) return kErrNone;  // no record of this range is that long
  const bool word = length == 2;
  // Sign-extended, so 0xFFFF reads as -1. For any other length it is 0, and the cases that use it
  // test word first.
  const int32_t value = word ? static_cast<int16_t>(Codec_GetU16(body)) : 0;
  switch (tag) {
    case kTagPrefLabelMeasured:
      if (word) p->labelMeasured = value != 0;
      break;
    case kTagPrefLabelPoints:
      if (word) p->labelNewPoints = value != 0;
      break;
    case kTagPrefTextPalette:
      if (word) p->showTextPalette = value != 0;
      break;
    case kTagPrefAutoColours:
      if (word) p->autoUpdateColors = value != 0;
      break;
    case kTagPrefColour:
      // A longer record is accepted and its extra bytes ignored, whereas an index past the table
      // changes nothing.
      if (length >= kColourRecordBytes) {
        const uint16_t index = Codec_GetU16(body);
        if (index < kDisplayColorCount) {
          p->colors[index] = body[2] | (uint32_t{body[3]} << 8) | (uint32_t{body[4]} << 16);
        }
      }
      break;
    case kTagPrefTraceFading:
      // A stored 40 becomes 16. Only the upper end is limited, so a negative value in the file is
      // taken as it stands.
      if (word && !(value == 0 && p->traceFading < 0)) {
        p->traceFading = value > kPrefsFadingLimit ? kPrefsFadingLimit : value;
      }
      break;
    case kTagPrefPrecision:
      if (word) {
        // Read again without a sign: a word of 0x8000 or more would be negative in value, and
        // shifting it would give a negative index that passes the test below.
        const uint16_t raw = Codec_GetU16(body);
        if ((raw >> 8) < kDisplayPrecisionCount) p->precision[raw >> 8] = raw & 0xFF;
      }
      break;
    case kTagPrefDistanceUnit:
      if (word && value >= 0 && value < 3) p->distanceUnit = value;
      break;
    case kTagPrefAngleUnit:
      if (word && value >= 0 && value < 3) p->angleUnit = value;
      break;
    default:
      break;
  }
  return kErrNone;
}
