/*
 * Runs the tool folder scan and the resolving of shortcuts against a real temporary folder, with
 * symbolic links named .lnk as the shortcuts. The scan advances through idle rounds or a direct
 * call to Win_ScanToolFolder, and hands its finds to the sink SeeLoad, which collects them in
 * Loaded. The program folder, the tool folder and the sink outlive a test, so SetUp and TearDown
 * put them in place and back.
 */
#include "platform/tool_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/idle.h"
#include "tests/support/fake_host.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string>& Loaded() {
  static std::vector<std::string> loaded;
  return loaded;
}

void SeeLoad(const char* path, const char*) {
  // Only the file name is kept, because the folder's name differs from run to run. For a link this
  // is the target's name, which shows that the link was followed.
  Loaded().push_back(fs::path(path).filename().string());
}

class ToolFolderTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // mkdtemp writes the final name over the X's, so the pattern must be a writable array.
    char pattern[] = "/tmp/trv_tools_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    Loaded().clear();
    Win_SetToolFolderSink(SeeLoad);
  }
  void TearDown() override {
    // The scan stops before its folder is removed, so no pending idle task carries over into the
    // next test.
    Win_StopToolFolderScan();
    Win_SetProgramFolder("");
    Win_SetToolFolder("Φάκελος εργαλείων/");
    Win_SetToolFolderSink(nullptr);
    fs::remove_all(root);
    HostTest::TearDown();
  }
  void Touch(const fs::path& path) { std::ofstream(path) << "TRV4"; }
  std::string root;
};

TEST_F(ToolFolderTest, TheScanHandsOverDocumentsAndLinksToThemOneAPass) {
  const fs::path tools = fs::path(root) / "tools";
  fs::create_directories(tools / "sub.trv");  // a folder, passed over
  Touch(tools / "a.trv");
  Touch(tools / "B.TRV");
  Touch(tools / "notes.txt");
  Touch(fs::path(root) / "elsewhere.trv");
  fs::create_symlink(fs::path(root) / "elsewhere.trv", tools / "linked.trv.lnk");
  fs::create_symlink(fs::path(root) / "missing.trv", tools / "broken.trv.lnk");
  Win_SetProgramFolder(root.c_str());
  Win_SetToolFolder("tools");
  Win_StartToolFolderScan();
  ASSERT_EQ(Win_ToolFolderScanPending(), 1);
  // One entry per pass: six entries, then the task ends.
  int passes = 0;
  // The limit of 20 keeps a scan that never finishes from hanging the test.
  while (Win_ToolFolderScanPending() && passes < 20) {
    Idle_RunRound();
    ++passes;
  }
  EXPECT_EQ(passes, 6);
  std::vector<std::string> loaded = Loaded();
  // Directory order is unspecified, so the names are sorted; by byte value 'B' comes before 'a'.
  // The folder, the text file and the broken link use up passes but load nothing.
  std::sort(loaded.begin(), loaded.end());
  EXPECT_EQ(loaded, (std::vector<std::string>{"B.TRV", "a.trv", "elsewhere.trv"}));

  // Finishing takes every entry at once; a missing folder ends the scan.
  Loaded().clear();
  Win_StartToolFolderScan();
  // The second argument of 1 asks for all the remaining entries in one call.
  Win_ScanToolFolder(nullptr, 1);
  EXPECT_EQ(Loaded().size(), 3u);
  Win_SetToolFolder("none");
  Win_StartToolFolderScan();
  EXPECT_EQ(Win_ScanToolFolder(nullptr, 0), 0);
}

TEST_F(ToolFolderTest, ALinkBesideAMissingFolderStandsForIt) {
  fs::create_directories(fs::path(root) / "real" / "help");
  Touch(fs::path(root) / "real" / "help" / "index.htm");
  fs::create_symlink(fs::path(root) / "real", fs::path(root) / "docs.lnk");
  char out[kToolPathSize];
  // The link's target comes back in canonical form, so the expected path is made canonical too, in
  // case the temporary folder is itself reached through a link.
  const std::string wanted = fs::canonical(fs::path(root) / "real").string() + "/help/index.htm";
  ASSERT_EQ(Win_ResolvePathShortcuts((root + "/docs/help/index.htm").c_str(), out), 1);
  EXPECT_EQ(std::string(out), wanted);
  // A path that exists stays as it is; a missing folder without a link fails.
  ASSERT_EQ(Win_ResolvePathShortcuts((root + "/real/help/index.htm").c_str(), out), 1);
  EXPECT_EQ(std::string(out), root + "/real/help/index.htm");
  EXPECT_EQ(Win_ResolvePathShortcuts((root + "/nothing/help/index.htm").c_str(), out), 0);
  // The path itself a link.
  fs::create_symlink(fs::path(root) / "real" / "help" / "index.htm", fs::path(root) / "i.lnk");
  ASSERT_EQ(Win_ResolvePathShortcuts((root + "/i.lnk").c_str(), out), 1);
  EXPECT_EQ(std::string(out), wanted);
}

}  // namespace
