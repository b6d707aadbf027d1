#include "docio/safe_save.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "docio/file_ops.h"
#include "docio/stream_internal.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kTempNames = 0x10000;  // four hexadecimal digits

// The file a save to `target` replaces: a symbolic link is followed, link by
// link, to the file it names - which need not exist yet - so that the link
// survives, the named file gets the new contents and the temporary file
// lives beside it (the rename stays on one file system).
std::string ResolveTarget(const char* target) {
  constexpr int kLinkLimit = 40;
  fs::path path = target;
  for (int i = 0; i < kLinkLimit; ++i) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec)) || ec) break;
    const fs::path next = fs::read_symlink(path, ec);
    if (ec) break;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return path.lexically_normal().string();
}

// A start for the temporary names that differs between calls.
uint32_t NameSeed() {
  static uint32_t calls = 0;
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return static_cast<uint32_t>(ticks) ^ (++calls * 0x9E37u);
}

// "tmp", four hexadecimal digits, ".TMP": the names HexName makes.
bool IsTempName(const std::string& name) {
  if (name.size() != 11 || name.compare(0, 3, "tmp") != 0 || name.compare(7, 4, ".TMP") != 0) {
    return false;
  }
  for (size_t i = 3; i < 7; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

// Temporary files in the folder that no save holds any more - a save killed
// midway leaves its file behind, unlocked - are removed; `own` (the file of
// the save now starting) and whatever is not ours is left alone. Nothing
// here can fail the save.
void RemoveLeftTempFiles(const std::string& folder, const std::string& own) {
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsTempName(name)) continue;
    const std::string path = folder + name;
    if (path != own) FileOp_RemoveUnheldTemp(path.c_str());
  }
}

void HexName(std::string* out, const std::string& folder, uint32_t number) {
  static const char kHex[] = "0123456789ABCDEF";
  char digits[5];
  for (int i = 0; i < 4; ++i) digits[i] = kHex[(number >> (12 - 4 * i)) & 0xF];
  digits[4] = 0;
  *out = folder;
  *out += "tmp";
  *out += digits;
  *out += ".TMP";
}

}  // namespace

ErrorCode Stream_OpenTempForWrite(const char* target, char* tempPath, StreamHandle* h) {
  *h = 0;
  tempPath[0] = 0;
  if (!target || !*target) return kErrInvalidName;
  const std::string resolved = ResolveTarget(target);

  if (FileOp_CheckWritable(resolved.c_str()) != 0) {
    switch (errno) {
      case ENOENT:
        break;  // a new file
      case EACCES:
      case EPERM:
      case EROFS:
      case ETXTBSY:
        return kErrAccessDenied;
      default: {
        const ErrorCode code = Stream_ErrnoToCode(errno);
        return code == kErrInvalidArgument ? kErrInvalidName : code;
      }
    }
  }
  std::error_code ec;
  if (fs::is_directory(resolved, ec)) return kErrAccessDenied;

  std::string folder = fs::path(resolved).parent_path().string();
  if (!folder.empty() && folder.back() != '/') folder += '/';

  std::string name;
  const uint32_t seed = NameSeed();
  for (uint32_t i = 0; i < kTempNames; ++i) {
    HexName(&name, folder, (seed + i) % kTempNames);
    if (name.size() >= kStreamPathSize) return kErrInvalidName;
    // "x": created here or not at all, so two saves never share a file.
    // Owner-only while it is written: others see the new contents only
    // through the target, with the target's permissions.
    FILE* file = FileOp_OpenPrivate(name.c_str(), "wbx");
    if (!file) {
      if (errno == EEXIST) continue;
      const ErrorCode code = Stream_ErrnoToCode(errno);
      return code == kErrInvalidArgument ? kErrInvalidName : code;
    }
    // Locked for as long as it is written. Another save's clean-up may have
    // taken the file in the moment before the lock (it holds it, or has
    // removed the name): then the file is given up for another name. A file
    // system without locks saves unlocked, and its files are never cleaned.
    const bool locked = FileOp_LockTemp(file) == 0;
    if ((!locked && errno == EWOULDBLOCK) || !FileOp_NamesFile(name.c_str(), file)) {
      FileOp_Close(file);
      continue;
    }
    const ErrorCode code = Stream_AdoptWriteFile(file, 1, h);
    if (code != kErrNone) {
      FileOp_Close(file);
      FileOp_Remove(name.c_str());
      return code;
    }
    std::memcpy(tempPath, name.c_str(), name.size() + 1);
    RemoveLeftTempFiles(folder, name);
    return kErrNone;
  }
  return kErrAccessDenied;
}

ErrorCode Win_CommitTempFile(const char* target, const char* tempPath) {
  if (!target || !*target || !tempPath || !*tempPath) return kErrAccessDenied;
  const std::string resolved = ResolveTarget(target);
  std::error_code ec;
  const fs::file_status status = fs::status(resolved, ec);
  if (ec && status.type() != fs::file_type::not_found) return kErrAccessDenied;
  const int given = fs::exists(status) ? FileOp_CopyPermissions(resolved.c_str(), tempPath)
                                       : FileOp_SetNewFilePermissions(tempPath);
  if (given != 0) return kErrAccessDenied;
  // rename replaces the target in one step: there is no moment without it.
  if (FileOp_Rename(tempPath, resolved.c_str()) != 0) return kErrAccessDenied;
  FileOp_SyncFolderOf(resolved.c_str());
  return kErrNone;
}

ErrorCode Stream_FinishSafeSave(StreamHandle h, const char* target, const char* tempPath,
                                ErrorCode status) {
  ErrorCode worst = status;
  // The lock outlives the stream until the file is in place or deleted, so
  // no other save's clean-up takes a finished file before its rename.
  const StreamSlot* slot = Stream_Slot(h);
  const int held = slot && slot->kind == kStreamFile ? FileOp_KeepLock(slot->file) : -1;
  if (h != 0) Rec_KeepWorstStatus(&worst, Stream_Close(h, nullptr));
  if (!Rec_IsFatalStatus(worst)) Rec_KeepWorstStatus(&worst, Win_CommitTempFile(target, tempPath));
  if (Rec_IsFatalStatus(worst)) Stream_DeleteFile(tempPath);
  FileOp_ReleaseLock(held);
  return worst;
}
