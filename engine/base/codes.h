// The engine's codes: result codes and object kinds.
#pragma once

#include <cstdint>

// Result codes. 0 is success; in file work 1 to 16 are warnings (the work
// goes on, a document read with a warning opens as a copy) and anything above
// 16 is fatal. A code reaches the user only through the alerts.
using ErrorCode = int32_t;

enum : ErrorCode {
  kErrNone = 0,
  kErrOlderFormat = 1,    // older-format document, imported
  kErrShortRecord = 3,    // record shorter than expected; missing fields keep defaults
  kErrLongRecord = 4,     // record longer than expected, or unknown data skipped
  kErrClamped = 5,        // a value was clamped to what the target form holds
  kErrSameTitleOpen = 6,  // another document with this title is open
  kErrOlderWriter = 7,    // written by an older version that cannot read this one's
  kErrHandheldForm = 8,   // written in the handheld form, content may be lost
  kErrDroppedObject = 9,  // an object refers to something unknown or missing
  kErrCannotStore = 10,   // an object cannot be stored in this form
  kErrSkippedItem = 11,   // a page, tool or menu was skipped
  kErrItemsLeftOut = 12,  // items this form cannot hold were left out
  kErrHtmlExported = 13,  // HTML export finished
  kErrHtmlPartial = 14,   // HTML export finished with objects left out
  kErrLastWarning = 16,
  kErrAccessDenied = 19,  // document or disk locked
  kErrNoSuchFile = 21,
  kErrEndOfStream = 22,  // read past the end of the stream
  kErrBadHandle = 23,
  kErrDiskFull = 24,
  kErrTooManyFiles = 25,
  kErrFileExists = 26,
  kErrInvalidArgument = 27,  // reported as kErrInvalidName by opening and deleting
  kErrIoOther = 28,
  kErrInvalidName = 29,  // invalid document name
  kErrStreamClosed = 30,
  kErrNotDocument = 33,   // not a document of this program
  kErrOtherVersion = 34,  // document of a version that cannot be read
  kErrDamaged = 35,       // bad tag, bad length or bad reference
  kErrTooOld = 37,        // older format too old to import
  kErrNoPages = 40,
  kErrOutOfMemory = 100,
  kErrNothingToUndo = 101,  // nothing to undo or redo
  kErrNotPossible = 101,    // not possible for this source or destination
  kErrReported = 104,       // failure already reported, or needing no message
  kErrNoSuchPage = 400,     // page not available for a link
  kErrNoSuchButton = 402,   // button not found on the page
};

// The codes of the eighteen object kinds, the index of the object-kind table.
enum : int32_t {
  kKindTextBox = 0,
  kKindPoint = 1,
  kKindStraight = 2,
  kKindCircle = 3,
  kKindPolygon = 4,
  kKindCircleInterior = 5,
  kKindLocus = 6,
  kKindMeasurement = 7,
  kKindCoordSys = 8,
  kKindAxis = 9,
  kKindButton = 10,
  kKindCalculation = 11,
  kKindArc = 12,
  kKindArcInterior = 13,
  kKindIterRule = 14,
  kKindIterImage = 15,
  kKindPicture = 16,
  kKindTable = 17,
  kKindCount = 18,
};
