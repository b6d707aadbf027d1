// The picture records of the document file: a picture's image stands among
// the extra records of its object record, record 8000 (an enhanced
// metafile) first when it has one, then record 8002 (a packed bitmap: the
// bitmap itself, or the metafile's preview). The document reader and writer
// and the copying of pictures call these.
//
// Record 8000 (little-endian tagged record):
//   offset 0  4  n: the body length, the metafile's size in bytes
//   offset 4  4  tag 8000
//   offset 8  n  the enhanced metafile as stored (header record first)
//   8 + n     0/1 a zero pad byte when n is odd, on file streams only
//
// Reading takes the first image record of an object: a metafile read first
// wins over a bitmap after it, which is kept as the metafile's preview (so
// both are written back unchanged); any further record is skipped. The
// stream is always left at the end of the record read.
#pragma once

#include <cstdint>

#include "docio/stream.h"
#include "engine/base/codes.h"
#include "engine/kinds/picture_data.h"

constexpr uint32_t kPictureEmfTag = 8000;
constexpr uint32_t kPictureDibTag = 8002;
// Tags the reader of an object's records hands to Render_ReadPictureRecord.
constexpr uint32_t kPictureFirstTag = 8000;
constexpr uint32_t kPictureLastTag = 8002;

// The picture's records; kErrNone for a picture without an image (nothing
// written). A failing status of the metafile record is returned before the
// bitmap record is tried.
ErrorCode Render_WritePicture(StreamHandle stream, PictureObject* picture);
// Record 8000 of the picture's metafile: kErrNotPossible for a picture
// without one or an empty one, else the stream's status.
ErrorCode Render_WriteEmfRecord(StreamHandle stream, PictureObject* picture);
// Record 8002: the bitmap; for a metafile its preview, made when it has none
// (the metafile's natural size, doubled until it covers the bounds or a side
// reaches 512 pixels, drawn on white); kErrNone without either image,
// kErrOutOfMemory when the preview cannot be made.
ErrorCode Render_WriteDibFromPicture(StreamHandle stream, PictureObject* picture);
// Reads one picture record (header and body): kErrNone, kErrLongRecord for
// an unknown tag or a bitmap that was skipped, kErrNotPossible for bytes that
// are not a metafile, or the stream's status (kErrEndOfStream at its end).
ErrorCode Render_ReadPictureRecord(StreamHandle stream, PictureObject* picture);
// Reads the n bytes of a metafile record body into a new block (*metafile):
// kErrNone, kErrNotPossible for bytes that are not an enhanced metafile,
// kErrEndOfStream when fewer bytes remain, kErrLongRecord (nothing read) for
// more than any document holds (256 MB), kErrOutOfMemory.
ErrorCode Render_ReadEmfRecord(StreamHandle stream, uint32_t n, PictureBlock** metafile);
