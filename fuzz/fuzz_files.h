// The files a fuzz target writes for every input (the input as a file, what
// a reader saves) live in a folder of the target's own, in memory where the
// system has a memory file system, so that writing them, and a safe save's
// flush, costs no disk work. The folder goes, with what it holds, when the
// target exits.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz_files_detail {
inline std::filesystem::path g_folder;
inline void RemoveFolder() {
  std::error_code ec;
  std::filesystem::remove_all(g_folder, ec);
}
}  // namespace fuzz_files_detail

// The target's folder, made at the first call; empty when none can be made.
inline const std::filesystem::path& Fuzz_Folder() {
  using namespace fuzz_files_detail;
  if (!g_folder.empty()) return g_folder;
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  const std::string name = "trv-fuzz-" + std::to_string(getpid());
  for (const std::filesystem::path& base : {std::filesystem::path("/dev/shm"), temp}) {
    if (base.empty() || !std::filesystem::create_directories(base / name, ec)) continue;
    g_folder = base / name;
    std::atexit(RemoveFolder);
    break;
  }
  return g_folder;
}
