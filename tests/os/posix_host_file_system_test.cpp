#include "os/posix_host_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_directory.h"

namespace zundral {
namespace {

using test::TempDirectory;

// A directory with one entry of every kind.
class PosixHostFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("DATA.BIN", "0123456789");
    dir.Write(".hidden", "h");
    dir.MakeDirectory("SUB");
    ASSERT_EQ(symlink((dir / "nowhere").c_str(), (dir / "DANGLING").c_str()), 0);
    ASSERT_EQ(symlink((dir / "DATA.BIN").c_str(), (dir / "LINKED").c_str()), 0);
    ASSERT_EQ(mkfifo((dir / "PIPE").c_str(), 0644), 0);
  }

  TempDirectory dir;
  PosixHostFileSystem fs;
};

TEST_F(PosixHostFileSystemTest, StatTellsTheKindOfEntry) {
  struct Case {
    std::string name;
    EntryKind kind;
  } cases[] = {
      {"DATA.BIN", EntryKind::kFile},   {".hidden", EntryKind::kFile},
      {"SUB", EntryKind::kDirectory},   {"DANGLING", EntryKind::kOther},  // exists, though it leads nowhere
      {"PIPE", EntryKind::kOther},      {"MISSING", EntryKind::kNone},
      {"data.bin", EntryKind::kNone},  // host names have case
      {"DATA.BIN/X", EntryKind::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(fs.Stat(dir / c.name), c.kind) << c.name;
  EXPECT_NE(fs.Stat(dir / "LINKED"), EntryKind::kNone);
}

// The errno value of a failed result, or 0 when it succeeded.
template <typename T>
int ErrnoOf(const Result<T, Errno>& result) {
  return result.ok() ? 0 : result.error().value;
}

TEST_F(PosixHostFileSystemTest, ListDirectoryGivesEveryNameButDotAndDotDot) {
  Result<std::vector<std::string>, Errno> names = fs.ListDirectory(dir.path());
  ASSERT_TRUE(names.ok()) << "errno " << names.error().value;
  std::sort(names->begin(), names->end());
  EXPECT_EQ(names.value(), (std::vector<std::string>{".hidden", "DANGLING", "DATA.BIN", "LINKED", "PIPE", "SUB"}));

  Result<std::vector<std::string>, Errno> empty = fs.ListDirectory(dir / "SUB");
  ASSERT_TRUE(empty.ok()) << "errno " << empty.error().value;
  EXPECT_TRUE(empty->empty());

  EXPECT_EQ(ErrnoOf(fs.ListDirectory(dir / "MISSING")), ENOENT);
  EXPECT_EQ(ErrnoOf(fs.ListDirectory(dir / "DATA.BIN")), ENOTDIR);
}

TEST_F(PosixHostFileSystemTest, ReadsAtAnOffsetAndShortAtTheEnd) {
  Result<std::unique_ptr<HostFile>, Errno> opened = fs.OpenForReading(dir / "DATA.BIN");
  ASSERT_TRUE(opened.ok()) << "errno " << opened.error().value;
  HostFile& file = *opened.value();

  Result<int64_t, Errno> size = file.Size();
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(size.value(), 10);

  struct Case {
    int64_t pos;
    size_t want;
    std::string got;  // the buffer afterwards, unread bytes left as '.'
  } cases[] = {
      {0, 4, "0123"},  {3, 4, "3456"}, {0, 10, "0123456789"}, {8, 5, "89..."},  // only two bytes left
      {10, 3, "..."},                                                           // at the end
      {500, 3, "..."},                                                          // past the end
      {2, 0, ""},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> buffer(c.want, '.');
    Result<size_t, Errno> got = file.ReadAt(c.pos, buffer);
    ASSERT_TRUE(got.ok()) << c.pos << ": errno " << got.error().value;
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), c.got) << c.pos;
    EXPECT_EQ(got.value(), std::min<size_t>(c.want, c.pos >= 10 ? 0 : static_cast<size_t>(10 - c.pos))) << c.pos;
  }
}

TEST_F(PosixHostFileSystemTest, OpensReadOnlyFilesAndReportsErrno) {
  const std::string read_only = dir.Write("READONLY.DAT", "ro", 0444);
  Result<std::unique_ptr<HostFile>, Errno> file = fs.OpenForReading(read_only);
  ASSERT_TRUE(file.ok()) << "errno " << file.error().value;
  EXPECT_NE(file.value(), nullptr);

  EXPECT_EQ(ErrnoOf(fs.OpenForReading(dir / "MISSING")), ENOENT);
  EXPECT_EQ(ErrnoOf(fs.OpenForReading(dir / "DATA.BIN/X")), ENOTDIR);

  if (geteuid() != 0) {  // root reads anything
    const std::string locked = dir.Write("LOCKED.DAT", "x", 0000);
    EXPECT_EQ(ErrnoOf(fs.OpenForReading(locked)), EACCES);
  }
}

// Only regular files are opened, and nothing waits: a FIFO without a writer
// would block a plain open, a terminal would block the first read.
TEST_F(PosixHostFileSystemTest, RefusesWhatIsNoRegularFileWithoutWaiting) {
  ASSERT_EQ(symlink((dir / "PIPE").c_str(), (dir / "TO_PIPE").c_str()), 0);
  const struct {
    std::string path;
    int error;
  } cases[] = {
      {dir / "PIPE", kNotARegularFile.value},
      {dir / "TO_PIPE", kNotARegularFile.value},  // a link to a FIFO
      {"/dev/null", kNotARegularFile.value},      // a character device
      {dir / "SUB", EISDIR},
      {dir / "LINKED", 0},  // a link to a regular file
  };
  for (const auto& c : cases) EXPECT_EQ(ErrnoOf(fs.OpenForReading(c.path)), c.error) << c.path;
}

// The file is closed when the object goes, and a refused one at once: many
// opens in a row use no more descriptors than one.
TEST_F(PosixHostFileSystemTest, AFileIsClosedWhenItGoes) {
  auto open_descriptors = [] {
    int count = 0;
    for (int fd = 0; fd < 1024; ++fd) {
      if (fcntl(fd, F_GETFD) != -1) ++count;
    }
    return count;
  };
  const int before = open_descriptors();
  for (int i = 0; i < 50; ++i) {
    Result<std::unique_ptr<HostFile>, Errno> file = fs.OpenForReading(dir / "DATA.BIN");
    ASSERT_TRUE(file.ok()) << "errno " << file.error().value;
    ASSERT_FALSE(fs.OpenForReading(dir / "PIPE").ok());  // a refused file is closed too
  }
  EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
}  // namespace zundral
