// The C library and system calls under file streams and safe saves, kept in
// one place so that tests can make any one of them fail (see
// Stream_TestFailFileOps in docio/stream.h). Each call clears errno first and
// leaves the failure's errno behind. Internal to docio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

FILE* FileOp_Open(const char* path, const char* mode);
// The same; a file it creates may be read and written by its owner only.
FILE* FileOp_OpenPrivate(const char* path, const char* mode);
size_t FileOp_Read(void* buffer, size_t n, FILE* file);
size_t FileOp_Write(const void* bytes, size_t n, FILE* file);
// 0 on success.
int FileOp_Seek(FILE* file, int64_t offset, int whence);
// -1 on failure.
int64_t FileOp_Tell(FILE* file);
int FileOp_Flush(FILE* file);
// Forces the file's bytes to the disk.
int FileOp_Sync(FILE* file);
// Always releases the FILE, even when it reports a failure.
int FileOp_Close(FILE* file);
int FileOp_Remove(const char* path);
// Replaces `to` atomically when it exists.
int FileOp_Rename(const char* from, const char* to);
// 0 when the path may be written (or does not exist: errno ENOENT then).
int FileOp_CheckWritable(const char* path);
// Gives `to` the permission bits of `from`.
int FileOp_CopyPermissions(const char* from, const char* to);
// Gives a file the permissions a newly created file gets (0666 less the
// process's file-creation mask). Counted as kFileOpPermissions.
int FileOp_SetNewFilePermissions(const char* path);
// Makes a rename in the folder of `path` durable; failures are not reported
// (the rename itself has already happened).
void FileOp_SyncFolderOf(const char* path);

// The lock of a safe save: an exclusive lock (flock) on the open temporary
// file, held for as long as a descriptor of that open file lives - so a save
// that is killed leaves its file unlocked. 0 when locked; -1 with errno
// EWOULDBLOCK when another holds the lock, or another errno when the file
// system gives no locks.
int FileOp_LockTemp(FILE* file);
// True when `path` itself (not through a link) still names the file open
// as `file`.
bool FileOp_NamesFile(const char* path, FILE* file);
// A second descriptor of the open file, which keeps its lock after the FILE
// is closed (-1 when none can be had); FileOp_ReleaseLock closes it.
int FileOp_KeepLock(FILE* file);
void FileOp_ReleaseLock(int descriptor);
// Removes `path` when it is a temporary file that a save left behind: a
// regular file itself (a link is never followed), of this user, that only
// its owner may read or write, with no other name, and whose lock no one
// holds. Anything else is left as it is. 1 when removed.
int FileOp_RemoveUnheldTemp(const char* path);
