#include "docio/safe_save.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "docio/record.h"
#include "tests/docio/docio_fixture.h"

namespace {

namespace fs = std::filesystem;

using SafeSaveTest = DocioTest;

const std::vector<uint8_t> kOld = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};

// One save as the document writer does it: records through a temporary file,
// then commit or discard.
ErrorCode Save(const std::string& target, int records = 3) {
  char temp[kStreamPathSize];
  StreamHandle h = 0;
  ErrorCode status = Stream_OpenTempForWrite(target.c_str(), temp, &h);
  if (status != kErrNone) return status;
  const std::vector<uint8_t> body = Pattern(5000);
  for (int i = 0; i < records; ++i) {
    Rec_KeepWorstStatus(&status, Stream_WriteRecord(h, 5000 - i, 100 + i, body.data()));
  }
  return Stream_FinishSafeSave(h, target.c_str(), temp, status);
}

std::vector<uint8_t> Expected(int records = 3) {
  TempFolder folder;
  const std::string path = folder.File("expected");
  StreamHandle h = 0;
  EXPECT_EQ(Stream_OpenFileWrite(path.c_str(), &h), kErrNone);
  const std::vector<uint8_t> body = Pattern(5000);
  for (int i = 0; i < records; ++i) Stream_WriteRecord(h, 5000 - i, 100 + i, body.data());
  Stream_Close(h, nullptr);
  return ReadWholeFile(path);
}

// True when the process may write files whose permissions forbid it.
bool Privileged(const TempFolder& folder) {
  const std::string probe = folder.File("probe");
  WriteWholeFile(probe, {1});
  fs::permissions(probe, fs::perms::owner_read);
  FILE* f = std::fopen(probe.c_str(), "r+b");
  if (f) std::fclose(f);
  fs::remove(probe);
  return f != nullptr;
}

TEST_F(SafeSaveTest, SaveReplacesTheOldFileAndKeepsItsPermissions) {
  TempFolder folder;
  const std::string target = folder.File("doc.trv");
  WriteWholeFile(target, kOld);
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  char temp[kStreamPathSize];
  StreamHandle h = 0;
  ASSERT_EQ(Stream_OpenTempForWrite(target.c_str(), temp, &h), kErrNone);
  // tmp, hexadecimal digits, .TMP, beside the target.
  const fs::path tempPath(temp);
  EXPECT_EQ(tempPath.parent_path(), folder.Path());
  const std::string name = tempPath.filename().string();
  ASSERT_EQ(name.size(), 11u);
  EXPECT_EQ(name.substr(0, 3), "tmp");
  EXPECT_EQ(name.substr(7), ".TMP");
  EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF", 3), 7u);
  EXPECT_TRUE(fs::exists(tempPath));
  EXPECT_EQ(ReadWholeFile(target), kOld);  // untouched while writing

  // A second save at the same time gets a file of its own.
  char other[kStreamPathSize];
  StreamHandle h2 = 0;
  ASSERT_EQ(Stream_OpenTempForWrite(target.c_str(), other, &h2), kErrNone);
  EXPECT_NE(std::string(other), std::string(temp));
  EXPECT_EQ(Stream_FinishSafeSave(h2, target.c_str(), other, kErrDamaged), kErrDamaged);
  EXPECT_EQ(ReadWholeFile(target), kOld);

  const std::vector<uint8_t> body = Pattern(100);
  ASSERT_EQ(Stream_WriteRecord(h, 100, 7, body.data()), kErrNone);
  EXPECT_EQ(Stream_FinishSafeSave(h, target.c_str(), temp, kErrLongRecord), kErrLongRecord);
  EXPECT_EQ(ReadWholeFile(target).size(), 108u);
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"doc.trv"});
}

TEST_F(SafeSaveTest, SaveCreatesANewFile) {
  TempFolder folder;
  const std::string target = folder.File("new.trv");
  ASSERT_EQ(Save(target), kErrNone);
  EXPECT_EQ(ReadWholeFile(target), Expected());
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"new.trv"});
}

