/*
 * Scans the tool folder in idle time and resolves the symbolic links that serve as shortcuts.
 * Win_StartToolFolderScan lists the task; the first Win_ScanToolFolder call opens the folder, and
 * each call hands entries through HandleEntry to the sink. The scan's position lives in one
 * global, so there is a single scan at a time, and starting again drops the old one.
 */
#include "platform/tool_folder.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/resource.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kStrToolFolder = 1377;

struct ScanState {
  IdleTask task;
  bool started;  // the enumeration is open
  fs::directory_iterator next;
  std::string folder;  // the scan folder, ending with "/"
};

ScanState g_scan = {};
std::string g_toolFolder;
bool g_toolFolderSet = false;
std::string g_programFolder;
ToolFolderSink g_sink = nullptr;

// Folds only the ASCII capitals of s, so the tail has to be given in lower case.
bool EndsWithNoCase(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    const char a = s[s.size() - n + i], b = tail[i];
    if ((a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) != b) return false;
  }
  return true;
}

std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

bool Copy(const std::string& text, char* out) {
  // A text of exactly kToolPathSize bytes is refused too, as the NUL needs a place; out is
  // untouched on failure.
  if (text.size() >= static_cast<size_t>(kToolPathSize)) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

bool IsFolder(const std::string& path) {
  std::error_code e;
  // The error_code form does not throw: a path that cannot be examined counts as no folder.
  return fs::is_directory(path, e);
}

// Opens "path" for enumeration, or the folder its shortcut (path without the
// last "/" plus ".lnk") stands for.
bool OpenFolder(const std::string& path) {
  std::error_code e;
  std::string folder = path;
  if (!IsFolder(folder)) {
    std::string link = folder;
    if (!link.empty() && link.back() == '/') link.pop_back();
    link += ".lnk";
    char target[kToolPathSize];
    if (!Win_ResolveShortcut(link.c_str(), target) || !IsFolder(target)) return false;
    folder = WithSlash(target);
  }
  g_scan.next = fs::directory_iterator(folder, e);
  if (e) return false;
  // Set only once the folder is open, so a failed attempt leaves started false and the caller can
  // try another place. HandleEntry puts entry names straight after this string, hence the final
  // "/".
  g_scan.folder = folder;
  g_scan.started = true;
  return true;
}

// Hands one entry to the tool collection when it is a document.
void HandleEntry(const fs::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  std::string full = g_scan.folder + name;
  std::string display;
  // The ending alone has 8 characters, so a name needs at least one before it. "Star.trv.lnk" is
  // shown as "Star.trv" but handed on with its target's path. If the link does not resolve, full
  // still ends with ".lnk" and fails the test below.
  if (name.size() > 8 && EndsWithNoCase(name, ".trv.lnk")) {
    char target[kToolPathSize];
    if (Win_ResolveShortcut(full.c_str(), target)) {
      full = target;
      display = name.substr(0, name.size() - 4);
    }
  }
  std::error_code e;
  if (full.size() > 4 && EndsWithNoCase(full, ".trv") && fs::is_regular_file(full, e)) {
    if (display.empty()) display = name;
    if (g_sink) g_sink(full.c_str(), display.c_str());
  }
}

}  // namespace

void Win_SetToolFolderSink(ToolFolderSink sink) {
  g_sink = sink;
}

void Win_SetToolFolder(const char* folder) {
  g_toolFolder = WithSlash(folder ? folder : "");
  g_toolFolderSet = true;
}

const char* Win_ToolFolder() {
  // The string is loaded on first use only. A folder set to the empty text still counts as set and
  // is not replaced by it.
  if (!g_toolFolderSet) {
    char name[kToolPathSize];
    Res_LoadString(kStrToolFolder, name, sizeof name);
    g_toolFolder = WithSlash(name);
    g_toolFolderSet = true;
  }
  return g_toolFolder.c_str();
}

void Win_SetProgramFolder(const char* folder) {
  g_programFolder = WithSlash(folder ? folder : "");
}

