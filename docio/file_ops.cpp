// The only file of the storage layer that uses POSIX calls: fsync and a
// folder sync have no standard counterpart, access() tells a read-only
// target from an absent one without opening it, and the locks of safe saves
// are flock()s.
#include "docio/file_ops.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "docio/stream.h"

namespace {

uint32_t g_opMask = 0;
int64_t g_opCalls = 0;
int64_t g_failFrom = 0;  // 0: no hook
int64_t g_failCount = 0;
int g_failErrno = 0;

// One file operation, counted for the test hook when its kind is watched.
// True when it must fail; errno is then already set.
bool Refused(uint32_t kind) {
  errno = 0;
  if (!(g_opMask & kind)) return false;
  ++g_opCalls;
  if (g_failFrom <= 0 || g_opCalls < g_failFrom) return false;
  if (g_failCount >= 0 && g_opCalls >= g_failFrom + g_failCount) return false;
  errno = g_failErrno;
  return true;
}

}  // namespace

void Stream_TestFailFileOps(uint32_t opMask, int64_t failFrom, int64_t failCount, int errnoValue) {
  g_opMask = opMask;
  g_opCalls = 0;
  g_failFrom = failFrom;
  g_failCount = failCount;
  g_failErrno = errnoValue;
}

void Stream_TestFailFileOpsReset() {
  Stream_TestFailFileOps(0, 0, 0, 0);
}

int64_t Stream_TestFileOpCount() {
  return g_opCalls;
}

namespace {

// Opens like fopen, but only regular files: a named pipe or a device given
// as a document would block the program in the open or in the first read.
// The open itself does not block (O_NONBLOCK); the stream then reads and
// writes normally.
FILE* OpenWithMode(const char* path, const char* mode, mode_t creationMode) {
  if (Refused(kFileOpOpen)) return nullptr;
  int flags = O_RDONLY;
  const std::string m = mode;
  if (m.find('w') != std::string::npos) flags = O_WRONLY | O_CREAT | O_TRUNC;
  if (m.find('a') != std::string::npos) flags = O_WRONLY | O_CREAT | O_APPEND;
  if (m.find('+') != std::string::npos) flags = (flags & ~(O_RDONLY | O_WRONLY)) | O_RDWR;
  if (m.find('x') != std::string::npos) flags |= O_EXCL;
  const int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, creationMode);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int err = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    close(fd);
    errno = err;
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* file = fdopen(fd, mode);
  if (!file) {
    const int err = errno;
    close(fd);
    errno = err;
  }
  return file;
}

}  // namespace

FILE* FileOp_Open(const char* path, const char* mode) {
  return OpenWithMode(path, mode, 0666);
}

FILE* FileOp_OpenPrivate(const char* path, const char* mode) {
  return OpenWithMode(path, mode, 0600);
}

size_t FileOp_Read(void* buffer, size_t n, FILE* file) {
  if (Refused(kFileOpRead)) return 0;
  return std::fread(buffer, 1, n, file);
}

size_t FileOp_Write(const void* bytes, size_t n, FILE* file) {
  if (Refused(kFileOpWrite)) return 0;
  return std::fwrite(bytes, 1, n, file);
}

int FileOp_Seek(FILE* file, int64_t offset, int whence) {
  if (Refused(kFileOpSeek)) return -1;
  return std::fseek(file, static_cast<long>(offset), whence);
}

int64_t FileOp_Tell(FILE* file) {
  if (Refused(kFileOpTell)) return -1;
  return std::ftell(file);
}

int FileOp_Flush(FILE* file) {
  if (Refused(kFileOpFlush)) return EOF;
  return std::fflush(file);
}

int FileOp_Sync(FILE* file) {
  if (Refused(kFileOpSync)) return -1;
  return fsync(fileno(file));
}

int FileOp_Close(FILE* file) {
  if (Refused(kFileOpClose)) {
    const int injected = errno;
    std::fclose(file);
    errno = injected;
    return EOF;
  }
  return std::fclose(file);
}

int FileOp_Remove(const char* path) {
  if (Refused(kFileOpRemove)) return -1;
  return std::remove(path);
}

int FileOp_Rename(const char* from, const char* to) {
  if (Refused(kFileOpRename)) return -1;
  return std::rename(from, to);
}

int FileOp_CheckWritable(const char* path) {
  if (Refused(kFileOpCheck)) return -1;
  return access(path, W_OK);
}

int FileOp_CopyPermissions(const char* from, const char* to) {
  if (Refused(kFileOpPermissions)) return -1;
  std::error_code ec;
  const auto perms = std::filesystem::status(from, ec).permissions();
  if (!ec) std::filesystem::permissions(to, perms, ec);
  if (ec) {
    errno = ec.value();
    return -1;
  }
  return 0;
}

int FileOp_SetNewFilePermissions(const char* path) {
  if (Refused(kFileOpPermissions)) return -1;
  // The mask can only be read by setting it; it is put back at once.
  const mode_t mask = umask(0);
  umask(mask);
  return chmod(path, 0666 & ~mask);
}

void FileOp_SyncFolderOf(const char* path) {
  if (Refused(kFileOpSyncFolder)) return;
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const char* dir = folder.empty() ? "." : folder.c_str();
  const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

int FileOp_LockTemp(FILE* file) {
  errno = 0;
  // flock, not fcntl: its lock belongs to the open file, so two saves of one
  // process exclude each other as two processes do.
  return flock(fileno(file), LOCK_EX | LOCK_NB);
}

bool FileOp_NamesFile(const char* path, FILE* file) {
  struct stat named;
  struct stat opened;
  return lstat(path, &named) == 0 && fstat(fileno(file), &opened) == 0 &&
         named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

int FileOp_KeepLock(FILE* file) {
  return fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
}

void FileOp_ReleaseLock(int descriptor) {
  if (descriptor >= 0) close(descriptor);
}

int FileOp_RemoveUnheldTemp(const char* path) {
  struct stat named;
  // Only a regular file is opened: a device or a pipe of that name is not
  // ours, and opening one could block or act.
  if (lstat(path, &named) != 0 || !S_ISREG(named.st_mode)) return 0;
  if (named.st_uid != geteuid() || (named.st_mode & 077) != 0 || named.st_nlink != 1) return 0;
  const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat opened;
  int removed = 0;
  // Locked here, a save that still writes it would hold the lock; and the
  // name must still be the file that was locked.
  if (fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
      flock(fd, LOCK_EX | LOCK_NB) == 0) {
    struct stat again;
    if (lstat(path, &again) == 0 && again.st_dev == opened.st_dev &&
        again.st_ino == opened.st_ino && unlink(path) == 0) {
      removed = 1;
    }
  }
  close(fd);
  return removed;
}