// Whichever step of the save fails (creating, writing, flushing, syncing,
// closing, carrying permissions, renaming), the old file stays exactly as it
// was and no temporary file is left. Only the folder sync after the rename
// may fail without failing the save, because the new file is then in place.
TEST_F(SafeSaveTest, FailureAtAnyStepLeavesTheOldFile) {
  TempFolder folder;
  const std::string target = folder.File("doc.trv");
  WriteWholeFile(target, kOld);
  Stream_TestFailFileOps(kFileOpAll, 0, 0, 0);
  ASSERT_EQ(Save(target), kErrNone);
  const int64_t steps = Stream_TestFileOpCount();
  ASSERT_GT(steps, 8);
  const std::vector<uint8_t> saved = ReadWholeFile(target);
  ASSERT_EQ(saved, Expected());

  for (int err : {EIO, ENOSPC}) {
    int succeeded = 0;
    for (int64_t step = 1; step <= steps; ++step) {
      WriteWholeFile(target, kOld);
      Stream_TestFailFileOps(kFileOpAll, step, 1, err);
      const ErrorCode code = Save(target);
      Stream_TestFailFileOpsReset();
      if (Rec_IsFatalStatus(code)) {
        EXPECT_EQ(ReadWholeFile(target), kOld) << "step " << step;
      } else {
        ++succeeded;
        EXPECT_EQ(step, steps) << "only the last step may fail unseen";
        EXPECT_EQ(ReadWholeFile(target), saved);
      }
      EXPECT_EQ(folder.Entries(), std::vector<std::string>{"doc.trv"}) << "step " << step;
    }
    EXPECT_EQ(succeeded, 1);
  }
  EXPECT_EQ(Stream_OpenCount(), 0);
}

// The disk fills up at the N-th write-side operation and stays full.
TEST_F(SafeSaveTest, DiskFullLeavesTheOldFile) {
  TempFolder folder;
  const std::string target = folder.File("doc.trv");
  const uint32_t writing = kFileOpWrite | kFileOpFlush | kFileOpSync | kFileOpClose;
  WriteWholeFile(target, kOld);
  Stream_TestFailFileOps(writing, 0, 0, 0);
  ASSERT_EQ(Save(target, 40), kErrNone);
  const int64_t writes = Stream_TestFileOpCount();
  for (int64_t n = 1; n <= writes; ++n) {
    WriteWholeFile(target, kOld);
    Stream_TestFailFileOps(writing, n, -1, ENOSPC);
    EXPECT_EQ(Save(target, 40), kErrDiskFull) << "write " << n;
    Stream_TestFailFileOpsReset();
    EXPECT_EQ(ReadWholeFile(target), kOld);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"doc.trv"});
  }
}

// The sticky status lets a writer test only the close: a write stream that
// ran into the end (a seek beyond what it wrote) refused what came after, so
// the save must fail rather than put the incomplete file in place.
TEST_F(SafeSaveTest, WriterThatRanIntoTheEndIsNotCommitted) {
  TempFolder folder;
  const std::string target = folder.File("doc.trv");
  WriteWholeFile(target, kOld);
  char temp[kStreamPathSize];
  StreamHandle h = 0;
  ASSERT_EQ(Stream_OpenTempForWrite(target.c_str(), temp, &h), kErrNone);
  const std::vector<uint8_t> body = Pattern(10);
  Stream_WriteRecord(h, 10, 100, body.data());
  Stream_Seek(h, 100, kStreamSeekSet);
  Stream_WriteRecord(h, 10, 101, body.data());
  EXPECT_EQ(Stream_FinishSafeSave(h, target.c_str(), temp, kErrNone), kErrEndOfStream);
  EXPECT_EQ(ReadWholeFile(target), kOld);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"doc.trv"});
}

// A target that may not be written is refused with access denied before a
// temporary file is made.
TEST_F(SafeSaveTest, RefusedWriteCheckStopsTheSave) {
  TempFolder folder;
  const std::string target = folder.File("locked.trv");
  WriteWholeFile(target, kOld);
  Stream_TestFailFileOps(kFileOpCheck, 1, 1, EACCES);
  EXPECT_EQ(Save(target), kErrAccessDenied);
  Stream_TestFailFileOps(kFileOpCheck, 1, 1, EROFS);
  EXPECT_EQ(Save(target), kErrAccessDenied);
  Stream_TestFailFileOpsReset();
  EXPECT_EQ(ReadWholeFile(target), kOld);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"locked.trv"});
}

TEST_F(SafeSaveTest, ReadOnlyTargetIsRefused) {
  TempFolder folder;
  if (Privileged(folder)) GTEST_SKIP() << "the process may write read-only files";
  const std::string target = folder.File("locked.trv");
  WriteWholeFile(target, kOld);
  fs::permissions(target, fs::perms::owner_read);
  EXPECT_EQ(Save(target), kErrAccessDenied);
  EXPECT_EQ(ReadWholeFile(target), kOld);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"locked.trv"});
}

