// Streams: every byte the engine moves to or from a file or a block of memory
// goes through one. A stream is a slot in a global table named by a 1-based
// 16-bit handle (0 is no stream): a file opened for reading or for writing
// (C stdio), or a growing chain of memory chunks.
//
// Each slot keeps one sticky status: once an operation fails, every later
// operation on the stream does nothing and returns that status, so a caller
// may issue a run of reads or writes and test only the last result.
#pragma once

#include <cstddef>
#include <cstdint>

#include "docio/status.h"

using StreamHandle = int16_t;

// Bytes of a path buffer filled by the storage layer (temporary file names).
constexpr size_t kStreamPathSize = 4096;
// First chunk of a memory stream opened with size 0.
constexpr uint32_t kStreamDefaultChunk = 2048;

enum : int32_t {
  kStreamFree = 0,
  kStreamFile = 1,
  kStreamMemory = 3,
};

// Seek modes: absolute, or relative to the current position.
enum : int32_t {
  kStreamSeekSet = 0,
  kStreamSeekRelative = 1,
};

struct StreamCloseInfo {
  int32_t status;          // the close result (end of stream already counted as success)
  int32_t reserved;        // always 0
  uint32_t size;           // bytes the stream held
  uint32_t largestRecord;  // largest padded record body written or read
};

// Creates the slot table if it does not exist and resets the free hint;
// nonzero when the table exists.
int Stream_InitSlots();
// Frees the table; streams still open are closed without flushing to disk.
void Stream_FreeSlots();
// Nonzero while the slot table exists.
bool Stream_SlotsExist();

// "rb"; the size is the file length at open. When the length cannot be
// measured the stream is still opened (size 0), *h is set and the failure
// becomes the stream's status and the result.
ErrorCode Stream_OpenFileRead(const char* path, StreamHandle* h);
// "wb"; size 0.
ErrorCode Stream_OpenFileWrite(const char* path, StreamHandle* h);
// Memory stream with an empty first chunk of that capacity (0: 2048 bytes).
ErrorCode Stream_OpenMemory(uint32_t firstChunkSize, StreamHandle* h);
// Memory stream over `block` (from Mem_Alloc), holding `length` bytes. On
// success the stream owns the block; on failure the caller still does.
ErrorCode Stream_OpenOnBuffer(void* block, uint32_t length, StreamHandle* h);

// Judges the first bytes of a file (n of them, fewer when the file is that
// short) before the rest is read: kErrNone to go on, or the status that
// refuses the file.
using StreamHeadCheck = ErrorCode (*)(const uint8_t* head, uint32_t n);
// The most bytes a head check is given.
constexpr uint32_t kStreamHeadLimit = 64;

// A file opened for reading and read at once into memory: a memory stream
// over its bytes whose records are padded as on file, so that reading it
// makes no further system calls. A file larger than `limit` bytes is opened
// as a file read stream instead. With a check, only the first `headBytes`
// bytes are read first, and a file the check refuses is closed at once
// with its status, nothing more read. The caller ends the stream with
// Stream_FreeMemory (a memory stream) or Stream_Close.
ErrorCode Stream_OpenFileInMemory(const char* path, uint32_t limit, uint32_t headBytes,
                                  StreamHeadCheck check, StreamHandle* h);

