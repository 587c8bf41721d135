/*
 * Checks the host file system class against a real temporary directory, which is filled anew for
 * each test with files, a subdirectory, symbolic links and a pipe. The tests classify entries,
 * list directories and read a file at given offsets. Failures are expected as errno values:
 * listing returns one directly, while opening returns null and stores it in an out parameter.
 */
#include "platform/posix_host_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zundral {
namespace {

using fakes::TempDir;

// A directory with one entry of every kind.
class PosixHostFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("DATA.BIN", "0123456789");
    dir.Write(".hidden", "h");
    dir.MakeDirectory("SUB");
    // symlink does not check its target, so this succeeds although "nowhere" is never created.
    ASSERT_EQ(symlink((dir / "nowhere").c_str(), (dir / "DANGLING").c_str()), 0);
    ASSERT_EQ(symlink((dir / "DATA.BIN").c_str(), (dir / "LINKED").c_str()), 0);
    // Opening a pipe for reading normally waits for a writer, so telling the kind of entry by
    // opening it could hang here.
    ASSERT_EQ(mkfifo((dir / "PIPE").c_str(), 0644), 0);
  }

  TempDir dir;
  PosixHostFileSystem fs;
};

// A path that leads through a regular file, such as DATA.BIN/X, counts as no entry and not as a
// separate error. The lower-case name is expected to be missing, so the temporary directory must
// be on a case-sensitive file system.
TEST_F(PosixHostFileSystemTest, StatTellsTheKindOfEntry) {
  struct Case {
    std::string name;
    EntryKind kind;
  } cases[] = {
      {"DATA.BIN", EntryKind::kFile},
      {".hidden", EntryKind::kFile},
      {"SUB", EntryKind::kDirectory},
      {"DANGLING", EntryKind::kOther},  // exists, though it leads nowhere
      {"PIPE", EntryKind::kOther},
      {"MISSING", EntryKind::kNone},
      {"data.bin", EntryKind::kNone},  // host names have case
      {"DATA.BIN/X", EntryKind::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(fs.Stat(dir / c.name), c.kind) << c.name;
  // A link to an existing file only has to count as present; which kind it gets is left open.
  EXPECT_NE(fs.Stat(dir / "LINKED"), EntryKind::kNone);
}

TEST_F(PosixHostFileSystemTest, ListDirectoryGivesEveryNameButDotAndDotDot) {
  std::vector<std::string> names;
  ASSERT_EQ(fs.ListDirectory(dir.path(), names), 0);
  // The system gives directory entries in no fixed order, so they are sorted before the
  // comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "DANGLING", "DATA.BIN", "LINKED", "PIPE", "SUB"}));

  std::vector<std::string> empty;
  EXPECT_EQ(fs.ListDirectory(dir / "SUB", empty), 0);
  EXPECT_TRUE(empty.empty());

  std::vector<std::string> none;
  EXPECT_EQ(fs.ListDirectory(dir / "MISSING", none), ENOENT);
  EXPECT_EQ(fs.ListDirectory(dir / "DATA.BIN", none), ENOTDIR);
}

TEST_F(PosixHostFileSystemTest, ReadsAtAnOffsetAndShortAtTheEnd) {
  // Starting from -1 shows that a successful open really stores 0.
  int error = -1;
  auto file = fs.OpenForReading(dir / "DATA.BIN", error);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(error, 0);

  int64_t size = -1;
  EXPECT_EQ(file->Size(size), 0);
  EXPECT_EQ(size, 10);

  struct Case {
    int64_t pos;
    size_t want;
    std::string got;  // the buffer afterwards, unread bytes left as '.'
  } cases[] = {
      {0, 4, "0123"},
      {3, 4, "3456"},
      {0, 10, "0123456789"},
      {8, 5, "89..."},  // only two bytes left
      {10, 3, "..."},   // at the end
      {500, 3, "..."},  // past the end
      {2, 0, ""},
  };
  for (const auto& c : cases) {
    // The buffer's size is the number of bytes asked for, and the '.' filler reveals any byte
    // written beyond the data that was read.
    std::vector<uint8_t> buffer(c.want, '.');
    size_t got = 99;
    EXPECT_EQ(file->ReadAt(c.pos, buffer, got), 0) << c.pos;
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), c.got) << c.pos;
    // The count is what remains of the ten bytes, capped by the request: at 8 with 5 wanted it is
    // 2, and at 500 it is 0. A short read is still a success.
    EXPECT_EQ(got, std::min<size_t>(c.want, c.pos >= 10 ? 0 : static_cast<size_t>(10 - c.pos))) << c.pos;
  }
  EXPECT_EQ(file->Close(), 0);
}

TEST_F(PosixHostFileSystemTest, OpensReadOnlyFilesAndReportsErrno) {
  // With no write permission on the file, an open that also asked for write access would be
  // refused for an ordinary user.
  const std::string read_only = dir.Write("READONLY.DAT", "ro", 0444);
  int error = -1;
  auto file = fs.OpenForReading(read_only, error);
  ASSERT_NE(file, nullptr) << "errno " << error;
  EXPECT_EQ(file->Close(), 0);

  EXPECT_EQ(fs.OpenForReading(dir / "MISSING", error), nullptr);
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(fs.OpenForReading(dir / "DATA.BIN/X", error), nullptr);
  EXPECT_EQ(error, ENOTDIR);

  if (geteuid() != 0) {  // root reads anything
    const std::string locked = dir.Write("LOCKED.DAT", "x", 0000);
    EXPECT_EQ(fs.OpenForReading(locked, error), nullptr);
    EXPECT_EQ(error, EACCES);
  }
}

}  // namespace
}  // namespace zundral
