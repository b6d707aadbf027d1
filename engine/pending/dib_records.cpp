/*
 * Neither call touches the stream. Each hands StandIn_Note an error code, and reading clears both
 * outputs first.
 */
#include "engine/pending/dib_records.h"

#include "engine/pending/stand_in.h"

ErrorCode Dib_WriteRecord(StreamHandle, const uint8_t* dib, size_t size) {
  return StandIn_Note("Dib_WriteRecord", dib, static_cast<int32_t>(size), kErrNotPossible);
}

ErrorCode Dib_ReadRecord(StreamHandle, uint32_t length, void** dib, size_t* size) {
  *dib = nullptr;
  *size = 0;
  return StandIn_Note("Dib_ReadRecord", nullptr, static_cast<int32_t>(length), kErrLongRecord);
}
