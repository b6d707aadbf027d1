// Drivers that move one record between a stream and a live structure or a
// memory image through the structure's converter. The sketch body writer and
// reader are built on them.
#pragma once

#include <cstdint>

#include "docio/record_transfer.h"
#include "docio/status.h"
#include "docio/stream.h"

// Records up to this size are converted in one buffer reused across records.
constexpr uint32_t kSketchFileTransferBuffer = 1024;

// One record from a live structure: the converter is asked for the size
// (size query), then fills a buffer of that size (transfer), and the record
// is written. `transfer`'s source side must address the structure; the rest
// is set here. context: the three context words of the file side.
ErrorCode SketchFile_WriteConverted(RecConverter converter, RecordTransfer* transfer,
                                    StreamHandle h, uint32_t tag, const RecContext* context);
// The same with the structure addressed through a sketch's address (code 1),
// an object's address (code 0), an object's parent-list handle (code 3) or a
// string's address (code 7).
ErrorCode SketchFile_WriteSketchRecord(RecConverter converter, void* sketch, StreamHandle h,
                                       uint32_t tag, const RecContext* context);
ErrorCode SketchFile_WriteObjectRecord(RecConverter converter, void* object, StreamHandle h,
                                       uint32_t tag, const RecContext* context);
ErrorCode SketchFile_WriteParents(RecConverter converter, uintptr_t parentList, StreamHandle h,
                                  uint32_t tag, const RecContext* context);
ErrorCode SketchFile_WriteStringRecord(RecConverter converter, const char* string, StreamHandle h,
                                       uint32_t tag, const RecContext* context);
// Frees the reused transfer buffer (at the end of a sketch body).
void SketchFile_FreeTransferBuffer();

// The context words of the document being read (item kind and version,
// document version); SketchFile_ReadConverted gives them to the file side.
void SketchFile_SetReadContext(const RecContext* context);
const RecContext* SketchFile_ReadContext();

// The longest record the readers below take (a polygon of 65535 vertices
// fits); a longer one is damage, refused before anything is allocated.
constexpr uint32_t kSketchFileRecordLimit = 4u << 20;

// Reads the next record into a live structure. Its tag must be `tag` or, when
// nonzero, `alternativeTag`, else kErrDamaged.
ErrorCode SketchFile_ReadConverted(RecConverter converter, int32_t addressing, uintptr_t address,
                                   StreamHandle h, uint32_t tag, uint32_t alternativeTag);
// The same into a memory image.
ErrorCode SketchFile_ReadIntoImage(RecConverter converter, const RecContext* context,
                                   uint8_t* image, StreamHandle h, uint32_t tag);