TEST_F(SafeSaveTest, TargetsThatCannotBeSaved) {
  TempFolder folder;
  EXPECT_EQ(Save(""), kErrInvalidName);
  EXPECT_EQ(Save(folder.File("missing/doc.trv")), kErrNoSuchFile);
  fs::create_directory(folder.File("folder.trv"));
  EXPECT_EQ(Save(folder.File("folder.trv")), kErrAccessDenied);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"folder.trv"});
}

// Saving through a link updates the file it names and keeps the link.
TEST_F(SafeSaveTest, SymbolicLinkIsFollowed) {
  TempFolder folder;
  fs::create_directory(folder.File("real"));
  const std::string real = folder.File("real/doc.trv");
  const std::string link = folder.File("link.trv");
  WriteWholeFile(real, kOld);
  fs::create_symlink(real, link);
  ASSERT_EQ(Save(link), kErrNone);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadWholeFile(real), Expected());
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"link.trv", "real"}));
}

// The temporary file is the owner's alone while it is written, and takes the
// target's permissions (or a new file's) only when it replaces the target.
TEST_F(SafeSaveTest, TemporaryFileIsPrivateUntilCommitted) {
  TempFolder folder;
  const std::string target = folder.File("doc.trv");
  WriteWholeFile(target, kOld);
  const fs::perms shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::others_read;
  fs::permissions(target, shared);
  char temp[kStreamPathSize];
  StreamHandle h = 0;
  ASSERT_EQ(Stream_OpenTempForWrite(target.c_str(), temp, &h), kErrNone);
  const fs::perms mask = fs::perms::all;
  EXPECT_EQ(fs::status(temp).permissions() & mask, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(Stream_Write(h, "new", 3), kErrNone);
  ASSERT_EQ(Stream_FinishSafeSave(h, target.c_str(), temp, kErrNone), kErrNone);
  EXPECT_EQ(fs::status(target).permissions() & mask, shared);

  // A new file gets what any new file gets.
  const mode_t creation = umask(022);
  const std::string fresh = folder.File("new.trv");
  ASSERT_EQ(Stream_OpenTempForWrite(fresh.c_str(), temp, &h), kErrNone);
  ASSERT_EQ(Stream_FinishSafeSave(h, fresh.c_str(), temp, kErrNone), kErrNone);
  umask(creation);
  EXPECT_EQ(fs::status(fresh).permissions() & mask, shared);
}

// A link that names a file not there yet: the file is made where the link
// points (through relative links too) and the link stays a link; the
// temporary file is written beside the file the link names.
TEST_F(SafeSaveTest, DanglingLinkKeepsTheLink) {
  TempFolder folder;
  fs::create_directory(folder.File("real"));
  const std::string link = folder.File("link.trv");
  const std::string hop = folder.File("hop.trv");
  fs::create_symlink("real/doc.trv", hop);  // relative
  fs::create_symlink(hop, link);
  char temp[kStreamPathSize];
  StreamHandle h = 0;
  ASSERT_EQ(Stream_OpenTempForWrite(link.c_str(), temp, &h), kErrNone);
  EXPECT_EQ(fs::path(temp).parent_path(), fs::path(folder.File("real")));
  ASSERT_EQ(Stream_Write(h, "new", 3), kErrNone);
  ASSERT_EQ(Stream_FinishSafeSave(h, link.c_str(), temp, kErrNone), kErrNone);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_symlink(hop));
  EXPECT_EQ(ReadWholeFile(folder.File("real/doc.trv")), (std::vector<uint8_t>{'n', 'e', 'w'}));
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"hop.trv", "link.trv", "real"}));
}

// A save begun in a child process: the child opens its temporary file,
// writes part of the document and reports the file's name, then waits -
// to be killed midway, or let go without finishing (as a crash would).
struct ChildSave {
  pid_t pid = -1;
  int release = -1;  // the child ends when this is closed
  std::string temp;
};

ChildSave BeginSaveInChild(const std::string& target) {
  int named[2];
  int release[2];
  if (pipe(named) != 0 || pipe(release) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(named[0]);
    close(release[1]);
    char temp[kStreamPathSize];
    StreamHandle h = 0;
    if (Stream_OpenTempForWrite(target.c_str(), temp, &h) != kErrNone) _exit(1);
    const std::vector<uint8_t> body = Pattern(5000);
    Stream_WriteRecord(h, 5000, 100, body.data());
    if (write(named[1], temp, std::strlen(temp) + 1) < 0) _exit(1);
    char c;
    while (read(release[0], &c, 1) > 0) {
    }
    _exit(0);
  }
  close(named[1]);
  close(release[0]);
  ChildSave child{pid, release[1], {}};
  char c;
  while (read(named[0], &c, 1) == 1 && c != 0) child.temp += c;
  close(named[0]);
  return child;
}