const char* Win_ProgramFolder() {
  return g_programFolder.c_str();
}

void Win_StartToolFolderScan() {
  Win_StopToolFolderScan();
  g_scan.started = false;
  Idle_AddTask(&g_scan.task, Win_ScanToolFolder, kIdleToolFolderScan);
}

void Win_StopToolFolderScan() {
  if (g_scan.task.active) Idle_RemoveTask(&g_scan.task);
  g_scan.next = fs::directory_iterator();
  g_scan.started = false;
}

int32_t Win_ToolFolderScanPending() {
  return Idle_IsListed(&g_scan.task);
}

int32_t Win_ScanToolFolder(IdleTask*, int32_t finishing) {
  if (!g_scan.started) {
    const std::string name = Win_ToolFolder();
    const bool absolute = !name.empty() && name.front() == '/';
    bool opened = false;
    // The program's folder comes first for a relative name; the current folder, through
    // fs::absolute, is the fallback.
    if (!absolute && !g_programFolder.empty()) opened = OpenFolder(g_programFolder + name);
    if (!opened) {
      std::error_code e;
      const fs::path made = fs::absolute(name, e);
      opened = !e && OpenFolder(WithSlash(made.string()));
    }
    if (!opened) return 0;
  }
  std::error_code e;
  while (g_scan.next != fs::directory_iterator()) {
    // A copy, since the increment below would change the entry under a reference. Stepping on
    // before handling also lets the return value tell whether entries remain.
    const fs::directory_entry entry = *g_scan.next;
    g_scan.next.increment(e);
    if (e) g_scan.next = fs::directory_iterator();
    HandleEntry(entry);
    if (!finishing) return g_scan.next != fs::directory_iterator() ? 1 : 0;
  }
  g_scan.started = false;
  return 0;
}

int32_t Win_ResolveShortcut(const char* file, char* out) {
  std::error_code e;
  // An ordinary file whose name ends with ".lnk" is no shortcut and answers 0.
  if (!fs::is_symlink(file, e)) return 0;
  // Follows a whole chain of links and needs the final target to exist, so a dangling link fails
  // here.
  const fs::path target = fs::canonical(file, e);
  if (e) return 0;
  return Copy(target.string(), out) ? 1 : 0;
}

int32_t Win_ResolvePathShortcuts(const char* path, char* out) {
  const std::string whole = path ? path : "";
  std::string rebuilt;
  size_t at = 0;
  if (!whole.empty() && whole[0] == '/') {
    rebuilt = "/";
    at = 1;
  }
  // Every folder component (the last one after the final "/" is the name).
  const size_t lastSlash = whole.rfind('/');
  const size_t foldersEnd = lastSlash == std::string::npos ? 0 : lastSlash;
  while (at < foldersEnd) {
    size_t end = whole.find('/', at);
    if (end == std::string::npos || end > foldersEnd) end = foldersEnd;
    rebuilt += whole.substr(at, end - at);
    // If /a/b is missing and /a/b.lnk leads to /data, "/a/b/c.trv" becomes "/data/c.trv". Later
    // components are looked up below the target, so several shortcuts in one path work.
    if (!IsFolder(rebuilt)) {
      char target[kToolPathSize];
      if (!Win_ResolveShortcut((rebuilt + ".lnk").c_str(), target) || !IsFolder(target)) return 0;
      rebuilt = target;
    }
    rebuilt += '/';
    at = end + 1;
  }
  const std::string final =
      rebuilt + (lastSlash == std::string::npos ? whole : whole.substr(lastSlash + 1));
  // The last component is followed only when it ends with ".lnk"; any other name is copied without
  // a check that it exists.
  if (EndsWithNoCase(final, ".lnk")) return Win_ResolveShortcut(final.c_str(), out);
  return Copy(final, out) ? 1 : 0;
}

void Win_ForgetToolFolderScan() {
  g_scan.task = {};
  g_scan.started = false;
  g_scan.next = fs::directory_iterator();
}
