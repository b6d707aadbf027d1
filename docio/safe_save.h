// Safe save: a file is written to a temporary file beside it and replaces it
// only once the new file is complete and on disk, so a failed save leaves the
// old file exactly as it was.
//
//   char temp[kStreamPathSize];
//   StreamHandle h;
//   ErrorCode status = Stream_OpenTempForWrite(path, temp, &h);
//   if (status == kErrNone) {
//     ... write through h, keeping the worst status ...
//     status = Stream_FinishSafeSave(h, path, temp, status);
//   }
#pragma once

#include "docio/status.h"
#include "docio/stream.h"

// Creates a new temporary file "tmpXXXX.TMP" (hexadecimal digits) in the
// target's folder and opens it as a file write stream that is forced to disk
// when closed; tempPath (kStreamPathSize bytes) receives its name. The file
// is created exclusively and kept open, so no other file can take its name,
// and locked until the save ends (Stream_FinishSafeSave). Temporary files
// of that form in the folder that no save holds locked - left by a save that
// was killed - are removed then; links, other files and files others may
// read are never touched.
// kErrAccessDenied, with nothing created, when the target exists but may not
// be written. A symbolic link as target is followed, so the file it names is
// the one replaced.
ErrorCode Stream_OpenTempForWrite(const char* target, char* tempPath, StreamHandle* h);

// Replaces the target by the complete temporary file: the target's permission
// bits are carried over, then the temporary file is renamed over the target
// in one step, so the target is never missing. kErrNone, or kErrAccessDenied
// with the target untouched and the temporary file left for the caller to
// delete.
ErrorCode Win_CommitTempFile(const char* target, const char* tempPath);

// Ends a safe save: closes h (when nonzero) and, when neither `status` (the
// worst status of the writing) nor the close is fatal, commits the temporary
// file; otherwise, or when the commit fails, deletes it. Answers the worst
// status.
ErrorCode Stream_FinishSafeSave(StreamHandle h, const char* target, const char* tempPath,
                                ErrorCode status);