void EndChild(ChildSave* child, bool kill) {
  if (kill) ::kill(child->pid, SIGKILL);
  close(child->release);
  waitpid(child->pid, nullptr, 0);
}

std::vector<std::string> TempNames(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const std::string& name : folder.Entries()) {
    if (name.size() == 11 && name.compare(0, 3, "tmp") == 0 && name.compare(7, 4, ".TMP") == 0 &&
        name.find_first_not_of("0123456789ABCDEF", 3) == 7) {
      names.push_back(name);
    }
  }
  return names;
}

// Saves killed midway leave their temporary files; the next save to the
// folder removes those no running save holds - whatever their age - and
// leaves alone a save still writing, links, and every file that is not one
// of ours by its name or its kind.
TEST_F(SafeSaveTest, SavesRemoveTheTemporaryFilesOfKilledSaves) {
  TempFolder folder;
  const std::string target = folder.File("doc.trv");
  WriteWholeFile(target, kOld);
  // Twelve saves killed midway: each one's own save cleans what the ones
  // before it left, so no more than the last one's file is there.
  for (int i = 0; i < 12; ++i) {
    ChildSave killed = BeginSaveInChild(target);
    ASSERT_FALSE(killed.temp.empty());
    EXPECT_TRUE(fs::exists(killed.temp));
    EndChild(&killed, true);
    EXPECT_TRUE(fs::exists(killed.temp));
    EXPECT_EQ(TempNames(folder).size(), 1u);
  }
  const std::string left = folder.File(TempNames(folder).front());

  // What is not ours stays: a link of our name (and the file it names), a
  // file of our name that others may read, one with a second name, a
  // folder and a pipe of our name, and names of other forms.
  const std::string precious = folder.File("precious.trv");
  WriteWholeFile(precious, kOld);
  fs::permissions(precious, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(precious, folder.File("tmp0BAD.TMP"));
  WriteWholeFile(folder.File("tmpFACE.TMP"), kOld);
  fs::permissions(folder.File("tmpFACE.TMP"), fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::group_read | fs::perms::others_read);
  WriteWholeFile(folder.File("tmpA1A1.TMP"), kOld);
  fs::permissions(folder.File("tmpA1A1.TMP"), fs::perms::owner_read | fs::perms::owner_write);
  fs::create_hard_link(folder.File("tmpA1A1.TMP"), folder.File("second name.trv"));
  fs::create_directory(folder.File("tmpD1D1.TMP"));
  ASSERT_EQ(mkfifo(folder.File("tmpF1F0.TMP").c_str(), 0600), 0);
  for (const char* other :
       {"tmp12.TMP", "tmpabcd.TMP", "TMPABCD.TMP", "tmpABCD.tmp", "tmpABCDE.TMP"}) {
    WriteWholeFile(folder.File(other), kOld);
    fs::permissions(folder.File(other), fs::perms::owner_read | fs::perms::owner_write);
  }
  std::vector<std::string> others = {
      "TMPABCD.TMP", "doc.trv",     "precious.trv", "second name.trv", "tmp0BAD.TMP",
      "tmp12.TMP",   "tmpA1A1.TMP", "tmpABCD.tmp",  "tmpABCDE.TMP",    "tmpD1D1.TMP",
      "tmpF1F0.TMP", "tmpFACE.TMP", "tmpabcd.TMP"};
  std::sort(others.begin(), others.end());

  // A save still running holds its file, which survives another's save.
  ChildSave running = BeginSaveInChild(target);
  ASSERT_FALSE(running.temp.empty());
  EXPECT_FALSE(fs::exists(left));  // the running save already took the one left
  WriteWholeFile(left, {});        // left again, unlocked
  fs::permissions(left, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(Save(target), kErrNone);
  EXPECT_EQ(ReadWholeFile(target), Expected());
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::exists(running.temp));
  std::vector<std::string> expected = others;
  expected.push_back(fs::path(running.temp).filename().string());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.Entries(), expected);

  // Once that save is gone its file is a leftover too.
  EndChild(&running, false);
  ASSERT_EQ(Save(target), kErrNone);
  EXPECT_EQ(folder.Entries(), others);
  EXPECT_EQ(ReadWholeFile(precious), kOld);
  EXPECT_TRUE(fs::is_symlink(folder.File("tmp0BAD.TMP")));
}

}  // namespace
