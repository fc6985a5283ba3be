// The atomic replace: a fault at any stage, or a writer killed mid-write,
// leaves the last good file whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/tempdir.h"

namespace {
// Reads in binary so the bytes compare exactly. A file that can't be opened gives an empty string,
// which the content checks then report.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts every directory entry, so a leftover temporary raises the count above the one saved file.
size_t FilesIn(const std::filesystem::path& dir) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}
}  // namespace

TEST(PlatReplace, EachFaultStageKeepsTheOldFileAndNoTemporary) {
  TempDir dir;
  const std::string path = dir.Write("save.dat", "old contents").string();
  const std::string fresh(5000, 'n');
  struct Case {
    int stage;
    size_t after;
  } cases[] = {{REPLACE_FAIL_WRITE, 0}, {REPLACE_FAIL_WRITE, 4096}, {REPLACE_FAIL_SYNC, 0}, {REPLACE_FAIL_RENAME, 0}};
  // The new contents are 5000 bytes, so the write fault is tried at the very start and also at
  // 4096, with part of the data already out. The fault is armed again for each case because one
  // replace uses it up.
  for (const Case& c : cases) {
    PLATfailNextReplace(c.stage, c.after);
    EXPECT_EQ(PLATwriteFileReplace(path, fresh.data(), fresh.size()), 0) << c.stage;
    EXPECT_FALSE(PLATlastFileError().empty());
    EXPECT_EQ(ReadAll(path), "old contents") << c.stage;
    EXPECT_EQ(FilesIn(dir.path()), 1u) << "a temporary file was left";
  }
  // The fault is used up: the next replace goes through.
  EXPECT_EQ(PLATwriteFileReplace(path, fresh.data(), fresh.size()), 1);
  EXPECT_EQ(ReadAll(path), fresh);
}

TEST(PlatReplace, RenameAsideAndDelete) {
  TempDir dir;
  const std::string path = dir.Write("g.dat", "one").string();
  ASSERT_EQ(PLATrenameFile(path, path + ".bad"), 1);
  EXPECT_EQ(ReadAll(path + ".bad"), "one");
  EXPECT_EQ(PLATdeleteFile(path + ".bad"), 1);
  // Deleting a file that is already gone returns 0.
  EXPECT_EQ(PLATdeleteFile(path + ".bad"), 0);
  EXPECT_EQ(FilesIn(dir.path()), 0u);
}

TEST(PlatReplace, AWriterKilledMidWriteLeavesAWholeFile) {
  TempDir dir;
  const std::string path = (dir.path() / "slot.dat").string();
  const std::string first(1 << 20, 'a');
  ASSERT_EQ(PLATwriteFileReplace(path, first.data(), first.size()), 1);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string next(1 << 20, 'b');
    // The child never leaves this loop, so it can't return into the test runner; only the kill
    // ends it.
    for (;;) PLATwriteFileReplace(path, next.data(), next.size());
  }
  // Gives the child time to be in the middle of its replaces. Each one writes 1 MiB, so the kill
  // can land at any stage.
  usleep(30000);
  kill(child, SIGKILL);
  int status = 0;
  // Waits until the child is really gone, so nothing can change the file while it is read.
  waitpid(child, &status, 0);
  const std::string now = ReadAll(path);
  ASSERT_EQ(now.size(), first.size());
  // Both versions have the same size, so only the full comparison would show a mixture of the two.
  EXPECT_TRUE(now == first || now == std::string(1 << 20, 'b'));
}