// Writes n bytes at the position. On failure the stream is put back where the
// write began and the failure becomes the sticky status.
ErrorCode Stream_Write(StreamHandle h, const void* bytes, uint32_t n);
// Reads n bytes; the position advances only on success. Reading past the end
// gives kErrEndOfStream and moves nothing.
ErrorCode Stream_Read(StreamHandle h, void* buffer, uint32_t n);
// Reads n bytes into the stream's scratch buffer; *out points at them until
// the next scratch use or close (null on failure).
ErrorCode Stream_ReadScratch(StreamHandle h, uint8_t** out, uint32_t n);
// Stream_ReadScratch for a caller that only reads the bytes: those of a
// memory stream that lie in its first block are given where they stand
// (valid while the stream holds them), without a copy; others come through
// the scratch buffer.
ErrorCode Stream_ReadInPlace(StreamHandle h, const uint8_t** out, uint32_t n);
// Reads n bytes into a new Mem_Alloc block (memFlags as for Mem_Alloc); *block
// is null on failure. Nothing is allocated when the stream holds fewer bytes.
ErrorCode Stream_ReadNew(StreamHandle h, void** block, uint32_t n, uint32_t memFlags);
// Mode kStreamSeekSet: position := offset; otherwise position += offset. A
// position beyond a known (nonzero) size is set but makes the status
// kErrEndOfStream; a negative one is refused with that status.
ErrorCode Stream_Seek(StreamHandle h, int64_t offset, int32_t mode);
ErrorCode Stream_Tell(StreamHandle h, uint32_t* position);
// The position whatever the status: where a stream that failed stood when
// its failing operation began, or its end when a seek went past it (0 when
// h names no open stream).
uint32_t Stream_Position(StreamHandle h);
ErrorCode Stream_Size(StreamHandle h, uint32_t* size);

// Frees the scratch buffer and answers the sticky status, with
// kErrEndOfStream counted as success (except on a file opened for writing,
// whose later writes it refused). A file stream is flushed (and, for a
// safe-save temporary file, forced to disk) and closed, and its slot released;
// a flush or close failure becomes the result. A memory stream keeps its
// bytes and slot for Stream_TakeMemory or Stream_FreeMemory and is marked
// closed (kErrStreamClosed) unless it already holds a failure.
ErrorCode Stream_Close(StreamHandle h, StreamCloseInfo* info);
// The whole contents as one Mem_Alloc block of exactly *length bytes (the
// caller frees it), and the stream is freed. Null with *length 0 when the
// stream holds a failure or memory runs out; the stream then stays.
void* Stream_TakeMemory(StreamHandle h, uint32_t* length);
// Frees a memory stream's chunks and scratch buffer and releases the slot
// (a file stream is closed first).
ErrorCode Stream_FreeMemory(StreamHandle h);

// remove(); kErrInvalidArgument is reported as kErrInvalidName.
ErrorCode Stream_CrtRemove(const char* path);
ErrorCode Stream_DeleteFile(const char* path);
// The status for an errno value.
ErrorCode Stream_ErrnoToCode(int err);

// kStreamFree when h names no open stream.
int32_t Stream_Kind(StreamHandle h);
// The sticky status (kErrBadHandle when h names no open stream).
ErrorCode Stream_Status(StreamHandle h);
// Number of slots in use (open streams and closed memory streams).
int32_t Stream_OpenCount();

// Test hook over the file operations of streams and safe saves. Operations
// of the kinds in opMask are numbered from 1 after the hook is set;
// operations failFrom up to failFrom + failCount - 1 fail with errno
// `errnoValue` (failCount < 0: every one from failFrom on). So a test can
// make the disk fill up at the N-th write, or any one step of a save fail.
enum : uint32_t {
  kFileOpOpen = 0x1,
  kFileOpRead = 0x2,
  kFileOpWrite = 0x4,
  kFileOpSeek = 0x8,
  kFileOpTell = 0x10,
  kFileOpFlush = 0x20,
  kFileOpSync = 0x40,
  kFileOpClose = 0x80,
  kFileOpRemove = 0x100,
  kFileOpRename = 0x200,
  kFileOpCheck = 0x400,        // may the target be written
  kFileOpPermissions = 0x800,  // carrying the target's permissions over
  kFileOpSyncFolder = 0x1000,
  kFileOpAll = 0x1FFF,
};
void Stream_TestFailFileOps(uint32_t opMask, int64_t failFrom, int64_t failCount, int errnoValue);
void Stream_TestFailFileOpsReset();
// Watched file operations since the hook was last set or reset.
int64_t Stream_TestFileOpCount();
