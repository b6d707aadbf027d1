// The document preferences as tagged records (10002 ... 10042): stored in
// every page body and in the preferences file. Little-endian bodies:
//   10002, 10003, 10004, 10022  2  flag (0 or 1): label measured objects,
//                                  label new points, show text palette,
//                                  auto-update colours
//   10020  6  colour index (16 bits), red, green, blue, 0; one per index 0..11
//   10021  2  trace fading, negative values written as 0
//   10040  2  index (0 distance, 1 angle, 2 other) in the high byte, the
//             precision in the low byte; one per index
//   10041, 10042  2  distance unit, angle unit
#pragma once

#include <cstdint>

#include "docio/status.h"
#include "docio/stream.h"
#include "engine/base/display_prefs.h"

enum : uint32_t {
  kTagPrefLabelMeasured = 10002,
  kTagPrefLabelPoints = 10003,
  kTagPrefTextPalette = 10004,
  kTagPrefColour = 10020,
  kTagPrefTraceFading = 10021,
  kTagPrefAutoColours = 10022,
  kTagPrefPrecision = 10040,
  kTagPrefDistanceUnit = 10041,
  kTagPrefAngleUnit = 10042,
};
constexpr uint32_t kTagDocPrefFirst = 10001;
constexpr uint32_t kTagDocPrefLast = 19999;
constexpr int32_t kPrefsFadingLimit = 16;

// A record of 2 or 4 bytes.
ErrorCode Prefs_WriteWord(StreamHandle h, int32_t value, uint32_t tag);
ErrorCode Prefs_WriteLong(StreamHandle h, int32_t value, uint32_t tag);

// The document records in their order; stops at the first failing write.
ErrorCode Prefs_WriteDocRecords(StreamHandle h, const DisplayPrefs* prefs);
// Reads the next record into the document part: a value of the expected
// size is taken (out-of-range values are ignored, the fading is clamped to
// at most 16; a stored fading of 0 keeps a negative one, the magnitude of
// fading switched off); other tags of 10001 ... 19999 are skipped; a tag
// outside gives kErrInvalidArgument and leaves the record unread.
ErrorCode Prefs_ReadDocRecord(StreamHandle h, DisplayPrefs* prefs);
